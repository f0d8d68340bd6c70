/*
 * Works on the lines of RECIBOS, the receipt of one employee in one run of one company, which
 * TClaveRecibo keys and kCondicionRecibo selects. TReglasRecibo reads the lists a clerk adds from:
 * active employees, garnishments, associations and concepts. Agregar writes each new line in a
 * short transaction of its own. Amounts come from the formula engine TFormulador inside the
 * long-lived transaction escritura_, through a Calculo that holds the engine and the prepared
 * statements. Each computation commits escritura_ when it succeeds, while DeshacerSiQuedaAbierta
 * rolls it back when an error leaves it open. Totals go through a kept query and are added up per
 * line kind.
 */
#include "payroll/recibos.h"

#include "core/udatos.h"
#include "core/udatos_calc.h"
#include "payroll/interpretevariables.h"
#include "payroll/totalesportipo.h"
#include "platform/data/decimal.h"
#include "platform/data/displayformat.h"

#include <QLocale>

#include <limits>
#include <unordered_map>

namespace {

// These are the ITEM values of garnishment and association lines. For such lines, FORMULA holds
// the garnishment's key or the association's code, which Existe matches so one receipt can hold
// several of each.
const QString kItemEmbargo = QStringLiteral("EMB");
const QString kItemAsociacion = QStringLiteral("ASO");
// RECIBOS.CONCEPTO
constexpr int kAnchoConceptoLinea = 100;

// The named parameters in this condition are the ones both BindRecibo overloads bind.
const QString kCondicionRecibo =
    QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem");

void BindRecibo(db::Statement& sentencia, const TClaveRecibo& recibo) {
    sentencia.bind(QStringLiteral("idper"), recibo.IdPersonal);
    sentencia.bind(QStringLiteral("idliq"), recibo.IdLiquidacion);
    sentencia.bind(QStringLiteral("idem"), recibo.IdEmpresa);
}

void BindRecibo(ConsultaGeneral& consulta, const TClaveRecibo& recibo) {
    consulta.bind(QStringLiteral("idper"), recibo.IdPersonal);
    consulta.bind(QStringLiteral("idliq"), recibo.IdLiquidacion);
    consulta.bind(QStringLiteral("idem"), recibo.IdEmpresa);
}

data::Money ImporteColumna(const QVariant& valor) {
    // Turns a numeric column into the raw fixed-point value Money is built from.
    return data::Money::fromRaw(importes::DesdeColumna(valor));
}

QVariant ValorImporte(const std::optional<data::Money>& importe) {
    // An absent amount is bound as a null variant, which leaves IMPORTE null.
    return importe ? QVariant::fromValue(importe->toNumeric()) : QVariant();
}

// A whole quantity from CANTIDAD, halves away from zero.
int CantidadEntera(const QVariant& valor) {
    const data::Money cantidad = ImporteColumna(valor).rounded(0);
    // After rounding to a whole number, dividing the raw value by kOne is exact: 2.5 gives 3 and
    // -2.5 gives -3.
    return static_cast<int>(cantidad.raw() / data::Money::kOne);
}

bool Nulo(const QVariant& valor) {
    // Both an invalid variant and a null value count as null.
    return !valor.isValid() || valor.isNull();
}

} // namespace

void TomarTurnoRecibo(db::Transaction& transaccion, const TClaveRecibo& recibo) {
    // Only the employee and the run are passed, so the company key plays no part. The statement
    // runs in the caller's transaction.
    db::Statement tomar(transaccion, QStringLiteral("execute procedure TOMAR_TURNO_RECIBO(:idper, :idliq)"));
    tomar.bind(QStringLiteral("idper"), recibo.IdPersonal);
    tomar.bind(QStringLiteral("idliq"), recibo.IdLiquidacion);
    tomar.execute();
}

bool TConceptoRecibo::TieneCantidad() const {
    return FormulaTieneCantidad(Formula);
}

bool TConceptoRecibo::TieneImporte() const {
    return FormulaTieneImporte(Formula);
}

// ---- texts

QString TReglasRecibo::MensajeYaExiste() {
    return QStringLiteral("El concepto ya existe dentro del recibo");
}

QString TReglasRecibo::MensajeCancelado() {
    return QStringLiteral("Operación cancelada por el usuario");
}

QString TReglasRecibo::MensajeValorIncorrecto(const QString& texto) {
    return QStringLiteral("El valor ingresado es incorrecto : ") + texto;
}

QString TReglasRecibo::TituloPregunta() {
    return QStringLiteral("Se necesita");
}

