/*
 * Registers the pay-run window with its factory and a callback that reloads a given window; the
 * run opening then opens it for mode 1, and otherwise only says the function is unavailable.
 */
#include "payroll/registro_liquidacion.h"

#include "core/mensajes.h"
#include "core/uprincipal.h"
#include "payroll/uliquidacionesindividuales.h"

namespace {

const QString kNombreVentana = QStringLiteral("frmLiquidacionesIndividuales");

} // namespace

void RegistrarVentanaLiquidacion(TfrmPrincipal& principal) {
    TdmSueldos* datos = &principal.Datos();
    principal.RegistrarVentana(
        kNombreVentana, [datos] { return new TfrmLiquidacionesIndividuales(*datos); },
        [](QWidget* ventana) {
            // The callback receives a QWidget and casts it back to this factory's type; the reload
            // runs fixed data, the run, the data, then the period.
            auto* liquidacion = static_cast<TfrmLiquidacionesIndividuales*>(ventana);
            liquidacion->CargarDatosFijos();
            liquidacion->MostrarDatosLiquidacion(liquidacion->IdLiquidacion(), liquidacion->IdEmpresa());
            liquidacion->CargarDatos();
            liquidacion->MostrarPeriodoLiquidado();
        });
    principal.RegistrarAperturaLiquidacion([](TfrmPrincipal& p, int modo) {
        if (modo == 1) {
            p.AbrirVentana(kNombreVentana);
            return;
        }
        // A new run needs the new-run dialog, which closes the previous run first.
        MostrarInformacion(&p, QStringLiteral("Esta función aún no está disponible."));
    });
}
