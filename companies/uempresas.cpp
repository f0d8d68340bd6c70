/*
 * Runs the companies window over the shared companies table. A Binder ties the grid and the fields
 * to the current row and never starts an edit by itself: "Agregar" and "Modificar" set `edicion_`,
 * switch the controls to edit and turn off the main window's menu bar. "Aceptar" first matches the
 * text typed into the three lookup lists, then checks the required texts, posts the row, refilters
 * the sub-tables and makes the saved company the active one. While browsing, and only while the
 * window is visible, the sub-table editors follow the current company through `FiltrarSubtablas`.
 * Their pending edits are dropped on show, close and destruction, and whenever their buttons are
 * hidden. The logo and the signature are stored as raw file bytes in the row and drawn again from
 * it whenever the row, its state or those columns change.
 */
#include "companies/uempresas.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/hoverbold.h"

#include "companies/editorsubtabla.h"
#include "core/empresaactiva.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/uprincipal.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/focuscolour.h"
#include "platform/widgets/lookupcombo.h"
#include "ui_uempresas.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <array>

namespace {

// These names are used both to store the picture bytes and to recognise their `fieldChanged`
// notifications.
const QString kLogotipo = QStringLiteral("LOGOTIPO");
const QString kFirma = QStringLiteral("IMG_FIRMA");

} // namespace

TfrmEmpresas::TfrmEmpresas(TdmSueldos& datos, TfrmPrincipal* principal, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmEmpresas>()), datos_(datos), principal_(principal),
      reglas_(datos) {
    ui->setupUi(this);
    // Hidden buttons and notices keep their room, so showing them in edit mode does not shift the
    // controls around them.
    widgets::keepRoomWhenHidden(
        {ui->btnAceptar, ui->btnCancelar, ui->lbAvisoCampos, ui->lbAvisoCampos2, ui->btnAgregarATablaEmpresa,
         ui->btnModificarDeTablaEmpresa, ui->btnEliminarDeTablaEmpresa, ui->btnAgregarATablaPersonal,
         ui->btnModificarDeTablaPersonal, ui->btnEliminarDeTablaPersonal, ui->btnAgregarAsociacion,
         ui->btnModificarAsociacion, ui->btnEliminarAsociacion, ui->btnAgregarPolizaSeguro,
         ui->btnModificarPolizaSeguro, ui->btnEliminarPolizaSeguro, ui->btnAgregarNroPatronal,
         ui->btnModificarNroPatronal, ui->btnEliminarNroPatronal});
    // The pages take whatever height the grid leaves: hiding the pages a new company cannot fill
    // yet would otherwise hand height to the grid and move every field down.
    ui->layoutCuerpo->setStretchFactor(ui->pcDatos, 1);
    setObjectName(QStringLiteral("frmEmpresas"));

    const auto icono = [this](QStyle::StandardPixmap cual) { return style()->standardIcon(cual); };
    ui->btnAgregarEmpresa->setIcon(icono(QStyle::SP_FileDialogNewFolder));
    ui->btnActivarEmpresa->setIcon(icono(QStyle::SP_DialogApplyButton));
    ui->btnEditarEmpresa->setIcon(icono(QStyle::SP_FileDialogDetailedView));
    ui->btnBorrarEmpresa->setIcon(icono(QStyle::SP_TrashIcon));
    ui->btnCerrarEmpresas->setIcon(icono(QStyle::SP_DialogCloseButton));
    // The five tool buttons pass their events through `eventFilter`, which makes their text bold
    // on hover.
    for (QToolButton* boton : {ui->btnAgregarEmpresa, ui->btnActivarEmpresa, ui->btnEditarEmpresa,
                               ui->btnBorrarEmpresa, ui->btnCerrarEmpresas})
        boton->installEventFilter(this);

    crearEditores();
    conectarEmpresa();

    // Creation puts the window in browse mode.
    CambiarEstadoControles(false);
    ui->btnAceptar->hide();
    ui->btnCancelar->hide();
    OcultarBotonesTablas();
}

TfrmEmpresas::~TfrmEmpresas() {
    // A window that goes while it edits must not leave a half-edited row in the shared tables.
    try {
        CancelarEdicionTablas();
    } catch (const std::exception& e) {
        qWarning("No se pudo cancelar la edición de la empresa: %s", e.what());
    }
}

