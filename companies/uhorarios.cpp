/*
 * Provides the schedules window. The top grid and its fields are bound through a Binder to
 * ibtbHorarios, and ibtbDiasHorario is filtered to the day rows of whichever schedule is current.
 * A schedule is edited between Agregar or Editar and Aceptar or Cancelar: in that span the panel
 * is enabled and the grid is locked. The dates and the cycle unit are not bound; they are copied
 * from the current row on each row change and written back by hand just before posting. Period
 * rows are removed here through reglas_ and added in a TfrmAgregarPeriodos window, which sends
 * DiasAgregados back to re-filter the days.
 */
#include "companies/uhorarios.h"

#include "companies/editortablageneral.h"
#include "companies/uagregarperiodos.h"
#include "companies/ventanasasistencia.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/typedfield.h"
#include "ui_uhorarios.h"

namespace {

const QString kIdHorario = QStringLiteral("ID_HORARIO");
const QString kNumerosCiclos = QStringLiteral("NUMEROS_CICLOS");

} // namespace

TfrmHorarios::TfrmHorarios(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmHorarios>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    VentanaFija(this);
    widgets::keepRoomWhenHidden(
        {ui->btnAceptar, ui->btnCancelar, ui->btnAgregarPeriodo, ui->btnBorrarPeriodo});
    data::Table* horarios = datos_.ibtbHorarios;
    PrepararGrilla(
        ui->grdHorarios, horarios,
        {QStringLiteral("DESCRIPCION"), QStringLiteral("DescUnidadCiclo"), kNumerosCiclos},
        {QStringLiteral("Descripción"), QStringLiteral("Unidad Ciclos"), QStringLiteral("Cantidad Ciclos")});
    PrepararGrilla(ui->grdDetalleHorario, datos_.ibtbDiasHorario,
                   {QStringLiteral("DESCRIPCION"), QStringLiteral("DescripcionDia"),
                    QStringLiteral("HORA_ENTRADA_CALCULADO"), QStringLiteral("HORA_SALIDA_CALCULADO")},
                   {QStringLiteral("Periodo"), QStringLiteral("Dia"), QStringLiteral("Hora Entrada"),
                    QStringLiteral("Hora Salida")});
    // Only the description, the cycle count and the grid are bound; the two dates and the unit
    // combo are handled by hand in grdHorariosSelectEditor and btnAceptarClick.
    enlace_ = new widgets::Binder(*horarios, this);
    enlace_->setAutoEdit(false);
    enlace_->bind(ui->edDescripcion, QStringLiteral("DESCRIPCION"));
    enlace_->bind(ui->edCantidadCiclos, kNumerosCiclos);
    enlace_->bind(ui->grdHorarios);
    enlace_->nameColumnsAfterLabels();
    // The dates are written on "Aceptar"; they stand for their columns all the same.
    widgets::declareField(ui->eddtFechaInicio, *horarios, QStringLiteral("FECHA_INICIO"));
    widgets::declareField(ui->eddtFechaFinaliza, *horarios, QStringLiteral("FECHA_FINALIZA"));
    connect(enlace_, &widgets::Binder::editFailed, this, [this](const QString& m) { MostrarError(this, m); });
    enlaceDias_ = new widgets::Binder(*datos_.ibtbDiasHorario, this);
    enlaceDias_->setAutoEdit(false);
    enlaceDias_->bind(ui->grdDetalleHorario);
    // While a schedule is being edited, a row change does not reload the controls, so dates and a
    // unit not yet posted are not overwritten.
    connect(horarios, &data::Dataset::currentRowChanged, this, [this] {
        if (!datos_.ibtbHorarios->isEditing())
            grdHorariosSelectEditor();
    });

    connect(ui->btnAgregarHorario, &QPushButton::clicked, this, &TfrmHorarios::btnAgregarHorarioClick);
    connect(ui->btnEditarHorario, &QPushButton::clicked, this, &TfrmHorarios::btnEditarHorarioClick);
    connect(ui->btnBorrarHorario, &QPushButton::clicked, this, &TfrmHorarios::btnBorrarHorarioClick);
    connect(ui->btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmHorarios::btnCancelarClick);
    connect(ui->btnAgregarPeriodo, &QPushButton::clicked, this, [this] { btnAgregarPeriodoClick(); });
    connect(ui->btnBorrarPeriodo, &QPushButton::clicked, this, &TfrmHorarios::btnBorrarPeriodoClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &QWidget::close);

    // The constructor ends in browse state: the table goes through CancelarEdicion, the buttons
    // are reset, and the days, dates and unit of the current row are loaded.
    CancelarEdicion(*horarios, ui->grdHorarios);
    terminarEdicion();
    grdHorariosSelectEditor();
}

