#include "companies/horariosreglas.h"

#include "core/udatos.h"

#include <limits>

namespace {

using Parametros = std::vector<std::pair<QString, QVariant>>;

void Ejecutar(db::Transaction& transaccion, const QString& sql, const Parametros& parametros) {
    db::Statement sentencia(transaccion, sql);
    for (const auto& [nombre, valor] : parametros)
        sentencia.bind(nombre, valor);
    sentencia.execute();
}

int Contar(db::Transaction& transaccion, const QString& sql, const Parametros& parametros) {
    return db::queryValue(transaccion, sql, parametros).toInt();
}

struct Ciclos {
    int unidad = 0;
    int cantidad = 0;
};

Ciclos CiclosHorario(db::Transaction& transaccion, int idHorario) {
    db::Statement consulta(transaccion, QStringLiteral("select UNIDAD_CICLOS, NUMEROS_CICLOS from HORARIOS "
                                                       "where ID_HORARIO = :idhorario"));
    consulta.bind(QStringLiteral("idhorario"), idHorario);
    consulta.open();
    if (!consulta.next())
        throw EHorarios(QStringLiteral("El horario elegido ya no existe."));
    return {consulta.value(0).toInt(), consulta.value(1).toInt()};
}

bool OrdenValido(int orden) {
    return orden >= 0 && orden <= std::numeric_limits<qint16>::max();
}

const QString kInsertarAsignacion = QStringLiteral("insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, "
                                                   "ORDEN, FECHA_INICIO, FECHA_ACTUAL, FECHA_FINAL) "
                                                   "values (:idem, :idhor, :orden, :hoy, :hoy, :final)");

} // namespace

QDate CalcularFechaFinal(int unidad, int cantidad, const QDate& fecha) {
    switch (unidad) {
    case 0:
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
    return QStringLiteral("Verificar la consistencia de el orden de los horarios.\n\r"
                          "No pueden haber dos numeros de orden iguales.");
}

QString TReglasHorarios::MensajePeriodoEnUso() {
    return QStringLiteral(
        "El periodo está asignado a uno o más horarios; quítelo de ellos antes de eliminarlo.");
}

QString TReglasHorarios::MensajeSinPeriodos() {
    return QStringLiteral("No hay periodos para aplicar. Agregue primero un periodo.");
}

void TReglasHorarios::BorrarPeriodo(int idPeriodo) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Counted in the deleting transaction, so a day given the period meanwhile is seen.
    if (Contar(escritura, QStringLiteral("select count(*) from DIAS_HORARIOS where ID_PERIODO = :id"),
               {{QStringLiteral("id"), idPeriodo}}) > 0)
        throw EHorarios(MensajePeriodoEnUso());
    Ejecutar(escritura, QStringLiteral("delete from PERIODOS where ID_PERIODO = :id"),
             {{QStringLiteral("id"), idPeriodo}});
    escritura.commit();
}

int TReglasHorarios::InsertarDiasHorario(int idHorario, int idPeriodo, const DiasSemana& dias) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    int insertados = 0;
    for (int dia = 0; dia < static_cast<int>(dias.size()); ++dia) {
        if (!dias.at(static_cast<std::size_t>(dia)))
            continue;
        const Parametros clave{{QStringLiteral("idhorario"), idHorario},
                               {QStringLiteral("dia"), dia},
                               {QStringLiteral("periodo"), idPeriodo}};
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
    Ejecutar(escritura,
             QStringLiteral("DELETE FROM DIAS_HORARIOS WHERE ID_HORARIO = :idhorario "
                            "AND ID_PERIODO = :periodo and DIA = :dia"),
             {{QStringLiteral("idhorario"), idHorario},
              {QStringLiteral("periodo"), idPeriodo},
              {QStringLiteral("dia"), dia}});
    escritura.commit();
}

void TReglasHorarios::BorrarHorario(int idHorario) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const Parametros id{{QStringLiteral("id"), idHorario}};
    Ejecutar(escritura, QStringLiteral("DELETE FROM DIAS_HORARIOS WHERE ID_HORARIO = :id"), id);
    Ejecutar(escritura, QStringLiteral("delete from HORARIOS_EMPLEADOS where ID_HORARIO = :id"), id);
    Ejecutar(escritura, QStringLiteral("delete from HORARIOS where ID_HORARIO = :id"), id);
    escritura.commit();
}

void TReglasHorarios::AsignarHorarioEmpleado(int idEmpleado, int idHorario, int orden, const QDate& hoy) {
    if (!OrdenValido(orden))
        throw EHorarios(MensajeOrdenRepetido());
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const Ciclos ciclos = CiclosHorario(escritura, idHorario);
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
                  {QStringLiteral("hoy"), hoy},
                  {QStringLiteral("final"), CalcularFechaFinal(ciclos.unidad, ciclos.cantidad, hoy)}});
    } catch (const db::Error& e) {
        // Another clerk gave the employee that order number since it was looked at.
        if (e.isUniqueViolation())
            throw EHorarios(MensajeOrdenRepetido());
        throw;
    }
    escritura.commit();
}

int TReglasHorarios::AsignarHorarioDepartamento(int idDepartamento, int idEmpresa, int idHorario, int orden,
                                                const QDate& hoy) {
    if (!OrdenValido(orden))
        throw EHorarios(MensajeOrdenRepetido());
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const Ciclos ciclos = CiclosHorario(escritura, idHorario);
    db::Statement empleados(
        escritura, QStringLiteral("select p.ID_PERSONAL, (select count(*) from HORARIOS_EMPLEADOS o where "
                                  "o.ID_EMPLEADO = p.ID_PERSONAL and o.ORDEN = :orden) from PERSONAL p "
                                  "where p.ID_DEPARTAMENTO = :dep and p.ID_EMPRESA = :empresa and not exists "
                                  "(select 1 from HORARIOS_EMPLEADOS h where h.ID_EMPLEADO = p.ID_PERSONAL "
                                  "and h.ID_HORARIO = :idhor) order by p.ID_PERSONAL"));
    empleados.bind(QStringLiteral("orden"), orden);
    empleados.bind(QStringLiteral("dep"), idDepartamento);
    empleados.bind(QStringLiteral("empresa"), idEmpresa);
    empleados.bind(QStringLiteral("idhor"), idHorario);
    empleados.open();
    const auto filas = empleados.fetchAll();
    for (const auto& fila : filas) {
        if (fila.at(1).toInt() > 0)
            throw EHorarios(MensajeOrdenRepetido());
    }
    const QDate final = CalcularFechaFinal(ciclos.unidad, ciclos.cantidad, hoy);
    try {
        for (const auto& fila : filas)
            Ejecutar(escritura, kInsertarAsignacion,
                     {{QStringLiteral("idem"), fila.at(0)},
                      {QStringLiteral("idhor"), idHorario},
                      {QStringLiteral("orden"), orden},
                      {QStringLiteral("hoy"), hoy},
                      {QStringLiteral("final"), final}});
    } catch (const db::Error& e) {
        if (e.isUniqueViolation())
            throw EHorarios(MensajeOrdenRepetido());
        throw;
    }
    escritura.commit();
    return static_cast<int>(filas.size());
}

void TReglasHorarios::DesasignarHorario(int idEmpleado, int idHorario, int orden) {
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    Ejecutar(escritura,
             QStringLiteral("delete from horarios_empleados he where he.id_empleado = :idem "
                            "and he.id_horario = :idhor and he.orden = :orden"),
             {{QStringLiteral("idem"), idEmpleado},
              {QStringLiteral("idhor"), idHorario},
              {QStringLiteral("orden"), orden}});
    escritura.commit();
}
