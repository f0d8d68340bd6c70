/*
 * Walks a window's typed fields the way a clerk would and records what each attempt did. It finds
 * the fields a user can type into and reads each field's column type from the database's system
 * tables. It types fresh valid values into every field and presses save, then types one case at a
 * time that should be refused or stored in a set way. Each result is checked against the stored
 * row or the wording of the message shown. Recorrido keeps per-context state (campos_, orden_,
 * validos_, propios_) that recorrerContexto resets before each context, and llenar types only
 * fields conocerCampos has already put in orden_. VentanasVistas separately notes, per window
 * class, which typed fields each shown window offered.
 */
#include "tests/core/recorridocampos.h"

#include "platform/widgets/typeddatetimeedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace recorrido {

namespace {

// Marks a null value in snapshots and is the stored value expected when an optional field is left
// empty.
const QString kNulo = QStringLiteral("<nulo>");

// Words of the engine's and the toolkit's own messages: a message holding one was not written for
// the clerk.
const QStringList kPalabrasInglesas = {
    QStringLiteral("truncation"), QStringLiteral("arithmetic"), QStringLiteral("overflow"),
    QStringLiteral("conversion"), QStringLiteral("violation"),  QStringLiteral("constraint"),
    QStringLiteral("invalid"),    QStringLiteral("exception"),  QStringLiteral("statement"),
    QStringLiteral("attempt"),    QStringLiteral("column"),     QStringLiteral("table"),
    QStringLiteral("string"),     QStringLiteral("value"),      QStringLiteral("field")};

// Spells a database value the way nuevosValidos, casosDe and llenar spell expected values, so
// snapshot text and expected text compare as plain strings.
QString TextoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return kNulo;
    if (v.metaType() == QMetaType::fromType<db::Numeric>()) {
        QString t = v.value<db::Numeric>().toString();
        // Only a number with a point loses trailing zeros: "12.50" becomes "12.5" and "12.00"
        // becomes "12", while "100" keeps its zeros.
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A timestamp at midnight is written as its date alone, so a date typed into a
        // date-and-time column compares equal to its ISO date: 2024-01-25T00:00 gives
        // "2024-01-25".
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(Qt::ISODate);
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        // Binary content is compared by size only, written as "<n bytes>".
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    default:
        return v.toString();
    }
}

// Digits and letters no window changes as they are typed (capitals: some fields write capitals).
QString Relleno(int largo, const QString& inicio) {
    // Fill letters cycle after the start text, which is cut to the length first: Relleno(5, "Q11")
    // gives "Q11AB" and Relleno(2, "Q11") gives "Q1".
    static const QString letras = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    QString texto = inicio.left(largo);
    for (int i = 0; texto.size() < largo; ++i)
        texto.append(letras.at(i % letras.size()));
    return texto;
}

// Upper-case base-36 keeps generated codes short: 35 gives "Z" and 37 gives "11".
QString Base36(int n) {
    return QString::number(n, 36).toUpper();
}

// A date as the machine's clerk types it: day first under the locales the walk runs in.
QString TextoFecha(const QDate& fecha) {
    // The pattern is fixed and does not follow the locale, so the typed text and the dd/MM/yyyy
    // parse in llenar agree.
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

// A number the clerk types, as the column stores it: "12,5" typed, "12.5" stored.
QString Decimal(int entero, const QString& decimales, QString* tecleado) {
    *tecleado = QString::number(entero) + QLocale().decimalPoint() + decimales;
    // The typed form goes out through tecleado, which must not be null, and the stored form is
    // returned: Decimal(12, "5", &t) under a comma locale sets t to "12,5" and returns "12.5".
    return QString::number(entero) + QLatin1Char('.') + decimales;
}

// A widget inside a combo box, an item view, a header or a spin box belongs to that widget, so the
// editor a combo or spin box holds is not walked as a field of its own.
bool EsParteDeOtro(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QHeaderView*>(p))
            return true;
        if (qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    }
    return false;
}

// Reachable by the clerk from `raiz`: shown, or on a page of a tab whose tab is shown.
bool Alcanzable(const QWidget* w, const QWidget* raiz) {
    // Walks up from w to raiz. A hidden widget is allowed only when it is a tab page, meaning its
    // parent is the stack inside a QTabWidget, and its tab is both visible and enabled. Any other
    // hidden ancestor makes w unreachable. If raiz is not an ancestor, the walk runs to the
    // top-level window.
    for (const QWidget* p = w; p != nullptr && p != raiz; p = p->parentWidget()) {
        if (!p->isHidden())
            continue;
        const auto* pila = qobject_cast<const QStackedWidget*>(p->parentWidget());
        const auto* pestanas = pila ? qobject_cast<const QTabWidget*>(pila->parentWidget()) : nullptr;
        if (pestanas == nullptr)
            return false;
        // indexOf takes a non-const pointer; the widget is only looked up here, not changed.
        const int indice = pestanas->indexOf(const_cast<QWidget*>(p));
        if (indice < 0 || !pestanas->isTabVisible(indice) || !pestanas->isTabEnabled(indice))
            return false;
    }
    return raiz->isVisible();
}

// An editable combo counts as typed. A password line edit counts as read-only, so llenar types it
// apart with its own text. Any widget of a kind not listed here counts as read-only, so
// Escribibles and llenar skip it.
bool SoloLectura(const QWidget* w) {
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return !c->isEditable();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly() || e->echoMode() != QLineEdit::Normal;
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->isReadOnly();
    return true;
}

// The chain runs from the outermost non-window ancestor down to the field, so nested tabs are
// switched outer first and each inner page is on a shown tab before it is selected.
void MostrarPaginas(QWidget* campo) {
    QList<QWidget*> cadena;
    for (QWidget* w = campo; w != nullptr && !w->isWindow(); w = w->parentWidget())
        cadena.prepend(w);
    for (QWidget* pagina : std::as_const(cadena)) {
        auto* pila = qobject_cast<QStackedWidget*>(pagina->parentWidget());
        if (auto* pestanas = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr)
            pestanas->setCurrentWidget(pagina);
    }
}

} // namespace

// Canonical decomposition splits accented letters into base letter and mark, and the marks are
// dropped: "Código  Postal" becomes "codigo postal". Message checks therefore ignore accents, case
// and repeated spaces.
QString Normalizado(const QString& texto) {
    QString sinMarcas;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            sinMarcas.append(c);
    return sinMarcas.toLower().simplified();
}

