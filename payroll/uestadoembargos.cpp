/*
 * Completes the shared payment-status window for garnishments. The base constructor gets the
 * garnishment history table object, five of its fields and a caption for each. The date filter
 * goes to FiltrarHistoricoEmbargos, and the report button opens a new
 * TfrmEmisionReportePagoEmbargo.
 */
#include "payroll/uestadoembargos.h"

#include "core/udatos.h"
#include "payroll/pagoshistorico.h"
#include "payroll/uemisionReportePagoEmbargo.h"

TfrmEstadoEmbargos::TfrmEstadoEmbargos(TdmSueldos& datos, QWidget* parent)
    : TfrmEstadoPagos(datos, QStringLiteral("ESTADO DE PAGOS A EMBARGOS"), datos.dsHistoricoAporteEmbargo,
                      {QStringLiteral("DESCRIPCION"), QStringLiteral("FECHA"), QStringLiteral("HORA"),
                       QStringLiteral("MONTO"), QStringLiteral("SALDO_ACTUAL")},
                      {QStringLiteral("Descripción"), QStringLiteral("Fecha"), QStringLiteral("Hora"),
                       QStringLiteral("Importe"), QStringLiteral("Saldo")},
                      parent) {}

void TfrmEstadoEmbargos::FiltrarHistoricoEmpleado(int idEmpleado, const QDate& desde, const QDate& hasta) {
    FiltrarHistoricoEmbargos(Datos(), idEmpleado, desde, hasta);
}

std::unique_ptr<TfrmEmisionPagos> TfrmEstadoEmbargos::CrearReporte() {
    return std::make_unique<TfrmEmisionReportePagoEmbargo>(Datos(), this);
}
