/*
 * Turns stored values into display text and typed text back into values. Number patterns in the
 * "#,##0.00" style become a NumberPattern, and formatScaled applies one to an exact scaled
 * integer; integers, db::Numeric and doubles all reach it, doubles by way of decimalFromDouble.
 * Date and time patterns are read token by token in formatDateTime, where an 'm' right after an
 * hour means minutes. formatValue picks a path by the QVariant's type, and defaultText handles an
 * empty pattern. parseLocaleNumber, parseDayMonthYear and parseTimeText read typed numbers, dates
 * and times.
 */
#include "platform/data/displayformat.h"

#include "platform/data/money.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace data {

namespace {

// Returns the first character that is not a letter, quote or blank: "dd.MM.yyyy" gives '.'; a
// format without one gives fallback.
QChar firstSeparator(const QString& format, QChar fallback) {
    for (const QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    return fallback;
}

// The numeric core of a pattern plus the literal text before and after it, with quote marks
// stripped.
struct NumberPattern {
    QString prefix;
    QString suffix;
    // Counts the '0' places before the point; '#' places there add nothing.
    int minIntegerDigits = 0;
    // minDecimals is the position of the last '0' after the point: "0.0#0" gives 3 and 3, "0.00##"
    // gives 2 and 4.
    int minDecimals = 0;
    int maxDecimals = 0;
    // Set by a comma anywhere before the point; where the commas stand does not matter.
    bool groups = false;
};

bool isPatternChar(QChar c) {
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

NumberPattern parseNumberPattern(const QString& full) {
    // Only the first section counts: negative numbers take the positive pattern with a sign.
    const QString pattern = full.section(QLatin1Char(';'), 0, 0);
    NumberPattern p;
    qsizetype start = 0;
    // The numeric core is the first run of '#', '0', ',' and '.'; everything before it is the
    // prefix and everything after, further pattern characters included, is the suffix.
    while (start < pattern.size() && !isPatternChar(pattern.at(start)))
        ++start;
    qsizetype end = start;
    while (end < pattern.size() && isPatternChar(pattern.at(end)))
        ++end;
    p.prefix = pattern.left(start).remove(QLatin1Char('"')).remove(QLatin1Char('\''));
    p.suffix = pattern.mid(end).remove(QLatin1Char('"')).remove(QLatin1Char('\''));
    bool afterPoint = false;
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                p.groups = true;
        } else if (afterPoint) {
            ++p.maxDecimals;
            if (c == QLatin1Char('0'))
                p.minDecimals = p.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++p.minIntegerDigits;
        }
    }
    return p;
}

QString groupDigits(const QString& digits, const QString& separator) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before every digit whose remaining count is a multiple of three:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

QString pad2(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool startsWithCi(const QString& s, qsizetype i, const char* token) {
    // mid stops at the end of s, so a tail shorter than the token never matches.
    return s.mid(i, static_cast<qsizetype>(qstrlen(token)))
               .compare(QLatin1String(token), Qt::CaseInsensitive) == 0;
}

int runLength(const QString& s, qsizetype i, QChar c) {
    int n = 0;
    // c must be lower case, since each character is lowered before the comparison; "yyYY" counts
    // as four.
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

} // namespace

QChar dateSeparator(const QLocale& locale) {
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar timeSeparator(const QLocale& locale) {
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString shortDateFormat(const QLocale& locale) {
    // Day, month and year in the order the machine writes them, always as numbers: a machine
    // whose short date names the month ("d MMM yyyy") still gets day/month/year.
    QString order;
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order.append(c);
    // Fewer than three distinct letters fall back to day, month, year. "M/d/yy" keeps its order
    // and becomes "MM/dd/yyyy".
    if (order.size() != 3)
        order = QStringLiteral("dMy");
    QStringList parts;
    for (const QChar c : order) {
        if (c == QLatin1Char('d'))
            parts << QStringLiteral("dd");
        else if (c == QLatin1Char('M'))
            parts << QStringLiteral("MM");
        else
            parts << QStringLiteral("yyyy");
    }
    return parts.join(dateSeparator(locale));
}

QString dateText(const QDate& date, const QLocale& locale) {
    // An invalid date gives empty text.
    return date.isValid() ? date.toString(shortDateFormat(locale)) : QString();
}

QString formatScaled(Int128 raw, int scale, const QString& pattern, const QLocale& locale) {
    // Grids and totals format every amount with the same few patterns, drawn anew at every
    // receipt: the last pattern is kept parsed.
    thread_local QString lastPattern;
    // thread_local gives each thread its own last pattern, so threads do not share this cache.
    thread_local std::optional<NumberPattern> lastParsed;
    if (!lastParsed || pattern != lastPattern) {
        lastParsed = parseNumberPattern(pattern);
        lastPattern = pattern;
    }
    const NumberPattern& p = *lastParsed;
    Int128 value = raw;
    // The value is brought to exactly maxDecimals places: raw 12345 at scale 3 under "0.00"
    // becomes divideRounded(12345, 10) = 1235, shown as 12.35.
    if (p.maxDecimals < scale)
        value = divideRounded(raw, powerOfTen(scale - p.maxDecimals));
    else if (p.maxDecimals > scale)
        value = raw * powerOfTen(p.maxDecimals - scale);
    const bool negative = value < 0;
    // The digits, the last maxDecimals of them after the point, with a digit before it.
    const QString plain = scaledToString(negative ? -value : value, p.maxDecimals);
    const qsizetype integerDigits = p.maxDecimals > 0 ? plain.size() - p.maxDecimals - 1 : plain.size();
    qsizetype fractionDigits = p.maxDecimals;
    // Trailing zeros are dropped down to minDecimals: raw 150 at scale 2 under "0.0##" becomes
    // 1500 with plain "1.500", trimmed to "1.5".
    while (fractionDigits > p.minDecimals && plain.at(integerDigits + fractionDigits) == QLatin1Char('0'))
        --fractionDigits;
    // A lone zero whole part is dropped when the pattern has no '0' before the point, so "#.00"
    // shows 0.5 as ".50".
    QString integer = integerDigits == 1 && plain.at(0) == QLatin1Char('0') && p.minIntegerDigits == 0
                          ? QString()
                          : plain.left(integerDigits);
    if (integer.size() < p.minIntegerDigits)
        integer.prepend(QString(p.minIntegerDigits - integer.size(), QLatin1Char('0')));
    if (p.groups)
        integer = groupDigits(integer, locale.groupSeparator());
    QString text = p.prefix;
    // The sign goes after the prefix: -5 under "$#,##0" gives "$-5".
    if (negative)
        text += locale.negativeSign();
    text += integer;
    if (fractionDigits > 0)
        text += locale.decimalPoint() + plain.mid(integerDigits + 1, fractionDigits);
    return text + p.suffix;
}

QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value))
        return locale.toString(value);
    const Decimal d = decimalFromDouble(value);
    if (d.exponent >= 0) {
        // Past 10^20 the value goes to QLocale's fixed notation with the pattern's decimal count,
        // so the prefix, suffix and grouping are not applied.
        if (d.exponent > 20)
            return locale.toString(value, 'f', parseNumberPattern(pattern).maxDecimals);
        return formatScaled(d.digits * powerOfTen(d.exponent), 0, pattern, locale);
    }
    // A magnitude below about 10^-38 is shown as zero; otherwise 0.125, read as (125, -3), is
    // formatted as raw 125 at scale 3.
    if (-d.exponent > 38)
        return formatScaled(0, 0, pattern, locale);
    return formatScaled(d.digits, -d.exponent, pattern, locale);
}

QString formatDateTime(const QDateTime& value, const QString& pattern, const QLocale& locale) {
    const QDate date = value.date();
    const QTime time = value.time();
    // The 12-hour choice covers the whole pattern, so every hour token shows 1..12 once any am/pm
    // marker appears.
    const bool twelveHours = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                             pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                             pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
            // pattern.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype stop = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (startsWithCi(pattern, i, "am/pm")) {
            // Copies the marker's own letters, so "AM/PM" writes "AM" or "PM" and "am/pm" writes
            // "am" or "pm".
            const QString ap = time.hour() < 12 ? pattern.mid(i, 2) : pattern.mid(i + 3, 2);
            out += ap;
            i += 5;
            continue;
        }
        if (startsWithCi(pattern, i, "a/p")) {
            out += time.hour() < 12 ? pattern.at(i) : pattern.at(i + 2);
            i += 3;
            continue;
        }
        if (startsWithCi(pattern, i, "ampm")) {
            out += time.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
            continue;
        }
        if (lower == QLatin1Char('y')) {
            const int n = runLength(pattern, i, lower);
            // One or two y's write the year's last two digits; three or more write four.
            out += n <= 2 ? pad2(date.year() % 100)
                          : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lower == QLatin1Char('d')) {
            const int n = runLength(pattern, i, lower);
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += pad2(date.day());
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lower == QLatin1Char('m')) {
            const int n = runLength(pattern, i, lower);
            // 'm' or "mm" right after an hour means minutes, so "hh:mm" writes minutes and "mm/dd"
            // the month. Literals and separators leave lastWasHour as it was, which lets "h:mm"
            // see the hour.
            if (lastWasHour && n <= 2)
                out += n == 1 ? QString::number(time.minute()) : pad2(time.minute());
            else if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += pad2(date.month());
            else if (n == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lower == QLatin1Char('h')) {
            const int n = runLength(pattern, i, lower);
            int hour = time.hour();
            if (twelveHours) {
                hour %= 12;
                // Hours 0 and 12 both show as 12.
                if (hour == 0)
                    hour = 12;
            }
            out += n == 1 ? QString::number(hour) : pad2(hour);
            i += n;
            lastWasHour = true;
            continue;
        }
        // 'n' always means minutes, whatever comes before it.
        if (lower == QLatin1Char('n') || lower == QLatin1Char('s')) {
            const int n = runLength(pattern, i, lower);
            const int v = lower == QLatin1Char('n') ? time.minute() : time.second();
            out += n == 1 ? QString::number(v) : pad2(v);
            i += n;
            lastWasHour = false;
            continue;
        }
        if (lower == QLatin1Char('z')) {
            const int n = runLength(pattern, i, lower);
            // Three or more z's write milliseconds padded to three digits; fewer write them
            // unpadded.
            out += n >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                          : QString::number(time.msec());
            i += n;
            continue;
        }
        // '/' and ':' outside quotes become the locale's date and time separators.
        if (c == QLatin1Char('/'))
            out += dateSeparator(locale);
        else if (c == QLatin1Char(':'))
            out += timeSeparator(locale);
        else
            out += c;
        ++i;
    }
    return out;
}

