#pragma once

class TfrmPrincipal;

// Gives the main window the absences ("frmAusencias"), vacations ("frmVacaciones") and
// disability leave ("frmIncapacidades") windows.
void RegistrarVentanasLicencias(TfrmPrincipal& principal);
