#include "personnel/reglasausencias.h"

#include "core/udatos.h"
#include "personnel/reglaspersonal.h"

#include <QLocale>

namespace ausencias {

namespace {
const QString kTabla = QStringLiteral("AUSENCIAS");
const QString kEmpleado = QStringLiteral("ID_PERSONAL");
// JUSTIFI_AUSEN.COMENTARIOS
constexpr int kLargoJustificacion = 255;
} // namespace

void VerTodas(TdmSueldos& datos, int idEmpresa) {
    ConsultarLicencias(*datos.ibtbAusencias, kTabla, {CondicionEmpleados(kEmpleado, idEmpresa, {}, true)});
}

void Filtrar(TdmSueldos& datos, int idEmpresa, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro) {
    ConsultarLicencias(*datos.ibtbAusencias, kTabla,
                       {CondicionFechas(QStringLiteral("FECHA"), desde, hasta),
                        CondicionEmpleados(kEmpleado, idEmpresa, filtro, true)});
}

void Agregar(TdmSueldos& datos, int idEmpresa, int idPersonal, const QDate& fecha) {
    db::Transaction transaccion(datos.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const QVariant empresa =
        db::queryValue(transaccion, QStringLiteral("SELECT ID_EMPRESA FROM PERSONAL WHERE ID_PERSONAL = :id"),
                       {{QStringLiteral("id"), idPersonal}});
    if (empresa.isNull() || empresa.toInt() != idEmpresa)
        throw ErrorPersonal(QStringLiteral("El empleado no pertenece a la empresa activa."));
    const QVariant existentes = db::queryValue(
        transaccion, QStringLiteral("SELECT COUNT(*) FROM AUSENCIAS WHERE ID_PERSONAL = :id AND FECHA = :fecha"),
        {{QStringLiteral("id"), idPersonal}, {QStringLiteral("fecha"), fecha}});
    if (existentes.toInt() > 0)
        throw ErrorPersonal(QStringLiteral("El empleado ya tiene una ausencia registrada el %1.")
                                .arg(QLocale().toString(fecha, QLocale::ShortFormat)));
    db::Statement insertar(transaccion, QStringLiteral("insert into ausencias(ID_PERSONAL, FECHA, JUSTIFICADA) "
                                                       "values(:idper, :fecha, :just)"));
    insertar.bind(QStringLiteral("idper"), idPersonal);
    insertar.bind(QStringLiteral("fecha"), fecha);
    insertar.bind(QStringLiteral("just"), QStringLiteral("N"));
    insertar.execute();
    transaccion.commit();
}

bool EstaJustificada(TdmSueldos& datos, int idAusencia) {
    datos.ibsqlLee.close();
    datos.ibsqlLee.setSql(QStringLiteral("SELECT * FROM JUSTIFI_AUSEN WHERE ID_AUSENCIA = :id"));
    datos.ibsqlLee.bind(QStringLiteral("id"), idAusencia);
    datos.ibsqlLee.open();
    const bool justificada = !datos.ibsqlLee.eof();
    datos.ibsqlLee.close();
    return justificada;
}

void Justificar(TdmSueldos& datos, int idAusencia, const QString& comentarios, int idResponsable) {
    if (idResponsable == 0)
        throw ErrorPersonal(QStringLiteral("Debe indicar el responsable de la justificación."));
    if (comentarios.size() > kLargoJustificacion)
        throw ErrorPersonal(
            QStringLiteral("La justificación no puede tener más de %1 caracteres.").arg(kLargoJustificacion));
    {
        db::Transaction transaccion(datos.ibDbSueldos, TdmSueldos::OpcionesEscritura());
        // Marking the absence first locks it, so a second clerk justifying it at the same time
        // waits here and then finds the first justification.
        db::Statement marcar(transaccion,
                             QStringLiteral("update AUSENCIAS set JUSTIFICADA = :si where ID_AUSENCIA = :id"));
        marcar.bind(QStringLiteral("si"), QStringLiteral("S"));
        marcar.bind(QStringLiteral("id"), idAusencia);
        marcar.execute();
        if (marcar.affectedRows() == 0)
            throw ErrorPersonal(QStringLiteral("La ausencia ya no existe."));
        const QVariant existentes = db::queryValue(
            transaccion, QStringLiteral("select count(*) from JUSTIFI_AUSEN where ID_AUSENCIA = :id"),
            {{QStringLiteral("id"), idAusencia}});
        if (existentes.toInt() > 0)
            throw ErrorPersonal(QStringLiteral("Esta ausencia ya ha sido justificada"));
        db::Statement insertar(transaccion,
                               QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, COMENTARIOS, "
                                              "ID_PERSONAL_JUSTIFI) values (next value for GEN_JUSTIFI_AUSEN_ID, "
                                              ":id, :comentarios, :responsable)"));
        insertar.bind(QStringLiteral("id"), idAusencia);
        insertar.bind(QStringLiteral("comentarios"), comentarios);
        insertar.bind(QStringLiteral("responsable"), idResponsable);
        insertar.execute();
        transaccion.commit();
    }
    datos.ibtbJustifiAusencias->refresh();
    datos.ibtbAusencias->refresh();
}

} // namespace ausencias