// TextoPregunta("la cantidad", "Horas extra") gives "Ingrese la cantidad para el concepto : Horas
// extra".
QString TReglasRecibo::TextoPregunta(const QString& que, const QString& descripcion) {
    return QStringLiteral("Ingrese ") + que + QStringLiteral(" para el concepto : ") + descripcion;
}

QString TReglasRecibo::MensajeFallos(const std::vector<TFalloCalculo>& fallos) {
    // With no failures the text is empty.
    if (fallos.empty())
        return QString();
    const auto linea = [](const TFalloCalculo& f) {
        // A failure with item "EMB", concept "Cuota" and message "error" gives "EMB - Cuota:
        // error".
        return QStringLiteral("%1 - %2: %3").arg(f.Item, f.Concepto, f.Mensaje);
    };
    // A single failure gets the singular wording; two or more get the plural wording, one line per
    // failure.
    if (fallos.size() == 1)
        return QStringLiteral("No se pudo calcular el importe de esta línea del recibo, que quedó sin "
                              "importe:\n\n") +
               linea(fallos.front());
    QStringList lineas;
    for (const TFalloCalculo& f : fallos)
        lineas.append(linea(f));
    return QStringLiteral("No se pudo calcular el importe de estas líneas del recibo, que quedaron sin "
                          "importe:\n\n") +
           lineas.join(QLatin1Char('\n'));
}

