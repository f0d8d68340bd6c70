/*
 * Specialises the payment-status window for association contributions. The base gets the title,
 * the contribution history dataset and the grid columns with their headers, and this class
 * supplies the per-employee filter and the report window. Key presses in either date edit are
 * watched so that Enter applies the filter, then passed on.
 */
#include "payroll/uEstadoAsociacionesSolidaristas.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/pagoshistorico.h"
#include "payroll/ufrmEmisionPagosAsosiacion.h"

#include "ui_uestadopagos.h"

#include <QKeyEvent>

// Both lists hold eight entries and pair by position, e.g. IMP_APORTE_EMP with "Imp. Ap. Emp.", so
// they must keep the same order.
TfrmEstadoAsociacionesSolidaristas::TfrmEstadoAsociacionesSolidaristas(TdmSueldos& datos, QWidget* parent)
    : TfrmEstadoPagos(
          datos, QStringLiteral("ESTADO APORTE ASOCIACIONES SOLIDARISTAS"), datos.dsHistoricoAporteAsociacion,
          {QStringLiteral("COD_ASOCIACION"), QStringLiteral("NOMBRE"), QStringLiteral("FECHA_HORA"),
           QStringLiteral("BASICO"), QStringLiteral("PORC_APORTE_EMP"), QStringLiteral("IMP_APORTE_EMP"),
           QStringLiteral("PORC_APORTE_EMPRE"), QStringLiteral("IMP_APORTE_EMPRE")},
          {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Fecha y Hora"),
           QStringLiteral("Salario Basico"), QStringLiteral("Porc. Ap. Emp."),
           QStringLiteral("Imp. Ap. Emp."), QStringLiteral("Porc. Ap. Empre"),
           QStringLiteral("Imp. Ap. Empre")},
          parent) {
    Controles().eddtFechaDesde->installEventFilter(this);
    Controles().eddtFechaHasta->installEventFilter(this);
}

bool TfrmEstadoAsociacionesSolidaristas::eventFilter(QObject* objeto, QEvent* evento) {
    if ((objeto == Controles().eddtFechaDesde || objeto == Controles().eddtFechaHasta) &&
        evento->type() == QEvent::KeyPress)
        FiltrarConEnter(static_cast<QKeyEvent*>(evento)->key());
    // The key press is not consumed here: after the filter runs it still goes to the base filter.
    return TfrmEstadoPagos::eventFilter(objeto, evento);
}

void TfrmEstadoAsociacionesSolidaristas::FiltrarConEnter(int tecla) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return;
    // Return and keypad Enter both apply the filter, just as the filter button does.
    btnAplicarFiltroClick();
}

void TfrmEstadoAsociacionesSolidaristas::FiltrarHistoricoEmpleado(int idEmpleado, const QDate& desde,
                                                                  const QDate& hasta) {
    FiltrarHistoricoAsociaciones(Datos(), idEmpleado, desde, hasta);
}

std::unique_ptr<TfrmEmisionPagos> TfrmEstadoAsociacionesSolidaristas::CrearReporte() {
    return std::make_unique<TfrmEmisionPagosAsosiacion>(Datos(), this);
}
