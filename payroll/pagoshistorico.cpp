/*
 * Sets up the data module's tables for the garnishment and association status windows, and fills
 * the in-memory tables behind their payment reports. For the windows, condicionEmbargos and
 * condicionAsociaciones build an employee filter with an optional date range, which aplicar sets
 * on the history tables. For a report, CargarVariablesReportePagos makes the variable list, and
 * LlenarResumenEmpleadosPagos puts one vTabla1 row per employee. A LlenarDetallePagos function
 * then fills its detail table and writes each employee's total back into those vTabla1 rows, so
 * the summary has to be filled first. Its returned total goes to AnotarGranTotal, which writes
 * only into a list already made by CargarVariablesReportePagos.
 */
#include "payroll/pagoshistorico.h"

#include "core/listavariables.h"
#include "core/udatos.h"

namespace {

const QString kIdPersonal = QStringLiteral("ID_PERSONAL");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

EmpleadoEstado empleadoDe(int id, const QVariant& codigo, const QVariant& nombres, const QVariant& apellido) {
    // The name is first name, a blank and first surname: "Ana" and "Ruiz" give "Ana Ruiz". The
    // second surname is left out.
    return EmpleadoEstado{id, codigo.toString(), nombres.toString() + QLatin1Char(' ') + apellido.toString()};
}

// The history rows of one employee within a range, as a condition on the columns of `alias`
// ("h." or nothing) and its parameters.
struct Condicion {
    QString Texto;
    data::Parameters Parametros;
};

// Both ends of the range count. With either date invalid, only the employee filter applies.
Condicion condicionEmbargos(const QString& alias, int idPersonal, const RangoPagos& rango) {
    Condicion c{alias + QStringLiteral("ID_PERSONAL = :idPersonal"),
                {{QStringLiteral("idPersonal"), idPersonal}}};
    if (!rango.TodasLasFechas()) {
        // arg replaces every %1, so the alias "h." gives "h.FECHA >= :desde AND h.FECHA <=
        // :hasta".
        c.Texto += QStringLiteral(" AND %1FECHA >= :desde AND %1FECHA <= :hasta").arg(alias);
        c.Parametros.emplace_back(QStringLiteral("desde"), rango.Desde);
        c.Parametros.emplace_back(QStringLiteral("hasta"), rango.Hasta);
    }
    return c;
}

Condicion condicionAsociaciones(const QString& alias, int idPersonal, const RangoPagos& rango) {
    Condicion c{alias + QStringLiteral("ID_PERSONAL = :idPersonal"),
                {{QStringLiteral("idPersonal"), idPersonal}}};
    if (!rango.TodasLasFechas()) {
        // The stamps carry the hour the run was closed: the whole of the last day counts.
        c.Texto += QStringLiteral(" AND %1FECHA_HORA >= :desde AND %1FECHA_HORA < :despues").arg(alias);
        c.Parametros.emplace_back(QStringLiteral("desde"), rango.Desde.startOfDay());
        // For the range 01/03 to 31/03 the bounds are 01/03 00:00 inclusive and 01/04 00:00
        // exclusive, so a stamp at 31/03 23:59 is in.
        c.Parametros.emplace_back(QStringLiteral("despues"), rango.Hasta.addDays(1).startOfDay());
    }
    return c;
}

void aplicar(data::Table& tabla, const QString& condicion, const data::Parameters& parametros) {
    // The condition is replaced on every call, while the table is opened only by the call that
    // finds it closed.
    tabla.setCondition(condicion, parametros);
    if (!tabla.isOpen())
        tabla.open();
}

// The employee's row and his counters over the range, as the master row of a payment report.
void agregarResumen(TdmSueldos& datos, ConsultaGeneral& personal, int id, const QDate& desde,
                    const QDate& hasta) {
    // One query serves every employee. It is closed, rebound and reopened for each key, so only
    // the current employee's row is read.
    personal.close();
    personal.bind(QStringLiteral("id"), id);
    personal.open();
    // An employee deleted since he was chosen has nothing to print.
    if (personal.eof())
        return;
    data::MemTable& resumen = datos.vTabla1;
    resumen.append();
    resumen.setValue(QStringLiteral("ID"), id);
    // Each lowercase summary column takes the upper-cased PERSONAL column of the same name. This
    // list must therefore match the select that LlenarResumenEmpleadosPagos gives the query.
    for (const char* columna : {"cod_interno", "nombres", "primer_apellido", "segundo_apellido",
                                "numero_documento", "fecha_ingreso"}) {
        const QString nombre = QString::fromLatin1(columna);
        resumen.setValue(nombre, personal.value(nombre.toUpper()));
    }
    // The counters use desde and hasta, the attendance range, and not the payment range of the
    // detail tables.
    resumen.setValue(QStringLiteral("cantTardias"), datos.CantidadTardias(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantAusenJustifica"),
                     datos.CantidadAusenciasJustificadas(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantAusenInjust"),
                     datos.CantidadAusenciasInjustificadas(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantDiasIncapa"), datos.CantidadIncapacidades(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantDiasVacaci"), datos.TotalDiasVacaciones(id, desde, hasta));
    // Posting here leaves the row with totalPagos unset; llenarDetalle fills it in later.
    resumen.post();
}

} // namespace

std::optional<EmpleadoEstado> PrimerEmpleadoEmpresaActiva(TdmSueldos& datos) {
    // The first active employee, whatever filter another window left on the table.
    datos.RestaurarFiltroPersonal();
    data::Table& personal = *datos.ibtbPersonal;
    // The statement binds the active company's key and sorts by first name, so first() lands on
    // the alphabetically first employee.
    personal.setStatement(
        QStringLiteral("SELECT * FROM PERSONAL WHERE ID_EMPRESA = :empresa ORDER BY NOMBRES"),
        {{QStringLiteral("empresa"), datos.TraerEmpresaActiva()}});
    if (!personal.isOpen())
        personal.open();
    personal.first();
    // An empty table, or a first row with no key, gives no employee.
    if (personal.isEmpty() || personal.isNull(kIdPersonal))
        return std::nullopt;
    return empleadoDe(personal.asInt(kIdPersonal), personal.value(QStringLiteral("COD_INTERNO")),
                      personal.value(QStringLiteral("NOMBRES")),
                      personal.value(QStringLiteral("PRIMER_APELLIDO")));
}

std::optional<EmpleadoEstado> LeerEmpleadoEstado(TdmSueldos& datos, int idPersonal) {
    // This is the shared read query that llenarDetalle also uses. Closing it first drops whatever
    // statement it last held.
    ConsultaGeneral& lee = datos.ibsqlLee;
    lee.close();
    lee.setSql(QStringLiteral("SELECT NOMBRES, PRIMER_APELLIDO, COD_INTERNO, ID_PERSONAL FROM PERSONAL "
                              "WHERE ID_PERSONAL = :id"));
    lee.bind(QStringLiteral("id"), idPersonal);
    lee.open();
    // A key with no PERSONAL row gives no employee.
    if (lee.eof())
        return std::nullopt;
    return empleadoDe(idPersonal, lee.value(QStringLiteral("COD_INTERNO")),
                      lee.value(QStringLiteral("NOMBRES")), lee.value(QStringLiteral("PRIMER_APELLIDO")));
}

void FiltrarHistoricoEmbargos(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta) {
    data::Table& embargos = *datos.ibtbEmbargoEmpleado;
    embargos.setStatement(QStringLiteral("SELECT * FROM EMBARGOS_EMPLEADOS WHERE ID_EMPLEADO = :empleado"),
                          {{QStringLiteral("empleado"), idPersonal}});
    if (!embargos.isOpen())
        embargos.open();

    // The empty alias filters the history table's own columns. {desde, hasta} becomes a
    // RangoPagos, so an invalid date widens the filter to all dates.
    const Condicion condicion = condicionEmbargos(QString(), idPersonal, {desde, hasta});
    aplicar(*datos.ibtbHistoricoAporteEmbago, condicion.Texto, condicion.Parametros);
}

void FiltrarHistoricoAsociaciones(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta) {
    const Condicion condicion = condicionAsociaciones(QString(), idPersonal, {desde, hasta});
    aplicar(*datos.ibtbHistoricoAporteAsiciacion, condicion.Texto, condicion.Parametros);
}

QString RangoPagos::Texto() const {
    if (TodasLasFechas())
        return QStringLiteral("todas las fechas");
    return QStringLiteral("del %1 al %2").arg(Desde.toString(kFormatoFecha), Hasta.toString(kFormatoFecha));
}

namespace {

const QString kGranTotal = QStringLiteral("GRAN_TOTAL");
// This is the place of GRAN_TOTAL among the four variables CargarVariablesReportePagos assigns, at
// indexes 0 to 3. AnotarGranTotal overwrites that same place, so both must use this constant.
constexpr int kIndiceGranTotal = 3;

} // namespace

void CargarVariablesReportePagos(const QDate& desde, const QDate& hasta, const RangoPagos& pagos) {
    auto lista = std::make_unique<TListaVariablesReportes>(4);
    lista->AsignarVariable(TVariable{QStringLiteral("FECHA_DESDE"), desde.toString(kFormatoFecha)}, 0);
    lista->AsignarVariable(TVariable{QStringLiteral("FECHA_HASTA"), hasta.toString(kFormatoFecha)}, 1);
    lista->AsignarVariable(TVariable{QStringLiteral("RANGO_PAGOS"), pagos.Texto()}, 2);
    // GRAN_TOTAL starts empty, so the variable exists before the total is known.
    lista->AsignarVariable(TVariable{kGranTotal, QString()}, kIndiceGranTotal);
    // The new list becomes the current one that AnotarGranTotal writes into.
    ListaVariables = std::move(lista);
}

void AnotarGranTotal(data::Money total) {
    // With no current list, the total is dropped.
    if (ListaVariables)
        ListaVariables->AsignarVariable(TVariable{kGranTotal, total.format()}, kIndiceGranTotal);
}

void LlenarResumenEmpleadosPagos(TdmSueldos& datos, const QList<qint32>& ids, const QDate& desde,
                                 const QDate& hasta) {
    // Nothing is cleared when the selection is empty, so the previous report's rows stay in
    // vTabla1.
    if (ids.isEmpty())
        throw ErrorReportePagos(QStringLiteral("No hay empleados seleccionados"));
    data::MemTable& resumen = datos.vTabla1;
    resumen.open();
    // Cleared after opening so that no row from a previous report stays in the summary.
    resumen.clear();
    // The query here is separate from ibsqlLee, so reading PERSONAL does not disturb the shared
    // read query.
    const auto personal = datos.NuevaConsultaLectura();
    personal->setSql(QStringLiteral("SELECT COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO, "
                                    "NUMERO_DOCUMENTO, FECHA_INGRESO FROM PERSONAL WHERE ID_PERSONAL = :id"));
    for (const qint32 id : ids)
        agregarResumen(datos, *personal, id, desde, hasta);
    // Leaves the summary on its first row for the report.
    resumen.first();
}

namespace {

// What a run paid, for the payment reports: the period text the new-run dialog gave it, or its
// dates when it has none; empty for a run that is no longer there.
QString periodoDe(const ConsultaGeneral& lee) {
    // The period text is trimmed, so a period of blanks counts as none and the run's dates are
    // used instead.
    const QString periodo = lee.value(QStringLiteral("PERIODO_LIQUIDADO")).toString().trimmed();
    if (!periodo.isEmpty())
        return periodo;
    const QDate desde = lee.value(QStringLiteral("LIQ_DESDE")).toDate();
    const QDate hasta = lee.value(QStringLiteral("LIQ_HASTA")).toDate();
    // The LEFT JOIN leaves the run's columns null when the run is gone, so both dates are invalid
    // and the text is empty. The same happens for a run lacking either date.
    if (!desde.isValid() || !hasta.isValid())
        return QString();
    return QStringLiteral("Del %1 al %2").arg(desde.toString(kFormatoFecha), hasta.toString(kFormatoFecha));
}

// Fills `detalle` with one row per history row of each employee that `sql` (its condition left as
// %1) reads, each copied by `copiar`; the amount column `importe` adds up by employee into the
// employee's summary row. Returns the total of every row.
template <typename Condiciones, typename Copiar>
data::Money llenarDetalle(TdmSueldos& datos, data::MemTable& detalle, const QList<qint32>& ids,
                          const QString& sql, Condiciones condicionDe, const QString& importe,
                          Copiar copiar) {
    detalle.open();
    detalle.clear();
    ConsultaGeneral& lee = datos.ibsqlLee;
    lee.close();
    // The condition's text is the same for every employee; only its parameters change.
    lee.setSql(sql.arg(condicionDe(0).Texto));
    QHash<int, data::Money> porEmpleado;
    data::Money total;
    for (const qint32 id : ids) {
        const Condicion condicion = condicionDe(id);
        // Closed before rebinding. Every employee binds the same parameter names, so each pass
        // replaces the values of the previous one.
        lee.close();
        for (const auto& [nombre, valor] : condicion.Parametros)
            lee.bind(nombre, valor);
        for (lee.open(); !lee.eof(); lee.next()) {
            detalle.append();
            copiar(lee, detalle);
            detalle.setValue(QStringLiteral("PERIODO_LIQUIDADO"), periodoDe(lee));
            // As printed: the report's totals add up to the amounts the clerk reads.
            const data::Money monto = detalle.asMoney(importe).rounded(2);
            porEmpleado[id] += monto;
            total += monto;
            detalle.post();
        }
    }
    lee.close();
    detalle.first();

    data::MemTable& resumen = datos.vTabla1;
    // moveTo fails past the last row, which ends the loop. An employee with no history rows gets a
    // default-constructed Money from porEmpleado.value.
    for (int fila = 0; resumen.moveTo(fila); ++fila) {
        resumen.edit();
        resumen.setValue(QStringLiteral("totalPagos"),
                         QVariant::fromValue(porEmpleado.value(resumen.asInt(QStringLiteral("ID")))));
        resumen.post();
    }
    // Both tables are left on their first row for the report.
    resumen.first();
    return total;
}

} // namespace

data::Money LlenarDetallePagosEmbargos(TdmSueldos& datos, const QList<qint32>& ids, const RangoPagos& rango) {
    // Rows sort by run and then by garnishment, which gives the report its run-by-run order.
    return llenarDetalle(
        datos, datos.vtDetallePagosEmbargos, ids,
        QStringLiteral(
            "SELECT h.MONTO, h.ID_PERSONAL, h.ID_LIQUIDACION, h.FECHA, h.SALDO_ACTUAL, h.ID_EMBARGO, "
            "l.PERIODO_LIQUIDADO, l.FECHA_DESDE AS LIQ_DESDE, l.FECHA_HASTA AS LIQ_HASTA "
            "FROM HISTORICO_PAGOS_EMBAR h "
            "LEFT JOIN LIQUIDACIONES l ON l.ID_LIQUIDACION = h.ID_LIQUIDACION "
            "WHERE %1 ORDER BY h.ID_LIQUIDACION, h.ID_EMBARGO"),
        [&rango](int id) { return condicionEmbargos(QStringLiteral("h."), id, rango); },
        QStringLiteral("currMonto"),
        [](const ConsultaGeneral& lee, data::MemTable& detalle) {
            detalle.setValue(QStringLiteral("currMonto"), lee.value(QStringLiteral("MONTO")));
            detalle.setValue(QStringLiteral("idPersonal"), lee.value(QStringLiteral("ID_PERSONAL")));
            detalle.setValue(QStringLiteral("iIdLiquidacion"), lee.value(QStringLiteral("ID_LIQUIDACION")));
            detalle.setValue(QStringLiteral("Fecha"), lee.value(QStringLiteral("FECHA")));
            detalle.setValue(QStringLiteral("Saldo_Actual"), lee.value(QStringLiteral("SALDO_ACTUAL")));
            detalle.setValue(QStringLiteral("idEmbargo"), lee.value(QStringLiteral("ID_EMBARGO")));
        });
}

data::Money LlenarDetallePagosAsociaciones(TdmSueldos& datos, const QList<qint32>& ids,
                                           const RangoPagos& rango) {
    // The association's name, or its code when the association was deleted since.
    return llenarDetalle(
        datos, datos.vtDetallePagosAsociacion, ids,
        QStringLiteral("SELECT h.ID_PERSONAL, h.FECHA_HORA, h.IMP_APORTE_EMP, "
                       "COALESCE(a.NOMBRE, h.COD_ASOCIACION) AS ASOCIACION, "
                       "l.PERIODO_LIQUIDADO, l.FECHA_DESDE AS LIQ_DESDE, l.FECHA_HASTA AS LIQ_HASTA "
                       "FROM HISTORICO_PAGOS_ASO h "
                       "LEFT JOIN ASOCIACIONES_SOLIDARISTAS a ON a.COD_ASOCIACION = h.COD_ASOCIACION "
                       "LEFT JOIN LIQUIDACIONES l ON l.ID_LIQUIDACION = h.ID_LIQUIDACION "
                       "WHERE %1 ORDER BY h.ID_LIQUIDACION, h.COD_ASOCIACION"),
        [&rango](int id) { return condicionAsociaciones(QStringLiteral("h."), id, rango); },
        QStringLiteral("Monto"),
        [](const ConsultaGeneral& lee, data::MemTable& detalle) {
            detalle.setValue(QStringLiteral("idPersonal"), lee.value(QStringLiteral("ID_PERSONAL")));
            const QVariant estampa = lee.value(QStringLiteral("FECHA_HORA"));
            // Only the date of the stamp is kept, and a null stamp stays null rather than becoming
            // an invalid date.
            detalle.setValue(QStringLiteral("Fecha_Pago"),
                             estampa.isNull() ? QVariant() : QVariant(estampa.toDateTime().date()));
            detalle.setValue(QStringLiteral("Asociacion"), lee.value(QStringLiteral("ASOCIACION")));
            detalle.setValue(QStringLiteral("Monto"), lee.value(QStringLiteral("IMP_APORTE_EMP")));
        });
}

void CargarReportePagos(TdmSueldos& datos, const QString& archivo) {
    // The message given here is used when the file is not in the reports folder.
    datos.frReportePagosEmbargo.CargarDesdeArchivo(
        archivo, QStringLiteral("El archivo de reporte no existe en la carpeta de reportes"));
}
