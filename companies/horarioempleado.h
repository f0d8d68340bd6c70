#pragma once

// Which of an employee's schedules applies on a given day. An employee may hold several
// assignments in sequence (ORDEN), each for the span FECHA_INICIO to FECHA_FINAL; the one that
// covers the day counts, and when several overlap the lowest ORDEN wins. A missing start or end
// date leaves that side of the span open. Also the time a shift period covers, which the
// attendance checks and the schedules' overlap rule read alike.

#include "platform/db/database.h"

#include <QDate>
#include <QTime>

#include <vector>

namespace horarios {

inline constexpr int kMinutosDia = 24 * 60;

// The minutes a shift period covers, counted from the midnight that begins the day it is given
// to: from its entry to its exit, on into the next day when the exit is not later than the entry
// (22:00-06:00 ends at 06:00 of the next day, 16:00-00:00 at its own midnight). Hours and minutes
// only, as marks are judged. A period whose entry and exit fall in the same minute covers nothing
// (desde equal to hasta).
struct Tramo {
    int desde = 0;
    int hasta = 0;
};
Tramo TramoDelPeriodo(const QTime& entrada, const QTime& salida);

struct AsignacionHorario {
    int idHorario = 0;
    int orden = 0;
    QDate inicio; // invalid: open
    QDate final;  // invalid: open
};

// ID_HORARIO of the assignment in force for `idEmpleado` on `fecha`; 0 when none covers it.
int HorarioDelEmpleado(db::Transaction& transaccion, int idEmpleado, const QDate& fecha);

// Every assignment of the employee, by ORDEN: for callers that judge many days of one employee.
std::vector<AsignacionHorario> AsignacionesDelEmpleado(db::Transaction& transaccion, int idEmpleado);

// The same for one employee after another through one prepared statement: for callers that judge
// the marks of many employees, such as an import.
class TLectorAsignaciones {
public:
    explicit TLectorAsignaciones(db::Transaction& transaccion);
    std::vector<AsignacionHorario> DelEmpleado(int idEmpleado);

private:
    db::Statement consulta_;
};
// The same rule over assignments already read (ordered by ORDEN).
int HorarioVigente(const std::vector<AsignacionHorario>& asignaciones, const QDate& fecha);

} // namespace horarios
