/*
 * Fills the attendance report tables from queries run per employee. EmpleadosActivos picks the
 * company's active employees, and LlenarResumenEmpleados writes one summary row each into vTabla1.
 * LlenarDetalle picks one LlenarDetalle* method from the report choice, and that method rebuilds
 * vTablaDetalles through LlenarFilasDetalle. Disability and vacation days are clipped to the range
 * by DiasEnRango and DiasVacacionesEnRango, so summary and detail count the same days.
 * CargarVariablesReporte replaces the report's variable list with the two formatted dates.
 */
#include "personnel/emisionasistencias.h"

#include "core/listavariables.h"
#include "core/udatos.h"
#include "core/udatos_calc.h"

#include <functional>

namespace {

// Day and month are padded to two digits: day 5 of month 3 prints as 05/03 followed by the
// four-digit year.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// An invalid bound, or a start after the end, counts as an empty range; callers then return 0 or
// no rows without querying.
bool RangoValido(const QDate& desde, const QDate& hasta) {
    return desde.isValid() && hasta.isValid() && desde <= hasta;
}

} // namespace

QString TReglasEmisionAsistencias::ArchivoReporte(ReporteAsistencia reporte) {
    switch (reporte) {
    case ReporteAsistencia::Todos:
        return QStringLiteral("reporteControlAsistencia.lrf");
    case ReporteAsistencia::EstadoMarcacion:
        return QStringLiteral("reporteAsistencia.lrf");
    case ReporteAsistencia::Ausencias:
        return QStringLiteral("reporteAusenciaTodosEmpleados.lrf");
    case ReporteAsistencia::Incapacidades:
        return QStringLiteral("reporteIncapacidades.lrf");
    case ReporteAsistencia::Vacaciones:
        return QStringLiteral("reporteVacaciones.lrf");
    }
    // Reached only for a value outside the enumerators, such as an integer past 4 cast to the
    // enum; the caller then gets an empty file name.
    return QString();
}

QList<int> TReglasEmisionAsistencias::EmpleadosActivos(int idEmpresa) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    // Sorting by surnames, then names, then ID_PERSONAL keeps namesakes in a stable order. The
    // summary rows follow this order, because LlenarResumenEmpleados keeps the list as given.
    consulta->setSql(QStringLiteral("select ID_PERSONAL from PERSONAL where ID_EMPRESA = :empresa and ACTIVO = 'S' "
                                    "order by PRIMER_APELLIDO, SEGUNDO_APELLIDO, NOMBRES, ID_PERSONAL"));
    consulta->bind(QStringLiteral("empresa"), idEmpresa);
    consulta->open();
    QList<int> ids;
    for (; !consulta->eof(); consulta->next())
        ids.append(consulta->value(0).toInt());
    return ids;
}

int TReglasEmisionAsistencias::DiasIncapacidad(int idPersonal, const QDate& desde, const QDate& hasta) const {
    if (!RangoValido(desde, hasta))
        return 0;
    // Every certificate that shares at least one day with the range is returned, and DiasEnRango
    // then adds only the shared days. A certificate from the 28th of one month to the 3rd of the
    // next, asked about the second month, adds 3 (days 1 to 3).
    const auto consulta = datos_.NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("select FECHA_DESDE, FECHA_HASTA from INCAPACIDADES where ID_PERSONAL = :idPersonal "
                                    "and FECHA_DESDE <= :hasta and FECHA_HASTA >= :desde"));
    consulta->bind(QStringLiteral("idPersonal"), idPersonal);
    consulta->bind(QStringLiteral("desde"), desde);
    consulta->bind(QStringLiteral("hasta"), hasta);
    consulta->open();
    int dias = 0;
    for (; !consulta->eof(); consulta->next())
        dias += DiasEnRango(consulta->value(0).toDate(), consulta->value(1).toDate(), desde, hasta);
    return dias;
}

void TReglasEmisionAsistencias::CargarVariablesReporte(const QDate& desde, const QDate& hasta) {
    auto lista = std::make_unique<TListaVariablesReportes>(12);
    lista->AsignarVariable({QStringLiteral("fechaDesde"), desde.toString(kFormatoFecha)}, 0);
    lista->AsignarVariable({QStringLiteral("fechaHasta"), hasta.toString(kFormatoFecha)}, 1);
    // The new list takes the place of whatever ListaVariables held, so values from an earlier
    // emission never linger.
    ListaVariables = std::move(lista);
}

