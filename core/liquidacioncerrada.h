#pragma once

// The receipt lines of a closed run are frozen by the database itself (db/schema.sql, trigger
// RECIBOS_LIQUIDACION_ACTIVA): every insert, update or delete of a line whose run is not active
// is refused with a message for the clerk. Two writers of both programs may still touch them, each
// in a transaction of its own that says so here before it writes:
// - the run history, which deletes a closed run, or one employee's receipt of it, together with
//   what its closing recorded;
// - the concept-kind utility, which renumbers TIPO and changes nothing else.
// The permission lasts until the transaction ends; no other path of either program asks for it.

#include "platform/db/database.h"

enum class EscrituraLiquidacionCerrada { Borrar, Renumerar };

void PermitirEscrituraLiquidacionCerrada(db::Transaction& transaccion, EscrituraLiquidacionCerrada permiso);
