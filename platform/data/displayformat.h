#pragma once

// Display patterns of columns, written the way the program's table definitions write them:
// numbers as "###,##0.00", times as "hh:mmampm", dates as "dd/mm/yyyy". The separators are always
// those of the machine's regional settings (the default QLocale), whatever the pattern shows.

#include "platform/data/decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace data {

QChar dateSeparator(const QLocale& locale = QLocale());
QChar timeSeparator(const QLocale& locale = QLocale());
// The format of every date shown: day, month and year in the order and with the separator of the
// locale's short date, as numbers with two-digit day and month and a four-digit year, in Qt's
// notation ("dd/MM/yyyy").
QString shortDateFormat(const QLocale& locale = QLocale());
// A date as every window, grid and report shows it (shortDateFormat); empty for no date.
QString dateText(const QDate& date, const QLocale& locale = QLocale());

// A number given as raw * 10^-scale, shown with a numeric pattern ("###,##0.00", "0.0000",
// "#,##0"): zeros are digits always shown, '#' digits shown when needed, ',' asks for groups,
// '.' places the decimal point; other characters are copied. Rounds halves away from zero.
QString formatScaled(Int128 raw, int scale, const QString& pattern, const QLocale& locale = QLocale());
QString formatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());

// Dates and times with a pattern: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz,
// "m"/"mm" after an hour mean minutes, ampm / am/pm / a/p switch to 12 hours, '/' and ':' stand
// for the machine's separators, quoted text is copied.
QString formatDateTime(const QDateTime& value, const QString& pattern, const QLocale& locale = QLocale());

bool isNumericPattern(const QString& pattern);

// The text of a value with its column's pattern; without a pattern, the default text below.
QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale = QLocale());
// Numbers with the locale's decimal point and no groups (money with two decimals and groups),
// dates in the short date format, times "hh:mm:ss", nulls empty.
QString defaultText(const QVariant& value, const QLocale& locale = QLocale());
// The text an operator edits: like the display, but numbers never carry group separators.
QString editText(const QVariant& value, const QString& pattern, const QLocale& locale = QLocale());

// A number typed in the locale: its decimal point, and its group separator only where the locale
// puts it (parseTypedDecimal). Every number a clerk types is read by this rule.
std::optional<Decimal> parseLocaleNumber(const QString& text, const QLocale& locale = QLocale());
// Day, month, year in that order with any separator, two- or four-digit year, optionally
// followed by a time; also ISO "yyyy-mm-dd".
std::optional<QDateTime> parseDayMonthYear(const QString& text);
std::optional<QTime> parseTimeText(const QString& text);

} // namespace data