void TReglasEmisionAsistencias::LlenarResumenEmpleados(const QList<int>& ids, const QDate& desde,
                                                       const QDate& hasta) {
    data::MemTable& resumen = datos_.vTabla1;
    // The table is opened before it is cleared, so every run starts from no rows and no employee
    // from an earlier emission remains.
    resumen.open();
    resumen.clear();
    const auto empleado = datos_.NuevaConsultaLectura();
    empleado->setSql(QStringLiteral("select COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO, NUMERO_DOCUMENTO, "
                                    "FECHA_INGRESO from PERSONAL where ID_PERSONAL = :id"));
    for (int id : ids) {
        // One query is reused for every id; it is closed before rebinding so the next open runs
        // with the new id.
        empleado->close();
        empleado->bind(QStringLiteral("id"), id);
        empleado->open();
        if (empleado->eof())
            continue; // deleted since it was chosen
        resumen.append();
        resumen.setValue(QStringLiteral("ID"), id);
        resumen.setValue(QStringLiteral("cod_interno"), empleado->value(0));
        resumen.setValue(QStringLiteral("nombres"), empleado->value(1));
        resumen.setValue(QStringLiteral("primer_apellido"), empleado->value(2));
        resumen.setValue(QStringLiteral("segundo_apellido"), empleado->value(3));
        resumen.setValue(QStringLiteral("numero_documento"), empleado->value(4));
        // Only the date part of FECHA_INGRESO is kept.
        resumen.setValue(QStringLiteral("fecha_ingreso"), empleado->value(5).toDate());
        // Late entries and justified and unjustified absences are counted by the data module over
        // the same range. Disability days use this class's own clipped count.
        resumen.setValue(QStringLiteral("cantTardias"), datos_.CantidadTardias(id, desde, hasta));
        resumen.setValue(QStringLiteral("cantAusenJustifica"), datos_.CantidadAusenciasJustificadas(id, desde, hasta));
        resumen.setValue(QStringLiteral("cantAusenInjust"), datos_.CantidadAusenciasInjustificadas(id, desde, hasta));
        resumen.setValue(QStringLiteral("cantDiasIncapa"), DiasIncapacidad(id, desde, hasta));
        resumen.setValue(QStringLiteral("cantDiasVacaci"), datos_.TotalDiasVacaciones(id, desde, hasta));
        resumen.post();
    }
    // Leaves the cursor on the first summary row for the report; an empty id list leaves the table
    // empty.
    resumen.first();
}

namespace {

// Empties the detail table, runs `sql` once per employee (bound as :idPersonal with the range)
// and lets `fila` copy each row it returns into a new detail row.
bool LlenarFilasDetalle(TdmSueldos& datos, const QList<int>& ids, const QDate& desde, const QDate& hasta,
                   const QString& sql, const std::function<void(ConsultaGeneral&, data::MemTable&)>& fila) {
    // The detail table is emptied even when the range is invalid, so a bad range leaves no stale
    // rows and the call returns false.
    data::MemTable& detalle = datos.vTablaDetalles;
    detalle.open();
    detalle.clear();
    if (RangoValido(desde, hasta)) {
        const auto consulta = datos.NuevaConsultaLectura();
        consulta->setSql(sql);
        for (int id : ids) {
            // Closed before the new values are bound, so each employee's rows come from a fresh
            // run of the statement.
            consulta->close();
            consulta->bind(QStringLiteral("idPersonal"), id);
            consulta->bind(QStringLiteral("desde"), desde);
            consulta->bind(QStringLiteral("hasta"), hasta);
            consulta->open();
            for (; !consulta->eof(); consulta->next()) {
                detalle.append();
                // The employee key is written before the callback fills the rest, tying every
                // detail row to its employee.
                detalle.setValue(QStringLiteral("ID_PERSONAL"), id);
                fila(*consulta, detalle);
                detalle.post();
            }
        }
    }
    // False means there is nothing to print: no ids, no rows in the range, or an invalid range.
    if (detalle.rowCount() == 0)
        return false;
    detalle.first();
    return true;
}

// The report receives dates as QDateTime at midnight, while a null column stays null instead of
// becoming an invalid date.
QVariant Fecha(const QVariant& valor) {
    return valor.isNull() ? QVariant() : QVariant(QDateTime(valor.toDate(), QTime(0, 0)));
}

} // namespace

bool TReglasEmisionAsistencias::LlenarDetalleMarcas(const QList<int>& ids, const QDate& desde, const QDate& hasta) {
    return LlenarFilasDetalle(datos_, ids, desde, hasta,
                         QStringLiteral("select FECHA, HORA_MARCA, ESTADO_MARCACION from ASISTENCIA "
                                        "where ID_PERSONAL = :idPersonal and FECHA between :desde and :hasta "
                                        "order by FECHA, HORA_MARCA, ID_ASISTENCIA"),
                         [](ConsultaGeneral& c, data::MemTable& d) {
                             d.setValue(QStringLiteral("asistenciaFecha"), Fecha(c.value(0)));
                             // Written as 24-hour hh:mm:ss text; a null HORA_MARCA gives an
                             // invalid time and so an empty string.
                             d.setValue(QStringLiteral("asistenciaHora"),
                                        c.value(1).toTime().toString(QStringLiteral("hh:mm:ss")));
                             d.setValue(QStringLiteral("asistenciaEstadoMarcacion"), DescripcionEstadoMarca(c.value(2)));
                         });
}

