/*
 * Judges and writes attendance marks inside the caller's transaction. CalcularEstadoMarca lays the
 * periods of the schedules in force on the previous day, the mark's day and the next day on one
 * line of minutes, then classifies the mark with estadoEntrada or estadoSalida. Assignments are
 * cached per employee and periods per schedule and weekday for the object's life. AgregarMarca
 * checks the date, then either lets one statement insert only what is missing or, after
 * PrecargarPorDia, tests a per-day set of keys that it also keeps up to date. After
 * AgruparInserciones, marks wait in pendientes_ and go out a hundred per execute block, and
 * GuardarPendientes writes whatever is left.
 */
#include "personnel/marcasreglas.h"

#include "companies/horarioempleado.h"
#include "core/udatos.h"

#include <algorithm>

namespace marcas {

namespace {

// The caption of a mark's date in the manual-mark dialog.
const QString kCampoFecha = QStringLiteral("\"Fecha\"");

// The size of a grouped insert and the queue length at which AgregarMarca flushes: 100 marks make
// 500 positional parameters, bound in GuardarPendientes in the block's order of employee, date,
// time, kind and state.
constexpr int kMarcasPorInsercion = 100;

// One statement that inserts kMarcasPorInsercion marks, five parameters each.
QString InsercionAgrupada() {
    QString parametros;
    QString cuerpo;
    for (int i = 0; i < kMarcasPorInsercion; ++i) {
        // Each parameter takes its column's type where the column has one, and only the first
        // piece has no leading comma. For i = 2 the pieces are p2, f2, h2, t2 and e2, and the body
        // inserts :p2, :f2, :h2, :t2 and :e2.
        parametros += QStringLiteral("%1p%2 type of column ASISTENCIA.ID_PERSONAL = ?, f%2 date = ?, h%2 time = ?, "
                                     "t%2 type of column ASISTENCIA.TIPO_MARCA = ?, "
                                     "e%2 type of column ASISTENCIA.ESTADO_MARCACION = ?")
                          .arg(i == 0 ? QString() : QStringLiteral(", "))
                          .arg(i);
        cuerpo += QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, ESTADO_MARCACION) "
                                 "values (:p%1, :f%1, :h%1, :t%1, :e%1);\n")
                      .arg(i);
    }
    // The whole block is one statement, so one execute sends all hundred inserts.
    return QStringLiteral("execute block (") + parametros + QStringLiteral(") as begin\n") + cuerpo +
           QStringLiteral("end");
}

using horarios::kMinutosDia;

// A period laid on the time line of the mark's day: minutes from that day's midnight, below zero
// for the previous day's and from kMinutosDia on for the next day's.
struct Turno {
    int desde = 0;
    int hasta = 0;
    int minutosTarde = 0;
    int minutosTemprano = 0;
};

// The periods a mark of one day is weighed against, by when they start.
std::vector<Turno> TurnosAlrededor(const std::vector<Periodo>& delDiaAnterior,
                                   const std::vector<Periodo>& delDia,
                                   const std::vector<Periodo>& delDiaSiguiente) {
    std::vector<Turno> turnos;
    // Each period becomes a tramo and is shifted by whole days onto this day's line; cuenta
    // decides whether that period matters to a mark of this day.
    const auto agregar = [&turnos](const Periodo& p, int desplazamiento,
                                   bool (*cuenta)(const horarios::Tramo&)) {
        const horarios::Tramo tramo = horarios::TramoDelPeriodo(p.entrada, p.salida);
        if (cuenta(tramo))
            turnos.push_back({tramo.desde + desplazamiento, tramo.hasta + desplazamiento, p.minutosTarde,
                              p.minutosTemprano});
    };
    // The previous day's that reach this day's midnight: one that ends at 00:00 is ended by an
    // exit marked on this day.
    for (const Periodo& p : delDiaAnterior)
        agregar(p, -kMinutosDia, [](const horarios::Tramo& t) { return t.hasta >= kMinutosDia; });
    for (const Periodo& p : delDia)
        agregar(p, 0, [](const horarios::Tramo&) { return true; });
    // Of the next day only a period starting at its midnight counts. Shifted, it starts where this
    // day ends, so an entry late in the evening finds it as the next period.
    for (const Periodo& p : delDiaSiguiente)
        agregar(p, kMinutosDia, [](const horarios::Tramo& t) { return t.desde == 0; });
    // The sort is stable, so turns with equal starts keep the order previous day, own day, next
    // day, which is the order both fallbacks scan.
    std::stable_sort(turnos.begin(), turnos.end(),
                     [](const Turno& a, const Turno& b) { return a.desde < b.desde; });
    return turnos;
}

