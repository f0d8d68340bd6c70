#pragma once

class TfrmPrincipal;

// Gives the main window the pay-run window ("frmLiquidacionesIndividuales"), embedded in its work
// area and opened on the current run from "Recibos de Pago Actual".
void RegistrarVentanaLiquidacion(TfrmPrincipal& principal);
