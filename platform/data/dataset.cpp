/*
 * Keeps a table's rows in memory and pulls them in batches as views and the cursor need them.
 * rows_ owns every fetched row; visible_ holds pointers to those that pass the link test and the
 * filter, plus the pending new row during an insert. current_, bof_ and eof_ index visible_. Edits
 * go through buffer_ and original_, and post or cancel returns the state to Browse, with virtual
 * write hooks persisting the change. Every move, search, filter change and new row first calls
 * checkBrowseMode, which posts a modified edit or drops an unmodified one. Resets clear
 * calcCache_, lookupIndex_ and lastLookup_, and signals keep attached models in step.
 */
#include "platform/data/dataset.h"

#include "platform/data/displayformat.h"
#include "platform/db/database.h"

#include <algorithm>

namespace data {

namespace {

// The smallest batch ensureFetched asks for: ensureFetched(10) on an empty set fetches max(64, 10)
// = 64 rows.
constexpr int kFetchBatch = 64;

} // namespace

// ---------------------------------------------------------------------------------------------
Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// An open edit is cancelled before the reset, so a pending new row is dropped rather than left in
// visible_. resetting_ is cleared at once, because no fetch follows to end the reset.
void Dataset::close() {
    if (!isOpen())
        return;
    if (isEditing())
        cancel();
    beginReset();
    resetting_ = false;
    current_ = -1;
    bof_ = eof_ = true;
    state_ = State::Inactive;
    emit rowsReset();
    emit stateChanged(state_);
    emit currentRowChanged(current_);
    notifyContentChanged();
}

// ---- fetching --------------------------------------------------------------------------------
bool Dataset::fetchRows(int, std::vector<RowPtr>&) {
    // The base class supplies no rows; a dataset that reads rows overrides this.
    return false;
}

bool Dataset::passes(const Row& row) const {
    // The link test comes first; the filter is applied only when filtering is on and the
    // expression is not empty.
    if (!rowPassesLink(row))
        return false;
    if (!filtered_ || filter_.isEmpty())
        return true;
    return filter_.matches([&](int column) { return valueOfRow(&row, column, false); });
}

// Every fetched row goes into rows_, even one the filter hides, so refilter can show it later
// without fetching again. The result tells whether anything was fetched, not whether anything was
// shown, so callers keep looping past batches the filter hides entirely. For example, with 10 rows
// shown and 3 of 8 fresh rows passing, views hear rows 10 to 12 inserted. During a reset no row
// signals go out, because views hear rowsReset instead.
bool Dataset::fetchBatch(int count) {
    if (!hasPendingRows())
        return false;
    std::vector<RowPtr> fresh;
    fetchRows(count, fresh);
    std::vector<Row*> shown;
    for (const RowPtr& r : fresh)
        if (passes(*r))
            shown.push_back(r.get());
    for (RowPtr& r : fresh)
        rows_.push_back(std::move(r));
    if (!shown.empty()) {
        const int first = fetchedRowCount();
        const int last = first + static_cast<int>(shown.size()) - 1;
        if (!resetting_)
            emit rowsAboutToBeInserted(first, last);
        visible_.insert(visible_.end(), shown.begin(), shown.end());
        if (!resetting_)
            emit rowsInserted(first, last);
    }
    return !fresh.empty();
}

void Dataset::ensureFetched(int rows) {
    // Stops when a batch comes back empty, so a source that claims pending rows but yields none
    // cannot loop forever.
    while (fetchedRowCount() < rows && hasPendingRows())
        if (!fetchBatch(std::max(kFetchBatch, rows - fetchedRowCount())))
            break;
}

void Dataset::fetchAll() {
    while (hasPendingRows())
        if (!fetchBatch(4096))
            break;
}

int Dataset::rowCount() {
    if (!isOpen())
        return 0;
    // Counting fetches every remaining row, so a row count on a large table reads all of it.
    fetchAll();
    return fetchedRowCount();
}

bool Dataset::canFetchMore() const {
    return isOpen() && hasPendingRows();
}

void Dataset::fetchMore(int rows) {
    const int before = fetchedRowCount();
    // Keeps fetching until at least one row is shown or nothing is pending, so a batch the filter
    // hides entirely still lets a view grow.
    while (fetchedRowCount() == before && hasPendingRows())
        if (!fetchBatch(rows))
            break;
}

bool Dataset::isEmpty() {
    if (!isOpen())
        return true;
    // One fetched row is enough to answer.
    ensureFetched(1);
    return visible_.empty();
}

// ---- cursor ----------------------------------------------------------------------------------
void Dataset::failNotOpen() const {
    throw db::Error(QStringLiteral("La tabla no está abierta."));
}

// The flags are updated even when the row is unchanged; the signal fires only on a real move. The
// cache of the row moved to is dropped, so its calculated values are worked out again.
void Dataset::moveCurrent(int row, bool bof, bool eof) {
    bof_ = bof;
    eof_ = eof;
    if (row == current_)
        return;
    current_ = row;
    // A row moved to shows freshly calculated values.
    if (row >= 0)
        calcCache_.erase(visible_[static_cast<std::size_t>(row)]);
    emit currentRowChanged(row);
}

int Dataset::indexOfVisible(const Row* row) const {
    const auto it = std::find(visible_.begin(), visible_.end(), row);
    return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

void Dataset::first() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    ensureFetched(1);
    // On an empty set the cursor is -1, with both bof_ and eof_ set.
    if (visible_.empty())
        moveCurrent(-1, true, true);
    else
        moveCurrent(0, true, false);
}

void Dataset::last() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    fetchAll();
    if (visible_.empty())
        moveCurrent(-1, true, true);
    else
        moveCurrent(fetchedRowCount() - 1, false, true);
}

