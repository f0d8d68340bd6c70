#pragma once

// What databases of earlier versions lack to keep closed runs closed and receipts without a
// concept twice: the exceptions and the trigger that refuse writes of receipt lines whose run is
// not active, or whose concept the receipt already holds (RECIBOS_LIQUIDACION_ACTIVA), the table
// where a closing under way says so (CIERRES_EN_CURSO), and the receipts' turns that order two
// writers of one receipt (TURNOS_RECIBOS, TOMAR_TURNO_RECIBO); a trigger of an earlier version is
// replaced.
// They are taken from db/schema.sql itself, built into the program, so an upgraded database gets
// exactly what a new one is made with.

#include "core/esquema.h"

namespace esquema {

Paso PasoRecibosLiquidacionCerrada();

} // namespace esquema
