/*
 * Registers the run-history window's factory; the data module's address is taken once here and
 * every window built uses it.
 */
#include "payroll/registro_historico.h"

#include "core/uprincipal.h"
#include "payroll/uhistoricoliquidaciones.h"

void RegistrarVentanaHistorico(TfrmPrincipal& principal) {
    TdmSueldos* datos = &principal.Datos();
    principal.RegistrarVentana(QStringLiteral("frmHistoricoLiquidaciones"),
                               [datos] { return new TfrmHistoricoLiquidaciones(*datos); });
}
