#pragma once

class TfrmPrincipal;

// Gives the main window the companies window, opened from its button "Empresas".
void RegistrarVentanaEmpresas(TfrmPrincipal& principal);
