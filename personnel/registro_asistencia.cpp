/*
 * Gives the main window factories for the attendance and clock-file import windows, each built on
 * demand from the main window's data module and parented to it.
 */
#include "personnel/registro_asistencia.h"

#include "core/uprincipal.h"
#include "personnel/uasistencia.h"
#include "personnel/uimportacionasistenciaprn.h"

void RegistrarVentanasAsistencia(TfrmPrincipal& principal) {
    principal.RegistrarVentana(QStringLiteral("frmAsistencia"),
                               [&principal] { return new TfrmAsistencia(principal.Datos(), &principal); });
    principal.RegistrarVentana(QStringLiteral("frmImportacionAsistenciaPRN"), [&principal] {
        return new TfrmImportacionAsistenciaPRN(principal.Datos(), &principal);
    });
}
