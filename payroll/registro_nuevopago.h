#pragma once

class TfrmPrincipal;

// "Nuevo Pago": the new-run dialog, modal over the main window, then the pay-run window
// ("frmLiquidacionesIndividuales") on the new run. Cancelling tells the operator "Proceso de
// liquidación cancelado" and leaves the work area empty.
//
// It replaces the main window's opening of the pay-run window for both modes (the current run
// opens that window as it is registered), so it is called after the pay-run window is registered.
void RegistrarNuevoPago(TfrmPrincipal& principal);

// The dialog part alone: the other windows closed, the dialog shown modally; true when the new
// run was made, otherwise the operator has read "Proceso de liquidación cancelado".
bool PedirNuevoPago(TfrmPrincipal& principal);
