/*
 * Finds an employee's vacations and incapacities that overlap a date range and words them as a
 * question for the operator. LicenciasEnFechas queries each table selected in the `tipos` bits
 * within the caller's transaction, then merges and sorts by start. PreguntaOtrasLicencias opens
 * its own read-committed transaction on datos.ibDbSueldos and builds the message through
 * Describir.
 */
#include "personnel/licenciassolapadas.h"

#include "core/udatos.h"
#include "platform/data/displayformat.h"

#include <QStringList>

#include <algorithm>

namespace licencias {

namespace {

QString Fecha(const QDate& fecha) {
    return fecha.toString(data::shortDateFormat());
}

} // namespace

std::vector<Licencia> LicenciasEnFechas(db::Transaction& transaccion, int idPersonal, const QDate& desde,
                                        const QDate& hasta, int tipos, int exceptoIncapacidad) {
    std::vector<Licencia> licencias;
    // A vacation stores only a start and DIAS, so its last day is start + DIAS − 1; a start on day
    // 10 with 3 days ends on day 12 and overlaps a range of days 12–15. Rows with DIAS of zero or
    // less are left out.
    if ((tipos & kVacaciones) != 0) {
        db::Statement consulta(
            transaccion, QStringLiteral("select FECHA_INICIO, DIAS from VACACIONES where ID_EMPLEADO = :id "
                                        "and DIAS > 0 and FECHA_INICIO <= :hasta "
                                        "and FECHA_INICIO + DIAS - 1 >= :desde"));
        consulta.bind(QStringLiteral("id"), idPersonal);
        consulta.bind(QStringLiteral("desde"), desde);
        consulta.bind(QStringLiteral("hasta"), hasta);
        consulta.open();
        while (consulta.next()) {
            const QDate inicio = consulta.value(0).toDate();
            licencias.push_back(
                {Licencia::Vacaciones, inicio, inicio.addDays(consulta.value(1).toLongLong() - 1), {}});
        }
    }
    // The incapacity whose id equals exceptoIncapacidad is left out; an id no row has leaves every
    // row in.
    if ((tipos & kIncapacidades) != 0) {
        db::Statement consulta(transaccion,
                               QStringLiteral("select FECHA_DESDE, FECHA_HASTA, NO_AVISO from INCAPACIDADES "
                                              "where ID_PERSONAL = :id and FECHA_DESDE <= :hasta "
                                              "and FECHA_HASTA >= :desde and ID_INCAPACIDAD <> :excepto"));
        consulta.bind(QStringLiteral("id"), idPersonal);
        consulta.bind(QStringLiteral("desde"), desde);
        consulta.bind(QStringLiteral("hasta"), hasta);
        consulta.bind(QStringLiteral("excepto"), exceptoIncapacidad);
        consulta.open();
        while (consulta.next()) {
            licencias.push_back({Licencia::Incapacidad, consulta.value(0).toDate(),
                                 consulta.value(1).toDate(), consulta.value(2).toString()});
        }
    }
    // The stable sort keeps the query order for equal starts, so on the same start date vacations
    // come before incapacities.
    std::stable_sort(licencias.begin(), licencias.end(),
                     [](const Licencia& a, const Licencia& b) { return a.desde < b.desde; });
    return licencias;
}

QString Describir(const Licencia& licencia) {
    const QString fechas = QStringLiteral("del %1 al %2").arg(Fecha(licencia.desde), Fecha(licencia.hasta));
    if (licencia.tipo == Licencia::Vacaciones)
        return QStringLiteral("vacaciones ") + fechas;
    // The number shown is the NO_AVISO text as stored.
    return QStringLiteral("incapacidad N° %1 ").arg(licencia.aviso) + fechas;
}

QString PreguntaOtrasLicencias(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta,
                               int tipos, int exceptoIncapacidad) {
    // An empty string means no overlap, so a caller can test isEmpty() before asking.
    db::Transaction lectura(datos.ibDbSueldos, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    const std::vector<Licencia> otras =
        LicenciasEnFechas(lectura, idPersonal, desde, hasta, tipos, exceptoIncapacidad);
    if (otras.empty())
        return QString();
    QStringList lineas;
    // A one-day range gets the single-date wording; otherwise both ends of the range are named.
    lineas << (desde == hasta ? QStringLiteral("El %1 el empleado ya tiene otra licencia:").arg(Fecha(desde))
                              : QStringLiteral("Entre el %1 y el %2 el empleado ya tiene otra licencia:")
                                    .arg(Fecha(desde), Fecha(hasta)));
    for (const Licencia& otra : otras)
        lineas << QStringLiteral("- ") + Describir(otra);
    lineas << QStringLiteral("¿Desea continuar con la operación?");
    return lineas.join(QLatin1Char('\n'));
}

} // namespace licencias