int minutos(const QTime& hora) {
    // Seconds are dropped: 08:05:59 gives 485, the same as 08:05.
    return hora.hour() * 60 + hora.minute();
}

// An entry belongs to a period from its entry time up to, not including, its exit time: an entry
// in the very minute a morning ends is the afternoon's, early. The previous day's night counts only
// while it lasts: an entry after it ended opens a new day's work, and on a day with no period of
// its own nothing flags it.
EstadoMarca estadoEntrada(int marca, const std::vector<Turno>& turnos) {
    for (const Turno& t : turnos) {
        // With a turn from 480 to 720 and minutosTarde 10, an entry at 490 is early and one at 491
        // is late. An entry at exactly 720 is not held by this turn.
        if (t.desde <= marca && marca < t.hasta)
            return marca - t.desde > t.minutosTarde ? kEntradaTardia : kEntradaTemprana;
    }
    // Outside every turn, the entry is judged by the first turn starting after it: at 420, before
    // a turn starting at 480 with a tolerance of 10, 420 > 490 is false, so the entry is early.
    const auto siguiente =
        std::find_if(turnos.begin(), turnos.end(), [marca](const Turno& t) { return t.desde > marca; });
    if (siguiente != turnos.end())
        return marca > siguiente->desde + siguiente->minutosTarde ? kEntradaTardia : kEntradaTemprana;
    // Turns are sorted by start and the previous day's start below zero: the last is the day's own
    // when it has any.
    const Turno& ultimo = turnos.back();
    if (ultimo.desde < 0)
        return kEntradaTemprana;
    // An entry at 780, after the last own turn starting at 480 with a tolerance of 10, is late.
    return marca > ultimo.desde + ultimo.minutosTarde ? kEntradaTardia : kEntradaTemprana;
}

// An exit belongs to a period after its entry time, up to and including its exit time.
EstadoMarca estadoSalida(int marca, const std::vector<Turno>& turnos) {
    for (const Turno& t : turnos) {
        // With a turn from 480 to 720 and minutosTemprano 5, an exit at 714 is early (6 > 5) and
        // one at 715 is late. An exit at exactly 480 is not held by this turn.
        if (t.desde < marca && marca <= t.hasta)
            return t.hasta - marca > t.minutosTemprano ? kSalidaTemprana : kSalidaTardia;
    }
    // anterior is the turn with the latest end at or before the mark. primero is the turn with the
    // earliest end overall, used only when no turn ended before the mark.
    const Turno* anterior = nullptr;
    const Turno* primero = nullptr;
    for (const Turno& t : turnos) {
        if (t.hasta <= marca && (anterior == nullptr || t.hasta > anterior->hasta))
            anterior = &t;
        if (primero == nullptr || t.hasta < primero->hasta)
            primero = &t;
    }
    // An exit at 780, after a turn ending at 720, is late. One at 400, before any end, falls to
    // the turn ending first: 400 < 715, so it is early.
    const Turno& t = anterior != nullptr ? *anterior : *primero;
    return marca < t.hasta - t.minutosTemprano ? kSalidaTemprana : kSalidaTardia;
}

} // namespace

EstadoMarca EstadoFrentePeriodos(int tipo, const QTime& hora, const std::vector<Periodo>& delDiaAnterior,
                                 const std::vector<Periodo>& delDia,
                                 const std::vector<Periodo>& delDiaSiguiente) {
    // Any kind other than kEntrada is judged as an exit.
    const bool entrada = tipo == kEntrada;
    const std::vector<Turno> turnos = TurnosAlrededor(delDiaAnterior, delDia, delDiaSiguiente);
    if (turnos.empty())
        return entrada ? kEntradaTemprana : kSalidaTardia;
    return entrada ? estadoEntrada(minutos(hora), turnos) : estadoSalida(minutos(hora), turnos);
}

int DiaSemana(const QDate& fecha) {
    // QDate::dayOfWeek runs from 1 on Monday to 7 on Sunday, hence the minus one.
    return fecha.dayOfWeek() - 1;
}

TRegistroMarcas::TRegistroMarcas(db::Transaction& transaccion) : transaccion_(transaccion) {}

TRegistroMarcas::~TRegistroMarcas() = default;

