/*
 * Runs the holidays window over the shared holidays table held by `datos_`, filtered to the
 * company that was active when the window was built. The grid and the description are bound
 * through a Binder that never starts an edit by itself, so only "Agregar" and "Editar" put a row
 * in edit. The date field is not bound: `mostrarFecha` copies the current row's date into it while
 * browsing, and `btnAceptarClick` writes it back just before the save. The save runs
 * `ComprobarFestivo` inside the write transaction, and cancelling, or hiding the window, drops any
 * pending edit.
 */
#include "companies/udiasfestivos.h"

#include "companies/editortablageneral.h"
#include "companies/ventanasasistencia.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/typedfield.h"
#include "ui_udiasfestivos.h"

namespace {

// The one column name used by the grid, the field declaration, and both the date read and the date
// write, so all four stay on the same column.
const QString kFecha = QStringLiteral("FECHA");

} // namespace

QString TfrmDiasFestivos::MensajeDatosInvalidos() {
    return QStringLiteral("Datos invalidos,revise sus datos he intentelo de nuevo");
}

QString TfrmDiasFestivos::MensajeSinEmpresa() {
    return QStringLiteral("No hay una empresa activa: active una empresa antes de agregar días festivos.");
}

TfrmDiasFestivos::TfrmDiasFestivos(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmDiasFestivos>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    VentanaFija(this);
    widgets::keepRoomWhenHidden({ui->btnAceptar, ui->btnCancelar});
    // The table object is shared through `datos_`, so an edit left pending on it is dropped before
    // this window filters and shows it.
    data::Table* festivos = datos_.ibtbDiasFestivos;
    if (festivos->isEditing())
        festivos->cancel();
    // The active company is read only once, here; activating another company later does not
    // refilter an open window, and new rows still go to this one.
    idEmpresa_ = datos_.TraerEmpresaActiva();
    festivos->setCondition(QStringLiteral("ID_EMPRESA = :empresa"),
                           {{QStringLiteral("empresa"), idEmpresa_}});
    PrepararGrilla(ui->grdDiasFestivos, festivos, {QStringLiteral("DESCRIPCION"), kFecha},
                   {QStringLiteral("Descripción"), QStringLiteral("Fecha")});
    // The field takes the dates the save takes (its column's range) and names itself refusing one.
    widgets::declareField(ui->eddtFecha, *festivos, kFecha);

    enlace_ = new widgets::Binder(*festivos, this);
    // Typing into a bound control does not start an edit; only the add and edit buttons do.
    enlace_->setAutoEdit(false);
    enlace_->bind(ui->edDescripcion, QStringLiteral("DESCRIPCION"));
    enlace_->bind(ui->grdDiasFestivos);
    enlace_->nameColumnsAfterLabels();
    connect(enlace_, &widgets::Binder::editFailed, this, [this](const QString& m) { MostrarError(this, m); });
    // While a row is in edit the date field holds the operator's value, which `btnAceptarClick`
    // writes; refreshing it then would overwrite that value.
    connect(festivos, &data::Dataset::currentRowChanged, this, [this] {
        if (!datos_.ibtbDiasFestivos->isEditing())
            mostrarFecha();
    });

    connect(ui->btnAgregarDiaFestivo, &QPushButton::clicked, this,
            &TfrmDiasFestivos::btnAgregarDiaFestivoClick);
    connect(ui->btnEditarDiaFestivo, &QPushButton::clicked, this,
            &TfrmDiasFestivos::btnEditarDiaFestivoClick);
    connect(ui->btnBorrarDiaFestivo, &QPushButton::clicked, this,
            &TfrmDiasFestivos::btnBorrarDiaFestivoClick);
    connect(ui->btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmDiasFestivos::btnCancelarClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &QWidget::close);

    // The window opens browsing, with the date of whatever row is current.
    CambiarEstadoControles(false);
    mostrarFecha();
}

TfrmDiasFestivos::~TfrmDiasFestivos() = default;

void TfrmDiasFestivos::mostrarFecha() {
    // When the row gives no valid date, as with an empty table, the field shows today instead.
    const QDate fecha = datos_.ibtbDiasFestivos->asDate(kFecha);
    ui->eddtFecha->setDate(fecha.isValid() ? fecha : QDate::currentDate());
}

