// The questions, filters and counters of the data module.

#include "core/listavariables.h"
#include "core/udatos.h"
#include "core/udatos_calc.h"
#include "platform/data/displayformat.h"

namespace {

// The S/N values of the flag columns: active company, active run and justified absence.
const QString kFlagSi = QStringLiteral("S");
const QString kFlagNo = QStringLiteral("N");

// Both bounds are passed as dates under the names the conditions use, :desde and :hasta.
data::Parameters rango(const QDate& desde, const QDate& hasta) {
    return {{QStringLiteral("desde"), desde}, {QStringLiteral("hasta"), hasta}};
}

data::Parameters rangoEmpleado(int idPersonal, const QDate& desde, const QDate& hasta) {
    data::Parameters p = rango(desde, hasta);
    // Adds the employee to the range under the name kCondicionEmpleado and the counters expect.
    p.emplace_back(QStringLiteral("idPersonal"), idPersonal);
    return p;
}

// BETWEEN includes both ends, so a range from a day to the same day keeps that day.
const QString kCondicionFechaEnRango = QStringLiteral("(FECHA BETWEEN :desde AND :hasta)");
// A leave counts for a range when one of its days falls in it; the last term keeps a range that
// ends before it starts from matching the leaves that span it.
const QString kCondicionLicenciaEnRango =
    QStringLiteral("(FECHA_DESDE <= :hasta) AND (FECHA_HASTA >= :desde) "
                   "AND (CAST(:desde AS DATE) <= CAST(:hasta AS DATE))");
// Starts with AND so it can be appended straight after another condition.
const QString kCondicionEmpleado = QStringLiteral(" AND (ID_PERSONAL = :idPersonal)");

} // namespace

// ---- questions

int TdmSueldos::TraerEmpresaActiva() {
    // Reads on a query of its own. If several companies are flagged active, the first row returned
    // is used; with none, the result is 0.
    const auto consulta = NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("SELECT ID_EMPRESA FROM EMPRESAS WHERE EMPRESA_ACTIVA = :activa"));
    consulta->bind(QStringLiteral("activa"), kFlagSi);
    consulta->open();
    return consulta->eof() ? 0 : consulta->value(0).toInt();
}

int TdmSueldos::TraerLiquidacionActiva() {
    // With no active company this looks for a run of company 0 and so normally gives 0.
    const int empresa = TraerEmpresaActiva();
    const auto consulta = NuevaConsultaLectura();
    consulta->setSql(QStringLiteral(
        "SELECT ID_LIQUIDACION FROM LIQUIDACIONES WHERE ACTIVA = :activa AND ID_EMPRESA = :idem"));
    consulta->bind(QStringLiteral("activa"), kFlagSi);
    consulta->bind(QStringLiteral("idem"), empresa);
    consulta->open();
    return consulta->eof() ? 0 : consulta->value(0).toInt();
}

QString TdmSueldos::TraerFechaLiquidacionActual() {
    const int empresa = TraerEmpresaActiva();
    const int liquidacion = TraerLiquidacionActiva();
    // ibsqlLee2 is shared with TraerRazonSocialEmpresaActiva, so it is closed and given new SQL on
    // every call. A caller still reading from it loses its rows.
    ibsqlLee2.close();
    ibsqlLee2.setSql(QStringLiteral("SELECT l.FECHA_DE_PAGO FROM LIQUIDACIONES l WHERE l.ACTIVA = :activa "
                                    "AND ID_EMPRESA = :idem AND ID_LIQUIDACION = :idliq"));
    ibsqlLee2.bind(QStringLiteral("activa"), kFlagSi);
    ibsqlLee2.bind(QStringLiteral("idem"), empresa);
    ibsqlLee2.bind(QStringLiteral("idliq"), liquidacion);
    ibsqlLee2.open();
    if (ibsqlLee2.eof())
        return QString();
    const QDate fecha = ibsqlLee2.value(0).toDate();
    // The date is written in the machine's short format. A null or unreadable date gives an empty
    // text.
    return fecha.isValid() ? fecha.toString(data::shortDateFormat()) : QString();
}

