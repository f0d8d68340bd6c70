/*
 * Holds the program's database attachment with one read and one write transaction, and builds on
 * it a data::Table for each table the windows use, with lookup and calculated columns, display
 * patterns and ranges. Every post or delete of a table, and every write statement, commits the
 * write transaction at once, and a failed commit is rolled back. Conectar must come before
 * anything that reads. ActivarTablas then opens the tables in the order they were created, so each
 * lookup finds its source already open. Desconectar closes everything, discards uncommitted work
 * and detaches.
 */
#include "core/udatos.h"

#include "core/udatos_calc.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

// Global pointer to the data module; the destructor sets it to null only while it still names the
// object being destroyed.
TdmSueldos* dmSueldos = nullptr;

namespace {

// A row locked by another clerk is waited for this long before the write gives up with the
// server's message, so a window never freezes on a lock.
constexpr int kEsperaBloqueoSegundos = 5;

// The amount pattern of every money column set below, except VALOR of CATEGORIAS, which gets
// patronMoneda's form with the currency symbol.
const QString kPatronImporte = QStringLiteral("###,##0.00");
const QString kPatronHora = QStringLiteral("hh:nn");

// The catalogue, user and profile generators brought up to their tables at start-up.
struct GeneradorTabla {
    const char* tabla;
    const char* clave;
    const char* generador;
};
// Each entry names a table, its key column and the generator that draws that key, and
// ResetearGeneradores walks them in this order. Tables such as EMPRESAS or PERSONAL are not
// listed, so their generators are never moved at start-up.
constexpr GeneradorTabla kGeneradores[] = {
    {"NACIONALIDADES", "ID_NACIONALIDAD", "GEN_NACIONALIDADES_ID"},
    {"USUARIOS", "ID_USUARIO", "GEN_USUARIOS_ID"},
    {"PERFILES", "ID_PERFIL", "GEN_PERFILES_ID"},
    {"PROVINCIAS", "ID_PROVINCIA", "GEN_PROVINCIAS_ID"},
    {"TIPO_DOCUMENTO", "ID_TIPO_DOC", "GEN_TIPO_DOCUMENTO_ID"},
    {"TIPO_EMPRESAS", "ID_TIPOEMPRESA", "GEN_TIPO_EMPRESAS_ID"},
    {"ESTADO_CIVIL", "ID_ESTADOCIVIL", "GEN_ESTADO_CIVIL_ID"},
    {"ACTIVIDADES", "ID_ACTIVIDAD", "GEN_ACTIVIDADES_ID"},
};

// "###,##0.00" with the machine's currency symbol on the side its locale writes it.
QString patronMoneda() {
    // The side is found by formatting 1.0 as currency. A locale that writes "$1.00" gives "\"$\"
    // ###,##0.00", and one that writes "1,00 €" gives "###,##0.00 \"€\"". The symbol goes into the
    // pattern in double quotes.
    const QLocale locale;
    const QString simbolo = locale.currencySymbol();
    if (simbolo.isEmpty())
        return kPatronImporte;
    const QString quoted = QLatin1Char('"') + simbolo + QLatin1Char('"');
    return locale.toCurrencyString(1.0).startsWith(simbolo) ? quoted + QLatin1Char(' ') + kPatronImporte
                                                            : kPatronImporte + QLatin1Char(' ') + quoted;
}

// Empty text is stored as a null QVariant rather than as an empty string.
QVariant texto(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// An absent amount becomes a null value, so that column shows nothing for the row.
QVariant monto(const std::optional<data::Money>& m) {
    return m ? QVariant::fromValue(*m) : QVariant();
}

// Components of a version text as numbers: "3.0.11" -> 3, 0, 11; the digits a component starts
// with count, the rest of it does not.
QList<qlonglong> componentesVersion(const QString& version) {
    QList<qlonglong> partes;
    // Leading whitespace is skipped, and a component without leading digits counts as 0. At most
    // 15 digits are kept, so the number fits a qlonglong. For example, "5.0.1-beta" gives 5, 0, 1
    // and "x.2" gives 0, 2.
    static const QRegularExpression digitos(QStringLiteral("^\\s*(\\d+)"));
    for (const QString& parte : version.split(QLatin1Char('.'))) {
        const auto m = digitos.match(parte);
        partes.append(m.hasMatch() ? m.captured(1).left(15).toLongLong() : 0);
    }
    return partes;
}

} // namespace

// The constructor uses these same options for the write transaction.
db::TransactionOptions TdmSueldos::OpcionesEscritura() {
    // A write reads what it relies on (the run still active, the row as the clerk saw it) after
    // any change under way on it is committed, not the version from before that change: the check
    // of a receipt line against its run's closing (db/schema.sql) depends on it.
    return db::TransactionOptions{db::Isolation::ReadCommittedWaiting, false, kEsperaBloqueoSegundos};
}

void TdmSueldos::ComprobarFechaRegistro(const QDate& fecha, const QString& campo) {
    // Every mark of an imported file passes here: a date within the range costs two comparisons.
    if (fecha.isValid() && fecha >= PrimeraFechaRegistro() && fecha <= UltimaFechaRegistro())
        return;
    // Only an invalid or out-of-range date gets this far; checkRange is given the same bounds and
    // the field's name.
    data::checkRange(fecha, PrimeraFechaRegistro(), UltimaFechaRegistro(), campo);
}

// An empty carpetaPrograma takes the executable's folder, where AbrirConfiguracion later looks for
// conf.cfg. Every table is given both transactions, the read one by reference and the write one by
// pointer. Each of the three statement objects is bound to one of the two transactions.
TdmSueldos::TdmSueldos(const QString& carpetaPrograma, QObject* parent)
    : QObject(parent), ibtrLee(ibDbSueldos, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0}),
      ibtrEscribe(ibDbSueldos, OpcionesEscritura()), ibsqlLee(ibtrLee), ibsqlLee2(ibtrLee),
      ibsqlEscribe(ibtrEscribe),
      carpeta_(carpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : carpetaPrograma) {
    setObjectName(QStringLiteral("dmSueldos"));
    sdfConfiguracion.setObjectName(QStringLiteral("sdfConfiguracion"));
    // Any statement run on ibsqlEscribe is committed as soon as it has executed, so its work does
    // not wait in an open transaction.
    ibsqlEscribe.setAfterExecute([this] { ibsqlEscribeAfterExecute(); });

    // In the order ActivarTablas opens them: each after the tables its lookups read.
    ibtbEmpresas = crearTabla(QStringLiteral("ibtbEmpresas"), QStringLiteral("EMPRESAS"),
                              {QStringLiteral("ID_EMPRESA")}, QStringLiteral("GEN_EMPRESAS_ID"));
    ibtbDepartamentos =
        crearTabla(QStringLiteral("ibtbDepartamentos"), QStringLiteral("DEPARTAMENTOS"),
                   {QStringLiteral("ID_DEPARTAMENTOS")}, QStringLiteral("GEN_DEPARTAMENTOS_ID"));
    ibtbTiposEmpresa = crearTabla(QStringLiteral("ibtbTiposEmpresa"), QStringLiteral("TIPO_EMPRESAS"),
                                  {QStringLiteral("ID_TIPOEMPRESA")}, QStringLiteral("GEN_TIPO_EMPRESAS_ID"));
    ibtbProvincias = crearTabla(QStringLiteral("ibtbProvincias"), QStringLiteral("PROVINCIAS"),
                                {QStringLiteral("ID_PROVINCIA")}, QStringLiteral("GEN_PROVINCIAS_ID"));
    ibtbActividades = crearTabla(QStringLiteral("ibtbActividades"), QStringLiteral("ACTIVIDADES"),
                                 {QStringLiteral("ID_ACTIVIDAD")}, QStringLiteral("GEN_ACTIVIDADES_ID"));
    ibtbCCostos = crearTabla(QStringLiteral("ibtbCCostos"), QStringLiteral("CCOSTOS"),
                             {QStringLiteral("ID_CCOSTOS")}, QStringLiteral("GEN_CCOSTOS_ID"));
    ibtbEstadoCivil = crearTabla(QStringLiteral("ibtbEstadoCivil"), QStringLiteral("ESTADO_CIVIL"),
                                 {QStringLiteral("ID_ESTADOCIVIL")}, QStringLiteral("GEN_ESTADO_CIVIL_ID"));
    ibtbCategorias = crearTabla(QStringLiteral("ibtbCategorias"), QStringLiteral("CATEGORIAS"),
                                {QStringLiteral("ID_CATEGORIA")}, QStringLiteral("GEN_CATEGORIAS_ID"));
    ibtbCategoriasDos = crearTabla(QStringLiteral("ibtbCategoriasDos"), QStringLiteral("CATEGORIAS_DOS"),
                                   {QStringLiteral("ID_CATEGORIA")}, QStringLiteral("GEN_CATEGORIAS_DOS_ID"));
    ibtbCategoriasTres =
        crearTabla(QStringLiteral("ibtbCategoriasTres"), QStringLiteral("CATEGORIAS_TRES"),
                   {QStringLiteral("ID_CATEGORIA")}, QStringLiteral("GEN_CATEGORIAS_TRES_ID"));
    ibtbTipoDocumento = crearTabla(QStringLiteral("ibtbTipoDocumento"), QStringLiteral("TIPO_DOCUMENTO"),
                                   {QStringLiteral("ID_TIPO_DOC")}, QStringLiteral("GEN_TIPO_DOCUMENTO_ID"));
    ibtbNacionalidades =
        crearTabla(QStringLiteral("ibtbNacionalidades"), QStringLiteral("NACIONALIDADES"),
                   {QStringLiteral("ID_NACIONALIDAD")}, QStringLiteral("GEN_NACIONALIDADES_ID"));
    ibtbPersonal = crearTabla(QStringLiteral("ibtbPersonal"), QStringLiteral("PERSONAL"),
                              {QStringLiteral("ID_PERSONAL")}, QStringLiteral("GEN_PERSONAL_ID"));
    ibtbConceptos = crearTabla(QStringLiteral("ibtbConceptos"), QStringLiteral("CONCEPTOS"),
                               {QStringLiteral("ID_CONCEPTO")}, QStringLiteral("GEN_CONCEPTOS_ID"));
    ibtbLiquidaciones = crearTabla(QStringLiteral("ibtbLiquidaciones"), QStringLiteral("LIQUIDACIONES"),
                                   {QStringLiteral("ID_LIQUIDACION")}, QStringLiteral("GEN_ID_LIQUIDACION"));
    ibtbRecibos = crearTabla(QStringLiteral("ibtbRecibos"), QStringLiteral("RECIBOS"),
                             {QStringLiteral("ID_RECIBOS")}, QStringLiteral("GEN_RECIBOS_ID"));
    // A run copy always carries the key of the concept it copies, so the object draws no key;
    // the row is identified by its run, employee and code, as the table is keyed.
    ibtbConceptosLiquidacion = crearTabla(
        QStringLiteral("ibtbConceptosLiquidacion"), QStringLiteral("CONCEPTOS_LIQUIDACION"),
        {QStringLiteral("ID_LIQUIDACION"), QStringLiteral("ID_PERSONAL"), QStringLiteral("CODIGO")});
    // A second object on RECIBOS with no generator; its calculated columns split the amounts for
    // the history view.
    ibtbHistoricoRecibos = crearTabla(QStringLiteral("ibtbHistoricoRecibos"), QStringLiteral("RECIBOS"),
                                      {QStringLiteral("ID_RECIBOS")});
    ibtbUsuarios = crearTabla(QStringLiteral("ibtbUsuarios"), QStringLiteral("USUARIOS"),
                              {QStringLiteral("ID_USUARIO")}, QStringLiteral("GEN_USUARIOS_ID"));
    ibtbJustifiAsis = crearTabla(QStringLiteral("ibtbJustifiAsis"), QStringLiteral("JUSTIFI_ASIS"),
                                 {QStringLiteral("ID_JUSTIFI_ASIS")}, QStringLiteral("GEN_JUSTIFI_ASIS_ID"));
    ibtbAsistencia = crearTabla(QStringLiteral("ibtbAsistencia"), QStringLiteral("ASISTENCIA"),
                                {QStringLiteral("ID_ASISTENCIA")}, QStringLiteral("GEN_ASISTENCIA_ID"));
    ibtbDiasFestivos = crearTabla(QStringLiteral("ibtbDiasFestivos"), QStringLiteral("DIAS_FESTIVOS"),
                                  {QStringLiteral("ID_DIA_FESTIVO")}, QStringLiteral("GEN_DIAS_FESTIVOS_ID"));
    ibtbJustifiAusencias =
        crearTabla(QStringLiteral("ibtbJustifiAusencias"), QStringLiteral("JUSTIFI_AUSEN"),
                   {QStringLiteral("ID_JUSTIFI_AUSEN")}, QStringLiteral("GEN_JUSTIFI_AUSEN_ID"));
    ibtbAusencias = crearTabla(QStringLiteral("ibtbAusencias"), QStringLiteral("AUSENCIAS"),
                               {QStringLiteral("ID_AUSENCIA")}, QStringLiteral("GEN_AUSENCIAS_ID"));
    ibtbVacaciones = crearTabla(QStringLiteral("ibtbVacaciones"), QStringLiteral("VACACIONES"),
                                {QStringLiteral("ID_VACACION")}, QStringLiteral("GEN_VACACIONES_ID"));
    ibtbIncapacidades =
        crearTabla(QStringLiteral("ibtbIncapacidades"), QStringLiteral("INCAPACIDADES"),
                   {QStringLiteral("ID_INCAPACIDAD")}, QStringLiteral("GEN_INCAPACIDADES_ID"));
    ibtbPeriodos = crearTabla(QStringLiteral("ibtbPeriodos"), QStringLiteral("PERIODOS"),
                              {QStringLiteral("ID_PERIODO")}, QStringLiteral("GEN_PERIODOS_ID"));
    ibtbHorarios = crearTabla(QStringLiteral("ibtbHorarios"), QStringLiteral("HORARIOS"),
                              {QStringLiteral("ID_HORARIO")}, QStringLiteral("GEN_HORARIOS_ID"));
    // A schedule day has no generated key. It is identified by its schedule, day and period, so
    // one schedule can hold several periods on the same day.
    ibtbDiasHorario = crearTabla(QStringLiteral("ibtbDiasHorario"), QStringLiteral("DIAS_HORARIOS"),
                                 {QStringLiteral("ID_HORARIO"), QStringLiteral("DIA"), QStringLiteral("ID_PERIODO")});
    // An employee's schedules are told apart by ORDEN, which the range set below keeps at 0 or
    // more.
    ibtbHorariosEmpleados =
        crearTabla(QStringLiteral("ibtbHorariosEmpleados"), QStringLiteral("HORARIOS_EMPLEADOS"),
                   {QStringLiteral("ID_EMPLEADO"), QStringLiteral("ORDEN")});
    ibtbAsociacionesSolid =
        crearTabla(QStringLiteral("ibtbAsociacionesSolid"), QStringLiteral("ASOCIACIONES_SOLIDARISTAS"),
                   {QStringLiteral("COD_ASOCIACION")});
    ibtbEmbargoEmpleado =
        crearTabla(QStringLiteral("ibtbEmbargoEmpleado"), QStringLiteral("EMBARGOS_EMPLEADOS"),
                   {QStringLiteral("ID_EMBARGO")}, QStringLiteral("GEN_EMBARGOS_EMPLEADOS_ID"));
    ibtbPefiles = crearTabla(QStringLiteral("ibtbPefiles"), QStringLiteral("PERFILES"),
                             {QStringLiteral("ID_PERFIL")}, QStringLiteral("GEN_PERFILES_ID"));
    // Two companies may hold the same policy number, so a policy is identified by both; an employer
    // number belongs to one company in the whole system and identifies its row alone.
    ibtbPolizasEmpresas =
        crearTabla(QStringLiteral("ibtbPolizasEmpresas"), QStringLiteral("POLIZAS_EMPRESAS"),
                   {QStringLiteral("ID_EMPRESA"), QStringLiteral("NRO_POLIZA")});
    ibtbNumerosPatronales =
        crearTabla(QStringLiteral("ibtbNumerosPatronales"), QStringLiteral("NUMEROS_PATRONALES"),
                   {QStringLiteral("NRO_PATRONAL")});
    // One row per run, employee and association (or garnishment, in the next table), with no
    // generator.
    ibtbHistoricoAporteAsiciacion = crearTabla(
        QStringLiteral("ibtbHistoricoAporteAsiciacion"), QStringLiteral("HISTORICO_PAGOS_ASO"),
        {QStringLiteral("ID_LIQUIDACION"), QStringLiteral("ID_PERSONAL"), QStringLiteral("COD_ASOCIACION")});
    ibtbHistoricoAporteEmbago = crearTabla(
        QStringLiteral("ibtbHistoricoAporteEmbago"), QStringLiteral("HISTORICO_PAGOS_EMBAR"),
        {QStringLiteral("ID_LIQUIDACION"), QStringLiteral("ID_PERSONAL"), QStringLiteral("ID_EMBARGO")});
    // No generator, and no commit after a delete. ActivarTablas skips it; only AbrirConfiguracion
    // opens it, with its own statement.
    ibtbConfCSV = crearTabla(QStringLiteral("ibtbConfCSV"), QStringLiteral("CONF_CSV"),
                             {QStringLiteral("ID_CONF_CSV")}, QString(), false);

    // A second view of PERIODOS that holds only the times. It is owned apart from tablas_ and kept
    // out of orden_, so ActivarTablas and Desconectar handle it by hand. ibtbDiasHorarioCalcFields
    // reads its times from here.
    horasPeriodos_ =
        std::make_unique<data::Table>(ibDbSueldos, ibtrLee, &ibtrEscribe, QStringLiteral("PERIODOS"),
                                      QStringList{QStringLiteral("ID_PERIODO")});
    horasPeriodos_->setObjectName(QStringLiteral("horasPeriodos"));
    horasPeriodos_->setStatement(
        QStringLiteral("select ID_PERIODO, HORA_ENTRADA, HORA_SALIDA from PERIODOS"));
    // Read again whenever the periods change, before the schedule days compute their times.
    connect(ibtbPeriodos, &data::Dataset::contentChanged, this, [this] {
        // A change that comes before the periods are open, or after the helper is gone, is
        // ignored.
        if (!horasPeriodos_ || !ibtbPeriodos->isOpen())
            return;
        try {
            horasPeriodos_->refresh();
        } catch (const db::Error&) {
            // Whoever changed the periods gets their own error from the same connection; until
            // the next change reads them, the schedule days show no times rather than stale ones.
            horasPeriodos_->close();
        }
    });

    // Each ds* member is set from its table object (dsPerfiles from ibtbPefiles, and so on); a
    // table added above needs its own line here.
    dsEmpresas = ibtbEmpresas;
    dsTipoEmpresa = ibtbTiposEmpresa;
    dsProvincias = ibtbProvincias;
    dsActividades = ibtbActividades;
    dsEstadoCivil = ibtbEstadoCivil;
    dsTipoDocumento = ibtbTipoDocumento;
    dsNacionalidades = ibtbNacionalidades;
    dsDepartamentos = ibtbDepartamentos;
    dsUsuarios = ibtbUsuarios;
    dsPerfiles = ibtbPefiles;
    dsCCostos = ibtbCCostos;
    dsCategorias = ibtbCategorias;
    dsCategoriasDos = ibtbCategoriasDos;
    dsCategoriasTres = ibtbCategoriasTres;
    dsPolizasEmpresas = ibtbPolizasEmpresas;
    dsNumerosPatronales = ibtbNumerosPatronales;
    dsPersonal = ibtbPersonal;
    dsEmbargosEmpleado = ibtbEmbargoEmpleado;
    dsConceptos = ibtbConceptos;
    dsLiquidaciones = ibtbLiquidaciones;
    dsRecibos = ibtbRecibos;
    dsHistoricoRecibos = ibtbHistoricoRecibos;
    dsConceptosLiquidacion = ibtbConceptosLiquidacion;
    dsAsociacionesSolid = ibtbAsociacionesSolid;
    dsHistoricoAporteAsociacion = ibtbHistoricoAporteAsiciacion;
    dsHistoricoAporteEmbargo = ibtbHistoricoAporteEmbago;
    dsAsistencia = ibtbAsistencia;
    dsJustifiAsis = ibtbJustifiAsis;
    dsAusencias = ibtbAusencias;
    dsJustifiAusencias = ibtbJustifiAusencias;
    dsVacaciones = ibtbVacaciones;
    dsIncapacidades = ibtbIncapacidades;
    dsDiasFestivos = ibtbDiasFestivos;
    dsPeriodos = ibtbPeriodos;
    dsHorarios = ibtbHorarios;
    dsDiasHorarios = ibtbDiasHorario;
    dsHorariosEmpleados = ibtbHorariosEmpleados;
    dsConfCsv = ibtbConfCSV;

    // Columns are defined only once every table exists, since lookups point from one table to
    // another.
    definirCampos();
}