void TfrmEmpresas::conectarEmpresa() {
    data::Table& empresas = *datos_.ibtbEmpresas;

    // A read-only model: the grid only chooses the current company, and its values are edited
    // through the bound fields.
    auto* modelo = new data::TableModel(&empresas, this);
    modelo->setColumns({QStringLiteral("RAZON_SOCIAL"), QStringLiteral("DOMICILIO")},
                       {QStringLiteral("Razón Social"), QStringLiteral("Domicilio")});
    modelo->setReadOnly(true);
    ui->grdEmpresas->setModel(modelo);
    ui->grdEmpresas->setColumnWidth(0, 380);

    enlace_ = new widgets::Binder(empresas, this);
    // Only "Agregar" and "Modificar" put a company in edit.
    enlace_->setAutoEdit(false);
    enlace_->bind(ui->grdEmpresas);
    enlace_->bind(ui->edNombreEmpresa, QStringLiteral("RAZON_SOCIAL"));
    enlace_->bind(ui->edDomicilio, QStringLiteral("DOMICILIO"));
    enlace_->bind(ui->edCiudad, QStringLiteral("LOCALIDAD"));
    // The list stores `ID_PROVINCIA` and shows the province's `NOMBRE`; the type and activity
    // lists below work the same way over their own tables.
    enlace_->bind(ui->cbbProvincia, QStringLiteral("ID_PROVINCIA"), *datos_.ibtbProvincias,
                  QStringLiteral("ID_PROVINCIA"), QStringLiteral("NOMBRE"));
    enlace_->bind(ui->edTelefono, QStringLiteral("TELEFONO"));
    enlace_->bind(ui->edFax, QStringLiteral("TELFONO_FAX"));
    enlace_->bind(ui->edCuit, QStringLiteral("NRO_INSCRIPCION"));
    enlace_->bind(ui->cbbTipoEmpresa, QStringLiteral("ID_TIPOEMPRESA"), *datos_.ibtbTiposEmpresa,
                  QStringLiteral("ID_TIPOEMPRESA"), QStringLiteral("DESCRIPCION"));
    enlace_->bind(ui->cbbActividad, QStringLiteral("ID_ACTIVIDAD"), *datos_.ibtbActividades,
                  QStringLiteral("ID_ACTIVIDAD"), QStringLiteral("DESCRIPCION"));
    enlace_->bind(ui->DBEdit1, QStringLiteral("CONSECUTIVO_BANCARIO"));
    enlace_->bind(ui->edSegregadoSS, QStringLiteral("SEGREGADO_SS"));
    enlace_->bind(ui->edSectorSS, QStringLiteral("SECTOR_SS"));
    enlace_->bind(ui->edSucursalAdscritaSS, QStringLiteral("SUCURSAL_ADSCRITA_SS"));
    enlace_->nameColumnsAfterLabels();
    connect(enlace_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarInformacion(this, mensaje); });

    // The sub-tables and pictures follow the company chosen in the grid, however it was chosen.
    // A closed window waiting to be released leaves the shared sub-tables to whoever is open.
    const auto seguirEmpresa = [this] {
        if (!isVisible())
            return;
        mostrarImagenes();
        // While a company is in edit the sub-tables keep the filter they were given; for a new
        // company that filter is 0.
        if (!EditandoEmpresa())
            FiltrarSubtablas(EmpresaActual());
    };
    connect(&empresas, &data::Dataset::currentRowChanged, this, seguirEmpresa);
    connect(&empresas, &data::Dataset::rowsReset, this, seguirEmpresa);
    // A change of state redraws the pictures, because whether there is a row to draw from depends
    // on the table being in edit.
    connect(&empresas, &data::Dataset::stateChanged, this, &TfrmEmpresas::mostrarImagenes);
    connect(&empresas, &data::Dataset::fieldChanged, this, [this](const QString& columna) {
        // Column names are compared without regard to case, so either spelling of the two picture
        // columns triggers a redraw.
        if (columna.compare(kLogotipo, Qt::CaseInsensitive) == 0 ||
            columna.compare(kFirma, Qt::CaseInsensitive) == 0)
            mostrarImagenes();
    });

    connect(ui->btnAgregarEmpresa, &QToolButton::clicked, this, &TfrmEmpresas::btnAgregarEmpresaClick);
    connect(ui->btnEditarEmpresa, &QToolButton::clicked, this, &TfrmEmpresas::btnEditarEmpresaClick);
    connect(ui->btnBorrarEmpresa, &QToolButton::clicked, this, &TfrmEmpresas::btnBorrarEmpresaClick);
    connect(ui->btnActivarEmpresa, &QToolButton::clicked, this, &TfrmEmpresas::btnActivarEmpresaClick);
    connect(ui->btnCerrarEmpresas, &QToolButton::clicked, this, &TfrmEmpresas::btnCerrarEmpresasClick);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmEmpresas::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmEmpresas::btnCancelarClick);
    connect(ui->btnBuscarImgLogo, &QPushButton::clicked, this, &TfrmEmpresas::btnBuscarImgLogoClick);
    connect(ui->btnBuscarImgFirma, &QPushButton::clicked, this, &TfrmEmpresas::btnBuscarImgFirmaClick);
    connect(ui->pcDatos, &QTabWidget::currentChanged, this, &TfrmEmpresas::pcDatosChange);

    // edEnter / edExit: the focus background, and the lists matched by the text typed in them.
    widgets::highlightOnFocus({ui->edNombreEmpresa,
                               ui->edDomicilio,
                               ui->edCiudad,
                               ui->cbbProvincia,
                               ui->edTelefono,
                               ui->edFax,
                               ui->edCuit,
                               ui->cbbTipoEmpresa,
                               ui->cbbActividad,
                               ui->DBEdit1,
                               ui->edSegregadoSS,
                               ui->edSectorSS,
                               ui->edSucursalAdscritaSS,
                               ui->DBEdit4,
                               ui->DBEdit5,
                               ui->DBEdit8,
                               ui->DBEdit12,
                               ui->DBEdit9,
                               ui->DBEdit13,
                               ui->DBEdit10,
                               ui->DBEdit11});
}