std::optional<int> TReglasRecibo::LeerCantidad(const QString& texto) {
    // Read as every typed number is: a whole number by the machine's rule, or none.
    const auto numero = data::parseLocaleNumber(texto.trimmed());
    const auto entero = numero ? data::toScaled(*numero, 0) : std::nullopt;
    // To give a value, the typed number must be parsed, fit scale 0, convert, and land inside the
    // int range; if any step fails there is none.
    if (!numero || !data::fitsScale(*numero, 0) || !entero || *entero > std::numeric_limits<int>::max() ||
        *entero < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(*entero);
}

std::optional<data::Money> TReglasRecibo::LeerImporte(const QString& texto) {
    const QString limpio = texto.trimmed();
    // Blank input gives no amount without calling the parser.
    if (limpio.isEmpty())
        return std::nullopt;
    try {
        return data::Money::fromString(limpio, QLocale());
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

std::optional<data::Money> TReglasRecibo::ImporteDeResultado(const QString& texto,
                                                             const QString& separadorDecimal) {
    // The engine writes "-1234.5" with the given separator and nothing else: no groups, no
    // blanks, so anything else is one of its messages.
    QString numero = texto;
    // When the separator is not a dot, a result containing a dot is not an engine number. The
    // separator is then swapped for a dot so the C locale can parse it: "-1234,5" becomes
    // "-1234.5", while "1.234,5" gives none.
    if (!separadorDecimal.isEmpty() && separadorDecimal != QLatin1String(".")) {
        if (numero.contains(QLatin1Char('.')))
            return std::nullopt;
        numero.replace(separadorDecimal, QStringLiteral("."));
    }
    // The walk allows one leading minus, ASCII digits and at most one dot. At least one digit is
    // needed, so "12." passes while "-", "." and "1e5" fail.
    qsizetype i = numero.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digitos = false;
    bool punto = false;
    for (; i < numero.size(); ++i) {
        const QChar c = numero.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digitos = true;
        else if (c == QLatin1Char('.') && !punto)
            punto = true;
        else
            return std::nullopt;
    }
    if (!digitos)
        return std::nullopt;
    try {
        return data::Money::fromString(numero, QLocale::c());
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

QString TReglasRecibo::TextoEmpleado(const QStringList& partes) {
    QStringList usadas;
    // Parts that are blank after trimming are dropped, so {"007", " Ana ", "", "Ruiz"} gives "007
    // Ana Ruiz" without doubled blanks.
    for (const QString& parte : partes) {
        const QString limpia = parte.trimmed();
        if (!limpia.isEmpty())
            usadas.append(limpia);
    }
    return usadas.join(QLatin1Char(' '));
}

// ---- lists

TReglasRecibo::TReglasRecibo(TdmSueldos& datos, const TEntornoFormulas& entorno)
    : datos_(datos), entorno_(entorno), escritura_(datos.ibDbSueldos, TdmSueldos::OpcionesEscritura()) {}

TReglasRecibo::~TReglasRecibo() = default;

std::vector<TEmpleadoRecibo> TReglasRecibo::EmpleadosActivos(int idEmpresa) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    // Only employees with ACTIVO "S" in the company are listed. The text starts with the internal
    // code, then the names and surnames.
    consulta->setSql(
        QStringLiteral("select ID_PERSONAL, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO "
                       "from PERSONAL where ID_EMPRESA = :empresa and ACTIVO = :activo"));
    consulta->bind(QStringLiteral("empresa"), idEmpresa);
    consulta->bind(QStringLiteral("activo"), QStringLiteral("S"));
    consulta->open();
    std::vector<TEmpleadoRecibo> empleados;
    for (; !consulta->eof(); consulta->next()) {
        empleados.push_back({consulta->value(0).toInt(),
                             TextoEmpleado({consulta->value(1).toString(), consulta->value(2).toString(),
                                            consulta->value(3).toString(), consulta->value(4).toString()})});
    }
    return empleados;
}

std::vector<TEmbargoRecibo> TReglasRecibo::Embargos() const {
    const auto consulta = datos_.NuevaConsultaLectura();
    // Every employee's garnishments are read here, sorted by garnishment key, so a caller wanting
    // one employee's must pick them out by ID_EMPLEADO.
    consulta->setSql(QStringLiteral("select ID_EMPLEADO, ID_EMBARGO, IMPORTE_PAGO, DESCRIPCION from "
                                    "EMBARGOS_EMPLEADOS order by ID_EMBARGO"));
    consulta->open();
    std::vector<TEmbargoRecibo> embargos;
    for (; !consulta->eof(); consulta->next()) {
        embargos.push_back({consulta->value(0).toInt(), consulta->value(1).toInt(),
                            ImporteColumna(consulta->value(2)), consulta->value(3).toString()});
    }
    return embargos;
}

std::vector<TAsociacionRecibo> TReglasRecibo::Asociaciones() const {
    const auto consulta = datos_.NuevaConsultaLectura();
    // The inner join drops employees with no association and those whose code matches no
    // association.
    consulta->setSql(QStringLiteral(
        "select P.ID_PERSONAL, A.COD_ASOCIACION, A.PORC_APORTE_EMP, P.BASICO, A.NOMBRE "
        "from PERSONAL P join ASOCIACIONES_SOLIDARISTAS A on A.COD_ASOCIACION = P.COD_ASOCIACION_SOLID "
        "order by P.ID_PERSONAL"));
    consulta->open();
    std::vector<TAsociacionRecibo> asociaciones;
    for (; !consulta->eof(); consulta->next()) {
        const int porcentaje = consulta->value(2).toInt();
        const data::Money basico = ImporteColumna(consulta->value(3));
        // The contribution is the basic wage times the percentage over 100: a basic of 500000 at 5
        // gives 25000.
        asociaciones.push_back({consulta->value(0).toInt(), consulta->value(1).toString(), porcentaje,
                                basico * (porcentaje / 100.0), consulta->value(4).toString()});
    }
    return asociaciones;
}

std::optional<TConceptoRecibo> TReglasRecibo::Concepto(int idConcepto) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    consulta->setSql(
        QStringLiteral("select ID_CONCEPTO, CODIGO, DESCRIPCION, TITULO_IMPRESION, FORMULA, TIPO, "
                       "IMPRIMIR from CONCEPTOS where ID_CONCEPTO = :idcon"));
    consulta->bind(QStringLiteral("idcon"), idConcepto);
    consulta->open();
    // A key with no concept gives none.
    if (consulta->eof())
        return std::nullopt;
    TConceptoRecibo concepto;
    concepto.IdConcepto = consulta->value(0).toInt();
    concepto.Codigo = consulta->value(1).toString();
    concepto.Descripcion = consulta->value(2).toString();
    concepto.TituloImpresion = consulta->value(3).toString();
    concepto.Formula = consulta->value(4).toString();
    concepto.Tipo = consulta->value(5).toInt();
    concepto.Imprimir = consulta->value(6).toString();
    return concepto;
}

std::optional<TDatosLiquidacion> TReglasRecibo::DatosLiquidacion(int idLiquidacion, int idEmpresa) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    QString sql =
        QStringLiteral("select PERIODO_LIQUIDADO, BANCO, NRO_LEY, FECHA_DE_PAGO, FECHA_DESDE, FECHA_HASTA "
                       "from LIQUIDACIONES where ID_LIQUIDACION = :idliq");
    // A company key of 0 reads the run by its key alone; any other key must match as well.
    if (idEmpresa != 0)
        sql += QStringLiteral(" and ID_EMPRESA = :idem");
    consulta->setSql(sql);
    consulta->bind(QStringLiteral("idliq"), idLiquidacion);
    if (idEmpresa != 0)
        consulta->bind(QStringLiteral("idem"), idEmpresa);
    consulta->open();
    if (consulta->eof())
        return std::nullopt;
    return TDatosLiquidacion{consulta->value(0).toString(), consulta->value(1).toString(),
                             consulta->value(2).toString(), consulta->value(3).toDate(),
                             consulta->value(4).toDate(),   consulta->value(5).toDate()};
}

int TReglasRecibo::EnteroDeConcepto(const QString& columna, int idConcepto) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    // The column name goes into the text and is not bound. The two callers pass fixed names.
    consulta->setSql(QStringLiteral("select %1 from CONCEPTOS where ID_CONCEPTO = :idcon").arg(columna));
    consulta->bind(QStringLiteral("idcon"), idConcepto);
    consulta->open();
    // A missing concept gives 0, the same value as a 0 or null column.
    return consulta->eof() ? 0 : consulta->value(0).toInt();
}

int TReglasRecibo::TraerQuincenaConcepto(int idConcepto) const {
    return EnteroDeConcepto(QStringLiteral("QUINCENA"), idConcepto);
}

int TReglasRecibo::TraerTipoSijpConcepto(int idConcepto) const {
    return EnteroDeConcepto(QStringLiteral("TIPO_SIJP"), idConcepto);
}

// ---- lines

bool TReglasRecibo::Existe(const TClaveRecibo& recibo, const QString& item, const QString* formula) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    QString sql = QStringLiteral("select count(*) from RECIBOS where ") + kCondicionRecibo +
                  QStringLiteral(" and ITEM = :item");
    if (formula != nullptr)
        sql += QStringLiteral(" and FORMULA = :formula");
    consulta->setSql(sql);
    BindRecibo(*consulta, recibo);
    consulta->bind(QStringLiteral("item"), item);
    if (formula != nullptr)
        consulta->bind(QStringLiteral("formula"), *formula);
    consulta->open();
    return consulta->value(0).toInt() > 0;
}

