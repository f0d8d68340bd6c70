#pragma once

// A Qt item model over a table object or an in-memory table, for grids: it follows the dataset's
// rows (fetched as the grid scrolls), its filter and its state, shows values with their display
// patterns, and lets an edit made in the grid post.

#include "platform/data/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

namespace data {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    // The columns shown, by name, in this order; empty shows every column. Titles default to the
    // columns' display labels.
    void setColumns(const QStringList& columns, const QStringList& titles = {});
    QStringList columns() const { return names_; }
    // The dataset's column shown in `section`, -1 when none.
    int datasetColumn(int section) const;
    // What an empty date (or date and time) shows in place of nothing; nothing by default.
    void setEmptyDateText(const QString& text) { emptyDateText_ = text; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    // The message of the last edit that could not be posted.
    QString lastError() const { return lastError_; }
    // Off by default. While on, the dataset read again whole (a refresh, another condition) with
    // as many rows and the same columns reaches the views as the cells whose values changed, not
    // as a reset: a grid then repaints what a write changed instead of every line. Meant for a
    // few dozen rows read again after each action (a receipt), turned on around that reading: up
    // to kMaxRowsInPlace rows are compared, a longer list is reset as usual. An editor open in a
    // view stays open, so its owner closes it first.
    void setUpdatesInPlace(bool on) { inPlace_ = on; }
    bool updatesInPlace() const { return inPlace_; }
    static constexpr int kMaxRowsInPlace = 500;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the dataset to the row; a row in browse mode goes into edit, takes the value and posts
    // at once; a row already being edited or inserted only takes the value (its window posts).
    // False, with lastError() and editFailed() telling why, when the value or the post is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void editFailed(const QString& message);

private:
    void rebuildMapping();
    // Around a reset of the dataset: what the views hold before, and after, either the cells that
    // changed or a reset of their own.
    void datasetAboutToBeReset();
    void datasetReset();
    // The stored values of a row, which come first among the dataset's columns, and the looked-up
    // and calculated values of the sections shown, in their order.
    std::vector<QVariant> storedValues(int row) const;
    std::vector<QVariant> derivedValues(int row) const;
    struct RowCells {
        std::vector<QVariant> stored;
        std::vector<QVariant> derived;
    };

    QPointer<Dataset> dataset_;
    QStringList names_;
    QStringList titles_;
    std::vector<int> mapping_; // section -> dataset column
    bool readOnly_ = false;
    QString emptyDateText_;
    QString lastError_;
    bool inPlace_ = false;
    // The rows as the views showed them when an in-place reading began.
    std::optional<std::vector<RowCells>> before_;
    std::vector<int> mappingBefore_;
    int columnsBefore_ = 0;
    // The current row the dataset announces right after a reset read in place: already compared.
    int comparedCurrentRow_ = -1;
};

} // namespace data
