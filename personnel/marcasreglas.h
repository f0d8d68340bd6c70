#pragma once

// Attendance marks without a window: the state a mark gets against the employee's schedule, the
// test for a mark already stored, and the writes. Whoever writes marks (the manual-mark dialog,
// the clock-file import, the spreadsheet import) goes through TRegistroMarcas, inside one
// transaction of its own, so every mark is judged and checked the same way.

#include "platform/db/database.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTime>

#include <memory>
#include <unordered_map>
#include <vector>

namespace horarios {
struct AsignacionHorario;
class TLectorAsignaciones;
}

namespace marcas {

inline constexpr int kEntrada = 1;
inline constexpr int kSalida = 2;

enum EstadoMarca : short {
    kEntradaTemprana = 0,
    kEntradaTardia = 1,
    kSalidaTemprana = 2,
    kSalidaTardia = 3,
};

struct Periodo {
    QTime entrada;
    QTime salida;
    int minutosTarde = 0;    // an entry is late only after entrada plus these minutes
    int minutosTemprano = 0; // an exit is early only before salida minus these minutes
};

// The state of a mark of kind `tipo` at `hora`, comparing hours and minutes only. A period that
// runs past midnight belongs to the day it starts and goes on into the next, so a mark is weighed
// against the periods of its own day, the previous day's that reach into it (a 06:00 exit ends
// the night that began at 22:00) and the next day's that start at its midnight (23:55 comes just
// before a 00:00 start). The mark is judged against the period that holds its time (an entry from
// the period's entry up to its exit, an exit after its entry up to and including its exit). A mark
// outside every one of them falls back: an entry to the next period that starts after it, else
// the one of its own day that starts last (the previous day's night is over by then, so on a day
// without a period of its own the entry is early); an exit to the period that ended last before
// it, else the one that ends first. With no period to compare against, an entry is early and an
// exit late, so such marks are never flagged.
EstadoMarca EstadoFrentePeriodos(int tipo, const QTime& hora, const std::vector<Periodo>& delDiaAnterior,
                                 const std::vector<Periodo>& delDia,
                                 const std::vector<Periodo>& delDiaSiguiente);

// Monday 0 to Sunday 6, as DIAS_HORARIOS numbers the days.
int DiaSemana(const QDate& fecha);

struct Marca {
    int idPersonal = 0;
    QDate fecha;
    QTime hora;
    int tipo = kEntrada;
};

class TRegistroMarcas {
public:
    // Reads and writes in `transaccion`; the caller commits.
    explicit TRegistroMarcas(db::Transaction& transaccion);
    ~TRegistroMarcas();
    TRegistroMarcas(const TRegistroMarcas&) = delete;
    TRegistroMarcas& operator=(const TRegistroMarcas&) = delete;

    // Against the periods the employee's schedules in force on the mark's day and on the days
    // beside it give to their weekdays.
    EstadoMarca CalcularEstadoMarca(int idPersonal, int tipo, const QDate& fecha, const QTime& hora);

    // True when a mark of the same employee, date, time (to the second) and kind is stored (in
    // this transaction too); `exceptoId` leaves one stored mark out (the one being changed).
    bool ExisteMarca(const Marca& marca, int exceptoId = 0);
    // For imports of many marks: from now on the stored marks of a day are read once, when a mark
    // of that day is first checked, and kept as one 8-byte key each; the marks added later join
    // them. So a file is checked against the database and against its own earlier lines without
    // a query per mark, and what is held grows with the marks of the file's days, never with the
    // file's text.
    void PrecargarPorDia();
    // For imports that go in whole or not at all (PrecargarPorDia included): marks go to the
    // database a hundred to a statement, which spares most of the cost of each call into it. A
    // refusal of the database then surfaces at a later AgregarMarca or at GuardarPendientes, not
    // at the mark refused; GuardarPendientes must be called before the commit.
    void AgruparInserciones();
    void GuardarPendientes();

    // Inserts the mark with its state unless it exists; false when it was skipped as a duplicate.
    bool AgregarMarca(const Marca& marca);
    // Rewrites a stored mark and its state.
    void ActualizarMarca(int idAsistencia, const Marca& marca);
    // Whether the employee's newest mark (highest key) dated in the seven days up to `hoy` is of
    // kind `tipo`.
    bool UltimaMarcaIgual(int tipo, int idPersonal, const QDate& hoy);
    // Deletes the mark together with its justifications.
    void EliminarMarca(int idAsistencia);

private:
    // Employee, second of the day and kind of a mark, within its day.
    static quint64 claveDelDia(const Marca& marca);
    // The periods the employee's schedule in force on that day gives to its weekday; valid until
    // the object dies.
    const std::vector<Periodo>& periodosDelDia(int idPersonal, const QDate& fecha);
    QSet<quint64>& marcasDelDia(const QDate& fecha);
    void insertar(const Marca& marca, EstadoMarca estado);
    bool insertarSiFalta(const Marca& marca, EstadoMarca estado);

    db::Transaction& transaccion_;
    std::unique_ptr<horarios::TLectorAsignaciones> lectorAsignaciones_;
    QHash<int, std::vector<horarios::AsignacionHorario>> asignaciones_;
    // By schedule and weekday; a node container, so the lists handed out stay where they are.
    std::unordered_map<qint64, std::vector<Periodo>> periodos_;
    bool porDia_ = false;
    QHash<qint64, QSet<quint64>> dias_; // by Julian day
    std::unique_ptr<db::Statement> insercion_;
    std::unique_ptr<db::Statement> insercionSiFalta_;
    std::unique_ptr<db::Statement> busqueda_;
    std::unique_ptr<db::Statement> lecturaDia_;
    bool agrupar_ = false;
    std::vector<std::pair<Marca, EstadoMarca>> pendientes_;
    std::unique_ptr<db::Statement> insercionAgrupada_;
};

} // namespace marcas
