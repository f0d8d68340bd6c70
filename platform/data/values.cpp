/*
 * Brings values to a column's type, compares values of different kinds, and writes them as hash
 * keys, plain numbers and filter literals. Each path first sorts a QVariant into a Kind with
 * kindOf. Exact numbers (integer types, bool, db::Numeric, Money) become a Decimal of digits and
 * exponent, so comparison and scaling avoid binary rounding, while floats go through double.
 * coerceValue uses scaledOf for the scaled numeric types and throws ValidationError through
 * invalid and outOfRange. checkRange and sameValue build on compareValues, so a pair it cannot
 * order is neither out of range nor equal.
 */
#include "platform/data/values.h"

#include "platform/data/decimal.h"
#include "platform/data/displayformat.h"
#include "platform/data/money.h"
#include "platform/db/database.h"

#include <cmath>
#include <limits>

namespace data {

namespace {

// Null covers both an invalid and a null variant, and Bool counts as an exact number, so true
// compares equal to 1.
enum class Kind { Null, Exact, Float, Text, Date, Time, DateTime, Other };

// Money and db::Numeric are matched by metatype before the switch because their ids are not among
// the built-in cases; any other unlisted type, such as QByteArray, falls to Other.
Kind kindOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Kind::Null;
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<db::Numeric>() || t == QMetaType::fromType<Money>())
        return Kind::Exact;
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Kind::Exact;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Float;
    case QMetaType::QString:
    case QMetaType::QChar:
        return Kind::Text;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QTime:
        return Kind::Time;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    default:
        return Kind::Other;
    }
}

