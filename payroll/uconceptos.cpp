/*
 * Runs the concepts window: a read-only grid of the active company's concepts over the shared
 * concepts table, with edits bound to its columns. Add or Edit switches the controls to edit mode,
 * where Check (SpeedButton1) must pass before Accept is enabled. Accept checks the code and
 * formula again through TReglasConceptos, then posts together with the receipt-line update.
 * Handlers that change the table catch exceptions and show them as errors. A list beside the
 * formula offers variables or concepts to insert.
 */
#include "payroll/uconceptos.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/uprincipal.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/focuscolour.h"
#include "platform/widgets/typedfield.h"
#include "ui_uconceptos.h"

#include <QButtonGroup>

#include <QKeyEvent>
#include <QListWidgetItem>
#include <QShowEvent>
#include <algorithm>

namespace {

// Column names of the concepts table, shared by the binder, the checks and the writes.
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescripcion = QStringLiteral("DESCRIPCION");
const QString kTituloImpresion = QStringLiteral("TITULO_IMPRESION");
const QString kFormula = QStringLiteral("FORMULA");
const QString kTipo = QStringLiteral("TIPO");
const QString kQuincena = QStringLiteral("QUINCENA");
const QString kImprimir = QStringLiteral("IMPRIMIR");
const QString kIdEmpresa = QStringLiteral("ID_EMPRESA");

// Treats a missing, null or empty-text value alike, so a null column and an empty string both
// count as empty.
bool Vacio(const QVariant& valor) {
    return !valor.isValid() || valor.isNull() || valor.toString().isEmpty();
}

} // namespace

