#pragma once

// What databases of earlier versions lack for attendance: the date and time layouts of clock
// files in CONF_CSV, and the indexes that the attendance filters, the duplicate check of marks
// and the justification look-up read by.

#include "core/esquema.h"

namespace esquema {

Paso PasoFormatosArchivoReloj();
Paso PasoIndicesAsistencia();

} // namespace esquema
