#pragma once

// The active company and its active pay run, asked of the data module. The data module answers
// these itself (TdmSueldos::TraerEmpresaActiva and the rest); new code calls it directly.

#include "core/udatos.h"

#include <QString>

inline int TraerEmpresaActiva(TdmSueldos& datos) {
    return datos.TraerEmpresaActiva();
}
inline QString TraerRazonSocialEmpresaActiva(TdmSueldos& datos) {
    return datos.TraerRazonSocialEmpresaActiva();
}
inline int TraerLiquidacionActiva(TdmSueldos& datos) {
    return datos.TraerLiquidacionActiva();
}
inline QString TraerFechaLiquidacionActual(TdmSueldos& datos) {
    return datos.TraerFechaLiquidacionActual();
}
