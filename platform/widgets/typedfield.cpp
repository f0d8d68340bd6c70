/*
 * Records which dataset column a window's field writes or searches, and reads the field's typed
 * text as a value of that column. declare keeps the column in a Declaration object parented to the
 * field. It removes any validator and length limit from a plain line edit, then applies the
 * column's rules: a bold label when a value is required, and the range of a date field. It applies
 * them at once, or on each stateChanged of the dataset until its columns are known. typedValue
 * commits a date or time field's text before reading it, and passes plain text to the dataset's
 * typedValue together with the field's caption. takeTypedFields and checkTypedTexts stop at the
 * first db::Error and show it the way date and time fields show their refusals.
 */
#include "platform/widgets/typedfield.h"

#include "platform/data/table.h"
#include "platform/data/values.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/timeedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace widgets {

namespace {

// What a field was declared with; it goes with the field.
class Declaration : public QObject {
    Q_OBJECT
public:
    // Parented to the field, so it is deleted with the field; declarationOf finds it again among
    // the field's direct children.
    explicit Declaration(QWidget* field) : QObject(field) {}
    FieldColumn column;
    // The stateChanged connection still waiting for the columns; declare drops it before declaring
    // again, so waits never pile up.
    QMetaObject::Connection pending;
};

Declaration* declarationOf(const QWidget* field) {
    // Only direct children are searched, so a nested widget's own Declaration is never taken for
    // this field's; a null field gives null.
    return field ? field->findChild<Declaration*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// What the column says once its dataset knows its columns: whether the label is bold, the range
// of a date field. False while the columns are not known yet.
bool applyColumn(QWidget* field, const FieldColumn& declared) {
    data::Dataset* dataset = declared.dataset;
    // -1 when there is no dataset, it is closed, or it has no such column.
    const int index = dataset && dataset->isOpen() ? dataset->columnIndex(declared.column) : -1;
    // A required declaration goes on even while the columns are unknown, so its label turns bold
    // at once.
    if (index < 0 && !declared.required)
        return false;
    // A filter is never bold, even over a column that needs a value.
    const bool required =
        !declared.filter && (declared.required || (index >= 0 && dataset->column(index).required));
    if (required) {
        if (QLabel* label = labelOf(field); label && !label->font().bold()) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
    }
    if (auto* date = qobject_cast<DateEdit*>(field); date && index >= 0) {
        const data::Column& c = dataset->column(index);
        const QDate minimum = c.minimum.toDate();
        const QDate maximum = c.maximum.toDate();
        // Only a range with both bounds is applied; a column with one or none leaves the field's
        // range as it was.
        if (minimum.isValid() && maximum.isValid())
            date->setDateRange(minimum, maximum);
    }
    // Only a found column ends the wait; a required declaration returns false until then and stays
    // connected.
    return index >= 0;
}

} // namespace

namespace {

void declare(QWidget* field, const FieldColumn& declared) {
    if (field == nullptr || !declared.dataset)
        return;
    Declaration* declaration = declarationOf(field);
    if (declaration == nullptr)
        declaration = new Declaration(field);
    // Disconnecting a default (empty) connection does nothing, so a first declaration passes here
    // too.
    QObject::disconnect(declaration->pending);
    declaration->column = declared;
    data::Dataset& dataset = *declared.dataset;
    // A typed text is never cut: a text wider than the column is refused, naming the field.
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && !qobject_cast<TypedDateTimeEdit*>(field)) {
        edit->setValidator(nullptr);
        // 32767 is QLineEdit's own default maximum, so any earlier limit is lifted; date and time
        // fields are left alone.
        edit->setMaxLength(32767);
    }
    if (!applyColumn(field, declaration->column))
        declaration->pending =
            QObject::connect(&dataset, &data::Dataset::stateChanged, declaration, [field, declaration] {
                if (applyColumn(field, declaration->column))
                    QObject::disconnect(declaration->pending);
            });
}

} // namespace

