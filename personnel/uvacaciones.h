#pragma once

// The vacations window ("CONTROL DE VACACIONES"): the vacation requests of the active company's
// employees, filtered by departure or return dates and by employee, and the request form that
// records a new one. It lists what the vacation table object holds until a filter or
// "Ver Todos" asks for the company's own.

#include <QWidget>

#include <memory>

class TdmSueldos;
class QFileDialog;
class QMenu;

namespace Ui {
class TfrmVacaciones;
}

class TfrmVacaciones : public QWidget {
    Q_OBJECT
public:
    // `idUsuario` is the logged-in user, who records the requests.
    TfrmVacaciones(TdmSueldos& datos, int idUsuario, QWidget* parent = nullptr);
    ~TfrmVacaciones() override;

    // The active company when the window was made; the filter keeps to it.
    int IdEmpresaActiva = 0;

    void btnVerTodoClick();
    void btnAplicarFiltroClick();
    void mitAgregarSalidaVacacionesClick();
    void btnExportarHojaCalcClick();
    void btnSalirClick();

    QMenu* ppGridVacaciones = nullptr;
    QFileDialog* sdlgGuardarArchivos = nullptr;

    void ExportarHojaCalculo();

private:
    void AplicarFiltro();

    std::unique_ptr<Ui::TfrmVacaciones> ui;
    TdmSueldos& datos_;
    int idUsuario_;
};
