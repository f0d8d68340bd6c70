/*
 * Registers factories for the two payment-status windows; each builds its window over the main
 * window's data module with the main window as parent, read when the factory runs.
 */
#include "payroll/registro_estadopagos.h"

#include "core/uprincipal.h"
#include "payroll/uEstadoAsociacionesSolidaristas.h"
#include "payroll/uestadoembargos.h"

void RegistrarVentanasEstadoPagos(TfrmPrincipal& principal) {
    principal.RegistrarVentana(QStringLiteral("frmEstadoEmbargos"), [&principal] {
        return new TfrmEstadoEmbargos(principal.Datos(), &principal);
    });
    principal.RegistrarVentana(QStringLiteral("frmEstadoAsociacionesSolidaristas"), [&principal] {
        return new TfrmEstadoAsociacionesSolidaristas(principal.Datos(), &principal);
    });
}
