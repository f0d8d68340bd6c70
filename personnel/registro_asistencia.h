#pragma once

class TfrmPrincipal;

// The attendance window and the clock-file layout settings, opened from the main window.
void RegistrarVentanasAsistencia(TfrmPrincipal& principal);
