/*
 * Implements the schedule rules declared in the header. Most write methods open a write
 * transaction of their own on the data module's database, run their checks, then write and commit,
 * so a refusal (EHorarios) leaves nothing written. GuardarComprobando instead uses the module's
 * shared write transaction. The checks that take a caller's transaction lock rows with a "with
 * lock" select through Bloquear. They compare periods as spans of minutes of the week through
 * TramosSemana and SeSuperponen. The assignment methods first read the schedule's cycles, then
 * derive the end date through FinalAsignacion and CalcularFechaFinal.
 */
#include "companies/horariosreglas.h"

#include "companies/horarioempleado.h"

#include "core/udatos.h"
#include "core/udatos_calc.h"
#include "platform/data/displayformat.h"
#include "platform/data/table.h"

#include <QStringList>

#include <limits>
#include <vector>

namespace {

using Parametros = std::vector<std::pair<QString, QVariant>>;

// Binds every name and value pair before running the statement; the names are given without the
// colon the SQL carries.
void Ejecutar(db::Transaction& transaccion, const QString& sql, const Parametros& parametros) {
    db::Statement sentencia(transaccion, sql);
    for (const auto& [nombre, valor] : parametros)
        sentencia.bind(nombre, valor);
    sentencia.execute();
}

// Reads the query's single value as an int; a null value gives 0 through QVariant::toInt.
int Contar(db::Transaction& transaccion, const QString& sql, const Parametros& parametros) {
    return db::queryValue(transaccion, sql, parametros).toInt();
}

// The cycle unit and count of a schedule, as read from HORARIOS.
struct Ciclos {
    int unidad = 0;
    int cantidad = 0;
};

// Reads the cycles in the caller's transaction. A schedule deleted meanwhile throws EHorarios, so
// the assignment methods refuse before writing anything.
Ciclos CiclosHorario(db::Transaction& transaccion, int idHorario) {
    db::Statement consulta(transaccion, QStringLiteral("select UNIDAD_CICLOS, NUMEROS_CICLOS from HORARIOS "
                                                       "where ID_HORARIO = :idhorario"));
    consulta.bind(QStringLiteral("idhorario"), idHorario);
    consulta.open();
    if (!consulta.next())
        throw EHorarios(QStringLiteral("El horario elegido ya no existe."));
    return {consulta.value(0).toInt(), consulta.value(1).toInt()};
}

// Bounds the order number to 0..32767, the range of qint16. Both assignment methods refuse a
// larger or negative value before any transaction starts.
bool OrdenValido(int orden) {
    return orden >= 0 && orden <= std::numeric_limits<qint16>::max();
}

// Shared by both assignment methods; FECHA_FINAL takes a null variant for a schedule without
// cycles.
const QString kInsertarAsignacion = QStringLiteral("insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, "
                                                   "ORDEN, FECHA_INICIO, FECHA_ACTUAL, FECHA_FINAL) "
                                                   "values (:idem, :idhor, :orden, :inicio, :hoy, :final)");

// The end of an assignment from `inicio`: none (open) for a schedule of no cycles, which would
// otherwise end the day it starts.
QVariant FinalAsignacion(const Ciclos& ciclos, const QDate& inicio) {
    // Example: unidad 1, cantidad 3 and inicio 15 January give 15 April. A cantidad of 0 or below
    // gives a null value instead.
    if (ciclos.cantidad <= 0)
        return QVariant();
    return CalcularFechaFinal(ciclos.unidad, ciclos.cantidad, inicio);
}

// Seconds are dropped, so 08:00:10 and 08:00:50 give the same minute.
int Minutos(const QTime& hora) {
    return hora.hour() * 60 + hora.minute();
}

// The week's length in minutes; a span that passes it wraps to Monday's midnight.
constexpr int kMinutosSemana = 7 * horarios::kMinutosDia;

// The minutes of the week, from Monday's midnight, that a period given to the week day `dia`
// covers, as up to two spans [from, to): one that runs past midnight goes on into the next day,
// Sunday's into Monday.
std::vector<std::pair<int, int>> TramosSemana(int dia, const QTime& entrada, const QTime& salida) {
    const horarios::Tramo tramo = horarios::TramoDelPeriodo(entrada, salida);
    const int desde = dia * horarios::kMinutosDia + tramo.desde;
    const int hasta = dia * horarios::kMinutosDia + tramo.hasta;
    // A span of no length covers nothing, so it meets no other span.
    if (desde == hasta)
        return {};
    if (hasta <= kMinutosSemana)
        return {{desde, hasta}};
    // Past the week's end the span splits in two: the part up to the end of Sunday, and the rest
    // from Monday's midnight. This way a Sunday night period is compared with Monday's periods.
    return {{desde, kMinutosSemana}, {0, hasta - kMinutosSemana}};
}

// A period of one week day and a period of another (or the same) day of one schedule.
struct PeriodoDelDia {
    int dia = 0;
    QTime entrada;
    QTime salida;
};

// Two half-open spans [a1, b1) and [a2, b2) meet when each starts before the other ends. [100,
// 200) and [200, 300) do not meet, since 200 < 200 fails, so a period may end exactly when another
// starts.
bool SeSuperponen(const PeriodoDelDia& uno, const PeriodoDelDia& otro) {
    for (const auto& [a1, b1] : TramosSemana(uno.dia, uno.entrada, uno.salida))
        for (const auto& [a2, b2] : TramosSemana(otro.dia, otro.entrada, otro.salida))
            if (a1 < b2 && a2 < b1)
                return true;
    return false;
}

// Why two periods of different days meet, for the end of a refusal.
const QString kPasaMedianoche = QStringLiteral("un periodo que pasa la medianoche sigue en el día siguiente");

// Renders both times as hh:mm, for example "22:00 a 06:00", for the refusal texts.
QString Horas(const QTime& entrada, const QTime& salida) {
    return QStringLiteral("%1 a %2").arg(entrada.toString(QStringLiteral("hh:mm")),
                                         salida.toString(QStringLiteral("hh:mm")));
}

// Another clerk saving the same schedule's days, or the same period, waits for this transaction.
void Bloquear(db::Transaction& transaccion, const QString& sql, const Parametros& parametros) {
    db::Statement bloqueo(transaccion, sql);
    for (const auto& [nombre, valor] : parametros)
        bloqueo.bind(nombre, valor);
    bloqueo.open();
    // Every row is fetched, so the lock clause reaches each row the select names; the locks last
    // until the transaction ends.
    while (bloqueo.next()) {
    }
}

QString Plural(int cantidad, const QString& singular, const QString& plural) {
    // 1 gives "1 empleado" and 3 gives "3 empleados"; 0 takes the plural.
    return QStringLiteral("%1 %2").arg(cantidad).arg(cantidad == 1 ? singular : plural);
}

} // namespace

