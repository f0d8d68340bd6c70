#pragma once

// ACTUALIZACIONES_DATOS records the changes of data that a database takes once in its life (the
// renumbering of concept kinds by conceptfix). Both programs may meet a database made before the
// table existed, so both can make it.

#include "platform/db/database.h"

bool ExisteTablaActualizacionesDatos(db::Transaction& transaccion);
// Creates the table (committed on its own, as DDL is).
void CrearTablaActualizacionesDatos(db::Connection& conexion);