// Reads one column's type, scale, length and not-null flag inside a read-committed transaction of
// its own. Table and column names are upper-cased before binding. When no row matches, c keeps its
// default members with only tabla and nombre set.
ColumnaBD LeerColumna(db::Connection& conexion, const QString& tabla, const QString& columna) {
    ColumnaBD c;
    c.tabla = tabla.toUpper();
    c.nombre = columna.toUpper();
    db::Transaction t(conexion, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    db::Statement s(
        t, QStringLiteral(
               "select f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_scale, "
               "f.rdb$character_length, coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) "
               "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
               "rf.rdb$field_source where rf.rdb$relation_name = :tabla and rf.rdb$field_name = :columna"));
    s.bind(QStringLiteral("tabla"), c.tabla);
    s.bind(QStringLiteral("columna"), c.nombre);
    s.open();
    if (s.next()) {
        const int tipo = s.value(0).toInt();
        const int subtipo = s.value(1).toInt();
        // The stored scale is negated: a stored -2 becomes escala 2, which means two decimal
        // places.
        const int escala = -s.value(2).toInt();
        c.requerida = s.value(4).toInt() == 1;
        // The integer codes count as Decimal when they have a scale or a non-zero subtype, and as
        // Entero otherwise. A code matched by no branch leaves the column's default type.
        if ((tipo == 7 || tipo == 8 || tipo == 16) && (escala > 0 || subtipo > 0)) {
            c.tipo = ColumnaBD::Tipo::Decimal;
            c.escala = escala;
        } else if (tipo == 7 || tipo == 8 || tipo == 16) {
            c.tipo = ColumnaBD::Tipo::Entero;
        } else if (tipo == 14 || tipo == 37) {
            c.tipo = ColumnaBD::Tipo::Texto;
            // The character length sets the padded length of valid text and the one-too-long case
            // in casosDe.
            c.largo = s.value(3).toInt();
        } else if (tipo == 261 && subtipo == 1) {
            c.tipo = ColumnaBD::Tipo::Memo;
        } else if (tipo == 12) {
            c.tipo = ColumnaBD::Tipo::Fecha;
        } else if (tipo == 35) {
            c.tipo = ColumnaBD::Tipo::FechaHora;
        } else if (tipo == 13) {
            c.tipo = ColumnaBD::Tipo::Hora;
        }
        // The statement is closed before the transaction commits.
        s.close();
    }
    t.commit();
    return c;
}

// Types by key events rather than by setting text, so validators, masks and focus handlers react
// as they do for a clerk. Before typing it selects the tab page, brings the window to the front,
// gives focus and selects all, so the new text replaces the old.
void Teclear(QWidget* campo, const QString& texto) {
    MostrarPaginas(campo);
    // The clerk types into the window in front: leaving a field is then a focus change.
    if (QApplication::activeWindow() != campo->window()) {
        campo->window()->activateWindow();
        // A window that does not become active only produces a warning; typing still goes ahead.
        if (!QTest::qWaitForWindowActive(campo->window()))
            qWarning("La ventana de %s no quedó activa", qPrintable(campo->objectName()));
    }
    // Focus arrives with the Tab reason, so the field reacts as if the clerk had tabbed into it.
    campo->setFocus(Qt::TabFocusReason);
    // A list that takes typing is typed into its own line.
    if (auto* lista = qobject_cast<QComboBox*>(campo); lista && lista->lineEdit())
        campo = lista->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(campo))
        m->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(campo))
        s->selectAll();
    // Empty text is typed as Delete over the selection, which leaves the field empty.
    if (texto.isEmpty()) {
        QTest::keyClick(campo, Qt::Key_Delete);
        return;
    }
    for (const QChar c : texto) {
        // Printable ASCII goes through keyClick. Any other character, such as "ñ", is sent with
        // Key_unknown carrying the character as text.
        if (c.unicode() < 128 && c.isPrint())
            QTest::keyClick(campo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Returns the text the field shows now. The typed date widget is tested first, so its shared empty
// text reads as an empty string and compares equal to an empty typed case.
QString TextoDe(const QWidget* campo) {
    // An empty date shows the one text of every empty date.
    if (const auto* f = qobject_cast<const widgets::TypedDateTimeEdit*>(campo))
        return f->text() == widgets::TypedDateTimeEdit::emptyText() ? QString() : f->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(campo))
        return e->text();
    if (const auto* lista = qobject_cast<const QComboBox*>(campo))
        return lista->currentText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(campo))
        return m->toPlainText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(campo))
        return s->text();
    return QString();
}

// Finds the label in this order: a label whose buddy is the field anywhere in the window (the last
// one found wins), then the field's label in a form layout, then the nearest label to its left in
// a grid row, then the widget just before it in a left-to-right row. A non-empty accessible name
// takes the label's place as the text.
QString EtiquetaDe(QWidget* campo, bool* negrita) {
    QLabel* etiqueta = nullptr;
    for (QLabel* l : campo->window()->findChildren<QLabel*>())
        if (l->buddy() == campo)
            etiqueta = l;
    // Otherwise the label the clerk reads it by: its label in a form, the cell on its left in a
    // grid, the label just before it in a row.
    QWidget* padre = campo->parentWidget();
    if (etiqueta == nullptr && padre != nullptr) {
        for (QFormLayout* formulario : padre->findChildren<QFormLayout*>())
            if (auto* l = qobject_cast<QLabel*>(formulario->labelForField(campo)))
                etiqueta = l;
        for (QGridLayout* rejilla : padre->findChildren<QGridLayout*>()) {
            const int indice = rejilla->indexOf(campo);
            if (etiqueta != nullptr || indice < 0)
                continue;
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            rejilla->getItemPosition(indice, &fila, &columna, &filas, &columnas);
            // Empty cells and cells holding other widgets are skipped, so the nearest label to the
            // left on the same row is taken.
            for (int c = columna - 1; c >= 0 && etiqueta == nullptr; --c)
                if (QLayoutItem* izquierda = rejilla->itemAtPosition(fila, c))
                    etiqueta = qobject_cast<QLabel*>(izquierda->widget());
        }
        for (QBoxLayout* linea : padre->findChildren<QBoxLayout*>()) {
            const int indice = linea->indexOf(campo);
            if (etiqueta != nullptr || indice <= 0 || linea->direction() != QBoxLayout::LeftToRight)
                continue;
            // Only the item just before the field is used; a spacer or a non-label there leaves
            // the field without a label.
            etiqueta = qobject_cast<QLabel*>(linea->itemAt(indice - 1)->widget());
        }
    }
    // A bold label marks a required field for casosDe.
    if (negrita != nullptr)
        *negrita = etiqueta != nullptr && etiqueta->font().bold();
    QString texto = !campo->accessibleName().isEmpty() ? campo->accessibleName()
                                                       : (etiqueta ? etiqueta->text() : QString());
    // Mnemonic ampersands, asterisks and trailing colons are removed: "&Fecha de alta *:" becomes
    // "Fecha de alta".
    texto.remove(QLatin1Char('&'));
    texto.remove(QLatin1Char('*'));
    texto = texto.simplified();
    while (texto.endsWith(QLatin1Char(':')))
        texto.chop(1);
    return texto.trimmed();
}