QDate CalcularFechaFinal(int unidad, int cantidad, const QDate& fecha) {
    switch (unidad) {
    case 0:
        // The days are counted as a 64-bit value, so 7 * cantidad cannot overflow int before
        // addDays. Example: cantidad 2 from 1 March gives 15 March.
        return fecha.addDays(7LL * cantidad);
    case 1:
        return fecha.addMonths(cantidad);
    case 2:
        return fecha.addYears(cantidad);
    default:
        return QDate(1899, 12, 30);
    }
}

QString TReglasHorarios::MensajeOrdenRepetido() {
    return QStringLiteral("Verificar la consistencia de el orden de los horarios.\n"
                          "No pueden haber dos numeros de orden iguales.");
}

QString TReglasHorarios::MensajePeriodoEnUso() {
    return QStringLiteral(
        "El periodo está asignado a uno o más horarios; quítelo de ellos antes de eliminarlo.");
}

QString TReglasHorarios::MensajeSinPeriodos() {
    return QStringLiteral("No hay periodos para aplicar. Agregue primero un periodo.");
}

QString TReglasHorarios::PreguntaBorrarHorarioAsignado(int empleados) {
    return QStringLiteral("El horario está asignado a %1: al eliminarlo se les quitará a todos.\n"
                          "¿Desea eliminarlo?")
        .arg(Plural(empleados, QStringLiteral("empleado"), QStringLiteral("empleados")));
}

void TReglasHorarios::GuardarComprobando(data::Table& tabla,
                                         const std::function<void(db::Transaction&)>& comprobar) {
    // The data module's shared write transaction, not one of its own. The table's post runs in it,
    // so the locks the check takes last until that post is committed.
    db::Transaction& escritura = datos_.ibtrEscribe;
    try {
        comprobar(escritura);
        // The data module commits the post, and with it the locks taken above.
        tabla.post();
    } catch (...) {
        // Any exception, from the check or from the post, rolls back whatever the transaction
        // holds and then goes on to the caller unchanged.
        if (escritura.isActive())
            escritura.rollback();
        throw;
    }
}

