/*
 * Association kind of the payments report window. The base gets the association origin and its
 * layout file. The constructor renames the window and its two group boxes and makes the
 * employee-name box read-only. LlenarDetallePagos fills the rows for the selected employee ids and
 * records the grand total the fill returns.
 */
#include "payroll/ufrmEmisionPagosAsosiacion.h"

#include "payroll/pagoshistorico.h"
#include "personnel/busquedaempleados.h"

#include "ui_uemisionpagos.h"

TfrmEmisionPagosAsosiacion::TfrmEmisionPagosAsosiacion(TdmSueldos& datos, QWidget* parent)
    : TfrmEmisionPagos(datos, OrigenEmisionPagosAsociacion,
                       QStringLiteral("reportePagosAsociacionSolidarista.lrf"), parent) {
    setObjectName(QStringLiteral("frmEmisionPagosAsosiacion"));
    // A caption of its own, not the form's internal name, and "Empleado" spelt right.
    setWindowTitle(QStringLiteral("Emision de reporte de asociaciones solidaristas"));
    Controles().grpEmpleado->setTitle(QStringLiteral("Empleado:"));
    Controles().grpRangoFecha->setTitle(QStringLiteral("Rango de Fechas:"));
    Controles().edNombreEmpleado->setReadOnly(true);
}

void TfrmEmisionPagosAsosiacion::LlenarDetallePagos() {
    AnotarGranTotal(LlenarDetallePagosAsociaciones(Datos(), IdsEmpleadosSeleccionados, Pagos()));
}
