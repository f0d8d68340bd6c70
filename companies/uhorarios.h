#pragma once

// The work-schedules window: the HORARIOS rows and, below them, the shift periods each week day
// of the current schedule holds. Day periods are given (through the add-periods window) and
// taken away only while an existing schedule is being modified.

#include "companies/horariosreglas.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class TdmSueldos;
class TfrmAgregarPeriodos;
namespace Ui {
class TfrmHorarios;
}
namespace widgets {
class Binder;
}

class TfrmHorarios : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHorarios(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmHorarios() override;

    void btnAgregarHorarioClick();
    void btnEditarHorarioClick();
    // Posts the row; false, with the reason shown, when it stays in edit.
    bool btnAceptarClick();
    void btnCancelarClick();
    void btnBorrarHorarioClick();
    void btnBorrarPeriodoClick();
    TfrmAgregarPeriodos* btnAgregarPeriodoClick();
    void FiltrarDiasHorario(int id);
    void HabilitarBotones(bool on);
    void MostrarBotonesEdicion(bool on);
    void HabilitarPanel(bool on);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // The current schedule's day periods, unit and dates.
    void grdHorariosSelectEditor();
    void terminarEdicion();

    std::unique_ptr<Ui::TfrmHorarios> ui;
    TdmSueldos& datos_;
    TReglasHorarios reglas_;
    widgets::Binder* enlace_ = nullptr;
    widgets::Binder* enlaceDias_ = nullptr;
};