QString TdmSueldos::TraerRazonSocialEmpresaActiva() {
    const int empresa = TraerEmpresaActiva();
    // Unlike razonSocialEmpresaActiva, this uses the shared ibsqlLee2 query.
    ibsqlLee2.close();
    ibsqlLee2.setSql(QStringLiteral("SELECT RAZON_SOCIAL FROM EMPRESAS WHERE ID_EMPRESA = :idem"));
    ibsqlLee2.bind(QStringLiteral("idem"), empresa);
    ibsqlLee2.open();
    return ibsqlLee2.eof() ? QString() : ibsqlLee2.value(0).toString();
}

int TdmSueldos::TraerIdConcepto(const QString& codigo) {
    // Codes are unique within a company only: another company's concept of the same code is
    // not this one. The cast lets a text longer than any code be asked for: it finds nothing
    // instead of being refused as too long for the column.
    const int empresa = TraerEmpresaActiva();
    // ibsqlLee is shared; it is closed before its SQL is replaced.
    ibsqlLee.close();
    ibsqlLee.setSql(QStringLiteral("SELECT ID_CONCEPTO FROM CONCEPTOS "
                                   "WHERE CODIGO = CAST(:codigo AS VARCHAR(32765)) AND ID_EMPRESA = :idem"));
    ibsqlLee.bind(QStringLiteral("codigo"), codigo);
    ibsqlLee.bind(QStringLiteral("idem"), empresa);
    ibsqlLee.open();
    // 0 means no concept with that code exists in the active company.
    return ibsqlLee.eof() ? 0 : ibsqlLee.value(0).toInt();
}

// ---- the employee table object

void TdmSueldos::FiltrarPersonalActivo() {
    // Filtering is switched off while the text changes and switched back on afterwards, so the new
    // filter takes effect.
    ibtbPersonal->setFiltered(false);
    ibtbPersonal->setFilter(QStringLiteral("ACTIVO='S'"));
    ibtbPersonal->setFiltered(true);
}

void TdmSueldos::RestaurarFiltroPersonal() {
    ibtbPersonal->setFiltered(false);
    ibtbPersonal->setFilter(QString());
    // Both the filter text and any condition are cleared before the active-only filter is put
    // back. This drops any narrowing a window left behind.
    ibtbPersonal->clearCondition();
    ibtbPersonal->setFilter(QStringLiteral("ACTIVO='S'"));
    ibtbPersonal->setFiltered(true);
}

void TdmSueldos::FiltrarPersonalPorId(int idPersonal) {
    ibtbPersonal->setFiltered(false);
    ibtbPersonal->setFilter(QStringLiteral("ID_PERSONAL=") + QString::number(idPersonal));
    ibtbPersonal->setFiltered(true);
    // Moves to the row of that employee. If the id matches nothing, the table shows no rows.
    ibtbPersonal->first();
}

QList<int> TdmSueldos::ListaIdsPersonal() {
    QList<int> ids;
    const int filas = ibtbPersonal->rowCount();
    const int columna = ibtbPersonal->columnIndex(QStringLiteral("ID_PERSONAL"));
    ids.reserve(filas);
    // Reads every row by index without moving the cursor, then leaves the table on its first row.
    for (int fila = 0; fila < filas; ++fila)
        ids.append(static_cast<int>(data::toLongLong(ibtbPersonal->value(fila, columna))));
    ibtbPersonal->first();
    return ids;
}

// ---- report filters

void TdmSueldos::aplicarCondicion(data::Table& tabla, const QString& condicion,
                                  const data::Parameters& parametros) {
    // The condition is set while filtering is off, then filtering is switched on to apply it.
    tabla.setFiltered(false);
    tabla.setCondition(condicion, parametros);
    tabla.setFiltered(true);
}

void TdmSueldos::quitarCondicion(data::Table& tabla) {
    // The condition is dropped and filtering is switched off, so the table shows all its rows
    // again.
    tabla.clearCondition();
    tabla.setFiltered(false);
}

void TdmSueldos::FiltrarAsistenciaPorFechas(const QDate& desde, const QDate& hasta) {
    aplicarCondicion(*ibtbAsistencia, kCondicionFechaEnRango, rango(desde, hasta));
}

