#pragma once

// The absences window ("CONTROL DE AUSENCIAS"): the absences of the active company's employees,
// filtered by date and by employee, entered by hand and justified. It lists what the absence
// table object holds until a filter or "Ver Todos" asks for the company's own.

#include <QWidget>

#include <memory>

class TdmSueldos;
class QFileDialog;
class QMenu;

namespace data {
class TableModel;
}
namespace Ui {
class TfrmAusencias;
}

class TfrmAusencias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAusencias(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmAusencias() override;

    // The active company when the window was made; the window keeps to it while it lives.
    int IdEmpresaActiva = 0;

    void btnVerTodoClick();
    void btnAplicarFiltroClick();
    void mitAgregarAusenciaClick();
    void mitJustificarAusenciaClick();
    void btnExportarHojaCalcClick();
    void btnImportarHojaCalcClick();
    void btnSalirClick();

    QMenu* ppGridAusencias = nullptr;
    QFileDialog* sdlgGuardarArchivos = nullptr;
    QFileDialog* opdlgAbrirArchivos = nullptr;

    void ExportarHojaCalculo();
    // Absences of the absences layout, justified in the name of `idResponsable`.
    void ImportarHojaCalculo(const QString& archivo, int idResponsable);
    QString CrearHojaDesdePlantilla();

private:
    void AplicarFiltro();
    void AgregarAusencia();
    void JustificarAusencia();

    std::unique_ptr<Ui::TfrmAusencias> ui;
    TdmSueldos& datos_;
    data::TableModel* modelo_ = nullptr;
};
