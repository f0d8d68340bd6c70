#pragma once

// The manual-mark dialog: adds a mark for an active employee of the active company, or, opened
// with a mark's key, changes that mark's date, time and kind (its employee stays). A mark
// identical to one stored (same employee, date, time and kind) is refused; a mark of the same
// kind as the employee's newest one asks first. After a save, and on "Cancelar", the attendance
// window lists every mark of the company again.

#include <QDialog>

#include <memory>

class TdmSueldos;
class TfrmAsistencia;

namespace Ui {
class TfrmNuevaMarca;
}

class TfrmNuevaMarca : public QDialog {
    Q_OBJECT
public:
    // `modificando` false adds a mark; true modifies mark `idMarca` (nothing, when it is 0 or gone).
    TfrmNuevaMarca(TdmSueldos& datos, TfrmAsistencia& asistencia, bool modificando, int idMarca,
                   QWidget* parent = nullptr);
    ~TfrmNuevaMarca() override;

    int IdMarca = 0;

    void FormCreate();
    void btnAceptarClick();
    void btnCancelarClick();
    void CerrarYRefrescar();

private:
    int idEmpleado() const;

    std::unique_ptr<Ui::TfrmNuevaMarca> ui;
    TdmSueldos& datos_;
    TfrmAsistencia& asistencia_;
    bool modificando_ = false;
    int idEmpleadoMarca_ = 0;
};
