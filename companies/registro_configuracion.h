#pragma once

class TfrmPrincipal;

// Gives the main window the configuration window ("frmConfiguracion"), which its menu entry
// "Configuración" of "Herramientas y Configuración" opens.
void RegistrarVentanaConfiguracion(TfrmPrincipal& principal);