TdmSueldos::~TdmSueldos() {
    if (dmSueldos == this)
        dmSueldos = nullptr;
    // The table objects hold statements of the attachment: they go before it.
    horasPeriodos_.reset();
    tablas_.clear();
}

// Owns the table in tablas_ and records it in orden_, so the order of creation is also the order
// of opening and closing. Every post, and every delete unless conAfterDelete is false, commits
// through CometerTransaccion. Tables created without a generator take their keys from the row
// itself.
data::Table* TdmSueldos::crearTabla(const QString& nombre, const QString& tabla, const QStringList& claves,
                                    const QString& generador, bool conAfterDelete) {
    auto t = std::make_unique<data::Table>(ibDbSueldos, ibtrLee, &ibtrEscribe, tabla, claves, generador);
    t->setObjectName(nombre);
    t->setAfterPost([this](data::Dataset& d) { CometerTransaccion(d); });
    if (conAfterDelete)
        t->setAfterDelete([this](data::Dataset& d) { CometerTransaccion(d); });
    data::Table* p = t.get();
    tablas_.push_back(std::move(t));
    orden_.push_back(p);
    return p;
}

void TdmSueldos::definirCampos() {
    using data::ColumnType;
    const QString nombres = QStringLiteral("NOMBRES");
    const QString primer = QStringLiteral("PRIMER_APELLIDO");
    const QString segundo = QStringLiteral("SEGUNDO_APELLIDO");
    const QString codInterno = QStringLiteral("COD_INTERNO");
    const QString idPersonal = QStringLiteral("ID_PERSONAL");
    const QString nombreCompleto = QStringLiteral("NombreCompleto");
    // For each listed column, adds a lookup of the same-named column of PERSONAL, matched on clave
    // against ID_PERSONAL. The name columns fetched this way feed NombreCompleto.
    auto datosEmpleado = [&](data::Table* t, const QString& clave, const QStringList& columnas) {
        for (const QString& c : columnas)
            t->addLookupColumn(c, clave, *ibtbPersonal, idPersonal, c);
    };
    auto patron = [](data::Table* t, const QStringList& columnas, const QString& p) {
        for (const QString& c : columnas)
            t->setDisplayPattern(c, p);
    };

    // Companies are kept unless marked 'N'; employees, below, are kept only when marked 'S'.
    ibtbEmpresas->setFilter(QStringLiteral("ACTIVA<>'N'"));
    ibtbEmpresas->setFiltered(true);

    // Only the first category table shows the currency symbol; the other two use the bare amount
    // pattern.
    ibtbCategorias->setDisplayPattern(QStringLiteral("VALOR"), patronMoneda());
    ibtbCategoriasDos->setDisplayPattern(QStringLiteral("VALOR"), kPatronImporte);
    ibtbCategoriasTres->setDisplayPattern(QStringLiteral("VALOR"), kPatronImporte);

    ibtbPersonal->setFilter(QStringLiteral("ACTIVO='S'"));
    ibtbPersonal->setFiltered(true);
    patron(ibtbPersonal,
           {QStringLiteral("BASICO"), QStringLiteral("SUMAFIJA1"), QStringLiteral("SUMAFIJA2"),
            QStringLiteral("SUMAFIJA3"), QStringLiteral("SUMAFIJA4"), QStringLiteral("ANTIG_RECONOCIDA"),
            QStringLiteral("ADELANTOS")},
           kPatronImporte);
    // NombreCompleto is filled for each row by ibtbPersonalCalcFields, which the attendance,
    // absence, vacation, sick-leave and both receipt handlers also call.
    ibtbPersonal->addCalculatedColumn(nombreCompleto, ColumnType::Text, 180);
    ibtbPersonal->setCalculateHandler([this](data::CalcRow& f) { ibtbPersonalCalcFields(f); });

    // Amounts and counts a clerk cannot mean below zero; the vacation balance is also bounded by
    // its small column.
    for (const char* columna : {"BASICO", "DIAS_VACACIONES_HABILES"})
        ibtbPersonal->setRange(QString::fromLatin1(columna), 0);
    ibtbHorarios->setRange(QStringLiteral("NUMEROS_CICLOS"), 0);
    for (data::Table* categorias : {ibtbCategorias, ibtbCategoriasDos, ibtbCategoriasTres})
        categorias->setRange(QStringLiteral("VALOR"), 0);
    // Both contribution percentages are kept between 0 and 100.
    for (const char* columna : {"PORC_APORTE_EMPRE", "PORC_APORTE_EMP"})
        ibtbAsociacionesSolid->setRange(QString::fromLatin1(columna), 0, 100);
    ibtbHorariosEmpleados->setRange(QStringLiteral("ORDEN"), 0);
    // The bank sequence starts at 1, not 0.
    ibtbEmpresas->setRange(QStringLiteral("CONSECUTIVO_BANCARIO"), 1);
    // A clock file's columns and characters are counted from 1.
    for (const char* columna :
         {"CANTIDAD_COLUMNAS", "P_COD_EMPLEADO", "T_COD_EMPLEADO", "P_FECHA_MARCACION", "T_FECHA_MARCACION",
          "P_HORA_MARCACION", "T_HORA_MARCACION", "P_TIPO_MARCACION", "T_TIPO_MARCACION"})
        ibtbConfCSV->setRange(QString::fromLatin1(columna), 1, 9999);
    for (const char* columna : {"MINUTOS_TARDE", "MINUTOS_TEMPRANO"})
        ibtbPeriodos->setRange(QString::fromLatin1(columna), 0, 9999);
    // Every date a clerk enters in these tables must lie between PrimeraFechaRegistro and
    // UltimaFechaRegistro, the same bounds ComprobarFechaRegistro applies to imported marks.
    const std::pair<data::Table*, const char*> fechasRegistro[] = {{ibtbAsistencia, "FECHA"},
                                                                   {ibtbAusencias, "FECHA"},
                                                                   {ibtbVacaciones, "FECHA_INICIO"},
                                                                   {ibtbVacaciones, "FECHA_FINAL"},
                                                                   {ibtbIncapacidades, "FECHA_DESDE"},
                                                                   {ibtbIncapacidades, "FECHA_HASTA"},
                                                                   {ibtbIncapacidades, "FECHA_EMISION"},
                                                                   {ibtbPersonal, "FECHA_NACIMIENTO"},
                                                                   {ibtbPersonal, "FECHA_INGRESO"},
                                                                   {ibtbPersonal, "FECHA_EGRESO"},
                                                                   {ibtbDiasFestivos, "FECHA"},
                                                                   {ibtbHorarios, "FECHA_INICIO"},
                                                                   {ibtbHorarios, "FECHA_FINALIZA"},
                                                                   {ibtbHorariosEmpleados, "FECHA_INICIO"},
                                                                   {ibtbLiquidaciones, "FECHA_DESDE"},
                                                                   {ibtbLiquidaciones, "FECHA_HASTA"}};
    for (const auto& [tabla, columna] : fechasRegistro)
        tabla->setRange(QString::fromLatin1(columna), PrimeraFechaRegistro(), UltimaFechaRegistro());

    ibtbEmbargoEmpleado->setDisplayPattern(QStringLiteral("MONTO"), kPatronImporte);
    // A negative total or payment would pay the employee through a deduction.
    for (const char* columna : {"MONTO", "IMPORTE_PAGO"})
        ibtbEmbargoEmpleado->setRange(QString::fromLatin1(columna), 0);

    // TieneCantindad keeps this exact spelling, because the calculation handler sets the column by
    // that name.
    ibtbConceptos->addCalculatedColumn(QStringLiteral("Quincena_Descrip"), ColumnType::Text, 30);
    ibtbConceptos->addCalculatedColumn(QStringLiteral("Tipo_Descrip"), ColumnType::Text, 30);
    ibtbConceptos->addCalculatedColumn(QStringLiteral("Imprime_Descrip"), ColumnType::Text, 30);
    ibtbConceptos->addCalculatedColumn(QStringLiteral("TieneCantindad"), ColumnType::Boolean);
    ibtbConceptos->addCalculatedColumn(QStringLiteral("TieneImporte"), ColumnType::Boolean);
    ibtbConceptos->setCalculateHandler([this](data::CalcRow& f) { ibtbConceptosCalcFields(f); });

    ibtbLiquidaciones->addCalculatedColumn(QStringLiteral("DescripcionFecha"), ColumnType::Text, 50);
    ibtbLiquidaciones->setCalculateHandler([this](data::CalcRow& f) { ibtbLiquiacionesCalcFields(f); });

    // The current and the historical receipt objects get the same amount patterns, split columns,
    // concept lookup and employee name; they differ only in the columns added after the loop.
    for (data::Table* recibos : {ibtbRecibos, ibtbHistoricoRecibos}) {
        patron(recibos, {QStringLiteral("CANTIDAD"), QStringLiteral("IMPPARCIAL"), QStringLiteral("IMPORTE")},
               kPatronImporte);
        recibos->addCalculatedColumn(QStringLiteral("ImporteRemuneracion"), ColumnType::Currency);
        recibos->addCalculatedColumn(QStringLiteral("ImporteDescuento"), ColumnType::Currency);
        recibos->addCalculatedColumn(QStringLiteral("ImporteAsignacion"), ColumnType::Currency);
        patron(recibos,
               {QStringLiteral("ImporteRemuneracion"), QStringLiteral("ImporteDescuento"),
                QStringLiteral("ImporteAsignacion")},
               kPatronImporte);
        // ITEM is matched to a concept's CODIGO, and that concept's ID_CONCEPTO fills the
        // receipt's column.
        recibos->addLookupColumn(QStringLiteral("ID_CONCEPTO"), QStringLiteral("ITEM"), *ibtbConceptos,
                                 QStringLiteral("CODIGO"), QStringLiteral("ID_CONCEPTO"));
        datosEmpleado(recibos, idPersonal, {nombres, primer, segundo});
        recibos->addCalculatedColumn(nombreCompleto, ColumnType::Text, 180);
    }
    // Only the current run's receipts get flags for whether the formula takes a quantity or an
    // amount; only the history gets the non-remunerative split.
    ibtbRecibos->addCalculatedColumn(QStringLiteral("TieneCant"), ColumnType::Boolean);
    ibtbRecibos->addCalculatedColumn(QStringLiteral("TieneImp"), ColumnType::Boolean);
    ibtbRecibos->setCalculateHandler([this](data::CalcRow& f) { ibtbRecibosCalcFields(f); });
    ibtbHistoricoRecibos->addCalculatedColumn(QStringLiteral("ImporteNoRemunerativo"), ColumnType::Currency);
    ibtbHistoricoRecibos->setCalculateHandler(
        [this](data::CalcRow& f) { ibtbHistoricoRecibosCalcFields(f); });

    patron(ibtbHistoricoAporteAsiciacion,
           {QStringLiteral("IMP_APORTE_EMP"), QStringLiteral("IMP_APORTE_EMPRE")}, kPatronImporte);
    ibtbHistoricoAporteAsiciacion->addLookupColumn(QStringLiteral("NOMBRE"), QStringLiteral("COD_ASOCIACION"),
                                                   *ibtbAsociacionesSolid, QStringLiteral("COD_ASOCIACION"),
                                                   QStringLiteral("NOMBRE"));
    // BASICO is read from PERSONAL through the lookup, so it is the employee's basic pay as that
    // table holds it now.
    datosEmpleado(ibtbHistoricoAporteAsiciacion, idPersonal, {QStringLiteral("BASICO")});
    ibtbHistoricoAporteAsiciacion->setDisplayPattern(QStringLiteral("BASICO"), kPatronImporte);
    ibtbHistoricoAporteAsiciacion->setDisplayPattern(QStringLiteral("FECHA_HORA"),
                                                     QStringLiteral("dd/mm/yyyy hh:nn:ss"));

    patron(ibtbHistoricoAporteEmbago, {QStringLiteral("MONTO"), QStringLiteral("SALDO_ACTUAL")},
           kPatronImporte);
    ibtbHistoricoAporteEmbago->setDisplayPattern(QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy"));
    ibtbHistoricoAporteEmbago->addLookupColumn(
        QStringLiteral("PERIODO_LIQUIDADO"), QStringLiteral("ID_LIQUIDACION"), *ibtbLiquidaciones,
        QStringLiteral("ID_LIQUIDACION"), QStringLiteral("PERIODO_LIQUIDADO"));
    ibtbHistoricoAporteEmbago->addLookupColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("ID_EMBARGO"),
                                               *ibtbEmbargoEmpleado, QStringLiteral("ID_EMBARGO"),
                                               QStringLiteral("DESCRIPCION"));

    datosEmpleado(ibtbAsistencia, idPersonal, {codInterno, nombres, primer, segundo});
    // The comment is looked up in JUSTIFI_ASIS by the mark's own ID_ASISTENCIA; absences below do
    // the same with JUSTIFI_AUSEN.
    ibtbAsistencia->addLookupColumn(QStringLiteral("COMENTARIOS"), QStringLiteral("ID_ASISTENCIA"),
                                    *ibtbJustifiAsis, QStringLiteral("ID_ASISTENCIA"),
                                    QStringLiteral("COMENTARIOS"));
    ibtbAsistencia->addCalculatedColumn(nombreCompleto, ColumnType::Text, 180);
    ibtbAsistencia->addCalculatedColumn(QStringLiteral("DescripcionTipoMarca"), ColumnType::Text, 15);
    ibtbAsistencia->addCalculatedColumn(QStringLiteral("DescripcionEstadoMarca"), ColumnType::Text, 25);
    ibtbAsistencia->setCalculateHandler([this](data::CalcRow& f) { ibtbAsistenciaCalcFields(f); });

    datosEmpleado(ibtbAusencias, idPersonal, {nombres, primer, segundo, codInterno});
    ibtbAusencias->addLookupColumn(QStringLiteral("COMENTARIOS"), QStringLiteral("ID_AUSENCIA"),
                                   *ibtbJustifiAusencias, QStringLiteral("ID_AUSENCIA"),
                                   QStringLiteral("COMENTARIOS"));
    ibtbAusencias->addCalculatedColumn(nombreCompleto, ColumnType::Text, 180);
    ibtbAusencias->setCalculateHandler([this](data::CalcRow& f) { ibtbAusenciasCalcFields(f); });

    // Vacation rows name the employee in ID_EMPLEADO, not ID_PERSONAL.
    datosEmpleado(ibtbVacaciones, QStringLiteral("ID_EMPLEADO"), {nombres, primer, segundo});
    ibtbVacaciones->addCalculatedColumn(nombreCompleto, ColumnType::Text, 180);
    datosEmpleado(ibtbVacaciones, QStringLiteral("ID_EMPLEADO"), {codInterno});
    ibtbVacaciones->setCalculateHandler([this](data::CalcRow& f) { ibtbVacacionesCalcFields(f); });

    // The handler below fills DiasIncapacidad from FECHA_DESDE and FECHA_HASTA.
    ibtbIncapacidades->addCalculatedColumn(QStringLiteral("DiasIncapacidad"), ColumnType::Integer);
    datosEmpleado(ibtbIncapacidades, idPersonal, {codInterno, nombres, primer, segundo});
    ibtbIncapacidades->addCalculatedColumn(nombreCompleto, ColumnType::Text, 180);
    ibtbIncapacidades->setCalculateHandler([this](data::CalcRow& f) { ibtbIncapacidadesCalcFields(f); });

    patron(ibtbPeriodos, {QStringLiteral("HORA_ENTRADA"), QStringLiteral("HORA_SALIDA")}, kPatronHora);

    ibtbHorarios->addCalculatedColumn(QStringLiteral("DescUnidadCiclo"), ColumnType::Text, 10);
    ibtbHorarios->setCalculateHandler([this](data::CalcRow& f) { ibtbHorariosCalcFields(f); });

    // The day rows show the period's description and times by lookup; the *_CALCULADO columns are
    // worked out separately from horasPeriodos_.
    for (const QString& c :
         {QStringLiteral("DESCRIPCION"), QStringLiteral("HORA_ENTRADA"), QStringLiteral("HORA_SALIDA")})
        ibtbDiasHorario->addLookupColumn(c, QStringLiteral("ID_PERIODO"), *ibtbPeriodos,
                                         QStringLiteral("ID_PERIODO"), c);
    patron(ibtbDiasHorario, {QStringLiteral("HORA_ENTRADA"), QStringLiteral("HORA_SALIDA")}, kPatronHora);
    ibtbDiasHorario->addCalculatedColumn(QStringLiteral("DescripcionDia"), ColumnType::Text, 15);
    ibtbDiasHorario->addCalculatedColumn(QStringLiteral("HORA_ENTRADA_CALCULADO"), ColumnType::Text, 10);
    ibtbDiasHorario->addCalculatedColumn(QStringLiteral("HORA_SALIDA_CALCULADO"), ColumnType::Text, 10);
    ibtbDiasHorario->setCalculateHandler([this](data::CalcRow& f) { ibtbDiasHorarioCalcFields(f); });

    ibtbHorariosEmpleados->addLookupColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("ID_HORARIO"),
                                           *ibtbHorarios, QStringLiteral("ID_HORARIO"),
                                           QStringLiteral("DESCRIPCION"));
}