// The same filter as FiltrarAsistenciaPorFechas.
void TdmSueldos::AplicarFiltroAsistencia(const QDate& desde, const QDate& hasta) {
    FiltrarAsistenciaPorFechas(desde, hasta);
}

void TdmSueldos::FiltrarAsistenciaEmpleado(int idPersonal, const QDate& desde, const QDate& hasta) {
    aplicarCondicion(*ibtbAsistencia, kCondicionFechaEnRango + kCondicionEmpleado,
                     rangoEmpleado(idPersonal, desde, hasta));
}

void TdmSueldos::FiltrarAusenciasPorFechas(const QDate& desde, const QDate& hasta) {
    aplicarCondicion(*ibtbAusencias, kCondicionFechaEnRango, rango(desde, hasta));
}

void TdmSueldos::FiltrarAusenciasEmpleado(int idPersonal, const QDate& desde, const QDate& hasta) {
    aplicarCondicion(*ibtbAusencias, kCondicionFechaEnRango + kCondicionEmpleado,
                     rangoEmpleado(idPersonal, desde, hasta));
}

void TdmSueldos::FiltrarIncapacidadesPorFechas(const QDate& desde, const QDate& hasta) {
    // Leaves use the overlap condition, so a leave starting before the range but ending inside it
    // is kept.
    aplicarCondicion(*ibtbIncapacidades, kCondicionLicenciaEnRango, rango(desde, hasta));
}

void TdmSueldos::FiltrarIncapacidadesEmpleado(int idPersonal, const QDate& desde, const QDate& hasta) {
    aplicarCondicion(*ibtbIncapacidades, kCondicionLicenciaEnRango + kCondicionEmpleado,
                     rangoEmpleado(idPersonal, desde, hasta));
}

void TdmSueldos::QuitarFiltroAsistencia() {
    quitarCondicion(*ibtbAsistencia);
}

void TdmSueldos::QuitarFiltroAusencias() {
    quitarCondicion(*ibtbAusencias);
}

void TdmSueldos::QuitarFiltroIncapacidades() {
    quitarCondicion(*ibtbIncapacidades);
}

void TdmSueldos::QuitarFiltroVacaciones() {
    quitarCondicion(*ibtbVacaciones);
}

// ---- counters

int TdmSueldos::idPersonalActual() const {
    // With the employee table closed or on no row, the id is 0. The counters then run for employee
    // 0.
    if (!ibtbPersonal->isOpen() || ibtbPersonal->currentRow() < 0)
        return 0;
    return static_cast<int>(data::toLongLong(ibtbPersonal->value(QStringLiteral("ID_PERSONAL"))));
}

int TdmSueldos::contar(const QString& sql, const data::Parameters& parametros) {
    const auto consulta = NuevaConsultaLectura();
    consulta->setSql(sql);
    // Every parameter is bound by name before the query opens.
    for (const auto& [nombre, valor] : parametros)
        consulta->bind(nombre, valor);
    consulta->open();
    // A query that returns no row counts as 0.
    return consulta->eof() ? 0 : static_cast<int>(data::toLongLong(consulta->value(0)));
}

int TdmSueldos::CantidadTardias(const QDate& desde, const QDate& hasta) {
    // This overload and each one like it below counts for the employee on the current row of
    // ibtbPersonal.
    return CantidadTardias(idPersonalActual(), desde, hasta);
}

int TdmSueldos::CantidadTardias(int idPersonal, const QDate& desde, const QDate& hasta) {
    data::Parameters p = rangoEmpleado(idPersonal, desde, hasta);
    // State 1 is the one DescripcionEstadoMarca shows as Entrada Tardia.
    p.emplace_back(QStringLiteral("estado"), 1);
    return contar(QStringLiteral("SELECT COUNT(*) FROM ASISTENCIA WHERE (ID_PERSONAL = :idPersonal) "
                                 "AND (ESTADO_MARCACION = :estado) AND ") +
                      kCondicionFechaEnRango,
                  p);
}

