/*
 * Runs the configuration window: global flags and tax amounts from the configuration record, plus
 * three pages for lookup tables, profiles and users. The configuration record is bound to check
 * boxes and put into edit when the window shows. It is posted when Salir is pressed, when the
 * window hides and when it closes. The lookup-table page holds one TEditorTablaGeneral tab per
 * description, and its shared buttons act on the current tab. The profile and user pages follow
 * the same cycle through non-auto-editing binders: add or modify moves the table into insert or
 * edit and locks the page, accept flushes, checks with reglas_ and posts, and cancel discards.
 * Salir is enabled only while none of the three pages is editing.
 */
#include "companies/uconfiguracion.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/focuscolour.h"

#include "companies/editortablageneral.h"
#include "core/claves.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/typedfield.h"
#include "ui_uconfiguracion.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>

#include <optional>

namespace {

// CLAVE holds the stored hash of a user's password; PERFIL is both the column the profile combo
// writes and the value passed to the profile-change rules.
const QString kClave = QStringLiteral("CLAVE");
const QString kPerfil = QStringLiteral("PERFIL");

// Lists are read-only and select a single whole row, with rows 8 pixels taller than the font
// height.
void prepararLista(QTableView* lista, data::TableModel* modelo) {
    lista->setModel(modelo);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->verticalHeader()->hide();
    lista->verticalHeader()->setDefaultSectionSize(lista->fontMetrics().height() + 8);
    lista->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// A masked prompt; a cancelled one gives nothing.
std::optional<QString> pedirClave(QWidget* padre, const QString& titulo, const QString& texto) {
    QInputDialog dialogo(padre);
    dialogo.setObjectName(QStringLiteral("dlgClave"));
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(texto);
    dialogo.setTextEchoMode(QLineEdit::Password);
    // Cancel or closing the dialog gives nullopt, which callers can tell apart from an accepted
    // empty text.
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}

} // namespace

TfrmConfiguracion::TfrmConfiguracion(TdmSueldos& datos, int idUsuarioLogeado, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmConfiguracion>()), datos_(datos),
      idUsuarioLogeado_(idUsuarioLogeado), reglas_(datos) {
    ui->setupUi(this);
    // These widgets are shown and hidden as editing starts and ends (CambiarEstadoPerfil,
    // CambiarEstadoUsuario, EdExit).
    widgets::keepRoomWhenHidden({ui->btnAceptarCambiosPerfil, ui->btnCancelarCambiosPerfil,
                                 ui->btnAceptarCambiosUsuario, ui->btnCancelarCambiosUsuario,
                                 ui->lblCorreoMsj});
    setObjectName(QStringLiteral("frmConfiguracion"));
    connect(ui->btnSalir, &QPushButton::clicked, this, &TfrmConfiguracion::btnSalirClick);
    // Each page's setup ends by putting that page in its browsing state.
    prepararConfiguracion();
    prepararTablasGenerales();
    prepararPerfiles();
    prepararUsuarios();
}

// Any lookup-table, profile or user row still being edited is cancelled, so none is left in insert
// or edit when the window goes.
TfrmConfiguracion::~TfrmConfiguracion() {
    cancelarEdiciones();
}

QColor TfrmConfiguracion::ColorEdicion() {
    return widgets::focusColour();
}

// ---- the window and the configuration record

void TfrmConfiguracion::prepararConfiguracion() {
    // Unlike the profile and user binders, this one keeps the binder's default auto-edit, and a
    // failed edit is reported as an error.
    enlaceConfiguracion_ = new widgets::Binder(datos_.sdfConfiguracion, this);
    enlaceConfiguracion_->bind(ui->dbchkMuestraIntro, QStringLiteral("MUESTRA_INTRODUCCION"));
    enlaceConfiguracion_->bind(ui->dbchkAplicaTardias, QStringLiteral("APLICA_TARDIAS"));
    enlaceConfiguracion_->bind(ui->dbchkVerificaAusencias, QStringLiteral("VERIFICA_AUSENCIAS"));
    enlaceConfiguracion_->bind(ui->dbchkVerificaVacaciones, QStringLiteral("VERIFICA_VACACIONES"));
    enlaceConfiguracion_->bind(ui->dbchkVerificaIncapacidades, QStringLiteral("VERIFICA_INCAPACIDADES"));
    enlaceConfiguracion_->bind(ui->dbchkExportarPlanillaBAC, QStringLiteral("EXPORTA_PRN_BAC"));
    connect(enlaceConfiguracion_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });
    mostrarImpuestos();
}

