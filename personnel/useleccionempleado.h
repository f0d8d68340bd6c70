#pragma once

// The employee selection dialog: the caller shows it modally and, once it has closed, reads
// IdEmpleadoSeleccionado: the key of the employee chosen, or 0 when none was (an empty list,
// "Cancelar").

#include <QDialog>

#include <memory>

class TdmSueldos;

namespace data {
class TableModel;
}
namespace Ui {
class TfrmSeleccionEmpleado;
}

class TfrmSeleccionEmpleado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSeleccionEmpleado(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmSeleccionEmpleado() override;

    qint32 IdEmpleadoSeleccionado = 0;

    // Lists the active company's employees.
    void IniciarDatos();
    // Reads the list again by the search text and "Ver todos los empleados".
    void FiltrarPersonal();

    void edBuscarPorChange();
    void chkEmpresaActivaChange();
    void btnAceptarClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmSeleccionEmpleado> ui;
    TdmSueldos& datos_;
    data::TableModel* modelo_ = nullptr;
};