// Runs one handler step and shows any std::exception as an error, so a failure leaves the window
// open in whatever mode it had reached.
template <typename Accion> void TfrmConceptos::Intentar(Accion&& accion) {
    try {
        accion();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

TfrmConceptos::TfrmConceptos(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmConceptos>()), datos_(datos),
      reglas_(datos, datos.TraerEmpresaActiva()) {
    ui->setupUi(this);
    // The list of variables or concepts opens beside the formula without pushing "Comprobar".
    widgets::keepRoomWhenHidden({ui->btnAceptar, ui->btnCancelar, ui->SpeedButton1, ui->lstbSugerencias});

    // Button ids are the TIPO kinds (1 remunerative, 2 non-remunerative, 3 deduction, 4 allowance,
    // 5 for calculations), so a kind maps straight to its radio.
    tipos_ = new QButtonGroup(this);
    tipos_->addButton(ui->rbRemunerativo, 1);
    tipos_->addButton(ui->rbDescuento, 3);
    tipos_->addButton(ui->rbAsignacion, 4);
    tipos_->addButton(ui->rbParaCalculos, 5);
    tipos_->addButton(ui->rbNoRemunerativos, 2);

    data::Table& conceptos = *datos_.ibtbConceptos;
    conceptos.setFiltered(false);
    CargarCodigosUtiizados();
    // Other windows point the shared table object at their own rows (concepts of one kind);
    // this one shows every concept of the active company, by code.
    conceptos.close();
    conceptos.setStatement(QStringLiteral("select * from CONCEPTOS order by CODIGO"));
    // Only the rules object's company rows are read; its id is bound as a parameter, not pasted
    // into the text.
    conceptos.setCondition(QStringLiteral("ID_EMPRESA = :empresa"),
                           {{QStringLiteral("empresa"), reglas_.IdEmpresa()}});
    conceptos.open();

    // The grid only shows rows; every change goes through the bound edits and the table object.
    modelo_ = new data::TableModel(datos_.dsConceptos, this);
    modelo_->setColumns(
        {kCodigo, kDescripcion, QStringLiteral("Tipo_Descrip"), QStringLiteral("Quincena_Descrip")},
        {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Tipo"),
         QStringLiteral("Incluido en...")});
    modelo_->setReadOnly(true);
    ui->grdEmpresas->setModel(modelo_);
    ui->grdEmpresas->setColumnWidth(0, 60);
    ui->grdEmpresas->setColumnWidth(1, 230);
    ui->grdEmpresas->setColumnWidth(2, 110);

    enlace_ = new widgets::Binder(conceptos, this);
    // Typing in a bound control does not by itself put the row into edit.
    enlace_->setAutoEdit(false);
    enlace_->bind(ui->edCodigo, kCodigo);
    enlace_->bind(ui->edDescripcion, kDescripcion);
    enlace_->bind(ui->edTituloImpresion, kTituloImpresion);
    enlace_->bind(ui->dbmmFormula, kFormula);
    enlace_->bind(ui->dbchkImprimir, kImprimir);
    enlace_->bind(ui->grdEmpresas);
    enlace_->nameColumnsAfterLabels();

    conectar();
    CambiarEstadoControles(false);
    mostrarTipo();
    grdEmpresasSelectEditor();
}

TfrmConceptos::~TfrmConceptos() = default;

void TfrmConceptos::conectar() {
    connect(ui->btnAgregarEmpresa, &QPushButton::clicked, this, &TfrmConceptos::btnAgregarEmpresaClick);
    connect(ui->btnEditarEmpresa, &QPushButton::clicked, this, &TfrmConceptos::btnEditarEmpresaClick);
    connect(ui->btnBorrarEmpresa, &QPushButton::clicked, this, &TfrmConceptos::btnBorrarEmpresaClick);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmConceptos::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmConceptos::btnCancelarClick);
    connect(ui->btnCerrarEmpresas, &QPushButton::clicked, this, &TfrmConceptos::btnCerrarEmpresasClick);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TfrmConceptos::SpeedButton1Click);
    connect(ui->btnVerVariables, &QPushButton::clicked, this, &TfrmConceptos::btnVerVariablesClick);
    connect(ui->btnVerConceptos, &QPushButton::clicked, this, &TfrmConceptos::btnVerConceptosClick);
    connect(ui->lstbSugerencias, &QListWidget::itemClicked, this, &TfrmConceptos::lstbSugerenciasClick);
    connect(tipos_, &QButtonGroup::idClicked, this, &TfrmConceptos::tipoElegido);

    data::Dataset* conceptos = datos_.dsConceptos;
    // Moving to another row or reloading the rows refreshes the two controls bound to no column:
    // the kind radios and the fortnight combo.
    connect(conceptos, &data::Dataset::currentRowChanged, this, [this] {
        mostrarTipo();
        grdEmpresasSelectEditor();
    });
    connect(conceptos, &data::Dataset::rowsReset, this, [this] {
        mostrarTipo();
        grdEmpresasSelectEditor();
    });
    // A state change such as a cancel can revert TIPO, so the radios are shown again.
    connect(conceptos, &data::Dataset::stateChanged, this, &TfrmConceptos::mostrarTipo);
    // Only a change to TIPO touches the radios; the name is compared without case.
    connect(conceptos, &data::Dataset::fieldChanged, this, [this](const QString& columna) {
        if (columna.compare(kTipo, Qt::CaseInsensitive) == 0)
            mostrarTipo();
    });
    // Failures the binder reports while writing a control into the row are shown as errors.
    connect(enlace_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });

    const std::initializer_list<QWidget*> edicion{ui->edCodigo, ui->edDescripcion, ui->edTituloImpresion,
                                                  ui->dbmmFormula, ui->cbbTipoQuincena};
    widgets::highlightOnFocus(edicion);
    // Filtering the edits lets the formula force upper case and lets focus on any of them hide the
    // suggestion list.
    for (QWidget* control : edicion)
        control->installEventFilter(this);
    ui->lstbSugerencias->installEventFilter(this);
}

// ---- modes

