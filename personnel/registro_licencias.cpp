/*
 * Registers the three leave windows under their names; each factory builds its window from the
 * main window's data module and parents it to the main window.
 */
#include "personnel/registro_licencias.h"

#include "core/uprincipal.h"
#include "core/usuariologeado.h"
#include "personnel/uausencias.h"
#include "personnel/uincapacidades.h"
#include "personnel/uvacaciones.h"

void RegistrarVentanasLicencias(TfrmPrincipal& principal) {
    principal.RegistrarVentana(QStringLiteral("frmAusencias"),
                               [&principal] { return new TfrmAusencias(principal.Datos(), &principal); });
    principal.RegistrarVentana(QStringLiteral("frmVacaciones"), [&principal] {
        // The logged user's id is read each time the window is built, and is 0 when nobody is
        // logged in.
        const int idUsuario = principal.usuarioLog ? principal.usuarioLog->GetIdUsuario() : 0;
        return new TfrmVacaciones(principal.Datos(), idUsuario, &principal);
    });
    principal.RegistrarVentana(QStringLiteral("frmIncapacidades"),
                               [&principal] { return new TfrmIncapacidades(principal.Datos(), &principal); });
}