void declareField(QWidget* field, data::Dataset& dataset, const QString& column, bool required) {
    declare(field, FieldColumn{&dataset, column, required, false});
}

void declareFilterField(QWidget* field, data::Dataset& dataset, const QString& column) {
    declare(field, FieldColumn{&dataset, column, false, true});
}

FieldColumn fieldColumn(const QWidget* field) {
    const Declaration* declaration = declarationOf(field);
    return declaration ? declaration->column : FieldColumn{};
}

QString fieldTable(const QWidget* field) {
    const auto* table = qobject_cast<const data::Table*>(fieldColumn(field).dataset.data());
    return table ? table->tableName() : QString();
}

QVariant typedValue(QWidget* field) {
    const FieldColumn declared = fieldColumn(field);
    if (!declared.dataset)
        throw db::Error(QStringLiteral("El campo %1 no tiene dónde guardarse.").arg(fieldCaption(field)));
    QVariant typed;
    if (auto* date = qobject_cast<DateEdit*>(field)) {
        // A refused date or time text becomes a ValidationError carrying the field's own refusal
        // message and the column.
        if (!date->commitText())
            throw data::ValidationError(date->refusalMessage(), declared.column);
        // An emptied date gives a null QVariant, not an invalid QDate.
        typed = date->nullableDate().isValid() ? QVariant(date->nullableDate()) : QVariant();
    } else if (auto* time = qobject_cast<TimeEdit*>(field)) {
        if (!time->commitText())
            throw data::ValidationError(time->refusalMessage(), declared.column);
        typed = time->time();
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        // An empty text gives a null QVariant rather than an empty string.
        typed = edit->text().isEmpty() ? QVariant() : QVariant(edit->text());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        typed = memo->toPlainText().isEmpty() ? QVariant() : QVariant(memo->toPlainText());
    }
    const QString label = fieldCaption(field);
    // An empty search box searches nothing; a full one is read as the column reads a value.
    if (declared.filter && (data::isBlank(typed) || data::isBlankText(typed)))
        return QVariant();
    const QVariant value = declared.dataset->typedValue(declared.column, typed, label);
    // The required check runs on the converted value; with no caption the message names the column
    // instead.
    if (declared.required && (data::isBlank(value) || data::isBlankText(value)))
        throw data::ValidationError(
            QStringLiteral("El campo %1 debe tener un valor.").arg(label.isEmpty() ? declared.column : label),
            declared.column);
    return value;
}

bool takeTypedFields(const QList<QWidget*>& fields, QVariantList& values) {
    // Cleared first; after a refusal it holds only the values of the fields before the refused
    // one.
    values.clear();
    for (QWidget* field : fields) {
        try {
            values.append(typedValue(field));
        } catch (const db::Error& e) {
            // The first refusal stops the loop, so the clerk sees only one message.
            showFieldRefusal(field, e.message());
            return false;
        }
    }
    return true;
}

bool checkTypedTexts(const QList<QWidget*>& fields) {
    QList<QWidget*> typed;
    for (QWidget* field : fields) {
        // Dates and times are taken by TypedDateTimeEdit::commitAll, which knows their empty text.
        if (qobject_cast<const TypedDateTimeEdit*>(field))
            continue;
        const auto* edit = qobject_cast<const QLineEdit*>(field);
        const auto* memo = qobject_cast<const QPlainTextEdit*>(field);
        // Fields that are blank or only spaces are skipped, so the window's own empty check is the
        // one that names them.
        if ((edit && !edit->text().trimmed().isEmpty()) || (memo && !memo->toPlainText().trimmed().isEmpty()))
            typed.append(field);
    }
    QVariantList values;
    // The values are thrown away; only whether any text was refused matters.
    return takeTypedFields(typed, values);
}

void showFieldRefusal(QWidget* field, const QString& message) {
    TypedDateTimeEdit::showRefusal(field, message);
}

} // namespace widgets

#include "typedfield.moc"