// Returns 0 when the table is closed or has no current row; callers read 0 as "no company".
int TfrmEmpresas::EmpresaActual() const {
    const data::Table& empresas = *datos_.ibtbEmpresas;
    if (!empresas.isOpen() || empresas.currentRow() < 0)
        return 0;
    return empresas.value(QStringLiteral("ID_EMPRESA")).toInt();
}

// ---- what the main window sets

void TfrmEmpresas::MostrarTablasEmpresa(bool mostrar) {
    // Shows or hides the `TabSheet5` page; the main window decides which.
    ui->pcDatos->setTabVisible(ui->pcDatos->indexOf(ui->TabSheet5), mostrar);
}

void TfrmEmpresas::OcultarBotonesNumeroPatronal() {
    ui->btnAgregarNroPatronal->hide();
    ui->btnModificarNroPatronal->hide();
    ui->btnEliminarNroPatronal->hide();
}

// ---- opening and closing

void TfrmEmpresas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The pictures are redrawn before anything else, because row changes made while the window was
    // hidden were ignored.
    mostrarImagenes();
    // A company still in edit keeps its sub-tables as they are; otherwise pending sub-table edits
    // are dropped and the sub-tables are refiltered to the current company.
    if (EditandoEmpresa())
        return;
    try {
        CancelarEdicionTablas();
        FiltrarSubtablas(EmpresaActual());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::closeEvent(QCloseEvent* event) {
    try {
        // Closing drops an unfinished edit, so the main window's buttons work again.
        if (EditandoEmpresa())
            cancelarEdicionEmpresa();
        CancelarEdicionTablas();
        // When no company is active after closing, the main window clears the company name and
        // turns off its company buttons.
        if (TraerEmpresaActiva(datos_) == 0)
            avisarSinEmpresa();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    QWidget::closeEvent(event);
}

void TfrmEmpresas::CancelarEdicionTablas() {
    // The editors are cancelled first, then the company row, then the four sub-tables that are
    // cancelled directly on their tables.
    for (EditorSubtabla* editor : editores())
        editor->Cancelar();
    cancelarFilaEmpresa();
    for (data::Table* tabla :
         {datos_.ibtbCCostos, datos_.ibtbCategorias, datos_.ibtbCategoriasDos, datos_.ibtbCategoriasTres})
        if (tabla->isEditing())
            tabla->cancel();
}

void TfrmEmpresas::cancelarFilaEmpresa() {
    data::Table& empresas = *datos_.ibtbEmpresas;
    // Does nothing outside an edit, so callers may call it at any time.
    if (!empresas.isEditing())
        return;
    // Dropping a new row moves the grid's current row while the table is still removing it; the
    // grid must not move the table then, or the table would drop the same row twice. The grid
    // follows the table once the row is gone.
    const QSignalBlocker quieta(ui->grdEmpresas->selectionModel());
    empresas.cancel();
}

void TfrmEmpresas::btnCerrarEmpresasClick() {
    close();
}

// ---- edit and browse

void TfrmEmpresas::CambiarEstadoControles(bool editando) {
    // All nine edits first follow the mode; the next line then narrows the rule for `DBEdit1`.
    for (QLineEdit* edit : {ui->edNombreEmpresa, ui->edCiudad, ui->edTelefono, ui->edFax, ui->edCuit,
                            ui->DBEdit1, ui->edSegregadoSS, ui->edSectorSS, ui->edSucursalAdscritaSS})
        edit->setReadOnly(!editando);
    // A new company's consecutive starts at 1, whatever would be typed: it is shown, not taken.
    ui->DBEdit1->setReadOnly(!editando || edicion_ == Edicion::Agregando);
    ui->edDomicilio->setReadOnly(!editando);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->cbbProvincia, ui->cbbTipoEmpresa, ui->cbbActividad,
                                         ui->btnBuscarImgLogo, ui->btnBuscarImgFirma})
        control->setEnabled(editando);
    ui->lbAvisoCampos->setVisible(editando);
    ui->lbAvisoCampos2->setVisible(editando);
    // The grid is turned off while editing, so the current row cannot move away from the company
    // being edited.
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->btnCerrarEmpresas, ui->btnAgregarEmpresa, ui->btnEditarEmpresa,
                                         ui->btnBorrarEmpresa, ui->btnActivarEmpresa, ui->grdEmpresas})
        control->setEnabled(!editando);
}

