/*
 * Edits the records of the shared employee table object through controls bound to its columns,
 * next to that employee's garnishments. A read-only grid, sorted through a proxy, and the table's
 * current row follow each other both ways; sincronizando_ stops the echo between them. Viewing is
 * the resting state. Add or Edit starts an edit through reglas_, unlocks the fields and locks the
 * list, the buttons and the main menu until "Aceptar" passes every check, or until "Cancelar" or
 * closing drops the edit. Garnishments have their own editor mode, edicionEmbargo_. Their fields
 * are filled by hand from the current garnishment row and written through reglas_.
 */
#include "personnel/upersonal.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/uprincipal.h"
#include "platform/data/tablemodel.h"
#include "platform/data/values.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/focuscolour.h"
#include "platform/widgets/lookupcombo.h"
#include "platform/widgets/typedfield.h"

#include "ui_upersonal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTimer>

namespace {

// These column names are used by several handlers. fieldChanged compares them without regard to
// case.
const QString kIdPersonal = QStringLiteral("ID_PERSONAL");
const QString kTipoJornada = QStringLiteral("TIPO_JORNADA_SEGURO");
const QString kFotografia = QStringLiteral("FOTOGRAFIA");
// What an edit held once to ask for a value; the operator's first key replaces it.
const QString kCampoRequerido = QStringLiteral("**Campo Requerido**");

} // namespace

TfrmPersonal::TfrmPersonal(TdmSueldos& datos, TfrmPrincipal* principal, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmPersonal>()), datos_(datos), principal_(principal),
      reglas_(datos) {
    ui->setupUi(this);
    // These buttons and the notice are shown and hidden by mode. Keeping their room stops the
    // layout from shifting as the mode changes.
    widgets::keepRoomWhenHidden({ui->btnAceptar, ui->btnCancelar, ui->lbAvisoCampos, ui->btnAceptarEmbargo,
                                 ui->btnCancelarEmbargo, ui->btnAgregarEmbargo, ui->btnModificarEmbargo,
                                 ui->btnBorrarEmbargo});
    setObjectName(QStringLiteral("frmPersonal"));
    ui->btnAceptarEmbargo->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->btnCancelarEmbargo->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Reactivate stays hidden until HabilitarBotones shows it for an inactive employee.
    ui->btnReactivar->setVisible(false);
    // Gender starts with no choice; MostrarEmpleado sets it from GENERO.
    ui->cbbGenero->setCurrentIndex(-1);

    // The button IDs 1 to 4 are the TIPO_JORNADA_SEGURO values. A click writes the button's ID to
    // the column, and mostrarFotoYJornada checks the button whose ID matches the stored value.
    grupoJornada_ = new QButtonGroup(this);
    grupoJornada_->addButton(ui->rbTiempoCompleto, 1);
    grupoJornada_->addButton(ui->rbMedioTiempo, 2);
    grupoJornada_->addButton(ui->rbOcasional, 3);
    grupoJornada_->addButton(ui->rbPorJornales, 4);

    // The file dialog is made once and reused by btnElegirFotografiaClick. ExistingFile allows
    // only one file that already exists.
    opdBuscarImagenes = new QFileDialog(this, QStringLiteral("Elegir Foto"));
    opdBuscarImagenes->setObjectName(QStringLiteral("opdBuscarImagenes"));
    opdBuscarImagenes->setFileMode(QFileDialog::ExistingFile);
    opdBuscarImagenes->setOption(QFileDialog::DontUseNativeDialog);

    // The order matters: bindings first, then the handlers that read the bound controls, then the
    // viewing state for both editors.
    enlazarControles();
    conectarEventos();
    CambiarEstadoComponentes(false);
    HabilitarEdicionEmbargo(false);
}

TfrmPersonal::~TfrmPersonal() = default;

