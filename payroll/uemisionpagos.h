#pragma once

// What the garnishment and association payment report windows share: employees chosen with the
// employee search dialog, a date range, and "Emitir", which fills the report variables, one
// summary row per employee with his attendance counters over the range, the kind's payment lines
// of those employees with their totals and shows the kind's layout. A failure is told and the
// window stays open.
//
// The payment lines are those of the range the status window that opened the report was
// filtered by, which the report prints; all of them when it was not.

#include "payroll/pagoshistorico.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <memory>

class TdmSueldos;
class QLineEdit;

namespace Ui {
class TfrmEmisionPagos;
}

class TfrmEmisionPagos : public QDialog {
    Q_OBJECT
public:
    ~TfrmEmisionPagos() override;

    // Filled by the employee search dialog; empty when the window opens.
    QList<qint32> IdsEmpleadosSeleccionados;
    QLineEdit* edNombreEmpleado() const;

    QDate FechaDesde() const;
    QDate FechaHasta() const;

    const RangoPagos& Pagos() const { return pagos_; }
    // Also said in the window, as the report will print it.
    void AsignarRangoPagos(const RangoPagos& pagos);

    void CargarVariablesReporte();
    void LlenarResumenEmpleados();
    // The kind's payment lines and GRAN_TOTAL.
    virtual void LlenarDetallePagos() = 0;
    void CargarReporte();

    void FormShow();
    void edNombreEmpleadoEnter();
    void btnBuscarEmpleadoClick();
    void btnEmitirClick();
    void btnCerrarClick();

protected:
    // `origen` is the employee search dialog's code for the window; `archivo` its layout.
    TfrmEmisionPagos(TdmSueldos& datos, qint16 origen, const QString& archivo, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    TdmSueldos& Datos() const { return datos_; }
    Ui::TfrmEmisionPagos& Controles() const { return *ui; }

private:
    std::unique_ptr<Ui::TfrmEmisionPagos> ui;
    TdmSueldos& datos_;
    qint16 origen_;
    QString archivo_;
    RangoPagos pagos_;
};