// Only rows with a failure are listed, one line each with fields split by " | " and the typed text
// cut to 60 characters.
QStringList Recorrido::fallas() const {
    QStringList f;
    for (const Fila& fila : filas_)
        if (!fila.falla.isEmpty())
            f << QStringLiteral("%1 | %2 | %3 | \"%4\" | %5 | %6")
                     .arg(fila.ventana, fila.campo, fila.caso, fila.tecleado.left(60), fila.resultado,
                          fila.falla);
    return f;
}

void Recorrido::anotar(const QString& campo, const QString& caso, const QString& tecleado,
                       const QString& resultado, const QString& falla) {
    // Each row carries the window name that recorrer last set.
    filas_.append(Fila{ventana_, campo, caso, tecleado, resultado, falla});
}

QAbstractButton* Recorrido::boton(QWidget* raiz, const QString& nombre) const {
    // An empty name gives null, so a button a Contexto leaves unnamed is simply not pressed.
    return nombre.isEmpty() ? nullptr : raiz->findChild<QAbstractButton*>(nombre);
}

// Collects the same kinds of widget as Escribibles but keeps disabled, read-only, unreachable and
// other-window ones too.
QList<QWidget*> Campos(QWidget* raiz) {
    QList<QWidget*> campos;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        const auto* lista = qobject_cast<QComboBox*>(w);
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
             qobject_cast<QAbstractSpinBox*>(w) || (lista && lista->isEditable())) &&
            !w->inherits("widgets::LookupCombo") && !EsParteDeOtro(w))
            campos.append(w);
    }
    return campos;
}

// Collects the widgets a clerk can type into now: line edits, plain text edits, spin boxes and
// editable combos that are enabled, not read-only, reachable from raiz and part of raiz's own
// window.
QList<QWidget*> Escribibles(QWidget* raiz) {
    QList<QWidget*> campos;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        const auto* lista = qobject_cast<QComboBox*>(w);
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
            !qobject_cast<QAbstractSpinBox*>(w) && !(lista && lista->isEditable()))
            continue;
        // A lookup picks a row of its list by what is typed; it holds no typed value.
        if (w->inherits("widgets::LookupCombo"))
            continue;
        // A top-level window parented under raiz has a different window(), so its fields are left
        // to the walk of that window.
        if (EsParteDeOtro(w) || w->window() != raiz->window() || !w->isEnabled() || SoloLectura(w) ||
            !Alcanzable(w, raiz))
            continue;
        campos.append(w);
    }
    return campos;
}

// Learns each control once by object name, so a second control with the same name is ignored.
// orden_ keeps first-seen order, and llenar and the cases follow it. A propios_ entry decides the
// column and may name no table, in which case no column is read. Otherwise the widget's declared
// table and column are used, and a field declaring neither keeps a default column.
void Recorrido::conocerCampos(QWidget* raiz, const QList<QWidget*>& controles) {
    for (QWidget* control : controles) {
        const QString nombre = control->objectName();
        if (campos_.count(nombre) > 0)
            continue;
        Campo campo;
        campo.nombre = nombre;
        campo.etiqueta = EtiquetaDe(control, &campo.negrita);
        // Decides whether a time is typed with seconds, which nuevosValidos reads.
        campo.conSegundos = control->property("showsSeconds").toBool();
        const widgets::FieldColumn declarada = widgets::fieldColumn(control);
        const QString tabla = widgets::fieldTable(control);
        if (const auto propio = propios_.find(nombre); propio != propios_.end()) {
            if (!propio->second.tabla.isEmpty())
                campo.columna = LeerColumna(base_.connection(), propio->second.tabla, propio->second.columna);
        } else if (!tabla.isEmpty()) {
            campo.columna = LeerColumna(base_.connection(), tabla, declarada.column);
        }
        Q_UNUSED(raiz);
        campos_[nombre] = campo;
        orden_.append(nombre);
    }
}