void TfrmPersonal::enlazarControles() {
    data::Table& personal = *datos_.ibtbPersonal;

    // The model is read-only, so the grid only picks a row; every change goes through the bound
    // fields.
    modeloPersonal_ = new data::TableModel(&personal, this);
    modeloPersonal_->setColumns({QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto")},
                                {QStringLiteral("Código"), QStringLiteral("Empleado")});
    modeloPersonal_->setReadOnly(true);
    ui->grdPersonal->setModel(modeloPersonal_);
    // Once a column is sorted, grid rows and table rows differ. Every move between the two is
    // therefore mapped through this proxy.
    ordenPersonal_ = ui->grdPersonal->filterModel();
    // The list keeps the order it was read in until a column title is clicked.
    ui->grdPersonal->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->grdPersonal->setSortingEnabled(true);
    ui->grdPersonal->horizontalHeader()->setStretchLastSection(true);
    ui->grdPersonal->verticalHeader()->setVisible(false);
    ui->grdPersonal->setColumnWidth(0, 70);

    // Outside an edit, CambiarEstadoComponentes also makes the bound fields read-only.
    enlace_ = new widgets::Binder(personal, this);
    enlace_->setAutoEdit(false);
    const auto texto = [this](QLineEdit* control, const char* columna) {
        enlace_->bind(control, QString::fromLatin1(columna));
    };
    texto(ui->edCodigoInterno, "COD_INTERNO");
    texto(ui->edNombre, "NOMBRES");
    texto(ui->edPrimerApellido, "PRIMER_APELLIDO");
    texto(ui->edSegundoApellido, "SEGUNDO_APELLIDO");
    texto(ui->edNumeroDocumento, "NUMERO_DOCUMENTO");
    texto(ui->edNumeroTelefonico, "NUMERO_TELEFONO");
    texto(ui->edNumeroCelular, "NUMERO_CELULAR");
    texto(ui->edNumeroTelefonoEmer, "NUMERO_TELEFONO_EMER");
    texto(ui->edCorreoElectronico, "CORREO_ELECTRONICO");
    texto(ui->edTareaAsignada, "TAREA_ASIGNADA");
    texto(ui->edDiasVacaciones, "DIAS_VACACIONES_HABILES");
    texto(ui->edSalarioBasico, "BASICO");
    texto(ui->edCodRefBanco, "COD_REFERENCIA_BANCO");
    texto(ui->edNumeroCuenta, "NUMERO_CUENTA");
    texto(ui->edNroAsegurado, "NRO_ASEGURADO_SEGURO");
    texto(ui->edCodOcupacion, "COD_OCUPACION_SEGURO");
    texto(ui->edDiasTrabajados, "DIAS_TRABAJADOS_SEGURO");
    texto(ui->edCodigoOcupacionSS, "COD_OCUPACION_SS");
    enlace_->bind(ui->memoDireccion, QStringLiteral("DIRECCION"));
    enlace_->bind(ui->edFechaNacido, QStringLiteral("FECHA_NACIMIENTO"));
    enlace_->bind(ui->edFechaIngreso, QStringLiteral("FECHA_INGRESO"));
    enlace_->bind(ui->edFechaBaja, QStringLiteral("FECHA_EGRESO"));
    enlace_->bind(ui->dbchkEmpleadoConfianza, QStringLiteral("EMPLEADO_CONFIANZA"));
    enlace_->bind(ui->chkPerteneceAsociacion, QStringLiteral("PERTENECE_ASOCIACION"));
    enlace_->bind(ui->chkRegistradoIns, QStringLiteral("REGISTRADO_SEGURO"));
    enlace_->bind(ui->cbbNroCategoria, QStringLiteral("NRO_CATEGORIA"));
    enlace_->bind(ui->cbbCodIdIns, QStringLiteral("TIPO_ID_SEGURO"));
    enlace_->bind(ui->cbbClaseSeguroSS, QStringLiteral("CLASE_SEGURO_SS"));
    enlace_->bind(ui->cbbTipoJornadaSS, QStringLiteral("TIPO_JORNADA_SS"));
    // The policy code is bound twice: this label shows it, and the lookup below chooses it from
    // the company policies.
    enlace_->bind(ui->lbdbNroPoliza, QStringLiteral("COD_POLIZA_EMPLEADO"));
    const QString descripcion = QStringLiteral("DESCRIPCION");
    // A lookup binding takes the employee column, then the list dataset, its key column and the
    // column shown in the box.
    enlace_->bind(ui->cbbTipoDocumento, QStringLiteral("ID_TIPO_DOCUMENTO"), *datos_.dsTipoDocumento,
                  QStringLiteral("ID_TIPO_DOC"), QStringLiteral("DOCUMENTO"));
    enlace_->bind(ui->cbbEstadoCivil, QStringLiteral("ID_ESTADO_CIVIL"), *datos_.dsEstadoCivil,
                  QStringLiteral("ID_ESTADOCIVIL"), descripcion);
    enlace_->bind(ui->cbbNacionalidad, QStringLiteral("ID_NACIONALIDAD"), *datos_.dsNacionalidades,
                  QStringLiteral("ID_NACIONALIDAD"), descripcion);
    enlace_->bind(ui->cbbEmpresa, QStringLiteral("ID_EMPRESA"), *datos_.dsEmpresas,
                  QStringLiteral("ID_EMPRESA"), QStringLiteral("RAZON_SOCIAL"));
    enlace_->bind(ui->lookupDepartamento, QStringLiteral("ID_DEPARTAMENTO"), *datos_.dsDepartamentos,
                  QStringLiteral("ID_DEPARTAMENTOS"), descripcion);
    enlace_->bind(ui->cbbNombreAsociacion, QStringLiteral("COD_ASOCIACION_SOLID"),
                  *datos_.dsAsociacionesSolid, QStringLiteral("COD_ASOCIACION"), QStringLiteral("NOMBRE"));
    enlace_->bind(ui->lookUpNroPoliza, QStringLiteral("COD_POLIZA_EMPLEADO"), *datos_.dsPolizasEmpresas,
                  QStringLiteral("NRO_POLIZA"), descripcion);
    enlace_->nameColumnsAfterLabels();

    // The garnishment grid shows dsEmbargosEmpleado. Its description and amounts are not bound;
    // MostrarEmbargo copies them from the current row.
    modeloEmbargos_ = new data::TableModel(datos_.dsEmbargosEmpleado, this);
    modeloEmbargos_->setColumns({descripcion, QStringLiteral("MONTO")},
                                {QStringLiteral("Descripción"), QStringLiteral("Monto")});
    modeloEmbargos_->setReadOnly(true);
    ui->grdEmbargos->setModel(modeloEmbargos_);
    ui->grdEmbargos->horizontalHeader()->setStretchLastSection(true);
    ui->grdEmbargos->verticalHeader()->setVisible(false);
    ui->grdEmbargos->setColumnWidth(0, 260);
    enlaceEmbargos_ = new widgets::Binder(*datos_.dsEmbargosEmpleado, this);
    enlaceEmbargos_->setAutoEdit(false);
    enlaceEmbargos_->bind(ui->grdEmbargos);
    // The garnishment editor writes with its own statements; its fields stand for these columns.
    data::Table& embargos = *datos_.ibtbEmbargoEmpleado;
    // These rules come from the garnishment table object, while the values shown come from the
    // separate garnishment dataset.
    widgets::declareField(ui->memoDescripcionEmbargo, embargos, descripcion);
    widgets::declareField(ui->spnedMontoEmbargo, embargos, QStringLiteral("MONTO"));
    widgets::declareField(ui->spnedMontoAbono, embargos, QStringLiteral("IMPORTE_PAGO"));
}

void TfrmPersonal::conectarEventos() {
    data::Table& personal = *datos_.ibtbPersonal;
    // After the bindings, so the controls already show the row the handlers look at.
    connect(&personal, &data::Dataset::currentRowChanged, this, [this] {
        // The grid follows first. MostrarEmpleado then refilters the dependent lists for the row
        // now shown.
        seguirTablaEnGrilla();
        // A hidden window leaves the shared lists alone; it shows nobody.
        if (iniciado_ && isVisible() && !edicion_)
            MostrarEmpleado();
    });
    connect(&personal, &data::Dataset::rowsReset, this, &TfrmPersonal::seguirTablaEnGrilla);
    // The photo and working-day buttons follow every row move, reset and state change, and any
    // write to either column. A photo chosen or a button clicked during an edit shows at once.
    connect(&personal, &data::Dataset::currentRowChanged, this, &TfrmPersonal::mostrarFotoYJornada);
    connect(&personal, &data::Dataset::rowsReset, this, &TfrmPersonal::mostrarFotoYJornada);
    connect(&personal, &data::Dataset::stateChanged, this, &TfrmPersonal::mostrarFotoYJornada);
    connect(&personal, &data::Dataset::fieldChanged, this, [this](const QString& columna) {
        if (columna.compare(kFotografia, Qt::CaseInsensitive) == 0 ||
            columna.compare(kTipoJornada, Qt::CaseInsensitive) == 0)
            mostrarFotoYJornada();
    });
    // This moves the table from the grid, but not while seguirTablaEnGrilla itself is setting the
    // grid.
    connect(ui->grdPersonal->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (!sincronizando_ && actual.isValid())
                    moverTablaDesdeGrilla(actual.row());
            });
    // After a sort the current employee sits at another grid row, so the selection is placed on it
    // again.
    connect(ordenPersonal_, &QAbstractItemModel::layoutChanged, this, &TfrmPersonal::seguirTablaEnGrilla);

    // While a garnishment is being edited, the fields keep what is typed and are not refilled from
    // the row.
    connect(datos_.dsEmbargosEmpleado, &data::Dataset::currentRowChanged, this, [this] {
        if (!edicionEmbargo_)
            MostrarEmbargo();
    });
    connect(datos_.dsEmbargosEmpleado, &data::Dataset::rowsReset, this, [this] {
        if (!edicionEmbargo_)
            MostrarEmbargo();
    });

    // A value a column cannot take ("12a" in a number) is refused as the operator leaves the field.
    connect(enlace_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });

    connect(ui->CheckInactivos, &QCheckBox::toggled, this, &TfrmPersonal::mostrarInactivos);
    connect(ui->btnAgregarPersonal, &QPushButton::clicked, this, &TfrmPersonal::btnAgregarPersonalClick);
    connect(ui->btnEditarPersonal, &QPushButton::clicked, this, &TfrmPersonal::btnEditarPersonalClick);
    connect(ui->btnBorrarPersonal, &QPushButton::clicked, this, &TfrmPersonal::btnBorrarPersonalClick);
    connect(ui->btnReactivar, &QPushButton::clicked, this, &TfrmPersonal::btnReactivarClick);
    connect(ui->btnCerrarPersonal, &QPushButton::clicked, this, &TfrmPersonal::btnCerrarPersonalClick);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmPersonal::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmPersonal::btnCancelarClick);
    connect(ui->cbbEmpresa, &QComboBox::activated, this, &TfrmPersonal::cbbEmpresaChange);
    connect(ui->cbbNroCategoria, &QComboBox::activated, this, &TfrmPersonal::cbbNroCategoriaSelect);
    connect(ui->btnElegirFotografia, &QPushButton::clicked, this, &TfrmPersonal::btnElegirFotografiaClick);
    connect(ui->btnAgregarEmbargo, &QPushButton::clicked, this, &TfrmPersonal::btnAgregarEmbargoClick);
    connect(ui->btnModificarEmbargo, &QPushButton::clicked, this, &TfrmPersonal::btnModificarEmbargoClick);
    connect(ui->btnAceptarEmbargo, &QPushButton::clicked, this, &TfrmPersonal::btnAceptarEmbargoClick);
    connect(ui->btnCancelarEmbargo, &QPushButton::clicked, this, &TfrmPersonal::btnCancelarEmbargoClick);
    connect(ui->btnBorrarEmbargo, &QPushButton::clicked, this, &TfrmPersonal::btnBorrarEmbargoClick);
    // The click is written to the column only while the table is in edit; outside an edit the
    // group box is disabled anyway.
    connect(grupoJornada_, &QButtonGroup::idClicked, this, [this](int id) {
        if (datos_.ibtbPersonal->isEditing())
            datos_.ibtbPersonal->setValue(kTipoJornada, id);
    });

    widgets::highlightOnFocus({ui->edCodigoInterno,      ui->edNombre,
                               ui->edPrimerApellido,     ui->edSegundoApellido,
                               ui->cbbTipoDocumento,     ui->edNumeroDocumento,
                               ui->edFechaNacido,        ui->cbbGenero,
                               ui->cbbEstadoCivil,       ui->cbbNacionalidad,
                               ui->edNumeroTelefonico,   ui->edNumeroCelular,
                               ui->edNumeroTelefonoEmer, ui->edCorreoElectronico,
                               ui->memoDireccion,        ui->cbbEmpresa,
                               ui->cbbCategoria,         ui->edTareaAsignada,
                               ui->edDiasVacaciones,     ui->cbbNombreAsociacion,
                               ui->edSalarioBasico,      ui->edCodRefBanco,
                               ui->edNumeroCuenta});
    // Line edits inside combo boxes and spin boxes are left out. The others get the filter that
    // clears kCampoRequerido on the first key.
    for (QLineEdit* edit : ui->pcDatosPersonales->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr)
            edit->installEventFilter(this);
    }
    // The description memo gets the filter for the focus-out rule in eventFilter.
    ui->memoDescripcionEmbargo->installEventFilter(this);
}

