#pragma once

// What table objects and in-memory tables have in common: columns (stored, looked up in another
// dataset, or calculated by a handler), a cursor over the rows that pass the client-side filter,
// the browse / edit / insert states with one edit buffer, display patterns, and Qt signals so grids
// and bound controls follow every change.
//
// Rows arrive lazily: a dataset holds the rows fetched so far and pulls more only when the cursor,
// a grid or a count needs them (fetchRows of the subclass).

#include "platform/data/filter.h"
#include "platform/data/money.h"
#include "platform/data/values.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace data {

class Dataset;

enum class ColumnKind { Stored, Lookup, Calculated };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    ColumnKind kind = ColumnKind::Stored;
    int size = 0;  // widest text in characters; 0 without limit
    int scale = 0; // digits after the point of a Decimal
    bool required = false;
    bool readOnly = false;
    QVariant defaultValue;
    QString displayPattern;
    // The smallest and largest value a clerk may store (numbers or dates; null: no bound). The
    // store gives what its type holds; setRange narrows it to what the field means.
    QVariant minimum;
    QVariant maximum;
    QString label;     // the name messages and grid titles use; the column name when empty
    QString fieldName; // the name messages use where the window gives one: caption and page

    // Lookup columns: the row of `source` whose sourceKeyColumns equal this row's keyColumns
    // gives resultColumn.
    QStringList keyColumns;
    QPointer<Dataset> source;
    QStringList sourceKeyColumns;
    QString resultColumn;

    QString caption() const { return label.isEmpty() ? name : label; }
    QString messageName() const { return fieldName.isEmpty() ? caption() : fieldName; }
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text columns: the row's text begins with the value
};

