#pragma once

class TfrmPrincipal;

// Gives the main window the module windows this program is built with.
void RegistrarVentanasModulos(TfrmPrincipal& principal);