void Dataset::next() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    // With no current row, the cursor stays at -1 with both flags set.
    if (current_ < 0) {
        moveCurrent(-1, true, true);
        return;
    }
    // One row past the next is fetched to learn whether a next row exists. With current 4 and 5
    // rows, 4 + 1 < 5 fails, so the cursor stays at 4 with eof_ set.
    ensureFetched(current_ + 2);
    if (current_ + 1 < fetchedRowCount())
        moveCurrent(current_ + 1, false, false);
    else
        moveCurrent(current_, false, true);
}

void Dataset::prior() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    // Moving back never fetches: every earlier row is already in visible_.
    if (current_ < 0)
        moveCurrent(-1, true, true);
    else if (current_ == 0)
        moveCurrent(0, true, false);
    else
        moveCurrent(current_ - 1, false, false);
}

bool Dataset::moveTo(int row) {
    // A row already current returns true without resolving a pending edit.
    if (!isOpen() || row < 0)
        return false;
    if (row == current_)
        return true;
    ensureFetched(row + 1);
    if (row >= fetchedRowCount())
        return false;
    // Leaving an untouched new row drops it, which shifts the rows after it.
    const Row* target = visible_[static_cast<std::size_t>(row)];
    checkBrowseMode();
    // The target is found again after the edit is resolved. With a pending row at 2, moveTo(5)
    // lands on index 4 once the pending row is dropped.
    const int now = indexOfVisible(target);
    // The target was itself the dropped row.
    if (now < 0)
        return false;
    moveCurrent(now, false, false);
    return true;
}

// A blank value on either side matches only a blank on the other. Text columns compare by prefix
// and/or ignoring case when asked, so the key "Gar" with partialKey matches "García", and matches
// "garcía" only with caseInsensitive. Every other value must compare equal through compareValues,
// and a pair it cannot compare does not match.
bool Dataset::rowMatches(const Row* row, const std::vector<int>& columns, const QVariantList& values,
                         LocateOptions options) const {
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const QVariant v = valueOfRow(row, columns[k], false);
        const QVariant& wanted = values.at(static_cast<qsizetype>(k));
        if (isBlank(wanted) || isBlank(v)) {
            if (isBlank(wanted) != isBlank(v))
                return false;
            continue;
        }
        if ((options.caseInsensitive || options.partialKey) && v.metaType().id() == QMetaType::QString) {
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = v.toString();
            const QString key = wanted.toString();
            if (options.partialKey ? !text.startsWith(key, cs) : text.compare(key, cs) != 0)
                return false;
            continue;
        }
        const auto c = compareValues(v, wanted);
        if (!c || *c != 0)
            return false;
    }
    return true;
}

