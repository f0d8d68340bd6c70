/*
 * Drives the shift-periods window over the PERIODOS table: a read-only grid, plus a panel whose
 * description and tolerance fields are bound to the table. The two time pickers are filled by
 * CargarHoras and written to the row only on Aceptar. Agregar and Modificar put the table into
 * insert or edit and switch the window into its edit state through CambiarEstadoControles. Aceptar
 * flushes the fields, cuts the times to whole seconds, checks them and saves through the schedule
 * rules; Cancelar or hiding the window discards the change. Deletion also goes through the rules,
 * and their EHorarios refusals are shown as information rather than errors.
 */
#include "companies/uperiodos.h"

#include "companies/editortablageneral.h"
#include "companies/ventanasasistencia.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/typedfield.h"
#include "ui_uperiodos.h"

namespace {

const QString kMinutosTarde = QStringLiteral("MINUTOS_TARDE");
const QString kMinutosTemprano = QStringLiteral("MINUTOS_TEMPRANO");

// The time of day to whole seconds: what the column keeps, whatever the picker carries besides.
QTime HoraDelDia(const QTime& hora) {
    // For example, 08:30:15.250 becomes 08:30:15: milliseconds are dropped.
    return QTime(hora.hour(), hora.minute(), hora.second());
}

} // namespace

TfrmPeriodos::TfrmPeriodos(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmPeriodos>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    VentanaFija(this);
    widgets::keepRoomWhenHidden({ui->btnAceptar, ui->btnCancelar});
    data::Table* periodos = datos_.ibtbPeriodos;
    PrepararGrilla(
        ui->grdPeriodos, periodos,
        {QStringLiteral("DESCRIPCION"), QStringLiteral("HORA_ENTRADA"), QStringLiteral("HORA_SALIDA")},
        {QStringLiteral("Descripción"), QStringLiteral("Hora Entrada"), QStringLiteral("Hora Salida")});
    enlace_ = new widgets::Binder(*periodos, this);
    enlace_->setAutoEdit(false);
    enlace_->bind(ui->edDescripcion, QStringLiteral("DESCRIPCION"));
    enlace_->bind(ui->edMinutosTarde, kMinutosTarde);
    enlace_->bind(ui->edMinutosTemprano, kMinutosTemprano);
    enlace_->bind(ui->grdPeriodos);
    enlace_->nameColumnsAfterLabels();
    // The times are written on "Aceptar"; they stand for their columns all the same.
    widgets::declareField(ui->edtmHoraEntrada, *periodos, QStringLiteral("HORA_ENTRADA"));
    widgets::declareField(ui->edtmHoraSalida, *periodos, QStringLiteral("HORA_SALIDA"));
    // A bound field's value that the table rejects is shown as an error.
    connect(enlace_, &widgets::Binder::editFailed, this, [this](const QString& m) { MostrarError(this, m); });
    connect(periodos, &data::Dataset::currentRowChanged, this, [this] {
        // Outside an edit the pickers follow the current row; during an edit they keep what the
        // clerk typed.
        if (!datos_.ibtbPeriodos->isEditing())
            CargarHoras();
    });

    connect(ui->btnAgregarPeriodo, &QPushButton::clicked, this, &TfrmPeriodos::btnAgregarPeriodoClick);
    connect(ui->btnEditarPeriodo, &QPushButton::clicked, this, &TfrmPeriodos::btnEditarPeriodoClick);
    connect(ui->btnBorrarPeriodo, &QPushButton::clicked, this, &TfrmPeriodos::btnBorrarPeriodoClick);
    connect(ui->btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmPeriodos::btnCancelarClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &QWidget::close);

    // A window opened while another left the table editing starts from what is stored.
    CancelarEdicion(*periodos, ui->grdPeriodos);
    // Starts out of edit state, with the grid and the list buttons enabled.
    CambiarEstadoControles(false);
    CargarHoras();
}

TfrmPeriodos::~TfrmPeriodos() = default;

void TfrmPeriodos::CambiarEstadoControles(bool edicion) {
    // In edit state the panel and Aceptar/Cancelar are available while the grid and the other four
    // buttons are disabled, so the pending row cannot be left from this window.
    ui->pnlInformacionPeriodo->setEnabled(edicion);
    ui->btnAceptar->setVisible(edicion);
    ui->btnCancelar->setVisible(edicion);
    ui->grdPeriodos->setEnabled(!edicion);
    for (QWidget* boton : {ui->btnAgregarPeriodo, ui->btnEditarPeriodo, ui->btnBorrarPeriodo, ui->btnCerrar})
        boton->setEnabled(!edicion);
}

