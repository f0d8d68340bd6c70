/*
 * Enforces the rules for storing justifications of late marks and absences, each through its own
 * transaction opened on the caller's connection. Both save functions check the responsible before
 * opening the transaction. They then verify the target row inside that transaction and insert the
 * justification with a generator key. Every refusal is a Rechazo thrown before commit, and commit
 * is always the last step.
 */
#include "personnel/justificacionreglas.h"

namespace justificaciones {

namespace {

const QString kSinResponsable = QStringLiteral("Debe elegir el responsable de la justificación.");

// Zero and negative ids both count as no responsible; the check runs before any transaction or
// query.
void exigirResponsable(int idResponsable) {
    if (idResponsable <= 0)
        throw Rechazo(kSinResponsable);
}

// The column takes so many characters: a longer comment is refused whole, never cut.
QString comprobarLargo(const QString& comentarios) {
    // The size is counted in QString UTF-16 units, so a 255-unit comment passes and a 256-unit one
    // is refused. The text comes back unchanged so the call can sit directly inside bind.
    if (comentarios.size() > kLargoComentario)
        throw Rechazo(QStringLiteral("El campo \"Justificación\" admite como máximo %1 caracteres.")
                          .arg(kLargoComentario));
    return comentarios;
}

} // namespace

// Only ACTIVO = 'S' rows are listed. The name is NOMBRES followed by each non-empty surname after
// a single blank, so NOMBRES "Ana" with an empty first surname and a second surname "Ruiz" gives
// "Ana Ruiz".
QList<Responsable> ResponsablesDeEmpresa(db::Transaction& lectura, int idEmpresa) {
    db::Statement consulta(lectura, QStringLiteral("select ID_PERSONAL, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO "
                                                   "from PERSONAL where ID_EMPRESA = :empresa and ACTIVO = 'S' "
                                                   "order by NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO"));
    consulta.bind(QStringLiteral("empresa"), idEmpresa);
    consulta.open();
    QList<Responsable> lista;
    while (consulta.next()) {
        const auto parte = [&](int i) { return consulta.value(i).toString(); };
        QString nombre = parte(1);
        for (int i : {2, 3}) {
            if (!parte(i).isEmpty())
                nombre += QLatin1Char(' ') + parte(i);
        }
        lista.append({consulta.value(0).toInt(), nombre});
    }
    return lista;
}

// It uses the caller's transaction, so it also sees rows that transaction has not committed.
// "first 1" stops at one row, and a null value means no JUSTIFI_ASIS row points at the mark.
bool MarcaJustificada(db::Transaction& lectura, int idAsistencia) {
    return !db::queryValue(lectura, QStringLiteral("select first 1 1 from JUSTIFI_ASIS where ID_ASISTENCIA = :id"),
                           {{QStringLiteral("id"), idAsistencia}})
                .isNull();
}

void GuardarJustificacionTardia(db::Connection& conexion, const db::TransactionOptions& opciones,
                                int idAsistencia, const QString& comentarios, int idResponsable,
                                const QDate& fecha) {
    exigirResponsable(idResponsable);
    db::Transaction t(conexion, opciones);
    // The existence check runs in the same transaction as the insert that follows.
    if (db::queryValue(t, QStringLiteral("select 1 from ASISTENCIA where ID_ASISTENCIA = :id"),
                       {{QStringLiteral("id"), idAsistencia}})
            .isNull())
        throw Rechazo(QStringLiteral("La marca ya no existe."));
    if (MarcaJustificada(t, idAsistencia))
        throw Rechazo(QStringLiteral("Esta tardia ya ha sido justificada"));
    db::Statement insercion(t, QStringLiteral("insert into JUSTIFI_ASIS (ID_JUSTIFI_ASIS, FECHA, ID_ASISTENCIA, "
                                              "COMENTARIOS, ID_PERSONAL_JUSTIFI) values (next value for "
                                              "GEN_JUSTIFI_ASIS_ID, :fecha, :marca, :comentarios, :responsable)"));
    insercion.bind(QStringLiteral("fecha"), fecha);
    insercion.bind(QStringLiteral("marca"), idAsistencia);
    // The length is checked only after both existence checks, so a missing or already justified
    // mark is reported before an overlong comment.
    insercion.bind(QStringLiteral("comentarios"), comprobarLargo(comentarios));
    insercion.bind(QStringLiteral("responsable"), idResponsable);
    insercion.execute();
    t.commit();
}

void GuardarJustificacionAusencia(db::Connection& conexion, const db::TransactionOptions& opciones,
                                  int idAusencia, const QString& comentarios, int idResponsable) {
    exigirResponsable(idResponsable);
    db::Transaction t(conexion, opciones);
    // The update doubles as the existence check: zero affected rows means no absence has that id.
    // An absence already flagged is not refused; it is flagged again and gets another
    // JUSTIFI_AUSEN row.
    db::Statement marcar(t, QStringLiteral("update AUSENCIAS set JUSTIFICADA = 'S' where ID_AUSENCIA = :id"));
    marcar.bind(QStringLiteral("id"), idAusencia);
    marcar.execute();
    if (marcar.affectedRows() == 0)
        throw Rechazo(QStringLiteral("La ausencia ya no existe."));
    db::Statement insercion(t, QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, "
                                              "COMENTARIOS, ID_PERSONAL_JUSTIFI) values (next value for "
                                              "GEN_JUSTIFI_AUSEN_ID, :ausencia, :comentarios, :responsable)"));
    insercion.bind(QStringLiteral("ausencia"), idAusencia);
    insercion.bind(QStringLiteral("comentarios"), comprobarLargo(comentarios));
    insercion.bind(QStringLiteral("responsable"), idResponsable);
    insercion.execute();
    t.commit();
}

} // namespace justificaciones
