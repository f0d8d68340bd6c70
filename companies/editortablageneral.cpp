/*
 * Builds the page that edits one lookup table: a read-only list over the table through a
 * one-column TableModel, and a field bound to the same column through a Binder. Agregar and
 * Modificar first drop any pending row with CancelarEdicion, put the table into insert or edit,
 * then call empezarEdicion, which unlocks the field, shows Aceptar and Cancelar and locks the
 * list. Aceptar flushes the field into the row, has TReglasConfiguracion check the text, posts and
 * calls terminarEdicion; Cancelar drops the row and does the same. EdicionCambiada reports each
 * switch, and Eliminar deletes only rows the rules count no references to.
 */
#include "companies/editortablageneral.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fixedlayout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

// Object names of one page's field, list and two buttons; kNombres holds one set per kind, indexed
// by the kind minus one.
struct NombresControles {
    const char* campo;
    const char* lista;
    const char* aceptar;
    const char* cancelar;
};

// The names the window has always given the controls of each page, by kind.
constexpr std::array<NombresControles, 6> kNombres{{
    {"DBEdit1", "grdTipoEmpresas", "btnAceptarTablaGrals", "btnCancelarTablaGrals"},
    {"DBEdit2", "grdTipoEmpresas1", "btnAceptarTablaGrals1", "btnCancelarTablaGrals1"},
    {"DBEdit3", "grdTipoEmpresas2", "btnAceptarTablaGrals2", "btnCancelarTablaGrals2"},
    {"DBEdit6", "grdTipoEmpresas4", "btnAceptarTablaGrals3", "btnCancelarTablaGrals3"},
    {"DBEdit7", "grdTipoEmpresas5", "btnAceptarTablaGrals4", "btnCancelarTablaGrals4"},
    {"DBEdit8", "grdTipoEmpresas6", "btnAceptarTablaGrals5", "btnCancelarTablaGrals5"},
}};

// One text for both the list's column header and the field's label.
QString textoDescripcion() {
    return QStringLiteral("Descripción");
}

} // namespace

// Does nothing when the table is not editing, so callers run it unconditionally before starting a
// new edit.
void CancelarEdicion(data::Dataset& tabla, QAbstractItemView* lista) {
    if (!tabla.isEditing())
        return;
    // With no current row the list has nothing to move off; it follows the table again after.
    lista->setCurrentIndex(QModelIndex());
    tabla.cancel();
}

// `descripcion` is kept by reference, so it must outlive the page; `tabla_` is read from `datos`
// through the member pointer that descripcion.tabla names.
TEditorTablaGeneral::TEditorTablaGeneral(const DescripcionTablaGeneral& descripcion, TdmSueldos& datos,
                                         TReglasConfiguracion& reglas, QWidget* parent)
    : QWidget(parent), descripcion_(descripcion), reglas_(reglas), tabla_(datos.*(descripcion.tabla)) {
    // Kinds run 1 to 6: kind 1 takes index 0 ("DBEdit1", "grdTipoEmpresas"), kind 6 index 5; any
    // other kind makes at() throw std::out_of_range before any widget exists.
    const NombresControles& nombres = kNombres.at(static_cast<std::size_t>(descripcion.tipo - 1));
    // Kind 3, for instance, gives the page the name "tsTablaGral3".
    setObjectName(QStringLiteral("tsTablaGral%1").arg(descripcion.tipo));

    lista_ = new QTableView(this);
    lista_->setObjectName(QLatin1String(nombres.lista));
    modelo_ = new data::TableModel(tabla_, this);
    modelo_->setColumns({descripcion.columna}, {textoDescripcion()});
    // The list never edits cells itself: the model is read-only and edit triggers are off, so
    // changes go only through the field.
    modelo_->setReadOnly(true);
    lista_->setModel(modelo_);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->verticalHeader()->hide();
    // Rows are one font line plus 8 pixels high; with no vertical header, the stretched last
    // section fills the width.
    lista_->verticalHeader()->setDefaultSectionSize(lista_->fontMetrics().height() + 8);
    lista_->horizontalHeader()->setStretchLastSection(true);

    etiqueta_ = new QLabel(textoDescripcion() + QLatin1Char(':'), this);
    campo_ = new QLineEdit(this);
    campo_->setObjectName(QLatin1String(nombres.campo));
    campo_->setReadOnly(true);
    aceptar_ = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar_->setObjectName(QLatin1String(nombres.aceptar));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QLatin1String(nombres.cancelar));
    // Both buttons are visible only between empezarEdicion and terminarEdicion.
    aceptar_->hide();
    cancelar_->hide();
    widgets::keepRoomWhenHidden({aceptar_, cancelar_});

    auto* filaCampo = new QHBoxLayout;
    filaCampo->addWidget(etiqueta_);
    filaCampo->addWidget(campo_, 1);
    filaCampo->addWidget(aceptar_);
    filaCampo->addWidget(cancelar_);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->addWidget(lista_, 1);
    disposicion->addLayout(filaCampo);

    enlace_ = new widgets::Binder(*tabla_, this);
    // Auto-edit is off and the field read-only, so an edit starts only through Agregar or
    // Modificar.
    enlace_->setAutoEdit(false);
    enlace_->bind(campo_, descripcion.columna);
    enlace_->bind(lista_);
    // A refusal names the field as the clerk reads it, not the column.
    enlace_->nameColumnsAfterLabels();
    // Failures the binder reports are shown as errors on this page.
    connect(enlace_, &widgets::Binder::editFailed, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });

    // Aceptar's result is dropped here; when it returns false the page simply stays in edit.
    connect(aceptar_, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cancelar_, &QPushButton::clicked, this, &TEditorTablaGeneral::Cancelar);
}