bool TReglasEmisionAsistencias::LlenarDetalleAusencias(const QList<int>& ids, const QDate& desde,
                                                       const QDate& hasta) {
    // The comment of an absence is its justification's, when it has one.
    return LlenarFilasDetalle(datos_, ids, desde, hasta,
                         QStringLiteral("select a.FECHA, a.JUSTIFICADA, "
                                        "(select first 1 j.COMENTARIOS from JUSTIFI_AUSEN j "
                                        " where j.ID_AUSENCIA = a.ID_AUSENCIA order by j.ID_JUSTIFI_AUSEN) "
                                        "from AUSENCIAS a where a.ID_PERSONAL = :idPersonal "
                                        "and a.FECHA between :desde and :hasta order by a.FECHA, a.ID_AUSENCIA"),
                         [](ConsultaGeneral& c, data::MemTable& d) {
                             d.setValue(QStringLiteral("ausenciasFecha"), Fecha(c.value(0)));
                             d.setValue(QStringLiteral("ausenciasJustificada"), c.value(1));
                             // A missing justification comes back from the subselect as null, and
                             // toString turns it into an empty comment.
                             d.setValue(QStringLiteral("ausenciasComentarios"), c.value(2).toString());
                         });
}

// The WHERE repeats DiasIncapacidad's overlap test, so the rows listed are exactly those the
// summary counted.
bool TReglasEmisionAsistencias::LlenarDetalleIncapacidades(const QList<int>& ids, const QDate& desde,
                                                           const QDate& hasta) {
    // The certificates the summary counts days of, each with the days it has inside the range.
    return LlenarFilasDetalle(
        datos_, ids, desde, hasta,
        QStringLiteral("select NO_AVISO, FECHA_DESDE, FECHA_HASTA from INCAPACIDADES "
                       "where ID_PERSONAL = :idPersonal and FECHA_DESDE <= :hasta "
                       "and FECHA_HASTA >= :desde order by FECHA_DESDE, ID_INCAPACIDAD"),
        [desde, hasta](ConsultaGeneral& c, data::MemTable& d) {
            d.setValue(QStringLiteral("incapacidadesNoAviso"), c.value(0));
            d.setValue(QStringLiteral("incapacidadesFechaEntrada"), Fecha(c.value(1)));
            d.setValue(QStringLiteral("incapacidadesFechaSalida"), Fecha(c.value(2)));
            // Clipping with the captured bounds means a certificate spanning two consecutive
            // ranges shows only its own share in each.
            d.setValue(QStringLiteral("incapacidadesDias"),
                       DiasEnRango(c.value(1).toDate(), c.value(2).toDate(), desde, hasta));
        });
}

// A vacation's end is derived as FECHA_INICIO + DIAS - 1, not read from FECHA_FINAL. DIAS 5 from
// day 10 covers days 10 to 14, so a range starting on day 14 still lists it. The DIAS > 0 test
// keeps out zero-day requests, whose derived end would fall before their start.
bool TReglasEmisionAsistencias::LlenarDetalleVacaciones(const QList<int>& ids, const QDate& desde,
                                                        const QDate& hasta) {
    // The same days as the summary counts: a vacation of DIAS days from FECHA_INICIO, each row with
    // the days it has inside the range, so that the details of consecutive months add up to the
    // vacation and not to it once a month. The request's own dates stay as it was made.
    return LlenarFilasDetalle(
        datos_, ids, desde, hasta,
        QStringLiteral("select FECHA_INICIO, FECHA_FINAL, DIAS, DIAS_RESTANTES, COMENTARIOS "
                       "from VACACIONES where ID_EMPLEADO = :idPersonal and DIAS > 0 "
                       "and FECHA_INICIO <= :hasta and FECHA_INICIO + DIAS - 1 >= :desde "
                       "order by FECHA_INICIO, ID_VACACION"),
        [desde, hasta](ConsultaGeneral& c, data::MemTable& d) {
            d.setValue(QStringLiteral("vacacionesFechaSalida"), Fecha(c.value(0)));
            d.setValue(QStringLiteral("vacacionesFechaEntrada"), Fecha(c.value(1)));
            d.setValue(QStringLiteral("vacacionesDias"),
                       DiasVacacionesEnRango(c.value(0), c.value(2), desde, hasta));
            d.setValue(QStringLiteral("vacacionesDiasRestantes"), c.value(3));
            d.setValue(QStringLiteral("vacacionesComentarios"), c.value(4).toString());
        });
}

bool TReglasEmisionAsistencias::LlenarDetalle(ReporteAsistencia reporte, const QList<int>& ids, const QDate& desde,
                                              const QDate& hasta) {
    switch (reporte) {
    case ReporteAsistencia::EstadoMarcacion:
        return LlenarDetalleMarcas(ids, desde, hasta);
    case ReporteAsistencia::Ausencias:
        return LlenarDetalleAusencias(ids, desde, hasta);
    case ReporteAsistencia::Incapacidades:
        return LlenarDetalleIncapacidades(ids, desde, hasta);
    case ReporteAsistencia::Vacaciones:
        return LlenarDetalleVacaciones(ids, desde, hasta);
    case ReporteAsistencia::Todos:
        break;
    }
    return false;
}