void TfrmEmpresas::mostrarPaginasDeAlta(bool mostrar) {
    // These pages stay hidden while a new company is added and come back in
    // `terminarEdicionEmpresa`.
    for (QWidget* pagina : {ui->tsPolizasSeguro, ui->TabSheet4, ui->TabSheet6, ui->TabSheet7})
        ui->pcDatos->setTabVisible(ui->pcDatos->indexOf(pagina), mostrar);
}

void TfrmEmpresas::MostrarBotonesTablas() {
    mostrarBotonesTablas(true);
}

void TfrmEmpresas::OcultarBotonesTablas() {
    // Hiding the buttons also cancels every editor, so no sub-table edit is left pending without
    // its buttons.
    for (EditorSubtabla* editor : editores())
        editor->Cancelar();
    mostrarBotonesTablas(false);
}

void TfrmEmpresas::mostrarBotonesTablas(bool mostrar) {
    for (QWidget* boton : std::initializer_list<QWidget*>{
             ui->btnAgregarATablaEmpresa, ui->btnModificarDeTablaEmpresa, ui->btnEliminarDeTablaEmpresa,
             ui->btnAgregarATablaPersonal, ui->btnModificarDeTablaPersonal, ui->btnEliminarDeTablaPersonal,
             ui->btnAgregarAsociacion, ui->btnModificarAsociacion, ui->btnEliminarAsociacion,
             ui->btnAgregarPolizaSeguro, ui->btnModificarPolizaSeguro, ui->btnEliminarPolizaSeguro,
             ui->btnAgregarNroPatronal, ui->btnModificarNroPatronal, ui->btnEliminarNroPatronal})
        boton->setVisible(mostrar);
}

// ---- adding, modifying, accepting, cancelling

