/*
 * Holds exact decimal values as an Int128 digit count times a power of ten, and moves them between
 * text, whole counts of 10^-scale units and doubles. parseDecimal reads the program's own number
 * texts and parseTypedDecimal reads what a user types. Both share readSign and addDigit, so they
 * accept the same signs and the same 36-digit limit. toScaled and rescale bring a value to a scale
 * through divideRounded, which rounds halves away from zero. scaledToString writes a scaled count
 * back as plain text with '.' as the point.
 */
#include "platform/data/decimal.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace data {

namespace {

// Thirty-six significant digits stay below 10^36, inside Int128's range of about 1.7×10^38, so the
// digits * 10 step in addDigit cannot leave that range.
constexpr int kMaxDigits = 36;

bool fitsInt64(Int128 v) {
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

} // namespace

Int128 divideRounded(Int128 numerator, Int128 divisor) {
    // Flipping both signs keeps the quotient's value and leaves a positive divisor, so the half
    // test compares magnitudes directly and the rounding direction follows the numerator's sign
    // alone.
    if (divisor < 0) {
        numerator = -numerator;
        divisor = -divisor;
    }
    // Division truncates toward zero: -7 / 2 gives -3 with remainder -1; its magnitude 1 equals 2
    // - 1, so the quotient moves to -4, and 7 / 2 likewise becomes 4.
    Int128 quotient = numerator / divisor;
    Int128 remainder = numerator % divisor;
    if (remainder < 0)
        remainder = -remainder;
    // remainder >= divisor / 2, written without losing the odd half of divisor.
    if (remainder >= divisor - remainder)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// Plain repeated multiplication; n of zero or below returns 1.
Int128 powerOfTen(int n) {
    Int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

namespace {

bool isAsciiDigit(QChar c) {
    // QChar::isDigit also accepts digits of other scripts; the below-128 test keeps only '0'..'9',
    // which the callers' unicode() - '0' arithmetic needs.
    return c.isDigit() && c.unicode() < 128;
}

// Reads an optional sign at text[i]; true when it is a minus.
bool readSign(QStringView text, qsizetype& i) {
    // Also accepts U+2212, the minus sign some locales show; any sign other than '+' reports
    // negative.
    if (i < text.size() &&
        (text[i] == QLatin1Char('-') || text[i] == QChar(0x2212) || text[i] == QLatin1Char('+')))
        return text[i++] != QLatin1Char('+');
    return false;
}

// Adds one digit; false past the digits a Decimal holds.
bool addDigit(QChar c, Int128& digits, int& significant) {
    // Leading zeros are not counted, so "0000001" has one significant digit, while zeros after the
    // first nonzero digit count, trailing ones included ("1000" has four).
    if (digits != 0 || c != QLatin1Char('0'))
        ++significant;
    // The limit is checked before the multiply, so digits never grows past 36 digits.
    if (significant > kMaxDigits)
        return false;
    digits = digits * 10 + (c.unicode() - '0');
    return true;
}

} // namespace

// Digits are gathered as one integer whatever the point's position, and each digit after the point
// lowers the exponent by one: "-12.50" gives digits -1250, exponent -2, and "1e-5" gives 1 and -5.
std::optional<Decimal> parseDecimal(QStringView text) {
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    const bool negative = readSign(text, i);
    Int128 digits = 0;
    int significant = 0;
    int exponent = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            anyDigit = true;
            if (!addDigit(c, digits, significant))
                return std::nullopt;
            if (afterPoint)
                --exponent;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            // A second point ends the loop, and the i != n check then rejects the text.
            afterPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or a lone point has no digit and is refused; "5." and ".5" are both read.
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        int e = 0;
        bool expDigit = false;
        for (; i < n && isAsciiDigit(text[i]); ++i) {
            expDigit = true;
            // Exponent digits past this size are still consumed but no longer added, so a very
            // long exponent cannot overflow the int.
            if (e < 10000)
                e = e * 10 + (text[i].unicode() - '0');
        }
        if (!expDigit)
            return std::nullopt;
        exponent += expNegative ? -e : e;
    }
    if (i != n)
        return std::nullopt;
    return Decimal{negative ? -digits : digits, exponent};
}

// The whole part is read up to the decimal point and each fraction digit lowers the exponent. With
// ',' as point and '.' as group, "1.234.567,5" gives digits 12345675, exponent -1.
std::optional<Decimal> parseTypedDecimal(QStringView text, QChar decimalPoint, QChar groupSeparator,
                                         QChar alsoGroup) {
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    const bool negative = readSign(text, i);
    const auto isGroup = [&](QChar c) {
        return (!groupSeparator.isNull() && c == groupSeparator) || (!alsoGroup.isNull() && c == alsoGroup);
    };
    Int128 digits = 0;
    int significant = 0;
    int exponent = 0;
    bool anyDigit = false;
    // Digits of the whole part since its last group separator, and whether one was seen.
    int groupDigits = 0;
    bool grouped = false;
    // The decimal point is tested before the group characters, so if one character serves as both,
    // it is read as the point.
    for (; i < n && !(text[i] == decimalPoint); ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            anyDigit = true;
            ++groupDigits;
            if (!addDigit(c, digits, significant))
                return std::nullopt;
        } else if (isGroup(c)) {
            // The first group has one to three digits, every later one exactly three.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            return std::nullopt;
        }
    }
    // The last group before the point must have three digits too: with ',' grouping, "12,5" leaves
    // groupDigits at 1 and "1,23" at 2, so both are refused.
    if (grouped && groupDigits != 3)
        return std::nullopt;
    if (i < n) { // the decimal point
        // "5" followed by the point and no fraction is accepted, with exponent 0; a fraction alone
        // (point first) supplies the digit that anyDigit needs.
        for (++i; i < n; ++i) {
            if (!isAsciiDigit(text[i]))
                return std::nullopt;
            anyDigit = true;
            if (!addDigit(text[i], digits, significant))
                return std::nullopt;
            --exponent;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    return Decimal{negative ? -digits : digits, exponent};
}

bool fitsScale(const Decimal& value, int scale) {
    // finer counts the places value has beyond scale. For 1.234 (1234, -3) at scale 2 it is 1, and
    // 1234 % 10 = 4 refuses it; 1.230 passes.
    const int finer = -(value.exponent + scale);
    if (finer <= 0 || value.digits == 0)
        return true;
    // A Decimal has at most 36 digits: past 10^38 only zero divides evenly.
    return finer <= 38 && value.digits % powerOfTen(finer) == 0;
}

Decimal decimalFromDouble(double value) {
    char buffer[64];
    // Without a format argument std::to_chars writes the shortest round-tripping text, possibly in
    // exponent form such as "1e-05", which parseDecimal accepts.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Texts that parseDecimal refuses, such as "inf" or "nan", give a zero Decimal.
    return parseDecimal(text).value_or(Decimal{});
}

std::optional<std::int64_t> toScaled(const Decimal& value, int scale) {
    // shift is how many places the digits move to reach 10^-scale units: 12.345 (12345, -3) at
    // scale 2 gives -1 and divideRounded(12345, 10) = 1235; 1.5 at scale 2 gives 1 and 150.
    const int shift = value.exponent + scale;
    // Zero is returned first, so it converts at any scale, even one whose power of ten would be
    // out of range.
    if (value.digits == 0)
        return 0;
    Int128 result = 0;
    if (shift >= 0) {
        if (shift > 38)
            return std::nullopt;
        const Int128 p = powerOfTen(shift);
        const Int128 limit = std::numeric_limits<std::int64_t>::max();
        // This bound is checked before multiplying, so the product cannot overflow Int128; the
        // exact int64 range is then checked once below.
        if (value.digits > limit / p + 1 || value.digits < -(limit / p + 1))
            return std::nullopt;
        result = value.digits * p;
    } else {
        // Beyond 10^38 every representable numerator rounds to zero.
        if (-shift > 38)
            return 0;
        result = divideRounded(value.digits, powerOfTen(-shift));
    }
    if (!fitsInt64(result))
        return std::nullopt;
    return static_cast<std::int64_t>(result);
}

std::optional<std::int64_t> rescale(std::int64_t raw, int fromScale, int toScale) {
    // raw is read as a Decimal with exponent -fromScale: 12345 at scale 3 to scale 2 gives 1235.
    return toScaled(Decimal{raw, -fromScale}, toScale);
}

double decimalToDouble(const Decimal& value) {
    // Dividing by an exact power of ten rounds once: 1234 at exponent -3 becomes 1234 / 1000.0
    // instead of 1234 times an inexact 0.001.
    const double digits = static_cast<double>(value.digits);
    if (value.exponent >= 0)
        return digits * std::pow(10.0, value.exponent);
    return digits / std::pow(10.0, -value.exponent);
}

QString scaledToString(Int128 raw, int scale) {
    const bool negative = raw < 0;
    Int128 magnitude = negative ? -raw : raw;
    // Every amount a grid or a total shows passes here: its digits are taken, last first, in 64-bit
    // arithmetic whenever they fit, and written once.
    std::string digits;
    // Values up to 2^64 - 1 take the cheaper 64-bit division; only larger ones divide in Int128.
    if (magnitude <= Int128(std::numeric_limits<std::uint64_t>::max())) {
        auto small = static_cast<std::uint64_t>(magnitude);
        do {
            digits += static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small != 0);
    } else {
        do {
            digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
            magnitude /= 10;
        } while (magnitude != 0);
    }
    // A digit before the point.
    while (static_cast<int>(digits.size()) <= scale)
        digits += '0';
    if (negative)
        digits += '-';
    // For raw -5 at scale 2: collected "5", padded to "500", signed "500-", reversed to "-005",
    // then the point gives "-0.05"; a scale of zero or below inserts no point.
    std::reverse(digits.begin(), digits.end());
    if (scale > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

} // namespace data
