#pragma once

// What a layout reads: named datasets of rows whose values arrive already formatted as text,
// so a layout never decides how a date or an amount looks. A table of any kind becomes a
// report dataset with a small adapter that answers the three questions below.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

class Dataset {
public:
    virtual ~Dataset() = default;

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // The value of `field` in `row` (0-based) as the report shows it; empty for a field the
    // dataset does not have.
    virtual QString value(int row, const QString& field) const = 0;

    // Shows `detail` under each row of this dataset: inside a row, the section `name` of the
    // layout lists the rows of `detail` whose `detailKey` equals this row's `masterKey`. Keys
    // compare as the text `value` gives. `detail` is not owned and must outlive the rendering.
    void addDetail(const QString& name, const Dataset& detail, const QString& masterKey,
                   const QString& detailKey);

    struct DetailLink {
        QString name;
        const Dataset* detail;
        QString masterKey;
        QString detailKey;
    };
    const std::vector<DetailLink>& details() const { return details_; }

private:
    std::vector<DetailLink> details_;
};

// Rows held as lists of texts, in the order of the field names.
class RowsDataset : public Dataset {
public:
    explicit RowsDataset(QStringList fields, QList<QStringList> rows = {});

    // A row shorter than the field list reads as empty in the missing fields.
    void appendRow(const QStringList& row);

    QStringList fieldNames() const override { return fields_; }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    QString value(int row, const QString& field) const override;

private:
    QStringList fields_;
    QList<QStringList> rows_;
};

} // namespace report
