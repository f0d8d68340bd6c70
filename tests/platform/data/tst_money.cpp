// Money: one rounding rule (halves away from zero) on every way in and out, exact sums, and the
// "###,##0.00" text in the machine's locale.
#include "platform/data/money.h"

#include <QtTest>

#include <limits>
#include <stdexcept>

using data::Money;

// Each *_data slot supplies the rows that QtTest feeds one by one to the slot of the same name.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void fromDouble_data();
    void fromDouble();
    void fromNumericRounds_data();
    void fromNumericRounds();
    void multiplication_data();
    void multiplication();
    void roundedToCents_data();
    void roundedToCents();
    void sumsStayExact();
    void text_data();
    void text();
    void plainText_data();
    void plainText();
    void fromStringReadsTheLocale_data();
    void fromStringReadsTheLocale();
    void overflowIsRefused();
};

void TestMoney::fromDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    // raw is the amount times 10,000: 1234.5678 gives 12345678.
    QTest::newRow("exact") << 1234.5678 << qint64(12345678);
    // 1.00005 is 10000.5 units, and the half rounds away from zero to 10001. The negative row
    // gives -10001.
    QTest::newRow("half up") << 1.00005 << qint64(10001);
    QTest::newRow("half away from zero") << -1.00005 << qint64(-10001);
    QTest::newRow("below half") << 0.00004 << qint64(0);
    // At four decimals 2.675 needs no rounding, and the double's binary error must not change the
    // result: the raw value is 26750.
    QTest::newRow("binary noise of 2.675") << 2.675 << qint64(26750);
    // In a double, 0.1 + 0.2 is 0.30000000000000004; rounded to four decimals, that is 3000.
    QTest::newRow("formula result") << 0.1 + 0.2 << qint64(3000);
    QTest::newRow("tiny") << 1e-12 << qint64(0);
}

void TestMoney::fromDouble() {
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(Money::fromDouble(value).raw(), raw);
}

void TestMoney::fromNumericRounds_data() {
    QTest::addColumn<qint64>("numericRaw");
    QTest::addColumn<int>("scale");
    QTest::addColumn<qint64>("raw");
    // A Numeric is raw / 10^scale. 150 at scale 2 is 1.50, which is 15000 units.
    QTest::newRow("two decimals") << qint64(150) << 2 << qint64(15000);
    // 12345 at scale 5 is 0.12345, which is 1234.5 units; the half rounds away from zero to 1235.
    QTest::newRow("five decimals, half") << qint64(12345) << 5 << qint64(1235);
    QTest::newRow("five decimals, negative half") << qint64(-12345) << 5 << qint64(-1235);
    QTest::newRow("integer") << qint64(-7) << 0 << qint64(-70000);
}

void TestMoney::fromNumericRounds() {
    QFETCH(qint64, numericRaw);
    QFETCH(int, scale);
    QFETCH(qint64, raw);
    const Money m = Money::fromNumeric(db::Numeric{numericRaw, scale});
    QCOMPARE(m.raw(), raw);
    // Converting back to Numeric and reading it again gives the same amount.
    QCOMPARE(Money::fromNumeric(m.toNumeric()), m);
}

void TestMoney::multiplication_data() {
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<double>("factor");
    QTest::addColumn<qint64>("expected");
    // 10.0000 × 0.15 = 1.5, which is 15000 units.
    QTest::newRow("percentage") << qint64(100000) << 0.15 << qint64(15000);
    QTest::newRow("1.1 is exact, not 110.00000000000001") << qint64(1000000) << 1.1 << qint64(1100000);
    // 1 unit × 0.5 is half a unit, rounded up to 1. The next row rounds -0.5 down to -1.
    QTest::newRow("half a unit goes up") << qint64(1) << 0.5 << qint64(1);
    QTest::newRow("negative half goes down") << qint64(-1) << 0.5 << qint64(-1);
    // 100 / 3 = 33.33333…, which is kept as 333333 units.
    QTest::newRow("a third") << qint64(1000000) << 1.0 / 3.0 << qint64(333333);
}

void TestMoney::multiplication() {
    QFETCH(qint64, raw);
    QFETCH(double, factor);
    QFETCH(qint64, expected);
    QCOMPARE((Money::fromRaw(raw) * factor).raw(), expected);
    // Multiplication must give the same result with the factor on either side.
    QCOMPARE((factor * Money::fromRaw(raw)).raw(), expected);
}