void TfrmConceptos::CambiarEstadoControles(bool editando) {
    // Edit mode locks the grid and the browse buttons and shows Accept, Cancel and Check; browse
    // mode does the reverse, so the grid cannot leave a row being edited.
    ui->grdEmpresas->setEnabled(!editando);
    for (QLineEdit* edicion : {ui->edCodigo, ui->edDescripcion, ui->edTituloImpresion})
        edicion->setReadOnly(!editando);
    ui->dbmmFormula->setReadOnly(!editando);
    ui->dbgrrdTipoConcepto->setEnabled(editando);
    ui->cbbTipoQuincena->setEnabled(editando);
    ui->dbchkImprimir->setEnabled(editando);
    for (QPushButton* boton :
         {ui->btnBorrarEmpresa, ui->btnEditarEmpresa, ui->btnAgregarEmpresa, ui->btnCerrarEmpresas})
        boton->setEnabled(!editando);
    for (QPushButton* boton : {ui->btnAceptar, ui->btnCancelar, ui->SpeedButton1})
        boton->setVisible(editando);
}

// The main window's menu bar is locked while a concept changes; with no main window nothing
// happens.
void TfrmConceptos::habilitarBarraPrincipal(bool habilitar) {
    if (frmPrincipal != nullptr)
        frmPrincipal->HabilitarBarraMenu(habilitar);
}

// A closed table or no current row, e.g. a company without concepts, means nothing to show, edit
// or delete.
bool TfrmConceptos::hayConcepto() const {
    data::Table& conceptos = *datos_.ibtbConceptos;
    return conceptos.isOpen() && conceptos.currentRow() >= 0;
}

// A TIPO with no button, such as 6 or 7, or an empty one, clears every radio instead.
void TfrmConceptos::mostrarTipo() {
    const QVariant tipo = hayConcepto() ? datos_.ibtbConceptos->value(kTipo) : QVariant();
    QAbstractButton* boton = Vacio(tipo) ? nullptr : tipos_->button(tipo.toInt());
    if (boton != nullptr) {
        boton->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; a concept without a known kind shows none.
    tipos_->setExclusive(false);
    for (QAbstractButton* b : tipos_->buttons())
        b->setChecked(false);
    tipos_->setExclusive(true);
}

void TfrmConceptos::tipoElegido(int tipo) {
    data::Table& conceptos = *datos_.ibtbConceptos;
    if (!conceptos.isEditing())
        return;
    Intentar([&] { conceptos.setValue(kTipo, tipo); });
}

void TfrmConceptos::grdEmpresasSelectEditor() {
    const QVariant quincena = hayConcepto() ? datos_.ibtbConceptos->value(kQuincena) : QVariant();
    // QUINCENA counts from 1 and the combo from 0: QUINCENA 2 selects entry 1; an empty or
    // out-of-range value selects nothing.
    const int indice = Vacio(quincena) ? -1 : quincena.toInt() - 1;
    ui->cbbTipoQuincena->setCurrentIndex(indice >= 0 && indice < ui->cbbTipoQuincena->count() ? indice : -1);
}

// ---- the window's life

void TfrmConceptos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The main window restored from the task bar shows its children again: an edit in course
    // stays.
    if (!event->spontaneous())
        CancelarEdicionPendiente();
}

// Cancels an open insert or edit and returns the controls to browse mode, so a reopened window
// shows no half-made change.
void TfrmConceptos::CancelarEdicionPendiente() {
    data::Table& conceptos = *datos_.ibtbConceptos;
    if (conceptos.isEditing())
        conceptos.cancel();
    CambiarEstadoControles(false);
}

bool TfrmConceptos::eventFilter(QObject* objeto, QEvent* evento) {
    // The suggestion list hides when it loses focus, e.g. after a click elsewhere; its events
    // always go on.
    if (objeto == ui->lstbSugerencias) {
        if (evento->type() == QEvent::FocusOut)
            ui->lstbSugerencias->hide();
        return QWidget::eventFilter(objeto, evento);
    }
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == ui->dbmmFormula && !ui->dbmmFormula->isReadOnly()) {
            // Formulas name their variables in upper case; typed letters follow.
            const QString texto = tecla->text();
            // Only keys whose text changes in upper case are replaced: typing "a" inserts "A" and
            // the key is swallowed, while digits and capitals pass unchanged.
            if (!texto.isEmpty() && texto.at(0).isPrint() && texto != texto.toUpper()) {
                ui->dbmmFormula->insertPlainText(texto.toUpper());
                return true;
            }
        }
        break;
    }
    // Focus entering any edit field closes the suggestion list.
    case QEvent::FocusIn:
        if (ui->lstbSugerencias->isVisible())
            ui->lstbSugerencias->hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- the buttons

