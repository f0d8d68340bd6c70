/*
 * Lists and records absences. VerTodas and Filtrar hand conditions to ConsultarLicencias for the
 * absence table object. ComprobarNueva runs the checks in a transaction of its own, and Agregar
 * runs them again inside the write transaction before inserting and committing. EstaJustificada
 * asks the data module's shared read statement whether a justification row exists.
 */
#include "personnel/reglasausencias.h"

#include "core/udatos.h"
#include "personnel/reglaspersonal.h"
#include "platform/data/displayformat.h"

namespace ausencias {

namespace {
const QString kTabla = QStringLiteral("AUSENCIAS");
const QString kEmpleado = QStringLiteral("ID_PERSONAL");
} // namespace

void VerTodas(TdmSueldos& datos, int idEmpresa) {
    // Only the employee condition applies, with an empty filter, so every date is listed.
    ConsultarLicencias(*datos.ibtbAusencias, kTabla, {CondicionEmpleados(kEmpleado, idEmpresa, {}, true)});
}

void Filtrar(TdmSueldos& datos, int idEmpresa, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro) {
    ConsultarLicencias(*datos.ibtbAusencias, kTabla,
                       {CondicionFechas(QStringLiteral("FECHA"), desde, hasta),
                        CondicionEmpleados(kEmpleado, idEmpresa, filtro, true)});
}

namespace {

void Comprobar(db::Transaction& transaccion, int idEmpresa, int idPersonal, const QDate& fecha) {
    // Checks run in order: the date, then the employee's company, then an absence already on that
    // date. The first failure throws.
    TdmSueldos::ComprobarFechaRegistro(fecha, QStringLiteral("\"Fecha de la Ausencia\""));
    const QVariant empresa =
        db::queryValue(transaccion, QStringLiteral("SELECT ID_EMPRESA FROM PERSONAL WHERE ID_PERSONAL = :id"),
                       {{QStringLiteral("id"), idPersonal}});
    // An unknown employee reads null and is refused the same way as one from another company.
    if (empresa.isNull() || empresa.toInt() != idEmpresa)
        throw ErrorPersonal(QStringLiteral("El empleado no pertenece a la empresa activa."));
    const QVariant existentes = db::queryValue(
        transaccion, QStringLiteral("SELECT COUNT(*) FROM AUSENCIAS WHERE ID_PERSONAL = :id AND FECHA = :fecha"),
        {{QStringLiteral("id"), idPersonal}, {QStringLiteral("fecha"), fecha}});
    if (existentes.toInt() > 0)
        throw ErrorPersonal(QStringLiteral("El empleado ya tiene una ausencia registrada el %1.")
                                .arg(data::dateText(fecha)));
}

} // namespace

void ComprobarNueva(TdmSueldos& datos, int idEmpresa, int idPersonal, const QDate& fecha) {
    // A transaction of its own, so the dialog can check before asking anything and nothing is
    // written.
    db::Transaction lectura(datos.ibDbSueldos, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    Comprobar(lectura, idEmpresa, idPersonal, fecha);
}

void Agregar(TdmSueldos& datos, int idEmpresa, int idPersonal, const QDate& fecha) {
    db::Transaction transaccion(datos.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Again inside the write: another clerk may have entered the same absence meanwhile.
    Comprobar(transaccion, idEmpresa, idPersonal, fecha);
    db::Statement insertar(transaccion, QStringLiteral("insert into ausencias(ID_PERSONAL, FECHA, JUSTIFICADA) "
                                                       "values(:idper, :fecha, :just)"));
    insertar.bind(QStringLiteral("idper"), idPersonal);
    insertar.bind(QStringLiteral("fecha"), fecha);
    insertar.bind(QStringLiteral("just"), QStringLiteral("N"));
    insertar.execute();
    // The commit comes only after the checks and the insert have succeeded.
    transaccion.commit();
}

bool EstaJustificada(TdmSueldos& datos, int idAusencia) {
    // ibsqlLee belongs to the data module; it is closed first in case an earlier use left it open,
    // and closed again afterwards.
    datos.ibsqlLee.close();
    datos.ibsqlLee.setSql(QStringLiteral("SELECT * FROM JUSTIFI_AUSEN WHERE ID_AUSENCIA = :id"));
    datos.ibsqlLee.bind(QStringLiteral("id"), idAusencia);
    datos.ibsqlLee.open();
    // Any row in JUSTIFI_AUSEN for the absence makes it justified; the row's content is not read.
    const bool justificada = !datos.ibsqlLee.eof();
    datos.ibsqlLee.close();
    return justificada;
}

} // namespace ausencias