bool TReglasRecibo::ExisteConcepto(const TClaveRecibo& recibo, const QString& codigo) const {
    return Existe(recibo, codigo, nullptr);
}

bool TReglasRecibo::ExisteEmbargo(const TClaveRecibo& recibo, int idEmbargo) const {
    // The key is written as text, the same way AgregarEmbargo stores it in FORMULA.
    const QString formula = QString::number(idEmbargo);
    return Existe(recibo, kItemEmbargo, &formula);
}

bool TReglasRecibo::ExisteAsociacion(const TClaveRecibo& recibo, const QString& codAsociacion) const {
    return Existe(recibo, kItemAsociacion, &codAsociacion);
}

int TReglasRecibo::CantidadLineas(const TClaveRecibo& recibo) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("select count(*) from RECIBOS where ") + kCondicionRecibo);
    BindRecibo(*consulta, recibo);
    consulta->open();
    return consulta->value(0).toInt();
}

int TReglasRecibo::Agregar(const TClaveRecibo& recibo, const LineaNueva& linea) {
    // Without an employee key nothing is written and 0 is returned, which is also what the Agregar
    // methods return when a line is not added.
    if (recibo.IdPersonal <= 0)
        return 0;
    // The line gets a transaction of its own, committed before returning, whatever state
    // escritura_ is in.
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // The key is taken from the generator before the insert, so the new line's key can be
    // returned.
    const int id =
        db::queryValue(escritura, QStringLiteral("select gen_id(GEN_RECIBOS_ID, 1) from rdb$database"))
            .toInt();
    db::Statement insertar(
        escritura, QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, "
                                  "ITEM, CONCEPTO, FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR) "
                                  "values (:id, :idper, :idliq, :idem, :item, :concepto, :formula, "
                                  ":cantidad, :impparcial, :importe, :tipo, :imprimir)"));
    insertar.bind(QStringLiteral("id"), id);
    BindRecibo(insertar, recibo);
    insertar.bind(QStringLiteral("item"), linea.Item);
    // A concept's print title and a garnishment's description are wider than the line's text:
    // the line takes what fits rather than refusing the whole line.
    insertar.bind(QStringLiteral("concepto"), linea.Concepto.left(kAnchoConceptoLinea));
    insertar.bind(QStringLiteral("formula"), linea.Formula);
    // The quantity is bound as a numeric of scale 0.
    insertar.bind(QStringLiteral("cantidad"), QVariant::fromValue(db::Numeric{linea.Cantidad, 0}));
    insertar.bind(QStringLiteral("impparcial"), QVariant::fromValue(linea.ImpParcial.toNumeric()));
    insertar.bind(QStringLiteral("importe"), ValorImporte(linea.Importe));
    insertar.bind(QStringLiteral("tipo"), linea.Tipo);
    insertar.bind(QStringLiteral("imprimir"), linea.Imprimir);
    insertar.execute();
    escritura.commit();
    return id;
}