quint64 TRegistroMarcas::claveDelDia(const Marca& marca) {
    // The kind sits in bits 0–1, the second of the day in bits 2–18 and the employee from bit 19
    // up. Milliseconds are truncated and the date is left out, since each set holds one day.
    // Example: employee 5 at 08:00:30 (second 28830) with kind 1 gives 2621440 + 115320 + 1 =
    // 2736761.
    const auto segundo = static_cast<quint64>(marca.hora.msecsSinceStartOfDay() / 1000); // below 2^17
    return (quint64(static_cast<quint32>(marca.idPersonal)) << 19) | (segundo << 2) | quint64(marca.tipo & 3);
}

const std::vector<Periodo>& TRegistroMarcas::periodosDelDia(int idPersonal, const QDate& fecha) {
    // Assignments are read once per employee, through one reader shared by all employees, and kept
    // for the object's life.
    auto asignaciones = asignaciones_.find(idPersonal);
    if (asignaciones == asignaciones_.end()) {
        if (!lectorAsignaciones_)
            lectorAsignaciones_ = std::make_unique<horarios::TLectorAsignaciones>(transaccion_);
        asignaciones = asignaciones_.insert(idPersonal, lectorAsignaciones_->DelEmpleado(idPersonal));
    }
    const int horario = horarios::HorarioVigente(*asignaciones, fecha);
    static const std::vector<Periodo> ninguno;
    // A result of 0 means no schedule is in force that day, so the shared empty list is returned
    // and the mark is weighed against the other two days only.
    if (horario == 0)
        return ninguno;
    const int dia = DiaSemana(fecha);
    // dia runs from 0 to 6, so multiplying by 8 keeps schedules apart: schedule 3 on a Wednesday
    // (dia 2) gives 26. The list is shared by every employee on that schedule.
    const qint64 claveDia = qint64(horario) * 8 + dia;
    auto periodos = periodos_.find(claveDia);
    if (periodos == periodos_.end()) {
        db::Statement consulta(
            transaccion_,
            QStringLiteral("select p.HORA_ENTRADA, p.HORA_SALIDA, p.MINUTOS_TARDE, p.MINUTOS_TEMPRANO "
                           "from DIAS_HORARIOS dh "
                           "join PERIODOS p on p.ID_PERIODO = dh.ID_PERIODO "
                           "where dh.ID_HORARIO = :horario and dh.DIA = :dia"));
        consulta.bind(QStringLiteral("horario"), horario);
        consulta.bind(QStringLiteral("dia"), dia);
        consulta.open();
        std::vector<Periodo> lista;
        while (consulta.next())
            // A negative tolerance means nothing; it counts as none.
            lista.push_back({consulta.value(0).toTime(), consulta.value(1).toTime(),
                             std::max(0, consulta.value(2).toInt()), std::max(0, consulta.value(3).toInt())});
        periodos = periodos_.emplace(claveDia, std::move(lista)).first;
    }
    return periodos->second;
}

EstadoMarca TRegistroMarcas::CalcularEstadoMarca(int idPersonal, int tipo, const QDate& fecha, const QTime& hora) {
    // Each day by the schedule in force on it: a night begun on the last day of an assignment is
    // still that schedule's.
    return EstadoFrentePeriodos(tipo, hora, periodosDelDia(idPersonal, fecha.addDays(-1)),
                                periodosDelDia(idPersonal, fecha),
                                periodosDelDia(idPersonal, fecha.addDays(1)));
}

void TRegistroMarcas::PrecargarPorDia() {
    // This only sets the flag; the sets of each day are filled later, when ExisteMarca or
    // AgregarMarca first touch that day.
    porDia_ = true;
}

QSet<quint64>& TRegistroMarcas::marcasDelDia(const QDate& fecha) {
    // One read per date covers every employee at once, so all the marks of a file dated that day
    // share one query. The statement is prepared once and bound again for each new date.
    auto dia = dias_.find(fecha.toJulianDay());
    if (dia != dias_.end())
        return *dia;
    if (!lecturaDia_) {
        lecturaDia_ = std::make_unique<db::Statement>(
            transaccion_,
            QStringLiteral("select ID_PERSONAL, HORA_MARCA, TIPO_MARCA from ASISTENCIA where FECHA = :fecha"));
    }
    QSet<quint64> claves;
    lecturaDia_->bind(QStringLiteral("fecha"), fecha);
    lecturaDia_->open();
    while (lecturaDia_->next())
        claves.insert(claveDelDia({lecturaDia_->value(0).toInt(), fecha, lecturaDia_->value(1).toTime(),
                                   lecturaDia_->value(2).toInt()}));
    return *dias_.insert(fecha.toJulianDay(), std::move(claves));
}

