/*
 * Gives a dataset its columns and the values of its rows. setStoredColumns, addLookupColumn and
 * addCalculatedColumn all lead to rebuildColumns: it puts the stored columns first and the lookup
 * and calculated ones after them, applies the settings kept under upper-case names, and gives each
 * calculated column a slot. Reading a value goes through valueOfRow. Stored values come from the
 * row itself, lookup values come from rowByKey on the source dataset, and calculated values come
 * from the handler through CalcRow, cached per row address. setValue writes only stored columns,
 * and only into the edit buffer.
 */
#include "platform/data/dataset.h"

#include "platform/data/displayformat.h"
#include "platform/db/database.h"

// The columns of a dataset and the values of its rows: stored, looked up in another dataset,
// or calculated by the handler, and the typed readers and writers of the current row.

namespace data {

namespace {

// Calculated values are kept for rows already shown; a long scroll through a big table starts
// the memory over rather than growing without end.
constexpr std::size_t kCalcCacheLimit = 20000;

} // namespace

// ---------------------------------------------------------------------------------------------
QVariant CalcRow::value(const QString& column) const {
    // Stored columns come first in columns_, so the column index also indexes the stored vector
    // the handler was given.
    const int i = dataset_.requireColumn(column);
    const Column& c = dataset_.columns_[static_cast<std::size_t>(i)];
    switch (c.kind) {
    case ColumnKind::Stored:
        return stored_[static_cast<std::size_t>(i)];
    case ColumnKind::Lookup:
        return dataset_.lookupValue(stored_, c);
    case ColumnKind::Calculated:
        break;
    }
    // Values start null, so a handler that reads a calculated column before setting it gets null.
    return calculated_[static_cast<std::size_t>(dataset_.calcSlot_[static_cast<std::size_t>(i)])];
}

void CalcRow::setValue(const QString& column, const QVariant& value) {
    const int i = dataset_.requireColumn(column);
    const Column& c = dataset_.columns_[static_cast<std::size_t>(i)];
    if (c.kind != ColumnKind::Calculated)
        throw db::Error(QStringLiteral("El campo %1 no es calculado.").arg(c.messageName()));
    // The value takes the column's type here; a value that cannot take it refuses with the
    // column's message name.
    calculated_[static_cast<std::size_t>(dataset_.calcSlot_[static_cast<std::size_t>(i)])] =
        coerceValue(value, c.type, c.scale, c.messageName());
}

// ---- columns ---------------------------------------------------------------------------------
int Dataset::columnIndex(const QString& name) const {
    // The exact spelling is tried first. On a miss the name is upper-cased, and the result is
    // remembered under that spelling, even -1. Example: "nombre" misses, "NOMBRE" gives 2, and the
    // next "nombre" costs one hash lookup.
    const auto known = spellings_.constFind(name);
    if (known != spellings_.constEnd())
        return *known;
    const int i = columnIndex_.value(name.toUpper(), -1);
    // Bounded: a caller asking ever new names gets the slow path, not a growing table.
    constexpr qsizetype kMostSpellings = 512;
    // rebuildColumns clears this table, so an answer remembered for old columns, a -1 included,
    // does not outlive them.
    if (spellings_.size() < kMostSpellings)
        spellings_.insert(name, i);
    return i;
}

int Dataset::requireColumn(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw db::Error(QStringLiteral("No existe el campo %1.").arg(name));
    return i;
}

QStringList Dataset::columnNames() const {
    QStringList names;
    for (const Column& c : columns_)
        names.append(c.name);
    return names;
}

// Each setting replaces the store's value only when it was given: a non-empty text, defaultSet, or
// required other than -1.
void Dataset::applySettings(Column& c) const {
    const auto it = settings_.constFind(c.name.toUpper());
    if (it == settings_.constEnd())
        return;
    if (!it->pattern.isEmpty())
        c.displayPattern = it->pattern;
    if (!it->label.isEmpty())
        c.label = it->label;
    if (!it->fieldName.isEmpty())
        c.fieldName = it->fieldName;
    if (it->defaultSet)
        c.defaultValue = it->defaultValue;
    if (it->required >= 0)
        c.required = it->required == 1;
    // A field's own range narrows what its type holds, never widens it.
    const auto inside = [](const QVariant& bound, const QVariant& than, int side) {
        // No order (values that cannot be compared) takes the setting's bound. Side 1 keeps a
        // higher minimum and side -1 a lower maximum. Example: store maximum 32767, setting 100:
        // the order is below zero, times -1 is above zero, so 100 is taken; a setting of 40000
        // leaves 32767.
        const auto order = compareValues(bound, than);
        return !order || *order * side > 0;
    };
    if (!it->minimum.isNull() && (c.minimum.isNull() || inside(it->minimum, c.minimum, 1)))
        c.minimum = it->minimum;
    if (!it->maximum.isNull() && (c.maximum.isNull() || inside(it->maximum, c.maximum, -1)))
        c.maximum = it->maximum;
}

// Settings are applied after the source's attributes are copied, so a pattern given through
// setDisplayPattern beats the one the lookup copies.
void Dataset::rebuildColumns() {
    columns_ = storedColumns_;
    storedCount_ = static_cast<int>(storedColumns_.size());
    // Taken by value so the copy from the source does not change extraColumns_; a later rebuild
    // reads the source again. With the source closed, the column keeps the Text type.
    for (Column c : extraColumns_) {
        if (c.kind == ColumnKind::Lookup && c.source && c.source->isOpen()) {
            const int r = c.source->columnIndex(c.resultColumn);
            if (r >= 0) {
                const Column& result = c.source->column(r);
                c.type = result.type;
                c.size = result.size;
                c.scale = result.scale;
                c.displayPattern = result.displayPattern;
            }
        }
        columns_.push_back(c);
    }
    columnIndex_.clear();
    spellings_.clear();
    calcSlot_.assign(columns_.size(), -1);
    calcCount_ = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        applySettings(columns_[i]);
        // A statement joining tables may repeat a name: the first column keeps it.
        if (!columnIndex_.contains(columns_[i].name.toUpper()))
            columnIndex_.insert(columns_[i].name.toUpper(), static_cast<int>(i));
        if (columns_[i].kind == ColumnKind::Calculated)
            calcSlot_[i] = calcCount_++;
    }
    // Slots may be renumbered, so cached calculated vectors no longer line up.
    calcCache_.clear();
}