void TfrmDiasFestivos::CambiarEstadoControles(bool edicion) {
    ui->btnAceptar->setVisible(edicion);
    ui->btnCancelar->setVisible(edicion);
    ui->edDescripcion->setReadOnly(!edicion);
    ui->eddtFecha->setEnabled(edicion);
    // Moving to another holiday would store the one being edited on the way.
    ui->grdDiasFestivos->setEnabled(!edicion);
    for (QWidget* boton :
         {ui->btnAgregarDiaFestivo, ui->btnEditarDiaFestivo, ui->btnBorrarDiaFestivo, ui->btnCerrar})
        boton->setEnabled(!edicion);
}

void TfrmDiasFestivos::btnAgregarDiaFestivoClick() {
    // An `idEmpresa_` of 0 means no company was active when the window was built.
    if (idEmpresa_ == 0) {
        MostrarInformacion(this, MensajeSinEmpresa());
        return;
    }
    data::Table& festivos = *datos_.ibtbDiasFestivos;
    try {
        // The company key is set right after the append, so the new row belongs to `idEmpresa_`;
        // on an error the controls stay in browse.
        festivos.append();
        festivos.setValue(QStringLiteral("ID_EMPRESA"), idEmpresa_);
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // The date field still shows the holiday that was current; a new one starts on today.
    ui->eddtFecha->setDate(QDate::currentDate());
    CambiarEstadoControles(true);
    ui->edDescripcion->setFocus();
}

void TfrmDiasFestivos::btnEditarDiaFestivoClick() {
    data::Table& festivos = *datos_.ibtbDiasFestivos;
    // Guards `edit`, which has no row to work on in an empty table.
    if (festivos.isEmpty()) {
        MostrarInformacion(this, QStringLiteral("No hay datos para editar"));
        return;
    }
    try {
        festivos.edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    mostrarFecha();
    CambiarEstadoControles(true);
    ui->edDescripcion->setFocus();
}

void TfrmDiasFestivos::btnBorrarDiaFestivoClick() {
    data::Table& festivos = *datos_.ibtbDiasFestivos;
    if (festivos.isEmpty()) {
        MostrarInformacion(this, QStringLiteral("No hay datos para borrar"));
        return;
    }
    try {
        // A refused delete shows its error, but the date is refreshed either way so it matches the
        // row that is now current.
        festivos.remove();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    mostrarFecha();
}

bool TfrmDiasFestivos::btnAceptarClick() {
    data::Table& festivos = *datos_.ibtbDiasFestivos;
    // Returns false, with nothing posted, when no row is in edit or a typed date cannot be
    // committed.
    if (!festivos.isEditing() || !widgets::TypedDateTimeEdit::commitAll(this))
        return false;
    try {
        // The description goes into the row first; the date is then set from the unbound field.
        enlace_->flush();
        const QDate fecha = ui->eddtFecha->date();
        festivos.setValue(kFecha, fecha);
        const QString id = QStringLiteral("ID_DIA_FESTIVO");
        // A new row has no key yet, so it is passed as 0.
        const int idFestivo = festivos.isNull(id) ? 0 : festivos.asInt(id);
        // The check runs on the save's own transaction, so a clash it finds (an `EHorarios`) stops
        // the write and leaves the row in edit.
        reglas_.GuardarComprobando(festivos, [&](db::Transaction& escritura) {
            reglas_.ComprobarFestivo(escritura, idEmpresa_, fecha, idFestivo);
        });
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
        return false;
    } catch (const data::ValidationError& e) {
        // A refusal before the database saw the row names the field to correct.
        MostrarInformacion(this, MensajeDatosInvalidos() + QStringLiteral("\n\n") + e.message());
        return false;
    } catch (const std::exception&) {
        MostrarInformacion(this, MensajeDatosInvalidos());
        return false;
    }
    CambiarEstadoControles(false);
    mostrarFecha();
    return true;
}

void TfrmDiasFestivos::btnCancelarClick() {
    CancelarEdicion(*datos_.ibtbDiasFestivos, ui->grdDiasFestivos);
    CambiarEstadoControles(false);
    mostrarFecha();
}

void TfrmDiasFestivos::hideEvent(QHideEvent* event) {
    // Hiding drops a pending edit, so the shared table is not left in edit for the next window
    // that uses it.
    if (datos_.ibtbDiasFestivos->isEditing())
        btnCancelarClick();
    QWidget::hideEvent(event);
}
