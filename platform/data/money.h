#pragma once

// Amounts of money: a whole number of ten-thousandths in 64 bits, so sums and totals never pick
// up the drift of binary floating point. Conversions to and from double, exact numerics and text
// happen at the edges and round halves away from zero (the rule of decimal.h).

#include "platform/db/database.h"

#include <QLocale>
#include <QMetaType>
#include <QString>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

namespace data {

class Money {
public:
    static constexpr int kScale = 4;
    static constexpr std::int64_t kOne = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) {
        Money m;
        m.raw_ = tenThousandths;
        return m;
    }
    static Money fromInteger(std::int64_t units);
    // The shortest decimal that reads back as the double, rounded to four decimals.
    static Money fromDouble(double value);
    static Money fromNumeric(const db::Numeric& value);
    // Text as the operator types it in the given locale (parseLocaleNumber); empty when it is not
    // a number or has a digit beyond the fourth decimal, which an amount cannot keep.
    static std::optional<Money> fromString(const QString& text, const QLocale& locale = QLocale());

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const;
    db::Numeric toNumeric() const { return db::Numeric{raw_, kScale}; }
    // "-1234.5000": four decimals, '.' as separator, no groups.
    QString toString() const;
    // "###,##0.00" and its kind, with the locale's separators.
    QString format(const QString& pattern = QStringLiteral("###,##0.00"),
                   const QLocale& locale = QLocale()) const;

    Money rounded(int decimals) const;
    // Rounded to cents, as "###,##0.00" shows it: what a clerk reads of an amount, so that the
    // totals and the net of a receipt, summed from its lines this way, add up as printed.
    Money toCents() const { return rounded(2); }
    Money abs() const;
    constexpr bool isZero() const { return raw_ == 0; }

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }

    template <std::integral I> friend Money operator*(Money m, I factor) {
        return m.timesInteger(static_cast<std::int64_t>(factor));
    }
    template <std::integral I> friend Money operator*(I factor, Money m) {
        return m.timesInteger(static_cast<std::int64_t>(factor));
    }
    template <std::floating_point F> friend Money operator*(Money m, F factor) {
        return m.timesDouble(static_cast<double>(factor));
    }
    template <std::floating_point F> friend Money operator*(F factor, Money m) {
        return m.timesDouble(static_cast<double>(factor));
    }

    friend constexpr auto operator<=>(const Money&, const Money&) = default;
    friend constexpr bool operator==(const Money&, const Money&) = default;

private:
    Money timesInteger(std::int64_t factor) const;
    // The product as an exact decimal, then rounded once.
    Money timesDouble(double factor) const;

    std::int64_t raw_ = 0;
};

} // namespace data

Q_DECLARE_METATYPE(data::Money)
