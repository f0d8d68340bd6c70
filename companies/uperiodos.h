#pragma once

// The shift-periods window: the PERIODOS rows with their entry and exit times and tolerances.
// Its panel takes changes only between Agregar or Modificar and Aceptar or Cancelar; the time
// pickers always show the current row's times outside an edit, and an edit still pending when
// the window closes is dropped.

#include "companies/horariosreglas.h"

#include <QWidget>

#include <memory>

class TdmSueldos;
namespace Ui {
class TfrmPeriodos;
}
namespace widgets {
class Binder;
}

class TfrmPeriodos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPeriodos(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmPeriodos() override;

    void btnAgregarPeriodoClick();
    void btnEditarPeriodoClick();
    void btnBorrarPeriodoClick();
    // Posts the row; false, with the reason shown, when it stays in edit.
    bool btnAceptarClick();
    void btnCancelarClick();
    void CargarHoras();
    void CambiarEstadoControles(bool edicion);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmPeriodos> ui;
    TdmSueldos& datos_;
    TReglasHorarios reglas_;
    widgets::Binder* enlace_ = nullptr;
};
