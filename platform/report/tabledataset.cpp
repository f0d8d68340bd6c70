/*
 * Adapts a data::Dataset to the report's Dataset interface through a QPointer, so a source that
 * has gone answers no fields, no rows and empty values.
 */
#include "platform/report/tabledataset.h"

#include "platform/data/dataset.h"

namespace report {

TableDataset::TableDataset(data::Dataset& source) : source_(&source) {}

QStringList TableDataset::fieldNames() const {
    return source_ ? source_->columnNames() : QStringList();
}

int TableDataset::rowCount() const {
    // Fetches whatever rows a table object has not read yet.
    return source_ ? source_->rowCount() : 0;
}

QString TableDataset::value(int row, const QString& field) const {
    if (!source_ || row < 0 || row >= source_->rowCount())
        return QString();
    // A field the source does not know gives a negative column, and so empty text.
    const int column = source_->columnIndex(field);
    return column < 0 ? QString() : source_->displayText(row, column);
}

} // namespace report