bool TRegistroMarcas::ExisteMarca(const Marca& marca, int exceptoId) {
    // The set holds keys without row ids, so it can answer only when no row is left out; with
    // exceptoId the query runs.
    if (porDia_ && exceptoId == 0)
        return marcasDelDia(marca.fecha).contains(claveDelDia(marca));
    if (!busqueda_) {
        busqueda_ = std::make_unique<db::Statement>(
            transaccion_, QStringLiteral("select first 1 1 from ASISTENCIA where ID_PERSONAL = :personal "
                                         "and FECHA = :fecha and HORA_MARCA = :hora and TIPO_MARCA = :tipo "
                                         "and ID_ASISTENCIA <> :excepto"));
    }
    busqueda_->bind(QStringLiteral("personal"), marca.idPersonal);
    busqueda_->bind(QStringLiteral("fecha"), marca.fecha);
    busqueda_->bind(QStringLiteral("hora"), marca.hora);
    busqueda_->bind(QStringLiteral("tipo"), marca.tipo);
    busqueda_->bind(QStringLiteral("excepto"), exceptoId);
    busqueda_->open();
    const bool existe = busqueda_->next();
    // The kept statement is closed after its one row so the next call can bind and open it again.
    busqueda_->close();
    return existe;
}

void TRegistroMarcas::AgruparInserciones() {
    PrecargarPorDia();
    agrupar_ = true;
}

void TRegistroMarcas::GuardarPendientes() {
    // Only a full queue goes out as one block; a shorter remainder, such as the one left at the
    // end of an import, is inserted one mark at a time. With 250 marks, AgregarMarca flushes at
    // the 100th and at the 200th, and the last 50 go out singly here.
    if (static_cast<int>(pendientes_.size()) == kMarcasPorInsercion) {
        if (!insercionAgrupada_)
            insercionAgrupada_ = std::make_unique<db::Statement>(transaccion_, InsercionAgrupada(), false);
        int posicion = 0;
        // Mark k takes positions 5k to 5k+4, in the order the block declares them.
        for (const auto& [marca, estado] : pendientes_) {
            insercionAgrupada_->bind(posicion++, marca.idPersonal);
            insercionAgrupada_->bind(posicion++, marca.fecha);
            insercionAgrupada_->bind(posicion++, marca.hora);
            insercionAgrupada_->bind(posicion++, marca.tipo);
            insercionAgrupada_->bind(posicion++, int(estado));
        }
        insercionAgrupada_->execute();
    } else {
        for (const auto& [marca, estado] : pendientes_)
            insertar(marca, estado);
    }
    pendientes_.clear();
}

void TRegistroMarcas::insertar(const Marca& marca, EstadoMarca estado) {
    if (!insercion_) {
        insercion_ = std::make_unique<db::Statement>(
            transaccion_, QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, "
                                         "ESTADO_MARCACION) values (:idper, :fecha, :hora, :tipo, :estado)"));
    }
    insercion_->bind(QStringLiteral("idper"), marca.idPersonal);
    insercion_->bind(QStringLiteral("fecha"), marca.fecha);
    insercion_->bind(QStringLiteral("hora"), marca.hora);
    insercion_->bind(QStringLiteral("tipo"), marca.tipo);
    insercion_->bind(QStringLiteral("estado"), int(estado));
    insercion_->execute();
}

bool TRegistroMarcas::AgregarMarca(const Marca& marca) {
    // The date is checked before any state is computed or anything is read.
    TdmSueldos::ComprobarFechaRegistro(marca.fecha, kCampoFecha);
    const EstadoMarca estado = CalcularEstadoMarca(marca.idPersonal, marca.tipo, marca.fecha, marca.hora);
    // Without the per-day sets, the insert statement itself tests for the duplicate.
    if (!porDia_)
        return insertarSiFalta(marca, estado);
    // exceptoId is 0 here, so the day's set answers; the first mark of a date reads that date's
    // stored marks.
    if (ExisteMarca(marca))
        return false;
    if (agrupar_) {
        pendientes_.emplace_back(marca, estado);
        // The queue is flushed as soon as it holds a hundred marks, so it never grows beyond
        // kMarcasPorInsercion.
        if (static_cast<int>(pendientes_.size()) == kMarcasPorInsercion)
            GuardarPendientes();
    } else {
        insertar(marca, estado);
    }
    // The key joins the day's set even while the mark waits in the queue, so a repeated line of
    // the same file is refused before anything reaches the database.
    marcasDelDia(marca.fecha).insert(claveDelDia(marca));
    return true;
}