// ---- the list and the current employee

int TfrmPersonal::idEmpleadoActual() const {
    // 0 stands for no employee: the table is closed, has no current row, or the row has a null ID.
    // Callers refuse to act on 0.
    const data::Table& personal = *datos_.ibtbPersonal;
    return personal.isOpen() && personal.currentRow() >= 0 && !personal.isNull(kIdPersonal)
               ? personal.asInt(kIdPersonal)
               : 0;
}

void TfrmPersonal::seguirTablaEnGrilla() {
    const data::Table& personal = *datos_.ibtbPersonal;
    // When the current row is out of range for the model, the grid is left alone.
    const int fila = personal.isOpen() ? personal.currentRow() : -1;
    if (fila < 0 || fila >= modeloPersonal_->rowCount())
        return;
    const QModelIndex indice = ordenPersonal_->mapFromSource(modeloPersonal_->index(fila, 0));
    // If the grid already shows the row, nothing is set, so no selection signal fires. For
    // example, table row 5 sorted to grid row 2 selects grid row 2 once.
    if (!indice.isValid() || indice.row() == ui->grdPersonal->currentIndex().row())
        return;
    // The flag makes the grid's currentRowChanged handler skip moverTablaDesdeGrilla while this
    // code sets the grid.
    sincronizando_ = true;
    ui->grdPersonal->setCurrentIndex(indice);
    sincronizando_ = false;
}

