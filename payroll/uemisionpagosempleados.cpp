/*
 * Runs the general payments report on its own, without the shared report window. The chosen
 * employees and the two dates feed a report object. That object fills the summary and the payment
 * lines under one progress window, then loads the layout, shows the preview and clears its tables.
 * A report error shows its own message; any other failure shows its text.
 */
#include "payroll/uemisionpagosempleados.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/reportepagos.h"
#include "personnel/busquedaempleados.h"
#include "personnel/ubuscadorempleado.h"
#include "platform/report/progress.h"

#include "ui_uemisionpagosempleados.h"

TfrmEmisionPagosEmpleados::TfrmEmisionPagosEmpleados(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEmisionPagosEmpleados>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEmisionPagosEmpleados"));
    // A fixed size and no buttons on the title bar: the window ends through "Cerrar".
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    widgets::setNoBorderIcons(this);
    // Both dates start at today, set once when the window is built.
    for (widgets::DateEdit* fecha : {ui->eddtFechaDesde, ui->eddtFechaHasta})
        fecha->setDate(QDate::currentDate());
    connect(ui->btnBuscarEmpleado, &QToolButton::clicked, this,
            &TfrmEmisionPagosEmpleados::btnBuscarEmpleadoClick);
    connect(ui->btnEmitir, &QPushButton::clicked, this, &TfrmEmisionPagosEmpleados::btnEmitirClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &TfrmEmisionPagosEmpleados::btnCerrarClick);
}

TfrmEmisionPagosEmpleados::~TfrmEmisionPagosEmpleados() = default;

void TfrmEmisionPagosEmpleados::btnBuscarEmpleadoClick() {
    auto* buscador = TfrmBuscadorEmpleados::Abrir(datos_, this, OrigenEmisionPagosEmpleados);
    connect(buscador, &TfrmBuscadorEmpleados::EmpleadosElegidos, this,
            [this](const QList<qint32>& ids, const QString& texto) {
                IdsEmpleadosSeleccionados = ids;
                ui->edNombreEmpleado->setText(texto);
            });
}

void TfrmEmisionPagosEmpleados::btnEmitirClick() {
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    TReportePagos reporte(datos_);
    // Both phases read this one copy of the selection.
    const QList<qint32> ids = IdsEmpleadosSeleccionados;
    try {
        {
            report::ProgressWindow progreso(this);
            // Each employee is read twice: once for the summary, once for the payments.
            const auto avance = [&progreso](int base) {
                // Each phase maps onto one bar of twice the employee count, offset by its base.
                // With 10 employees, the 4th done in the payment phase gives 1*10+4 = 14 of 20.
                return [&progreso, base](int hechos, int total) {
                    progreso.setProgress(base * total + hechos, 2 * total);
                };
            };
            reporte.LlenarResumenEmpleados(ids, avance(0));
            reporte.LlenarDetallePagos(ids, ui->eddtFechaDesde->date(), ui->eddtFechaHasta->date(),
                                       avance(1));
        }
        reporte.CargarReporte();
        // Preview errors go to the error message box with this window as parent.
        datos_.frRReporteGeneralPagos.MostrarReporte(
            this, [](QWidget* padre, const QString& mensaje) { MostrarError(padre, mensaje); });
        // The tables are emptied only once the preview has returned.
        reporte.LimpiarTablasReporte();
    } catch (const EReportePagos& e) {
        MostrarInformacion(this, e.Mensaje());
    } catch (const std::exception& e) {
        MostrarInformacion(this, TextoError(e));
    }
}

void TfrmEmisionPagosEmpleados::btnCerrarClick() {
    reject();
}