// Fetches 256 rows at a time only while the search runs past the fetched rows; the pending new row
// is never a match. -1 means every row was read without a match.
int Dataset::findRow(const std::vector<int>& columns, const QVariantList& values, LocateOptions options) {
    for (int i = 0;; ++i) {
        while (i >= fetchedRowCount()) {
            if (!hasPendingRows() || !fetchBatch(256))
                return -1;
        }
        const Row* row = visible_[static_cast<std::size_t>(i)];
        if (row != pendingRow_.get() && rowMatches(row, columns, values, options))
            return i;
    }
}

bool Dataset::locate(const QStringList& columns, const QVariantList& values, LocateOptions options) {
    if (!isOpen())
        failNotOpen();
    if (columns.size() != values.size())
        throw db::Error(QStringLiteral("La búsqueda debe dar un valor por campo."));
    std::vector<int> indexes;
    for (const QString& c : columns)
        indexes.push_back(requireColumn(c));
    checkBrowseMode();
    const int row = findRow(indexes, values, options);
    if (row < 0)
        return false;
    moveCurrent(row, false, false);
    return true;
}

namespace {

// The same values, of the same types: what surely finds the same row again.
bool sameKey(const QVariantList& a, const QVariantList& b) {
    if (a.size() != b.size())
        return false;
    // Type must match too: an int 5 and a qlonglong 5 are not the same key here, so such a call
    // falls through to the index.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).metaType() != b.at(i).metaType() || a.at(i) != b.at(i))
            return false;
    return true;
}

} // namespace

const Dataset::Row* Dataset::rowByKey(const QStringList& columns, const QVariantList& values) {
    if (!isOpen())
        return nullptr;
    // A repeat of the last request, including one that found nothing, is answered from
    // lastLookup_.
    if (lastLookup_ && lastLookup_->columns == columns && sameKey(lastLookup_->values, values))
        return lastLookup_->row;
    // Index names are uppercased and joined with the 0x1f control character, so ["ID", "Tipo"] and
    // ["id", "TIPO"] share one index.
    const QString signature = columns.join(QChar(0x1f)).toUpper();
    auto it = lookupIndex_.find(signature);
    if (it == lookupIndex_.end()) {
        std::vector<int> indexes;
        for (const QString& c : columns) {
            const int i = columnIndex(c);
            // An unknown column returns nullptr before anything is fetched or indexed.
            if (i < 0)
                return nullptr;
            indexes.push_back(i);
        }
        fetchAll();
        QHash<QString, const Row*> index;
        index.reserve(fetchedRowCount());
        for (const Row* row : visible_) {
            if (row == pendingRow_.get())
                continue;
            QString key;
            for (int i : indexes)
                key += keyText(valueOfRow(row, i, false)) + QChar(0x1f);
            // With duplicate keys, the first row in visible_ order is the one found.
            if (!index.contains(key))
                index.insert(key, row);
        }
        it = lookupIndex_.insert(signature, index);
    }
    QString key;
    for (const QVariant& v : values)
        key += keyText(v) + QChar(0x1f);
    // A key absent from the index gives nullptr, which is cached as well.
    const Row* found = it->value(key, nullptr);
    lastLookup_ = LastLookup{columns, values, found};
    return found;
}

QVariant Dataset::lookup(const QStringList& keyColumns, const QVariantList& keyValues,
                         const QString& resultColumn) {
    // The result column is checked before the key, so an unknown result column fails even when no
    // row would match.
    const int result = requireColumn(resultColumn);
    const Row* row = rowByKey(keyColumns, keyValues);
    return row ? valueOfRow(row, result, false) : QVariant();
}

const Dataset::Row* Dataset::currentStoredRow() const {
    // The row returned may be the pending new row during an insert.
    if (current_ < 0 || current_ >= fetchedRowCount())
        return nullptr;
    return visible_[static_cast<std::size_t>(current_)];
}

