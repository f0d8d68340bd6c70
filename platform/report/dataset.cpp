/*
 * Stores the master-detail links that a dataset declares, and gives RowsDataset its lookup: a
 * field name finds its column by its position in the field list.
 */
#include "platform/report/dataset.h"

#include <utility>

namespace report {

void Dataset::addDetail(const QString& name, const Dataset& detail, const QString& masterKey,
                        const QString& detailKey) {
    details_.push_back({name, &detail, masterKey, detailKey});
}

RowsDataset::RowsDataset(QStringList fields, QList<QStringList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

void RowsDataset::appendRow(const QStringList& row) {
    rows_.append(row);
}

QString RowsDataset::value(int row, const QString& field) const {
    const qsizetype column = fields_.indexOf(field);
    if (row < 0 || row >= rows_.size() || column < 0) {
        return {};
    }
    // QStringList::value returns an empty string past the row's end, so a short row reads empty
    // there.
    return rows_[row].value(column);
}

} // namespace report