int TReglasRecibo::AgregarConcepto(const TClaveRecibo& recibo, const TConceptoRecibo& concepto, int cantidad,
                                   data::Money importe) {
    if (ExisteConcepto(recibo, concepto.Codigo))
        return 0;
    // The given amount goes to IMPPARCIAL, and IMPORTE stays null until the line is computed.
    return Agregar(recibo, {concepto.Codigo, concepto.TituloImpresion, concepto.Formula, cantidad, importe,
                            std::nullopt, concepto.Tipo, concepto.Imprimir});
}

int TReglasRecibo::AgregarParaCalculo(const TClaveRecibo& recibo, const TConceptoRecibo& concepto) {
    if (ExisteConcepto(recibo, concepto.Codigo))
        return 0;
    // Both partial and amount are given as default Money, so IMPORTE is stored with a value rather
    // than null. IMPRIMIR is "N".
    return Agregar(recibo, {concepto.Codigo, concepto.TituloImpresion, concepto.Formula, 0, data::Money(),
                            data::Money(), concepto.Tipo, QStringLiteral("N")});
}

int TReglasRecibo::AgregarEmbargo(const TClaveRecibo& recibo, const TEmbargoRecibo& embargo) {
    if (ExisteEmbargo(recibo, embargo.IdEmbargo))
        return 0;
    // The garnishment's payment amount goes straight into IMPORTE. CalcularLinea leaves
    // garnishment and association lines untouched, so that amount stays.
    return Agregar(recibo, {kItemEmbargo, embargo.Descripcion, QString::number(embargo.IdEmbargo), 0,
                            data::Money(), embargo.Importe, tipolinea::Embargo, QStringLiteral("S")});
}

int TReglasRecibo::AgregarAsociacion(const TClaveRecibo& recibo, const TAsociacionRecibo& asociacion) {
    if (ExisteAsociacion(recibo, asociacion.CodAsociacion))
        return 0;
    return Agregar(recibo, {kItemAsociacion, asociacion.Descripcion, asociacion.CodAsociacion, 0,
                            data::Money(), asociacion.ImpAporte, tipolinea::Asociacion, QStringLiteral("S")});
}

// ---- computing

namespace {

// Amounts written this many lines to a request; the unused places of the last one hold no key.
constexpr int kImportesPorEscritura = 32;

// A receipt's lines, walked once: each is found among the request's keys (I0 to I31, with its
// amount in V0 to V31) and written where the walk stands. Looking up each line by its key instead
// costs a descent of the key's index per line, a good part of what the write reads.
QString TextoGuardarImportes() {
    QStringList lugares;
    QString busqueda;
    for (int i = 0; i < kImportesPorEscritura; ++i) {
        lugares << QStringLiteral("I%1 type of column RECIBOS.ID_RECIBOS = ?, V%1 type of column "
                                  "RECIBOS.IMPORTE = ?")
                       .arg(i);
        // This builds a single chain: "if (LINEA = I0) then IMPORTE = V0;" and then "else if
        // (LINEA = I1) ..." for each place, closed by the "else HAY = 0" of the block. A line
        // matching no key keeps its amount.
        busqueda += QStringLiteral("        %1if (LINEA = I%2) then IMPORTE = V%2;\n")
                        .arg(i == 0 ? QString() : QStringLiteral("else "))
                        .arg(i);
    }
    // Parameters are positional: PERSONAL, LIQUIDACION and EMPRESA come first at 0 to 2, then each
    // Ii, Vi pair at 3 + 2i and 4 + 2i. Guardar binds them in exactly that order.
    return QStringLiteral(
               "execute block (PERSONAL integer = ?, LIQUIDACION integer = ?, EMPRESA integer = ?, "
               "%1) as\n"
               "declare variable LINEA type of column RECIBOS.ID_RECIBOS;\n"
               "declare variable IMPORTE type of column RECIBOS.IMPORTE;\n"
               "declare variable HAY smallint;\n"
               "begin\n"
               "    for select ID_RECIBOS from RECIBOS where ID_PERSONAL = :PERSONAL\n"
               "        and ID_LIQUIDACION = :LIQUIDACION and ID_EMPRESA = :EMPRESA\n"
               "        into :LINEA as cursor LINEAS do\n"
               "    begin\n"
               "        HAY = 1;\n"
               "%2"
               "        else HAY = 0;\n"
               "        if (HAY = 1) then\n"
               "            update RECIBOS set IMPORTE = :IMPORTE where current of LINEAS;\n"
               "    end\n"
               "end")
        .arg(lugares.join(QStringLiteral(", ")), busqueda);
}

// Ends a computation's transaction when an error leaves it open: nothing of it is kept.
class DeshacerSiQuedaAbierta {
public:
    explicit DeshacerSiQuedaAbierta(db::Transaction& transaccion) : transaccion_(transaccion) {}
    // Once the transaction is committed it is no longer active, and nothing more happens.
    ~DeshacerSiQuedaAbierta() {
        if (!transaccion_.isActive())
            return;
        try {
            // A failing rollback is swallowed, so the destructor never throws while a stack
            // unwinds from another error.
            transaccion_.rollback();
        } catch (const db::Error&) {
            // The connection is gone; the server drops what the transaction held.
        }
    }
    DeshacerSiQuedaAbierta(const DeshacerSiQuedaAbierta&) = delete;
    DeshacerSiQuedaAbierta& operator=(const DeshacerSiQuedaAbierta&) = delete;

private:
    db::Transaction& transaccion_;
};

} // namespace

