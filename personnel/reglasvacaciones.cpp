/*
 * Lists vacation requests, does their date arithmetic and records them against the employee's
 * balance of vacation days. The list functions give ConsultarLicencias the VACACIONES table with
 * conditions on ID_EMPLEADO and, when filtering, on a date column. Registrar first checks that the
 * request agrees with itself. Then, in one write transaction, it takes the days off the balance,
 * looks for overlapping vacations and inserts the request. A throw after the transaction starts
 * leaves it uncommitted.
 */
#include "personnel/reglasvacaciones.h"

#include "core/udatos.h"
#include "personnel/licenciassolapadas.h"

#include <QStringList>

#include <cstdlib>

namespace vacaciones {

namespace {
const QString kTabla = QStringLiteral("VACACIONES");
const QString kEmpleado = QStringLiteral("ID_EMPLEADO");
// VACACIONES.COMENTARIOS
constexpr int kLargoComentarios = 255;
} // namespace

void VerTodas(TdmSueldos& datos, int idEmpresa) {
    ConsultarLicencias(*datos.ibtbVacaciones, kTabla, {CondicionEmpleados(kEmpleado, idEmpresa, {}, false)});
}

void Filtrar(TdmSueldos& datos, int idEmpresa, bool porSalida, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro) {
    // porSalida filters on the departure in FECHA_INICIO; otherwise it filters on the return,
    // stored in FECHA_FINAL.
    const QString columna = porSalida ? QStringLiteral("FECHA_INICIO") : QStringLiteral("FECHA_FINAL");
    ConsultarLicencias(*datos.ibtbVacaciones, kTabla,
                       {CondicionFechas(columna, desde, hasta),
                        CondicionEmpleados(kEmpleado, idEmpresa, filtro, false)});
}

QDate FechaRegreso(const QDate& salida, int dias) {
    // For example, departure 1 July with 10 days gives 11 July; Registrar requires exactly this
    // return.
    return salida.addDays(dias);
}

int DiasEntre(const QDate& una, const QDate& otra) {
    // llabs makes the order of the arguments irrelevant: 1 to 11 July and 11 to 1 July both give
    // 10.
    return static_cast<int>(std::llabs(una.daysTo(otra)));
}

int TraerDiasDisponibles(TdmSueldos& datos, int idPersonal) {
    datos.ibsqlLee.close();
    datos.ibsqlLee.setSql(QStringLiteral("SELECT DIAS_VACACIONES_HABILES FROM PERSONAL WHERE ID_PERSONAL = :id"));
    datos.ibsqlLee.bind(QStringLiteral("id"), idPersonal);
    datos.ibsqlLee.open();
    // A missing employee gives 0, and so does a null balance, since toInt of a null value is 0.
    const int dias = datos.ibsqlLee.eof() ? 0 : datos.ibsqlLee.value(0).toInt();
    datos.ibsqlLee.close();
    return dias;
}

int Registrar(TdmSueldos& datos, const Solicitud& solicitud) {
    if (solicitud.regreso < solicitud.salida)
        throw ErrorPersonal(QStringLiteral("La fecha de regreso no puede ser anterior a la fecha de salida."));
    if (solicitud.dias <= 0)
        throw ErrorPersonal(QStringLiteral("La cantidad de días debe ser mayor que cero."));
    // For example, departure 1 July, 10 days and return 12 July is refused, because FechaRegreso
    // gives 11 July.
    if (solicitud.regreso != FechaRegreso(solicitud.salida, solicitud.dias))
        throw ErrorPersonal(
            QStringLiteral("La fecha de regreso debe ser la fecha de salida más la cantidad de "
                           "días solicitados."));
    // The limit is the length of the COMENTARIOS column, counted in QString units.
    if (solicitud.comentarios.size() > kLargoComentarios)
        throw ErrorPersonal(QStringLiteral("Las observaciones no pueden tener más de %1 caracteres.")
                                .arg(kLargoComentarios));

    db::Transaction transaccion(datos.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // The database subtracts from the balance it holds, and only when it suffices, so a request
    // recorded at the same time elsewhere cannot take the same days twice.
    db::Statement descontar(transaccion,
                            QStringLiteral("update personal p set p.dias_vacaciones_habiles = "
                                           "coalesce(p.dias_vacaciones_habiles, 0) - :cantDias "
                                           "where p.id_personal = :idPer "
                                           "and coalesce(p.dias_vacaciones_habiles, 0) >= :cantDias "
                                           "returning p.dias_vacaciones_habiles"));
    descontar.bind(QStringLiteral("cantDias"), solicitud.dias);
    descontar.bind(QStringLiteral("idPer"), solicitud.idPersonal);
    descontar.execute();
    // No affected row means the employee is missing or the balance is short. The balance is read
    // again in the same transaction for the message, for example 5 available against a request of
    // 8.
    if (descontar.affectedRows() == 0)
        throw ErrorDiasExcedidos(
            db::queryValue(transaccion,
                           QStringLiteral("select coalesce(DIAS_VACACIONES_HABILES, 0) from PERSONAL "
                                          "where ID_PERSONAL = :id"),
                           {{QStringLiteral("id"), solicitud.idPersonal}})
                .toInt());
    // RETURNING gives the balance after the subtraction: 15 before a 10-day request gives 5, which
    // is stored with the request.
    const int restantes = descontar.value(0).toInt();
    // Looked at after the balance row is taken: a request of the same employee stored meanwhile
    // by another clerk waits for this one, so the two cannot both miss each other.
    const auto otras =
        licencias::LicenciasEnFechas(transaccion, solicitud.idPersonal, solicitud.salida,
                                     solicitud.salida.addDays(solicitud.dias - 1), licencias::kVacaciones);
    if (!otras.empty()) {
        QStringList nombres;
        for (const licencias::Licencia& otra : otras)
            nombres << licencias::Describir(otra);
        throw ErrorPersonal(QStringLiteral("El empleado ya tiene %1, que coinciden con esta solicitud: los "
                                           "mismos días no pueden descontarse dos veces del saldo.")
                                .arg(nombres.join(QStringLiteral(" y "))));
    }

    db::Statement insertar(transaccion,
                           QStringLiteral("insert into vacaciones(ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, DIAS, "
                                          "FECHA_FINAL, DIAS_RESTANTES, COMENTARIOS) "
                                          "values(:idemp, :idus, :fechaInicio, :dias, :fechaFinal, "
                                          ":diasRestantes, :comentarios)"));
    insertar.bind(QStringLiteral("idemp"), solicitud.idPersonal);
    insertar.bind(QStringLiteral("idus"), solicitud.idUsuario);
    insertar.bind(QStringLiteral("fechaInicio"), solicitud.salida);
    insertar.bind(QStringLiteral("dias"), solicitud.dias);
    insertar.bind(QStringLiteral("fechaFinal"), solicitud.regreso);
    insertar.bind(QStringLiteral("diasRestantes"), restantes);
    // Empty comments are stored as null.
    insertar.bind(QStringLiteral("comentarios"),
                  solicitud.comentarios.isEmpty() ? QVariant() : QVariant(solicitud.comentarios));
    insertar.execute();
    // The commit comes only after the insert, so the subtraction and the request are stored
    // together.
    transaccion.commit();
    return restantes;
}

} // namespace vacaciones
