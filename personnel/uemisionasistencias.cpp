/*
 * Gathers a date range and a set of employees, fills the rules' summary and, for a detail kind,
 * its detail, then loads the matching report file and passes it to SalidaReporte. The employees
 * come either from the search dialog through AsignarEmpleados or, when the box is ticked, from the
 * rules' list of active employees at emission time. The tick box and the name text clear each
 * other's choice.
 */
#include "personnel/uemisionasistencias.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "personnel/busquedaempleados.h"
#include "personnel/ubuscadorempleado.h"
#include "ui_uemisionasistencias.h"

#include <QLineEdit>

namespace {

// This window's messages keep the caption of the attendance reports.
const QString kTitulo = QStringLiteral("Atencion");

} // namespace

TfrmEmisionAsistencias::TfrmEmisionAsistencias(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEmisionAsistencias>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEmisionAsistencias"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal to its opener only, so the employee search dialog it opens stays usable.
    setWindowModality(Qt::WindowModal);
    const QDate hoy = QDate::currentDate();
    ui->eddtFechaDesde->setDate(hoy);
    ui->eddtFechaHasta->setDate(hoy);
    // This is only the default output. SalidaReporte is public, so a caller may replace it before
    // a report is emitted.
    SalidaReporte = [this](TdmSueldos::TObjetoReporte& reporte) { reporte.MostrarReporte(this); };

    connect(ui->btnBuscarEmpleado, &QPushButton::clicked, this,
            &TfrmEmisionAsistencias::btnBuscarEmpleadoClick);
    connect(ui->chkTodosEmpleados, &QCheckBox::toggled, this,
            &TfrmEmisionAsistencias::chkTodosEmpleadosChange);
    connect(ui->edNombreEmpleado, &QLineEdit::textChanged, this,
            &TfrmEmisionAsistencias::edNombreEmpleadoChange);
    // Rule and data errors raised while emitting are caught here and shown under this window's
    // caption, so btnEmitirClick can simply throw.
    connect(ui->btnEmitir, &QPushButton::clicked, this, [this] {
        try {
            btnEmitirClick();
        } catch (const std::exception& e) {
            MostrarError(this, e, kTitulo);
        }
    });
    connect(ui->btnCerrar, &QPushButton::clicked, this, &TfrmEmisionAsistencias::btnCerrarClick);
    widgets::setNoBorderIcons(this);
}

TfrmEmisionAsistencias::~TfrmEmisionAsistencias() = default;

void TfrmEmisionAsistencias::Mostrar(TdmSueldos& datos, QWidget* padre) {
    auto* ventana = new TfrmEmisionAsistencias(datos, padre);
    // Set before exec() so the first showEvent already sees mode 1 and sets the title.
    // WA_DeleteOnClose, set in the constructor, deletes the window once it closes.
    ventana->ModoEmision = 1;
    ventana->exec();
}

void TfrmEmisionAsistencias::showEvent(QShowEvent* evento) {
    // Runs on every show, before the base handling, so the title and the selection group are set
    // before they appear.
    MostrarformEmision();
    QDialog::showEvent(evento);
}

void TfrmEmisionAsistencias::MostrarformEmision() {
    if (ModoEmision == 1) {
        setWindowTitle(QStringLiteral("Reportes de Asistencia"));
        ui->grpSeleccion->setVisible(true);
    }
}

void TfrmEmisionAsistencias::AsignarEmpleados(const QList<qint32>& ids, const QString& texto) {
    // The choice replaces "all employees" before the text would untick it, so unticking does not
    // take the new choice away.
    ui->chkTodosEmpleados->setChecked(false);
    IdsEmpleadosSeleccionados = ids;
    ui->edNombreEmpleado->setText(texto);
}

void TfrmEmisionAsistencias::btnBuscarEmpleadoClick() {
    auto* buscador = TfrmBuscadorEmpleados::Abrir(datos_, this, OrigenEmisionAsistencias);
    connect(buscador, &TfrmBuscadorEmpleados::EmpleadosElegidos, this,
            &TfrmEmisionAsistencias::AsignarEmpleados);
}

void TfrmEmisionAsistencias::chkTodosEmpleadosChange() {
    // Either way the employees chosen before no longer apply: ticked, all the active company's
    // active employees are listed; unticked, the operator chooses again.
    ui->edNombreEmpleado->clear();
    IdsEmpleadosSeleccionados.clear();
}

// While the box is ticked, a non-empty text unticks it, and the untick's handler then clears that
// text and the ids again. This is why AsignarEmpleados unticks first.
void TfrmEmisionAsistencias::edNombreEmpleadoChange() {
    if (!ui->edNombreEmpleado->text().isEmpty())
        ui->chkTodosEmpleados->setChecked(false);
}

void TfrmEmisionAsistencias::btnEmitirClick() {
    // Typed dates not yet committed are committed first; when commitAll refuses, nothing is
    // emitted.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    // A date edit holding no valid date counts as today.
    const QDate desde =
        ui->eddtFechaDesde->date().isValid() ? ui->eddtFechaDesde->date() : QDate::currentDate();
    const QDate hasta =
        ui->eddtFechaHasta->date().isValid() ? ui->eddtFechaHasta->date() : QDate::currentDate();
    reglas_.CargarVariablesReporte(desde, hasta);

    // The active list is fetched anew at each emission and overwrites any earlier choice.
    if (ui->chkTodosEmpleados->isChecked())
        IdsEmpleadosSeleccionados = reglas_.EmpleadosActivos(datos_.TraerEmpresaActiva());
    // The message says why the list is empty: no active employees when the box is ticked, no
    // choice made otherwise.
    if (IdsEmpleadosSeleccionados.isEmpty()) {
        MostrarMensaje(
            this,
            ui->chkTodosEmpleados->isChecked()
                ? QStringLiteral("La empresa activa no tiene empleados activos.")
                : QStringLiteral("Seleccione el personal a listar o marque \"Todos los empleados\"."),
            QMessageBox::Information, QMessageBox::Ok, kTitulo);
        return;
    }
    reglas_.LlenarResumenEmpleados(IdsEmpleadosSeleccionados, desde, hasta);

    // The combo's item order must match ReporteAsistencia, because item n is read as enumerator n.
    const auto reporte = static_cast<ReporteAsistencia>(ui->cbbFiltros->currentIndex());
    if (reporte == ReporteAsistencia::Todos) {
        EmitirReporte(reporte);
        return;
    }
    // A false return means there are no detail rows for these employees and dates, so the clerk is
    // told instead of getting an empty report.
    if (reglas_.LlenarDetalle(reporte, IdsEmpleadosSeleccionados, desde, hasta))
        EmitirReporte(reporte);
    else
        MostrarMensaje(
            this,
            QStringLiteral("No hay datos para mostrar intente con otro empleado o con fechas diferentes."),
            QMessageBox::Information, QMessageBox::Ok, kTitulo);
}

void TfrmEmisionAsistencias::EmitirReporte(ReporteAsistencia reporte) {
    const QString archivo = TReglasEmisionAsistencias::ArchivoReporte(reporte);
    // A report kind with no file name emits nothing.
    if (!archivo.isEmpty())
        CargarReporte(archivo);
}

void TfrmEmisionAsistencias::CargarReporte(const QString& archivo) {
    // The report object lives in the shared data module; it is loaded first and then handed to
    // whatever output is set.
    datos_.reporteAsistencia.CargarDesdeArchivo(archivo);
    SalidaReporte(datos_.reporteAsistencia);
}
