#pragma once

// The pay-run window as the window tests open it: on the fixture's database, shown at its usual
// size, and filled through the entry points in the order the main window calls them for the
// current run.

#include "payroll/uliquidacionesindividuales.h"
#include "tests/payroll/liquidacionprueba.h"

#include <memory>

inline std::unique_ptr<TfrmLiquidacionesIndividuales> AbrirLiquidacion(BaseLiquidacion& base) {
    base.Activar();
    auto ventana = std::make_unique<TfrmLiquidacionesIndividuales>(*base.datos);
    ventana->resize(1185, 640);
    ventana->show();
    ventana->CargarDatosFijos();
    ventana->MostrarDatosLiquidacion(ventana->IdLiquidacion(), ventana->IdEmpresa());
    ventana->CargarDatos();
    ventana->MostrarPeriodoLiquidado();
    return ventana;
}
