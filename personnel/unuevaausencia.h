#pragma once

// The new-absence dialog: one absence of one of the active company's employees, entered by
// hand. Shown modally by the absences window, which lists its absences again once one is stored
// (exec() returns Accepted).

#include <QDialog>

#include <memory>

class TdmSueldos;

namespace Ui {
class TfrmNuevaAusencia;
}

class TfrmNuevaAusencia : public QDialog {
    Q_OBJECT
public:
    TfrmNuevaAusencia(TdmSueldos& datos, int idEmpresaActiva, QWidget* parent = nullptr);
    ~TfrmNuevaAusencia() override;

    void btnAceptarClick();
    void btnCancelarClick();

private:
    std::unique_ptr<Ui::TfrmNuevaAusencia> ui;
    TdmSueldos& datos_;
    int idEmpresaActiva_;
};
