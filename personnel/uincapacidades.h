#pragma once

// The disability window ("CONTROL DE INCAPACIDADES"): the disability certificates of the active
// company's employees, filtered by issue date and by employee, with the certificate dialog to
// add one or to view and change one. It lists what the disability table object holds until a
// filter or "Ver Todos" asks for the company's own.

#include <QWidget>

#include <memory>

class TdmSueldos;
class QMenu;

namespace Ui {
class TfrmIncapacidades;
}

class TfrmIncapacidades : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIncapacidades(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmIncapacidades() override;

    void btnVerTodoClick();
    void btnAplicarFiltroClick();
    void mitAgregarIncapacidadClick();
    void mitVerIncapacidadClick();
    void btnSalirClick();

    QMenu* ppIncapacidades = nullptr;

private:
    void AplicarFiltro();
    void AgregarIncapacidad();
    void VerIncapacidad();

    std::unique_ptr<Ui::TfrmIncapacidades> ui;
    TdmSueldos& datos_;
};
