/*
 * Registers the concepts window's factory, which builds it over the main window's data module.
 */
#include "payroll/registro_conceptos.h"

#include "core/uprincipal.h"
#include "payroll/uconceptos.h"

void RegistrarVentanaConceptos(TfrmPrincipal& principal) {
    TdmSueldos* datos = &principal.Datos();
    principal.RegistrarVentana(QStringLiteral("frmConceptos"), [datos] { return new TfrmConceptos(*datos); });
}
