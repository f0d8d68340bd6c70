/*
 * Runs one company sub-table on a window: a read-only list, line edits for the current row, and
 * the add, modify, accept, cancel and delete steps. Signals from the table object refresh the
 * fields only while nothing is being edited, so typed text is never overwritten. Modificar stores
 * the row's values in original_ and the table object's key in claveTabla_. Aceptar reads the typed
 * values, runs the definition's verificar, and writes through guardar or through the table object.
 * Only then does the mode return to Consulta. Filtrar limits the table to one company and drops
 * any edit in progress.
 */
#include "companies/editorsubtabla.h"

#include "core/mensajes.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/fixedlayout.h"
#include "platform/widgets/typedfield.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace {

// Added to every value map: Aceptar takes it from the company callback, and valoresFila reads it
// from the row.
const QString kEmpresa = QStringLiteral("ID_EMPRESA");

// The caption of boxes that the system shows without one of their own.
const QString kTituloPrograma = QStringLiteral("Veltrax5");

} // namespace

EditorSubtabla::EditorSubtabla(QWidget* ventana, Definicion definicion, std::function<int()> empresa,
                               QObject* parent)
    : QObject(parent), ventana_(ventana), def_(std::move(definicion)), empresa_(std::move(empresa)) {
    data::Table* tabla = def_.tabla;
    // The list is optional. When given, it gets a read-only model of the chosen columns, sized to
    // fill the grid's width if it is a table view.
    if (def_.lista) {
        auto* modelo = new data::TableModel(tabla, this);
        modelo->setColumns(def_.columnasLista, def_.titulosLista);
        modelo->setReadOnly(true);
        def_.lista->setModel(modelo);
        if (auto* rejilla = qobject_cast<QTableView*>(def_.lista))
            rejilla->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        auto* enlace = new widgets::Binder(*tabla, this);
        enlace->bind(def_.lista);
    }
    // Row moves, resets and changes all refresh the fields, but only in Consulta. During an edit
    // the typed text must stay as it is.
    const auto seguir = [this] {
        if (!Editando())
            Mostrar();
    };
    connect(tabla, &data::Dataset::currentRowChanged, this, seguir);
    connect(tabla, &data::Dataset::rowsReset, this, seguir);
    connect(tabla, &data::Dataset::rowChanged, this, seguir);
    for (QWidget* boton : {def_.btnAceptar, def_.btnCancelar})
        if (boton)
            widgets::keepRoomWhenHidden({boton});
    // What is typed is read by the column's rule and refused naming the field, never cut.
    for (const Campo& campo : std::as_const(def_.campos)) {
        widgets::declareField(campo.control, *tabla, campo.columna);
        tabla->setFieldName(campo.columna, widgets::fieldCaption(campo.control));
    }
    // The editor starts in Consulta with fields read-only and buttons set to match. The fields
    // then show whatever row is current.
    cambiarEstado(Modo::Consulta);
    Mostrar();
}

// A closed table or a current row of -1 means there is no row to show, modify or delete.
bool EditorSubtabla::tieneFila() const {
    return def_.tabla->isOpen() && def_.tabla->currentRow() >= 0;
}

void EditorSubtabla::cambiarEstado(Modo modo) {
    const bool antes = Editando();
    modo_ = modo;
    const bool editando = Editando();
    for (const Campo& campo : std::as_const(def_.campos)) {
        // A field marked fijoAlModificar is writable while adding but stays read-only while
        // modifying.
        const bool escribible = editando && !(modo == Modo::Modificando && campo.fijoAlModificar);
        campo.control->setReadOnly(!escribible);
    }
    if (def_.btnAceptar)
        def_.btnAceptar->setVisible(editando);
    if (def_.btnCancelar)
        def_.btnCancelar->setVisible(editando);
    if (def_.btnEliminar)
        def_.btnEliminar->setEnabled(!editando);
    for (QWidget* control : std::as_const(def_.bloqueadosEnEdicion))
        control->setEnabled(!editando);
    // The signal fires only when editing starts or ends, not on every call.
    if (antes != editando)
        emit edicionCambiada(editando);
}