void TReglasHorarios::ComprobarHorasPeriodo(const QTime& entrada, const QTime& salida) {
    // Compares whole minutes, so times that differ only in seconds are refused too.
    if (Minutos(entrada) == Minutos(salida))
        throw EHorarios(QStringLiteral("La Hora Salida no puede ser igual a la Hora Entrada: el periodo no "
                                       "tendría duración."));
}

void TReglasHorarios::ComprobarPeriodoEnHorarios(db::Transaction& transaccion, int idPeriodo,
                                                 const QTime& entrada, const QTime& salida) {
    const Parametros periodo{{QStringLiteral("periodo"), idPeriodo}};
    // Locks each schedule that gives this period to some day, so no one can add periods to those
    // schedules while the new times are checked.
    Bloquear(transaccion,
             QStringLiteral("select ID_HORARIO from HORARIOS where ID_HORARIO in "
                            "(select ID_HORARIO from DIAS_HORARIOS where ID_PERIODO = :periodo) with lock"),
             periodo);
    // Every other period of each schedule that uses this one, whatever its day: a period past
    // midnight reaches the next day, and Sunday's reaches Monday.
    db::Statement otros(
        transaccion,
        QStringLiteral("select h.DESCRIPCION, mio.DIA, dh.DIA, p.DESCRIPCION, p.HORA_ENTRADA, p.HORA_SALIDA "
                       "from DIAS_HORARIOS mio "
                       "join DIAS_HORARIOS dh on dh.ID_HORARIO = mio.ID_HORARIO "
                       "and dh.ID_PERIODO <> mio.ID_PERIODO "
                       "join PERIODOS p on p.ID_PERIODO = dh.ID_PERIODO "
                       "join HORARIOS h on h.ID_HORARIO = dh.ID_HORARIO "
                       "where mio.ID_PERIODO = :periodo order by h.DESCRIPCION, mio.DIA, dh.DIA"));
    otros.bind(QStringLiteral("periodo"), idPeriodo);
    otros.open();
    // Each row pairs a day this period holds (mio.DIA) with another period of the same schedule on
    // some day. The period is judged with the new times passed in, not the stored ones. The first
    // overlap found throws, in the query's order by schedule and day.
    while (otros.next()) {
        const int dia = otros.value(1).toInt();
        const PeriodoDelDia otro{otros.value(2).toInt(), otros.value(4).toTime(), otros.value(5).toTime()};
        if (!SeSuperponen({dia, entrada, salida}, otro))
            continue;
        const QString horario = otros.value(0).toString();
        const QString otroPeriodo = otros.value(3).toString();
        // A clash on the same day gets the short text; a clash across days adds kPasaMedianoche to
        // say why the two meet.
        if (otro.dia == dia)
            throw EHorarios(
                QStringLiteral("Con esta Hora Entrada y Hora Salida el periodo se superpone el %1 del "
                               "horario \"%2\" con el periodo \"%3\" (%4).")
                    .arg(DescripcionDia(dia), horario, otroPeriodo, Horas(otro.entrada, otro.salida)));
        throw EHorarios(
            QStringLiteral("Con esta Hora Entrada y Hora Salida el periodo del %1 se superpone en el "
                           "horario \"%2\" con el periodo \"%3\" (%4) del %5: %6.")
                .arg(DescripcionDia(dia), horario, otroPeriodo, Horas(otro.entrada, otro.salida),
                     DescripcionDia(otro.dia), kPasaMedianoche));
    }
}

void TReglasHorarios::BorrarPeriodo(int idPeriodo) {
    // A write transaction of its own, committed only when no day uses the period.
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Counted in the deleting transaction, so a day given the period meanwhile is seen.
    if (Contar(escritura, QStringLiteral("select count(*) from DIAS_HORARIOS where ID_PERIODO = :id"),
               {{QStringLiteral("id"), idPeriodo}}) > 0)
        throw EHorarios(MensajePeriodoEnUso());
    // A period with no row deletes nothing, and the transaction is still committed.
    Ejecutar(escritura, QStringLiteral("delete from PERIODOS where ID_PERIODO = :id"),
             {{QStringLiteral("id"), idPeriodo}});
    escritura.commit();
}

