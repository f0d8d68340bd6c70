/*
 * Runs the vacation-requests window. The constructor builds a read-only grid over dsVacaciones, a
 * context menu, filter boxes and buttons. A filter, whether started by Enter or by the button,
 * first commits the typed dates and texts. AplicarFiltro then picks the departure or the return
 * date pair by the radio button and passes it, with IdEmpresaActiva and the three employee texts,
 * to vacaciones::Filtrar. A new request is entered in a modal TfrmBoletaVacaciones, and only an
 * accepted form reloads the list. Export hands ibtbVacaciones to the shared spreadsheet export
 * through sdlgGuardarArchivos.
 */
#include "personnel/uvacaciones.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/hojacalculoventana.h"
#include "personnel/reglasvacaciones.h"
#include "personnel/uboletavacaciones.h"
#include "personnel/ventanalicencias.h"

#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"
#include "ui_uvacaciones.h"

#include <QMenu>

TfrmVacaciones::TfrmVacaciones(TdmSueldos& datos, int idUsuario, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmVacaciones>()), datos_(datos), idUsuario_(idUsuario) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmVacaciones"));
    sdlgGuardarArchivos = CrearDialogoHojaCalculo(this, QStringLiteral("sdlgGuardarArchivos"),
                                                  QStringLiteral("Elija el nombre del archivo a guardar"), true);
    IdEmpresaActiva = datos_.TraerEmpresaActiva();
    // All four date boxes start on today, so a filter applied before any date is changed spans
    // from today to today.
    const QDate hoy = QDate::currentDate();
    for (widgets::DateEdit* fecha :
         {ui->eddtDesdeSalida, ui->eddtHastaSalida, ui->eddtDesdeEntrada, ui->eddtHastaEntrada})
        fecha->setDate(hoy);
    // Fields and titles pair by position. The second entry must be the employee's name, because
    // PrepararGrillaLicencias stretches column 1.
    PrepararGrillaLicencias(*ui->grdVacaciones, *datos_.dsVacaciones,
                            {QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto"),
                             QStringLiteral("FECHA_INICIO"), QStringLiteral("FECHA_FINAL"), QStringLiteral("DIAS"),
                             QStringLiteral("DIAS_RESTANTES")},
                            {QStringLiteral("Código Empleado"), QStringLiteral("Empleado:"),
                             QStringLiteral("Fecha Salida"), QStringLiteral("Fecha Entrada"),
                             QStringLiteral("Dias Solicitados"), QStringLiteral("Dias Restantes")});

    // The menu is parented to the window and freed with it; its single action does the same as the
    // "Agregar" button.
    ppGridVacaciones = new QMenu(this);
    ppGridVacaciones->setObjectName(QStringLiteral("ppGridVacaciones"));
    QAction* agregar = ppGridVacaciones->addAction(QStringLiteral("Agregar Boleta Vacaciones"));
    agregar->setObjectName(QStringLiteral("mitAgregarSalidaVacaciones"));
    connect(agregar, &QAction::triggered, this, &TfrmVacaciones::mitAgregarSalidaVacacionesClick);
    connect(ui->grdVacaciones, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        // For a scroll area such as the grid, the requested point is in viewport coordinates, so
        // it is mapped from the viewport, not from the grid itself.
        ppGridVacaciones->popup(ui->grdVacaciones->viewport()->mapToGlobal(punto));
    });

    // The search boxes read what is typed as their columns read it: a text longer than any
    // employee's is refused naming the box, not sent to the server.
    widgets::declareFilterField(ui->edCodigo, *datos_.ibtbPersonal, QStringLiteral("COD_INTERNO"));
    widgets::declareFilterField(ui->edNombres, *datos_.ibtbPersonal, QStringLiteral("NOMBRES"));
    widgets::declareFilterField(ui->edApellidos, *datos_.ibtbPersonal, QStringLiteral("PRIMER_APELLIDO"));
    // The Enter handler is parented to the window and lives as long as it does; date boxes apply
    // on their returnPressed signal and text boxes on the key itself.
    new FiltrarConEnter({ui->eddtDesdeSalida, ui->eddtHastaSalida, ui->eddtDesdeEntrada, ui->eddtHastaEntrada,
                         ui->edCodigo, ui->edNombres, ui->edApellidos},
                        [this] { btnAplicarFiltroClick(); }, this);
    connect(ui->btnAplicarFiltro, &QPushButton::clicked, this, &TfrmVacaciones::btnAplicarFiltroClick);
    connect(ui->btnVerTodo, &QPushButton::clicked, this, &TfrmVacaciones::btnVerTodoClick);
    connect(ui->btnAgregarBoletaVacaciones, &QPushButton::clicked, this,
            &TfrmVacaciones::mitAgregarSalidaVacacionesClick);
    connect(ui->btnExportarHojaCalc, &QPushButton::clicked, this, &TfrmVacaciones::btnExportarHojaCalcClick);
    connect(ui->btnSalir, &QPushButton::clicked, this, &TfrmVacaciones::btnSalirClick);
}

TfrmVacaciones::~TfrmVacaciones() = default;

void TfrmVacaciones::btnVerTodoClick() {
    try {
        // The company active now: a request just stored belongs to it.
        vacaciones::VerTodas(datos_, datos_.TraerEmpresaActiva());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmVacaciones::btnAplicarFiltroClick() {
    // When committing what was typed in the date boxes fails, nothing is filtered and the list
    // stays as it was.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    QVariantList textos;
    // The three text boxes are checked against their declared columns; when any is refused, the
    // filter is not applied.
    if (!widgets::takeTypedFields({ui->edCodigo, ui->edNombres, ui->edApellidos}, textos))
        return;
    AplicarFiltro();
}

void TfrmVacaciones::AplicarFiltro() {
    // With "Fecha Salida" chosen, the departure pair is used; otherwise the return pair is. For
    // example, Desde Entrada 1 March and Hasta Entrada 15 March filter by return date within that
    // span.
    const bool porSalida = ui->rdnFechaSalida->isChecked();
    const QDate desde = porSalida ? ui->eddtDesdeSalida->date() : ui->eddtDesdeEntrada->date();
    const QDate hasta = porSalida ? ui->eddtHastaSalida->date() : ui->eddtHastaEntrada->date();
    try {
        vacaciones::Filtrar(datos_, IdEmpresaActiva, porSalida, desde, hasta,
                            {ui->edCodigo->text(), ui->edNombres->text(), ui->edApellidos->text()});
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmVacaciones::mitAgregarSalidaVacacionesClick() {
    // The form is modal and lives on the stack; only an accepted form refreshes the list, so a
    // cancelled one leaves the current filter in place.
    TfrmBoletaVacaciones boleta(datos_, idUsuario_, this);
    if (boleta.exec() == QDialog::Accepted)
        btnVerTodoClick();
}

void TfrmVacaciones::btnExportarHojaCalcClick() {
    ExportarHojaCalculo();
}

void TfrmVacaciones::ExportarHojaCalculo() {
    ::ExportarHojaCalculo(this, *sdlgGuardarArchivos, datos_, TipoHoja::Vacaciones, *datos_.ibtbVacaciones);
}

void TfrmVacaciones::btnSalirClick() {
    // Closes the window only; the shared data module it was given keeps its tables.
    close();
}
