/*
 * Implements the shared status window. The constructor puts a read-only model over the history
 * table object that the subclass passes in, then wires the buttons. Each show that the program
 * asks for (not a spontaneous one) picks the active company's first employee and filters.
 * btnCerrarPersonal1Click swaps the employee through a modal selection dialog. Every filter goes
 * through FiltrarHistorico, which hands the employee id and both dates to the subclass override
 * and remembers the dates, so the report window gets the range the grid actually shows.
 */
#include "payroll/uestadopagos.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/pagoshistorico.h"
#include "payroll/uemisionpagos.h"
#include "personnel/useleccionempleado.h"
#include "platform/data/tablemodel.h"

#include "ui_uestadopagos.h"

#include <QHeaderView>
#include <QShowEvent>

TfrmEstadoPagos::TfrmEstadoPagos(TdmSueldos& datos, const QString& titulo, data::Dataset* historico,
                                 const QStringList& columnas, const QStringList& titulos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmEstadoPagos>()), datos_(datos) {
    ui->setupUi(this);
    setWindowTitle(titulo);
    ui->lbTituloVentana->setText(titulo);
    // The model is a child of this window, so it is deleted with the window.
    modelo_ = new data::TableModel(historico, this);
    modelo_->setReadOnly(true);
    modelo_->setColumns(columnas, titulos);
    ui->grdEstadoEmbargoGrid->setModel(modelo_);
    ui->grdEstadoEmbargoGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(ui->btnAplicarFiltro, &QPushButton::clicked, this, &TfrmEstadoPagos::btnAplicarFiltroClick);
    connect(ui->btnCerrarPersonal1, &QPushButton::clicked, this, &TfrmEstadoPagos::btnCerrarPersonal1Click);
    connect(ui->btnReportes, &QPushButton::clicked, this, &TfrmEstadoPagos::btnReportesClick);
    connect(ui->btnCerrarPersonal, &QPushButton::clicked, this, &TfrmEstadoPagos::btnCerrarPersonalClick);
    // The second "Cerrar", beside the employee, closes as well: a button that says so and does
    // nothing leaves the clerk clicking.
    connect(ui->btnCerrarPersonal2, &QPushButton::clicked, this, &TfrmEstadoPagos::btnCerrarPersonalClick);
}

TfrmEstadoPagos::~TfrmEstadoPagos() = default;

void TfrmEstadoPagos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again after being minimised is not opened again.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEstadoPagos::FormShow() {
    // Errors while opening are shown in a message box and do not leave the event handler.
    try {
        MostrarPrimerEmpleado();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEstadoPagos::mostrarEmpleado(const QString& codigo, const QString& nombre) {
    ui->lbCodigoEmpleado->setText(codigo);
    ui->lbNombreEmpleado->setText(nombre);
}

void TfrmEstadoPagos::MostrarPrimerEmpleado() {
    // Reset first: when no employee is found, the filter runs for id 0 instead of the previous
    // employee, which keeps the grid in step with the "No seleccionado" labels.
    IdEmpleado_ = 0;
    const std::optional<EmpleadoEstado> primero = PrimerEmpleadoEmpresaActiva(datos_);
    if (primero && primero->IdPersonal > 0) {
        IdEmpleado_ = primero->IdPersonal;
        mostrarEmpleado(primero->CodInterno, primero->Nombre);
    } else {
        mostrarEmpleado(QStringLiteral("xxxx"), QStringLiteral("No seleccionado"));
    }
    // Runs in both branches, so the grid always matches the labels just set.
    FiltrarHistorico();
}

void TfrmEstadoPagos::FiltrarHistorico() {
    // An empty date edit gives an invalid QDate, which the override reads as no limit.
    const QDate desde = ui->eddtFechaDesde->nullableDate();
    const QDate hasta = ui->eddtFechaHasta->nullableDate();
    FiltrarHistoricoEmpleado(IdEmpleado_, desde, hasta);
    // The dates are stored only after the override returns. If it throws, the remembered range
    // stays that of the last filter that worked, which is what the grid still shows.
    desdeFiltrado_ = desde;
    hastaFiltrado_ = hasta;
}

void TfrmEstadoPagos::SeleccionarEmpleado() {
    int elegido = 0;
    {
        // The inner block destroys the dialog before the employee is read and the grid filtered
        // again.
        TfrmSeleccionEmpleado seleccion(datos_, this);
        seleccion.exec();
        elegido = seleccion.IdEmpleadoSeleccionado;
    }
    // No choice keeps the employee shown, so the labels and the grid keep telling the same story.
    if (elegido <= 0)
        return;
    const std::optional<EmpleadoEstado> empleado = LeerEmpleadoEstado(datos_, elegido);
    // An id that no longer reads as an employee also leaves the labels and the grid unchanged.
    if (!empleado)
        return;
    // Set before FiltrarHistorico, which filters by IdEmpleado_.
    IdEmpleado_ = elegido;
    mostrarEmpleado(empleado->CodInterno, empleado->Nombre);
    FiltrarHistorico();
}

void TfrmEstadoPagos::btnAplicarFiltroClick() {
    try {
        FiltrarHistorico();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEstadoPagos::btnCerrarPersonal1Click() {
    try {
        SeleccionarEmpleado();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEstadoPagos::MostrarReporte() {
    // The subclass decides the kind of report; the unique_ptr deletes the window once exec
    // returns.
    const std::unique_ptr<TfrmEmisionPagos> reporte = CrearReporte();
    // Example: with March 1 to March 31 applied and the edits then changed to April without
    // applying, the report still gets March.
    reporte->AsignarRangoPagos({desdeFiltrado_, hastaFiltrado_});
    reporte->exec();
}

void TfrmEstadoPagos::btnReportesClick() {
    MostrarReporte();
}

void TfrmEstadoPagos::btnCerrarPersonalClick() {
    close();
}