// ---- calculated fields

void TdmSueldos::ibtbPersonalCalcFields(data::CalcRow& fila) {
    fila.setValue(QStringLiteral("NombreCompleto"),
                  NombreCompleto(fila.value(QStringLiteral("NOMBRES")),
                                 fila.value(QStringLiteral("PRIMER_APELLIDO")),
                                 fila.value(QStringLiteral("SEGUNDO_APELLIDO"))));
}

void TdmSueldos::ibtbAsistenciaCalcFields(data::CalcRow& fila) {
    // Attendance rows carry the employee's name columns by lookup, so the personnel handler can
    // build NombreCompleto from them.
    ibtbPersonalCalcFields(fila);
    fila.setValue(QStringLiteral("DescripcionTipoMarca"),
                  texto(DescripcionTipoMarca(fila.value(QStringLiteral("TIPO_MARCA")))));
    fila.setValue(QStringLiteral("DescripcionEstadoMarca"),
                  texto(DescripcionEstadoMarca(fila.value(QStringLiteral("ESTADO_MARCACION")))));
}

void TdmSueldos::ibtbAusenciasCalcFields(data::CalcRow& fila) {
    ibtbPersonalCalcFields(fila);
}

void TdmSueldos::ibtbVacacionesCalcFields(data::CalcRow& fila) {
    ibtbPersonalCalcFields(fila);
}

