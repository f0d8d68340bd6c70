/*
 * Converts and computes amounts held as 64-bit ten-thousandths. The rescale and toScaled helpers
 * give empty on overflow, and checked turns that into std::overflow_error through outOfRange.
 * fromString is the exception: it returns empty instead.
 */
#include "platform/data/money.h"

#include "platform/data/decimal.h"
#include "platform/data/displayformat.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace data {

namespace {

[[noreturn]] void outOfRange() {
    throw std::overflow_error("Importe fuera de rango.");
}

Money checked(std::optional<std::int64_t> raw) {
    if (!raw)
        outOfRange();
    return Money::fromRaw(*raw);
}

} // namespace

// 7 units become raw 70000.
Money Money::fromInteger(std::int64_t units) {
    return checked(rescale(units, 0, kScale));
}

Money Money::fromDouble(double value) {
    if (!std::isfinite(value))
        outOfRange();
    return checked(toScaled(decimalFromDouble(value), kScale));
}

Money Money::fromNumeric(const db::Numeric& value) {
    return checked(rescale(value.raw, value.scale, kScale));
}

std::optional<Money> Money::fromString(const QString& text, const QLocale& locale) {
    const auto decimal = parseLocaleNumber(text, locale);
    // A fifth decimal digit fails fitsScale, and the text is refused rather than rounded.
    if (!decimal || !fitsScale(*decimal, kScale))
        return std::nullopt;
    const auto raw = toScaled(*decimal, kScale);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

double Money::toDouble() const {
    return static_cast<double>(raw_) / static_cast<double>(kOne);
}

QString Money::toString() const {
    return scaledToString(raw_, kScale);
}

QString Money::format(const QString& pattern, const QLocale& locale) const {
    return formatScaled(raw_, kScale, pattern, locale);
}

// Rescales down and then back up: raw 12345 (1.2345) with 2 decimals gives 123, then 12300.
Money Money::rounded(int decimals) const {
    if (decimals >= kScale)
        return *this;
    const auto fewer = rescale(raw_, kScale, decimals);
    if (!fewer)
        outOfRange();
    return checked(rescale(*fewer, decimals, kScale));
}

Money Money::abs() const {
    return raw_ < 0 ? -*this : *this;
}

Money Money::operator-() const {
    // The negative of the minimum int64 has no int64 value.
    if (raw_ == std::numeric_limits<std::int64_t>::min())
        outOfRange();
    return fromRaw(-raw_);
}

Money& Money::operator+=(Money other) {
    if (__builtin_add_overflow(raw_, other.raw_, &raw_))
        outOfRange();
    return *this;
}

Money& Money::operator-=(Money other) {
    if (__builtin_sub_overflow(raw_, other.raw_, &raw_))
        outOfRange();
    return *this;
}

Money Money::timesInteger(std::int64_t factor) const {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(raw_, factor, &result))
        outOfRange();
    return fromRaw(result);
}

Money Money::timesDouble(double factor) const {
    if (!std::isfinite(factor))
        outOfRange();
    // Scale 0 is used because raw_ is already in ten-thousandths: raw 10000 times 0.5 gives 5 ×
    // 10^-1 × 10000, so 5000.
    const Decimal f = decimalFromDouble(factor);
    // raw < 2^63 and the shortest decimal of a double has at most 17 digits: the product fits.
    return checked(toScaled(Decimal{static_cast<Int128>(raw_) * f.digits, f.exponent}, 0));
}

} // namespace data