// ---- resets ----------------------------------------------------------------------------------
void Dataset::beginReset() {
    // Views hear of the reset before anything is cleared; resetting_ then silences fetchBatch's
    // row signals until endReset.
    emit rowsAboutToBeReset();
    resetting_ = true;
    visible_.clear();
    rows_.clear();
    pendingRow_.reset();
    rowBeforeInsert_ = nullptr;
    calcCache_.clear();
    lookupIndex_.clear();
    lastLookup_.reset();
}

void Dataset::endReset(int row) {
    try {
        // Enough rows are fetched to reach the requested row, which is then clamped: row 7 with
        // only 5 rows gives current 4. bof_ is set at row 0 or on an empty set; eof_ only on an
        // empty set.
        ensureFetched(std::max(row, 0) + 1);
    } catch (const db::Error&) {
        // The views were told a reset began; they must hear it ended before the error goes on.
        resetting_ = false;
        current_ = -1;
        emit rowsReset();
        emit currentRowChanged(current_);
        throw;
    }
    resetting_ = false;
    const int count = fetchedRowCount();
    current_ = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    bof_ = current_ <= 0;
    eof_ = count == 0;
    emit rowsReset();
    emit currentRowChanged(current_);
    notifyContentChanged();
}

bool Dataset::replaceRowsInPlace(std::vector<RowPtr>& rows, const std::vector<int>& keyColumns) {
    // Gives false, changing nothing, unless the set is browsing with no pending row, key columns
    // are given, no filter is active, and every fetched row is shown, in the same number as the
    // rows given.
    if (!isOpen() || isEditing() || resetting_ || pendingRow_ || keyColumns.empty() ||
        (filtered_ && !filter_.isEmpty()) || rows.size() != visible_.size() ||
        rows_.size() != visible_.size())
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& held = *visible_[i];
        const Row& given = *rows[i];
        if (given.size() != held.size() || !rowPassesLink(given))
            return false;
        for (const int key : keyColumns) {
            const auto k = static_cast<std::size_t>(key);
            // Each given row must keep the held row's key values, compared by equality or by
            // sameValue, so rows are matched by position.
            if (k >= held.size() || (held[k] != given[k] && !sameValue(held[k], given[k])))
                return false;
        }
    }
    std::vector<std::pair<int, QList<int>>> changes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& held = *visible_[i];
        Row& given = *rows[i];
        QList<int> columns;
        // Only stored columns are compared directly; the derived columns are checked afterwards.
        for (int c = 0; c < storedCount_; ++c)
            if (held[static_cast<std::size_t>(c)] != given[static_cast<std::size_t>(c)])
                columns.append(c);
        if (columns.isEmpty())
            continue;
        // A looked-up value follows its key columns, the other dataset being as it was; a
        // calculated one may follow any value of the row.
        std::vector<std::pair<int, QVariant>> looked;
        // Lookups are read before the swap only when one of their key columns changed. For
        // example, if column 3 changes and is the key of the lookup in column 8, and that lookup
        // now reads differently, views hear [3, 8] for the row.
        for (int c = storedCount_; c < columnCount(); ++c) {
            const Column& lookup = columns_[static_cast<std::size_t>(c)];
            if (lookup.kind != ColumnKind::Lookup)
                continue;
            for (const QString& key : lookup.keyColumns)
                if (columns.contains(columnIndex(key))) {
                    looked.emplace_back(c, lookupValue(held, lookup));
                    break;
                }
        }
        const std::vector<QVariant> calculatedBefore =
            calcCount_ > 0 ? calculated(held, false) : std::vector<QVariant>();
        held = std::move(given);
        calcCache_.erase(&held);
        for (const auto& [c, before] : looked)
            if (lookupValue(held, columns_[static_cast<std::size_t>(c)]) != before)
                columns.append(c);
        if (calcCount_ > 0) {
            const std::vector<QVariant>& after = calculated(held, false);
            for (int c = storedCount_; c < columnCount(); ++c) {
                if (columns_[static_cast<std::size_t>(c)].kind != ColumnKind::Calculated)
                    continue;
                const auto slot = static_cast<std::size_t>(calcSlot_[static_cast<std::size_t>(c)]);
                if (after[slot] != calculatedBefore[slot])
                    columns.append(c);
            }
        }
        changes.emplace_back(static_cast<int>(i), std::move(columns));
    }
    if (changes.empty())
        return true;
    // Views hear only which cells changed, so selection and scroll position survive where a reset
    // would lose them.
    for (const auto& [row, columns] : changes)
        emit valuesChanged(row, columns);
    notifyContentChanged();
    return true;
}