// Each call moves entrada_ on by one and contador_ on by one per field, so no two calls produce
// the same codes or dates. valido is what is typed and valorValido is what the column should hold
// afterwards.
void Recorrido::nuevosValidos() {
    // Values no earlier save used: codes and descriptions that must be unique, dates a second
    // record may not share.
    ++entrada_;
    int posicion = 0;
    for (const QString& nombre : std::as_const(orden_)) {
        Campo& campo = campos_[nombre];
        ++contador_;
        ++posicion;
        using Tipo = ColumnaBD::Tipo;
        switch (campo.columna.tipo) {
        case Tipo::Texto:
            // Text is "Q" plus the counter in base 36, padded to the column length: counter 37 and
            // length 6 give "Q11ABC".
            campo.valido = Relleno(campo.columna.largo, QStringLiteral("Q") + Base36(contador_));
            campo.valorValido = campo.valido;
            break;
        case Tipo::Memo:
            campo.valido = Relleno(300, QStringLiteral("Q") + Base36(contador_));
            campo.valorValido = campo.valido;
            break;
        case Tipo::Entero:
            // Integers stay between 11 and 90: counter 90 gives 11 + 10 = 21.
            campo.valido = QString::number(11 + contador_ % 80);
            campo.valorValido = campo.valido;
            break;
        case Tipo::Decimal:
            campo.valorValido = Decimal(11 + contador_ % 80, QStringLiteral("5"), &campo.valido);
            break;
        case Tipo::Fecha:
        case Tipo::FechaHora: {
            // Later fields of a form get later dates: a start before its end.
            const QDate fecha = QDate(2024, 1, 1).addDays(static_cast<qint64>(entrada_) * 20 + posicion);
            campo.valido = TextoFecha(fecha);
            campo.valorValido = fecha.toString(Qt::ISODate);
            break;
        }
        case Tipo::Hora: {
            // Later times for later fields: an entry before its exit.
            const QTime hora = QTime(7, 15).addSecs(posicion * 3600);
            campo.valido =
                hora.toString(campo.conSegundos ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
            campo.valorValido = hora.toString(QStringLiteral("HH:mm:ss"));
            break;
        }
        case Tipo::Otro:
            break;
        }
        if (const auto propio = validos_.find(nombre); propio != validos_.end()) {
            // A "%1" in a context's valid text takes the counter: "COD%1" with counter 40 becomes
            // "COD40", and that text is typed and expected alike.
            campo.valido = propio->second.contains(QStringLiteral("%1")) ? propio->second.arg(contador_)
                                                                         : propio->second;
            campo.valorValido = campo.valido;
        }
        // A propios_ entry is applied last, so its typed and stored values win over both the
        // generated ones and validos_.
        if (const auto propio = propios_.find(nombre); propio != propios_.end()) {
            campo.valido = propio->second.valido;
            campo.valorValido = propio->second.valorValido;
        }
    }
}

// Builds the invalid cases for one field as {field, case name, typed text, expected stored value,
// must be refused}. A field in propios_ gets only its own refusals. The empty case must be refused
// when the label is bold or the column is not null; otherwise it is expected to store null.
QList<Recorrido::Caso> Recorrido::casosDe(const Campo& campo) const {
    using Tipo = ColumnaBD::Tipo;
    QList<Caso> casos;
    if (const auto propio = propios_.find(campo.nombre); propio != propios_.end()) {
        for (const auto& [nombre, texto] : propio->second.rechazos)
            casos.append({campo.nombre, nombre, texto, QString(), true});
        return casos;
    }
    const bool obligatorio = campo.negrita || campo.columna.requerida;
    const auto vacio = [&] {
        Caso c{campo.nombre, QStringLiteral("vacío"), QString(), obligatorio ? QString() : kNulo,
               obligatorio};
        casos.append(c);
    };
    // The other locale's grouping and decimal signs must be refused: under a comma locale
    // "1,234.5" is typed.
    const QString otroSeparador = QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral("1,234.5")
                                                                                 : QStringLiteral("1.234,5");
    switch (campo.columna.tipo) {
    case Tipo::Texto:
        casos.append({campo.nombre, QStringLiteral("un carácter de más"),
                      Relleno(campo.columna.largo + 1, QStringLiteral("L")), QString(), true});
        vacio();
        break;
    case Tipo::Memo:
        vacio();
        break;
    case Tipo::Entero:
        casos.append(
            {campo.nombre, QStringLiteral("separadores del otro idioma"), otroSeparador, QString(), true});
        casos.append(
            {campo.nombre, QStringLiteral("negativo"), QStringLiteral("-5"), QStringLiteral("-5"), false});
        casos.append({campo.nombre, QStringLiteral("decimales de más"),
                      QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("5"), QString(), true});
        vacio();
        break;
    case Tipo::Decimal:
        casos.append(
            {campo.nombre, QStringLiteral("separadores del otro idioma"), otroSeparador, QString(), true});
        casos.append(
            {campo.nombre, QStringLiteral("negativo"), QStringLiteral("-5"), QStringLiteral("-5"), false});
        casos.append({campo.nombre, QStringLiteral("decimales de más"),
                      QStringLiteral("1") + QLocale().decimalPoint() +
                          QString(campo.columna.escala + 1, QLatin1Char('1')),
                      QString(), true});
        vacio();
        break;
    case Tipo::Fecha:
    case Tipo::FechaHora:
        // The first day after 2100 is typed as "01/01/2101" and must be refused. Times and memos
        // get only the empty case, and other types get no case.
        casos.append({campo.nombre, QStringLiteral("fuera de 1900-2100"), TextoFecha(QDate(2101, 1, 1)),
                      QString(), true});
        vacio();
        break;
    case Tipo::Hora:
        vacio();
        break;
    case Tipo::Otro:
        break;
    }
    return casos;
}

QString Recorrido::revisarMensaje(const Campo& campo, const QString& mensaje) const {
    return FallaDeMensaje(campo.etiqueta, campo.columna.nombre, mensaje);
}

// Returns an empty string when a refusal message is acceptable; otherwise it describes the first
// check that failed. The checks run in this order: the field has a label, the message names that
// label ignoring accents and case, the message holds none of the listed English words as a whole
// word, and it does not name the column.
QString FallaDeMensaje(const QString& etiqueta, const QString& columna, const QString& mensaje) {
    if (etiqueta.isEmpty())
        return QStringLiteral("el campo no tiene etiqueta que lo nombre");
    if (!Normalizado(mensaje).contains(Normalizado(etiqueta)))
        return QStringLiteral("el mensaje no nombra \"%1\"").arg(etiqueta);
    // The first listed word found decides the failure, so "value truncation" is reported for
    // "truncation".
    for (const QString& palabra : kPalabrasInglesas)
        if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(palabra),
                               QRegularExpression::CaseInsensitiveOption)
                .match(mensaje)
                .hasMatch())
            return QStringLiteral("el mensaje no está en español (\"%1\")").arg(palabra);
    // Column names shorter than three characters are not looked for, and the match is
    // case-sensitive against the upper-case name.
    if (columna.size() >= 3 &&
        QRegularExpression(QStringLiteral("\\b%1\\b").arg(columna)).match(mensaje).hasMatch())
        return QStringLiteral("el mensaje nombra la columna %1").arg(columna);
    return QString();
}