// An exact number as raw * 10^-scale.
Decimal exactOf(const QVariant& v) {
    // A scale becomes a negative exponent: Numeric raw 12345 at scale 2 gives digits 12345 and
    // exponent -2, that is 123.45. ULongLong goes through Int128 so values above the qlonglong
    // maximum keep their value; every other exact type, Bool included, is read with toLongLong.
    if (v.metaType() == QMetaType::fromType<db::Numeric>()) {
        const auto n = v.value<db::Numeric>();
        return {n.raw, -n.scale};
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return {v.value<Money>().raw(), -Money::kScale};
    if (v.metaType().id() == QMetaType::ULongLong)
        return {static_cast<Int128>(v.toULongLong()), 0};
    return {v.toLongLong(), 0};
}

double doubleOf(const QVariant& v) {
    if (kindOf(v) == Kind::Exact) {
        return decimalToDouble(exactOf(v));
    }
    return v.toDouble();
}

int sign(Int128 v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int compareExact(const Decimal& a, const Decimal& b) {
    // Both exponents are scales of at most 18 digits; align to the smaller exponent.
    const int e = std::min(a.exponent, b.exponent);
    // Both sides are scaled up to the smaller exponent before subtracting: 1.5 as (15, -1) and
    // 1.50 as (150, -2) give e = -2, x = 15 * 10 = 150, y = 150, so the result is 0.
    const Int128 x = a.digits * powerOfTen(a.exponent - e);
    const Int128 y = b.digits * powerOfTen(b.exponent - e);
    return sign(x - y);
}

// Needs only operator<, so the same helper orders doubles, QDate, QTime and QDateTime.
template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Reads text as an exact number for comparing against a number. An exponent outside [-18, 18] is
// refused. A non-negative exponent gives a qlonglong, e.g. digits 12 with exponent 2 gives 1200. A
// negative one gives a Numeric with scale -exponent, e.g. digits 125 with exponent -2 gives
// Numeric{125, 2}. Digits beyond the qlonglong or int64 range give nothing, which makes the
// comparison empty.
std::optional<QVariant> textAsNumber(const QString& text) {
    const auto d = parseDecimal(text);
    if (!d || d->exponent < -18 || d->exponent > 18)
        return std::nullopt;
    if (d->exponent >= 0) {
        const Int128 v = d->digits * powerOfTen(d->exponent);
        if (v > std::numeric_limits<qlonglong>::max() || v < std::numeric_limits<qlonglong>::min())
            return std::nullopt;
        return QVariant(static_cast<qlonglong>(v));
    }
    if (d->digits > std::numeric_limits<std::int64_t>::max() ||
        d->digits < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return QVariant::fromValue(db::Numeric{static_cast<std::int64_t>(d->digits), -d->exponent});
}

// Being [[noreturn]], a call to invalid or outOfRange can end a switch case in coerceValue with no
// return or break after it.
[[noreturn]] void invalid(const QVariant& value, const QString& label) {
    throw ValidationError(
        QStringLiteral("El valor \"%1\" no es válido para el campo %2.").arg(value.toString(), label));
}

[[noreturn]] void outOfRange(const QString& label) {
    throw ValidationError(QStringLiteral("El valor del campo %1 está fuera de rango.").arg(label));
}

// A number of any kind as raw * 10^-scale, rounded by the program's rule.
std::int64_t scaledOf(const QVariant& value, int scale, ColumnType type, const QString& label,
                      const QLocale& locale) {
    // Exact values convert without loss. Floats must be finite, since NaN and infinities are
    // refused as invalid, and go through decimalFromDouble. Text is read in the given locale and,
    // unlike the other kinds, refused outright when it has more decimals than the scale. Dates,
    // times and other kinds leave d empty and end in invalid.
    std::optional<Decimal> d;
    switch (kindOf(value)) {
    case Kind::Exact:
        d = exactOf(value);
        break;
    case Kind::Float:
        if (!std::isfinite(value.toDouble()))
            invalid(value, label);
        d = decimalFromDouble(value.toDouble());
        break;
    case Kind::Text:
        d = parseLocaleNumber(value.toString(), locale);
        // A digit the column cannot keep is part of what was typed: rounding it away would store
        // a number the clerk did not write.
        if (d && !fitsScale(*d, scale))
            throw ValidationError(
                scale == 0 ? QStringLiteral("El campo %1 admite solo números enteros.").arg(label)
                           : QStringLiteral("El campo %1 admite hasta %2 decimales.").arg(label).arg(scale));
        break;
    default:
        break;
    }
    if (!d)
        invalid(value, label);
    // toScaled gives nothing when the scaled number does not fit, which is reported as out of
    // range. Integer columns are then held to the int range because coerceValue casts the result
    // to int: 3000000000 passes at scale 0 but is refused here.
    const auto raw = toScaled(*d, scale);
    if (!raw)
        outOfRange(label);
    if (type == ColumnType::Integer &&
        (*raw > std::numeric_limits<int>::max() || *raw < std::numeric_limits<int>::min()))
        outOfRange(label);
    return *raw;
}

} // namespace

bool isNumericType(ColumnType type) {
    return type == ColumnType::Integer || type == ColumnType::BigInt || type == ColumnType::Decimal ||
           type == ColumnType::Float || type == ColumnType::Currency;
}

bool isTemporalType(ColumnType type) {
    return type == ColumnType::Date || type == ColumnType::Time || type == ColumnType::DateTime;
}

// A null value stays null for every type. A text of only blanks becomes null for every type except
// Text, which keeps it as typed.
QVariant coerceValue(const QVariant& value, ColumnType type, int scale, const QString& label,
                     const QLocale& locale) {
    const Kind kind = kindOf(value);
    if (kind == Kind::Null)
        return QVariant();
    if (kind == Kind::Text && type != ColumnType::Text && value.toString().trimmed().isEmpty())
        return QVariant();
    // Integer and BigInt use scale 0, Decimal uses the column's scale, and Currency always uses
    // Money::kScale whatever scale is passed.
    switch (type) {
    case ColumnType::Integer:
        return static_cast<int>(scaledOf(value, 0, type, label, locale));
    case ColumnType::BigInt:
        return static_cast<qlonglong>(scaledOf(value, 0, type, label, locale));
    case ColumnType::Decimal:
        return QVariant::fromValue(db::Numeric{scaledOf(value, scale, type, label, locale), scale});
    case ColumnType::Currency:
        return QVariant::fromValue(Money::fromRaw(scaledOf(value, Money::kScale, type, label, locale)));
    // Text is read through the locale's decimal parser and then converted to double. Only numbers
    // and text are accepted, so a date here is invalid.
    case ColumnType::Float: {
        if (kind == Kind::Text) {
            const auto d = parseLocaleNumber(value.toString(), locale);
            if (!d)
                invalid(value, label);
            return decimalToDouble(*d);
        }
        if (kind != Kind::Exact && kind != Kind::Float)
            invalid(value, label);
        return doubleOf(value);
    }
    // Plain integer types other than Bool become bare digits with no locale grouping: qlonglong
    // 12345 gives "12345". Bool, Numeric, Money and all other kinds go through defaultText with
    // the locale.
    case ColumnType::Text:
        if (kind == Kind::Text)
            return value.toString();
        if (kind == Kind::Exact && value.metaType().id() != QMetaType::Bool &&
            value.metaType() != QMetaType::fromType<db::Numeric>() &&
            value.metaType() != QMetaType::fromType<Money>())
            return QString::number(value.toLongLong());
        return defaultText(value, locale);
    // A DateTime keeps only its date; text is read as day, month, year; anything else is invalid.
    case ColumnType::Date:
        if (kind == Kind::Date)
            return value.toDate();
        if (kind == Kind::DateTime)
            return value.toDateTime().date();
        if (kind == Kind::Text) {
            if (const auto dt = parseDayMonthYear(value.toString()))
                return dt->date();
        }
        invalid(value, label);
    case ColumnType::Time:
        if (kind == Kind::Time)
            return value.toTime();
        if (kind == Kind::DateTime)
            return value.toDateTime().time();
        if (kind == Kind::Text) {
            if (const auto t = parseTimeText(value.toString()))
                return *t;
        }
        invalid(value, label);
    // A Date becomes that day at midnight; text is read as day, month, year, keeping any time it
    // carries.
    case ColumnType::DateTime:
        if (kind == Kind::DateTime)
            return value.toDateTime();
        if (kind == Kind::Date)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (kind == Kind::Text) {
            if (const auto dt = parseDayMonthYear(value.toString()))
                return *dt;
        }
        invalid(value, label);
    // Text must be, after trimming, true or false in any case, or 1 or 0; anything else is
    // invalid. Non-text values use QVariant::toBool.
    case ColumnType::Boolean:
        if (kind == Kind::Text) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
                return true;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
                return false;
            invalid(value, label);
        }
        return value.toBool();
    // Text is encoded with db::toWin1252; any other value goes through toByteArray.
    case ColumnType::Binary:
        if (kind == Kind::Text)
            return db::toWin1252(value.toString());
        return value.toByteArray();
    }
    // Reached only for a type value outside the enumerators; the value is returned unchanged.
    return value;
}

// A number against text parses the text with textAsNumber and compares again; text against a
// number swaps the operands and negates the result. For example, Int 5 against "5.00" becomes
// Numeric{500, 2}, both sides are exact, and compareExact gives 0. A pair with a float in it is
// compared as doubles.
std::optional<int> compareValues(const QVariant& a, const QVariant& b) {
    Kind ka = kindOf(a);
    Kind kb = kindOf(b);
    if (ka == Kind::Null || kb == Kind::Null)
        return std::nullopt;
    const bool numberA = ka == Kind::Exact || ka == Kind::Float;
    const bool numberB = kb == Kind::Exact || kb == Kind::Float;
    if (numberA && kb == Kind::Text) {
        const auto n = textAsNumber(b.toString());
        if (!n)
            return std::nullopt;
        return compareValues(a, *n);
    }
    if (ka == Kind::Text && numberB) {
        const auto r = compareValues(b, a);
        return r ? std::optional<int>(-*r) : std::nullopt;
    }
    if (numberA && numberB) {
        if (ka == Kind::Exact && kb == Kind::Exact)
            return compareExact(exactOf(a), exactOf(b));
        return threeWay(doubleOf(a), doubleOf(b));
    }
    // Case-sensitive comparison by UTF-16 code units, not by locale collation.
    if (ka == Kind::Text && kb == Kind::Text) {
        const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    auto asDateTime = [](const QVariant& v, Kind k) -> std::optional<QDateTime> {
        if (k == Kind::Date)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (k == Kind::DateTime)
            return v.toDateTime();
        if (k == Kind::Text)
            return parseDayMonthYear(v.toString());
        return std::nullopt;
    };
    // A time compares only with another time or with text read as a time; a time against a date
    // gives nothing.
    if (ka == Kind::Time || kb == Kind::Time) {
        auto asTime = [](const QVariant& v, Kind k) -> std::optional<QTime> {
            if (k == Kind::Time)
                return v.toTime();
            if (k == Kind::Text)
                return parseTimeText(v.toString());
            return std::nullopt;
        };
        const auto x = asTime(a, ka);
        const auto y = asTime(b, kb);
        if (!x || !y)
            return std::nullopt;
        return threeWay(*x, *y);
    }
    const bool temporalA = ka == Kind::Date || ka == Kind::DateTime;
    const bool temporalB = kb == Kind::Date || kb == Kind::DateTime;
    // Two dates compare as dates. Otherwise both sides become QDateTime, with a date at midnight
    // and text through parseDayMonthYear, so a Date equals a DateTime at 00:00.
    if (temporalA || temporalB) {
        if (ka == Kind::Date && kb == Kind::Date)
            return threeWay(a.toDate(), b.toDate());
        const auto x = asDateTime(a, ka);
        const auto y = asDateTime(b, kb);
        if (!x || !y)
            return std::nullopt;
        return threeWay(*x, *y);
    }
    // Two Other values are comparable only with the same metatype, and then only equality is
    // reported; an unequal pair gives nothing rather than an order.
    if (ka == Kind::Other && kb == Kind::Other && a.metaType() == b.metaType())
        return a == b ? std::optional<int>(0) : std::nullopt;
    return std::nullopt;
}

namespace {

// Bounds are written the same on every machine: whole numbers without separators, dates as the
// clerk types them.
QString boundText(const QVariant& bound) {
    // Dates are always written day/month/year, and a DateTime drops its time. Plain integer types
    // become bare digits; Numeric, Money and all other kinds go through the default QLocale's
    // double formatting.
    switch (kindOf(bound)) {
    case Kind::Date:
        return bound.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::DateTime:
        return bound.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::Exact:
        if (bound.metaType() != QMetaType::fromType<db::Numeric>() &&
            bound.metaType() != QMetaType::fromType<Money>())
            return QString::number(bound.toLongLong());
        return QLocale().toString(doubleOf(bound));
    default:
        return QLocale().toString(doubleOf(bound));
    }
}

} // namespace

// A bound that compareValues cannot order against the value counts as satisfied, so text that does
// not read as a number passes a numeric range. With both bounds set the message gives the whole
// range. With only a minimum equal to 0 on a non-date value it says negatives are refused, e.g.
// minimum 0 and value -3.
void checkRange(const QVariant& value, const QVariant& minimum, const QVariant& maximum, const QString& label,
                const QString& column) {
    const Kind kind = kindOf(value);
    if (kind == Kind::Null)
        return;
    const auto below = [&](const QVariant& bound) {
        const auto order = compareValues(value, bound);
        return order && *order < 0;
    };
    const auto above = [&](const QVariant& bound) {
        const auto order = compareValues(value, bound);
        return order && *order > 0;
    };
    const bool hasMinimum = kindOf(minimum) != Kind::Null;
    const bool hasMaximum = kindOf(maximum) != Kind::Null;
    if (!(hasMinimum && below(minimum)) && !(hasMaximum && above(maximum)))
        return;
    // Whether the message speaks of dates follows the value's kind, not the bounds' kind.
    const bool dates = kind == Kind::Date || kind == Kind::DateTime;
    if (hasMinimum && hasMaximum)
        throw ValidationError((dates ? QStringLiteral("El campo %1 admite fechas del %2 al %3.")
                                     : QStringLiteral("El campo %1 admite valores de %2 a %3."))
                                  .arg(label, boundText(minimum), boundText(maximum)),
                              column);
    if (hasMinimum && !dates && compareValues(minimum, QVariant(0)) == 0)
        throw ValidationError(QStringLiteral("El campo %1 no admite valores negativos.").arg(label), column);
    if (hasMinimum)
        throw ValidationError((dates ? QStringLiteral("El campo %1 admite fechas desde el %2.")
                                     : QStringLiteral("El campo %1 admite valores desde %2."))
                                  .arg(label, boundText(minimum)),
                              column);
    throw ValidationError((dates ? QStringLiteral("El campo %1 admite fechas hasta el %2.")
                                 : QStringLiteral("El campo %1 admite valores hasta %2."))
                              .arg(label, boundText(maximum)),
                          column);
}

// Only characters of category Other_Control other than tab, line feed and carriage return are
// refused. The first one found is reported by its code in decimal.
void checkControlCharacters(const QString& text, const QString& label, const QString& column) {
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r'))
            continue;
        throw ValidationError(QStringLiteral("El campo %1 contiene caracteres de control (código %2), que no "
                                             "se escriben con el teclado; bórrelos y vuelva a escribir el "
                                             "texto.")
                                  .arg(label)
                                  .arg(c.unicode()),
                              column);
    }
}

// Trims first, so "   " counts as blank here, though isBlank treats it as a value.
bool isBlankText(const QVariant& value) {
    return value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

bool isBlank(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// Text never equals a non-text value here, even though compareValues reads text as a number: "5"
// against 5 is false here while compareValues gives 0.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    if ((kindOf(a) == Kind::Text) != (kindOf(b) == Kind::Text))
        return false;
    const auto c = compareValues(a, b);
    return c && *c == 0;
}

// Numbers are normalized by stripping trailing zeros, so Int 10 gives digits 1 with exponent 1,
// "n1e1", and Numeric 1.50 gives "n15e-1". Zero always takes exponent 0, so every zero shares one
// key. The leading letter keeps kinds apart, so text never matches a number, as in sameValue. A
// Date is written as a DateTime at midnight, matching compareValues.
QString keyText(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Null:
        return QString();
    case Kind::Exact:
    case Kind::Float: {
        Decimal d = kindOf(value) == Kind::Exact ? exactOf(value) : decimalFromDouble(value.toDouble());
        while (d.digits != 0 && d.digits % 10 == 0) {
            d.digits /= 10;
            ++d.exponent;
        }
        if (d.digits == 0)
            d.exponent = 0;
        return QStringLiteral("n%1e%2").arg(scaledToString(d.digits, 0)).arg(d.exponent);
    }
    case Kind::Text:
        return QLatin1Char('s') + value.toString();
    case Kind::Date:
        return QLatin1Char('D') + value.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
    case Kind::DateTime:
        return QLatin1Char('D') + value.toDateTime().toString(Qt::ISODateWithMs);
    case Kind::Time:
        return QLatin1Char('t') + value.toTime().toString(Qt::ISODateWithMs);
    case Kind::Other:
        break;
    }
    return QLatin1Char('o') + value.toString();
}

// Rounds to a whole number with toScaled at scale 0. Null, non-finite, unparsable, overflowing and
// non-numeric values all give 0. Text is parsed without passing a locale.
qlonglong toLongLong(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Exact: {
        const auto r = toScaled(exactOf(value), 0);
        return r ? *r : 0;
    }
    case Kind::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        const auto r = toScaled(decimalFromDouble(d), 0);
        return r ? *r : 0;
    }
    case Kind::Text: {
        const auto d = parseLocaleNumber(value.toString());
        if (!d)
            return 0;
        const auto r = toScaled(*d, 0);
        return r ? *r : 0;
    }
    default:
        return 0;
    }
}

// Exact numbers go through their Decimal, text through the locale parser, and anything else, null
// included, gives 0.0.
double toDouble(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Exact:
    case Kind::Float:
        return doubleOf(value);
    case Kind::Text: {
        const auto d = parseLocaleNumber(value.toString());
        return d ? decimalToDouble(*d) : 0.0;
    }
    default:
        return 0.0;
    }
}

// Day and month are zero-padded to two digits and the year to four, so day 5 becomes 05 and year
// 987 becomes 0987, joined by the locale's date separator inside single quotes.
QString filterDate(const QDate& date, const QLocale& locale) {
    const QChar sep = dateSeparator(locale);
    return QStringLiteral("'%1%2%3%4%5'")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// Each single quote is doubled before quoting, so it's becomes 'it''s'.
QString filterText(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace data