// Rebuilds visible_ from the rows already fetched without reading the source again; endReset(0)
// puts the cursor on the first row and may fetch more to reach it.
void Dataset::refilter() {
    emit rowsAboutToBeReset();
    resetting_ = true;
    visible_.clear();
    for (const RowPtr& r : rows_)
        if (passes(*r))
            visible_.push_back(r.get());
    calcCache_.clear();
    endReset(0);
}

void Dataset::setState(State state) {
    // Setting the same state emits nothing.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

// ---- editing ---------------------------------------------------------------------------------
void Dataset::checkBrowseMode() {
    if (!isEditing())
        return;
    // A modified edit is posted, and a failing post throws to the caller of the move; an
    // unmodified edit is dropped.
    if (modified_)
        post();
    else
        cancel();
}

void Dataset::prepareNewRow(Row&) {}

bool Dataset::rowPassesLink(const Row&) const {
    return true;
}

void Dataset::append() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    const int position = fetchedRowCount();
    // Defaults are coerced to each column's type, and prepareNewRow may then change the values.
    Row values(static_cast<std::size_t>(storedCount_));
    for (int i = 0; i < storedCount_; ++i) {
        const Column& c = columns_[static_cast<std::size_t>(i)];
        if (c.defaultValue.isValid())
            values[static_cast<std::size_t>(i)] =
                coerceValue(c.defaultValue, c.type, c.scale, c.messageName());
    }
    prepareNewRow(values);
    // Kept so cancel can return to the row that was current.
    rowBeforeInsert_ = currentStoredRow();
    emit rowsAboutToBeInserted(position, position);
    // The new row enters visible_ at the end of the fetched rows but joins rows_ only when posted.
    pendingRow_ = std::make_unique<Row>(values);
    visible_.insert(visible_.begin() + position, pendingRow_.get());
    emit rowsInserted(position, position);
    buffer_ = values;
    // original_ is all blank, so a post compares the new values against blanks.
    original_ = Row(static_cast<std::size_t>(storedCount_));
    modified_ = false;
    current_ = position;
    bof_ = eof_ = false;
    state_ = State::Insert;
    emit stateChanged(state_);
    emit currentRowChanged(current_);
}

void Dataset::insert() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    // Taken after checkBrowseMode, because dropping a pending row could shift the rows.
    const Row* before = currentStoredRow();
    append();
    // Same new row, placed before the row that was current.
    const int at = before ? indexOfVisible(before) : 0;
    const int from = current_;
    // With current row 2 of 6, append places the row at 6; it is then removed there and reinserted
    // at 2, which becomes current. With no current row, it moves to 0.
    if (at >= 0 && at < from) {
        emit rowsAboutToBeRemoved(from, from);
        visible_.erase(visible_.begin() + from);
        emit rowsRemoved(from, from);
        emit rowsAboutToBeInserted(at, at);
        visible_.insert(visible_.begin() + at, pendingRow_.get());
        emit rowsInserted(at, at);
        current_ = at;
        emit currentRowChanged(current_);
    }
}

void Dataset::edit() {
    if (!isOpen())
        failNotOpen();
    // Calling edit while already editing keeps the changes made so far.
    if (isEditing())
        return;
    const Row* row = currentStoredRow();
    if (!row)
        throw db::Error(QStringLiteral("No hay ningún registro para modificar."));
    original_ = *row;
    buffer_ = *row;
    modified_ = false;
    setState(State::Edit);
}

void Dataset::checkRequiredAndWidths(const Row& values, const std::vector<int>& skip) const {
    for (int i = 0; i < storedCount_; ++i) {
        // A skipped column is exempt only from the required test; its width and range are still
        // checked.
        const bool required = std::find(skip.begin(), skip.end(), i) == skip.end();
        checkColumnValue(i, values[static_cast<std::size_t>(i)], required,
                         columns_[static_cast<std::size_t>(i)].messageName());
    }
}