// The database checks for the mark in the same statement that inserts it: one call into it per
// mark, and no marks read ahead.
bool TRegistroMarcas::insertarSiFalta(const Marca& marca, EstadoMarca estado) {
    if (!insercionSiFalta_) {
        insercionSiFalta_ = std::make_unique<db::Statement>(
            transaccion_,
            QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, ESTADO_MARCACION) "
                           "select cast(:idper as integer), cast(:fecha as date), cast(:hora as time), "
                           "cast(:tipo as integer), cast(:estado as smallint) from RDB$DATABASE "
                           "where not exists (select 1 from ASISTENCIA where ID_PERSONAL = :idper and "
                           "FECHA = :fecha and HORA_MARCA = :hora and TIPO_MARCA = :tipo)"));
    }
    insercionSiFalta_->bind(QStringLiteral("idper"), marca.idPersonal);
    insercionSiFalta_->bind(QStringLiteral("fecha"), marca.fecha);
    insercionSiFalta_->bind(QStringLiteral("hora"), marca.hora);
    insercionSiFalta_->bind(QStringLiteral("tipo"), marca.tipo);
    insercionSiFalta_->bind(QStringLiteral("estado"), int(estado));
    insercionSiFalta_->execute();
    // Zero rows means the where not exists found the mark, which AgregarMarca reports as a skipped
    // duplicate.
    return insercionSiFalta_->affectedRows() > 0;
}

void TRegistroMarcas::ActualizarMarca(int idAsistencia, const Marca& marca) {
    TdmSueldos::ComprobarFechaRegistro(marca.fecha, kCampoFecha);
    // Prepared on each call, unlike the statements the object keeps.
    db::Statement cambio(transaccion_,
                         QStringLiteral("update ASISTENCIA set FECHA = :fecha, HORA_MARCA = :hora, TIPO_MARCA = "
                                        ":tipomarca, ESTADO_MARCACION = :estado where ID_ASISTENCIA = :idasis"));
    cambio.bind(QStringLiteral("fecha"), marca.fecha);
    cambio.bind(QStringLiteral("hora"), marca.hora);
    cambio.bind(QStringLiteral("tipomarca"), marca.tipo);
    // The state is recomputed from the new date, time and kind. ID_PERSONAL is not rewritten;
    // marca.idPersonal only picks the schedule.
    cambio.bind(QStringLiteral("estado"), int(CalcularEstadoMarca(marca.idPersonal, marca.tipo, marca.fecha, marca.hora)));
    cambio.bind(QStringLiteral("idasis"), idAsistencia);
    cambio.execute();
}

bool TRegistroMarcas::UltimaMarcaIgual(int tipo, int idPersonal, const QDate& hoy) {
    // Between is inclusive: with hoy on the 10th, marks dated from the 3rd through the 10th count.
    // The newest is by key, not by date or time.
    const QVariant ultima = db::queryValue(
        transaccion_,
        QStringLiteral("select first 1 TIPO_MARCA from ASISTENCIA where ID_PERSONAL = :personal "
                       "and FECHA between :desde and :hasta order by ID_ASISTENCIA desc"),
        {{QStringLiteral("personal"), idPersonal},
         {QStringLiteral("desde"), hoy.addDays(-7)},
         {QStringLiteral("hasta"), hoy}});
    // With no mark in the window the result is null, which counts as different.
    return !ultima.isNull() && ultima.toInt() == tipo;
}

void TRegistroMarcas::EliminarMarca(int idAsistencia) {
    // Justifications are deleted first so none is left pointing at a mark that is gone; both
    // deletes run in the caller's transaction.
    for (const QString& sql : {QStringLiteral("delete from JUSTIFI_ASIS where ID_ASISTENCIA = :id"),
                               QStringLiteral("delete from ASISTENCIA where ID_ASISTENCIA = :id")}) {
        db::Statement borrado(transaccion_, sql);
        borrado.bind(QStringLiteral("id"), idAsistencia);
        borrado.execute();
    }
}

} // namespace marcas