bool isNumericPattern(const QString& pattern) {
    return !pattern.isEmpty() && (pattern.contains(QLatin1Char('0')) || pattern.contains(QLatin1Char('#')));
}

QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (pattern.isEmpty())
        return defaultText(value, locale);
    const int type = value.metaType().id();
    // Money and db::Numeric are matched by meta type before the switch, so they never reach its
    // default branch.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().format(pattern, locale);
    if (value.metaType() == QMetaType::fromType<db::Numeric>()) {
        const auto n = value.value<db::Numeric>();
        return formatScaled(n.raw, n.scale, pattern, locale);
    }
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        // Integers go through formatScaled at scale 0, exactly; a pattern with no '0' or '#' falls
        // back to the default text.
        return isNumericPattern(pattern) ? formatScaled(value.toLongLong(), 0, pattern, locale)
                                         : defaultText(value, locale);
    case QMetaType::Double:
    case QMetaType::Float:
        return isNumericPattern(pattern) ? formatNumber(value.toDouble(), pattern, locale)
                                         : defaultText(value, locale);
    case QMetaType::QDate:
        // A date is formatted as its midnight, so hour tokens in the pattern write zero.
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), pattern, locale);
    case QMetaType::QTime:
        // A time is put on 1899-12-30, so date tokens in a time pattern write that day.
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()), pattern, locale);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), pattern, locale);
    default:
        return defaultText(value, locale);
    }
}