void EditorSubtabla::Mostrar() {
    const data::Table& tabla = *def_.tabla;
    const int fila = tieneFila() ? tabla.currentRow() : -1;
    // Modificando shows the edit form of each value, ready to be typed over. Any other mode shows
    // the display form. A missing row or column gives an empty field.
    const bool paraEditar = modo_ == Modo::Modificando;
    for (const Campo& campo : std::as_const(def_.campos)) {
        const int columna = tabla.isOpen() ? tabla.columnIndex(campo.columna) : -1;
        const bool hay = fila >= 0 && columna >= 0;
        campo.control->setText(
            !hay ? QString()
                 : (paraEditar ? tabla.editText(fila, columna) : tabla.displayText(fila, columna)));
        // Shows the start of a long value rather than its end.
        campo.control->setCursorPosition(0);
    }
}

void EditorSubtabla::limpiar() {
    for (const Campo& campo : std::as_const(def_.campos))
        campo.control->clear();
}

// Focuses the first field that can be written in the current mode. If every field is fixed while
// modifying, focus does not move.
void EditorSubtabla::enfocarPrimero() {
    for (const Campo& campo : std::as_const(def_.campos)) {
        if (modo_ == Modo::Modificando && campo.fijoAlModificar)
            continue;
        campo.control->setFocus();
        return;
    }
}

// A snapshot of the current row: the field columns, the key columns and ID_EMPRESA. Without a row
// the map is empty.
EditorSubtabla::Valores EditorSubtabla::valoresFila() const {
    Valores valores;
    if (!tieneFila())
        return valores;
    const data::Table& tabla = *def_.tabla;
    for (const Campo& campo : std::as_const(def_.campos))
        valores.insert(campo.columna, tabla.value(campo.columna));
    for (const QString& columna : std::as_const(def_.clave))
        valores.insert(columna, tabla.value(columna));
    valores.insert(kEmpresa, tabla.value(kEmpresa));
    return valores;
}

void EditorSubtabla::Agregar() {
    if (Editando())
        return;
    // An empty sinEmpresa turns the check off, so adding goes on even when the company callback
    // returns 0.
    if (!def_.sinEmpresa.isEmpty() && empresa_() == 0) {
        MostrarInformacion(ventana_, def_.sinEmpresa, kTituloPrograma);
        return;
    }
    original_.clear();
    claveTabla_.clear();
    cambiarEstado(Modo::Agregando);
    limpiar();
    enfocarPrimero();
}

void EditorSubtabla::Modificar() {
    if (Editando())
        return;
    if (!tieneFila()) {
        if (def_.sinFilaModificarSimple)
            MostrarMensajeSimple(ventana_, def_.sinFilaModificar);
        else if (!def_.sinFilaModificar.isEmpty())
            MostrarInformacion(ventana_, def_.sinFilaModificar);
        return;
    }
    // The snapshot and the table key are taken before the mode changes. Aceptar hands original_ to
    // verificar and guardar, and escribirConTabla uses claveTabla_ to find the row again.
    original_ = valoresFila();
    claveTabla_ = def_.tabla->currentKey();
    cambiarEstado(Modo::Modificando);
    Mostrar();
    enfocarPrimero();
}

