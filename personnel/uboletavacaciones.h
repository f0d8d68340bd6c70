#pragma once

// The vacation request form ("Boleta de Solicitud de Vacaciones"): one request of one of the
// active company's active employees, taken off that employee's balance of vacation days. Shown
// modally by the vacations window, which lists its requests again once one is stored (exec()
// returns Accepted).

#include <QDialog>

#include <memory>

class TdmSueldos;

namespace Ui {
class TfrmBoletaVacaciones;
}

class TfrmBoletaVacaciones : public QDialog {
    Q_OBJECT
public:
    // `idUsuario` is the user the request is recorded by.
    TfrmBoletaVacaciones(TdmSueldos& datos, int idUsuario, QWidget* parent = nullptr);
    ~TfrmBoletaVacaciones() override;

    void edCantidadDiasExit();
    void eddtFechaRegresoChange();
    void btnAceptarClick();
    void btnCancelarClick();

    // The word naming the first missing input; empty when none is missing.
    QString ValidarCampos() const;
    // The days as typed, read as every number field reads: whole days from 0 to 99999, or a
    // data::ValidationError naming the field.
    int DiasTecleados() const;

private:
    std::unique_ptr<Ui::TfrmBoletaVacaciones> ui;
    TdmSueldos& datos_;
    int idUsuario_;
};
