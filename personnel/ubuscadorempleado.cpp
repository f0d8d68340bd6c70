/*
 * Lets the clerk filter the personnel dataset by a search text and the "all employees" box, select
 * rows in the grid, and hand their ID_PERSONAL keys to the window that opened it. Abrir builds and
 * shows it and records it in frmBuscadorEmpleados. Every change to either filter calls
 * FiltrarPersonal again. Aceptar reads the selection and emits EmpleadosElegidos only when the
 * origin and the still-visible receiver allow it, then closes.
 */
#include "personnel/ubuscadorempleado.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/busquedaempleados.h"
#include "personnel/dialogoempleados.h"
#include "platform/data/tablemodel.h"

#include "ui_ubuscadorempleado.h"

#include <QItemSelectionModel>

#include <algorithm>

// A guarded pointer: it turns null by itself once the dialog it holds is deleted.
QPointer<TfrmBuscadorEmpleados> frmBuscadorEmpleados;

TfrmBuscadorEmpleados::TfrmBuscadorEmpleados(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmBuscadorEmpleados>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmBuscadorEmpleados"));
    modelo_ = PrepararDialogoEmpleados(*this, *ui->grdEmpleados, datos_);

    connect(ui->edBuscarPor, &QLineEdit::textChanged, this, &TfrmBuscadorEmpleados::edBuscarPorChange);
    connect(ui->chkEmpresaActiva, &QCheckBox::toggled, this, &TfrmBuscadorEmpleados::chkEmpresaActivaChange);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmBuscadorEmpleados::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmBuscadorEmpleados::btnCancelarClick);
    // Fills the grid before the first show, so the list is already there when the dialog appears.
    FiltrarPersonal();
}

TfrmBuscadorEmpleados::~TfrmBuscadorEmpleados() = default;

TfrmBuscadorEmpleados* TfrmBuscadorEmpleados::Abrir(TdmSueldos& datos, QWidget* receptor, qint16 origen) {
    // The report windows that call it are modal: a search window of nobody's would open blocked
    // behind them, beyond the clerk's reach; as the caller's own it stays above it and usable.
    auto* dialogo = new TfrmBuscadorEmpleados(datos, receptor != nullptr ? receptor->window() : nullptr);
    // QDialog::done, reached through accept() and reject(), then deletes the dialog too, so the
    // returned pointer is only good until the dialog closes.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->AsignarOrigen(origen);
    dialogo->AsignarReceptor(receptor);
    frmBuscadorEmpleados = dialogo;
    dialogo->show();
    return dialogo;
}

void TfrmBuscadorEmpleados::FiltrarPersonal() {
    try {
        FiltrarPersonalBusqueda(datos_, ui->edBuscarPor->text(), ui->chkEmpresaActiva->isChecked());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmBuscadorEmpleados::edBuscarPorChange() {
    FiltrarPersonal();
}

void TfrmBuscadorEmpleados::chkEmpresaActivaChange() {
    FiltrarPersonal();
}

QList<qint32> TfrmBuscadorEmpleados::EmpleadosSeleccionados() const {
    QList<int> filas;
    for (const QModelIndex& indice : ui->grdEmpleados->selectionModel()->selectedRows())
        filas.append(indice.row());
    // The row numbers are sorted so the keys follow list order, not selection order: selecting
    // rows 5 then 2 gives the keys of rows 2 and 5. Grid row n is read as dataset row n.
    std::sort(filas.begin(), filas.end());
    const data::Dataset& personal = *datos_.dsPersonal;
    const int columna = personal.columnIndex(QStringLiteral("ID_PERSONAL"));
    QList<qint32> ids;
    for (int fila : std::as_const(filas))
        ids.append(personal.value(fila, columna).toInt());
    return ids;
}

void TfrmBuscadorEmpleados::btnAceptarClick() {
    const QList<qint32> ids = EmpleadosSeleccionados();
    // The shared dataset is moved to its first row only after the keys are read, so the move
    // cannot change them.
    if (datos_.dsPersonal->isOpen())
        datos_.dsPersonal->first();
    // A receiving window closed before now shows nothing and keeps nothing.
    if (OrigenRecibeResultado(OrigenBusqueda_) && receptor_ && receptor_->isVisible())
        emit EmpleadosElegidos(ids, TextoSeleccionados(ids.size()));
    accept();
}

void TfrmBuscadorEmpleados::btnCancelarClick() {
    reject();
}