QString defaultText(const QVariant& value, const QLocale& locale) {
    if (!value.isValid() || value.isNull())
        return QString();
    QLocale plain = locale;
    // Integers and doubles are shown without group separators; Money and db::Numeric use the full
    // locale.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().format(QStringLiteral("###,##0.00"), locale);
    if (value.metaType() == QMetaType::fromType<db::Numeric>()) {
        const auto n = value.value<db::Numeric>();
        // A Numeric shows every place of its scale: scale 2 uses pattern "0.00", so raw 5 shows as
        // 0.05.
        return formatScaled(n.raw, n.scale,
                            n.scale > 0 ? QStringLiteral("0.") + QString(n.scale, QLatin1Char('0'))
                                        : QStringLiteral("0"),
                            locale);
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return plain.toString(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const Decimal d = decimalFromDouble(value.toDouble());
        // The decimal count comes from the shortest round-tripping text: 0.1 reads as (1, -1) and
        // shows one decimal, while 1e20 has exponent 20 and shows none.
        const int decimals = d.exponent < 0 ? -d.exponent : 0;
        return plain.toString(value.toDouble(), 'f', decimals);
    }
    case QMetaType::Bool:
        // These words are fixed, whatever the locale.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(shortDateFormat(locale));
    case QMetaType::QTime:
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()), QStringLiteral("hh:nn:ss"),
                              locale);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = dt.date().toString(shortDateFormat(locale));
        // A date-time at exactly midnight shows only its date.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + formatDateTime(dt, QStringLiteral("hh:nn:ss"), locale);
        return text;
    }
    default:
        return value.toString();
    }
}

