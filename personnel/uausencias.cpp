#include "personnel/uausencias.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/hojacalculoventana.h"
#include "personnel/justificacionreglas.h"
#include "personnel/reglasausencias.h"
#include "personnel/ufichajustificacion.h"
#include "personnel/unuevaausencia.h"
#include "personnel/uopcionesimportacion.h"
#include "personnel/ventanalicencias.h"
#include "platform/data/displayformat.h"
#include "platform/data/tablemodel.h"

#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"
#include "ui_uausencias.h"

#include <QMenu>

TfrmAusencias::TfrmAusencias(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmAusencias>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAusencias"));
    sdlgGuardarArchivos = CrearDialogoHojaCalculo(this, QStringLiteral("sdlgGuardarArchivos"),
                                                  QStringLiteral("Elija el nombre del archivo a guardar"), true);
    opdlgAbrirArchivos = CrearDialogoHojaCalculo(this, QStringLiteral("opdlgAbrirArchivos"),
                                                 QStringLiteral("Elija el archivo que desea importar"), false);
    // The company is read before the grid and handlers are set up, and every filter, reload and
    // import below uses this one value.
    IdEmpresaActiva = datos_.TraerEmpresaActiva();
    // The four dataset columns get the captions listed in the same order, and the returned model
    // is kept in modelo_.
    modelo_ = PrepararGrillaLicencias(
        *ui->grdEmpresas, *datos_.dsAusencias,
        {QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto"), QStringLiteral("FECHA"),
         QStringLiteral("COMENTARIOS")},
        {QStringLiteral("Código Empleado"), QStringLiteral("Empleado:"), QStringLiteral("Fecha "),
         QStringLiteral("Justificación Ausencia (Si posee)")});

    ppGridAusencias = new QMenu(this);
    ppGridAusencias->setObjectName(QStringLiteral("ppGridAusencias"));
    QAction* agregar = ppGridAusencias->addAction(QStringLiteral("Agregar Ausencia Manual"));
    agregar->setObjectName(QStringLiteral("mitAgregarAusencia"));
    QAction* justificar = ppGridAusencias->addAction(QStringLiteral("Justificar Ausencia"));
    justificar->setObjectName(QStringLiteral("mitJustificarAusencia"));
    connect(agregar, &QAction::triggered, this, &TfrmAusencias::mitAgregarAusenciaClick);
    connect(justificar, &QAction::triggered, this, &TfrmAusencias::mitJustificarAusenciaClick);
    // The requested point is mapped through the grid's viewport to screen coordinates so the menu
    // opens where the user clicked.
    connect(ui->grdEmpresas, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        ppGridAusencias->popup(ui->grdEmpresas->viewport()->mapToGlobal(punto));
    });

    // The search boxes read what is typed as their columns read it: a text longer than any
    // employee's is refused naming the box, not sent to the server.
    widgets::declareFilterField(ui->edCodigo, *datos_.ibtbPersonal, QStringLiteral("COD_INTERNO"));
    widgets::declareFilterField(ui->edNombres, *datos_.ibtbPersonal, QStringLiteral("NOMBRES"));
    widgets::declareFilterField(ui->edApellidos, *datos_.ibtbPersonal, QStringLiteral("PRIMER_APELLIDO"));
    // Enter in any of the five filter boxes takes the same path as the "Aplicar Filtro" button, so
    // typed dates and texts are checked before any filtering.
    new FiltrarConEnter({ui->eddtDesde, ui->eddtHasta, ui->edCodigo, ui->edNombres, ui->edApellidos},
                        [this] { btnAplicarFiltroClick(); }, this);
    connect(ui->btnAplicarFiltro, &QPushButton::clicked, this, &TfrmAusencias::btnAplicarFiltroClick);
    connect(ui->btnVerTodo, &QPushButton::clicked, this, &TfrmAusencias::btnVerTodoClick);
    connect(ui->btnAgregarAusencia, &QPushButton::clicked, this, &TfrmAusencias::mitAgregarAusenciaClick);
    connect(ui->btnExportarHojaCalc, &QPushButton::clicked, this, &TfrmAusencias::btnExportarHojaCalcClick);
    connect(ui->btnImportarHojaCalc, &QPushButton::clicked, this, &TfrmAusencias::btnImportarHojaCalcClick);
    connect(ui->btnSalir, &QPushButton::clicked, this, &TfrmAusencias::btnSalirClick);
}

TfrmAusencias::~TfrmAusencias() = default;

