#include "payroll/registro_nuevopago.h"

#include "core/mensajes.h"
#include "core/uprincipal.h"
#include "payroll/uagregarliquidacion.h"

namespace {

const QString kVentanaLiquidacion = QStringLiteral("frmLiquidacionesIndividuales");
const QString kDialogo = QStringLiteral("frmAgregarLiquidacion");

} // namespace

bool PedirNuevoPago(TfrmPrincipal& principal) {
    // Whatever the answer, every open window goes first, the pay-run window of the run about to
    // be closed too: a cancelled new run leaves the work area empty.
    principal.CerrarOtrasVentanas(kDialogo);
    TfrmAgregarLiquidacion dialogo(principal.Datos(), &principal);
    dialogo.setObjectName(kDialogo);
    if (dialogo.exec() == QDialog::Accepted)
        return true;
    MostrarInformacion(&principal, QStringLiteral("Proceso de liquidación cancelado"));
    return false;
}

void RegistrarNuevoPago(TfrmPrincipal& principal) {
    principal.RegistrarAperturaLiquidacion([](TfrmPrincipal& p, int modo) {
        if (modo == 2 && !PedirNuevoPago(p))
            return;
        // The pay-run window's own opening reads the active run, which is now the new one, and
        // lists the active employees with an empty receipt.
        p.AbrirVentana(kVentanaLiquidacion);
    });
}
