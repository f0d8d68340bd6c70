#pragma once

// The justification dialog, for a late mark (ModoJustificacion 1) or an absence (2). The opener
// creates it, sets its caption, ModoJustificacion and the key of the record it justifies, and
// shows it modally; it is accepted only when the justification was stored, so the opener reloads
// its list on QDialog::Accepted. A refusal (no responsible chosen) keeps it open.

#include <QDialog>

#include <memory>

class TdmSueldos;

namespace Ui {
class TfrmFichaJustificacion;
}

class TfrmFichaJustificacion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFichaJustificacion(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmFichaJustificacion() override;

    int ModoJustificacion = 0;
    // ID_ASISTENCIA of the mark (mode 1) or ID_AUSENCIA of the absence (mode 2).
    int IdRegistro = 0;

    void btnAceptarClick();
    void btnCancelarClick();
    void GuardarJustificacionTardia();
    void GuardarJustificacionAusencia();

    // ID_PERSONAL of the responsible chosen in the box; 0 when none is.
    int IdResponsable() const;

private:
    void memoJustificacionChange();
    void cargarResponsables();

    std::unique_ptr<Ui::TfrmFichaJustificacion> ui;
    TdmSueldos& datos_;
};