// Picks the first entry of every reachable, enabled list that has nothing chosen and something to
// choose. The second pass reaches lists that an activation in the first pass filled or showed.
void Recorrido::elegirListas(QWidget* raiz) {
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (QComboBox* lista : raiz->findChildren<QComboBox*>()) {
            if (!lista->isEnabled() || !Alcanzable(lista, raiz) || lista->currentIndex() >= 0 ||
                lista->count() == 0)
                continue;
            lista->setCurrentIndex(0);
            // setCurrentIndex alone does not emit activated, so the signal is sent by hand for
            // handlers that react only to a clerk's choice.
            emit lista->activated(0);
        }
    }
}

// Types a fresh valid value into every known, typeable field, leaving each by dropping focus, and
// returns false when a field changed its own text on leaving. Fields whose text changed because of
// another field take what they now show as their expected value.
bool Recorrido::llenar(QWidget* raiz) {
    nuevosValidos();
    elegirListas(raiz);
    // A password is typed too, though never stored as typed.
    for (QLineEdit* clave : raiz->findChildren<QLineEdit*>())
        if (clave->echoMode() != QLineEdit::Normal && !clave->isReadOnly() && clave->isEnabled() &&
            Alcanzable(clave, raiz))
            Teclear(clave, QStringLiteral("clave1"));
    std::map<QString, QString> tecleados;
    bool bien = true;
    for (const QString& nombre : std::as_const(orden_)) {
        QWidget* control = raiz->findChild<QWidget*>(nombre);
        // Skipped fields stay out of tecleados, so they are neither rechecked nor given new
        // expected values.
        if (control == nullptr || SoloLectura(control) || !control->isEnabled())
            continue;
        Campo& campo = campos_[nombre];
        if (campo.columna.tipo == ColumnaBD::Tipo::Otro)
            continue;
        Teclear(control, campo.valido);
        // Leaving it, as Tab does.
        control->clearFocus();
        if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR"))
            qDebug() << "llenar" << nombre << campo.valido << TextoDe(control) << control->hasFocus()
                     << QApplication::activeWindow() << control->window() << QApplication::focusWidget();
        tecleados[nombre] = campo.valido;
        // Every field typed so far is read again after each field, because leaving one field can
        // rewrite another.
        for (auto& [otro, tecleado] : tecleados) {
            QWidget* c = raiz->findChild<QWidget*>(otro);
            const QString ahora = TextoDe(c);
            if (ahora == tecleado)
                continue;
            if (otro == nombre) {
                anotar(campo.etiqueta, QStringLiteral("válido"), tecleado,
                       QStringLiteral("quedó \"%1\"").arg(ahora),
                       QStringLiteral("cambió lo tecleado al salir del campo"));
                bien = false;
            }
            // Another field worked out from this one (a return date from the days): shown, so
            // what is stored is what it shows now.
            tecleado = ahora;
        }
    }
    for (auto& [nombre, tecleado] : tecleados) {
        Campo& campo = campos_[nombre];
        if (tecleado == campo.valido)
            continue;
        QString valor = tecleado;
        // A shown date is turned back from dd/MM/yyyy to ISO; text that does not parse gives an
        // empty value.
        if (campo.columna.tipo == ColumnaBD::Tipo::Fecha || campo.columna.tipo == ColumnaBD::Tipo::FechaHora)
            valor = QDate::fromString(tecleado, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
        else if (campo.columna.tipo == ColumnaBD::Tipo::Decimal) {
            // A shown decimal is changed to the stored spelling: "12,50" becomes "12.5" and
            // "12,00" becomes "12".
            valor.replace(QLocale().decimalPoint(), QStringLiteral("."));
            while (valor.contains(QLatin1Char('.')) &&
                   (valor.endsWith(QLatin1Char('0')) || valor.endsWith(QLatin1Char('.'))))
                valor.chop(1);
        }
        campo.valorValido = valor;
    }
    return bien;
}

// A hidden root counts as closed. Filters, dialogs and separate windows count as open while they
// are visible; a plain window also needs its accept button to be visible.
bool Recorrido::abierto(const Contexto& contexto, QWidget* raiz) const {
    if (!raiz->isVisible())
        return false;
    if (contexto.filtro || contexto.raiz != Contexto::Raiz::Ventana)
        return true;
    QAbstractButton* aceptar = boton(raiz, contexto.aceptar);
    return aceptar != nullptr && aceptar->isVisible();
}

// Presses the check button, then the save button when it is enabled, and returns the message-box
// texts recorded since desde. A negative desde counts from the present number, while a caller that
// passes a count taken before typing also gets messages raised during typing.
QStringList Recorrido::aceptar(const Contexto& contexto, QWidget* raiz, qsizetype desde) {
    const qsizetype vistas = desde >= 0 ? desde : cajas_.vistas().size();
    if (QAbstractButton* comprobar = boton(raiz, contexto.comprobar))
        QTest::mouseClick(comprobar, Qt::LeftButton);
    QAbstractButton* guardar = boton(raiz, contexto.aceptar);
    const bool puede = guardar != nullptr && guardar->isEnabled();
    if (puede)
        QTest::mouseClick(guardar, Qt::LeftButton);
    QStringList mensajes;
    for (qsizetype i = vistas; i < cajas_.vistas().size(); ++i)
        mensajes << cajas_.vistas().at(i).texto;
    // The check said why the save cannot be pressed, in its own line.
    if (!puede && mensajes.isEmpty())
        if (auto* avisos = raiz->findChild<QLineEdit*>(contexto.avisos); avisos && !contexto.avisos.isEmpty())
            mensajes << avisos->text();
    return mensajes;
}

// Reads every row of every table the known fields store into, keyed by its row key, with each
// value written as "COLUMN=value" through TextoValor. Two such readings, before and after a save,
// show which rows were added or changed.
std::map<QString, std::map<QByteArray, QStringList>> Recorrido::instantanea() const {
    std::map<QString, std::map<QByteArray, QStringList>> filas;
    std::set<QString> tablas;
    for (const auto& [nombre, campo] : campos_)
        if (!campo.columna.tabla.isEmpty())
            tablas.insert(campo.columna.tabla);
    db::Transaction t(base_.connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    for (const QString& tabla : tablas) {
        db::Statement s(t, QStringLiteral("select rdb$db_key, t.* from %1 t").arg(tabla));
        s.open();
        auto& deTabla = filas[tabla];
        while (s.next()) {
            QStringList valores;
            for (int i = 1; i < s.columnCount(); ++i)
                valores << s.column(i).name.toUpper() + QLatin1Char('=') + TextoValor(s.value(i));
            deTabla[s.value(0).toByteArray()] = valores;
        }
    }
    t.commit();
    return filas;
}

// Finds the row the save touched, preferring new rows over changed ones, and returns the field's
// value in it. Anything other than exactly one row gives text starting with "!", which never
// equals an expected value. The table must be in the snapshot, which holds for any field that has
// a table.
QString Recorrido::guardado(const std::map<QString, std::map<QByteArray, QStringList>>& antes,
                            const Campo& campo) const {
    const auto despues = instantanea();
    const auto& previas = antes.count(campo.columna.tabla) ? antes.at(campo.columna.tabla)
                                                           : std::map<QByteArray, QStringList>{};
    QList<QStringList> nuevas, cambiadas;
    for (const auto& [clave, valores] : despues.at(campo.columna.tabla)) {
        const auto previa = previas.find(clave);
        if (previa == previas.end())
            nuevas.append(valores);
        else if (previa->second != valores)
            cambiadas.append(valores);
    }
    const QList<QStringList>& elegidas = !nuevas.isEmpty() ? nuevas : cambiadas;
    if (elegidas.size() != 1)
        return QStringLiteral("!%1 filas de %2 cambiaron").arg(elegidas.size()).arg(campo.columna.tabla);
    const QString prefijo = campo.columna.nombre + QLatin1Char('=');
    for (const QString& valor : elegidas.first())
        if (valor.startsWith(prefijo))
            return valor.mid(prefijo.size());
    return QStringLiteral("!sin la columna %1").arg(campo.columna.nombre);
}

// A button is pressed only after its tab page is shown, and only if it is visible and enabled. An
// action with that name is triggered instead. The result is false when neither is found or the
// button cannot be pressed.
bool Recorrido::activar(QWidget* ventana, const QString& nombre) {
    if (QAbstractButton* b = boton(ventana, nombre)) {
        MostrarPaginas(b);
        if (!b->isVisible() || !b->isEnabled())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    if (QAction* item = ventana->findChild<QAction*>(nombre)) {
        item->trigger();
        return true;
    }
    return false;
}

// Opens the context's editing root and runs trabajo on it, then closes what is still open. For a
// plain window, the fields typeable before the entry button is pressed go to trabajo as antes so
// they can be left out; for the other kinds antes stays empty.
void Recorrido::enContexto(const Contexto& contexto, QWidget* ventana,
                           const std::function<void(QWidget*, const QStringList&)>& trabajo) {
    if (contexto.preparar)
        contexto.preparar(ventana);
    QStringList antes;
    if (contexto.raiz == Contexto::Raiz::Ventana && !contexto.entrada.isEmpty())
        for (QWidget* w : Escribibles(ventana))
            antes << w->objectName();
    const auto fallaEntrada = [&](const QString& falla) {
        anotar(contexto.nombre, QStringLiteral("entrada"), QString(), contexto.entrada, falla);
    };
    switch (contexto.raiz) {
    case Contexto::Raiz::Ventana:
        if (!contexto.entrada.isEmpty() && !activar(ventana, contexto.entrada)) {
            fallaEntrada(QStringLiteral("no se puede pulsar el botón de entrada"));
            return;
        }
        trabajo(ventana, antes);
        // A filter keeps its window open; otherwise cancel is pressed if the root is still being
        // edited.
        if (abierto(contexto, ventana) && !contexto.filtro)
            if (QAbstractButton* cancelar = boton(ventana, contexto.cancelar))
                QTest::mouseClick(cancelar, Qt::LeftButton);
        return;
    case Contexto::Raiz::Dialogo: {
        bool hecho = false;
        int esperas = 0;
        QTimer reloj;
        // The entry button opens a modal dialog whose event loop keeps activar from returning. A
        // 10 ms timer therefore runs the work from inside that loop and closes the dialog, after
        // which activar returns.
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (hecho || modal == nullptr || qobject_cast<QMessageBox*>(modal) || !modal->isVisible())
                return;
            // In front, as the clerk has it: leaving a field is then a change of focus.
            if (QApplication::activeWindow() != modal && ++esperas < 200)
                return;
            hecho = true;
            reloj.stop();
            raices_.insert(QString::fromLatin1(modal->metaObject()->className()));
            if (contexto.prepararDialogo)
                contexto.prepararDialogo(modal);
            QPointer<QWidget> dialogo(modal);
            QPointer<QWidget> vigilado(modal);
            if (!contexto.entradaDialogo.isEmpty()) {
                // With a second entry, only a visible top-level window of class ventanaAparte
                // found after pressing it becomes the root.
                vigilado = nullptr;
                if (activar(modal, contexto.entradaDialogo))
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w != modal && w->isVisible() &&
                            QLatin1String(w->metaObject()->className()) == contexto.ventanaAparte)
                            vigilado = w;
                if (!vigilado) {
                    fallaEntrada(QStringLiteral("no se abrió la ventana"));
                    modal->close();
                    return;
                }
                raices_.insert(contexto.ventanaAparte);
            }
            trabajo(vigilado, antes);
            if (vigilado && vigilado->isVisible()) {
                if (QAbstractButton* cancelar = boton(vigilado, contexto.cancelar))
                    QTest::mouseClick(cancelar, Qt::LeftButton);
                else
                    vigilado->close();
            }
            if (dialogo && dialogo->isVisible())
                dialogo->close();
        });
        reloj.start(10);
        const bool activado = activar(ventana, contexto.entrada);
        reloj.stop();
        if (!activado)
            fallaEntrada(QStringLiteral("no se puede pulsar el botón de entrada"));
        else if (!hecho)
            fallaEntrada(QStringLiteral("no se abrió el diálogo"));
        return;
    }
    case Contexto::Raiz::VentanaAparte: {
        if (!activar(ventana, contexto.entrada)) {
            fallaEntrada(QStringLiteral("no se puede pulsar el botón de entrada"));
            return;
        }
        QPointer<QWidget> aparte;
        // Here the separate window is found by object name, while the dialog path matches it by
        // class name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == contexto.ventanaAparte && w->isVisible())
                aparte = w;
        if (!aparte) {
            fallaEntrada(QStringLiteral("no se abrió la ventana"));
            return;
        }
        raices_.insert(QString::fromLatin1(aparte->metaObject()->className()));
        aparte->activateWindow();
        if (!QTest::qWaitForWindowActive(aparte))
            fallaEntrada(QStringLiteral("la ventana no quedó activa"));
        trabajo(aparte, antes);
        if (aparte && aparte->isVisible()) {
            if (QAbstractButton* cancelar = boton(aparte, contexto.cancelar))
                QTest::mouseClick(cancelar, Qt::LeftButton);
            else
                aparte->close();
        }
        return;
    }
    }
}