void TfrmAusencias::btnVerTodoClick() {
    try {
        ausencias::VerTodas(datos_, IdEmpresaActiva);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmAusencias::btnAplicarFiltroClick() {
    // Dates still being typed are committed first; if any is refused, no filter runs.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    QVariantList textos;
    // The three search texts are checked against their declared employee columns, and a refused
    // text stops here before any query reaches the server.
    if (!widgets::takeTypedFields({ui->edCodigo, ui->edNombres, ui->edApellidos}, textos))
        return;
    AplicarFiltro();
}

void TfrmAusencias::AplicarFiltro() {
    try {
        // An empty date box gives a null date, so the range may be open on either side; the three
        // texts go as typed.
        ausencias::Filtrar(datos_, IdEmpresaActiva, ui->eddtDesde->nullableDate(), ui->eddtHasta->nullableDate(),
                           {ui->edCodigo->text(), ui->edNombres->text(), ui->edApellidos->text()});
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmAusencias::mitAgregarAusenciaClick() {
    AgregarAusencia();
}

void TfrmAusencias::AgregarAusencia() {
    TfrmNuevaAusencia dialogo(datos_, IdEmpresaActiva, this);
    // After an accepted dialog the list is reloaded with all of the company's absences, so any
    // filter in use is dropped.
    if (dialogo.exec() == QDialog::Accepted)
        btnVerTodoClick();
}

void TfrmAusencias::mitJustificarAusenciaClick() {
    JustificarAusencia();
}

void TfrmAusencias::JustificarAusencia() {
    data::Dataset& lista = *datos_.dsAusencias;
    // Moves the dataset's current row to the grid's selected row; with no row selected nothing
    // happens.
    if (!IrAFilaSeleccionada(*ui->grdEmpresas, lista))
        return;
    try {
        // An absence that is already justified is only reported and the sheet is not opened; if
        // the check itself fails, the error is shown and the method stops the same way.
        if (ausencias::EstaJustificada(datos_, lista.asInt(QStringLiteral("ID_AUSENCIA")))) {
            MostrarMensaje(this, QStringLiteral("Esta ausencia ya ha sido justificada"),
                           QMessageBox::Information, QMessageBox::Yes);
            return;
        }
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    TfrmFichaJustificacion ficha(datos_, this);
    ficha.setWindowTitle(QStringLiteral("Justificación por Ausencia Fecha: ") +
                         data::dateText(lista.asDate(QStringLiteral("FECHA"))));
    // The mode and ID_AUSENCIA are set before exec, while the dialog is not yet shown.
    ficha.ModoJustificacion = justificaciones::kModoAusencia;
    ficha.IdRegistro = lista.asInt(QStringLiteral("ID_AUSENCIA"));
    ficha.exec();
}

void TfrmAusencias::btnExportarHojaCalcClick() {
    ExportarHojaCalculo();
}

void TfrmAusencias::ExportarHojaCalculo() {
    ::ExportarHojaCalculo(this, *sdlgGuardarArchivos, datos_, TipoHoja::Ausencias, *datos_.ibtbAusencias);
}

QString TfrmAusencias::CrearHojaDesdePlantilla() {
    return ::CrearHojaDesdePlantilla(this, *sdlgGuardarArchivos, datos_, TipoHoja::Ausencias);
}

// The sheet names no one responsible for its justifications, so the options dialog asks.
void TfrmAusencias::btnImportarHojaCalcClick() {
    // With no active company (0), the import is refused before any dialog opens.
    if (IdEmpresaActiva == 0) {
        MostrarInformacion(this,
                           QStringLiteral("No hay ninguna empresa activa: elija una antes de importar ausencias."));
        return;
    }
    TfrmOpcionesImportacion opciones(this, &datos_);
    const QString archivo =
        ElegirHojaAImportar(this, opciones, *opdlgAbrirArchivos, [this] { CrearHojaDesdePlantilla(); });
    if (!archivo.isEmpty())
        ImportarHojaCalculo(archivo, opciones.IdResponsable());
}

void TfrmAusencias::ImportarHojaCalculo(const QString& archivo, int idResponsable) {
    try {
        // PreguntarContinuar lets the import ask the user whether to go on, and its result is
        // summed up in one message for the absences layout.
        const auto resultado =
            HojaCalculo(datos_).ImportarAusencias(archivo, IdEmpresaActiva, idResponsable, PreguntarContinuar(this));
        MostrarInformacion(this, HojaCalculo::MensajeResultado(resultado, TipoHoja::Ausencias));
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmAusencias::btnSalirClick() {
    close();
}
