/*
 * Registers the configuration window. Its factory passes the logged-in user's id, or 0 when no
 * user is logged in.
 */
#include "companies/registro_configuracion.h"

#include "companies/uconfiguracion.h"
#include "core/uprincipal.h"
#include "core/usuariologeado.h"

void RegistrarVentanaConfiguracion(TfrmPrincipal& principal) {
    principal.RegistrarVentana(QStringLiteral("frmConfiguracion"), [&principal]() -> QWidget* {
        const int usuario = principal.usuarioLog != nullptr ? principal.usuarioLog->GetIdUsuario() : 0;
        return new TfrmConfiguracion(principal.Datos(), usuario);
    });
}