void TdmSueldos::ibtbIncapacidadesCalcFields(data::CalcRow& fila) {
    fila.setValue(QStringLiteral("DiasIncapacidad"),
                  DiasIncapacidad(fila.value(QStringLiteral("FECHA_DESDE")),
                                  fila.value(QStringLiteral("FECHA_HASTA"))));
    ibtbPersonalCalcFields(fila);
}

void TdmSueldos::ibtbConceptosCalcFields(data::CalcRow& fila) {
    // Descriptions come from the code columns TIPO, QUINCENA and IMPRIMIR. The printing one is
    // stored as returned; the other two go through texto, so only those two turn empty text into
    // null.
    fila.setValue(QStringLiteral("Tipo_Descrip"),
                  texto(DescripcionTipoConcepto(fila.value(QStringLiteral("TIPO")))));
    fila.setValue(QStringLiteral("Quincena_Descrip"),
                  texto(DescripcionQuincena(fila.value(QStringLiteral("QUINCENA")))));
    fila.setValue(QStringLiteral("Imprime_Descrip"),
                  DescripcionImprime(fila.value(QStringLiteral("IMPRIMIR"))));
    const QString formula = fila.value(QStringLiteral("FORMULA")).toString();
    fila.setValue(QStringLiteral("TieneImporte"), FormulaTieneImporte(formula));
    fila.setValue(QStringLiteral("TieneCantindad"), FormulaTieneCantidad(formula));
}