void TestMoney::roundedToCents_data() {
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("expected");
    // rounded(2) keeps cents: 10050 is 1.005, which rounds half away from zero to 1.01, i.e. raw
    // 10100.
    QTest::newRow("half cent up") << qint64(10050) << qint64(10100);
    QTest::newRow("half cent away from zero") << qint64(-10050) << qint64(-10100);
    QTest::newRow("below half") << qint64(10049) << qint64(10000);
}

void TestMoney::roundedToCents() {
    QFETCH(qint64, raw);
    QFETCH(qint64, expected);
    QCOMPARE(Money::fromRaw(raw).rounded(2).raw(), expected);
}

// Each 0.1 is stored as exactly 1000 units, so 1000 additions give 1,000,000 units, which is 100.
void TestMoney::sumsStayExact() {
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += Money::fromDouble(0.1);
    QCOMPARE(total, Money::fromInteger(100));
    // 12345 × 3 = 37035 units, with no rounding involved.
    QCOMPARE(Money::fromRaw(12345) * 3, Money::fromRaw(37035));
    QCOMPARE((Money::fromInteger(5) - Money::fromInteger(7)).abs(), Money::fromInteger(2));
    QVERIFY(Money::fromRaw(-1) < Money());
}

void TestMoney::text_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");
    // 12345678912 units is 1234567.8912. Rounded to cents and grouped by threes, it is
    // "1,234,567.89".
    QTest::newRow("groups and cents") << "C" << qint64(12345678912) << "1,234,567.89";
    QTest::newRow("rounds the cents") << "C" << qint64(10050) << "1.01";
    QTest::newRow("negative") << "C" << qint64(-12345000) << "-1,234.50";
    // -40 units is -0.004, which rounds to zero cents and is written without a minus sign.
    QTest::newRow("zero after rounding has no sign") << "C" << qint64(-40) << "0.00";
    // The Spanish locale swaps the separators: a point for groups, a comma for decimals.
    QTest::newRow("spanish separators") << "es_ES" << qint64(12345678912) << "1.234.567,89";
}

void TestMoney::text() {
    QFETCH(QString, locale);
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    // The format "###,##0.00" asks for groups of three and exactly two decimals in the given
    // locale.
    QCOMPARE(Money::fromRaw(raw).format(QStringLiteral("###,##0.00"), QLocale(locale)), text);
}

// The text a formula and a stored value take: every decimal, a point, no groups.
void TestMoney::plainText_data() {
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");
    // toString always writes four decimals, including for zero.
    QTest::newRow("zero") << qint64(0) << "0.0000";
    QTest::newRow("a ten-thousandth below zero") << qint64(-1) << "-0.0001";
    QTest::newRow("half below zero") << qint64(-5000) << "-0.5000";
    QTest::newRow("digits on both sides") << qint64(12345678) << "1234.5678";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    // The smallest qint64 has a magnitude one above the largest, and its text still shows every
    // digit: "-922337203685477.5808".
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestMoney::plainText() {
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    QCOMPARE(Money::fromRaw(raw).toString(), text);
}

void TestMoney::fromStringReadsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");
    // In es_ES, "1.234,56" is 1234.56, which is raw 12345600.
    QTest::newRow("spanish") << "es_ES"
                             << "1.234,56" << true << qint64(12345600);
    QTest::newRow("english") << "C"
                             << "-1,234.5678" << true << qint64(-12345678);
    // A fifth decimal is part of what was typed: no amount keeps it, so none is read.
    QTest::newRow("finer than an amount") << "C"
                                          << "-1,234.56789" << false << qint64(0);
    QTest::newRow("not a number") << "C"
                                  << "12a" << false << qint64(0);
    QTest::newRow("empty") << "C"
                           << "" << false << qint64(0);
}

void TestMoney::fromStringReadsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    // fromString returns an optional that is empty when the text is not an amount. raw is compared
    // only when a value came back.
    const auto m = Money::fromString(text, QLocale(locale));
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(m->raw(), raw);
}

// Each operation that would go past the qint64 range throws std::overflow_error instead of giving
// a wrong amount; 1e300 cannot be held at all.
void TestMoney::overflowIsRefused() {
    const Money biggest = Money::fromRaw(std::numeric_limits<std::int64_t>::max());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, biggest + Money::fromRaw(1));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, biggest * 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, biggest * 1.5);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromDouble(1e300));
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
