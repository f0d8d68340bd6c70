/*
 * Looks for and creates ACTUALIZACIONES_DATOS. The lookup reads the system catalogue RDB$RELATIONS
 * inside the caller's transaction. The creation runs in a transaction of its own and commits it,
 * so the table exists for every transaction started afterwards.
 */
#include "core/actualizacionesdatos.h"

bool ExisteTablaActualizacionesDatos(db::Transaction& transaccion) {
    return !db::queryValue(transaccion,
                           QStringLiteral("select 1 from RDB$RELATIONS "
                                          "where RDB$RELATION_NAME = 'ACTUALIZACIONES_DATOS'"))
                .isNull();
}

void CrearTablaActualizacionesDatos(db::Connection& conexion) {
    db::Transaction ddl(conexion);
    db::Statement(ddl,
                  QStringLiteral("create table ACTUALIZACIONES_DATOS ("
                                 "NOMBRE varchar(60) not null, "
                                 "FECHA timestamp default current_timestamp, "
                                 "constraint PK_ACTUALIZACIONES_DATOS primary key (NOMBRE))"),
                  false)
        .execute();
    ddl.commit();
}