void TdmSueldos::ibtbRecibosCalcFields(data::CalcRow& fila) {
    // The current run's split; the history handler asks for VistaRecibos::Historico and also
    // stores noRemunerativo. A part with no amount is left null through monto.
    const TotalesRecibo t =
        CalcularTotalesRecibo(fila.value(QStringLiteral("TIPO")), fila.value(QStringLiteral("IMPORTE")),
                              VistaRecibos::LiquidacionActual);
    fila.setValue(QStringLiteral("ImporteRemuneracion"), monto(t.remuneracion));
    fila.setValue(QStringLiteral("ImporteDescuento"), monto(t.descuento));
    fila.setValue(QStringLiteral("ImporteAsignacion"), monto(t.asignacion));
    // As for concepts, the formula decides each receipt line's TieneImp and TieneCant flags.
    const QString formula = fila.value(QStringLiteral("FORMULA")).toString();
    fila.setValue(QStringLiteral("TieneImp"), FormulaTieneImporte(formula));
    fila.setValue(QStringLiteral("TieneCant"), FormulaTieneCantidad(formula));
    ibtbPersonalCalcFields(fila);
}

void TdmSueldos::ibtbHistoricoRecibosCalcFields(data::CalcRow& fila) {
    const TotalesRecibo t = CalcularTotalesRecibo(
        fila.value(QStringLiteral("TIPO")), fila.value(QStringLiteral("IMPORTE")), VistaRecibos::Historico);
    fila.setValue(QStringLiteral("ImporteRemuneracion"), monto(t.remuneracion));
    fila.setValue(QStringLiteral("ImporteNoRemunerativo"), monto(t.noRemunerativo));
    fila.setValue(QStringLiteral("ImporteDescuento"), monto(t.descuento));
    fila.setValue(QStringLiteral("ImporteAsignacion"), monto(t.asignacion));
    ibtbPersonalCalcFields(fila);
}