void TfrmConceptos::btnAgregarEmpresaClick() {
    Intentar([this] { AgregarConcepto(); });
}

// Editing needs a current row; the delete button and the main menu stay locked until Accept or
// Cancel.
void TfrmConceptos::btnEditarEmpresaClick() {
    Intentar([this] {
        if (!hayConcepto())
            return;
        ModificarConcepto();
        ui->btnBorrarEmpresa->setEnabled(false);
        habilitarBarraPrincipal(false);
    });
}

void TfrmConceptos::btnBorrarEmpresaClick() {
    Intentar([this] {
        if (!hayConcepto())
            return;
        // A non-empty reason from the rules refuses the delete before the operator is asked to
        // confirm.
        const QString motivo = reglas_.MotivoRechazoEliminar(datos_.ibtbConceptos->asString(kCodigo));
        if (!motivo.isEmpty()) {
            MostrarMensaje(this, motivo, QMessageBox::Warning);
            return;
        }
        if (MostrarMensaje(this, TReglasConceptos::PreguntaEliminar(), QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            EliminarConcepto();
    });
}

void TfrmConceptos::btnAceptarClick() {
    data::Table& conceptos = *datos_.ibtbConceptos;
    try {
        // The controls' pending text is written into the row first, so the checks below see what
        // is on screen.
        enlace_->flush();
        // The checks run in order, required fields, digit-only code, then code use and formula
        // inside AceptarCambioConcepto, and the first failure stops.
        const QString campo = TraerCampoIncompleto();
        if (!campo.isEmpty()) {
            // The rule's word, then the field as its label reads.
            QWidget* vacio = CampoVacio();
            MostrarMensaje(
                this,
                TReglasConceptos::MensajeCampoIncompleto(campo) +
                    (vacio ? QStringLiteral(" (%1)").arg(widgets::fieldCaption(vacio)) : QString()),
                QMessageBox::Question);
            widgets::focusField(vacio);
            return;
        }
        if (!CodigoTecleadoValido())
            return;
        const bool guardado = AceptarCambioConcepto();
        // Reloaded after every attempt so a newly saved code counts as used next time.
        CargarCodigosUtiizados();
        if (guardado) {
            ui->btnBorrarEmpresa->setEnabled(true);
            habilitarBarraPrincipal(true);
        }
    } catch (const std::exception& e) {
        MostrarError(this, e);
        // A failed commit leaves the table object showing what the database holds.
        if (!conceptos.isEditing()) {
            CambiarEstadoControles(false);
            habilitarBarraPrincipal(true);
        }
    }
}

// Cancel returns to browse mode and frees the delete button and the menu, whether adding or
// editing.
void TfrmConceptos::btnCancelarClick() {
    Intentar([this] {
        CancelarCambioConcepto();
        ui->btnBorrarEmpresa->setEnabled(true);
        habilitarBarraPrincipal(true);
    });
}

void TfrmConceptos::btnCerrarEmpresasClick() {
    close();
}

void TfrmConceptos::SpeedButton1Click() {
    Intentar([this] {
        enlace_->flush();
        // The first empty of code, description, title and formula is named; e.g. a filled code but
        // empty title names the title.
        if (QWidget* vacio = CampoVacio()) {
            // Which field is empty is said, and the clerk is taken to it.
            ui->edMensajesComprobacion->setText(TReglasConceptos::MensajeCamposVacios() +
                                                QStringLiteral(" (%1)").arg(widgets::fieldCaption(vacio)));
            widgets::focusField(vacio);
            return;
        }
        // A text the column cannot hold is refused naming its field before any formula is judged.
        if (!CodigoTecleadoValido() || !widgets::checkTypedTexts(enlace_->controls()))
            return;
        // Only a verdict equal to the rules' valid-formula text enables Accept; any other text is
        // the reason, shown as is.
        const QString veredicto = ValidarFormula(formulaActual());
        if (veredicto == TReglasConceptos::FormulaValida()) {
            ui->btnAceptar->setEnabled(true);
            ui->edMensajesComprobacion->setText(TReglasConceptos::MensajeFormulaCorrecta());
        } else {
            ui->edMensajesComprobacion->setText(veredicto);
        }
    });
}

void TfrmConceptos::btnVerVariablesClick() {
    CargarListaVariables();
}

void TfrmConceptos::btnVerConceptosClick() {
    Intentar([this] { CargarListaConceptos(); });
}

void TfrmConceptos::lstbSugerenciasClick(QListWidgetItem* item) {
    if (item != nullptr)
        InsertarEnFormula(item->text());
}

// ---- operations

void TfrmConceptos::AgregarConcepto() {
    data::Table& conceptos = *datos_.ibtbConceptos;
    ui->edCodigo->setFocus();
    // A new row starts in the rules' company, printed ("S") and of kind 1, so the radios show a
    // choice at once.
    conceptos.append();
    conceptos.setValue(kIdEmpresa, reglas_.IdEmpresa());
    conceptos.setValue(kImprimir, QStringLiteral("S"));
    conceptos.setValue(kTipo, 1);
    // An empty previous code marks an insert: any code already in use is refused at Accept.
    CodigoAnterior_.clear();
    CambiarEstadoControles(true);
    ui->cbbTipoQuincena->setCurrentIndex(0);
    // Each change passes its own check before it can be accepted.
    ui->btnAceptar->setEnabled(false);
    ui->edMensajesComprobacion->clear();
    habilitarBarraPrincipal(false);
}

void TfrmConceptos::ModificarConcepto() {
    data::Table& conceptos = *datos_.ibtbConceptos;
    conceptos.edit();
    // The code before the edit is kept so keeping it is not a clash, and so the rules know which
    // concept changes.
    CodigoAnterior_ = conceptos.asString(kCodigo);
    CambiarEstadoControles(true);
    ui->btnAceptar->setEnabled(false);
    ui->edMensajesComprobacion->clear();
    ui->edCodigo->setFocus();
}

void TfrmConceptos::EliminarConcepto() {
    datos_.ibtbConceptos->remove();
    ui->edCodigo->setFocus();
}

bool TfrmConceptos::AceptarCambioConcepto() {
    data::Table& conceptos = *datos_.ibtbConceptos;
    // Edit state means a change to a stored concept, otherwise an insert; only a change updates
    // receipt lines below.
    const bool modificacion = conceptos.state() == data::Dataset::State::Edit;
    const QString codigo = conceptos.asString(kCodigo);
    // A used code is refused unless it is the row's own previous code: editing concept 10 and
    // keeping 10 passes, changing it to an existing 12 is refused.
    if (ValidarCodigoConcepto(codigo) && codigo != CodigoAnterior_) {
        MostrarMensaje(this, TReglasConceptos::MensajeCodigoEnUso(codigo), QMessageBox::Information,
                       QMessageBox::Yes);
        ui->edCodigo->setFocus();
        return false;
    }
    // The formula is checked again as it stands now: it may have changed since its check, and a
    // formula that closes a circle between concepts would never compute.
    const QString motivo =
        reglas_.MotivoRechazoGuardar(modificacion ? CodigoAnterior_ : QString(), codigo, formulaActual());
    if (!motivo.isEmpty()) {
        ui->edMensajesComprobacion->setText(motivo);
        ui->btnAceptar->setEnabled(false);
        MostrarMensaje(this, motivo, QMessageBox::Warning);
        ui->dbmmFormula->setFocus();
        return false;
    }
    // The fortnight combo is bound to no column, so its choice is written here: entry 0 becomes
    // QUINCENA 1; no choice leaves the column as it is.
    if (const int quincena = ui->cbbTipoQuincena->currentIndex(); quincena >= 0)
        conceptos.setValue(kQuincena, quincena + 1);
    const QString formula = conceptos.asString(kFormula);
    // The receipt lines and the concept change together: the post commits both, and a refused
    // post takes the lines' change back with it.
    try {
        if (modificacion)
            reglas_.ActualizarConceptosEnLiquidacion(datos_.ibtrEscribe, codigo, formula);
        conceptos.post();
    } catch (...) {
        if (datos_.ibtrEscribe.isActive())
            datos_.ibtrEscribe.rollback();
        throw;
    }
    CambiarEstadoControles(false);
    return true;
}

void TfrmConceptos::CancelarCambioConcepto() {
    datos_.ibtbConceptos->cancel();
    ui->edCodigo->setFocus();
    CambiarEstadoControles(false);
}

// Reads the edit texts, not the row, and names the first empty of code, description and title; the
// formula is not required here.
QString TfrmConceptos::TraerCampoIncompleto() const {
    if (ui->edCodigo->text().isEmpty())
        return QStringLiteral("codigo");
    if (ui->edDescripcion->text().isEmpty())
        return QStringLiteral("descripción");
    if (ui->edTituloImpresion->text().isEmpty())
        return QStringLiteral("titulo impresión");
    return QString();
}

// Returns the bound control of the first empty column, or null when all four hold a value.
QWidget* TfrmConceptos::CampoVacio() const {
    const data::Table& conceptos = *datos_.ibtbConceptos;
    for (const QString& columna : {kCodigo, kDescripcion, kTituloImpresion, kFormula}) {
        if (Vacio(conceptos.value(columna)))
            return enlace_->controlOf(columna);
    }
    return nullptr;
}

// An empty code passes, since every character of nothing is a digit; "12a" is refused, naming its
// field.
bool TfrmConceptos::CodigoTecleadoValido() {
    const QString codigo = ui->edCodigo->text();
    if (std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return true;
    widgets::showFieldRefusal(ui->edCodigo,
                              QStringLiteral("El campo %1 admite solo dígitos: \"%2\" no es un código.")
                                  .arg(widgets::fieldCaption(ui->edCodigo), codigo));
    return false;
}

bool TfrmConceptos::ValidarCodigoConcepto(const QString& codigo) const {
    return CodigosUtilizados_.Existe(codigo);
}

QString TfrmConceptos::ValidarFormula(const QString& formula) const {
    return reglas_.ValidarFormula(formula, datos_.ibtbConceptos->asString(kCodigo));
}

// Check and Accept both judge this trimmed text, so leading or trailing blanks never decide a
// verdict.
QString TfrmConceptos::formulaActual() const {
    return ui->dbmmFormula->toPlainText().trimmed();
}

void TfrmConceptos::CargarCodigosUtiizados() {
    for (const QString& codigo : reglas_.CodigosEmpresa())
        CodigosUtilizados_.Agregar(codigo);
}

// The list shows beside the formula with focus; clicking an entry inserts it, and losing focus
// hides it.
void TfrmConceptos::CargarListaVariables() {
    ui->lstbSugerencias->clear();
    ui->lstbSugerencias->addItems(TReglasConceptos::ListaVariables());
    ui->lstbSugerencias->show();
    ui->lstbSugerencias->setFocus();
}

void TfrmConceptos::CargarListaConceptos() {
    const QStringList lista = reglas_.ListaConceptos();
    ui->lstbSugerencias->clear();
    ui->lstbSugerencias->addItems(lista);
    ui->lstbSugerencias->show();
    ui->lstbSugerencias->setFocus();
}

void TfrmConceptos::InsertarEnFormula(const QString& texto) {
    // In browse mode the memo shows the stored formula and takes nothing.
    if (!ui->dbmmFormula->isReadOnly())
        ui->dbmmFormula->insertPlainText(texto);
    ui->lstbSugerencias->hide();
}
