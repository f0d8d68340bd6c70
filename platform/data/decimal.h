#pragma once

// Exact decimal arithmetic underneath money, exact numerics and display patterns. Every rounding
// in the data layer goes through divideRounded, so the program has one rounding rule.

#include <QChar>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace data {

__extension__ typedef __int128 Int128;

// numerator / divisor rounded to a whole number, halves away from zero. divisor must not be 0.
Int128 divideRounded(Int128 numerator, Int128 divisor);

// 10^n for n in 0..38.
Int128 powerOfTen(int n);

// digits * 10^exponent, held exactly.
struct Decimal {
    Int128 digits = 0;
    int exponent = 0;
};

// Reads the program's own number texts: "-1234.5", "1e-5" (what it writes, what the database's
// defaults hold). Blanks around the number are allowed; anything else makes it unreadable. At most
// 36 significant digits.
std::optional<Decimal> parseDecimal(QStringView text);

// Reads a number as a clerk types it: an optional sign, the whole part, then the decimal point and
// the fraction. A group separator may stand only between groups of three digits of the whole part
// ("1.234.567,5"), never in the fraction nor after a group of another size, so that "12,5" typed
// on a machine whose comma groups is refused instead of read as 125. `alsoGroup` is a second
// character taken as the group separator (the plain blank where the locale groups with a
// non-breaking one, which no keyboard types). No exponent. At most 36 significant digits.
std::optional<Decimal> parseTypedDecimal(QStringView text, QChar decimalPoint, QChar groupSeparator,
                                         QChar alsoGroup = QChar());

// Whether value holds no digit beyond 10^-scale: read at that scale, it is exactly what was typed.
bool fitsScale(const Decimal& value, int scale);

// The shortest decimal that reads back as the same double; value must be finite.
Decimal decimalFromDouble(double value);

// The value as a whole number of 10^-scale units, rounded by the rule; empty when it does not fit
// in 64 bits.
std::optional<std::int64_t> toScaled(const Decimal& value, int scale);

// raw * 10^-fromScale expressed in 10^-toScale units, rounded by the rule; empty on overflow.
std::optional<std::int64_t> rescale(std::int64_t raw, int fromScale, int toScale);

// The nearest double (one correctly rounded step while the power of ten is exact).
double decimalToDouble(const Decimal& value);

// "-12.34" for raw -1234 at scale 2, '.' as separator, no groups.
QString scaledToString(Int128 raw, int scale);

} // namespace data