// Enters a context up to 60 times. The first entry learns its fields and builds the pending cases.
// Each later entry refills valid values and runs cases until one closes the root, such as a save
// or an accepted filter. The root is reopened whenever it has closed.
void Recorrido::recorrerContexto(const Contexto& contexto, const std::function<QWidget*()>& abrir) {
    QPointer<QWidget> ventana = abrir();
    campos_.clear();
    orden_.clear();
    validos_ = contexto.validos;
    propios_ = contexto.propios;
    QList<Caso> pendientes;
    bool conocido = false;
    // The one valid save is attempted first, for non-filter contexts only, and is dropped when
    // llenar reports a field that rewrote itself.
    bool positivoPendiente = !contexto.filtro;
    std::map<QString, QString> originales;
    for (int entradas = 0; entradas < 60; ++entradas) {
        bool cerrado = false;
        bool avanzo = false;
        if (!ventana || !ventana->isVisible())
            ventana = abrir();
        enContexto(contexto, ventana, [&](QWidget* raiz, const QStringList& antes) {
            QList<QWidget*> controles;
            for (QWidget* w : Escribibles(raiz))
                if (!antes.contains(w->objectName()) && !contexto.ajenos.contains(w->objectName()))
                    controles.append(w);
            if (!conocido) {
                conocido = true;
                conocerCampos(raiz, controles);
                for (const QString& nombre : std::as_const(orden_)) {
                    const Campo& campo = campos_[nombre];
                    originales[nombre] = TextoDe(raiz->findChild<QWidget*>(nombre));
                    // Filter fields are not checked against a column, and none of their cases must
                    // be refused. A date field gets the out-of-range date, any other field gets
                    // long text, foreign separators and a negative, and every field gets the empty
                    // case.
                    if (contexto.filtro) {
                        // A filter stores nothing: what matters is what it does with any text.
                        const QString otro = QLocale().decimalPoint() == QLatin1String(",")
                                                 ? QStringLiteral("1,234.5")
                                                 : QStringLiteral("1.234,5");
                        const bool fecha = qobject_cast<QLineEdit*>(raiz->findChild<QWidget*>(nombre)) &&
                                           raiz->findChild<QWidget*>(nombre)->inherits("widgets::DateEdit");
                        if (fecha) {
                            pendientes.append({nombre, QStringLiteral("fuera de 1900-2100"),
                                               TextoFecha(QDate(2101, 1, 1)), QString(), false});
                        } else {
                            pendientes.append({nombre, QStringLiteral("texto largo"),
                                               Relleno(300, QStringLiteral("L")), QString(), false});
                            pendientes.append({nombre, QStringLiteral("separadores del otro idioma"), otro,
                                               QString(), false});
                            pendientes.append(
                                {nombre, QStringLiteral("negativo"), QStringLiteral("-5"), QString(), false});
                        }
                        pendientes.append({nombre, QStringLiteral("vacío"), QString(), QString(), false});
                        continue;
                    }
                    // A field with no table and no propios_ entry is recorded as a failure and
                    // gets no cases.
                    if (campo.columna.tabla.isEmpty() && propios_.count(nombre) == 0) {
                        anotar(campo.etiqueta.isEmpty() ? nombre : campo.etiqueta, QStringLiteral("columna"),
                               QString(), nombre, QStringLiteral("el campo no declara dónde se guarda"));
                        continue;
                    }
                    pendientes.append(casosDe(campo));
                }
            }
            if (!contexto.filtro && !llenar(raiz))
                positivoPendiente = false;
            if (positivoPendiente) {
                positivoPendiente = false;
                avanzo = true;
                const auto antesDeGuardar = instantanea();
                const QStringList mensajes = aceptar(contexto, raiz);
                // If the root is still open after the valid save, every stored field is recorded
                // as not saved, with the messages shown.
                if (abierto(contexto, raiz)) {
                    for (const QString& nombre : std::as_const(orden_))
                        if (!campos_[nombre].columna.tabla.isEmpty())
                            anotar(campos_[nombre].etiqueta, QStringLiteral("válido"), campos_[nombre].valido,
                                   mensajes.join(QStringLiteral(" / ")),
                                   QStringLiteral("no se guardó un valor válido"));
                    return;
                }
                cerrado = true;
                for (const QString& nombre : std::as_const(orden_)) {
                    const Campo& campo = campos_[nombre];
                    if (campo.columna.tabla.isEmpty())
                        continue;
                    const QString valor = guardado(antesDeGuardar, campo);
                    anotar(campo.etiqueta, QStringLiteral("válido"), campo.valido,
                           QStringLiteral("guardado \"%1\"").arg(valor),
                           valor == campo.valorValido
                               ? QString()
                               : QStringLiteral("se guardó otra cosa que \"%1\"").arg(campo.valorValido));
                }
                return;
            }
            while (!pendientes.isEmpty()) {
                const Caso caso = pendientes.takeFirst();
                avanzo = true;
                const Campo& campo = campos_[caso.campo];
                QWidget* control = raiz->findChild<QWidget*>(caso.campo);
                const QString etiqueta = campo.etiqueta.isEmpty() ? caso.campo : campo.etiqueta;
                if (control == nullptr || SoloLectura(control) || !control->isEnabled()) {
                    anotar(etiqueta, caso.nombre, caso.texto, QString(),
                           QStringLiteral("el campo ya no se puede teclear"));
                    continue;
                }
                // A list that searches as it is typed speaks while the text is typed.
                const qsizetype vistas = cajas_.vistas().size();
                Teclear(control, caso.texto);
                if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR"))
                    if (auto* f = raiz->findChild<widgets::TypedDateTimeEdit*>("edFechaNacido"))
                        qDebug() << "caso" << caso.campo << caso.nombre << f->text() << f->property("date")
                                 << f->isRefused();
                const auto antesDeGuardar = contexto.filtro ? decltype(instantanea()){} : instantanea();
                const QStringList mensajes = aceptar(contexto, raiz, vistas);
                const QString mensaje = mensajes.join(QStringLiteral(" / "));
                // Taken means at least one message was shown and each one starts with one of the
                // context's resultados prefixes.
                const bool tomado =
                    !mensajes.isEmpty() &&
                    std::all_of(mensajes.begin(), mensajes.end(), [&](const QString& m) {
                        return std::any_of(contexto.resultados.begin(), contexto.resultados.end(),
                                           [&](const QString& r) { return m.startsWith(r); });
                    });
                if (abierto(contexto, raiz) && tomado) {
                    anotar(etiqueta, caso.nombre, caso.texto, QStringLiteral("tomado; ") + mensaje,
                           caso.debeRechazarse ? QStringLiteral("se tomó lo que debía rechazarse")
                                               : QString());
                    // A taken case restores the field's original text before the next case.
                    Teclear(control, originales[caso.campo]);
                    control->clearFocus();
                    continue;
                }
                // Still open without a taken result counts as refused. The message wording is
                // checked, and a non-filter that shows no message fails. A refused field must
                // still show what was typed, and the field then gets back its valid or original
                // text.
                if (abierto(contexto, raiz)) {
                    QString falla;
                    if (!mensajes.isEmpty())
                        falla = revisarMensaje(campo, mensaje);
                    else if (!contexto.filtro)
                        falla = QStringLiteral("ni se guardó ni se dijo por qué");
                    if (falla.isEmpty() && TextoDe(control) != caso.texto)
                        falla = QStringLiteral("no quedó lo tecleado: \"%1\"").arg(TextoDe(control).left(60));
                    anotar(etiqueta, caso.nombre, caso.texto,
                           mensajes.isEmpty() ? QStringLiteral("filtrado") : mensaje, falla);
                    Teclear(control, contexto.filtro ? originales[caso.campo] : campo.valido);
                    control->clearFocus();
                    continue;
                }
                // The root closed, so this entry ends here and the outer loop reopens for the
                // remaining cases.
                cerrado = true;
                if (contexto.filtro) {
                    anotar(etiqueta, caso.nombre, caso.texto, QStringLiteral("aceptado"),
                           caso.debeRechazarse ? QStringLiteral("se aceptó lo que debía rechazarse")
                                               : QString());
                    return;
                }
                QString valor = guardado(antesDeGuardar, campo);
                if (campo.columna.tipo == ColumnaBD::Tipo::Texto ||
                    campo.columna.tipo == ColumnaBD::Tipo::Memo)
                    if (valor.isEmpty())
                        valor = kNulo;
                QString falla;
                if (caso.debeRechazarse || caso.guardable.isEmpty())
                    falla = QStringLiteral("se guardó lo que debía rechazarse");
                else if (valor != caso.guardable)
                    falla = QStringLiteral("se guardó otra cosa que \"%1\"").arg(caso.guardable);
                anotar(etiqueta, caso.nombre, caso.texto, QStringLiteral("guardado \"%1\"").arg(valor),
                       falla);
                return;
            }
        });
        // Stops once no case and no valid save remain.
        if (pendientes.isEmpty() && !positivoPendiente)
            break;
        // An entry that neither closed the root nor ran anything means the context could not be
        // edited again, and the walk ends.
        if (!cerrado && !avanzo) {
            anotar(contexto.nombre, QStringLiteral("recorrido"), QString(), QString(),
                   QStringLiteral("no se pudo volver a editar"));
            break;
        }
    }
}

