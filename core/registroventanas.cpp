#include "core/registroventanas.h"

#include "core/uprincipal.h"
#include "companies/registro_asistencia.h"
#include "companies/registro_configuracion.h"
#include "companies/registro_empresas.h"
#include "payroll/registro_conceptos.h"
#include "payroll/registro_estadopagos.h"
#include "payroll/registro_historico.h"
#include "payroll/registro_liquidacion.h"
#include "payroll/registro_nuevopago.h"
#include "personnel/registro_asistencia.h"
#include "personnel/registro_licencias.h"
#include "personnel/registro_personal.h"

// Each module window is registered here under its instance name, with the factory that makes a
// new instance at every opening and, when its opening has steps of its own, what to do once it is
// placed and before it is shown; for example:
//
//     principal.RegistrarVentana(QStringLiteral("frmEmpresas"), [] { return new TfrmEmpresas; },
//                                [](QWidget* ventana) {
//                                    auto* empresas = static_cast<TfrmEmpresas*>(ventana);
//                                    empresas->TabSheet5->setVisible(!EsRegionCR());
//                                });
//
// The pay-run window, which opens together with the new-run dialog, registers its whole opening:
//
//     principal.RegistrarAperturaLiquidacion([](TfrmPrincipal& p, int modo) { ... });
//
// The library that holds a window is linked to the program in that module's CMakeLists.txt:
//     target_link_libraries(Veltrax5 PRIVATE veltrax_ventanas_<module>)
void RegistrarVentanasModulos(TfrmPrincipal& principal) {
    RegistrarVentanaEmpresas(principal);
    RegistrarVentanaConfiguracion(principal);
    RegistrarVentanasControlAsistencia(principal);
    RegistrarVentanaConceptos(principal);
    RegistrarVentanaLiquidacion(principal);
    // Replaces the pay-run opening for a new run, so it comes after the pay-run window.
    RegistrarNuevoPago(principal);
    RegistrarVentanaPersonal(principal);
    RegistrarVentanasEstadoPagos(principal);
    RegistrarVentanasAsistencia(principal);
    RegistrarVentanasLicencias(principal);
    RegistrarVentanaHistorico(principal);
}
