#include "companies/registro_empresas.h"

#include "companies/uempresas.h"
#include "core/uconfiguracionini.h"
#include "core/uprincipal.h"

void RegistrarVentanaEmpresas(TfrmPrincipal& principal) {
    principal.RegistrarVentana(
        QStringLiteral("frmEmpresas"),
        [&principal] { return new TfrmEmpresas(principal.Datos(), &principal); },
        [](QWidget* ventana) {
            auto* empresas = static_cast<TfrmEmpresas*>(ventana);
            // The region is read at every opening, so a changed "datos.ini" counts at once.
            empresas->MostrarTablasEmpresa(!EsRegionCR());
            empresas->OcultarBotonesNumeroPatronal();
        });
}
