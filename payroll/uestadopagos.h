#pragma once

// What the garnishment and association status windows share: one employee at a time (the active
// company's first by name when the window opens, another through "Cambiar Empleado"), his
// payment history as recorded when runs were closed, narrowed to a date range when both dates are
// given, and the payment report window of the kind. Each window says which history it shows, with
// which columns, and which report it opens.

#include <QDate>
#include <QWidget>

#include <memory>

class TdmSueldos;
class TfrmEmisionPagos;

namespace data {
class Dataset;
class TableModel;
} // namespace data
namespace Ui {
class TfrmEstadoPagos;
}

class TfrmEstadoPagos : public QWidget {
    Q_OBJECT
public:
    ~TfrmEstadoPagos() override;

    // ID_PERSONAL of the employee shown; 0 for none.
    int IdEmpleado() const { return IdEmpleado_; }

    void MostrarPrimerEmpleado();
    void FiltrarHistorico();
    void SeleccionarEmpleado();
    // The report window of the kind, shown modally over the payments of the range last applied.
    void MostrarReporte();

    void FormShow();
    void btnAplicarFiltroClick();
    void btnCerrarPersonal1Click();
    void btnReportesClick();
    void btnCerrarPersonalClick();

protected:
    TfrmEstadoPagos(TdmSueldos& datos, const QString& titulo, data::Dataset* historico,
                    const QStringList& columnas, const QStringList& titulos, QWidget* parent);

    // The window's own history table object shows the rows of `idEmpleado` in the range; an
    // invalid date stands for one not given.
    virtual void FiltrarHistoricoEmpleado(int idEmpleado, const QDate& desde, const QDate& hasta) = 0;
    // A new payment report window of the kind.
    virtual std::unique_ptr<TfrmEmisionPagos> CrearReporte() = 0;

    void showEvent(QShowEvent* event) override;
    TdmSueldos& Datos() const { return datos_; }
    Ui::TfrmEstadoPagos& Controles() const { return *ui; }

private:
    void mostrarEmpleado(const QString& codigo, const QString& nombre);

    std::unique_ptr<Ui::TfrmEstadoPagos> ui;
    TdmSueldos& datos_;
    data::TableModel* modelo_ = nullptr;
    int IdEmpleado_ = 0;
    // The dates of the filter last applied to the grid; invalid when it had none.
    QDate desdeFiltrado_;
    QDate hastaFiltrado_;
};