void TReglasHorarios::ComprobarFechasHorario(const QDate& inicio, const QDate& finaliza) {
    if (finaliza < inicio)
        throw EHorarios(
            QStringLiteral("La Fecha Finaliza no puede ser anterior a la Fecha Inicio: el horario "
                           "terminaría antes de empezar."));
}

int TReglasHorarios::InsertarDiasHorario(int idHorario, int idPeriodo, const DiasSemana& dias) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Two clerks giving periods to the same schedule, or changing this period's times, take turns.
    Bloquear(escritura,
             QStringLiteral("select ID_HORARIO from HORARIOS where ID_HORARIO = :idhorario with lock"),
             {{QStringLiteral("idhorario"), idHorario}});
    // The period's row is read with lock, so its times cannot change while they are checked
    // against the schedule.
    db::Statement nuevo(escritura,
                        QStringLiteral("select DESCRIPCION, HORA_ENTRADA, HORA_SALIDA from PERIODOS "
                                       "where ID_PERIODO = :periodo with lock"));
    nuevo.bind(QStringLiteral("periodo"), idPeriodo);
    nuevo.open();
    if (!nuevo.next())
        throw EHorarios(QStringLiteral("El periodo elegido ya no existe."));
    const QString descripcion = nuevo.value(0).toString();
    const QTime entrada = nuevo.value(1).toTime();
    const QTime salida = nuevo.value(2).toTime();
    nuevo.close();
    // The schedule's other periods, every day of them: the new one may reach into the day after a
    // ticked one, or a period of the day before may reach into it.
    db::Statement otros(
        escritura, QStringLiteral("select dh.DIA, p.DESCRIPCION, p.HORA_ENTRADA, p.HORA_SALIDA "
                                  "from DIAS_HORARIOS dh join PERIODOS p on p.ID_PERIODO = dh.ID_PERIODO "
                                  "where dh.ID_HORARIO = :idhorario and dh.ID_PERIODO <> :periodo "
                                  "order by dh.DIA, p.HORA_ENTRADA"));
    otros.bind(QStringLiteral("idhorario"), idHorario);
    otros.bind(QStringLiteral("periodo"), idPeriodo);
    otros.open();
    // Fetched once and tried against every ticked day. Rows of this same period are left out, so
    // ticking a day that already holds it is not refused.
    const auto filas = otros.fetchAll();
    // Every ticked day is checked before any row is written, so a clash found on a later day still
    // leaves no row added.
    for (int dia = 0; dia < static_cast<int>(dias.size()); ++dia) {
        if (!dias.at(static_cast<std::size_t>(dia)))
            continue;
        for (const auto& fila : filas) {
            const PeriodoDelDia otro{fila.at(0).toInt(), fila.at(2).toTime(), fila.at(3).toTime()};
            if (!SeSuperponen({dia, entrada, salida}, otro))
                continue;
            const QString mensaje =
                QStringLiteral(
                    "El %1 el horario ya tiene el periodo \"%2\" (%3), que se superpone con \"%4\" (%5)")
                    .arg(DescripcionDia(otro.dia), fila.at(1).toString(), Horas(otro.entrada, otro.salida),
                         descripcion, Horas(entrada, salida));
            throw EHorarios(mensaje +
                            (otro.dia == dia
                                 ? QString()
                                 : QStringLiteral(" del %1: %2").arg(DescripcionDia(dia), kPasaMedianoche)) +
                            QStringLiteral(". Elija otros días o quite aquel periodo."));
        }
    }
    int insertados = 0;
    for (int dia = 0; dia < static_cast<int>(dias.size()); ++dia) {
        if (!dias.at(static_cast<std::size_t>(dia)))
            continue;
        const Parametros clave{{QStringLiteral("idhorario"), idHorario},
                               {QStringLiteral("dia"), dia},
                               {QStringLiteral("periodo"), idPeriodo}};
        // A day that already holds the period is skipped and not counted. Ticking no days commits
        // nothing written and returns 0.
        if (Contar(escritura,
                   QStringLiteral("select count(*) from DIAS_HORARIOS where ID_HORARIO = :idhorario "
                                  "and DIA = :dia and ID_PERIODO = :periodo"),
                   clave) > 0)
            continue;
        Ejecutar(escritura,
                 QStringLiteral("INSERT INTO DIAS_HORARIOS(ID_HORARIO,DIA,ID_PERIODO)\n"
                                "values(:idhorario,:dia,:periodo)"),
                 clave);
        ++insertados;
    }
    escritura.commit();
    return insertados;
}

