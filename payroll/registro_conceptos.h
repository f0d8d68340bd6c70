#pragma once

class TfrmPrincipal;

// Gives the main window the concepts window ("frmConceptos"), embedded in its work area.
void RegistrarVentanaConceptos(TfrmPrincipal& principal);
