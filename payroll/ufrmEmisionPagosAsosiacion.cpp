#include "payroll/ufrmEmisionPagosAsosiacion.h"

#include "payroll/pagoshistorico.h"
#include "personnel/busquedaempleados.h"

#include "ui_uemisionpagos.h"

TfrmEmisionPagosAsosiacion::TfrmEmisionPagosAsosiacion(TdmSueldos& datos, QWidget* parent)
    : TfrmEmisionPagos(datos, OrigenEmisionPagosAsociacion,
                       QStringLiteral("reportePagosAsociacionSolidarista.lrf"), parent) {
    setObjectName(QStringLiteral("frmEmisionPagosAsosiacion"));
    setWindowTitle(QStringLiteral("frmEmisionPagosAsosiacion"));
    Controles().grpEmpleado->setTitle(QStringLiteral("Emplado:"));
    Controles().grpRangoFecha->setTitle(QStringLiteral("Rango de Fechas:"));
    Controles().edNombreEmpleado->setReadOnly(true);
}

void TfrmEmisionPagosAsosiacion::LlenarDetallePagos() {
    LlenarDetallePagosAsociaciones(Datos(), IdsEmpleadosSeleccionados);
}
