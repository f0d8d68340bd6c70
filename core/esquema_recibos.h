#pragma once

// What databases of earlier versions lack to keep closed runs closed: the exception and the
// trigger that refuse writes of receipt lines whose run is not active (RECIBOS_LIQUIDACION_ACTIVA),
// and the table where a closing under way says so (CIERRES_EN_CURSO); a trigger of an earlier
// version that does not look at that table is replaced.
// They are taken from db/schema.sql itself, built into the program, so an upgraded database gets
// exactly what a new one is made with.

#include "core/esquema.h"

namespace esquema {

Paso PasoRecibosLiquidacionCerrada();

} // namespace esquema
