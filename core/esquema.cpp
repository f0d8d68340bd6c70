/*
 * Looks up tables, columns, indexes and constraints by name in the Firebird system tables and
 * holds the ordered list of schema steps. ActualizarEsquema asks each step whether its change is
 * missing, in a transaction that ends before the step runs, and applies only the steps that are
 * missing. A failure is raised again with the step's description in front of the engine's message,
 * keeping the engine's codes.
 */
#include "core/esquema.h"

#include "core/actualizacionesdatos.h"
#include "core/esquema_asistencia.h"
#include "core/esquema_indices.h"

namespace esquema {

namespace {

// The name is upper-cased because the system tables store unquoted identifiers in upper case. Any
// non-null value from the lookup counts as the object existing.
bool existe(db::Transaction& transaccion, const QString& sql, const QString& nombre) {
    return !db::queryValue(transaccion, sql, {{QStringLiteral("nombre"), nombre.toUpper()}}).isNull();
}

} // namespace

bool ExisteTabla(db::Transaction& transaccion, const QString& tabla) {
    return existe(transaccion,
                  QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :nombre"), tabla);
}

bool ExisteColumna(db::Transaction& transaccion, const QString& tabla, const QString& columna) {
    return !db::queryValue(transaccion,
                           QStringLiteral("select 1 from RDB$RELATION_FIELDS "
                                          "where RDB$RELATION_NAME = :tabla and RDB$FIELD_NAME = :columna"),
                           {{QStringLiteral("tabla"), tabla.toUpper()},
                            {QStringLiteral("columna"), columna.toUpper()}})
                .isNull();
}

bool ExisteIndice(db::Transaction& transaccion, const QString& indice) {
    return existe(transaccion, QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = :nombre"),
                  indice);
}

bool ExisteRestriccion(db::Transaction& transaccion, const QString& restriccion) {
    return existe(transaccion,
                  QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = :nombre"),
                  restriccion);
}

QStringList ColumnasClavePrimaria(db::Transaction& transaccion, const QString& tabla) {
    db::Statement consulta(transaccion,
                           QStringLiteral("select s.RDB$FIELD_NAME from RDB$RELATION_CONSTRAINTS c "
                                          "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                          "where c.RDB$RELATION_NAME = :tabla "
                                          "and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                          "order by s.RDB$FIELD_POSITION"));
    consulta.bind(QStringLiteral("tabla"), tabla.toUpper());
    consulta.open();
    QStringList columnas;
    // Names in the system tables are padded with spaces to a fixed width, so each name is trimmed
    // before it is compared or returned.
    while (consulta.next())
        columnas << consulta.value(0).toString().trimmed();
    return columnas;
}

void EjecutarDdl(db::Connection& conexion, const QStringList& sentencias) {
    for (const QString& sql : sentencias) {
        db::Transaction transaccion(conexion);
        db::Statement(transaccion, sql, false).execute();
        transaccion.commit();
    }
}

const std::vector<Paso>& Pasos() {
    // Add new steps at the end: a step may rely on every step before it.
    static const std::vector<Paso> pasos = {
        {QStringLiteral("días de horario con varios períodos"),
         [](db::Transaction& t) {
             // The earlier key is (ID_HORARIO, DIA), which has two columns. Once ID_PERIODO has
             // joined the key there are three, and the step no longer applies.
             return ColumnasClavePrimaria(t, QStringLiteral("DIAS_HORARIOS")).size() == 2;
         },
         [](db::Connection& c) {
             // The old constraint is dropped and committed first, because the new key takes the
             // same name, PK_DIAS_HORARIOS.
             EjecutarDdl(c, {QStringLiteral("alter table DIAS_HORARIOS drop constraint PK_DIAS_HORARIOS"),
                             QStringLiteral("alter table DIAS_HORARIOS add constraint PK_DIAS_HORARIOS "
                                            "primary key (ID_HORARIO, DIA, ID_PERIODO)")});
         }},
        // Created empty: whether the concepts of an earlier database still use the earlier
        // numbering of kinds is not known here, and only conceptfix may say it converted them.
        {QStringLiteral("registro de actualizaciones de datos"),
         [](db::Transaction& t) { return !ExisteTablaActualizacionesDatos(t); },
         [](db::Connection& c) { CrearTablaActualizacionesDatos(c); }},
        // The payment status windows and reports read one employee's history at a time.
        {QStringLiteral("historial de pagos por empleado"),
         [](db::Transaction& t) {
             // The step is due when either index is missing.
             return !ExisteIndice(t, QStringLiteral("IX_HIST_PAGOS_EMBAR_PERSONAL")) ||
                    !ExisteIndice(t, QStringLiteral("IX_HIST_PAGOS_ASO_PERSONAL"));
         },
         [](db::Connection& c) {
             // The indexes that are absent are listed, and this transaction is committed before
             // any DDL runs. An index that already exists is left out, so create index does not
             // fail on a name that is already taken.
             db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
             QStringList ddl;
             if (!ExisteIndice(t, QStringLiteral("IX_HIST_PAGOS_EMBAR_PERSONAL")))
                 ddl << QStringLiteral("create index IX_HIST_PAGOS_EMBAR_PERSONAL "
                                       "on HISTORICO_PAGOS_EMBAR (ID_PERSONAL, FECHA)");
             if (!ExisteIndice(t, QStringLiteral("IX_HIST_PAGOS_ASO_PERSONAL")))
                 ddl << QStringLiteral("create index IX_HIST_PAGOS_ASO_PERSONAL "
                                       "on HISTORICO_PAGOS_ASO (ID_PERSONAL, FECHA_HORA)");
             t.commit();
             EjecutarDdl(c, ddl);
         }},
        PasoFormatosArchivoReloj(),
        PasoIndicesAsistencia(),
        {QStringLiteral("índice de ausencias por empleado y día"),
         [](db::Transaction& t) { return !ExisteIndice(t, QStringLiteral("IX_AUSENCIAS_PERSONAL_FECHA")); },
         [](db::Connection& c) {
             EjecutarDdl(c, {QStringLiteral("create index IX_AUSENCIAS_PERSONAL_FECHA on AUSENCIAS (ID_PERSONAL, "
                                            "FECHA)")});
         }},
        {QStringLiteral("índices del historial de pagos y de los códigos de empleado"),
         FaltanIndicesHistorial, CrearIndicesHistorial},
    };
    return pasos;
}

} // namespace esquema

void ActualizarEsquema(db::Connection& conexion) {
    // Steps run in list order, so each one finds every earlier step already applied.
    for (const esquema::Paso& paso : esquema::Pasos()) {
        bool falta = false;
        {
            // The braces end this reading transaction before the step opens its own; falta carries
            // the answer out of it.
            db::Transaction lectura(conexion, {db::Isolation::ReadCommitted, true, 0});
            falta = paso.faltaAplicar(lectura);
        }
        if (!falta)
            continue;
        try {
            paso.aplicar(conexion);
        } catch (const db::Error& e) {
            // The step's description goes in front of the engine's text. For example: "No se pudo
            // actualizar la base de datos (índice de ausencias por empleado y día)." followed by
            // the engine's error, with its SQL and GDS codes kept.
            throw db::Error(QStringLiteral("No se pudo actualizar la base de datos (%1).\n\n%2")
                                .arg(paso.descripcion, e.message()),
                            e.sqlCode(), e.gdsCode());
        }
    }
}