void TdmSueldos::ibtbLiquiacionesCalcFields(data::CalcRow& fila) {
    fila.setValue(QStringLiteral("DescripcionFecha"),
                  DescripcionFechaPago(fila.value(QStringLiteral("FECHA_DE_PAGO"))));
}

void TdmSueldos::ibtbHorariosCalcFields(data::CalcRow& fila) {
    fila.setValue(QStringLiteral("DescUnidadCiclo"),
                  texto(DescripcionUnidadCiclo(fila.value(QStringLiteral("UNIDAD_CICLOS")))));
}

void TdmSueldos::ibtbDiasHorarioCalcFields(data::CalcRow& fila) {
    fila.setValue(QStringLiteral("DescripcionDia"), texto(DescripcionDia(fila.value(QStringLiteral("DIA")))));
    const QVariant periodo = fila.value(QStringLiteral("ID_PERIODO"));
    QVariant entrada;
    QVariant salida;
    // When the helper is closed, as after a failed refresh, or the row has no period,
    // HoraCalculada is given null values.
    if (horasPeriodos_ && horasPeriodos_->isOpen() && !periodo.isNull()) {
        const QStringList clave{QStringLiteral("ID_PERIODO")};
        entrada = horasPeriodos_->lookup(clave, {periodo}, QStringLiteral("HORA_ENTRADA"));
        salida = horasPeriodos_->lookup(clave, {periodo}, QStringLiteral("HORA_SALIDA"));
    }
    fila.setValue(QStringLiteral("HORA_ENTRADA_CALCULADO"), HoraCalculada(entrada));
    fila.setValue(QStringLiteral("HORA_SALIDA_CALCULADO"), HoraCalculada(salida));
}

