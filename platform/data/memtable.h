#pragma once

// A table kept in memory (the report tables): typed columns declared by the program, the same
// cursor, editing and client-side filter as a table object, and an optional master-detail link
// that shows only the rows belonging to the master's current row. Text longer than its column is
// cut to the column's width, as report rows are filled from wider database columns.

#include "platform/data/dataset.h"

#include <QPointer>

namespace data {

class MemTable : public Dataset {
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);
    ~MemTable() override;

    // Declared while the table is closed. Currency columns hold data::Money; size is the widest
    // text of a Text column.
    void addColumn(const QString& name, ColumnType type, int size = 0);

    void open() override;
    // Drops every row.
    void clear();
    // Applies the filter and the master link again (the rows stay).
    void refresh() override;

    // Shows only the rows whose detailColumn equals masterColumn of the master's current row, and
    // gives new rows that value. A null master removes the link.
    void setMaster(Dataset* master, const QString& masterColumn, const QString& detailColumn);

protected:
    bool cutsLongText() const override { return true; }
    bool rowPassesLink(const Row& row) const override;
    void prepareNewRow(Row& row) override;

private:
    void masterMoved();

    std::vector<Column> declared_;
    QPointer<Dataset> master_;
    QString masterColumn_;
    QString detailColumn_;
    std::vector<QMetaObject::Connection> masterConnections_;
};

} // namespace data
