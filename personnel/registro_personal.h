#pragma once

class TfrmPrincipal;

// Gives the main window the employee records window ("frmPersonal").
void RegistrarVentanaPersonal(TfrmPrincipal& principal);