void Dataset::checkColumnValue(int column, const QVariant& v, bool required, const QString& label) const {
    const Column& c = columns_[static_cast<std::size_t>(column)];
    if (required && c.required && (isBlank(v) || isBlankText(v)))
        throw ValidationError(QStringLiteral("El campo %1 debe tener un valor.").arg(label), c.name);
    // Text width is refused here only when the dataset does not cut long text. typedValue checks
    // width itself when it does, so a typed value is always refused when too long, but a posted
    // row with long text passes when cutting is on.
    if (c.type == ColumnType::Text && c.size > 0 && !cutsLongText() && v.toString().size() > c.size)
        throw ValidationError(
            QStringLiteral("El campo %1 admite como máximo %2 caracteres.").arg(label).arg(c.size), c.name);
    checkRange(v, c.minimum, c.maximum, label, c.name);
}

QVariant Dataset::typedValue(const QString& column, const QVariant& value, const QString& label) const {
    const int i = requireColumn(column);
    const Column& c = columns_[static_cast<std::size_t>(i)];
    const QString name = label.isEmpty() ? c.messageName() : label;
    QVariant v;
    try {
        v = coerceValue(value, c.type, c.scale, name);
    } catch (const ValidationError& e) {
        // A coercion error is thrown again carrying the column's name.
        throw ValidationError(e.message(), c.name);
    }
    if (cutsLongText() && c.type == ColumnType::Text && c.size > 0 && v.toString().size() > c.size)
        throw ValidationError(
            QStringLiteral("El campo %1 admite como máximo %2 caracteres.").arg(name).arg(c.size), c.name);
    checkColumnValue(i, v, true, name);
    return v;
}

void Dataset::validate(const Row& values, bool) const {
    checkRequiredAndWidths(values, {});
}

void Dataset::writeInsert(Row&) {}
void Dataset::writeUpdate(const Row&, const Row&, const std::vector<int>&) {}
void Dataset::writeDelete(const Row&) {}

int Dataset::addEditorFlush(std::function<void()> flush) {
    // Ids only grow, so removing one entry never hits another's.
    const int id = nextFlushId_++;
    editorFlushes_.emplace_back(id, std::move(flush));
    return id;
}

void Dataset::removeEditorFlush(int id) {
    std::erase_if(editorFlushes_, [id](const auto& entry) { return entry.first == id; });
}

void Dataset::post() {
    if (!isEditing())
        throw db::Error(QStringLiteral("No hay cambios que guardar: el registro no está en edición."));
    // The list is copied before running, so a flush that adds or removes entries does not disturb
    // the loop.
    const auto flushes = editorFlushes_;
    for (const auto& [id, flush] : flushes)
        flush();
    const bool inserting = state_ == State::Insert;
    validate(buffer_, inserting);
    // Taken before the insert branch: moving pendingRow_ into rows_ moves only the pointer, so
    // this address stays valid.
    Row* row = visible_[static_cast<std::size_t>(current_)];
    if (inserting) {
        Row values = buffer_;
        // writeInsert may change the values, and they are copied back to both the row and buffer_.
        writeInsert(values);
        *pendingRow_ = values;
        buffer_ = values;
        // The new row joins the fetched rows after the row shown before it.
        const Row* previous = current_ > 0 ? visible_[static_cast<std::size_t>(current_ - 1)] : nullptr;
        auto at = rows_.begin();
        if (previous) {
            at = std::find_if(rows_.begin(), rows_.end(),
                              [&](const RowPtr& r) { return r.get() == previous; });
            // When the previous row is not in rows_, the new row goes at the end; with no previous
            // row, it goes at the front.
            at = at == rows_.end() ? rows_.end() : at + 1;
        }
        rows_.insert(at, std::move(pendingRow_));
        rowBeforeInsert_ = nullptr;
    } else {
        std::vector<int> changed;
        // Only columns whose value changed are passed to writeUpdate, compared by sameValue.
        for (int i = 0; i < storedCount_; ++i)
            if (!sameValue(original_[static_cast<std::size_t>(i)], buffer_[static_cast<std::size_t>(i)]))
                changed.push_back(i);
        writeUpdate(original_, buffer_, changed);
        *row = buffer_;
    }
    calcCache_.erase(row);
    modified_ = false;
    setState(State::Browse);
    emit rowChanged(current_);
    notifyContentChanged();
    // The callback runs last, after views have heard of the change.
    if (afterPost_)
        afterPost_(*this);
}