// Holds the engine and the prepared statements, all tied to one transaction, so a Calculo must not
// outlive that transaction.
struct TReglasRecibo::Calculo {
    Calculo(TdmSueldos& modulo, db::Transaction& t, const TEntornoFormulas& entornoFormulas)
        : datos(modulo), transaccion(t), entorno(entornoFormulas) {}

    // The engine for a new computation of the company's receipts: the kept one, when it is of the
    // same company, reads the concepts again (with `empezar`; else the caller starts it).
    TFormulador& Motor(int idEmpresa, bool empezar = true) {
        // A change of company, or no engine yet, replaces the engine with a new one for that
        // company. The old engine is released before the new one is made.
        if (motor && empresa == idEmpresa) {
            if (empezar)
                motor->EmpezarCalculo();
        } else {
            motor.reset();
            motor = std::make_unique<TFormulador>(datos.ibDbSueldos, transaccion, entorno,
                                                  TDatosLinea{idEmpresa});
            empresa = idEmpresa;
        }
        return *motor;
    }

    db::Statement& Sentencia(std::unique_ptr<db::Statement>& sentencia, const QString& sql,
                             bool parametrosConNombre = true) {
        // A statement is prepared on first use and then kept. Later calls ignore sql, so each
        // member must always be used with one text.
        if (!sentencia)
            sentencia = std::make_unique<db::Statement>(transaccion, sql, parametrosConNombre);
        return *sentencia;
    }

    // Writes the amounts of `recibo`'s lines, a few dozen to a request.
    void Guardar(const TClaveRecibo& recibo, const std::vector<std::pair<int, data::Money>>& importes) {
        // The text is made once: it is needed only the first time, to prepare the statement.
        static const QString texto = TextoGuardarImportes();
        // The block's parameters are positional, so the statement is prepared without named
        // parameters.
        db::Statement& guardar = Sentencia(guardarImportes, texto, false);
        guardar.bind(0, recibo.IdPersonal);
        guardar.bind(1, recibo.IdLiquidacion);
        guardar.bind(2, recibo.IdEmpresa);
        // Each pass binds all 32 places and runs the block once; the receipt keys bound above stay
        // the same across passes.
        for (std::size_t desde = 0; desde < importes.size(); desde += kImportesPorEscritura) {
            for (int i = 0; i < kImportesPorEscritura; ++i) {
                const std::size_t n = desde + static_cast<std::size_t>(i);
                const bool hay = n < importes.size();
                guardar.bind(3 + 2 * i, hay ? QVariant(importes[n].first) : QVariant());
                guardar.bind(3 + 2 * i + 1,
                             hay ? QVariant::fromValue(importes[n].second.toNumeric()) : QVariant());
            }
            guardar.execute();
        }
    }

    TdmSueldos& datos;
    db::Transaction& transaccion;
    TEntornoFormulas entorno;
    std::unique_ptr<TFormulador> motor;
    int empresa = 0;
    std::unique_ptr<db::Statement> guardarImportes;
    std::unique_ptr<db::Statement> leerLinea;
    std::unique_ptr<db::Statement> vaciarLinea;
};

TReglasRecibo::Calculo& TReglasRecibo::CalculoPropio() {
    // Created on first use over escritura_ and kept for the life of this object.
    if (!calculo_)
        calculo_ = std::make_unique<Calculo>(datos_, escritura_, entorno_);
    return *calculo_;
}