// ---- start-up

void TdmSueldos::Conectar(const QString& ubicacion, const CuentaBaseDatos& cuenta) {
    // Builds the connection options from the location and the account; every other option keeps
    // its default.
    db::ConnectOptions opciones;
    opciones.location = ubicacion;
    opciones.user = cuenta.usuario;
    opciones.password = cuenta.clave;
    Conectar(opciones);
}

void TdmSueldos::Conectar(const db::ConnectOptions& opciones) {
    // An existing attachment is closed first through Desconectar, so reconnecting closes every
    // table and discards any uncommitted work.
    if (ibDbSueldos.isAttached())
        Desconectar();
    ibDbSueldos.attach(opciones);
}

// Closes the period helper and the tables, then clears the statements, rolls back the write
// transaction before the read one, and detaches last.
void TdmSueldos::Desconectar() {
    if (horasPeriodos_)
        horasPeriodos_->close();
    for (data::Table* t : orden_)
        t->close();
    ibsqlLee.clearSql();
    ibsqlLee2.clearSql();
    ibsqlEscribe.clearSql();
    ibtrEscribe.rollback();
    ibtrLee.rollback();
    ibDbSueldos.detach();
}

// Compares component by component, a missing component counting as 0. "3.0.11" against "3.0" is
// true, "2.5.9" against "3.0" is false, and "3.0" against "3.0.0" is true. An empty version reads
// as 0.
bool TdmSueldos::VersionAlMenos(const QString& version, const QString& minima) {
    const QList<qlonglong> a = componentesVersion(version);
    const QList<qlonglong> b = componentesVersion(minima);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qlonglong x = i < a.size() ? a[i] : 0;
        const qlonglong y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return true;
}

