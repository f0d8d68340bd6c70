#pragma once

// Typed values of columns: how a value is brought to its column's type, how two values compare
// (filters, locate, lookups) and the dates of client-side filter texts.

#include "platform/db/database.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace data {

// Integer: 16 and 32 bits; BigInt: 64 bits; Decimal: exact scaled number (db::Numeric);
// Currency: data::Money; Float: double; Text: QString; Binary: QByteArray.
enum class ColumnType {
    Integer,
    BigInt,
    Decimal,
    Float,
    Currency,
    Text,
    Date,
    Time,
    DateTime,
    Boolean,
    Binary
};

bool isNumericType(ColumnType type);
bool isTemporalType(ColumnType type);

// Brings `value` to the column's type: numbers are rounded by the program's rule, text is read in
// the machine's locale, an empty text is a null. Throws db::Error with a Spanish message naming
// `columnLabel` when the value cannot be read as that type. Text is not checked for width here.
QVariant coerceValue(const QVariant& value, ColumnType type, int scale, const QString& columnLabel,
                     const QLocale& locale = QLocale());

// A value the program refuses before the database sees it: a required field left empty, a text
// too long, a text that is not a number or a date. Windows that tell "incomplete or wrong data"
// apart from other failures catch this one.
class ValidationError : public db::Error {
public:
    explicit ValidationError(const QString& message, const QString& column = QString())
        : db::Error(message), column_(column) {}
    // The column whose value was refused, when the refusal is about one: the window shows its
    // field to the clerk.
    QString column() const { return column_; }

private:
    QString column_;
};

// What a clerk can mean, apart from the column's type. Both throw ValidationError with a Spanish
// message naming `label`, about `column` when one is given.
// A value outside [minimum, maximum] (numbers or dates; a null bound or value is not checked).
void checkRange(const QVariant& value, const QVariant& minimum, const QVariant& maximum, const QString& label,
                const QString& column = QString());
// Text holding control characters (NUL and the like, from a paste or a file); tabs and line breaks
// are text.
void checkControlCharacters(const QString& text, const QString& label, const QString& column = QString());
// Text of blanks only: no value, for a field that needs one.
bool isBlankText(const QVariant& value);

// Compares two non-null values of comparable kinds (numbers with numbers, text with text, dates
// and times among themselves; text against a number or a date is read as one). Empty when they
// cannot be compared or either is null.
std::optional<int> compareValues(const QVariant& a, const QVariant& b);
// Null, or an empty text: what a required column may not hold.
bool isBlank(const QVariant& value);
// Null equals null; otherwise equal by compareValues.
bool sameValue(const QVariant& a, const QVariant& b);
// A text that is equal for values that compare equal, for hash lookups; empty for null.
QString keyText(const QVariant& value);

// Readers of values as the program's fields are read: nulls give 0, empty text, null dates.
qlonglong toLongLong(const QVariant& value);
double toDouble(const QVariant& value);

// A date as client-side filter texts write it: 'dd/mm/yyyy' with the machine's date separator,
// quoted.
QString filterDate(const QDate& date, const QLocale& locale = QLocale());
// A text as a filter literal: quoted, inner quotes doubled.
QString filterText(const QString& text);

} // namespace data
