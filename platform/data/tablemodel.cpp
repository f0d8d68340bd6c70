/*
 * A Qt table model over a Dataset. It forwards the dataset's insert, remove and change signals to
 * the matching model calls, and maps each model section to a dataset column through mapping_,
 * which lists either every column or the ones named in names_, with -1 for unknown names. When
 * inPlace_ is set and the dataset has at most kMaxRowsInPlace rows, a dataset reset does not reset
 * the views. Instead datasetAboutToBeReset takes a copy of each row's stored and derived values,
 * and datasetReset signals only the cells that differ afterwards. Edits go through setData, which
 * moves, edits and posts the dataset row.
 */
#include "platform/data/tablemodel.h"

#include "platform/db/database.h"

#include <utility>

namespace data {

TableModel::TableModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset) {
    rebuildMapping();
    connect(dataset, &Dataset::rowsAboutToBeReset, this, &TableModel::datasetAboutToBeReset);
    connect(dataset, &Dataset::rowsReset, this, &TableModel::datasetReset);
    connect(dataset, &Dataset::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(dataset, &Dataset::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(dataset, &Dataset::rowsRemoved, this, [this] { endRemoveRows(); });
    // Any change to a row repaints the whole row, but only for a row the model has already
    // fetched.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &Dataset::valuesChanged, this, [this](int row, const QList<int>& columns) {
        if (row < 0 || row >= rowCount())
            return;
        // Each cell alone: a view repaints the cells it is told of, and only those.
        for (int section = 0; section < columnCount(); ++section)
            if (columns.contains(mapping_[static_cast<std::size_t>(section)]))
                emit dataChanged(index(row, section), index(row, section));
    });
    connect(dataset, &Dataset::derivedValuesChanged, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    // A row moved to is calculated afresh.
    connect(dataset, &Dataset::currentRowChanged, this, [this](int row) {
        // datasetReset sets comparedCurrentRow_ after comparing rows. The next move to that same
        // row is skipped once, and the exchange clears the mark so later moves repaint normally.
        if (std::exchange(comparedCurrentRow_, -1) == row)
            return;
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void TableModel::datasetAboutToBeReset() {
    comparedCurrentRow_ = -1;
    // A reset announced while one read in place is under way belongs to it.
    if (before_)
        return;
    // A copy is taken only when inPlace_ is set and the rows are few enough. Otherwise this is an
    // ordinary reset.
    if (inPlace_ && dataset_ && rowCount() <= kMaxRowsInPlace) {
        std::vector<RowCells> rows;
        rows.reserve(static_cast<std::size_t>(rowCount()));
        for (int row = 0; row < rowCount(); ++row)
            rows.push_back({storedValues(row), derivedValues(row)});
        before_ = std::move(rows);
        mappingBefore_ = mapping_;
        columnsBefore_ = dataset_->columnCount();
        return;
    }
    beginResetModel();
}

void TableModel::datasetReset() {
    // Without a copy, this closes the beginResetModel started in datasetAboutToBeReset.
    if (!before_) {
        rebuildMapping();
        endResetModel();
        return;
    }
    const std::vector<RowCells> before = std::move(*before_);
    before_.reset();
    rebuildMapping();
    // A different mapping, column count or row count cannot be compared cell by cell, so it falls
    // back to a full reset.
    if (mapping_ != mappingBefore_ || dataset_->columnCount() != columnsBefore_ ||
        static_cast<std::size_t>(rowCount()) != before.size()) {
        // Other rows or other columns: the views start again, as for any reset. Nothing read the
        // model since the dataset changed, so telling them now is as good as before.
        beginResetModel();
        endResetModel();
        return;
    }
    for (int row = 0; row < rowCount(); ++row) {
        const RowCells& was = before[static_cast<std::size_t>(row)];
        const std::vector<QVariant> stored = storedValues(row);
        // Looked-up and calculated values follow from the row's stored values (a dataset they
        // look into announces its own changes): a row stored alike is shown alike.
        if (stored == was.stored)
            continue;
        const std::vector<QVariant> derived = derivedValues(row);
        std::size_t d = 0;
        for (int section = 0; section < columnCount(); ++section) {
            const int column = mapping_[static_cast<std::size_t>(section)];
            if (column < 0)
                continue;
            const auto c = static_cast<std::size_t>(column);
            // Stored cells are compared by dataset column index. Derived cells are compared by
            // their order among the mapped derived sections (d), which is the order derivedValues
            // builds them in.
            const bool changed =
                dataset_->column(column).kind == ColumnKind::Stored
                    ? c >= stored.size() || c >= was.stored.size() || stored[c] != was.stored[c]
                    : derived[d] != was.derived[d];
            if (dataset_->column(column).kind != ColumnKind::Stored)
                ++d;
            // Each cell alone: a view repaints the cells it is told of, and only those.
            if (changed)
                emit dataChanged(index(row, section), index(row, section));
        }
    }
    // Its row has just been compared with what the views show.
    comparedCurrentRow_ = dataset_->currentRow();
}

// Stops at the first column that is not stored, so only the leading stored columns are captured.
std::vector<QVariant> TableModel::storedValues(int row) const {
    std::vector<QVariant> values;
    for (int column = 0; column < dataset_->columnCount(); ++column) {
        if (dataset_->column(column).kind != ColumnKind::Stored)
            break;
        values.push_back(dataset_->value(row, column));
    }
    return values;
}

std::vector<QVariant> TableModel::derivedValues(int row) const {
    std::vector<QVariant> values;
    for (const int column : mapping_)
        if (column >= 0 && dataset_->column(column).kind != ColumnKind::Stored)
            values.push_back(dataset_->value(row, column));
    return values;
}

void TableModel::setColumns(const QStringList& columns, const QStringList& titles) {
    // An empty column list shows every dataset column in its own order.
    beginResetModel();
    names_ = columns;
    titles_ = titles;
    rebuildMapping();
    endResetModel();
}

void TableModel::rebuildMapping() {
    mapping_.clear();
    if (!dataset_)
        return;
    if (names_.isEmpty()) {
        for (int i = 0; i < dataset_->columnCount(); ++i)
            mapping_.push_back(i);
        return;
    }
    for (const QString& name : names_)
        mapping_.push_back(dataset_->columnIndex(name));
}

int TableModel::datasetColumn(int section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= mapping_.size())
        return -1;
    return mapping_[static_cast<std::size_t>(section)];
}

int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_ || !dataset_->isOpen())
        return 0;
    // Only fetched rows count. Views get more through canFetchMore and fetchMore.
    return dataset_->fetchedRowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mapping_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    const int column = datasetColumn(index.column());
    if (!index.isValid() || !dataset_ || column < 0 || index.row() >= rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = dataset_->displayText(index.row(), column);
        const ColumnType type = dataset_->column(column).type;
        // An empty date shows emptyDateText_ in place of blank text.
        if (text.isEmpty() && (type == ColumnType::Date || type == ColumnType::DateTime))
            return emptyDateText_;
        return text;
    }
    case Qt::EditRole:
        return dataset_->editText(index.row(), column);
    case Qt::UserRole:
        return dataset_->value(index.row(), column);
    case Qt::TextAlignmentRole:
        if (isNumericType(dataset_->column(column).type))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A non-empty title overrides the column caption for its section.
    if (section >= 0 && section < titles_.size() && !titles_.at(section).isEmpty())
        return titles_.at(section);
    const int column = datasetColumn(section);
    if (column < 0 || !dataset_)
        return section < names_.size() ? QVariant(names_.at(section)) : QVariant();
    return dataset_->column(column).caption();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int column = datasetColumn(index.column());
    if (!readOnly_ && dataset_ && column >= 0) {
        const Column& c = dataset_->column(column);
        if (c.kind == ColumnKind::Stored && !c.readOnly)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int column = datasetColumn(index.column());
    if (role != Qt::EditRole || readOnly_ || !dataset_ || column < 0 || !index.isValid())
        return false;
    Dataset& ds = *dataset_;
    // The row is posted only when the dataset was browsing. An edit already open is left for its
    // owner to post.
    const bool wasBrowsing = ds.state() == Dataset::State::Browse;
    try {
        if (!ds.moveTo(index.row()))
            return false;
        if (!ds.isEditing())
            ds.edit();
        ds.setValue(column, value);
        if (wasBrowsing)
            ds.post();
    } catch (const db::Error& e) {
        // A refused edit in a grid puts the row back as it was; the window tells the operator.
        if (wasBrowsing && ds.isEditing())
            ds.cancel();
        lastError_ = e.message();
        emit editFailed(lastError_);
        return false;
    }
    lastError_.clear();
    return true;
}

bool TableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && dataset_ && dataset_->canFetchMore();
}

void TableModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() && dataset_)
        dataset_->fetchMore(256);
}

} // namespace data