TfrmHorarios::~TfrmHorarios() = default;

void TfrmHorarios::HabilitarBotones(bool on) {
    for (QWidget* boton : {ui->btnAgregarHorario, ui->btnEditarHorario, ui->btnBorrarHorario, ui->btnCerrar})
        boton->setEnabled(on);
}

void TfrmHorarios::MostrarBotonesEdicion(bool on) {
    for (QWidget* boton : {ui->btnAceptar, ui->btnCancelar, ui->btnAgregarPeriodo, ui->btnBorrarPeriodo})
        boton->setVisible(on);
}

void TfrmHorarios::HabilitarPanel(bool on) {
    ui->pnlInformarcionHorario->setEnabled(on);
    // Moving to another schedule would store or lose the one being edited.
    ui->grdHorarios->setEnabled(!on);
}

void TfrmHorarios::FiltrarDiasHorario(int id) {
    data::Table& dias = *datos_.ibtbDiasHorario;
    dias.setFiltered(false);
    // The filter is switched off, its text is replaced and it is switched on again, so the new
    // filter is applied. For example, id 7 gives "ID_HORARIO = 7"; callers pass 0 when there is no
    // current row and for a schedule that has not been saved yet.
    dias.setFilter(QStringLiteral("ID_HORARIO = %1").arg(id));
    dias.setFiltered(true);
}

void TfrmHorarios::grdHorariosSelectEditor() {
    const data::Table& horarios = *datos_.ibtbHorarios;
    FiltrarDiasHorario(horarios.currentRow() < 0 ? 0 : horarios.asInt(kIdHorario));
    // A stored unit is only shown if it is a valid combo index; with 3 items, a value of 5 leaves
    // the combo on the unit it showed before.
    const int unidad = horarios.asInt(QStringLiteral("UNIDAD_CICLOS"));
    if (unidad >= 0 && unidad < ui->cbbUnidadCiclos->count())
        ui->cbbUnidadCiclos->setCurrentIndex(unidad);
    ui->eddtFechaInicio->setDate(horarios.asDate(QStringLiteral("FECHA_INICIO")));
    ui->eddtFechaFinaliza->setDate(horarios.asDate(QStringLiteral("FECHA_FINALIZA")));
}

void TfrmHorarios::terminarEdicion() {
    MostrarBotonesEdicion(false);
    HabilitarPanel(false);
    HabilitarBotones(true);
}

