/*
 * Adds a clock mark by hand or changes a stored one: employee, date, time, and entry or exit. The
 * constructor fills the boxes through FormCreate. For a change, the mark and its employee's name
 * are read from ASISTENCIA and the employee box is locked; for a new mark, the box lists the
 * employees ResponsablesDeEmpresa gives for the active company, and the date and minute are now.
 * On "Aceptar" the checks and the write share one write transaction through the mark register.
 * After a save, the attendance window is told to list every mark again; "Cancelar" does the same.
 */
#include "personnel/unuevamarca.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/udatos_calc.h"
#include "personnel/justificacionreglas.h"
#include "personnel/marcasreglas.h"
#include "personnel/uasistencia.h"

#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"

#include "ui_unuevamarca.h"

TfrmNuevaMarca::TfrmNuevaMarca(TdmSueldos& datos, TfrmAsistencia& asistencia, bool modificando, int idMarca,
                               QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmNuevaMarca>()), datos_(datos), asistencia_(asistencia),
      modificando_(modificando) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmNuevaMarca"));
    widgets::setNoBorderIcons(this);
    // With NoInsert, text typed in the box is never added as an item. idEmpleado matches the typed
    // text against the existing items instead.
    ui->lookupNombreEmpleado->setInsertPolicy(QComboBox::NoInsert);
    // IdMarca must be set before FormCreate runs, because the read binds it as the key of the mark
    // to load.
    IdMarca = idMarca;
    // Written with the rules' own statement; the date takes its column's range.
    widgets::declareField(ui->eddtFechaMarca, *datos_.ibtbAsistencia, QStringLiteral("FECHA"));
    // The time box takes the HORA_MARCA column's rules, just as the date box takes those of FECHA.
    widgets::declareField(ui->tmedHoraMarca, *datos_.ibtbAsistencia, QStringLiteral("HORA_MARCA"));
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmNuevaMarca::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmNuevaMarca::btnCancelarClick);
    FormCreate();
}

TfrmNuevaMarca::~TfrmNuevaMarca() = default;

