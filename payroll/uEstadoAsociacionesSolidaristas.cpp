#include "payroll/uEstadoAsociacionesSolidaristas.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/pagoshistorico.h"
#include "payroll/ufrmEmisionPagosAsosiacion.h"

#include "ui_uestadopagos.h"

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
    for (widgets::DateEdit* fecha : {Controles().eddtFechaDesde, Controles().eddtFechaHasta})
        connect(fecha, &widgets::DateEdit::returnPressed, this,
                &TfrmEstadoAsociacionesSolidaristas::FiltrarConEnter);
}

void TfrmEstadoAsociacionesSolidaristas::FiltrarConEnter() {
    btnAplicarFiltroClick();
}

void TfrmEstadoAsociacionesSolidaristas::FiltrarHistoricoEmpleado(int idEmpleado, const QDate& desde,
                                                                  const QDate& hasta) {
    FiltrarHistoricoAsociaciones(Datos(), idEmpleado, desde, hasta);
}

std::unique_ptr<TfrmEmisionPagos> TfrmEstadoAsociacionesSolidaristas::CrearReporte() {
    return std::make_unique<TfrmEmisionPagosAsosiacion>(Datos(), this);
}