std::optional<TFalloCalculo> TReglasRecibo::Calcular(TFormulador& motor, const LineaPendiente& linea,
                                                     std::vector<std::pair<int, data::Money>>& importes) {
    // The engine is switched to this line's keys, quantity and raw partial amount before its
    // formula is evaluated.
    motor.CambiarLinea({linea.Recibo.IdEmpresa, linea.Recibo.IdLiquidacion, linea.Recibo.IdPersonal,
                        linea.Cantidad, linea.ImpParcial.raw()});
    QString resultado;
    try {
        resultado = motor.TraerResultado(linea.Formula.trimmed());
    } catch (const EintDatoInvalido& e) {
        // A bracket missing from the configuration: this line cannot be computed, the others can.
        resultado = e.message();
    }
    // The engine's text is either an amount or a message. Whatever does not read as an amount is a
    // failure, and that text becomes the failure's message.
    const std::optional<data::Money> importe = ImporteDeResultado(resultado, entorno_.SeparadorDecimal);
    if (!importe)
        return TFalloCalculo{linea.IdRecibo, linea.Item, linea.Concepto, resultado};
    // The amount is noted in the engine under the line's kind before the next line is computed.
    motor.AnotarImporte(linea.Tipo, importe->raw());
    importes.emplace_back(linea.IdRecibo, *importe);
    return std::nullopt;
}

TResultadoCalculo TReglasRecibo::RecalcularRecibo(const TClaveRecibo& recibo, bool conLineas) {
    // Declared first, so a throw from computing or from the commit rolls escritura_ back.
    const DeshacerSiQuedaAbierta deshacer(escritura_);
    TResultadoCalculo resultado = CalcularPendientes(escritura_, recibo, conLineas);
    escritura_.commit();
    return resultado;
}

const QStringList& TReglasRecibo::ColumnasLineas() {
    // These are the read columns followed by the three keys, in the order CalcularPendientes
    // appends them to each line; the two must match.
    static const QStringList columnas =
        TLecturaRecibo::ColumnasLineas() + QStringList{QStringLiteral("ID_PERSONAL"),
                                                       QStringLiteral("ID_LIQUIDACION"),
                                                       QStringLiteral("ID_EMPRESA")};
    return columnas;
}

TResultadoCalculo TReglasRecibo::CalcularPendientes(db::Transaction& transaccion, const TClaveRecibo& recibo,
                                                    bool conLineas) {
    // The kept engine works in escritura_; another transaction gets an engine of its own.
    std::unique_ptr<Calculo> ajeno;
    // Transactions are compared by address.
    if (&transaccion != &escritura_)
        ajeno = std::make_unique<Calculo>(datos_, transaccion, entorno_);
    Calculo& calculo = ajeno ? *ajeno : CalculoPropio();

    TResultadoCalculo resultado;
    // The lines, the concepts and what the variables will ask for, in one request: remunerative
    // lines first, so the gross and the tax see them.
    TFormulador& motor = calculo.Motor(recibo.IdEmpresa, false);
    std::vector<LineaPendiente> pendientes;
    std::vector<QVariantList> lineas;
    for (const TLineaLeida& leida :
         motor.EmpezarRecibo({recibo.IdEmpresa, recibo.IdLiquidacion, recibo.IdPersonal, 0, 0}, true,
                             conLineas ? &lineas : nullptr))
        pendientes.push_back({leida.IdRecibo, recibo, leida.Item, leida.Concepto, leida.Formula,
                              CantidadEntera(leida.Cantidad), ImporteColumna(leida.ImpParcial),
                              Nulo(leida.Tipo) ? 0 : leida.Tipo.toInt()});
    // The amounts are written when every line is computed; the engine counts them meanwhile.
    std::vector<std::pair<int, data::Money>> importes;
    for (const LineaPendiente& linea : pendientes) {
        // A failed line adds nothing to importes, so Guardar leaves its stored amount as it was.
        if (auto fallo = Calcular(motor, linea, importes))
            resultado.Fallos.push_back(std::move(*fallo));
        else
            ++resultado.Calculadas;
    }
    // With no line computed, no write is made.
    if (!importes.empty())
        calculo.Guardar(recibo, importes);
    if (conLineas) {
        // The lines as this transaction read them a moment ago, with the amounts it wrote: what a
        // read of the receipt right after the commit would give, without that read.
        std::unordered_map<int, data::Money> escritos(importes.begin(), importes.end());
        const int importe =
            static_cast<int>(TLecturaRecibo::ColumnasLineas().indexOf(QStringLiteral("IMPORTE")));
        for (QVariantList& linea : lineas) {
            if (const auto escrito = escritos.find(linea.at(0).toInt()); escrito != escritos.end())
                linea[importe] = QVariant::fromValue(escrito->second.toNumeric());
            linea << recibo.IdPersonal << recibo.IdLiquidacion << recibo.IdEmpresa;
        }
        resultado.Lineas = std::move(lineas);
    }
    return resultado;
}