void TReglasHorarios::BorrarDiaHorario(int idHorario, int idPeriodo, int dia) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Deletes only the row that matches schedule, period and day; when none matches, that is no
    // error.
    Ejecutar(escritura,
             QStringLiteral("DELETE FROM DIAS_HORARIOS WHERE ID_HORARIO = :idhorario "
                            "AND ID_PERIODO = :periodo and DIA = :dia"),
             {{QStringLiteral("idhorario"), idHorario},
              {QStringLiteral("periodo"), idPeriodo},
              {QStringLiteral("dia"), dia}});
    escritura.commit();
}

int TReglasHorarios::EmpleadosConHorario(int idHorario) {
    // A read-committed transaction, so the count sees assignments that other clerks have
    // committed.
    db::Transaction lectura(datos_.ibDbSueldos,
                            db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    // Counts distinct employees, so one who holds the schedule at two order numbers counts once.
    // BorrarHorario expects this same count back as empleadosAvisados.
    return Contar(
        lectura,
        QStringLiteral("select count(distinct ID_EMPLEADO) from HORARIOS_EMPLEADOS where ID_HORARIO = :id"),
        {{QStringLiteral("id"), idHorario}});
}

void TReglasHorarios::BorrarHorario(int idHorario, int empleadosAvisados) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const Parametros id{{QStringLiteral("id"), idHorario}};
    // The schedule's row is taken first, so no assignment can be added while this one counts.
    Bloquear(escritura, QStringLiteral("select ID_HORARIO from HORARIOS where ID_HORARIO = :id with lock"),
             id);
    // A count other than the one the clerk was shown means assignments were added or removed since
    // then, so nothing is deleted.
    if (Contar(escritura,
               QStringLiteral(
                   "select count(distinct ID_EMPLEADO) from HORARIOS_EMPLEADOS where ID_HORARIO = :id"),
               id) != empleadosAvisados)
        throw EHorarios(
            QStringLiteral("Otro usuario cambió las asignaciones de este horario mientras tanto; no se "
                           "eliminó. Vuelva a intentarlo."));
    // The rows that name the schedule are deleted before the schedule's own row.
    Ejecutar(escritura, QStringLiteral("DELETE FROM DIAS_HORARIOS WHERE ID_HORARIO = :id"), id);
    Ejecutar(escritura, QStringLiteral("delete from HORARIOS_EMPLEADOS where ID_HORARIO = :id"), id);
    Ejecutar(escritura, QStringLiteral("delete from HORARIOS where ID_HORARIO = :id"), id);
    escritura.commit();
}

void TReglasHorarios::ComprobarFestivo(db::Transaction& transaccion, int idEmpresa, const QDate& fecha,
                                       int idDiaFestivo) {
    // Two clerks adding a holiday of the company take turns, so both cannot take the same date.
    Bloquear(transaccion,
             QStringLiteral("select ID_EMPRESA from EMPRESAS where ID_EMPRESA = :empresa with lock"),
             {{QStringLiteral("empresa"), idEmpresa}});
    // The first other holiday of the company on that date, if any; a null value means the date is
    // free. Passing idDiaFestivo leaves out the holiday being edited.
    const QVariant otro = db::queryValue(
        transaccion,
        QStringLiteral("select first 1 DESCRIPCION from DIAS_FESTIVOS where ID_EMPRESA = :empresa "
                       "and FECHA = :fecha and ID_DIA_FESTIVO <> :id"),
        {{QStringLiteral("empresa"), idEmpresa},
         {QStringLiteral("fecha"), fecha},
         {QStringLiteral("id"), idDiaFestivo}});
    if (!otro.isNull())
        throw EHorarios(QStringLiteral("La empresa ya tiene el día festivo \"%1\" en esa Fecha (%2).")
                            .arg(otro.toString(), fecha.toString(data::shortDateFormat())));
}

