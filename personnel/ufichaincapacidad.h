#pragma once

// The disability certificate dialog ("Aviso de Incapacidades"): a new certificate, or an
// existing one to view and change. The opener sets Modificando and IdIncapacidad (and fills the
// boxes) before showing it modally; exec() returns Accepted once the certificate is stored.

#include "personnel/reglasincapacidades.h"

#include <QDialog>

#include <memory>

class TdmSueldos;

namespace Ui {
class TfrmFichaIncapacidad;
}

class TfrmFichaIncapacidad : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFichaIncapacidad(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmFichaIncapacidad() override;

    bool Modificando = false;
    int IdIncapacidad = 0;

    // The three dates become today.
    void InicializarFechas();
    // The boxes show `incapacidad`; its employee is chosen (and offered when the list lacks it,
    // under `nombreEmpleado`).
    void MostrarIncapacidad(const incapacidades::Incapacidad& incapacidad, const QString& nombreEmpleado);
    // What the boxes hold.
    incapacidades::Incapacidad LeerIncapacidad() const;
    QString PrimerCampoVacio() const;

    void btnAceptarClick();
    void btnCancelarClick();

private:
    void AceptarIncapacidad();

    std::unique_ptr<Ui::TfrmFichaIncapacidad> ui;
    TdmSueldos& datos_;
};