// One row as a calculate handler sees it: the row's stored and lookup values, and the calculated
// columns to set.
class CalcRow {
public:
    QVariant value(const QString& column) const;
    void setValue(const QString& column, const QVariant& value);
    Dataset& dataset() const { return dataset_; }

private:
    friend class Dataset;
    CalcRow(Dataset& dataset, const std::vector<QVariant>& stored, std::vector<QVariant>& calculated)
        : dataset_(dataset), stored_(stored), calculated_(calculated) {}
    Dataset& dataset_;
    const std::vector<QVariant>& stored_;
    std::vector<QVariant>& calculated_;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    using Handler = std::function<void(Dataset&)>;
    using CalculateHandler = std::function<void(CalcRow&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // ---- opening
    virtual void open() = 0;
    // Leaves edit or insert without posting, then drops the rows.
    virtual void close();
    // Reads the rows again and stays on the row that was current when it still exists, otherwise
    // on the row that took its place.
    virtual void refresh() = 0;
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // ---- columns (known once the dataset is open; settings may be given before)
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const Column& column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
    int columnIndex(const QString& name) const; // case-insensitive; -1 when missing
    QStringList columnNames() const;
    void setDisplayPattern(const QString& column, const QString& pattern);
    void setDisplayLabel(const QString& column, const QString& label);
    // How refusals name the field: the caption the operator reads beside it, for instance.
    void setFieldName(const QString& column, const QString& name);
    void setDefaultValue(const QString& column, const QVariant& value);
    void setRequired(const QString& column, bool required);
    // Values outside [minimum, maximum] are refused at post; a null bound leaves that side to the
    // store's type.
    void setRange(const QString& column, const QVariant& minimum, const QVariant& maximum = QVariant());
    void addLookupColumn(const QString& name, const QStringList& keyColumns, Dataset& source,
                         const QStringList& sourceKeyColumns, const QString& resultColumn);
    void addLookupColumn(const QString& name, const QString& keyColumn, Dataset& source,
                         const QString& sourceKeyColumn, const QString& resultColumn) {
        addLookupColumn(name, QStringList{keyColumn}, source, QStringList{sourceKeyColumn}, resultColumn);
    }
    void addCalculatedColumn(const QString& name, ColumnType type, int size = 0);
    // Called for a row whenever its calculated values are needed: when it is shown, moved to,
    // changed, or when a dataset its lookups read changes.
    void setCalculateHandler(CalculateHandler handler);
    void setAfterPost(Handler handler) { afterPost_ = std::move(handler); }
    void setAfterDelete(Handler handler) { afterDelete_ = std::move(handler); }

    // ---- cursor; rows are numbered among those that pass the filter
    // Every row: fetches whatever is still pending.
    int rowCount();
    // The rows at hand without fetching (grids use this with canFetchMore/fetchMore).
    int fetchedRowCount() const { return static_cast<int>(visible_.size()); }
    bool canFetchMore() const;
    void fetchMore(int rows = 256);
    bool isEmpty();
    int currentRow() const { return current_; }
    // True after first(), after prior() on the first row, and on an empty dataset.
    bool atStart() const { return bof_; }
    // True after last(), after next() on the last row, and on an empty dataset.
    bool atEnd() const { return eof_; }
    void first();
    void last();
    void next();
    void prior();
    // False, and no move, when there is no such row.
    bool moveTo(int row);
    bool locate(const QStringList& columns, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& column, const QVariant& value, LocateOptions options = {}) {
        return locate(QStringList{column}, QVariantList{value}, options);
    }
    // The resultColumn of the first row whose keyColumns equal keyValues; null when none. Does not
    // move the cursor.
    QVariant lookup(const QStringList& keyColumns, const QVariantList& keyValues,
                    const QString& resultColumn);

    // ---- values of the current row (the edit buffer while editing); null without a row
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    QVariant value(int row, int column) const;
    bool isNull(const QString& column) const;
    QString asString(const QString& column) const;
    int asInt(const QString& column) const;
    qlonglong asLongLong(const QString& column) const;
    double asDouble(const QString& column) const;
    Money asMoney(const QString& column) const;
    QDate asDate(const QString& column) const;
    QTime asTime(const QString& column) const;
    QDateTime asDateTime(const QString& column) const;
    bool asBool(const QString& column) const;
    QString displayText(const QString& column) const;
    QString displayText(int row, int column) const;
    QString editText(int row, int column) const;

    // Only while editing; the value is brought to the column's type (db::Error when it cannot be).
    void setValue(const QString& column, const QVariant& value);
    void setValue(int column, const QVariant& value);
    // Text as the operator typed it, read in the machine's locale.
    void setText(const QString& column, const QString& text) { setValue(column, QVariant(text)); }
    void clearValue(const QString& column) { setValue(column, QVariant()); }
    // What a clerk typed for `column`, read and checked as setValue and post read and check it
    // (numbers by the machine's rule and no finer than the column keeps, no text wider than the
    // column, the range, a required value not blank): for windows that write the row with
    // statements of their own. Refusals (ValidationError) name the field `label`, the column's
    // message name when empty. Needs no edit and changes nothing.
    QVariant typedValue(const QString& column, const QVariant& value, const QString& label = QString()) const;

    // ---- editing
    // A new row after the last row at hand / before the current row, with the columns' defaults.
    void append();
    void insert();
    void edit();
    // Writes the edit buffer. On failure the dataset stays in edit or insert with every value and
    // the error (db::Error) goes to the caller.
    void post();
    void cancel();
    // Deletes the current row (in insert: drops the new row).
    void remove();
    bool isModified() const { return modified_; }
    // Controls that hold typed text not yet in the buffer register here; post calls them first.
    int addEditorFlush(std::function<void()> flush);
    void removeEditorFlush(int id);

    // ---- client-side filter
    // Parsed at once; a text that cannot be parsed or names a missing field throws db::Error and
    // leaves the filter as it was. Changing the filter of a filtered dataset goes to the first row.
    void setFilter(const QString& text);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }

signals:
    void stateChanged(data::Dataset::State state);
    void currentRowChanged(int row);
    // A value of the current row changed while editing.
    void fieldChanged(const QString& column);
    void rowsAboutToBeReset();
    void rowsReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    // Rows taken again in place of the same rows (replaceRowsInPlace): the columns of `row`,
    // stored, looked up and calculated, whose values differ from what it showed.
    void valuesChanged(int row, const QList<int>& columns);
    // Lookup and calculated values of any row may have changed (a dataset they read changed).
    void derivedValuesChanged();
    // The rows themselves changed (not merely more were fetched): lookups that read this dataset
    // must look again.
    void contentChanged();

protected:
    using Row = std::vector<QVariant>;
    using RowPtr = std::unique_ptr<Row>;

    // Pulls up to `count` more rows into `out`; false once nothing is left.
    virtual bool fetchRows(int count, std::vector<RowPtr>& out);
    virtual bool hasPendingRows() const { return false; }
    // The store behind the dataset. writeInsert may fill values the store gave (keys, defaults).
    virtual void writeInsert(Row& values);
    virtual void writeUpdate(const Row& original, const Row& values, const std::vector<int>& changed);
    virtual void writeDelete(const Row& values);
    // Refusals before the store sees the row: required columns (a text of blanks is no value),
    // text widths and ranges by default.
    virtual void validate(const Row& values, bool inserting) const;
    // Texts longer than their column: refused at post (default) or cut at assignment.
    virtual bool cutsLongText() const { return false; }
    // A row the dataset shows besides the client-side filter (master-detail links).
    virtual bool rowPassesLink(const Row& row) const;
    virtual void prepareNewRow(Row& row);

