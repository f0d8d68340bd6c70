#include "companies/horarioempleado.h"

namespace horarios {

std::vector<AsignacionHorario> AsignacionesDelEmpleado(db::Transaction& transaccion, int idEmpleado) {
    db::Statement consulta(transaccion, QStringLiteral("select ID_HORARIO, ORDEN, FECHA_INICIO, FECHA_FINAL "
                                                       "from HORARIOS_EMPLEADOS where ID_EMPLEADO = :empleado "
                                                       "order by ORDEN"));
    consulta.bind(QStringLiteral("empleado"), idEmpleado);
    consulta.open();
    std::vector<AsignacionHorario> asignaciones;
    while (consulta.next()) {
        asignaciones.push_back({consulta.value(0).toInt(), consulta.value(1).toInt(), consulta.value(2).toDate(),
                                consulta.value(3).toDate()});
    }
    return asignaciones;
}

int HorarioVigente(const std::vector<AsignacionHorario>& asignaciones, const QDate& fecha) {
    for (const AsignacionHorario& a : asignaciones) {
        if ((!a.inicio.isValid() || a.inicio <= fecha) && (!a.final.isValid() || fecha <= a.final))
            return a.idHorario;
    }
    return 0;
}

int HorarioDelEmpleado(db::Transaction& transaccion, int idEmpleado, const QDate& fecha) {
    return HorarioVigente(AsignacionesDelEmpleado(transaccion, idEmpleado), fecha);
}

} // namespace horarios
