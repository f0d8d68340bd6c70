/*
 * Registers the employee records window, built on demand and parented to the main window.
 */
#include "personnel/registro_personal.h"

#include "core/uprincipal.h"
#include "personnel/upersonal.h"

void RegistrarVentanaPersonal(TfrmPrincipal& principal) {
    principal.RegistrarVentana(QStringLiteral("frmPersonal"),
                               [&principal] { return new TfrmPersonal(principal.Datos(), &principal); });
}
