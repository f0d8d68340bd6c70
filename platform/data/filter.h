#pragma once

// Client-side filter texts, as the program writes them: FIELD='S', FIELD<>'N', ID=12, [field]
// names, dates as 'dd/mm/yyyy', comparisons = <> < <= > >=, IS [NOT] NULL, and/or/not and
// parentheses. A text is parsed once; rows are then tested against the parsed form.
//
// Nulls: "=" holds only between two nulls, "<>" holds when exactly one side is null (a row whose
// flag was never set passes FLAG<>'N'), the ordering comparisons never hold.

#include "platform/data/values.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace data {

class FilterExpression {
public:
    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // Throws db::Error with a Spanish message that quotes the text and tells what was expected
    // where. An empty or blank text gives the empty expression, which every row passes.
    static FilterExpression parse(const QString& text);

    bool isEmpty() const;
    QString text() const { return text_; }
    // Field names in the order they first appear, as written (without brackets).
    QStringList fieldNames() const;

    struct FieldInfo {
        int column = -1; // -1: no such field
        ColumnType type = ColumnType::Text;
    };
    // Ties field names to columns and reads the literals compared with date and time fields as
    // dates and times. Throws db::Error for a field the row does not have or a date it cannot read.
    void bind(const std::function<FieldInfo(const QString& name)>& resolve);
    bool isBound() const { return bound_; }

    // Tests a row; valueOf gets the column numbers that bind gave.
    bool matches(const std::function<QVariant(int column)>& valueOf) const;

    struct Node;

private:
    QString text_;
    std::unique_ptr<Node> root_;
    bool bound_ = false;
};

} // namespace data