void TfrmPeriodos::CargarHoras() {
    const data::Table& periodos = *datos_.ibtbPeriodos;
    ui->edtmHoraSalida->setTime(periodos.asTime(QStringLiteral("HORA_SALIDA")));
    ui->edtmHoraEntrada->setTime(periodos.asTime(QStringLiteral("HORA_ENTRADA")));
}

void TfrmPeriodos::btnAgregarPeriodoClick() {
    data::Table& periodos = *datos_.ibtbPeriodos;
    try {
        periodos.append();
        // A new row starts with zero tolerances; the description and times are left to the clerk.
        periodos.setValue(kMinutosTarde, 0);
        periodos.setValue(kMinutosTemprano, 0);
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoControles(true);
    ui->edDescripcion->setFocus();
}

void TfrmPeriodos::btnEditarPeriodoClick() {
    data::Table& periodos = *datos_.ibtbPeriodos;
    // Ignored when a change is already pending or there is no row.
    if (periodos.isEditing() || periodos.currentRow() < 0)
        return;
    try {
        periodos.edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // Reloads the pickers so the edit starts from the stored times.
    CargarHoras();
    CambiarEstadoControles(true);
    ui->edDescripcion->setFocus();
}

void TfrmPeriodos::btnBorrarPeriodoClick() {
    data::Table& periodos = *datos_.ibtbPeriodos;
    if (periodos.isEditing() || periodos.currentRow() < 0)
        return;
    try {
        // The table is refreshed only when the rules accept the deletion.
        reglas_.BorrarPeriodo(periodos.asInt(QStringLiteral("ID_PERIODO")));
        periodos.refresh();
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

bool TfrmPeriodos::btnAceptarClick() {
    data::Table& periodos = *datos_.ibtbPeriodos;
    // Not editing, or a date-time field that cannot be committed, leaves everything as it is and
    // returns false.
    if (!periodos.isEditing() || !widgets::TypedDateTimeEdit::commitAll(this))
        return false;
    try {
        // The bound fields go into the row first, so the checks and the save see the whole row.
        enlace_->flush();
        const QTime entrada = HoraDelDia(ui->edtmHoraEntrada->time());
        const QTime salida = HoraDelDia(ui->edtmHoraSalida->time());
        // The times are written before the checks, so a failed check leaves them in the pending
        // row for correction.
        periodos.setValue(QStringLiteral("HORA_ENTRADA"), entrada);
        periodos.setValue(QStringLiteral("HORA_SALIDA"), salida);
        TReglasHorarios::ComprobarHorasPeriodo(entrada, salida);
        // New times of a period in use must not make it overlap another period of the same day.
        const int id =
            periodos.state() == data::Dataset::State::Edit ? periodos.asInt(QStringLiteral("ID_PERIODO")) : 0;
        // The lambda receives the write transaction, so the overlap check reads the database in
        // the same transaction as the save.
        reglas_.GuardarComprobando(periodos, [&](db::Transaction& escritura) {
            if (id != 0)
                reglas_.ComprobarPeriodoEnHorarios(escritura, id, entrada, salida);
        });
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
        return false;
    } catch (const db::Error& e) {
        // The row stays pending, so the operator can correct it or cancel; a refused field is
        // named after the window's sentence, and the clerk is taken to it.
        MostrarInformacion(this,
                           QStringLiteral("Por favor verifique los datos a ingresar.\n\n") + e.message());
        // A validation error names its column; the control bound to that column gets the focus.
        if (const auto* rechazo = dynamic_cast<const data::ValidationError*>(&e))
            widgets::focusField(enlace_->controlOf(rechazo->column()));
        return false;
    } catch (const std::exception&) {
        // Any other failure also leaves the row pending, with a generic message.
        MostrarInformacion(this, QStringLiteral("Por favor verifique los datos a ingresar."));
        return false;
    }
    // Only after a successful save does the window leave edit state and reload the pickers from
    // the stored row.
    CambiarEstadoControles(false);
    CargarHoras();
    return true;
}

void TfrmPeriodos::btnCancelarClick() {
    // Drops the pending row and resets the grid, then leaves edit state and shows the stored times
    // again.
    CancelarEdicion(*datos_.ibtbPeriodos, ui->grdPeriodos);
    CambiarEstadoControles(false);
    CargarHoras();
}

void TfrmPeriodos::hideEvent(QHideEvent* event) {
    // A change nobody accepted must not be stored by whoever moves the table next.
    if (datos_.ibtbPeriodos->isEditing())
        btnCancelarClick();
    // The base handler runs after the discard.
    QWidget::hideEvent(event);
}
