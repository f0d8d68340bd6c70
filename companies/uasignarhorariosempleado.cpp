/*
 * Lets the clerk assign the schedule chosen in the schedules grid, with an order number and a
 * start date, either to one employee or to a department of a company. btnAceptarClick picks the
 * path from TipoAsignacion, and each path first checks that its own target ids are set. Each path
 * then hands asignar a lambda that does the storing. asignar validates the chosen schedule, the
 * date and the order field in that order, calls the lambda, and on success emits HorarioAsignado
 * and closes. An EHorarios refusal is shown as information and any other exception as an error; in
 * both cases the window stays open.
 */
#include "companies/uasignarhorariosempleado.h"

#include "companies/ventanasasistencia.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/typedfield.h"
#include "ui_uasignarhorariosempleado.h"

#include <QAbstractButton>
#include <QKeyEvent>

TfrmAsignacionHorariosEmpleados::TfrmAsignacionHorariosEmpleados(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmAsignacionHorariosEmpleados>()), datos_(datos),
      reglas_(datos) {
    ui->setupUi(this);
    VentanaFija(this);
    PrepararGrilla(
        ui->grdHorarios, datos_.ibtbHorarios,
        {QStringLiteral("DESCRIPCION"), QStringLiteral("DescUnidadCiclo"), QStringLiteral("NUMEROS_CICLOS")},
        {QStringLiteral("Descripción"), QStringLiteral("Unidad"), QStringLiteral("Ciclos")});
    // The grid is tied to the schedules table through this binder, so the row picked in the grid
    // is the current row that horarioElegido reads.
    auto* enlace = new widgets::Binder(*datos_.ibtbHorarios, this);
    enlace->setAutoEdit(false);
    enlace->bind(ui->grdHorarios);
    // Read by its column's rule when the window accepts: nothing typed is dropped or replaced.
    widgets::declareField(ui->edOrden, *datos_.ibtbHorariosEmpleados, QStringLiteral("ORDEN"));
    // Both fields are declared against the employee-schedules table's columns, so their typed
    // values are judged by those columns' rules when accepted.
    widgets::declareField(ui->eddtFechaInicio, *datos_.ibtbHorariosEmpleados, QStringLiteral("FECHA_INICIO"));
    ui->btnAceptar->setDefault(true);
    // An assignment may start in the past, so that marks already on file are judged against it.
    ui->eddtFechaInicio->setDate(QDate::currentDate());

    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmAsignacionHorariosEmpleados::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmAsignacionHorariosEmpleados::~TfrmAsignacionHorariosEmpleados() = default;

// Only the value AsignarDepartamento (2) takes the department path; any other TipoAsignacion,
// including the default 1, assigns to one employee.
void TfrmAsignacionHorariosEmpleados::btnAceptarClick() {
    if (TipoAsignacion == AsignarDepartamento)
        AsignarHorarioDepartamento();
    else
        AsignarHorarioEmpleado();
}

int TfrmAsignacionHorariosEmpleados::horarioElegido() {
    const data::Table& horarios = *datos_.ibtbHorarios;
    // An empty list (current row below 0) and a row with no ID_HORARIO are refused alike, and 0 is
    // the value asignar treats as "nothing chosen".
    if (horarios.currentRow() < 0 || horarios.isNull(QStringLiteral("ID_HORARIO"))) {
        MostrarInformacion(this, QStringLiteral("No hay horarios para asignar."));
        return 0;
    }
    return horarios.asInt(QStringLiteral("ID_HORARIO"));
}

void TfrmAsignacionHorariosEmpleados::asignar(
    const std::function<void(int horario, int orden, const QDate& inicio)>& guardar) {
    const int horario = horarioElegido();
    if (horario == 0)
        return;
    // Dates typed but not yet taken are committed first, so the null check below sees what the
    // clerk typed.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    if (ui->eddtFechaInicio->isNull()) {
        MostrarInformacion(this, QStringLiteral("Indique la Fecha Inicio de la asignación."));
        ui->eddtFechaInicio->setFocus();
        return;
    }
    QVariantList tomados;
    // On failure takeTypedFields leaves the window as it is; on success tomados holds one value
    // per field given, so index 0 is the order.
    if (!widgets::takeTypedFields({ui->edOrden}, tomados))
        return;
    try {
        // guardar may throw; the catches below keep the window open, and HorarioAsignado is
        // emitted only when it returns normally.
        guardar(horario, tomados.at(0).toInt(), ui->eddtFechaInicio->date());
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    emit HorarioAsignado();
    close();
}

void TfrmAsignacionHorariosEmpleados::AsignarHorarioEmpleado() {
    if (idEmpleado_ <= 0) {
        MostrarInformacion(this, QStringLiteral("No hay un empleado elegido para asignarle el horario."));
        return;
    }
    asignar([this](int horario, int orden, const QDate& inicio) {
        // The start date and today travel separately, so an assignment can start before the day it
        // is recorded.
        reglas_.AsignarHorarioEmpleado(idEmpleado_, horario, orden, inicio, QDate::currentDate());
    });
}

void TfrmAsignacionHorariosEmpleados::AsignarHorarioDepartamento() {
    if (idDepartamento_ <= 0 || idEmpresa_ <= 0) {
        MostrarInformacion(this, QStringLiteral("No hay un departamento elegido para asignarle el horario."));
        return;
    }
    asignar([this](int horario, int orden, const QDate& inicio) {
        // The count comes back from the rules and is reported inside the lambda, so the clerk
        // reads it before the window emits HorarioAsignado and closes.
        const int asignados = reglas_.AsignarHorarioDepartamento(idDepartamento_, idEmpresa_, horario, orden,
                                                                 inicio, QDate::currentDate());
        MostrarInformacion(this, MensajeAsignadosDepartamento(asignados));
    });
}

// The wording follows the count: 0 gives the "nobody" message, 1 the singular sentence, and 5
// gives "Se asignó el horario a 5 empleados del departamento."
QString TfrmAsignacionHorariosEmpleados::MensajeAsignadosDepartamento(int asignados) {
    if (asignados == 0)
        return QStringLiteral(
            "Ningún empleado del departamento quedó con el horario: no hay empleados activos "
            "o ya lo tienen todos.");
    return asignados == 1
               ? QStringLiteral("Se asignó el horario a 1 empleado del departamento.")
               : QStringLiteral("Se asignó el horario a %1 empleados del departamento.").arg(asignados);
}

void TfrmAsignacionHorariosEmpleados::keyPressEvent(QKeyEvent* evento) {
    // "Aceptar" is the window's OK button: Enter in any of its fields accepts, as in a dialog. A
    // date field lets the key through only once it has taken what was typed. On a button, Enter
    // is that button's own.
    const int tecla = evento->key();
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
        !qobject_cast<QAbstractButton*>(focusWidget())) {
        evento->accept();
        ui->btnAceptar->click();
        return;
    }
    QWidget::keyPressEvent(evento);
}