// Each of the four tax columns is read as text and, when LeerNumero reads it as a number, is shown
// with two decimals and no thousands separator. For example, 1234.5 shows as "1234.50", with the
// locale's decimal sign.
void TfrmConfiguracion::mostrarImpuestos() {
    QLocale numeros;
    numeros.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto mostrar = [&](QLineEdit* edicion, const char* columna) {
        // A closed configuration record shows empty fields.
        const QString texto = datos_.sdfConfiguracion.isOpen()
                                  ? datos_.sdfConfiguracion.asString(QLatin1String(columna))
                                  : QString();
        // What is not a number is shown as the file holds it: this window does not change it.
        const std::optional<double> valor = TConfiguracion::LeerNumero(texto, numeros);
        edicion->setText(valor ? numeros.toString(*valor, 'f', 2) : texto);
    };
    mostrar(ui->edPorcDescExcesoUno, "IMP_SALARIO_PORC_UNO");
    mostrar(ui->edImpExcesoUno, "IMP_SALARIO_CANT_UNO");
    mostrar(ui->edPorcDescExcesoDos, "IMP_SALARIO_PORC_DOS");
    mostrar(ui->edImpExcesoDos, "IMP_SALARIO_CANT_DOS");
}

// The record is put into edit only when it is open and not already editing, so the check boxes can
// change it. A failure is shown, and the tax fields are refreshed regardless.
void TfrmConfiguracion::FormShow() {
    TConfiguracion& configuracion = datos_.sdfConfiguracion;
    try {
        if (configuracion.isOpen() && !configuracion.isEditing())
            configuracion.edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    mostrarImpuestos();
}

// With nothing in edit there is nothing to write, which counts as success. A failed post is shown
// and reported as false.
bool TfrmConfiguracion::GuardarConfiguracion() {
    TConfiguracion& configuracion = datos_.sdfConfiguracion;
    if (!configuracion.isEditing())
        return true;
    try {
        configuracion.post();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return false;
    }
    return true;
}

void TfrmConfiguracion::btnSalirClick() {
    // A record that could not be written keeps the window open, so the operator knows it and
    // can try again.
    if (GuardarConfiguracion())
        close();
}

void TfrmConfiguracion::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TfrmConfiguracion::hideEvent(QHideEvent* event) {
    // Hidden with the main window as the program ends: the flags go to "conf.cfg" all the same.
    GuardarConfiguracion();
    QWidget::hideEvent(event);
}

// Edits are cancelled before the record is posted, and the close is accepted even if posting
// fails, unlike Salir, which stays open on failure.
void TfrmConfiguracion::closeEvent(QCloseEvent* event) {
    cancelarEdiciones();
    GuardarConfiguracion();
    event->accept();
}

// The profile and user cancel handlers are used, rather than a bare cancel, so their pages also
// return to browsing.
void TfrmConfiguracion::cancelarEdiciones() {
    for (TEditorTablaGeneral* editor : editores_)
        if (editor->Editando())
            editor->Cancelar();
    if (editandoPerfil_)
        btnCancelarCambiosPerfilClick();
    if (editandoUsuario_)
        btnCancelarCambiosUsuarioClick();
}

// Salir is enabled only when no table, profile or user edit is open.
void TfrmConfiguracion::actualizarSalir() {
    ui->btnSalir->setEnabled(!editandoTabla_ && !editandoPerfil_ && !editandoUsuario_);
}

// The focused field gets the focus colour as its base; EdExit sets a default-constructed palette,
// not whatever palette the field had before.
void TfrmConfiguracion::EdEnter(QWidget* campo) {
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::Base, ColorEdicion());
    campo->setPalette(paleta);
}

