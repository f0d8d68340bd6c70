#pragma once

// The holidays window: the active company's named holidays. A holiday belongs to the company
// that was active when it was added and stays with it; with no company active none is listed
// and none can be added.

#include "companies/horariosreglas.h"

#include <QWidget>

#include <memory>

class TdmSueldos;
namespace Ui {
class TfrmDiasFestivos;
}
namespace widgets {
class Binder;
}

class TfrmDiasFestivos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDiasFestivos(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmDiasFestivos() override;

    static QString MensajeSinEmpresa();
    // What the operator reads when a holiday cannot be stored; a refused field is named after it.
    static QString MensajeDatosInvalidos();

    int IdEmpresa() const { return idEmpresa_; }
    void CambiarEstadoControles(bool edicion);
    void btnAgregarDiaFestivoClick();
    void btnEditarDiaFestivoClick();
    void btnBorrarDiaFestivoClick();
    // Posts the row; false, with the message shown, when it stays in edit.
    bool btnAceptarClick();
    void btnCancelarClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void mostrarFecha();

    std::unique_ptr<Ui::TfrmDiasFestivos> ui;
    TdmSueldos& datos_;
    TReglasHorarios reglas_;
    int idEmpresa_ = 0;
    widgets::Binder* enlace_ = nullptr;
};