std::optional<TFalloCalculo> TReglasRecibo::CalcularLinea(int idRecibo) {
    const DeshacerSiQuedaAbierta deshacer(escritura_);
    Calculo& calculo = CalculoPropio();
    LineaPendiente linea;
    {
        db::Statement& leer = calculo.Sentencia(
            calculo.leerLinea,
            QStringLiteral("select ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, FORMULA, "
                           "CANTIDAD, IMPPARCIAL, TIPO from RECIBOS where ID_RECIBOS = :id"));
        leer.bind(QStringLiteral("id"), idRecibo);
        leer.open();
        // An unknown key gives none, with nothing written.
        if (!leer.next())
            return std::nullopt;
        const QVariant tipo = leer.value(8);
        // Garnishment and association lines are neither computed nor changed. The statement is
        // closed so it can be opened again on the next call.
        if (!Nulo(tipo) && (tipo.toInt() == tipolinea::Embargo || tipo.toInt() == tipolinea::Asociacion)) {
            leer.close();
            return std::nullopt;
        }
        linea = {idRecibo,
                 {leer.value(0).toInt(), leer.value(1).toInt(), leer.value(2).toInt()},
                 leer.value(3).toString(),
                 leer.value(4).toString(),
                 leer.value(5).toString(),
                 CantidadEntera(leer.value(6)),
                 ImporteColumna(leer.value(7)),
                 Nulo(tipo) ? 0 : tipo.toInt()};
        leer.close();
    }
    // The old amount goes first, so the line's own gross does not count it while it is computed.
    db::Statement& vaciar = calculo.Sentencia(
        calculo.vaciarLinea, QStringLiteral("update RECIBOS set IMPORTE = null where ID_RECIBOS = :id"));
    vaciar.bind(QStringLiteral("id"), idRecibo);
    vaciar.execute();
    std::vector<std::pair<int, data::Money>> importes;
    // Motor restarts the engine here, so the concepts are read again for this line.
    std::optional<TFalloCalculo> fallo = Calcular(calculo.Motor(linea.Recibo.IdEmpresa), linea, importes);
    // If the line failed, importes is empty, Guardar runs no request, and the line stays with the
    // null amount written above.
    calculo.Guardar(linea.Recibo, importes);
    escritura_.commit();
    return fallo;
}

void TReglasRecibo::ExcluirLinea(int idRecibo) {
    // The line is deleted in a separate transaction, committed at once.
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    db::Statement borrar(escritura, QStringLiteral("delete from RECIBOS where ID_RECIBOS = :id"));
    borrar.bind(QStringLiteral("id"), idRecibo);
    borrar.execute();
    escritura.commit();
}

void TReglasRecibo::BlanquearRecibo(const TClaveRecibo& recibo) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // A copy under way into the receipt is finished first, and its lines blanked too.
    TomarTurnoRecibo(escritura, recibo);
    // Every line of the receipt is deleted, computed or not.
    db::Statement borrar(escritura, QStringLiteral("delete from RECIBOS where ") + kCondicionRecibo);
    BindRecibo(borrar, recibo);
    borrar.execute();
    escritura.commit();
}

TTotalesRecibo TReglasRecibo::CalcularTotales(const TClaveRecibo& recibo) const {
    // Asked after every change of a receipt: prepared once for all of them. Line by line, each as
    // the grid shows it: a sum per kind of the stored four decimals could differ by a cent from the
    // lines the clerk reads.
    if (!totales_) {
        totales_ = datos_.NuevaConsultaLectura();
        totales_->setSql(QStringLiteral("select IMPORTE, TIPO from RECIBOS where ") + kCondicionRecibo +
                         QStringLiteral(" and IMPORTE is not null and TIPO is not null"));
    }
    ConsultaGeneral* consulta = totales_.get();
    consulta->close();
    BindRecibo(*consulta, recibo);
    consulta->open();
    std::vector<std::pair<QVariant, QVariant>> lineas;
    for (; !consulta->eof(); consulta->next())
        lineas.emplace_back(consulta->value(1), consulta->value(0));
    return TotalesDeLineas(lineas);
}

TTotalesRecibo TReglasRecibo::TotalesDeLineas(const std::vector<std::pair<QVariant, QVariant>>& lineas) {
    TTotalesPorTipo porTipo;
    for (const auto& [tipo, importe] : lineas) {
        // Rows with a null kind or a null amount are skipped.
        if (!Nulo(tipo) && !Nulo(importe))
            porTipo.Sumar(tipo.toInt(), ImporteColumna(importe));
    }
    TTotalesRecibo totales;
    // Remuneration here includes the non-remunerative lines, while the net comes from the per-kind
    // total as TTotalesPorTipo computes it.
    totales.Remuneracion = porTipo.Remuneracion + porTipo.NoRemunerativo;
    totales.Descuentos = porTipo.Descuento;
    totales.Asignaciones = porTipo.Asignacion;
    totales.Neto = porTipo.Total();
    return totales;
}
