/*
 * Runs a Dataset kept in memory. Columns are declared while the table is closed; open installs
 * them through setStoredColumns and starts with no rows in Browse state. setMaster connects to the
 * master's signals and refilters whenever its current row moves, its rows reset, or its current
 * row's values change. rowPassesLink and prepareNewRow, overrides called by Dataset, keep only the
 * rows holding the master's key and give new rows that key.
 */
#include "platform/data/memtable.h"

#include "platform/db/database.h"

namespace data {

MemTable::MemTable(QObject* parent) : Dataset(parent) {}

MemTable::~MemTable() = default;

void MemTable::addColumn(const QString& name, ColumnType type, int size) {
    if (isOpen())
        throw db::Error(QStringLiteral("No se pueden agregar columnas a una tabla abierta (%1).").arg(name));
    Column c;
    c.name = name;
    c.type = type;
    // The size is kept only for Text columns; Currency columns get Money's four decimals, and all
    // others get scale 0.
    c.size = type == ColumnType::Text ? size : 0;
    c.scale = type == ColumnType::Currency ? Money::kScale : 0;
    declared_.push_back(c);
}

void MemTable::open() {
    if (isOpen())
        return;
    // A problem reported by setStoredColumns throws before any state changes; endReset(0) then
    // starts the table empty.
    if (const QString problem = setStoredColumns(declared_); !problem.isEmpty())
        throw db::Error(problem);
    beginReset();
    setState(State::Browse);
    endReset(0);
}

void MemTable::clear() {
    if (!isOpen())
        failNotOpen();
    // A pending edit is cancelled before the rows are dropped.
    if (isEditing())
        cancel();
    beginReset();
    endReset(0);
}

void MemTable::refresh() {
    if (!isOpen())
        failNotOpen();
    checkBrowseMode();
    refilter();
}

void MemTable::setMaster(Dataset* master, const QString& masterColumn, const QString& detailColumn) {
    // The old master's connections are dropped first, so only the new master drives refiltering.
    for (const auto& c : masterConnections_)
        disconnect(c);
    masterConnections_.clear();
    master_ = master;
    masterColumn_ = masterColumn;
    detailColumn_ = detailColumn;
    if (master) {
        masterConnections_.push_back(
            connect(master, &Dataset::currentRowChanged, this, &MemTable::masterMoved));
        masterConnections_.push_back(connect(master, &Dataset::rowsReset, this, &MemTable::masterMoved));
        // Edits to master rows other than the current one cannot change the key, so they are
        // ignored.
        const auto rowChanged = [this](int row) {
            if (master_ && row == master_->currentRow())
                masterMoved();
        };
        masterConnections_.push_back(connect(master, &Dataset::rowChanged, this, rowChanged));
        masterConnections_.push_back(connect(master, &Dataset::valuesChanged, this, rowChanged));
    }
    if (isOpen())
        refresh();
}

void MemTable::masterMoved() {
    if (!isOpen())
        return;
    checkBrowseMode();
    refilter();
}

// master_ is a QPointer, so a destroyed master reads as null here and every row passes.
bool MemTable::rowPassesLink(const Row& row) const {
    if (!master_)
        return true;
    const int detail = columnIndex(detailColumn_);
    // With a master that is closed, has no current row, or when the detail column is unknown, no
    // row passes.
    if (!master_->isOpen() || master_->currentRow() < 0 || detail < 0)
        return false;
    const QVariant key = master_->value(masterColumn_);
    const auto c = compareValues(row[static_cast<std::size_t>(detail)], key);
    return c && *c == 0;
}

void MemTable::prepareNewRow(Row& row) {
    if (!master_ || !master_->isOpen() || master_->currentRow() < 0)
        return;
    const int detail = columnIndex(detailColumn_);
    if (detail < 0)
        return;
    const Column& c = column(detail);
    // The master's key is converted to the detail column's type and scale, and coerceValue is
    // given the column's name for its messages.
    row[static_cast<std::size_t>(detail)] =
        coerceValue(master_->value(masterColumn_), c.type, c.scale, c.messageName());
}

} // namespace data