namespace {

// Shared by both absence counters; only the JUSTIFICADA flag bound differs.
const QString kContarAusencias =
    QStringLiteral("SELECT COUNT(*) FROM AUSENCIAS WHERE (ID_PERSONAL = :idPersonal) "
                   "AND (FECHA BETWEEN :desde AND :hasta) "
                   "AND (JUSTIFICADA = :justificada)");

data::Parameters ausencias(int idPersonal, const QDate& desde, const QDate& hasta,
                           const QString& justificada) {
    data::Parameters p = rangoEmpleado(idPersonal, desde, hasta);
    p.emplace_back(QStringLiteral("justificada"), justificada);
    return p;
}

} // namespace

int TdmSueldos::CantidadAusenciasInjustificadas(const QDate& desde, const QDate& hasta) {
    return CantidadAusenciasInjustificadas(idPersonalActual(), desde, hasta);
}

int TdmSueldos::CantidadAusenciasInjustificadas(int idPersonal, const QDate& desde, const QDate& hasta) {
    // N counts unjustified absences, S justified ones. Any other stored value is counted by
    // neither.
    return contar(kContarAusencias, ausencias(idPersonal, desde, hasta, kFlagNo));
}

int TdmSueldos::CantidadAusenciasJustificadas(const QDate& desde, const QDate& hasta) {
    return CantidadAusenciasJustificadas(idPersonalActual(), desde, hasta);
}

int TdmSueldos::CantidadAusenciasJustificadas(int idPersonal, const QDate& desde, const QDate& hasta) {
    return contar(kContarAusencias, ausencias(idPersonal, desde, hasta, kFlagSi));
}

int TdmSueldos::CantidadIncapacidades(const QDate& desde, const QDate& hasta) {
    return CantidadIncapacidades(idPersonalActual(), desde, hasta);
}

int TdmSueldos::CantidadIncapacidades(int idPersonal, const QDate& desde, const QDate& hasta) {
    // Counts leaves that overlap the range, not the days inside it. A leave of 10 days that
    // reaches the range counts as 1.
    return contar(QStringLiteral("SELECT COUNT(*) FROM INCAPACIDADES WHERE ") + kCondicionLicenciaEnRango +
                      kCondicionEmpleado,
                  rangoEmpleado(idPersonal, desde, hasta));
}

int TdmSueldos::TotalDiasVacaciones(const QDate& desde, const QDate& hasta) {
    return TotalDiasVacaciones(idPersonalActual(), desde, hasta);
}

int TdmSueldos::TotalDiasVacaciones(int idPersonal, const QDate& desde, const QDate& hasta) {
    // An invalid bound, or a range that ends before it starts, gives 0 without querying.
    if (!desde.isValid() || !hasta.isValid() || desde > hasta)
        return 0;
    // Only the vacations that reach the range; each gives the days it has inside it.
    const auto consulta = NuevaConsultaLectura();
    // FECHA_INICIO + DIAS - 1 is a vacation's last day. Only vacations with at least one day whose
    // span meets the range are read.
    consulta->setSql(
        QStringLiteral("SELECT FECHA_INICIO, DIAS FROM VACACIONES WHERE ID_EMPLEADO = :idPersonal "
                       "AND DIAS > 0 AND FECHA_INICIO <= :hasta "
                       "AND FECHA_INICIO + DIAS - 1 >= :desde"));
    consulta->bind(QStringLiteral("idPersonal"), idPersonal);
    consulta->bind(QStringLiteral("desde"), desde);
    consulta->bind(QStringLiteral("hasta"), hasta);
    consulta->open();
    int total = 0;
    for (; !consulta->eof(); consulta->next())
        total += DiasVacacionesEnRango(consulta->value(0), consulta->value(1), desde, hasta);
    return total;
}

// ---- report variables

void TdmSueldos::reporteAsistenciaGetValue(const QString& nombre, QVariant& valor) const {
    // Before the first report window made a list there is nothing to answer with; the layout's
    // own text stays.
    if (!ListaVariables)
        return;
    // An empty answer leaves valor untouched, so the caller keeps whatever it had, such as the
    // company fallback in armar.
    const QString texto = ListaVariables->TraerValor(nombre);
    if (!texto.isEmpty())
        valor = texto;
}
