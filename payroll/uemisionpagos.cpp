/*
 * Drives the shared flow of the payment report windows. Each time the window is shown, both dates
 * are reset to today. The search dialog's signal replaces the chosen ids and the edit's text.
 * "Emitir" commits the typed dates, then loads the report variables, the summary, the subclass's
 * detail lines and the layout, in that order. Any std::exception is shown as a message and the
 * window stays open.
 */
#include "payroll/uemisionpagos.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/pagoshistorico.h"
#include "personnel/ubuscadorempleado.h"

#include "ui_uemisionpagos.h"

#include <QEvent>
#include <QShowEvent>

namespace {

// The employee edit's hint; entering the edit clears it only while its text is still exactly this.
const QString kElijaEmpleado = QStringLiteral("Elija un Empleado...");

} // namespace

TfrmEmisionPagos::TfrmEmisionPagos(TdmSueldos& datos, qint16 origen, const QString& archivo, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEmisionPagos>()), datos_(datos), origen_(origen),
      archivo_(archivo) {
    ui->setupUi(this);
    // Freezes the window at the size the designer form gave it.
    setFixedSize(size());
    widgets::setNoBorderIcons(this);
    // Modal to the window that opened it only, so the employee search dialog it opens stays usable.
    setWindowModality(Qt::WindowModal);
    ui->edNombreEmpleado->installEventFilter(this);

    connect(ui->btnBuscarEmpleado, &QPushButton::clicked, this, &TfrmEmisionPagos::btnBuscarEmpleadoClick);
    connect(ui->btnEmitir, &QPushButton::clicked, this, &TfrmEmisionPagos::btnEmitirClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &TfrmEmisionPagos::btnCerrarClick);
}

TfrmEmisionPagos::~TfrmEmisionPagos() = default;

QLineEdit* TfrmEmisionPagos::edNombreEmpleado() const {
    return ui->edNombreEmpleado;
}

void TfrmEmisionPagos::AsignarRangoPagos(const RangoPagos& pagos) {
    pagos_ = pagos;
    ui->lbPagos->setText(QStringLiteral("Pagos: %1").arg(pagos.Texto()));
}

QDate TfrmEmisionPagos::FechaDesde() const {
    return ui->eddtFechaDesde->date();
}

QDate TfrmEmisionPagos::FechaHasta() const {
    return ui->eddtFechaHasta->date();
}

void TfrmEmisionPagos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program asked for resets the dates; a spontaneous one from the window system
    // keeps the operator's range.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEmisionPagos::FormShow() {
    ui->eddtFechaDesde->setDate(QDate::currentDate());
    ui->eddtFechaHasta->setDate(QDate::currentDate());
    // The employee edit would clear its hint as soon as the window opened.
    ui->btnBuscarEmpleado->setFocus();
}

bool TfrmEmisionPagos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui->edNombreEmpleado && evento->type() == QEvent::FocusIn)
        edNombreEmpleadoEnter();
    // The event is passed on rather than consumed, so the edit still takes focus.
    return QDialog::eventFilter(objeto, evento);
}

void TfrmEmisionPagos::edNombreEmpleadoEnter() {
    if (ui->edNombreEmpleado->text() == kElijaEmpleado)
        ui->edNombreEmpleado->clear();
}

void TfrmEmisionPagos::btnBuscarEmpleadoClick() {
    auto* buscador = TfrmBuscadorEmpleados::Abrir(datos_, this, origen_);
    connect(buscador, &TfrmBuscadorEmpleados::EmpleadosElegidos, this,
            [this](const QList<qint32>& ids, const QString& texto) {
                IdsEmpleadosSeleccionados = ids;
                ui->edNombreEmpleado->setText(texto);
            });
}

void TfrmEmisionPagos::CargarVariablesReporte() {
    CargarVariablesReportePagos(FechaDesde(), FechaHasta(), pagos_);
}

void TfrmEmisionPagos::LlenarResumenEmpleados() {
    LlenarResumenEmpleadosPagos(datos_, IdsEmpleadosSeleccionados, FechaDesde(), FechaHasta());
}

void TfrmEmisionPagos::CargarReporte() {
    CargarReportePagos(datos_, archivo_);
    // Every kind is shown through the data module's garnishment report object, loaded with this
    // window's layout file.
    datos_.frReportePagosEmbargo.MostrarReporte(this);
}

void TfrmEmisionPagos::btnEmitirClick() {
    // Stops when a typed date cannot be committed, so the steps below never read a half-typed
    // date.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    try {
        CargarVariablesReporte();
        LlenarResumenEmpleados();
        LlenarDetallePagos();
        CargarReporte();
    } catch (const std::exception& e) {
        MostrarInformacion(this, TextoError(e));
    }
}

void TfrmEmisionPagos::btnCerrarClick() {
    reject();
}