bool TdmSueldos::VerificarVersionServidor(const QString& minima) {
    // ibsqlLee is closed before and after the query, so the next user finds it free.
    ibsqlLee.close();
    ibsqlLee.setSql(
        QStringLiteral("SELECT rdb$get_context('SYSTEM','ENGINE_VERSION') as version from rdb$database"));
    ibsqlLee.open();
    // A null version reads as empty text, which componentesVersion turns into 0.
    const QString version = ibsqlLee.value(QStringLiteral("version")).toString();
    ibsqlLee.close();
    return VersionAlMenos(version, minima);
}

// For each generator in kGeneradores, reads the table's highest key and the generator's current
// value, which gen_id with step 0 reads without moving it. When the table is ahead, the generator
// is moved by the difference. Example: highest key 120 and generator 100 give a step of 20, so the
// next key drawn is 121. Returns false if any generator failed; the rest are still tried.
bool TdmSueldos::ResetearGeneradores() {
    bool todos = true;
    for (const GeneradorTabla& g : kGeneradores) {
        try {
            ibsqlLee.close();
            // Identifiers cannot be bound as parameters, so the names from kGeneradores are placed
            // in the text; only the step below is bound.
            ibsqlLee.setSql(QStringLiteral("select coalesce(max(%1), 0) as MAXIMO from %2")
                                .arg(QLatin1String(g.clave), QLatin1String(g.tabla)));
            ibsqlLee.open();
            const qlonglong maximo = ibsqlLee.value(QStringLiteral("MAXIMO")).toLongLong();
            ibsqlLee.close();
            // The generator only moves forward, by the gap it has to its table: a key another
            // client drew meanwhile is never handed out again.
            ibsqlLee.setSql(QStringLiteral("select gen_id(%1, 0) as ACTUAL from rdb$database")
                                .arg(QLatin1String(g.generador)));
            ibsqlLee.open();
            const qlonglong actual = ibsqlLee.value(QStringLiteral("ACTUAL")).toLongLong();
            ibsqlLee.close();
            // An empty table reads as 0 through coalesce, so its generator is left as it is.
            if (maximo <= actual)
                continue;
            ibsqlEscribe.close();
            // The step is cast to bigint, so the bound value keeps a 64-bit type.
            ibsqlEscribe.setSql(QStringLiteral("select gen_id(%1, cast(:salto as bigint)) from rdb$database")
                                    .arg(QLatin1String(g.generador)));
            ibsqlEscribe.bind(QStringLiteral("salto"), maximo - actual);
            ibsqlEscribe.open();
            ibsqlEscribe.close();
            // Commits this step now, so each generator's move stands even if a later one fails.
            ibsqlEscribeAfterExecute();
        } catch (const db::Error&) {
            // Start-up tells the operator once, after every generator has had its turn; nothing of
            // this one stays open in the write transaction.
            todos = false;
            descartarEscritura();
        }
    }
    return todos;
}

// Opens every table in creation order and skips the CSV configuration, which AbrirConfiguracion
// opens.
void TdmSueldos::ActivarTablas() {
    for (data::Table* t : orden_) {
        if (t == ibtbConfCSV)
            continue;
        t->open();
        // The helper opens right after PERIODOS, before DIAS_HORARIOS opens and computes its
        // times.
        if (t == ibtbPeriodos)
            horasPeriodos_->open();
    }
}

// Reopens the file-based configuration from conf.cfg in the program folder and moves to its first
// record, then reopens CONF_CSV with a select of all its columns. Both are closed first, so the
// method can be called again.
void TdmSueldos::AbrirConfiguracion() {
    sdfConfiguracion.close();
    sdfConfiguracion.setFileName(QDir(carpeta_).filePath(QStringLiteral("conf.cfg")));
    sdfConfiguracion.open();
    sdfConfiguracion.first();
    ibtbConfCSV->close();
    ibtbConfCSV->setStatement(QStringLiteral("select * from conf_csv"));
    ibtbConfCSV->open();
}

// ---- the commit rule

void TdmSueldos::descartarEscritura() {
    // A failed rollback is swallowed, so the caller can rethrow its own error.
    try {
        ibtrEscribe.rollback();
    } catch (const db::Error&) {
        // Only a lost attachment refuses a rollback, and the server drops the transaction with
        // it; the message that matters is the one of the failure that brought us here.
    }
}

// A failed commit is rolled back, so the write transaction is free for the next write, and the
// commit's error goes on to the caller.
void TdmSueldos::confirmarEscritura() {
    try {
        ibtrEscribe.commit();
    } catch (const db::Error&) {
        descartarEscritura();
        throw;
    }
}

// Commits after a post or delete. On a failed commit the table is still re-read and the commit's
// error is thrown again.
void TdmSueldos::CometerTransaccion(data::Dataset& tabla) {
    try {
        confirmarEscritura();
    } catch (const db::Error& fallo) {
        // Show what the database holds, not the row that did not reach it.
        try {
            tabla.refresh();
        } catch (const db::Error&) {
            // The commit's message matters more than the re-read's.
        }
        throw fallo;
    }
    // Reached only after a good commit; if this re-read fails, its error reaches the caller with
    // the row already stored.
    tabla.refresh();
}

// Commits after each write statement, whether on ibsqlEscribe or on a query from
// NuevaConsultaEscritura.
void TdmSueldos::ibsqlEscribeAfterExecute() {
    confirmarEscritura();
}

// Each call makes a new query on the shared read transaction; the caller owns it.
std::unique_ptr<ConsultaGeneral> TdmSueldos::NuevaConsultaLectura() {
    return std::make_unique<ConsultaGeneral>(ibtrLee);
}

// Like ibsqlEscribe, a write query commits the shared write transaction after each execution.
std::unique_ptr<ConsultaGeneral> TdmSueldos::NuevaConsultaEscritura() {
    auto consulta = std::make_unique<ConsultaGeneral>(ibtrEscribe);
    consulta->setAfterExecute([this] { ibsqlEscribeAfterExecute(); });
    return consulta;
}