void TReglasHorarios::AsignarHorarioEmpleado(int idEmpleado, int idHorario, int orden, const QDate& inicio,
                                             const QDate& hoy) {
    if (!OrdenValido(orden))
        throw EHorarios(MensajeOrdenRepetido());
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const Ciclos ciclos = CiclosHorario(escritura, idHorario);
    // Checked in the same write transaction. A clash committed after this count is caught as a
    // unique violation on the insert below.
    if (Contar(escritura,
               QStringLiteral(
                   "select count(*) from HORARIOS_EMPLEADOS where ID_EMPLEADO = :idem and ORDEN = :orden"),
               {{QStringLiteral("idem"), idEmpleado}, {QStringLiteral("orden"), orden}}) > 0)
        throw EHorarios(MensajeOrdenRepetido());
    try {
        Ejecutar(escritura, kInsertarAsignacion,
                 {{QStringLiteral("idem"), idEmpleado},
                  {QStringLiteral("idhor"), idHorario},
                  {QStringLiteral("orden"), orden},
                  {QStringLiteral("inicio"), inicio},
                  {QStringLiteral("hoy"), hoy},
                  {QStringLiteral("final"), FinalAsignacion(ciclos, inicio)}});
    } catch (const db::Error& e) {
        // Another clerk gave the employee that order number since it was looked at.
        if (e.isUniqueViolation())
            throw EHorarios(MensajeOrdenRepetido());
        // Any other database error passes on unchanged.
        throw;
    }
    escritura.commit();
}

int TReglasHorarios::AsignarHorarioDepartamento(int idDepartamento, int idEmpresa, int idHorario, int orden,
                                                const QDate& inicio, const QDate& hoy) {
    if (!OrdenValido(orden))
        throw EHorarios(MensajeOrdenRepetido());
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const Ciclos ciclos = CiclosHorario(escritura, idHorario);
    // Each active employee of the department and company who does not yet hold the schedule, with
    // how many assignments that employee already has at this order number.
    db::Statement empleados(
        escritura,
        QStringLiteral("select p.ID_PERSONAL, (select count(*) from HORARIOS_EMPLEADOS o where "
                       "o.ID_EMPLEADO = p.ID_PERSONAL and o.ORDEN = :orden) from PERSONAL p "
                       "where p.ID_DEPARTAMENTO = :dep and p.ID_EMPRESA = :empresa and p.ACTIVO = 'S' "
                       "and not exists "
                       "(select 1 from HORARIOS_EMPLEADOS h where h.ID_EMPLEADO = p.ID_PERSONAL "
                       "and h.ID_HORARIO = :idhor) order by p.ID_PERSONAL"));
    empleados.bind(QStringLiteral("orden"), orden);
    empleados.bind(QStringLiteral("dep"), idDepartamento);
    empleados.bind(QStringLiteral("empresa"), idEmpresa);
    empleados.bind(QStringLiteral("idhor"), idHorario);
    empleados.open();
    const auto filas = empleados.fetchAll();
    // A single employee who already holds the order number refuses the whole department before any
    // insert.
    for (const auto& fila : filas) {
        if (fila.at(1).toInt() > 0)
            throw EHorarios(MensajeOrdenRepetido());
    }
    // Computed once, since every employee shares inicio and the schedule's cycles.
    const QVariant final = FinalAsignacion(ciclos, inicio);
    try {
        for (const auto& fila : filas)
            Ejecutar(escritura, kInsertarAsignacion,
                     {{QStringLiteral("idem"), fila.at(0)},
                      {QStringLiteral("idhor"), idHorario},
                      {QStringLiteral("orden"), orden},
                      {QStringLiteral("inicio"), inicio},
                      {QStringLiteral("hoy"), hoy},
                      {QStringLiteral("final"), final}});
    } catch (const db::Error& e) {
        if (e.isUniqueViolation())
            throw EHorarios(MensajeOrdenRepetido());
        throw;
    }
    escritura.commit();
    // The number of employees assigned. A department with no one left to assign commits nothing
    // written and returns 0.
    return static_cast<int>(filas.size());
}

void TReglasHorarios::DesasignarHorario(int idEmpleado, int idHorario, int orden) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Deletes only the row that matches employee, schedule and order number.
    Ejecutar(escritura,
             QStringLiteral("delete from horarios_empleados he where he.id_empleado = :idem "
                            "and he.id_horario = :idhor and he.orden = :orden"),
             {{QStringLiteral("idem"), idEmpleado},
              {QStringLiteral("idhor"), idHorario},
              {QStringLiteral("orden"), orden}});
    escritura.commit();
}
