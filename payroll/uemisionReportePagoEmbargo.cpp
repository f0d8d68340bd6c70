/*
 * Specializes the shared payment report window for garnishments: the base gets this window's
 * employee-search origin code and layout file, and the detail step is filled here.
 */
#include "payroll/uemisionReportePagoEmbargo.h"

#include "payroll/pagoshistorico.h"
#include "personnel/busquedaempleados.h"

TfrmEmisionReportePagoEmbargo::TfrmEmisionReportePagoEmbargo(TdmSueldos& datos, QWidget* parent)
    : TfrmEmisionPagos(datos, OrigenEmisionReportePagoEmbargo,
                       QStringLiteral("reportePagosEmbargoSalarial.lrf"), parent) {
    setObjectName(QStringLiteral("frmEmisionReportePagoEmbargo"));
    setWindowTitle(QStringLiteral("Emision de reporte de embargo "));
}

void TfrmEmisionReportePagoEmbargo::LlenarDetallePagos() {
    // The total the filler returns is what gets recorded as GRAN_TOTAL.
    AnotarGranTotal(LlenarDetallePagosEmbargos(Datos(), IdsEmpleadosSeleccionados, Pagos()));
}
