#pragma once

// The attendance window: the marks of the active company's employees, filtered by a date range
// or a week of a month, by employee code, names and surnames and by late entries; marks added,
// modified, deleted and justified; and the clock-file import. It shows what the shared table
// object ibtbAsistencia holds until a filter or "Ver Todos" is used, and leaves it so.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

class QFileDialog;
class QMenu;
class TdmSueldos;

namespace data {
class TableModel;
}
namespace asistencia {
struct Sentencia;
}
namespace reloj {
struct ConfiguracionReloj;
}
namespace Ui {
class TfrmAsistencia;
}

class TfrmAsistencia : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAsistencia(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmAsistencia() override;

    int IdEmpresaActiva = 0;
    // True only while the manual-mark dialog opened by "Modificar Marcacion" is up.
    bool ModificandoMarca = false;

    // ---- handlers
    void FormCreate();
    void btnAplicarFiltroClick();
    void btnVerTodoClick();
    void btnSalirClick();
    void btnReportesClick();
    void btnExportarHojaCalcClick();
    void btnImportarHojaCalcClick();
    void btnImportarBioClockClick();
    void mitAgregarMarcaClick();
    void mitModificarMarcaClick();
    void mItEliminarMarcacionClick();
    void mitJustificarTardiaClick();

    // ---- methods
    void InicializarFiltros();
    void AplicarFiltro();
    void JustificarTardia();
    void ImportarArchivoReloj();
    // ID_ASISTENCIA of the mark selected in the list; 0 when none is.
    int MarcaSeleccionada() const;

    QFileDialog* opndlgAbrirCSV = nullptr;
    QFileDialog* opndlgAbrirTextoPlano = nullptr;
    QMenu* ppGridAsistencia = nullptr;
    QFileDialog* sdlgGuardarArchivos = nullptr;
    QFileDialog* opdlgAbrirArchivos = nullptr;

    void ExportarHojaCalculo();
    void ImportarHojaCalculo(const QString& archivo);
    QString CrearHojaDesdePlantilla();

private:
    void conectar();
    // The whole number typed in a box of the week filter, between the bounds; empty (the refusal
    // shown) when it is not one.
    std::optional<int> numeroTecleado(QLineEdit* campo, int minimo, int maximo);
    void abrirLista(const asistencia::Sentencia& sentencia);
    void importar(QFileDialog& dialogo, const reloj::ConfiguracionReloj& configuracion);

    std::unique_ptr<Ui::TfrmAsistencia> ui;
    TdmSueldos& datos_;
    data::TableModel* modelo_ = nullptr;
};