QString Dataset::setStoredColumns(std::vector<Column> stored) {
    storedColumns_ = std::move(stored);
    rebuildColumns();
    try {
        // The filter names columns, so it is bound again after every rebuild. On failure
        // filterText_ stays and the empty expression lets every row pass.
        filter_ = boundFilter(filterText_);
    } catch (const db::Error& e) {
        filter_ = FilterExpression();
        return e.message();
    }
    return QString();
}

void Dataset::setDisplayPattern(const QString& column, const QString& pattern) {
    // Kept in settings_ so the setting outlives the next rebuildColumns and may be given before
    // the dataset opens; a column already present takes it at once.
    settings_[column.toUpper()].pattern = pattern;
    if (const int i = columnIndex(column); i >= 0)
        columns_[static_cast<std::size_t>(i)].displayPattern = pattern;
}

void Dataset::setDisplayLabel(const QString& column, const QString& label) {
    settings_[column.toUpper()].label = label;
    if (const int i = columnIndex(column); i >= 0)
        columns_[static_cast<std::size_t>(i)].label = label;
}

void Dataset::setFieldName(const QString& column, const QString& name) {
    settings_[column.toUpper()].fieldName = name;
    if (const int i = columnIndex(column); i >= 0)
        columns_[static_cast<std::size_t>(i)].fieldName = name;
}

void Dataset::setDefaultValue(const QString& column, const QVariant& value) {
    Settings& s = settings_[column.toUpper()];
    s.defaultValue = value;
    s.defaultSet = true;
    if (const int i = columnIndex(column); i >= 0)
        columns_[static_cast<std::size_t>(i)].defaultValue = value;
}

void Dataset::setRequired(const QString& column, bool required) {
    // Stored as 1 or 0 so that -1 still means the store decides.
    settings_[column.toUpper()].required = required ? 1 : 0;
    if (const int i = columnIndex(column); i >= 0)
        columns_[static_cast<std::size_t>(i)].required = required;
}

void Dataset::setRange(const QString& column, const QVariant& minimum, const QVariant& maximum) {
    Settings& s = settings_[column.toUpper()];
    s.minimum = minimum;
    s.maximum = maximum;
    if (const int i = columnIndex(column); i >= 0 && i < storedCount_) {
        // Starts from the store's column, not the live one, so a second setRange can widen an
        // earlier one back up to the store's bounds. Example: store maximum 999, setRange 0..500
        // then 0..800 gives 800. A lookup or calculated column only keeps the setting for the next
        // rebuild.
        Column c = storedColumns_[static_cast<std::size_t>(i)];
        applySettings(c);
        columns_[static_cast<std::size_t>(i)].minimum = c.minimum;
        columns_[static_cast<std::size_t>(i)].maximum = c.maximum;
    }
}