bool EditorSubtabla::Aceptar() {
    if (!Editando())
        return false;
    // Each field read by its column's rule: a refused text stays as typed and nothing is saved.
    // An empty one is left to the sub-table's own check, which names what is missing.
    Valores valores;
    for (const Campo& campo : std::as_const(def_.campos)) {
        QVariant valor;
        // A blank or all-space field becomes a null value instead of being parsed, leaving the
        // definition's check to name what is missing.
        if (!campo.control->text().trimmed().isEmpty()) {
            try {
                valor = widgets::typedValue(campo.control);
            } catch (const db::Error& e) {
                widgets::showFieldRefusal(campo.control, e.message());
                return false;
            }
        }
        valores.insert(campo.columna, valor);
    }
    // The company comes from the callback at accept time, not from the row being modified.
    valores.insert(kEmpresa, empresa_());
    const Valores* original = modo_ == Modo::Modificando ? &original_ : nullptr;
    try {
        const QString rechazo = def_.verificar ? def_.verificar(valores, original) : QString();
        if (!rechazo.isEmpty()) {
            MostrarInformacion(ventana_, rechazo);
            enfocarPrimero();
            return false;
        }
        if (def_.guardar) {
            def_.guardar(valores, original);
            // After guardar writes through its own statements, the table is read again. The cursor
            // then returns to the row whose key columns match the typed values, which is skipped
            // when no key columns are defined.
            def_.tabla->refresh();
            QVariantList clave;
            for (const QString& columna : std::as_const(def_.clave))
                clave.append(valores.value(columna));
            if (!def_.clave.isEmpty())
                def_.tabla->locate(def_.clave, clave);
        } else {
            escribirConTabla(valores);
        }
    } catch (const std::exception& error) {
        MostrarError(ventana_, error);
        return false;
    }
    // Reached only after a successful write, so a refusal or an error keeps the edit open.
    cambiarEstado(Modo::Consulta);
    Mostrar();
    return true;
}

void EditorSubtabla::escribirConTabla(const Valores& valores) {
    data::Table& tabla = *def_.tabla;
    if (modo_ == Modo::Modificando) {
        // The row is found by the key taken in Modificar. If another user deleted it, the thrown
        // error reaches Aceptar's handler.
        if (!tabla.moveToKey(claveTabla_))
            throw db::Error(QStringLiteral("El registro ya no existe: otro usuario lo eliminó."));
        tabla.edit();
    } else {
        tabla.append();
    }
    try {
        for (const Campo& campo : std::as_const(def_.campos)) {
            if (modo_ == Modo::Modificando && campo.fijoAlModificar)
                continue;
            tabla.setValue(campo.columna, valores.value(campo.columna));
        }
        // ID_EMPRESA is written only for a new row, so a modified row keeps its company.
        if (modo_ == Modo::Agregando)
            tabla.setValue(kEmpresa, valores.value(kEmpresa));
        tabla.post();
    } catch (const std::exception&) {
        // The values stay in the fields for the operator to correct; the shared table object
        // must not keep a half-written row.
        if (tabla.isEditing())
            tabla.cancel();
        throw;
    }
}

void EditorSubtabla::Cancelar() {
    if (!Editando())
        return;
    // Nothing was written during the edit, so returning to Consulta and showing the current row is
    // enough to discard it.
    cambiarEstado(Modo::Consulta);
    Mostrar();
}

void EditorSubtabla::Eliminar() {
    if (Editando())
        return;
    // With an empty sinFilaEliminar and no row, the question is still asked. A Yes then ends
    // quietly at the next row check.
    if (!tieneFila() && !def_.sinFilaEliminar.isEmpty()) {
        MostrarInformacion(ventana_, def_.sinFilaEliminar);
        return;
    }
    if (MostrarMensaje(ventana_, def_.preguntaEliminar, def_.iconoPregunta,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        if (!def_.eliminacionCancelada.isEmpty())
            MostrarInformacion(ventana_, def_.eliminacionCancelada);
        return;
    }
    if (!tieneFila())
        return;
    try {
        if (def_.borrar) {
            def_.borrar(valoresFila());
            // Rows removed by the sub-table's own statements do not show until the table is read
            // again.
            def_.tabla->refresh();
        } else {
            def_.tabla->remove();
        }
    } catch (const std::exception& error) {
        MostrarError(ventana_, error);
    }
    // The fields are redrawn after success or failure, so they match whichever row is now current.
    Mostrar();
}

void EditorSubtabla::Filtrar(int empresa) {
    // Any edit in progress is dropped before the rows change.
    Cancelar();
    data::Table& tabla = *def_.tabla;
    if (!tabla.isOpen())
        tabla.open();
    if (def_.filtrarEnServidor) {
        tabla.setCondition(QStringLiteral("ID_EMPRESA = :empresa"), {{QStringLiteral("empresa"), empresa}});
    } else {
        // A whole number written by the program, never text the operator typed.
        tabla.setFilter(QStringLiteral("ID_EMPRESA=%1").arg(empresa));
        tabla.setFiltered(true);
    }
    Mostrar();
}