void TfrmHorarios::btnAgregarHorarioClick() {
    data::Table& horarios = *datos_.ibtbHorarios;
    try {
        horarios.append();
        // A schedule saved without visiting the cycle count still has one.
        horarios.setValue(kNumerosCiclos, 0);
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    HabilitarPanel(true);
    HabilitarBotones(false);
    // Only Aceptar and Cancelar are shown here: the period buttons stay hidden because the new row
    // has no ID_HORARIO yet, and btnAgregarPeriodoClick refuses a row whose ID_HORARIO is null.
    ui->btnAceptar->show();
    ui->btnCancelar->show();
    ui->edDescripcion->setFocus();
    ui->eddtFechaInicio->setDate(QDate(1900, 1, 1));
    ui->eddtFechaFinaliza->setDate(QDate(2020, 1, 1));
    FiltrarDiasHorario(0);
}

void TfrmHorarios::btnEditarHorarioClick() {
    data::Table& horarios = *datos_.ibtbHorarios;
    if (horarios.isEditing() || horarios.currentRow() < 0)
        return;
    try {
        horarios.edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    HabilitarPanel(true);
    MostrarBotonesEdicion(true);
    HabilitarBotones(false);
    ui->edDescripcion->setFocus();
}

bool TfrmHorarios::btnAceptarClick() {
    data::Table& horarios = *datos_.ibtbHorarios;
    // Returns false, with nothing written, when the table is not editing or when a date control
    // does not commit its text.
    if (!horarios.isEditing() || !widgets::TypedDateTimeEdit::commitAll(this))
        return false;
    try {
        // The bound fields are flushed first, then the dates are checked, and only after that are
        // dates and unit written and the row posted; a failure at any step leaves the row in edit
        // mode.
        enlace_->flush();
        TReglasHorarios::ComprobarFechasHorario(ui->eddtFechaInicio->date(), ui->eddtFechaFinaliza->date());
        horarios.setValue(QStringLiteral("FECHA_INICIO"), ui->eddtFechaInicio->date());
        horarios.setValue(QStringLiteral("FECHA_FINALIZA"), ui->eddtFechaFinaliza->date());
        horarios.setValue(QStringLiteral("UNIDAD_CICLOS"), ui->cbbUnidadCiclos->currentIndex());
        horarios.post();
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
        return false;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        // When the table rejects a column, focus moves to the control bound to that column, which
        // includes the two date controls declared as fields.
        if (const auto* rechazo = dynamic_cast<const data::ValidationError*>(&e))
            widgets::focusField(enlace_->controlOf(rechazo->column()));
        return false;
    }
    terminarEdicion();
    grdHorariosSelectEditor();
    return true;
}

void TfrmHorarios::btnCancelarClick() {
    CancelarEdicion(*datos_.ibtbHorarios, ui->grdHorarios);
    terminarEdicion();
    grdHorariosSelectEditor();
}

void TfrmHorarios::btnBorrarHorarioClick() {
    data::Table& horarios = *datos_.ibtbHorarios;
    if (horarios.isEditing() || horarios.currentRow() < 0)
        return;
    try {
        const int id = horarios.asInt(kIdHorario);
        // Every employee holding it loses it with the schedule: the clerk is told how many first.
        const int empleados = reglas_.EmpleadosConHorario(id);
        if (empleados > 0 && !Preguntar(this, TReglasHorarios::PreguntaBorrarHorarioAsignado(empleados)))
            return;
        // `empleados` is passed along with the id; the question is asked only when at least one
        // employee holds the schedule.
        reglas_.BorrarHorario(id, empleados);
        // The schedules, their days and the employee assignments are refreshed, because the
        // deletion can change rows in all three tables.
        horarios.refresh();
        datos_.ibtbDiasHorario->refresh();
        datos_.ibtbHorariosEmpleados->refresh();
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    // This runs even after a failure or a "no" answer, so the days, dates and unit always match
    // whatever row is current now.
    grdHorariosSelectEditor();
}

void TfrmHorarios::btnBorrarPeriodoClick() {
    data::Table& dias = *datos_.ibtbDiasHorario;
    if (dias.currentRow() < 0)
        return;
    try {
        // A period row is identified by its schedule, period and day.
        reglas_.BorrarDiaHorario(dias.asInt(kIdHorario), dias.asInt(QStringLiteral("ID_PERIODO")),
                                 dias.asInt(QStringLiteral("DIA")));
        dias.refresh();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    // The days are re-filtered for the current schedule even if the deletion failed.
    FiltrarDiasHorario(datos_.ibtbHorarios->asInt(kIdHorario));
}

TfrmAgregarPeriodos* TfrmHorarios::btnAgregarPeriodoClick() {
    const data::Table& horarios = *datos_.ibtbHorarios;
    // A schedule that has not been posted yet has a null ID_HORARIO, so periods cannot be attached
    // to it.
    if (horarios.currentRow() < 0 || horarios.isNull(kIdHorario))
        return nullptr;
    TfrmAgregarPeriodos* ventana = nullptr;
    try {
        ventana = new TfrmAgregarPeriodos(datos_, this);
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return nullptr;
    }
    // The window deletes itself when it is closed; the pointer returned is valid only until then.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->SetIdHorario(horarios.asInt(kIdHorario));
    // Every batch of days the window adds re-filters the day grid using the id it sends.
    connect(ventana, &TfrmAgregarPeriodos::DiasAgregados, this, &TfrmHorarios::FiltrarDiasHorario);
    ventana->show();
    return ventana;
}

void TfrmHorarios::hideEvent(QHideEvent* event) {
    // A change nobody accepted must not be stored by whoever moves the table next.
    if (datos_.ibtbHorarios->isEditing())
        btnCancelarClick();
    QWidget::hideEvent(event);
}
