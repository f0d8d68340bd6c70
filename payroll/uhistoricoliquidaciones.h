#pragma once

// The run history: the closed runs of the active company, the employees of the chosen run, the
// chosen employee's receipt lines with their totals by kind; from its pop-up menus a closed run
// is made active again or deleted, or one employee's receipt is deleted (THistoricoReglas);
// "Reportes" opens the payments report over it.
//
// It shows the data module's run, employee and historic receipt-line table objects, whose
// statements it replaces and leaves so.

#include "payroll/historicoreglas.h"

#include <QWidget>

#include <functional>
#include <memory>

class TdmSueldos;

namespace data {
class TableModel;
}
namespace Ui {
class TfrmHistoricoLiquidaciones;
}

class TfrmHistoricoLiquidaciones : public QWidget {
    Q_OBJECT
public:
    // Lists the closed runs, the employees of the oldest and an empty receipt.
    explicit TfrmHistoricoLiquidaciones(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmHistoricoLiquidaciones() override;

    void MostrarLiquidacionesCerradas();
    void FiltrarLiquidaciones();
    void FiltrarPersonal();
    void MostrarTodoPersonal();
    void MostrarRecibo();
    void VaciarRecibo();
    void CalcularTotalesRecibo();

    // The keys of the rows chosen in the run and employee grids; 0 when the list is empty.
    int IdLiquidacionSeleccionada() const;
    int IdPersonalSeleccionado() const;

    void btnAplicarFiltroLiquidacionesClick();
    void btnVerTodoLiquidacionesClick();
    void btnAplicarFiltroPersonalClick();
    void btnVerTodoPersonalClick();
    void grdEmpleadosCellClick();
    void mnuItReactivarLiquidacionClick();
    void mnuItEliminarLiquidacionClick();
    void mnuItEliminarReciboClick();
    void btnReportesClick();
    void spbtnSalir1Click();

protected:
    // Enter in a filter edit applies its filter.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    // Runs a list reload; a database error is shown and the list stays as it was.
    template <typename F> void Intentar(F&& hacer);
    // The pop-up actions: nothing without a run and an employee listed; the question, the
    // action, the lists again, and the outcome.
    template <typename F> void Actuar(const QString& pregunta, F&& accion);
    void SeguirGrilla(class QTableView* grilla, data::TableModel* modelo, std::function<void()> elegida);
    // An empty receipt with its totals at zero, the receipt's table object read again only when
    // it holds lines.
    void OlvidarRecibo();

    std::unique_ptr<Ui::TfrmHistoricoLiquidaciones> ui;
    TdmSueldos& datos_;
    THistoricoReglas reglas_;
    data::TableModel* modeloLiquidaciones_ = nullptr;
    data::TableModel* modeloEmpleados_ = nullptr;
    data::TableModel* modeloRecibo_ = nullptr;
    // The run and employee whose receipt the line grid shows; zeros while it is empty.
    struct ReciboMostrado {
        int Liquidacion = 0;
        int Personal = 0;
        bool operator==(const ReciboMostrado&) const = default;
    } reciboMostrado_;
};