// Sets the window name for every row, opens the window to list its own typeable fields and walks
// each context. Any field seen that no context walked and no context declared ajeno is then
// recorded.
void Recorrido::recorrer(const QString& ventana, const std::function<QWidget*()>& abrir,
                         const QList<Contexto>& contextos) {
    ventana_ = ventana;
    QWidget* abierta = abrir();
    raices_.insert(QString::fromLatin1(abierta->metaObject()->className()));
    std::set<QString> vistos, recorridos, ajenos;
    for (QWidget* w : Escribibles(abierta))
        vistos.insert(w->objectName());
    for (const Contexto& contexto : contextos) {
        recorrerContexto(contexto, abrir);
        for (const QString& nombre : std::as_const(orden_)) {
            vistos.insert(nombre);
            recorridos.insert(nombre);
        }
        for (const QString& nombre : contexto.ajenos)
            ajenos.insert(nombre);
    }
    for (const QString& nombre : vistos)
        if (recorridos.count(nombre) == 0 && ajenos.count(nombre) == 0)
            anotar(nombre, QStringLiteral("recorrido"), QString(), QString(),
                   QStringLiteral("un campo que se teclea y ningún caso recorrió"));
}

VentanasVistas::VentanasVistas() {
    // The filter is application-wide, so it sees every window shown while this object lives, and
    // the destructor removes it.
    qApp->installEventFilter(this);
}

