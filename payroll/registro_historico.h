#pragma once

class TfrmPrincipal;

// Gives the main window the run history ("frmHistoricoLiquidaciones"), embedded in its work area
// and opened from "Historico Recibos".
void RegistrarVentanaHistorico(TfrmPrincipal& principal);