void Dataset::cancel() {
    if (state_ == State::Edit) {
        // The row itself was never changed; only the buffer is restored.
        buffer_ = original_;
        modified_ = false;
        setState(State::Browse);
        emit rowChanged(current_);
        return;
    }
    if (state_ != State::Insert)
        return;
    // Leave the insert state before anyone hears of the removal: a grid that moves its current
    // row in answer would otherwise post the very row being cancelled.
    state_ = State::Browse;
    const int at = indexOfVisible(pendingRow_.get());
    if (at >= 0) {
        emit rowsAboutToBeRemoved(at, at);
        visible_.erase(visible_.begin() + at);
        emit rowsRemoved(at, at);
    }
    pendingRow_.reset();
    modified_ = false;
    // The cursor goes back to the row that was current before the insert. When that row is gone,
    // the cursor stays at the removed row's index, clamped to the rows left.
    const int back = rowBeforeInsert_ ? indexOfVisible(rowBeforeInsert_) : -1;
    rowBeforeInsert_ = nullptr;
    const int count = fetchedRowCount();
    current_ = count == 0 ? -1 : (back >= 0 ? back : std::clamp(at, 0, count - 1));
    bof_ = eof_ = count == 0;
    emit stateChanged(state_);
    emit currentRowChanged(current_);
}

void Dataset::remove() {
    if (!isOpen())
        failNotOpen();
    // An unposted new row is only dropped; nothing is written.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    const Row* row = currentStoredRow();
    if (!row)
        throw db::Error(QStringLiteral("No hay ningún registro para borrar."));
    // The delete is written before anything is removed from memory, so a throw leaves the rows as
    // they were.
    writeDelete(*row);
    const int at = current_;
    emit rowsAboutToBeRemoved(at, at);
    visible_.erase(visible_.begin() + at);
    calcCache_.erase(row);
    std::erase_if(rows_, [row](const RowPtr& r) { return r.get() == row; });
    emit rowsRemoved(at, at);
    // One more row is fetched, so the cursor can stay at the same index. Removing index 4 of 5
    // leaves 4 rows: the cursor goes to 3 with eof_ set.
    ensureFetched(at + 1);
    const int count = fetchedRowCount();
    const bool wasLast = at >= count;
    current_ = count == 0 ? -1 : std::min(at, count - 1);
    bof_ = count == 0;
    eof_ = count == 0 || wasLast;
    emit currentRowChanged(current_);
    notifyContentChanged();
    if (afterDelete_)
        afterDelete_(*this);
}

// ---- filter ----------------------------------------------------------------------------------
FilterExpression Dataset::boundFilter(const QString& text) const {
    FilterExpression e = FilterExpression::parse(text);
    // Names bind to column indexes only once the columns are known; an unknown name binds to -1 as
    // text.
    if (!columns_.empty())
        e.bind([this](const QString& name) {
            const int i = columnIndex(name);
            return FilterExpression::FieldInfo{i, i >= 0 ? columns_[static_cast<std::size_t>(i)].type
                                                         : ColumnType::Text};
        });
    return e;
}

void Dataset::setFilter(const QString& text) {
    // The expression is built before the pending edit is resolved, and the set is reread only when
    // it is open and filtering is on.
    FilterExpression e = boundFilter(text);
    checkBrowseMode();
    filterText_ = text;
    filter_ = std::move(e);
    if (isOpen() && filtered_)
        refilter();
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on)
        return;
    checkBrowseMode();
    filtered_ = on;
    // A closed set just stores the switch; it applies when the rows are next read.
    if (isOpen())
        refilter();
}

} // namespace data
