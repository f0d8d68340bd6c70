/*
 * Reads the rows of one table, or of a statement over it, and writes edited rows back by key. On
 * open, prepare builds or reuses the select statement, loads field metadata from the system tables
 * once, and records for each result column which table field it is (fieldOf_) and whether it is a
 * blob (blob_). describeColumns turns this into Column descriptions, and openCursor binds the
 * statement and condition parameters. fetchRows serves rows given by showRows before any cursor
 * rows. Inserts, updates and deletes go through writer(), with a WHERE built by whereKey, and
 * afterWrite commits at once when the read transaction is the writer.
 */
#include "platform/data/table.h"

#include "platform/data/decimal.h"
#include "platform/data/sqltext.h"

#include <ibase.h>

#include <algorithm>
#include <limits>

namespace data {

namespace {

// A positive scale on an integer storage type makes the column Decimal. A blob of subtype 1 is
// Text, and any other blob is Binary. Unlisted types fall back to Text.
ColumnType typeOf(const db::ColumnInfo& c) {
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
        return c.scale > 0 ? ColumnType::Decimal : ColumnType::Integer;
    case SQL_INT64:
        return c.scale > 0 ? ColumnType::Decimal : ColumnType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Float;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::DateTime;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    case SQL_BLOB:
        return c.subType == 1 ? ColumnType::Text : ColumnType::Binary;
    default:
        return ColumnType::Text;
    }
}

// "DEFAULT 'S'", "default 0": the value a new row shows; empty when the server computes it.
std::optional<QVariant> literalDefault(QString source) {
    // The result is a null QVariant for an empty or NULL default, the unquoted text for a string
    // literal, an integer or Numeric for a number, and nullopt for anything else. loadMetadata
    // treats nullopt as a default the server computes.
    source = source.trimmed();
    if (source.startsWith(QLatin1String("default"), Qt::CaseInsensitive))
        source = source.mid(7).trimmed();
    if (source.isEmpty() || source.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (source.size() >= 2 && source.startsWith(QLatin1Char('\'')) && source.endsWith(QLatin1Char('\'')))
        return QVariant(source.mid(1, source.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
    if (const auto d = parseDecimal(source)) {
        if (d->exponent >= 0)
            return QVariant(static_cast<qlonglong>(d->digits * powerOfTen(d->exponent)));
        return QVariant::fromValue(db::Numeric{static_cast<std::int64_t>(d->digits), -d->exponent});
    }
    return std::nullopt;
}

} // namespace

// Every name passes through normalizedIdentifier here, so an invalid table, key or generator name
// makes the constructor throw db::Error. An empty generator stays empty and turns off key
// generation.
Table::Table(db::Connection& connection, db::Transaction& read, db::Transaction* update,
             const QString& tableName, const QStringList& keyColumns, const QString& generator,
             QObject* parent)
    : Dataset(parent), connection_(connection), read_(read), update_(update),
      table_(normalizedIdentifier(tableName)),
      generator_(generator.isEmpty() ? QString() : normalizedIdentifier(generator)) {
    for (const QString& k : keyColumns)
        keys_.append(normalizedIdentifier(k));
}

Table::~Table() = default;

QString Table::effectiveStatement() const {
    // A blank statement reads the whole table. The condition is added in both cases.
    const QString base = statement_.trimmed().isEmpty()
                             ? QStringLiteral("select * from ") + quoteIdentifier(table_)
                             : statement_;
    return addWhereCondition(base, condition_);
}

void Table::loadMetadata() {
    // Metadata is read once per object, since the table name cannot change.
    if (metadataLoaded_)
        return;
    // coalesce prefers the column's own null flag and default over its domain's. The two iif flags
    // mark computed and identity columns.
    db::Statement s(
        read_, QStringLiteral(
                   "select trim(rf.rdb$field_name), coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), "
                   "coalesce(rf.rdb$default_source, f.rdb$default_source), "
                   "iif(f.rdb$computed_blr is null, 0, 1), iif(rf.rdb$identity_type is null, 0, 1) "
                   "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                   "where rf.rdb$relation_name = :relation"));
    s.bind(QStringLiteral("relation"), table_);
    s.open();
    while (s.next()) {
        FieldMeta m;
        m.computed = s.value(3).toInt() == 1;
        m.identity = s.value(4).toInt() == 1;
        if (!s.isNull(2)) {
            // A literal default becomes the value a new row shows. Any other default is left for
            // the server to compute.
            if (const auto d = literalDefault(s.value(2).toString()))
                m.defaultValue = *d;
            else
                m.serverDefault = true;
        }
        // A column the server fills by itself is not the operator's to give.
        m.required = s.value(1).toInt() == 1 && !m.computed && !m.identity && !m.serverDefault;
        fieldMeta_.insert(s.value(0).toString(), m);
    }
    metadataLoaded_ = true;
}

// Needs select_ prepared. Columns are described in the statement's result order, which is also the
// order of fieldOf_ and blob_.
std::vector<Column> Table::describeColumns() const {
    std::vector<Column> columns;
    for (int i = 0; i < select_->columnCount(); ++i) {
        const db::ColumnInfo& info = select_->column(i);
        Column c;
        c.name = info.name;
        c.type = typeOf(info);
        c.scale = info.scale;
        // Only non-blob text has a width; text blobs get no size.
        if (c.type == ColumnType::Text && info.sqlType != SQL_BLOB)
            c.size = info.length;
        // What the store can hold: a larger number or a later date would come back as the
        // engine's English refusal.
        if (info.sqlType == SQL_SHORT && info.scale == 0) {
            // A SMALLINT with scale 0 holds -32768 through 32767.
            c.minimum = std::numeric_limits<qint16>::min();
            c.maximum = std::numeric_limits<qint16>::max();
        } else if (c.type == ColumnType::Date) {
            c.minimum = db::kFirstDate;
            c.maximum = db::kLastDate;
        } else if (c.type == ColumnType::DateTime) {
            c.minimum = QDateTime(db::kFirstDate, QTime(0, 0));
            c.maximum = QDateTime(db::kLastDate, QTime(23, 59, 59, 999));
        }
        // A result column counts as the table's own only when it comes from this table and names a
        // field. Columns from joins or expressions are read-only.
        const bool own = info.relation.compare(table_, Qt::CaseInsensitive) == 0 && !info.field.isEmpty();
        if (own) {
            // A field missing from fieldMeta_ gets a default FieldMeta: not required, no default,
            // not computed.
            const FieldMeta m = fieldMeta_.value(info.field.toUpper());
            c.required = m.required;
            c.defaultValue = m.defaultValue;
            c.readOnly = m.computed;
        } else {
            c.readOnly = true;
        }
        columns.push_back(c);
    }
    return columns;
}

void Table::prepare() {
    const QString sql = effectiveStatement();
    // The statement is rebuilt only when its text changes, so a plain reread reuses the one
    // already prepared.
    if (!select_ || select_->sql() != sql) {
        // The old statement is released before the new one is created.
        select_.reset();
        select_ = std::make_unique<db::Statement>(read_, sql);
    }
    loadMetadata();
    fieldOf_.clear();
    blob_.clear();
    for (int i = 0; i < select_->columnCount(); ++i) {
        const db::ColumnInfo& info = select_->column(i);
        // Computed fields get an empty entry in fieldOf_, so inserts and updates skip them the
        // same way as foreign columns.
        const bool own = info.relation.compare(table_, Qt::CaseInsensitive) == 0 && !info.field.isEmpty() &&
                         !fieldMeta_.value(info.field.toUpper()).computed;
        fieldOf_.push_back(own ? info.field.toUpper() : QString());
        blob_.push_back(info.sqlType == SQL_BLOB);
    }
}

void Table::openCursor() {
    // Bindings are cleared first, so a parameter dropped from either list does not linger.
    // Statement parameters are bound before condition parameters.
    select_->clearBindings();
    for (const auto& [name, value] : statementParams_)
        select_->bind(name, value);
    for (const auto& [name, value] : conditionParams_)
        select_->bind(name, value);
    select_->open();
    // exhausted_ is set only here and cleared on close, showRows or the end of the cursor.
    // hasPendingRows relies on it.
    exhausted_ = false;
}

void Table::open() {
    if (isOpen())
        return;
    prepare();
    // The columns are checked before the cursor opens, so a rejected shape throws without opening
    // anything.
    if (const QString problem = setStoredColumns(describeColumns()); !problem.isEmpty())
        throw db::Error(problem);
    openCursor();
    // The open is announced to views as a reset that lands on row 0.
    beginReset();
    setState(State::Browse);
    endReset(0);
}

void Table::close() {
    Dataset::close();
    if (select_)
        select_->close();
    exhausted_ = true;
    given_.clear();
}

void Table::reopen(bool keepRow, std::vector<RowPtr>* given) {
    checkBrowseMode();
    QVariantList key;
    std::vector<int> keyColumns;
    // The current row's key is captured only when every key column is in the result. If any is
    // missing, keyColumns is emptied and the row is kept by position instead.
    if (keepRow && currentRow() >= 0 && !keys_.isEmpty()) {
        for (const QString& k : keys_) {
            const int i = columnIndex(k);
            if (i < 0) {
                keyColumns.clear();
                break;
            }
            keyColumns.push_back(i);
            key.append(value(i));
        }
    }
    const int oldRow = keepRow ? currentRow() : 0;
    bool newShape = false;
    if (given != nullptr) {
        given_ = std::move(*given);
        // The rows are reversed so that fetchRows can pop them from the back in their original
        // order.
        std::reverse(given_.begin(), given_.end());
    } else {
        const QString before = select_ ? select_->sql() : QString();
        prepare();
        // A changed statement text may bring a different column set, which must be described
        // again.
        newShape = select_->sql() != before;
        openCursor();
    }
    beginReset();
    // A new statement may bring other columns; they change inside the reset the views see.
    const QString problem = newShape ? setStoredColumns(describeColumns()) : QString();
    // After a new shape, key positions may no longer match, so the key search is skipped. Without
    // a key, the old row index is used, which is 0 when keepRow is false.
    int row = keyColumns.empty() || newShape ? -1 : findRow(keyColumns, key);
    if (row < 0)
        row = oldRow;
    endReset(row);
    // The column problem is thrown only after endReset, so views are never left inside an
    // unfinished reset.
    if (!problem.isEmpty())
        throw db::Error(problem);
}

void Table::refresh() {
    if (!isOpen()) {
        open();
        return;
    }
    reopen(true);
}

void Table::setStatement(const QString& sql, const Parameters& params) {
    statement_ = sql;
    statementParams_ = params;
    if (isOpen())
        reopen(false);
}

void Table::setCondition(const QString& condition, const Parameters& params) {
    // Two conditions are the same only when their text matches and their parameters match in
    // order, with names compared case-insensitively and values compared through keyText.
    bool same = condition == condition_ && params.size() == conditionParams_.size();
    for (std::size_t i = 0; same && i < params.size(); ++i)
        same = params[i].first.compare(conditionParams_[i].first, Qt::CaseInsensitive) == 0 &&
               keyText(params[i].second) == keyText(conditionParams_[i].second);
    if (same)
        return;
    condition_ = condition;
    conditionParams_ = params;
    if (isOpen())
        reopen(false);
}

bool Table::showRows(const QStringList& columns, const std::vector<QVariantList>& rows) {
    // Refused while editing, because replacing the rows would drop the row being edited.
    if (!isOpen() || isEditing() || select_ == nullptr)
        return false;
    std::vector<int> from;
    for (int i = 0; i < storedColumnCount(); ++i) {
        // from[i] is the position in `columns` of stored column i. Any missing column returns
        // false before anything has changed.
        const int at = static_cast<int>(columns.indexOf(column(i).name));
        if (at < 0)
            return false;
        from.push_back(at);
    }
    std::vector<RowPtr> given;
    for (const QVariantList& values : rows) {
        auto row = std::make_unique<Row>(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            (*row)[i] = values.value(from[i]);
        given.push_back(std::move(row));
    }
    // What is left of the last read is not read on after these rows.
    select_->close();
    exhausted_ = true;
    // The same rows again (a receipt's lines with the amounts just written): the views hear of
    // the values that changed, not of new rows.
    std::vector<int> keys;
    for (const QString& key : keys_)
        keys.push_back(columnIndex(key));
    // Rows are replaced in place only when every key column is present and replaceRowsInPlace
    // accepts them. Otherwise the rows go through a full reopen that keeps the current key.
    if (std::find(keys.begin(), keys.end(), -1) == keys.end() && replaceRowsInPlace(given, keys))
        return true;
    reopen(true, &given);
    return true;
}

bool Table::fetchRows(int count, std::vector<RowPtr>& out) {
    // Given rows are served before the cursor. This returns true while they last, even when fewer
    // than count remain.
    if (!given_.empty()) {
        for (; count > 0 && !given_.empty(); --count) {
            out.push_back(std::move(given_.back()));
            given_.pop_back();
        }
        return true;
    }
    const int columns = select_->columnCount();
    for (int n = 0; n < count; ++n) {
        // At the end of the cursor it returns false, but rows already appended to out in this call
        // stay there.
        if (!select_->next()) {
            exhausted_ = true;
            return false;
        }
        auto row = std::make_unique<Row>(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i)
            (*row)[static_cast<std::size_t>(i)] = select_->value(i);
        out.push_back(std::move(row));
    }
    return true;
}

bool Table::hasPendingRows() const {
    return !given_.empty() || (select_ && !exhausted_ && select_->isOpen());
}

// A key must be one of the stored columns, since it is read from a Row, which holds only those.
int Table::keyIndex(const QString& key) const {
    const int i = columnIndex(key);
    if (i < 0 || i >= storedColumnCount())
        throw db::Error(
            QStringLiteral("La consulta de la tabla %1 no trae su columna clave %2.").arg(table_, key));
    return i;
}

// This is called twice: once with a null statement to build the text, then again to bind the
// values to the statement made from that text. A blank key value becomes "is null" with no
// parameter. With keys ID and LINEA holding 7 and blank, the text is "ID" = :k0 and "LINEA" is
// null.
QString Table::whereKey(const Row& values, db::Statement* bindTo) const {
    if (keys_.isEmpty())
        throw db::Error(
            QStringLiteral(
                "La tabla %1 no tiene columnas clave: no se puede modificar ni borrar un registro.")
                .arg(table_));
    QStringList parts;
    for (int k = 0; k < keys_.size(); ++k) {
        const QVariant& v = values[static_cast<std::size_t>(keyIndex(keys_[k]))];
        if (isBlank(v)) {
            parts.append(quoteIdentifier(keys_[k]) + QStringLiteral(" is null"));
        } else {
            const QString name = QStringLiteral("k%1").arg(k);
            parts.append(quoteIdentifier(keys_[k]) + QStringLiteral(" = :") + name);
            if (bindTo)
                bindTo->bind(name, v);
        }
    }
    return parts.join(QStringLiteral(" and "));
}

db::Transaction& Table::writer() const {
    return update_ ? *update_ : read_;
}

void Table::afterWrite() {
    // With its own update transaction, a write is committed by whoever owns that transaction.
    // Writing through the read transaction commits retaining, so the open cursor keeps its
    // results.
    if (!update_ || update_ == &read_)
        read_.commitRetaining();
}

void Table::validate(const Row& values, bool inserting) const {
    std::vector<int> skip;
    // When inserting with a generator, the first key column is exempt from the required check,
    // because writeInsert fills it in when it is blank.
    if (inserting && !generator_.isEmpty() && !keys_.isEmpty())
        skip.push_back(keyIndex(keys_.first()));
    checkRequiredAndWidths(values, skip);
}

void Table::checkColumnValue(int i, const QVariant& v, bool required, const QString& label) const {
    Dataset::checkColumnValue(i, v, required, label);
    // Only text values get the control-character check and the WIN1252 check.
    if (v.metaType().id() != QMetaType::QString)
        return;
    checkControlCharacters(v.toString(), label, column(i).name);
    QString offending;
    if (!db::fitsWin1252(v.toString(), &offending))
        throw ValidationError(
            QStringLiteral("El campo %1 contiene el carácter \"%2\", que la base de datos no puede guardar.")
                .arg(label, offending),
            column(i).name);
}

void Table::writeInsert(Row& values) {
    db::Transaction& tx = writer();
    // The next generator value is taken in the writer transaction and only when the first key
    // column is blank, so a key the caller gives is kept.
    if (!generator_.isEmpty() && !keys_.isEmpty()) {
        const int k = keyIndex(keys_.first());
        if (isBlank(values[static_cast<std::size_t>(k)])) {
            const QVariant next = db::queryValue(
                tx,
                QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(quoteIdentifier(generator_)));
            values[static_cast<std::size_t>(k)] =
                coerceValue(next, column(k).type, column(k).scale, column(k).caption());
        }
    }
    QStringList names;
    QStringList params;
    QStringList returning;
    std::vector<int> written;
    std::vector<int> returned;
    for (int i = 0; i < storedColumnCount(); ++i) {
        const QString& field = fieldOf_[static_cast<std::size_t>(i)];
        if (field.isEmpty())
            continue;
        returning.append(quoteIdentifier(field));
        returned.push_back(i);
        // A column left null takes the server's default.
        const QVariant& v = values[static_cast<std::size_t>(i)];
        // A null or invalid value is left out of the column list, so the server's default applies.
        // With no values at all, the statement becomes "default values".
        if (!v.isValid() || v.isNull())
            continue;
        names.append(quoteIdentifier(field));
        // Parameter names use the stored column index, so they stay unique. For example, with own
        // columns ID at 0 and NOMBRE at 1 and NOMBRE null, the statement is insert into "T" ("ID")
        // values (:p0) returning "ID", "NOMBRE".
        params.append(QStringLiteral(":p%1").arg(i));
        written.push_back(i);
    }
    QString sql = QStringLiteral("insert into ") + quoteIdentifier(table_);
    sql += names.isEmpty()
               ? QStringLiteral(" default values")
               : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                     params.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!returning.isEmpty())
        sql += QStringLiteral(" returning ") + returning.join(QStringLiteral(", "));
    db::Statement s(tx, sql);
    for (int i : written)
        s.bind(QStringLiteral("p%1").arg(i), values[static_cast<std::size_t>(i)]);
    s.execute();
    for (std::size_t r = 0; r < returned.size(); ++r)
        values[static_cast<std::size_t>(returned[r])] = s.value(static_cast<int>(r));
    afterWrite();
}

void Table::writeUpdate(const Row& original, const Row& values, const std::vector<int>& changed) {
    QStringList sets;
    QStringList unchanged;
    std::vector<int> written;
    std::vector<int> checked;
    for (int i : changed) {
        const QString& field = fieldOf_[static_cast<std::size_t>(i)];
        // Changed columns that are not the table's own fields, or are computed, are skipped.
        if (field.isEmpty())
            continue;
        sets.append(quoteIdentifier(field) + QStringLiteral(" = :p%1").arg(i));
        written.push_back(i);
        // Two clerks may save the same record: the row is written only while each field this
        // save changes still holds what was read, so the later save cannot silently overwrite the
        // earlier one. Fields it leaves alone are not compared, so both clerks' edits of
        // different fields go through. Blobs (pictures, long notes) are not compared.
        if (!blob_[static_cast<std::size_t>(i)]) {
            // "is not distinct from" treats two nulls as equal, so a field read as null still
            // matches when it is still null.
            unchanged.append(quoteIdentifier(field) + QStringLiteral(" is not distinct from :o%1").arg(i));
            checked.push_back(i);
        }
    }
    if (sets.isEmpty())
        return;
    db::Transaction& tx = writer();
    QString sql = QStringLiteral("update ") + quoteIdentifier(table_) + QStringLiteral(" set ") +
                  sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + whereKey(original, nullptr);
    if (!unchanged.isEmpty())
        sql += QStringLiteral(" and ") + unchanged.join(QStringLiteral(" and "));
    db::Statement s(tx, sql);
    for (int i : written)
        s.bind(QStringLiteral("p%1").arg(i), values[static_cast<std::size_t>(i)]);
    for (int i : checked)
        s.bind(QStringLiteral("o%1").arg(i), original[static_cast<std::size_t>(i)]);
    // Key values are bound only after the statement exists, with the same k names used in its
    // text.
    whereKey(original, &s);
    // The writer reads with the newest committed version and waits for a row another clerk is
    // saving: once that save is committed the engine reads the row again and the condition above
    // decides, so a save that waited needs no second attempt. A lock error here means the wait ran
    // out while the other clerk still held the row (or a third save took it in that instant): the
    // clerk is told which of his fields were not saved.
    try {
        s.execute();
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        QStringList names;
        for (int i : written)
            names.append(column(i).messageName());
        throw db::Error(
            QStringLiteral("Otro usuario está modificando el mismo registro en este momento, y sus "
                           "cambios no se guardaron.\nCampos que usted cambió: %1.\nEspere un "
                           "momento y vuelva a intentarlo; si el aviso se repite, cancele y vuelva "
                           "a hacer sus cambios.")
                .arg(names.join(QStringLiteral(", "))),
            e.sqlCode(), e.gdsCode());
    }
    // Zero affected rows means the key found no row or a compared field had changed.
    // changedByOthers tells the two cases apart by reading the row again.
    if (s.affectedRows() == 0) {
        if (const auto fields = changedByOthers(original, checked))
            throw db::Error(
                QStringLiteral(
                    "Otro usuario modificó este registro mientras usted lo editaba, y sus cambios no se "
                    "guardaron para no borrar los de él.\n%1Cancele la edición para ver los datos actuales "
                    "y vuelva a hacer sus cambios.")
                    .arg(fields->isEmpty() ? QString()
                                           : QStringLiteral("Campos que cambió: %1.\n")
                                                 .arg(fields->join(QStringLiteral(", ")))),
                0, isc_update_conflict);
        throw db::Error(
            QStringLiteral("No se pudo guardar: otro usuario borró este registro mientras usted lo "
                           "editaba.\nCancele la edición para ver los datos actuales."));
    }
    afterWrite();
}

std::optional<QStringList> Table::changedByOthers(const Row& original,
                                                  const std::vector<int>& checked) const {
    QStringList names;
    for (int i : checked)
        names.append(quoteIdentifier(fieldOf_[static_cast<std::size_t>(i)]));
    // Column 0 of the query is the constant 1, so the stored value of checked[n] is column n + 1.
    // The row is looked up by the key it was read with.
    db::Statement s(
        writer(),
        QStringLiteral("select 1") +
            (names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(QStringLiteral(", "))) +
            QStringLiteral(" from ") + quoteIdentifier(table_) + QStringLiteral(" where ") +
            whereKey(original, nullptr));
    whereKey(original, &s);
    s.open();
    if (!s.next())
        return std::nullopt;
    QStringList fields;
    for (std::size_t n = 0; n < checked.size(); ++n) {
        const int i = checked[n];
        if (!sameValue(s.value(static_cast<int>(n) + 1), original[static_cast<std::size_t>(i)]))
            fields.append(column(i).messageName());
    }
    s.close();
    return fields;
}

void Table::writeDelete(const Row& values) {
    db::Transaction& tx = writer();
    const QString sql = QStringLiteral("delete from ") + quoteIdentifier(table_) + QStringLiteral(" where ") +
                        whereKey(values, nullptr);
    db::Statement s(tx, sql);
    whereKey(values, &s);
    s.execute();
    afterWrite();
}

QVariantList Table::currentKey() const {
    // Key values are in keys_ order, which is the order moveToKey expects.
    QVariantList key;
    for (const QString& k : keys_)
        key.append(value(k));
    return key;
}

bool Table::moveToKey(const QVariantList& keyValues) {
    return locate(keys_, keyValues);
}

} // namespace data