void TfrmEmpresas::btnAgregarEmpresaClick() {
    if (EditandoEmpresa())
        return;
    QString rechazo;
    try {
        // A non-empty text explains why no company can be added yet; it is shown and no row is
        // appended.
        rechazo = reglas_.VerificarCatalogos();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    if (!rechazo.isEmpty()) {
        MostrarInformacion(this, rechazo, QStringLiteral("Veltrax5"));
        return;
    }
    try {
        AgregarEmpresa();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::AgregarEmpresa() {
    data::Table& empresas = *datos_.ibtbEmpresas;
    // Opens the table if it is closed, so `append` has a table to work on.
    if (!empresas.isOpen())
        empresas.open();
    empresas.append();
    // `edicion_` is set before `CambiarEstadoControles` because that method reads it to keep
    // `DBEdit1` read-only for a new company.
    edicion_ = Edicion::Agregando;
    ui->btnAceptar->show();
    ui->btnCancelar->show();
    ui->pcDatos->setCurrentWidget(ui->TabSheet1);
    CambiarEstadoControles(true);
    // The sub-tables open once the company is saved and has its key: a row added now would
    // belong to no company, and cancelling the company would leave it behind.
    OcultarBotonesTablas();
    FiltrarSubtablas(0);
    mostrarPaginasDeAlta(false);
    // The menu bar stays off until `terminarEdicionEmpresa` runs after an accept or a cancel.
    if (principal_)
        principal_->HabilitarBarraMenu(false);
    ui->edNombreEmpresa->setFocus();
}

void TfrmEmpresas::btnEditarEmpresaClick() {
    if (EditandoEmpresa())
        return;
    try {
        EditarEmpresa();
    } catch (const std::exception& e) {
        MostrarInformacion(this, TextoError(e));
    }
}

void TfrmEmpresas::EditarEmpresa() {
    data::Table& empresas = *datos_.ibtbEmpresas;
    // Throws, and nothing changes, when there is no company to modify.
    empresas.edit();
    edicion_ = Edicion::Modificando;
    CambiarEstadoControles(true);
    MostrarBotonesTablas();
    ui->btnAceptar->show();
    ui->btnCancelar->show();
    // The focus goes to the first control that can be edited on the page shown; any other page
    // leaves the focus where it was.
    QWidget* pagina = ui->pcDatos->currentWidget();
    if (pagina == ui->TabSheet1)
        ui->edNombreEmpresa->setFocus();
    else if (pagina == ui->TabSheet2)
        ui->cbbTipoEmpresa->setFocus();
    else if (pagina == ui->TabSheet3)
        ui->btnBuscarImgLogo->setFocus();
    if (principal_)
        principal_->HabilitarBarraMenu(false);
}

TextosEmpresa TfrmEmpresas::TextosRequeridos() const {
    // The order of these texts must match the `campos` array in `AceptarCambios`, which the index
    // of the first empty text selects from.
    return {ui->edNombreEmpresa->text(), ui->edDomicilio->toPlainText(), ui->edCiudad->text(),
            ui->cbbActividad->currentText(), ui->cbbTipoEmpresa->currentText()};
}

bool TfrmEmpresas::AceptarCambios() {
    const TextosEmpresa textos = TextosRequeridos();
    const QString falta = ReglasEmpresas::VerificarDatosEmpresa(textos);
    if (!falta.isEmpty()) {
        // The same order as the rules name them in; the field is named as its label reads too.
        const std::array<QWidget*, 5> campos = {ui->edNombreEmpresa, ui->edDomicilio, ui->edCiudad,
                                                ui->cbbActividad, ui->cbbTipoEmpresa};
        // For example, a name filled in and an empty domicile give index 1, which picks
        // `edDomicilio`; `at` throws rather than read beyond the five fields.
        QWidget* campo = campos.at(static_cast<std::size_t>(ReglasEmpresas::PrimerTextoVacio(textos)));
        MostrarInformacion(this, falta + QStringLiteral(" (%1)").arg(widgets::fieldCaption(campo)));
        widgets::focusField(campo);
        return false;
    }
    data::Table& empresas = *datos_.ibtbEmpresas;
    // Only a new row gets the "N" active flag and consecutive 1; a modified company keeps its
    // stored values.
    if (empresas.state() == data::Dataset::State::Insert) {
        empresas.setValue(QStringLiteral("EMPRESA_ACTIVA"), QStringLiteral("N"));
        empresas.setValue(QStringLiteral("CONSECUTIVO_BANCARIO"), 1);
    }
    // If the post throws, `edicion_` and the buttons stay as they were, so the row remains in edit
    // and the caller reports the error.
    empresas.post();
    edicion_ = Edicion::Ninguna;
    ui->btnAceptar->hide();
    ui->btnCancelar->hide();
    CambiarEstadoControles(false);
    return true;
}

void TfrmEmpresas::btnAceptarClick() {
    if (!EditandoEmpresa())
        return;
    // A name typed into a list and not yet matched counts as the operator left it. Matching one
    // list writes its column and shows the record again, so every typed text is taken first.
    const std::array<widgets::LookupCombo*, 3> listas = {ui->cbbProvincia, ui->cbbTipoEmpresa,
                                                         ui->cbbActividad};
    // For example, with "Salta" typed in the province list, that text is saved here and typed back
    // in before matching, even if matching the type list shows the record again.
    std::array<QString, 3> escritos;
    for (std::size_t i = 0; i < listas.size(); ++i)
        escritos[i] = listas[i]->currentText();
    for (std::size_t i = 0; i < listas.size(); ++i) {
        listas[i]->setEditText(escritos[i]);
        listas[i]->matchText();
    }
    try {
        if (!AceptarCambios())
            return;
    } catch (const data::ValidationError& e) {
        MostrarInformacion(this,
                           QStringLiteral("Verifique que la información esté completa y sea correcta\n\n") +
                               e.message());
        // The focus moves to the control bound to the column the validation refused.
        widgets::focusField(enlace_->controlOf(e.column()));
        return;
    } catch (const db::Error& e) {
        // Only data the program or the server refuses is "incomplete or wrong"; a conflict with
        // another clerk or a lost connection says what happened.
        if (e.isConstraintViolation())
            MostrarInformacion(this,
                               QStringLiteral("Verifique que la información esté completa y sea correcta"));
        else
            MostrarError(this, e);
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // Reached only after a successful post; the sub-tables are then refiltered to the saved
    // company.
    terminarEdicionEmpresa();
    // Every company accepted becomes the active one.
    elegirComoActiva();
}

void TfrmEmpresas::terminarEdicionEmpresa() {
    // Shared by accept and cancel: it hides the table buttons, which cancels any pending sub-table
    // edit, and gives back the pages and the menu bar.
    OcultarBotonesTablas();
    ui->btnCerrarEmpresas->setEnabled(true);
    mostrarPaginasDeAlta(true);
    if (principal_)
        principal_->HabilitarBarraMenu(true);
    FiltrarSubtablas(EmpresaActual());
}

void TfrmEmpresas::btnCancelarClick() {
    if (!EditandoEmpresa())
        return;
    try {
        cancelarEdicionEmpresa();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::cancelarEdicionEmpresa() {
    // The mode is cleared before the row is dropped, so the controls and the sub-tables are reset
    // for whichever company becomes current afterwards.
    edicion_ = Edicion::Ninguna;
    cancelarFilaEmpresa();
    ui->btnAceptar->hide();
    ui->btnCancelar->hide();
    CambiarEstadoControles(false);
    terminarEdicionEmpresa();
}

// ---- deleting

void TfrmEmpresas::btnBorrarEmpresaClick() {
    BorrarEmpresa();
}

void TfrmEmpresas::BorrarEmpresa() {
    const int empresa = EmpresaActual();
    // Nothing happens when there is no current company or one is in edit.
    if (empresa == 0 || EditandoEmpresa())
        return;
    if (MostrarMensaje(this, QStringLiteral("Esta empresa ya no estará disponible"), QMessageBox::Question,
                       QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        reglas_.BorrarEmpresa(empresa);
        // The table is refreshed so the grid no longer shows the deleted company; if that company
        // was the active one, the main window is told that none is active.
        datos_.ibtbEmpresas->refresh();
        if (TraerEmpresaActiva(datos_) == 0)
            avisarSinEmpresa();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// ---- the active company

void TfrmEmpresas::btnActivarEmpresaClick() {
    if (!EditandoEmpresa())
        elegirComoActiva();
}

void TfrmEmpresas::elegirComoActiva() {
    const int empresa = EmpresaActual();
    if (empresa == 0)
        return;
    try {
        // The table is refreshed after activation so the grid's rows show the active flags as
        // stored.
        reglas_.ActivarEmpresa(empresa);
        datos_.ibtbEmpresas->refresh();
        avisarEmpresaActiva();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::avisarEmpresaActiva() {
    if (!principal_)
        return;
    // An empty company name turns off the main window's company buttons.
    const QString razonSocial = TraerRazonSocialEmpresaActiva(datos_);
    principal_->MostrarEmpresaActiva(razonSocial);
    principal_->HabilitarBotonesEmpresa(!razonSocial.isEmpty());
}

void TfrmEmpresas::avisarSinEmpresa() {
    if (!principal_)
        return;
    principal_->MostrarEmpresaActiva(QString());
    principal_->HabilitarBotonesEmpresa(false);
}

// ---- pictures

void TfrmEmpresas::btnBuscarImgLogoClick() {
    CargarImagen(kLogotipo);
}

void TfrmEmpresas::btnBuscarImgFirmaClick() {
    CargarImagen(kFirma);
}

void TfrmEmpresas::CargarImagen(const QString& columna) {
    // Pictures can be loaded only into a company in edit.
    if (!datos_.ibtbEmpresas->isEditing())
        return;
    QFileDialog opdBuscarImagenes(this, QStringLiteral("Buscar imagen"));
    opdBuscarImagenes.setObjectName(QStringLiteral("opdBuscarImagenes"));
    opdBuscarImagenes.setOption(QFileDialog::DontUseNativeDialog);
    opdBuscarImagenes.setFileMode(QFileDialog::ExistingFile);
    opdBuscarImagenes.setNameFilter(QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (opdBuscarImagenes.exec() != QDialog::Accepted || opdBuscarImagenes.selectedFiles().isEmpty())
        return;
    const QString ruta = opdBuscarImagenes.selectedFiles().constFirst();
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        MostrarInformacion(this, QStringLiteral("No se pudo leer el archivo %1").arg(ruta));
        return;
    }
    const QByteArray bytes = archivo.readAll();
    // The bytes are checked by decoding them once, and then stored exactly as they were read from
    // the file, not re-encoded.
    if (QImage().loadFromData(bytes) == false) {
        MostrarInformacion(this, QStringLiteral("El archivo elegido no es una imagen"));
        return;
    }
    try {
        // Setting the column raises `fieldChanged`, which redraws the picture through the handler
        // connected in `conectarEmpresa`.
        datos_.ibtbEmpresas->setValue(columna, bytes);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::mostrarImagenes() {
    const data::Table& empresas = *datos_.ibtbEmpresas;
    // A row being added counts as a row even while the current row index is below 0.
    const bool hayFila = empresas.isOpen() && (empresas.currentRow() >= 0 || empresas.isEditing());
    for (const auto& [imagen, columna] :
         {std::pair{ui->imgLogotipo, kLogotipo}, std::pair{ui->imgFirmaEmpleador, kFirma}}) {
        QPixmap dibujo;
        const QByteArray bytes = hayFila ? empresas.value(columna).toByteArray() : QByteArray();
        // Each picture is scaled to fit its label with its proportions kept; empty or undecodable
        // bytes clear the label instead.
        if (!bytes.isEmpty() && dibujo.loadFromData(bytes))
            imagen->setPixmap(
                dibujo.scaled(imagen->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            imagen->clear();
    }
}

// ---- focus, lists, typed values

bool TfrmEmpresas::eventFilter(QObject* objeto, QEvent* evento) {
    // Only tool buttons get the hover effect; the event is then passed to the base filter, so it
    // is never consumed here.
    if (qobject_cast<QToolButton*>(objeto))
        widgets::boldToolButtonOnHover(objeto, evento);
    return QWidget::eventFilter(objeto, evento);
}

void TfrmEmpresas::pcDatosChange(int pagina) {
    // The categories are refiltered only while browsing; during an edit they keep the filter they
    // were given.
    if (ui->pcDatos->widget(pagina) == ui->TabSheet6 && !EditandoEmpresa()) {
        try {
            FiltrarCategorias(EmpresaActual());
        } catch (const std::exception& e) {
            MostrarError(this, e);
        }
    }
}
