#pragma once

// A table object or an in-memory table read by a layout: the rows the dataset shows at the
// moment the report is filled (its client-side filter and any master link applied), each value
// as the dataset displays it, so a date or an amount looks in a report as it does in a grid.

#include "platform/report/dataset.h"

#include <QPointer>

namespace data {
class Dataset;
}

namespace report {

class TableDataset : public Dataset {
public:
    // `source` is not owned. A closed source, or one that has gone, has no fields and no rows.
    explicit TableDataset(data::Dataset& source);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QString value(int row, const QString& field) const override;

    data::Dataset* source() const { return source_; }

private:
    QPointer<data::Dataset> source_;
};

} // namespace report
