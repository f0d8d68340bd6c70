/*
 * Reads an employee's schedule assignments in ORDEN order and returns the first whose dates cover
 * a day; also turns a shift period's entry and exit into minutes from midnight.
 */
#include "companies/horarioempleado.h"

namespace horarios {

Tramo TramoDelPeriodo(const QTime& entrada, const QTime& salida) {
    // Seconds are dropped. Example 22:00-06:00: desde 1320, hasta 360 is below it, so 360 + 1440 =
    // 1800; 16:00-00:00 gives 960 to 1440.
    const int desde = entrada.hour() * 60 + entrada.minute();
    const int hasta = salida.hour() * 60 + salida.minute();
    return {desde, hasta < desde ? hasta + kMinutosDia : hasta};
}

// The statement is built once and reused for each employee read.
TLectorAsignaciones::TLectorAsignaciones(db::Transaction& transaccion)
    : consulta_(transaccion, QStringLiteral("select ID_HORARIO, ORDEN, FECHA_INICIO, FECHA_FINAL "
                                            "from HORARIOS_EMPLEADOS where ID_EMPLEADO = :empleado "
                                            "order by ORDEN")) {}

std::vector<AsignacionHorario> TLectorAsignaciones::DelEmpleado(int idEmpleado) {
    // Rebound on each call; closing at the end lets the next call reopen it.
    consulta_.bind(QStringLiteral("empleado"), idEmpleado);
    consulta_.open();
    std::vector<AsignacionHorario> asignaciones;
    while (consulta_.next()) {
        asignaciones.push_back({consulta_.value(0).toInt(), consulta_.value(1).toInt(), consulta_.value(2).toDate(),
                                consulta_.value(3).toDate()});
    }
    consulta_.close();
    return asignaciones;
}

std::vector<AsignacionHorario> AsignacionesDelEmpleado(db::Transaction& transaccion, int idEmpleado) {
    return TLectorAsignaciones(transaccion).DelEmpleado(idEmpleado);
}

int HorarioVigente(const std::vector<AsignacionHorario>& asignaciones, const QDate& fecha) {
    for (const AsignacionHorario& a : asignaciones) {
        // Both ends are inclusive; the first covering entry in vector order wins.
        if ((!a.inicio.isValid() || a.inicio <= fecha) && (!a.final.isValid() || fecha <= a.final))
            return a.idHorario;
    }
    return 0;
}

int HorarioDelEmpleado(db::Transaction& transaccion, int idEmpleado, const QDate& fecha) {
    return HorarioVigente(AsignacionesDelEmpleado(transaccion, idEmpleado), fecha);
}

} // namespace horarios