void TfrmConfiguracion::EdExit(QWidget* campo) {
    campo->setPalette(QPalette());
    // Only a non-empty address is checked; clearing the field leaves the warning label as it was.
    if (campo == ui->edEmail) {
        const QString correo = ui->edEmail->text();
        if (!correo.isEmpty())
            ui->lblCorreoMsj->setVisible(!EsCorreoValido(correo));
    }
}

// The filter only recolours fields and never swallows an event: it always returns the base class's
// answer.
bool TfrmConfiguracion::eventFilter(QObject* objeto, QEvent* evento) {
    if (auto* campo = qobject_cast<QWidget*>(objeto)) {
        if (evento->type() == QEvent::FocusIn)
            EdEnter(campo);
        else if (evento->type() == QEvent::FocusOut)
            EdExit(campo);
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- page 1: lookup tables

void TfrmConfiguracion::prepararTablasGenerales() {
    // Tabs are added in the order TablasGenerales gives, and editores_ keeps that same order,
    // which EditorTablaGral relies on.
    for (const DescripcionTablaGeneral& descripcion : TablasGenerales()) {
        auto* editor = new TEditorTablaGeneral(descripcion, datos_, reglas_, ui->pcTablasGenerales);
        ui->pcTablasGenerales->addTab(editor, descripcion.titulo);
        editor->Campo()->installEventFilter(this);
        connect(editor, &TEditorTablaGeneral::EdicionCambiada, this,
                &TfrmConfiguracion::actualizarBotonesTablas);
        editores_.push_back(editor);
    }
    connect(ui->btnAgregarATablaGral, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnAgregarATablaGralClick);
    connect(ui->btnModificarDeTablaGral, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnModificarDeTablaGralClick);
    connect(ui->btnEliminarDeTablaGral, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnEliminarDeTablaGralClick);
}

// The type is 1-based. With three editors, type 3 gives editores_[2], while 0 or 4 give nullptr.
TEditorTablaGeneral* TfrmConfiguracion::EditorTablaGral(int tipo) const {
    if (tipo < 1 || tipo > static_cast<int>(editores_.size()))
        return nullptr;
    return editores_[static_cast<std::size_t>(tipo - 1)];
}

TEditorTablaGeneral* TfrmConfiguracion::EditorActual() const {
    // When the current tab is not an editor the cast gives null, and the table buttons do nothing.
    return qobject_cast<TEditorTablaGeneral*>(ui->pcTablasGenerales->currentWidget());
}

// The flag from the signal is combined with a scan of every editor, so one editor finishing does
// not re-enable the buttons while another is still editing.
void TfrmConfiguracion::actualizarBotonesTablas(bool editando) {
    bool alguno = false;
    for (TEditorTablaGeneral* editor : editores_)
        alguno = alguno || editor->Editando();
    editandoTabla_ = editando || alguno;
    ui->btnAgregarATablaGral->setEnabled(!editandoTabla_);
    ui->btnModificarDeTablaGral->setEnabled(!editandoTabla_);
    ui->btnEliminarDeTablaGral->setEnabled(!editandoTabla_);
    actualizarSalir();
}

void TfrmConfiguracion::btnAgregarATablaGralClick() {
    if (TEditorTablaGeneral* editor = EditorActual())
        editor->Agregar();
}

void TfrmConfiguracion::btnModificarDeTablaGralClick() {
    if (TEditorTablaGeneral* editor = EditorActual())
        editor->Modificar();
}

void TfrmConfiguracion::btnEliminarDeTablaGralClick() {
    if (TEditorTablaGeneral* editor = EditorActual())
        editor->Eliminar();
}

void TfrmConfiguracion::AceptarTablaGrals() {
    if (TEditorTablaGeneral* editor = EditorActual())
        editor->Aceptar();
}

void TfrmConfiguracion::CancelarTablaGrals() {
    if (TEditorTablaGeneral* editor = EditorActual())
        editor->Cancelar();
}

// ---- page 2: profiles

void TfrmConfiguracion::prepararPerfiles() {
    data::Table& perfiles = *datos_.ibtbPefiles;
    modeloPerfiles_ = new data::TableModel(&perfiles, this);
    modeloPerfiles_->setColumns({QStringLiteral("DESCRIPCION")}, {QStringLiteral("Descripcion")});
    modeloPerfiles_->setReadOnly(true);
    prepararLista(ui->dbgrdUsuarios1, modeloPerfiles_);

    enlacePerfiles_ = new widgets::Binder(perfiles, this);
    enlacePerfiles_->setAutoEdit(false);
    enlacePerfiles_->bind(ui->edDescripcionPerfil, QStringLiteral("DESCRIPCION"));
    enlacePerfiles_->bind(ui->chkModEmpresas, QStringLiteral("MOD_EMPRESAS"));
    enlacePerfiles_->bind(ui->chkModPersonal, QStringLiteral("MOD_PERSONAL"));
    enlacePerfiles_->bind(ui->chkModConceptos, QStringLiteral("MOD_CONCEPTOS"));
    enlacePerfiles_->bind(ui->chkModLiquidaciones, QStringLiteral("MOD_LIQUIDACIONES"));
    enlacePerfiles_->bind(ui->chkModImpresionRecibos, QStringLiteral("MOD_IMPRE_RECIBOS"));
    enlacePerfiles_->bind(ui->chkModReportes, QStringLiteral("MOD_REPORTES"));
    enlacePerfiles_->bind(ui->chkModConfiguracion, QStringLiteral("MOD_CONFIGURACIONES"));
    // The list is bound too, so the fields show the profile chosen in the list.
    enlacePerfiles_->bind(ui->dbgrdUsuarios1);
    enlacePerfiles_->nameColumnsAfterLabels();
    connect(enlacePerfiles_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });

    connect(ui->btnAgregarPerfil, &QPushButton::clicked, this, &TfrmConfiguracion::btnAgregarPerfilClick);
    connect(ui->btnModificarPerfil, &QPushButton::clicked, this, &TfrmConfiguracion::btnModificarPerfilClick);
    connect(ui->btnEliminarPerfil, &QPushButton::clicked, this, &TfrmConfiguracion::btnEliminarPerfilClick);
    connect(ui->btnAceptarCambiosPerfil, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnAceptarCambiosPerfilClick);
    connect(ui->btnCancelarCambiosPerfil, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnCancelarCambiosPerfilClick);
    CambiarEstadoPerfil(false);
}

// While editing, the list is disabled, so the current row cannot move away from the record being
// edited.
void TfrmConfiguracion::CambiarEstadoPerfil(bool editando) {
    editandoPerfil_ = editando;
    ui->edDescripcionPerfil->setReadOnly(!editando);
    ui->scbListaPermisos->setEnabled(editando);
    ui->btnAceptarCambiosPerfil->setVisible(editando);
    ui->btnCancelarCambiosPerfil->setVisible(editando);
    ui->btnAgregarPerfil->setEnabled(!editando);
    ui->btnModificarPerfil->setEnabled(!editando);
    ui->btnEliminarPerfil->setEnabled(!editando);
    ui->dbgrdUsuarios1->setEnabled(!editando);
    actualizarSalir();
}

void TfrmConfiguracion::AgregarPerfil() {
    data::Table& perfiles = *datos_.ibtbPefiles;
    try {
        // Any unfinished change on the profiles table is discarded before the new row is appended.
        CancelarEdicion(perfiles, ui->dbgrdUsuarios1);
        // The seven flags start as the table's default, "N".
        perfiles.append();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoPerfil(true);
    ui->edDescripcionPerfil->setFocus();
}

void TfrmConfiguracion::ModificarPerfil() {
    data::Table& perfiles = *datos_.ibtbPefiles;
    try {
        CancelarEdicion(perfiles, ui->dbgrdUsuarios1);
        // With no profile in the list, nothing enters edit and no message is shown.
        if (perfiles.currentRow() < 0)
            return;
        perfiles.edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoPerfil(true);
    ui->edDescripcionPerfil->setFocus();
}

void TfrmConfiguracion::btnAceptarCambiosPerfilClick() {
    data::Table& perfiles = *datos_.ibtbPefiles;
    if (!perfiles.isEditing())
        return;
    // Field lengths are checked before flush writes the widgets into the record.
    if (!widgets::checkTypedTexts({ui->edDescripcionPerfil}))
        return;
    try {
        // Flushing first makes the checks below read what the clerk typed, not the stored values.
        enlacePerfiles_->flush();
        if (perfiles.asString(QStringLiteral("DESCRIPCION")).isEmpty()) {
            MostrarInformacion(this, QStringLiteral("No ha ingresado la descripcion del perfil"));
            // Returning here leaves the page in editing, so the clerk can fill in the description.
            return;
        }
        // Only a profile being modified, whose configuration permission is not "S", goes to the
        // rules. A new profile is not checked here.
        if (perfiles.state() == data::Dataset::State::Edit &&
            perfiles.asString(QStringLiteral("MOD_CONFIGURACIONES")) != QLatin1String("S")) {
            const QString problema =
                reglas_.ProblemaQuitarConfiguracion(perfiles.value(QStringLiteral("ID_PERFIL")));
            if (!problema.isEmpty()) {
                MostrarInformacion(this, problema);
                return;
            }
        }
        perfiles.post();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoPerfil(false);
}

void TfrmConfiguracion::btnCancelarCambiosPerfilClick() {
    CancelarEdicion(*datos_.ibtbPefiles, ui->dbgrdUsuarios1);
    CambiarEstadoPerfil(false);
}

void TfrmConfiguracion::EliminarPerfil() {
    data::Table& perfiles = *datos_.ibtbPefiles;
    if (perfiles.isEditing() || perfiles.currentRow() < 0)
        return;
    try {
        // The rules are consulted before the confirmation, so a refused deletion never asks.
        const QString problema = reglas_.ProblemaEliminarPerfil(perfiles.value(QStringLiteral("ID_PERFIL")));
        if (!problema.isEmpty()) {
            MostrarInformacion(this, problema);
            return;
        }
        if (!Preguntar(this, QStringLiteral("¿Desea realmente elminar el registro?")))
            return;
        perfiles.remove();
    } catch (const db::Error& e) {
        // A user given the profile since it was counted.
        if (e.isForeignKeyViolation())
            MostrarInformacion(this, TReglasConfiguracion::MensajePerfilAsignado());
        else
            MostrarError(this, e);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// ---- page 3: users

void TfrmConfiguracion::prepararUsuarios() {
    data::Table& usuarios = *datos_.ibtbUsuarios;
    modeloUsuarios_ = new data::TableModel(&usuarios, this);
    modeloUsuarios_->setColumns(
        {QStringLiteral("USUARIO"), QStringLiteral("NOMBRE"), QStringLiteral("TELEFONO")},
        {QStringLiteral("Usuario"), QStringLiteral("Nombre del Usuario"), QStringLiteral("N° Telefonico")});
    modeloUsuarios_->setReadOnly(true);
    prepararLista(ui->dbgrdUsuarios, modeloUsuarios_);

    // The password field is never bound: it shows what is typed for a new user, never what is
    // stored.
    enlaceUsuarios_ = new widgets::Binder(usuarios, this);
    enlaceUsuarios_->setAutoEdit(false);
    enlaceUsuarios_->bind(ui->edUsuario, QStringLiteral("USUARIO"));
    enlaceUsuarios_->bind(ui->edNombreUsuario, QStringLiteral("NOMBRE"));
    enlaceUsuarios_->bind(ui->edEmail, QStringLiteral("EMAIL"));
    enlaceUsuarios_->bind(ui->edNoTelefono, QStringLiteral("TELEFONO"));
    enlaceUsuarios_->bind(ui->edNoCelular, QStringLiteral("CELULAR"));
    enlaceUsuarios_->bind(ui->edDireccion, QStringLiteral("DIRECCION"));
    // The combo lists dsPerfiles by DESCRIPCION and writes the chosen ID_PERFIL into the user's
    // PERFIL column.
    enlaceUsuarios_->bind(ui->cbbPerfilAsignado, kPerfil, *datos_.dsPerfiles, QStringLiteral("ID_PERFIL"),
                          QStringLiteral("DESCRIPCION"));
    enlaceUsuarios_->bind(ui->dbgrdUsuarios);
    enlaceUsuarios_->nameColumnsAfterLabels();
    connect(enlaceUsuarios_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });

    // The password field is filtered too, so it gets the focus colour although it is not bound.
    for (QLineEdit* campo : {ui->edUsuario, ui->edClave, ui->edNombreUsuario, ui->edEmail, ui->edNoTelefono,
                             ui->edNoCelular, ui->edDireccion})
        campo->installEventFilter(this);

    connect(ui->btnAgregarUsuario, &QPushButton::clicked, this, &TfrmConfiguracion::btnAgregarUsuarioClick);
    connect(ui->btnModificaUsuario, &QPushButton::clicked, this, &TfrmConfiguracion::btnModificaUsuarioClick);
    connect(ui->btnEliminaUsuario, &QPushButton::clicked, this, &TfrmConfiguracion::btnEliminaUsuarioClick);
    connect(ui->btnCambiarClaveUsuario, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnCambiarClaveUsuarioClick);
    connect(ui->btnAceptarCambiosUsuario, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnAceptarCambiosUsuarioClick);
    connect(ui->btnCancelarCambiosUsuario, &QPushButton::clicked, this,
            &TfrmConfiguracion::btnCancelarCambiosUsuarioClick);
    ui->edUsuario->setReadOnly(true);
    ui->edClave->setReadOnly(true);
    // Here true means browsing, the opposite sense of CambiarEstadoPerfil's argument.
    CambiarEstadoUsuario(true);
}

void TfrmConfiguracion::CambiarEstadoUsuario(bool navegando) {
    editandoUsuario_ = !navegando;
    ui->btnAceptarCambiosUsuario->setVisible(!navegando);
    ui->btnCancelarCambiosUsuario->setVisible(!navegando);
    ui->btnAgregarUsuario->setEnabled(navegando);
    ui->btnModificaUsuario->setEnabled(navegando);
    ui->btnEliminaUsuario->setEnabled(navegando);
    ui->btnCambiarClaveUsuario->setEnabled(navegando);
    for (QLineEdit* campo :
         {ui->edNombreUsuario, ui->edDireccion, ui->edEmail, ui->edNoCelular, ui->edNoTelefono})
        campo->setReadOnly(navegando);
    ui->cbbPerfilAsignado->setEnabled(!navegando);
    ui->dbgrdUsuarios->setEnabled(navegando);
    // The user name and password become writable only when adding. Returning to browsing locks
    // them again and clears any typed password.
    if (navegando) {
        ui->edUsuario->setReadOnly(true);
        ui->edClave->setReadOnly(true);
        ui->edClave->clear();
    }
    actualizarSalir();
}

void TfrmConfiguracion::btnAgregarUsuarioClick() {
    data::Table& usuarios = *datos_.ibtbUsuarios;
    try {
        CancelarEdicion(usuarios, ui->dbgrdUsuarios);
        usuarios.append();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoUsuario(false);
    // Only a new user may set the login name and the initial password; modifying leaves both
    // read-only.
    ui->edUsuario->setReadOnly(false);
    ui->edClave->setReadOnly(false);
    ui->edClave->clear();
    ui->edUsuario->setFocus();
}

void TfrmConfiguracion::btnModificaUsuarioClick() {
    data::Table& usuarios = *datos_.ibtbUsuarios;
    try {
        CancelarEdicion(usuarios, ui->dbgrdUsuarios);
        if (usuarios.currentRow() < 0)
            return;
        usuarios.edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoUsuario(false);
    ui->edNombreUsuario->setFocus();
}

void TfrmConfiguracion::btnAceptarCambiosUsuarioClick() {
    data::Table& usuarios = *datos_.ibtbUsuarios;
    if (!usuarios.isEditing())
        return;
    // A text longer than its column is refused naming its field before the rules look it up.
    if (!widgets::checkTypedTexts({ui->edUsuario, ui->edNombreUsuario, ui->edEmail, ui->edNoTelefono,
                                   ui->edNoCelular, ui->edDireccion}))
        return;
    try {
        enlaceUsuarios_->flush();
        QString problema;
        // For a new user the rules check the name and the typed password, and the hash of the
        // trimmed text is stored only when they raise no problem. For an existing user only the
        // profile change is checked.
        if (usuarios.state() == data::Dataset::State::Insert) {
            problema = reglas_.ProblemaNuevoUsuario(usuarios.asString(QStringLiteral("USUARIO")),
                                                    ui->edClave->text());
            if (problema.isEmpty())
                usuarios.setValue(kClave, HashClave(ui->edClave->text().trimmed()));
        } else {
            problema = reglas_.ProblemaCambioPerfilUsuario(usuarios.value(QStringLiteral("ID_USUARIO")),
                                                           usuarios.value(kPerfil));
        }
        if (!problema.isEmpty()) {
            MostrarInformacion(this, problema);
            return;
        }
        usuarios.post();
    } catch (const db::Error& e) {
        // A duplicate login name that slipped past the rules is reported as a repeated user, and
        // the page stays in editing.
        if (e.isUniqueViolation())
            MostrarInformacion(this, TReglasConfiguracion::MensajeUsuarioRepetido());
        else
            MostrarError(this, e);
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    CambiarEstadoUsuario(true);
}

void TfrmConfiguracion::btnCancelarCambiosUsuarioClick() {
    CancelarEdicion(*datos_.ibtbUsuarios, ui->dbgrdUsuarios);
    CambiarEstadoUsuario(true);
}

void TfrmConfiguracion::btnEliminaUsuarioClick() {
    data::Table& usuarios = *datos_.ibtbUsuarios;
    if (usuarios.isEditing() || usuarios.currentRow() < 0)
        return;
    // Unlike profiles, the confirmation comes before the rules check.
    if (!Preguntar(this, QStringLiteral("¿Desea eliminar el usuario seleccionado?")))
        return;
    try {
        const QString problema =
            reglas_.ProblemaEliminarUsuario(usuarios.value(QStringLiteral("ID_USUARIO")), idUsuarioLogeado_);
        // The single-user refusal is recognised by its exact text and shown with a question icon
        // and only an OK button.
        if (problema == TReglasConfiguracion::MensajeUnicoUsuario()) {
            MostrarMensaje(this, problema, QMessageBox::Question, QMessageBox::Ok);
            return;
        }
        if (!problema.isEmpty()) {
            MostrarInformacion(this, problema);
            return;
        }
        usuarios.remove();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmConfiguracion::btnCambiarClaveUsuarioClick() {
    data::Table& usuarios = *datos_.ibtbUsuarios;
    if (usuarios.isEditing() || usuarios.currentRow() < 0)
        return;
    // A cancelled prompt becomes an empty text, which is still checked against the stored hash.
    const QString antigua = pedirClave(this, QStringLiteral("Ingrese clave antigua"),
                                       QStringLiteral("Por favor ingrese su clave antigua para comprobación"))
                                .value_or(QString());
    if (!TReglasConfiguracion::ClaveCoincide(antigua, usuarios.asString(kClave))) {
        MostrarInformacion(this, TReglasConfiguracion::MensajeClaveIncorrecta());
        return;
    }
    const std::optional<QString> nueva = pedirClave(this, QStringLiteral("Ingrese nueva clave"),
                                                    QStringLiteral("Por favor ingrese su nueva clave"));
    // Cancelling the new-password prompt ends quietly, with nothing changed.
    if (!nueva)
        return;
    if (const QString problema = TReglasConfiguracion::ProblemaClave(*nueva); !problema.isEmpty()) {
        MostrarInformacion(this, problema);
        return;
    }
    // Edit, set and post run as one step; on any failure the edit is cancelled, so the row does
    // not stay in edit.
    try {
        usuarios.edit();
        usuarios.setValue(kClave, HashClave(nueva->trimmed()));
        usuarios.post();
    } catch (const std::exception& e) {
        CancelarEdicion(usuarios, ui->dbgrdUsuarios);
        MostrarError(this, e);
    }
}