void TfrmPersonal::moverTablaDesdeGrilla(int filaGrilla) {
    data::Table& personal = *datos_.ibtbPersonal;
    // This is the inverse map: grid row 2 becomes table row 5, and only a different row moves the
    // table.
    const int fila = ordenPersonal_->mapToSource(ordenPersonal_->index(filaGrilla, 0)).row();
    if (fila < 0 || fila == personal.currentRow())
        return;
    // Leaving an employee being edited would post or drop it without the checks of "Aceptar".
    if (personal.isEditing()) {
        // The grid snaps back to the row being edited.
        seguirTablaEnGrilla();
        return;
    }
    personal.moveTo(fila);
}

void TfrmPersonal::MostrarEmpleado() {
    data::Table& personal = *datos_.ibtbPersonal;
    const bool hayEmpleado = personal.isOpen() && personal.currentRow() >= 0;
    // GENERO 1 and 2 select box items 0 and 1. Null or any other value clears the box, which
    // AceptarCambiosPersonal then writes as 0.
    const int genero = hayEmpleado && !personal.isNull(QStringLiteral("GENERO"))
                           ? personal.asInt(QStringLiteral("GENERO"))
                           : 0;
    ui->cbbGenero->setCurrentIndex(genero == 1 || genero == 2 ? genero - 1 : -1);
    // With nobody listed there is nobody to reactivate, and the first employee must be addable.
    HabilitarBotones(!hayEmpleado || personal.asString(QStringLiteral("ACTIVO")) == QLatin1String("S"));
    try {
        // Policies and categories are refiltered, and the garnishments are loaded for the employee
        // now shown. An error skips the remaining steps and is shown.
        reglas_.FiltrarPolizas();
        reglas_.FiltrarCategorias(empresaActiva_);
        CargarEmbargos(idEmpleadoActual());
        MostrarEmbargo();
        AsignarListaCategorias();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmPersonal::mostrarFotoYJornada() {
    const data::Table& personal = *datos_.ibtbPersonal;
    const bool hayFila = personal.isOpen() && personal.currentRow() >= 0;
    QPixmap foto;
    // The stored bytes are read as any image QPixmap can load. Null or unreadable bytes leave the
    // pixmap null, which clears the picture.
    if (hayFila && !personal.isNull(kFotografia))
        foto.loadFromData(personal.value(kFotografia).toByteArray());
    if (foto.isNull())
        ui->dbimgFotografia->clear();
    else
        ui->dbimgFotografia->setPixmap(foto);

    const int jornada = hayFila && !personal.isNull(kTipoJornada) ? personal.asInt(kTipoJornada) : 0;
    // button(0) and unknown values give null, so no button is checked. Exclusivity is switched off
    // for the loop because an exclusive group will not uncheck its checked button.
    QAbstractButton* marcado = grupoJornada_->button(jornada);
    grupoJornada_->setExclusive(false);
    for (QAbstractButton* boton : grupoJornada_->buttons())
        boton->setChecked(boton == marcado);
    grupoJornada_->setExclusive(true);
}

void TfrmPersonal::HabilitarBotones(bool activo) {
    // ACTIVO "S" shows add, edit and delete. Any other value shows only reactivate.
    ui->btnAgregarPersonal->setVisible(activo);
    ui->btnEditarPersonal->setVisible(activo);
    ui->btnBorrarPersonal->setVisible(activo);
    ui->btnReactivar->setVisible(!activo);
}

void TfrmPersonal::CambiarEstadoComponentes(bool edicion) {
    // edicion_ is set first, so the row handlers see the new mode at once.
    edicion_ = edicion;
    // The garnishment amounts follow the garnishment editor, not the employee's edit.
    for (QLineEdit* edit : ui->pcDatosPersonales->findChildren<QLineEdit*>()) {
        // Line edits inside combo boxes and spin boxes follow their parent, which is enabled or
        // disabled below instead.
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr &&
            edit != ui->spnedMontoEmbargo && edit != ui->spnedMontoAbono)
            edit->setReadOnly(!edicion);
    }
    ui->memoDireccion->setReadOnly(!edicion);
    for (QWidget* control : std::initializer_list<QWidget*>{ui->edFechaNacido,
                                                            ui->edFechaIngreso,
                                                            ui->edFechaBaja,
                                                            ui->cbbGenero,
                                                            ui->cbbTipoDocumento,
                                                            ui->cbbEstadoCivil,
                                                            ui->cbbNacionalidad,
                                                            ui->cbbEmpresa,
                                                            ui->cbbNroCategoria,
                                                            ui->cbbCategoria,
                                                            ui->lookupDepartamento,
                                                            ui->cbbNombreAsociacion,
                                                            ui->dbchkEmpleadoConfianza,
                                                            ui->chkPerteneceAsociacion,
                                                            ui->chkRegistradoIns,
                                                            ui->cbbCodIdIns,
                                                            ui->rdngrTipoJornada,
                                                            ui->lookUpNroPoliza,
                                                            ui->cbbClaseSeguroSS,
                                                            ui->cbbTipoJornadaSS,
                                                            ui->btnElegirFotografia})
        control->setEnabled(edicion);
    ui->btnAceptar->setVisible(edicion);
    ui->btnCancelar->setVisible(edicion);
    ui->lbAvisoCampos->setVisible(edicion);
    // Every list action, including reactivate and close, is disabled during an edit.
    for (QWidget* boton :
         std::initializer_list<QWidget*>{ui->btnAgregarPersonal, ui->btnEditarPersonal, ui->btnBorrarPersonal,
                                         ui->btnCerrarPersonal, ui->btnReactivar})
        boton->setEnabled(!edicion);
    // Nothing moves the list while an employee is edited: a move would store or drop the edit
    // without the checks of "Aceptar".
    ui->grdPersonal->setEnabled(!edicion);
    // Changing the inactive filter is also barred during an edit.
    ui->CheckInactivos->setEnabled(!edicion);
}

void TfrmPersonal::habilitarBarraPrincipal(bool habilitar) {
    // principal_ may be null; then there is no main menu to lock.
    if (principal_)
        principal_->HabilitarBarraMenu(habilitar);
}

void TfrmPersonal::mostrarBotonesEmbargo(bool mostrar) {
    ui->btnAgregarEmbargo->setVisible(mostrar);
    ui->btnModificarEmbargo->setVisible(mostrar);
    ui->btnBorrarEmbargo->setVisible(mostrar);
}

void TfrmPersonal::AsignarListaCategorias() {
    bool esNumero = false;
    // The category number's text becomes an integer, and no selection or a non-number gives 0. "3"
    // asks for ListaCategorias(3), while "" or "A" asks for ListaCategorias(0).
    const int numero =
        ui->cbbNroCategoria->currentIndex() >= 0 ? ui->cbbNroCategoria->currentText().toInt(&esNumero) : 0;
    data::Dataset* lista = reglas_.ListaCategorias(esNumero ? numero : 0);
    // If the list is unchanged, the binding stays as it is.
    if (lista == listaCategorias_)
        return;
    // The box follows one list at a time; the list it followed lets go of it.
    if (listaCategorias_)
        disconnect(listaCategorias_, nullptr, ui->cbbCategoria, nullptr);
    listaCategorias_ = lista;
    if (lista == nullptr) {
        // With no list the box is unbound and emptied, so it shows no category.
        enlace_->unbind(ui->cbbCategoria);
        ui->cbbCategoria->clear();
        return;
    }
    enlace_->bind(ui->cbbCategoria, QStringLiteral("ID_CATEGORIA"), *lista, QStringLiteral("ID_CATEGORIA"),
                  QStringLiteral("DESCRIPCION"));
}

// ---- start

void TfrmPersonal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show runs FormShow. A later show after hiding keeps the list and the row as
    // they were.
    if (!iniciado_)
        FormShow();
}