VentanasVistas::~VentanasVistas() {
    qApp->removeEventFilter(this);
}

// Looks only at the Show of child top-level windows, leaving out message boxes, menus, popups and
// tooltips, and never consumes the event.
bool VentanasVistas::eventFilter(QObject* objeto, QEvent* evento) {
    auto* ventana = qobject_cast<QWidget*>(objeto);
    if (evento->type() != QEvent::Show || ventana == nullptr || !ventana->isWindow() ||
        ventana->parentWidget() == nullptr || qobject_cast<QMessageBox*>(ventana) ||
        ventana->inherits("QMenu") || ventana->windowType() == Qt::Popup ||
        ventana->windowType() == Qt::ToolTip)
        return false;
    // Read once the window has filled itself in, as the clerk first sees it.
    QTimer::singleShot(0, this, [this, vista = QPointer<QWidget>(ventana)] {
        if (!vista || !vista->isVisible())
            return;
        // Fields are kept per window class, adding names not already listed, so a window shown
        // twice adds only fields new to it.
        QStringList& campos = vistas_[QString::fromLatin1(vista->metaObject()->className())];
        for (QWidget* campo : Escribibles(vista))
            if (!campos.contains(campo->objectName()))
                campos << campo->objectName();
    });
    return false;
}

} // namespace recorrido