void Dataset::addLookupColumn(const QString& name, const QStringList& keyColumns, Dataset& source,
                              const QStringList& sourceKeyColumns, const QString& resultColumn) {
    // Keys pair up by position, so both lists must be non-empty and of equal length.
    if (keyColumns.isEmpty() || keyColumns.size() != sourceKeyColumns.size())
        throw db::Error(
            QStringLiteral("El campo %1 debe nombrar tantas claves como la tabla de la que toma su valor.")
                .arg(name));
    Column c;
    c.name = name;
    c.kind = ColumnKind::Lookup;
    c.readOnly = true;
    c.keyColumns = keyColumns;
    c.source = &source;
    c.sourceKeyColumns = sourceKeyColumns;
    c.resultColumn = resultColumn;
    extraColumns_.push_back(c);
    // Each source is connected once. A change there clears this dataset's calculated values and
    // emits derivedValuesChanged again, so chains of lookups pass the change along.
    if (!sources_.contains(&source)) {
        sources_.append(&source);
        connect(&source, &Dataset::contentChanged, this, &Dataset::invalidateDerived);
        connect(&source, &Dataset::derivedValuesChanged, this, &Dataset::invalidateDerived);
    }
    // The column count changes under open views, so they hear of a reset.
    if (isOpen()) {
        emit rowsAboutToBeReset();
        rebuildColumns();
        emit rowsReset();
    }
}

void Dataset::addCalculatedColumn(const QString& name, ColumnType type, int size) {
    Column c;
    c.name = name;
    c.kind = ColumnKind::Calculated;
    c.type = type;
    c.size = size;
    // Currency keeps Money::kScale digits; every other type keeps none.
    c.scale = type == ColumnType::Currency ? Money::kScale : 0;
    c.readOnly = true;
    extraColumns_.push_back(c);
    if (isOpen()) {
        emit rowsAboutToBeReset();
        rebuildColumns();
        emit rowsReset();
    }
}

void Dataset::setCalculateHandler(CalculateHandler handler) {
    calculate_ = std::move(handler);
    // Values cached from the old handler must not be shown.
    invalidateDerived();
}

void Dataset::invalidateDerived() {
    calcCache_.clear();
    emit derivedValuesChanged();
}

void Dataset::notifyContentChanged() {
    // The index and the last lookup hold pointers to rows that may no longer exist.
    lookupIndex_.clear();
    lastLookup_.reset();
    emit contentChanged();
}

// ---- values ----------------------------------------------------------------------------------
QVariant Dataset::lookupValue(const Row& row, const Column& c) const {
    // A closed or vanished source, a key that is not a stored column of this dataset, a blank key,
    // or a missing result column all give null without an error.
    if (!c.source || !c.source->isOpen())
        return QVariant();
    QVariantList keys;
    for (const QString& k : c.keyColumns) {
        const int i = columnIndex(k);
        if (i < 0 || i >= storedCount_)
            return QVariant();
        const QVariant& v = row[static_cast<std::size_t>(i)];
        if (isBlank(v))
            return QVariant();
        keys.append(v);
    }
    const Row* found = c.source->rowByKey(c.sourceKeyColumns, keys);
    const int result = c.source->columnIndex(c.resultColumn);
    if (!found || result < 0)
        return QVariant();
    // Reads the source's held row, never its edit buffer; the result may itself be a lookup or a
    // calculated value of the source.
    return c.source->valueOfRow(found, result, false);
}

const std::vector<QVariant>& Dataset::calculated(const Row& row, bool fromBuffer) const {
    // Buffer values are never cached, because every setValue changes the buffer; they are computed
    // again at each read.
    if (!fromBuffer) {
        const auto it = calcCache_.find(&row);
        if (it != calcCache_.end())
            return it->second;
    }
    std::vector<QVariant> values(static_cast<std::size_t>(calcCount_));
    if (calculate_) {
        // The handler's CalcRow holds a non-const Dataset, so dataset() can reach it.
        CalcRow r(const_cast<Dataset&>(*this), row, values);
        calculate_(r);
    }
    if (fromBuffer) {
        bufferCalc_ = std::move(values);
        // The reference stays good only until the next buffer calculation replaces bufferCalc_.
        return bufferCalc_;
    }
    // Reaching the limit drops every cached row and then stores this one.
    if (calcCache_.size() >= kCalcCacheLimit)
        calcCache_.clear();
    return calcCache_.insert_or_assign(&row, std::move(values)).first->second;
}

