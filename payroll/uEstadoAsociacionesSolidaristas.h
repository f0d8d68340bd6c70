#pragma once

// The association status window: an employee's solidarity-association contributions, his part
// and the employer's; "Reportes" opens the association payments report. Enter in a date edit
// applies the date filter.

#include "payroll/uestadopagos.h"

class TfrmEstadoAsociacionesSolidaristas : public TfrmEstadoPagos {
    Q_OBJECT
public:
    explicit TfrmEstadoAsociacionesSolidaristas(TdmSueldos& datos, QWidget* parent = nullptr);

    // Enter applies the filter.
    void FiltrarConEnter(int tecla);

protected:
    void FiltrarHistoricoEmpleado(int idEmpleado, const QDate& desde, const QDate& hasta) override;
    std::unique_ptr<TfrmEmisionPagos> CrearReporte() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