    // Column definitions: the stored ones of the subclass, then the lookup and calculated ones.
    // Binds the client-side filter to them; when it names a missing field the filter lets every
    // row pass and the message comes back for the caller to raise.
    QString setStoredColumns(std::vector<Column> stored);
    int storedColumnCount() const { return storedCount_; }
    // A reset of all rows: between the two calls the dataset fetches quietly (fetchRows), and
    // endReset places the cursor on `row` (clamped) and tells the views.
    void beginReset();
    void endReset(int row);
    // `rows` in place of the rows held when they are those rows again, in the same order (equal
    // values in `keyColumns`, each passing the filter): every row takes its new values and the
    // views hear only of the values that changed (valuesChanged), not of a reset, so a grid keeps
    // its rows and repaints those cells. False, with nothing changed, when they are other rows.
    bool replaceRowsInPlace(std::vector<RowPtr>& rows, const std::vector<int>& keyColumns);
    // Inside a reset: the row whose columns equal values, fetching as far as needed; -1 when none.
    int findRow(const std::vector<int>& columns, const QVariantList& values, LocateOptions options = {});
    void setState(State state);
    const Row* currentStoredRow() const;
    void refilter();
    void ensureFetched(int rows);
    void fetchAll();
    // Leaves edit or insert: posts when modified, cancels otherwise.
    void checkBrowseMode();
    // Required columns, text widths and ranges; skip holds columns not to check for a value.
    void checkRequiredAndWidths(const Row& values, const std::vector<int>& skip) const;
    // One stored column's value as post checks it: a value when `required`, the width, the range;
    // refusals name the field `label`.
    virtual void checkColumnValue(int column, const QVariant& value, bool required,
                                  const QString& label) const;
    [[noreturn]] void failNotOpen() const;
    int requireColumn(const QString& name) const;

private:
    friend class CalcRow;
    QVariant lookupValue(const Row& row, const Column& c) const;
    const std::vector<QVariant>& calculated(const Row& row, bool fromBuffer) const;
    QVariant valueOfRow(const Row* row, int column, bool fromBuffer) const;
    bool passes(const Row& row) const;
    bool fetchBatch(int count);
    const Row* rowByKey(const QStringList& columns, const QVariantList& values);
    bool rowMatches(const Row* row, const std::vector<int>& columns, const QVariantList& values,
                    LocateOptions options) const;
    void invalidateDerived();
    void notifyContentChanged();
    void applySettings(Column& c) const;
    void rebuildColumns();
    FilterExpression boundFilter(const QString& text) const;
    void moveCurrent(int row, bool bof, bool eof);
    int indexOfVisible(const Row* row) const;

    struct Settings {
        QString pattern;
        QString label;
        QString fieldName;
        QVariant defaultValue;
        bool defaultSet = false;
        int required = -1; // -1: as the store says
        QVariant minimum;
        QVariant maximum;
    };

    std::vector<Column> columns_;
    QHash<QString, int> columnIndex_;
    // Names as callers spell them ("NombreCompleto") with their column, so a name is put in
    // capitals once, not at every reading of a value.
    mutable QHash<QString, int> spellings_;
    std::vector<int> calcSlot_;
    int calcCount_ = 0;
    int storedCount_ = 0;
    std::vector<Column> storedColumns_;
    std::vector<Column> extraColumns_;
    QHash<QString, Settings> settings_;
    CalculateHandler calculate_;
    Handler afterPost_;
    Handler afterDelete_;

    std::vector<RowPtr> rows_;
    std::vector<Row*> visible_;
    RowPtr pendingRow_;                    // the new row while inserting
    const Row* rowBeforeInsert_ = nullptr; // where cancel returns to
    bool resetting_ = false;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    State state_ = State::Inactive;

    Row buffer_;
    Row original_;
    bool modified_ = false;
    std::vector<std::pair<int, std::function<void()>>> editorFlushes_;
    int nextFlushId_ = 1;

    QString filterText_;
    FilterExpression filter_;
    bool filtered_ = false;

    mutable std::unordered_map<const Row*, std::vector<QVariant>> calcCache_;
    mutable std::vector<QVariant> bufferCalc_;
    mutable QHash<QString, QHash<QString, const Row*>> lookupIndex_;
    // The last row found by key: the lines of one receipt or one employee's days look up the same
    // row one after the other. Forgotten with the index.
    struct LastLookup {
        QStringList columns;
        QVariantList values;
        const Row* row = nullptr;
    };
    mutable std::optional<LastLookup> lastLookup_;
    QList<QPointer<Dataset>> sources_;
};

} // namespace data