QString editText(const QVariant& value, const QString& pattern, const QLocale& locale) {
    if (isNumericPattern(pattern)) {
        QString plainPattern = pattern.section(QLatin1Char(';'), 0, 0);
        // Grouping commas go, so the text carries no group separators.
        plainPattern.remove(QLatin1Char(','));
        // A currency sign or any other quoted text is for reading only: text to edit must read
        // back as the number it shows.
        static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
        plainPattern.remove(quoted);
        return formatValue(value, plainPattern.trimmed(), locale).trimmed();
    }
    // Money whose pattern is not numeric, the empty pattern included, is edited with "0.00##"
    // instead of the display pattern.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().format(QStringLiteral("0.00##"), locale);
    return formatValue(value, pattern, locale);
}

std::optional<Decimal> parseLocaleNumber(const QString& text, const QLocale& locale) {
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Only the first character of the locale's group and point strings is used; an empty point
    // string falls back to '.'.
    const QChar groupChar = group.isEmpty() ? QChar() : group.at(0);
    // Locales that group with a non-breaking blank show it, but a keyboard types the plain one.
    const bool blankGroup = groupChar == QChar(0x00A0) || groupChar == QChar(0x202F);
    return parseTypedDecimal(text, point.isEmpty() ? QLatin1Char('.') : point.at(0), groupChar,
                             blankGroup ? QLatin1Char(' ') : QChar());
}

std::optional<QDateTime> parseDayMonthYear(const QString& text) {
    // The four-digit-year form is tried first; any other text is read as day, month, year whatever
    // the locale, with any non-digit, non-blank character as separator.
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})"
                                                       "(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression dmy(
        QStringLiteral("^\\s*(\\d{1,2})[^\\d\\s](\\d{1,2})[^\\d\\s](\\d{2}|\\d{4})"
                       "(?:\\s+(\\d{1,2})[^\\d\\s](\\d{2})(?:[^\\d\\s](\\d{2}))?)?\\s*$"));
    int day = 0, month = 0, year = 0;
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        m = dmy.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 50 ? 2000 : 1900;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // Both expressions number their hour, minute and second groups 4 to 6, so this check serves
    // whichever one matched.
    if (!m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        // Out-of-range parts such as 25:00 make an invalid QTime and are refused.
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

std::optional<QTime> parseTimeText(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})[^\\d\\s](\\d{2})(?:[^\\d\\s](\\d{2}))?\\s*([aApP]\\.?\\s?[mM]\\.?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const QString ampm = m.captured(4).toLower();
    if (!ampm.isEmpty()) {
        // With a marker the hour must be 1..12: 12am becomes 0, 12pm stays 12 and 1pm becomes 13;
        // dotted forms such as "p.m." are accepted.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour %= 12;
        if (ampm.startsWith(QLatin1Char('p')))
            hour += 12;
    }
    const QTime t(hour, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    // Minutes or seconds above 59, and hours above 23 without a marker, make the time invalid and
    // are refused.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace data