QVariant Dataset::valueOfRow(const Row* row, int column, bool fromBuffer) const {
    // With fromBuffer the row pointer is not read; buffer_ stands for the current row.
    const Row& r = fromBuffer ? buffer_ : *row;
    const Column& c = columns_[static_cast<std::size_t>(column)];
    switch (c.kind) {
    case ColumnKind::Stored:
        return r[static_cast<std::size_t>(column)];
    case ColumnKind::Lookup:
        return lookupValue(r, c);
    case ColumnKind::Calculated:
        break;
    }
    return calculated(r, fromBuffer)[static_cast<std::size_t>(calcSlot_[static_cast<std::size_t>(column)])];
}

QVariant Dataset::value(int row, int column) const {
    // Out of range gives null without fetching more rows; the current row reads the edit buffer
    // while editing.
    if (row < 0 || row >= fetchedRowCount() || column < 0 || column >= columnCount())
        return QVariant();
    return valueOfRow(visible_[static_cast<std::size_t>(row)], column, isEditing() && row == current_);
}

QVariant Dataset::value(int column) const {
    // The message counts columns from 1. With no current row (current_ -1) the value is null, not
    // an error.
    if (column < 0 || column >= columnCount())
        throw db::Error(QStringLiteral("No existe el campo número %1.").arg(column + 1));
    return value(current_, column);
}

QVariant Dataset::value(const QString& column) const {
    return value(current_, requireColumn(column));
}

bool Dataset::isNull(const QString& column) const {
    return isBlank(value(column));
}

QString Dataset::asString(const QString& column) const {
    const QVariant v = value(column);
    // Text comes back as it is; every other type goes through defaultText.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    return defaultText(v);
}

int Dataset::asInt(const QString& column) const {
    // Narrowed from the long value by a plain cast.
    return static_cast<int>(toLongLong(value(column)));
}

qlonglong Dataset::asLongLong(const QString& column) const {
    return toLongLong(value(column));
}

double Dataset::asDouble(const QString& column) const {
    return toDouble(value(column));
}

Money Dataset::asMoney(const QString& column) const {
    const QVariant v = value(column);
    if (isBlank(v))
        return Money();
    // The column name as the caller spelled it goes into any refusal.
    return coerceValue(v, ColumnType::Currency, Money::kScale, column).value<Money>();
}

QDate Dataset::asDate(const QString& column) const {
    const QVariant v = value(column);
    // Text holding a date is not read: anything but a date or a date-time gives an invalid date.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate();
}

QTime Dataset::asTime(const QString& column) const {
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.metaType().id() == QMetaType::QTime ? v.toTime() : QTime();
}

QDateTime Dataset::asDateTime(const QString& column) const {
    const QVariant v = value(column);
    // A plain date becomes that day at midnight.
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

bool Dataset::asBool(const QString& column) const {
    return value(column).toBool();
}

QString Dataset::displayText(const QString& column) const {
    return displayText(current_, requireColumn(column));
}

QString Dataset::displayText(int row, int column) const {
    if (column < 0 || column >= columnCount())
        return QString();
    // A row out of range formats a null value with the column's pattern.
    return formatValue(value(row, column), columns_[static_cast<std::size_t>(column)].displayPattern);
}

QString Dataset::editText(int row, int column) const {
    if (column < 0 || column >= columnCount())
        return QString();
    return data::editText(value(row, column), columns_[static_cast<std::size_t>(column)].displayPattern);
}

void Dataset::setValue(const QString& column, const QVariant& value) {
    setValue(requireColumn(column), value);
}

void Dataset::setValue(int column, const QVariant& value) {
    // The checks run in order: column number, edit state, kind and read-only, then the type.
    if (column < 0 || column >= columnCount())
        throw db::Error(QStringLiteral("No existe el campo número %1.").arg(column + 1));
    const Column& c = columns_[static_cast<std::size_t>(column)];
    if (!isEditing())
        throw db::Error(QStringLiteral("No se puede cambiar el campo %1: el registro no está en edición.")
                            .arg(c.messageName()));
    if (c.kind != ColumnKind::Stored || c.readOnly)
        throw db::Error(QStringLiteral("El campo %1 no se puede modificar.").arg(c.messageName()));
    QVariant coerced;
    try {
        coerced = coerceValue(value, c.type, c.scale, c.messageName());
    } catch (const ValidationError& e) {
        // The window takes the clerk to the field the refusal is about.
        throw ValidationError(e.message(), c.name);
    }
    // Cut only when the subclass asks; otherwise a text wider than the column waits for post to
    // refuse it.
    if (cutsLongText() && c.type == ColumnType::Text && c.size > 0 && coerced.toString().size() > c.size)
        coerced = coerced.toString().left(c.size);
    buffer_[static_cast<std::size_t>(column)] = coerced;
    modified_ = true;
    // Bound controls hear of the field first, then the grid repaints the current row.
    emit fieldChanged(c.name);
    emit rowChanged(current_);
}

} // namespace data
