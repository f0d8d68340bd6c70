#pragma once

// The new-run dialog: the period paid (month and year), its dates and the kind of payment. Its
// accept closes the run that was the active company's active run when the dialog was made and
// appends the new one (TCierreLiquidacion), all or nothing; it ends with the OK result only when
// the new run exists. Should another clerk have made a new run in the meantime, the accept is
// refused rather than closing his. "Nuevo Pago" of the main window shows it modally before the
// pay-run window opens on the new run.

#include "payroll/cierreliquidacion.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QButtonGroup;
class QShowEvent;
class TdmSueldos;

namespace Ui {
class TfrmAgregarLiquidacion;
}

class TfrmAgregarLiquidacion : public QDialog {
    Q_OBJECT
public:
    // `hoy` is the date the dialog starts from (the dates, the month, the year list).
    explicit TfrmAgregarLiquidacion(TdmSueldos& datos, QWidget* parent = nullptr,
                                    const QDate& hoy = QDate::currentDate());
    ~TfrmAgregarLiquidacion() override;

    // ---- handlers
    void FormShow();
    void btnAceptarClick();
    void btnCancelarClick();

    // The radio item chosen under "Tipo de Pago:" (TCierreLiquidacion::TipoPago).
    int TipoPagoElegido() const;
    // The period text the accept stores.
    QString TextoPeriodo() const;
    // What the accept did; IdLiquidacionNueva 0 until it succeeded.
    const TResultadoCierre& Resultado() const { return resultado_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The month's entry index: the chosen entry, or the entry whose text was typed; -1 for none.
    int IndiceMes() const;

    std::unique_ptr<Ui::TfrmAgregarLiquidacion> ui;
    TdmSueldos& datos_;
    QDate hoy_;
    // The run the accept closes; 0 when the company had none.
    int idLiquidacionACerrar_ = 0;
    QButtonGroup* tiposPago_ = nullptr;
    TResultadoCierre resultado_;
    bool mostrado_ = false;
};
