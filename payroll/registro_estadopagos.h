#pragma once

class TfrmPrincipal;

// Gives the main window the garnishment and association status windows ("frmEstadoEmbargos",
// "frmEstadoAsociacionesSolidaristas"), embedded in its work area from "Control de Pagos".
void RegistrarVentanasEstadoPagos(TfrmPrincipal& principal);
