#pragma once

class TfrmPrincipal;

// Gives the main window the windows of "Configuracion Control Asistencia": "frmPeriodos",
// "frmHorarios", "frmHorariosEmpleados" and "frmDiasFestivos".
void RegistrarVentanasControlAsistencia(TfrmPrincipal& principal);
