/*
 * Stores a justification text and a responsible employee for a late mark or an absence, as
 * ModoJustificacion says. The responsibles are loaded once when the dialog is built, and the text
 * is kept in capitals while typed. Aceptar checks the text against the COMENTARIOS column of the
 * mode's table, calls the matching rules function and refreshes the open tables. Refusals and
 * errors keep the dialog open.
 */
#include "personnel/ufichajustificacion.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/justificacionreglas.h"
#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"

#include "ui_ufichajustificacion.h"

#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

TfrmFichaJustificacion::TfrmFichaJustificacion(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmFichaJustificacion>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFichaJustificacion"));
    // After setupUi the size is the designer's; fixing it stops the dialog from being resized.
    setFixedSize(size());
    widgets::setNoBorderIcons(this);
    // Typed text is never added as an item; text that matches no loaded responsible makes
    // IdResponsable return 0.
    ui->RxDBLookupCombo1->setInsertPolicy(QComboBox::NoInsert);

    // This first binding is to the absence table; btnAceptarClick binds the memo again by mode
    // before checking.
    widgets::declareField(ui->memoJustificacion, *datos_.ibtbJustifiAusencias, QStringLiteral("COMENTARIOS"));
    connect(ui->memoJustificacion, &QPlainTextEdit::textChanged, this,
            &TfrmFichaJustificacion::memoJustificacionChange);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmFichaJustificacion::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmFichaJustificacion::btnCancelarClick);
    cargarResponsables();
}

TfrmFichaJustificacion::~TfrmFichaJustificacion() = default;

void TfrmFichaJustificacion::cargarResponsables() {
    try {
        const int empresa = datos_.TraerEmpresaActiva();
        // The responsibles are read inside one transaction that ends with lectura's scope.
        db::Transaction lectura(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
        for (const justificaciones::Responsable& r : justificaciones::ResponsablesDeEmpresa(lectura, empresa))
            ui->RxDBLookupCombo1->addItem(r.nombre, r.idPersonal);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    // Nobody is named until the operator chooses.
    ui->RxDBLookupCombo1->setCurrentIndex(-1);
}

int TfrmFichaJustificacion::IdResponsable() const {
    // The key is read from the shown text, not the index, so text that matches no item gives 0.
    const int indice = ui->RxDBLookupCombo1->findMatch(ui->RxDBLookupCombo1->currentText());
    return indice < 0 ? 0 : ui->RxDBLookupCombo1->itemData(indice).toInt();
}

void TfrmFichaJustificacion::memoJustificacionChange() {
    QPlainTextEdit& memo = *ui->memoJustificacion;
    const QString texto = memo.toPlainText();
    // Written in capitals, as typed; a text too long stays whole and is refused on "Aceptar".
    QString ajustado = texto.toUpper();
    // When the text is already in capitals there is nothing to rewrite, so the cursor and the undo
    // history stay untouched.
    if (ajustado == texto)
        return;
    // setPlainText moves the cursor to the start, so the old position is restored. It is capped at
    // the new length, since capitals may differ in length: "abc" with the cursor at 2 becomes
    // "ABC" with the cursor at 2.
    const int posicion = std::min(memo.textCursor().position(), static_cast<int>(ajustado.size()));
    // Without the blocker, setPlainText would raise textChanged and enter this method again.
    const QSignalBlocker bloqueo(memo);
    memo.setPlainText(ajustado);
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(posicion);
    memo.setTextCursor(cursor);
}

void TfrmFichaJustificacion::btnAceptarClick() {
    // The text goes to the justification of a late mark or of an absence, as the mode says.
    data::Table* tabla = ModoJustificacion == justificaciones::kModoTardia ? datos_.ibtbJustifiAsis
                                                                           : datos_.ibtbJustifiAusencias;
    // Bound to the mode's table so the length check uses that table's column.
    widgets::declareField(ui->memoJustificacion, *tabla, QStringLiteral("COMENTARIOS"));
    QVariantList texto;
    if (!widgets::takeTypedFields({ui->memoJustificacion}, texto))
        return;
    try {
        if (ModoJustificacion == justificaciones::kModoTardia)
            GuardarJustificacionTardia();
        else if (ModoJustificacion == justificaciones::kModoAusencia)
            GuardarJustificacionAusencia();
        else {
            reject();
            return;
        }
    } catch (const justificaciones::Rechazo& r) {
        MostrarInformacion(this, r.texto());
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    accept();
}

void TfrmFichaJustificacion::btnCancelarClick() {
    reject();
}

void TfrmFichaJustificacion::GuardarJustificacionTardia() {
    justificaciones::GuardarJustificacionTardia(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura(),
                                                IdRegistro, ui->memoJustificacion->toPlainText(),
                                                IdResponsable(), QDate::currentDate());
    if (datos_.ibtbJustifiAsis->isOpen())
        datos_.ibtbJustifiAsis->refresh();
}

void TfrmFichaJustificacion::GuardarJustificacionAusencia() {
    justificaciones::GuardarJustificacionAusencia(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura(),
                                                  IdRegistro, ui->memoJustificacion->toPlainText(),
                                                  IdResponsable());
    // Both the justifications and the absences are refreshed when open, so lists showing either
    // one see the new text.
    for (data::Table* tabla : {datos_.ibtbJustifiAusencias, datos_.ibtbAusencias}) {
        if (tabla->isOpen())
            tabla->refresh();
    }
}