void TfrmNuevaMarca::FormCreate() {
    try {
        // Both modes read inside one read-committed transaction.
        db::Transaction lectura(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
        if (modificando_) {
            db::Statement marca(
                lectura,
                QStringLiteral("select a.ID_PERSONAL, a.FECHA, a.HORA_MARCA, a.TIPO_MARCA, p.NOMBRES, "
                               "p.PRIMER_APELLIDO, p.SEGUNDO_APELLIDO from ASISTENCIA a "
                               "left join PERSONAL p on p.ID_PERSONAL = a.ID_PERSONAL "
                               "where a.ID_ASISTENCIA = :id"));
            marca.bind(QStringLiteral("id"), IdMarca);
            marca.open();
            // When the mark is gone, the boxes stay empty and the employee box is still locked.
            // idEmpleadoMarca_ then stays 0, which btnAceptarClick treats as nothing to modify.
            if (marca.next()) {
                idEmpleadoMarca_ = marca.value(0).toInt();
                // The box holds a single item, the mark's employee, with the employee's
                // ID_PERSONAL as its data.
                ui->lookupNombreEmpleado->addItem(
                    NombreCompleto(marca.value(4), marca.value(5), marca.value(6)).trimmed(),
                    idEmpleadoMarca_);
                ui->lookupNombreEmpleado->setCurrentIndex(0);
                ui->eddtFechaMarca->setDate(marca.value(1).toDate());
                ui->tmedHoraMarca->setTime(marca.value(2).toTime());
                (marca.value(3).toInt() == marcas::kEntrada ? ui->rdnEntrada : ui->rdnSalida)
                    ->setChecked(true);
            }
            ui->lookupNombreEmpleado->setEnabled(false);
            // Returning here skips the defaults below, so the date and time read from the mark
            // stay.
            return;
        }
        for (const justificaciones::Responsable& e :
             justificaciones::ResponsablesDeEmpresa(lectura, datos_.TraerEmpresaActiva()))
            ui->lookupNombreEmpleado->addItem(e.nombre, e.idPersonal);
    } catch (const std::exception& e) {
        // In either mode a failed read falls through to the defaults below: the employee box has
        // no selection and the date and time are now.
        MostrarError(this, e);
    }
    // No employee is preselected, so the clerk must choose one.
    ui->lookupNombreEmpleado->setCurrentIndex(-1);
    const QDateTime ahora = QDateTime::currentDateTime();
    ui->eddtFechaMarca->setDate(ahora.date());
    // A manual mark is to the minute; the seconds box keeps those of a clock's mark when modified.
    ui->tmedHoraMarca->setTime(QTime(ahora.time().hour(), ahora.time().minute()));
}

int TfrmNuevaMarca::idEmpleado() const {
    if (modificando_)
        return idEmpleadoMarca_;
    // For a new mark, the typed text is looked up among the items. Text matching the third item
    // returns that item's ID_PERSONAL, and text matching none returns 0.
    const int indice = ui->lookupNombreEmpleado->findMatch(ui->lookupNombreEmpleado->currentText());
    return indice < 0 ? 0 : ui->lookupNombreEmpleado->itemData(indice).toInt();
}

void TfrmNuevaMarca::btnAceptarClick() {
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    const bool modificando = modificando_;
    const int empleado = idEmpleado();
    // Modifying with employee 0 means the mark was not found when the dialog opened.
    if (modificando && empleado == 0) {
        // Nothing was selected to modify.
        reject();
        return;
    }
    if (empleado == 0) {
        MostrarInformacion(this, QStringLiteral("Debe elegir un empleado."));
        return;
    }
    const marcas::Marca marca{empleado, ui->eddtFechaMarca->date(), ui->tmedHoraMarca->time(),
                              ui->rdnEntrada->isChecked() ? marcas::kEntrada : marcas::kSalida};
    try {
        db::Transaction transaccion(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
        marcas::TRegistroMarcas registro(transaccion);
        // The mark's own key goes along with the check; it is 0 when adding. Returning without
        // commit leaves nothing written and the dialog open for a correction.
        if (registro.ExisteMarca(marca, IdMarca)) {
            MostrarInformacion(this, QStringLiteral("Esta marca ya está registrada para este empleado."));
            return;
        }
        // The question is asked only when adding, and it passes today's date to the register.
        if (!modificando && registro.UltimaMarcaIgual(marca.tipo, empleado, QDate::currentDate())) {
            const QString tipo =
                marca.tipo == marcas::kEntrada ? QStringLiteral("entrada") : QStringLiteral("salida");
            if (!Preguntar(
                    this, QStringLiteral("Ya se ha marcado una ") + tipo +
                              QStringLiteral(" para este empleado.\n\r¿Desea continuar con la operación?"))) {
                // Declining closes the dialog as rejected without going through CerrarYRefrescar.
                reject();
                return;
            }
        }
        if (modificando)
            registro.ActualizarMarca(IdMarca, marca);
        else
            registro.AgregarMarca(marca);
        // The commit comes only after the write. On any exception the error is shown and the
        // dialog stays open with what was typed.
        transaccion.commit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // The attendance window is refreshed before accept returns control to it, so it already lists
    // the stored mark.
    CerrarYRefrescar();
    accept();
}

void TfrmNuevaMarca::btnCancelarClick() {
    CerrarYRefrescar();
    reject();
}

// Any pending edit on the shared attendance table object is dropped first. Then the attendance
// window is asked to list every mark of the company again.
void TfrmNuevaMarca::CerrarYRefrescar() {
    if (datos_.ibtbAsistencia->isEditing())
        datos_.ibtbAsistencia->cancel();
    asistencia_.btnVerTodoClick();
}
