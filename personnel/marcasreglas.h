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

#include <QPair>

#include <memory>
#include <vector>

namespace horarios {
struct AsignacionHorario;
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

// The state of a mark of kind `tipo` at `hora` against the periods of its day, comparing hours
// and minutes only. The mark is judged against the period that holds its time (an entry from the
// period's entry up to its exit, an exit after its entry up to and including its exit; a period
// whose exit is earlier than its entry runs past midnight). A mark outside every period falls
// back: an entry to the next period that starts after it, else the one that starts last; an exit
// to the period that ended last before it, else the one that ends first. With no period to
// compare against, an entry is early and an exit late, so such marks are never flagged.
EstadoMarca EstadoFrentePeriodos(int tipo, const QTime& hora, const std::vector<Periodo>& periodos);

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

    // The periods the employee's schedule in force on that day gives to its weekday.
    std::vector<Periodo> PeriodosDelDia(int idPersonal, const QDate& fecha);
    EstadoMarca CalcularEstadoMarca(int idPersonal, int tipo, const QDate& fecha, const QTime& hora);

    // True when a mark of the same employee, date, time (to the second) and kind is stored or was
    // added through this object; `exceptoId` leaves one stored mark out (the one being changed).
    bool ExisteMarca(const Marca& marca, int exceptoId = 0);
    // Reads the marks dated in the range once, so that a large import checks duplicates without
    // a query per mark.
    void PrecargarMarcas(const QDate& desde, const QDate& hasta);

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
    using Clave = QPair<qint64, qint64>;
    static Clave clave(const Marca& marca);

    db::Transaction& transaccion_;
    QHash<int, std::vector<horarios::AsignacionHorario>> asignaciones_;
    QHash<qint64, std::vector<Periodo>> periodos_; // by schedule and weekday
    QSet<Clave> conocidas_;
    QDate precargaDesde_;
    QDate precargaHasta_;
    std::unique_ptr<db::Statement> insercion_;
    std::unique_ptr<db::Statement> busqueda_;
};

} // namespace marcas
