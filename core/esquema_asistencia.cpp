/*
 * Builds two schema steps, one for the date and time format columns of the clock files and one for
 * the attendance indexes. Each step lists the missing pieces in a transaction committed before
 * EjecutarDdl runs, so only columns or indexes that are absent get a statement.
 */
#include "core/esquema_asistencia.h"

namespace esquema {

namespace {

// The name is what the existence check looks for, so it must be the same index the statement
// creates.
struct Indice {
    QString nombre;
    QString sentencia;
};

const std::vector<Indice>& indices() {
    static const std::vector<Indice> lista = {
        {QStringLiteral("IX_ASISTENCIA_FECHA"), QStringLiteral("create index IX_ASISTENCIA_FECHA on ASISTENCIA (FECHA)")},
        {QStringLiteral("IX_ASISTENCIA_PERSONAL_FECHA"),
         QStringLiteral("create index IX_ASISTENCIA_PERSONAL_FECHA on ASISTENCIA (ID_PERSONAL, FECHA)")},
        {QStringLiteral("IX_JUSTIFI_ASIS_ASISTENCIA"),
         QStringLiteral("create index IX_JUSTIFI_ASIS_ASISTENCIA on JUSTIFI_ASIS (ID_ASISTENCIA)")},
    };
    return lista;
}

} // namespace

Paso PasoFormatosArchivoReloj() {
    return {QStringLiteral("formatos de fecha y hora de los archivos del reloj"),
            [](db::Transaction& t) { return !ExisteColumna(t, QStringLiteral("CONF_CSV"), QStringLiteral("FORMATO_HORA")); },
            [](db::Connection& c) {
                QStringList sentencias;
                db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
                for (const char* columna : {"FORMATO_FECHA", "FORMATO_HORA"}) {
                    if (!ExisteColumna(t, QStringLiteral("CONF_CSV"), QLatin1String(columna)))
                        sentencias << QStringLiteral("alter table CONF_CSV add %1 varchar(20)").arg(QLatin1String(columna));
                }
                t.commit();
                EjecutarDdl(c, sentencias);
            }};
}

Paso PasoIndicesAsistencia() {
    return {QStringLiteral("índices de las marcas de asistencia"),
            [](db::Transaction& t) {
                // A single missing index is enough to make the step due. Applying it then creates
                // only the indexes that are absent and skips those already there.
                for (const Indice& i : indices()) {
                    if (!ExisteIndice(t, i.nombre))
                        return true;
                }
                return false;
            },
            [](db::Connection& c) {
                QStringList sentencias;
                db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
                for (const Indice& i : indices()) {
                    if (!ExisteIndice(t, i.nombre))
                        sentencias << i.sentencia;
                }
                t.commit();
                EjecutarDdl(c, sentencias);
            }};
}

} // namespace esquema