TEditorTablaGeneral::~TEditorTablaGeneral() = default;

bool TEditorTablaGeneral::Editando() const {
    return tabla_->isEditing();
}

// Disabling the list keeps the clerk from moving the current row off the pending one while it is
// edited.
void TEditorTablaGeneral::empezarEdicion() {
    aceptar_->show();
    cancelar_->show();
    campo_->setReadOnly(false);
    lista_->setEnabled(false);
    campo_->setFocus();
    emit EdicionCambiada(true);
}

void TEditorTablaGeneral::terminarEdicion() {
    aceptar_->hide();
    cancelar_->hide();
    campo_->setReadOnly(true);
    lista_->setEnabled(true);
    emit EdicionCambiada(false);
}

// When append throws, the error is shown and the page stays out of edit mode.
void TEditorTablaGeneral::Agregar() {
    try {
        CancelarEdicion(*tabla_, lista_);
        tabla_->append();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    empezarEdicion();
}

void TEditorTablaGeneral::Modificar() {
    try {
        CancelarEdicion(*tabla_, lista_);
        // With no current row there is nothing to modify, and edit mode is not entered.
        if (tabla_->currentRow() < 0)
            return;
        tabla_->edit();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    empezarEdicion();
}

// Returns false at once when the table is not editing; otherwise the outcome below decides.
bool TEditorTablaGeneral::Aceptar() {
    if (!tabla_->isEditing())
        return false;
    try {
        // Pushes the field's text into the row first, so asString reads what was typed rather than
        // the stored value.
        enlace_->flush();
        const QString texto = tabla_->asString(descripcion_.columna);
        // A modified row is its own text, never its own duplicate.
        const QVariant propia =
            tabla_->state() == data::Dataset::State::Edit ? tabla_->value(descripcion_.clave) : QVariant();
        // A non-empty answer is the refusal the clerk reads: it is shown, focus returns to the
        // field, and the row stays in edit.
        const QString problema = reglas_.VerificarRegistroTablaGral(descripcion_.tipo, texto, propia);
        if (!problema.isEmpty()) {
            MostrarInformacion(this, problema);
            campo_->setFocus();
            return false;
        }
        tabla_->post();
    } catch (const std::exception& e) {
        // Any exception from flush, the check or post keeps the page in edit and returns false.
        MostrarError(this, e);
        return false;
    }
    terminarEdicion();
    return true;
}

// Edit mode on the page ends even when the table was not editing.
void TEditorTablaGeneral::Cancelar() {
    CancelarEdicion(*tabla_, lista_);
    terminarEdicion();
}

void TEditorTablaGeneral::Eliminar() {
    // Nothing is deleted while an edit is pending or with no current row.
    if (tabla_->isEditing() || tabla_->currentRow() < 0)
        return;
    if (!Preguntar(this, QStringLiteral("¿Desea realmente elminar el registro?")))
        return;
    // Read before the try so one message serves both the counted references and a foreign-key
    // refusal from the database.
    const QString ligada = TReglasConfiguracion::MensajeInformacionLigada(descripcion_.tipo);
    try {
        // The count comes from the rules, keyed by the current row's descripcion_.clave; any
        // reference keeps the row.
        if (reglas_.ReferenciasTablaGral(descripcion_.tipo, tabla_->value(descripcion_.clave)) > 0) {
            MostrarInformacion(this, ligada);
            return;
        }
        tabla_->remove();
    } catch (const db::Error& e) {
        // Another clerk may have used the row since it was counted: the database says so.
        if (e.isForeignKeyViolation())
            MostrarInformacion(this, ligada);
        else
            MostrarError(this, e);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}
