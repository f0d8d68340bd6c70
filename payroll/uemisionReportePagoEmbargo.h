#pragma once

// The garnishment payments report window: every garnishment payment of the chosen employees, with
// the balance left after each, on "reportePagosEmbargoSalarial.lrf".

#include "payroll/uemisionpagos.h"

class TfrmEmisionReportePagoEmbargo : public TfrmEmisionPagos {
    Q_OBJECT
public:
    explicit TfrmEmisionReportePagoEmbargo(TdmSueldos& datos, QWidget* parent = nullptr);

    void LlenarDetallePagos() override;
};
