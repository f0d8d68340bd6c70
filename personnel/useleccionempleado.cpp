/*
 * Shows a modal list of employees for the caller to choose from. The grid's model is set up once
 * in the constructor, and the list is read again each time the dialog is shown and whenever the
 * search text or the company check box changes. "Aceptar" stores the ID_PERSONAL of the grid's
 * current row in IdEmpleadoSeleccionado and accepts. "Cancelar" stores 0 and rejects.
 */
#include "personnel/useleccionempleado.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/busquedaempleados.h"
#include "personnel/dialogoempleados.h"
#include "platform/data/tablemodel.h"

#include "ui_useleccionempleado.h"

TfrmSeleccionEmpleado::TfrmSeleccionEmpleado(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSeleccionEmpleado>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSeleccionEmpleado"));
    // modelo_ is kept only to count the listed rows and to build the index the grid is moved to
    // after each filter.
    modelo_ = PrepararDialogoEmpleados(*this, *ui->grdEmpleados, datos_);

    connect(ui->edBuscarPor, &QLineEdit::textChanged, this, &TfrmSeleccionEmpleado::edBuscarPorChange);
    connect(ui->chkEmpresaActiva, &QCheckBox::toggled, this, &TfrmSeleccionEmpleado::chkEmpresaActivaChange);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmSeleccionEmpleado::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmSeleccionEmpleado::btnCancelarClick);
}

TfrmSeleccionEmpleado::~TfrmSeleccionEmpleado() = default;

void TfrmSeleccionEmpleado::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The data is read here rather than in the constructor, so each time the dialog is shown it
    // lists the employees as they are at that moment.
    IniciarDatos();
}

void TfrmSeleccionEmpleado::IniciarDatos() {
    FiltrarPersonal();
}

void TfrmSeleccionEmpleado::FiltrarPersonal() {
    try {
        FiltrarPersonalBusqueda(datos_, ui->edBuscarPor->text(), ui->chkEmpresaActiva->isChecked());
    } catch (const std::exception& e) {
        // A failed search is reported and the dialog stays open; the grid keeps whatever the model
        // then holds.
        MostrarError(this, e);
    }
    // The list stands on its first employee, as it does after every reading.
    if (modelo_->rowCount() > 0)
        ui->grdEmpleados->setCurrentIndex(modelo_->index(0, 0));
}

void TfrmSeleccionEmpleado::edBuscarPorChange() {
    FiltrarPersonal();
}

void TfrmSeleccionEmpleado::chkEmpresaActivaChange() {
    FiltrarPersonal();
}

void TfrmSeleccionEmpleado::btnAceptarClick() {
    const QModelIndex actual = ui->grdEmpleados->currentIndex();
    const data::Dataset& personal = *datos_.dsPersonal;
    // The grid's row number is read as a row of dsPersonal, so the grid must list dsPersonal's
    // rows in the same order. For example, current grid row 3 takes ID_PERSONAL from dataset row
    // 3. With no current index, as on an empty list, the result is 0.
    IdEmpleadoSeleccionado =
        actual.isValid()
            ? personal.value(actual.row(), personal.columnIndex(QStringLiteral("ID_PERSONAL"))).toInt()
            : 0;
    accept();
}

void TfrmSeleccionEmpleado::btnCancelarClick() {
    IdEmpleadoSeleccionado = 0;
    reject();
}
