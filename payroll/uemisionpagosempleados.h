#pragma once

// The payments report window: the operator picks employees with the employee search dialog and
// a range of payment dates; "Emitir" fills the report tables (a progress window shows how far it
// got), shows the report's preview and empties the tables when the preview closes.

#include <QDialog>
#include <QList>

#include <memory>

class TdmSueldos;

namespace Ui {
class TfrmEmisionPagosEmpleados;
}

class TfrmEmisionPagosEmpleados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmisionPagosEmpleados(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmEmisionPagosEmpleados() override;

    // Filled by the employee search dialog (origin 4); empty when the window opens.
    QList<qint32> IdsEmpleadosSeleccionados;

    void btnBuscarEmpleadoClick();
    void btnEmitirClick();
    void btnCerrarClick();

private:
    std::unique_ptr<Ui::TfrmEmisionPagosEmpleados> ui;
    TdmSueldos& datos_;
};
