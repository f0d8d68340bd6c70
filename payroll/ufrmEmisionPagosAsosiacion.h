#pragma once

// The association payments report window: every solidarity-association contribution of the
// chosen employees, on a layout of its own, "reportePagosAsociacionSolidarista.lrf".

#include "payroll/uemisionpagos.h"

class TfrmEmisionPagosAsosiacion : public TfrmEmisionPagos {
    Q_OBJECT
public:
    explicit TfrmEmisionPagosAsosiacion(TdmSueldos& datos, QWidget* parent = nullptr);

    void LlenarDetallePagos() override;
};
