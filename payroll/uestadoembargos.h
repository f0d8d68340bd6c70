#pragma once

// The garnishment status window: an employee's garnishment payments, with the balance left after
// each; "Reportes" opens the garnishment payments report.

#include "payroll/uestadopagos.h"

class TfrmEstadoEmbargos : public TfrmEstadoPagos {
    Q_OBJECT
public:
    explicit TfrmEstadoEmbargos(TdmSueldos& datos, QWidget* parent = nullptr);

protected:
    void FiltrarHistoricoEmpleado(int idEmpleado, const QDate& desde, const QDate& hasta) override;
    std::unique_ptr<TfrmEmisionPagos> CrearReporte() override;
};