void TfrmPersonal::FormShow() {
    // iniciado_ is set first, so row changes raised by the filtering below already reach
    // MostrarEmpleado.
    iniciado_ = true;
    CambiarEstadoComponentes(false);
    try {
        reglas_.CargarNacionalidades();
        // empresaActiva_ is read before FiltrarCategorias uses it. The garnishments load after the
        // employee filters have placed a current row.
        empresaActiva_ = reglas_.EmpresaActiva();
        reglas_.FiltrarPersonal();
        reglas_.FiltrarPolizas();
        reglas_.FiltrarPersonalActivo();
        reglas_.FiltrarCategorias(empresaActiva_);
        CargarEmbargos(idEmpleadoActual());
        MostrarEmbargo();
        AsignarListaCategorias();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    // The grid and the details follow the table even when a step above failed part way.
    seguirTablaEnGrilla();
    MostrarEmpleado();
}

void TfrmPersonal::mostrarInactivos() {
    try {
        reglas_.MostrarInactivos(ui->CheckInactivos->isChecked());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// ---- employees

void TfrmPersonal::btnAgregarPersonalClick() {
    try {
        // Company 0 means none is active, and no employee can be added.
        if (reglas_.EmpresaActiva() == 0) {
            MostrarMensaje(
                this, QStringLiteral("No se puede agregar otro empleado porque no hay alguna empresa activa"),
                QMessageBox::Information, QMessageBox::Ok, QStringLiteral("Veltrax5"));
            return;
        }
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    entrarEnEdicion(true);
}

void TfrmPersonal::AgregarPersonal() {
    // The flags are set before the rules add the row. The currentRowChanged handler then skips
    // MostrarEmpleado for the new, empty row.
    edicion_ = true;
    agregando_ = true;
    reglas_.AgregarPersonal();
    CambiarEstadoComponentes(true);
    // The garnishment buttons are hidden while the new employee has no stored ID, and the
    // garnishments are loaded for ID 0.
    mostrarBotonesEmbargo(false);
    CargarEmbargos(0);
}

void TfrmPersonal::btnEditarPersonalClick() {
    if (idEmpleadoActual() == 0) {
        MostrarInformacion(this, QStringLiteral("No hay empleado para modificar"));
        return;
    }
    entrarEnEdicion(false);
}

void TfrmPersonal::entrarEnEdicion(bool agregar) {
    try {
        if (agregar)
            AgregarPersonal();
        else
            ModificarPersonal();
    } catch (const std::exception& e) {
        // A failure undoes whatever the rules started and returns the window to viewing.
        reglas_.CancelarCambiosPersonal();
        agregando_ = false;
        CambiarEstadoComponentes(false);
        MostrarError(this, e);
        return;
    }
    // Editing starts on the first page with the code field focused. The main menu stays locked
    // until the edit ends.
    ui->pcDatosPersonales->setCurrentIndex(0);
    ui->edCodigoInterno->setFocus();
    // An employee's code never changes.
    ui->edCodigoInterno->setReadOnly(!agregar);
    // The OK button is enabled here, after the edit has started.
    ui->btnAceptar->setEnabled(true);
    habilitarBarraPrincipal(false);
}

void TfrmPersonal::ModificarPersonal() {
    edicion_ = true;
    agregando_ = false;
    reglas_.ModificarPersonal();
    CambiarEstadoComponentes(true);
}

bool TfrmPersonal::AceptarCambiosPersonal() {
    // A lookup box still being typed in is matched as leaving it would.
    if (auto* caja = qobject_cast<widgets::LookupCombo*>(QApplication::focusWidget()))
        caja->matchText();
    // So is a date still being typed; one that is not a date stops here with its message.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return false;
    // A text the column cannot hold is refused naming its field before the code is looked up.
    if (!widgets::checkTypedTexts(enlace_->controls()))
        return false;
    try {
        // The gender index plus one is written: -1 gives 0, 0 gives 1, and 1 gives 2. This mirrors
        // MostrarEmpleado.
        reglas_.AceptarCambiosPersonal(agregando_, ui->cbbGenero->currentIndex() + 1);
    } catch (const std::exception& e) {
        // The field the refusal names comes to the front, on whatever page it is, with the focus;
        // a rule that names it in its own words is followed by its caption.
        QString columna;
        QString campo;
        // A rule error gives the column and its field's caption, which is appended to the message.
        // A data validation error gives only the column, so the field can take the focus.
        if (const auto* regla = dynamic_cast<const ErrorPersonal*>(&e)) {
            columna = regla->Columna();
            campo = widgets::fieldCaption(enlace_->controlOf(columna));
        } else if (const auto* dato = dynamic_cast<const data::ValidationError*>(&e)) {
            columna = dato->column();
        }
        MostrarInformacion(this, QStringLiteral("No fué posible actualizar la información\r\n") +
                                     TextoError(e) +
                                     (campo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(campo)));
        if (!columna.isEmpty())
            widgets::focusField(enlace_->controlOf(columna));
        return false;
    }
    // On success the window returns to viewing. The garnishment buttons come back after an add,
    // and the details are shown again because the row handler skipped them during the edit.
    CambiarEstadoComponentes(false);
    if (agregando_)
        mostrarBotonesEmbargo(true);
    agregando_ = false;
    MostrarEmpleado();
    return true;
}

void TfrmPersonal::btnAceptarClick() {
    // The main menu is unlocked only when the employee was stored; a refusal keeps the edit open.
    if (AceptarCambiosPersonal())
        habilitarBarraPrincipal(true);
}

void TfrmPersonal::btnCancelarClick() {
    if (agregando_)
        mostrarBotonesEmbargo(true);
    // The edit is dropped before the window leaves edit mode. The grid and the details then return
    // to the row the table now has.
    reglas_.CancelarCambiosPersonal();
    agregando_ = false;
    CambiarEstadoComponentes(false);
    habilitarBarraPrincipal(true);
    seguirTablaEnGrilla();
    MostrarEmpleado();
}

void TfrmPersonal::btnBorrarPersonalClick() {
    EliminarPersonal();
}

void TfrmPersonal::EliminarPersonal() {
    if (idEmpleadoActual() == 0) {
        MostrarInformacion(this, QStringLiteral("No hay empleados para eliminar"));
        return;
    }
    // Nothing is deleted: after confirmation the employee is marked inactive.
    if (!Preguntar(this, QStringLiteral("¿Desea pasar este empleado a inactivo?")))
        return;
    try {
        reglas_.CambiarEstado(false);
        // The employee leaves the list even while inactive employees are being shown.
        reglas_.FiltrarPersonalActivo();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmPersonal::btnReactivarClick() {
    if (idEmpleadoActual() == 0)
        return;
    if (!Preguntar(this, QStringLiteral("¿Desea pasar este empleado a activo?")))
        return;
    try {
        reglas_.CambiarEstado(true);
        // The buttons switch back at once for the reactivated employee.
        HabilitarBotones(true);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmPersonal::btnCerrarPersonalClick() {
    close();
}

void TfrmPersonal::closeEvent(QCloseEvent* event) {
    // The shared employee table object is never left with a pending row for the next window.
    if (edicion_) {
        // Closing during an edit drops it, as "Cancelar" does, and unlocks the main menu.
        reglas_.CancelarCambiosPersonal();
        agregando_ = false;
        CambiarEstadoComponentes(false);
        habilitarBarraPrincipal(true);
    }
    QWidget::closeEvent(event);
}

void TfrmPersonal::cbbEmpresaChange() {
    const QVariant empresa = ui->cbbEmpresa->currentData();
    // activated fires only on the clerk's choice. A box with no selection gives an invalid value
    // and is ignored.
    if (!empresa.isValid())
        return;
    try {
        // The categories follow the company chosen in the box, not empresaActiva_.
        reglas_.FiltrarCategorias(empresa.toInt());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmPersonal::cbbNroCategoriaSelect() {
    AsignarListaCategorias();
}

void TfrmPersonal::btnElegirFotografiaClick() {
    // A cancelled dialog or no selected file changes nothing. Only the first selected file is
    // used.
    if (opdBuscarImagenes->exec() != QDialog::Accepted || opdBuscarImagenes->selectedFiles().isEmpty())
        return;
    try {
        reglas_.AsignarFotografia(opdBuscarImagenes->selectedFiles().constFirst());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// ---- garnishments

void TfrmPersonal::CargarEmbargos(int idEmpleado) {
    reglas_.CargarEmbargos(idEmpleado);
}

void TfrmPersonal::MostrarEmbargo() {
    const data::Dataset& embargos = *datos_.dsEmbargosEmpleado;
    // With no garnishment row, the description is empty and both amounts are zero.
    const bool hay = embargos.isOpen() && embargos.currentRow() >= 0;
    ui->memoDescripcionEmbargo->setPlainText(hay ? embargos.asString(QStringLiteral("DESCRIPCION"))
                                                 : QString());
    ui->spnedMontoEmbargo->setText(
        TextoMonto(hay ? embargos.asMoney(QStringLiteral("MONTO")) : data::Money()));
    ui->spnedMontoAbono->setText(
        TextoMonto(hay ? embargos.asMoney(QStringLiteral("IMPORTE_PAGO")) : data::Money()));
}

void TfrmPersonal::HabilitarEdicionEmbargo(bool edicion) {
    edicionEmbargo_ = edicion;
    ui->memoDescripcionEmbargo->setReadOnly(!edicion);
    ui->spnedMontoEmbargo->setReadOnly(!edicion);
    ui->spnedMontoAbono->setReadOnly(!edicion);
    ui->btnAceptarEmbargo->setVisible(edicion);
    ui->btnCancelarEmbargo->setVisible(edicion);
    // The garnishment being edited stays the current one until OK or Cancel.
    ui->grdEmbargos->setEnabled(!edicion);
    ui->btnAgregarEmbargo->setEnabled(!edicion);
    ui->btnModificarEmbargo->setEnabled(!edicion);
    ui->btnBorrarEmbargo->setEnabled(!edicion);
}

void TfrmPersonal::btnAgregarEmbargoClick() {
    // A garnishment needs a stored employee, because it is written under that employee's ID.
    if (idEmpleadoActual() == 0) {
        MostrarInformacion(this, QStringLiteral("No hay empleado para asignar el embargo"));
        return;
    }
    HabilitarEdicionEmbargo(true);
    ui->memoDescripcionEmbargo->clear();
    ui->spnedMontoEmbargo->setText(TextoMonto(data::Money()));
    ui->spnedMontoAbono->setText(TextoMonto(data::Money()));
    // ModificandoEmbargo false routes "Aceptar" to an insert.
    ModificandoEmbargo = false;
    ui->memoDescripcionEmbargo->setFocus();
}

void TfrmPersonal::btnModificarEmbargoClick() {
    const data::Dataset& embargos = *datos_.dsEmbargosEmpleado;
    if (!embargos.isOpen() || embargos.currentRow() < 0) {
        MostrarInformacion(this, QStringLiteral("No hay embargo para modificar"));
        return;
    }
    HabilitarEdicionEmbargo(true);
    ModificandoEmbargo = true;
    ui->memoDescripcionEmbargo->setFocus();
}

QString TfrmPersonal::TextoMonto(data::Money monto) {
    // As the clerk types it: the machine's decimal point, no groups, the decimals it has.
    return monto.format(QStringLiteral("0.00##"));
}

bool TfrmPersonal::TomarEmbargo(QString& descripcion, data::Money& monto, data::Money& importePago) {
    // Read by the rule of every typed field: each text is its column's value or refused, naming
    // the field (never the engine's "string right truncation" of a description too long).
    QVariantList valores;
    if (!widgets::takeTypedFields({ui->memoDescripcionEmbargo, ui->spnedMontoEmbargo, ui->spnedMontoAbono},
                                  valores))
        return false;
    // The values come back in the order of the fields. The amounts arrive as db::Numeric and are
    // converted to Money.
    descripcion = valores.at(0).toString();
    monto = data::Money::fromNumeric(valores.at(1).value<db::Numeric>());
    importePago = data::Money::fromNumeric(valores.at(2).value<db::Numeric>());
    return true;
}

bool TfrmPersonal::InsertarEmbargo() {
    QString descripcion;
    data::Money monto, importePago;
    // A refused field has already shown its message. Returning false keeps the editor open.
    if (!TomarEmbargo(descripcion, monto, importePago))
        return false;
    reglas_.InsertarEmbargo(idEmpleadoActual(), descripcion, monto, importePago);
    return true;
}

bool TfrmPersonal::ActualizarEmbargo() {
    QString descripcion;
    data::Money monto, importePago;
    if (!TomarEmbargo(descripcion, monto, importePago))
        return false;
    reglas_.ActualizarEmbargo(idEmpleadoActual(),
                              datos_.dsEmbargosEmpleado->asInt(QStringLiteral("ID_EMBARGO")), descripcion,
                              monto, importePago);
    return true;
}

void TfrmPersonal::btnAceptarEmbargoClick() {
    try {
        // A refusal or an error from the rules leaves the editor open with what was typed.
        if (!(ModificandoEmbargo ? ActualizarEmbargo() : InsertarEmbargo()))
            return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    HabilitarEdicionEmbargo(false);
    MostrarEmbargo();
}

void TfrmPersonal::btnCancelarEmbargoClick() {
    // A pending edit on the dataset is dropped, then the fields show the current row again.
    if (datos_.dsEmbargosEmpleado->isEditing())
        datos_.dsEmbargosEmpleado->cancel();
    HabilitarEdicionEmbargo(false);
    MostrarEmbargo();
}

void TfrmPersonal::btnBorrarEmbargoClick() {
    try {
        // An error raised by the rules is shown in a message box.
        reglas_.BorrarEmbargo();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// ---- keys and focus

bool TfrmPersonal::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        // An event filter runs before the edit handles the key. The placeholder is cleared first,
        // so the key becomes the first character.
        if (auto* edit = qobject_cast<QLineEdit*>(objeto); edit && edit->text() == kCampoRequerido)
            edit->clear();
    } else if (evento->type() == QEvent::FocusOut && objeto == ui->memoDescripcionEmbargo) {
        // A garnishment needs its description: the focus goes back until there is one.
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Popup and window-switch focus changes are let through, so opening a menu or another
        // window does not bounce the focus. The refocus waits for the event loop and checks
        // edicionEmbargo_ again, because "Cancelar" may have ended the edit in between.
        if (edicionEmbargo_ && ui->memoDescripcionEmbargo->toPlainText().isEmpty() &&
            motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, ui->memoDescripcionEmbargo, [this] {
                if (edicionEmbargo_)
                    ui->memoDescripcionEmbargo->setFocus();
            });
    }
    // The event always goes on; the filter never consumes it.
    return QWidget::eventFilter(objeto, evento);
}
