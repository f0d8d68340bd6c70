// Display patterns as the table definitions write them, with the machine's separators.
#include "platform/data/displayformat.h"
#include "platform/data/money.h"
#include "platform/data/values.h"

#include <QtTest>

class TestDisplayFormat : public QObject {
    Q_OBJECT
private slots:
    void patterns_data();
    void patterns();
    void defaultTexts_data();
    void defaultTexts();
    void typedTextIsRead();
    void typedNumberIsExactOrRefused_data();
    void typedNumberIsExactOrRefused();
};

void TestDisplayFormat::patterns_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // The amount pattern groups thousands and always shows two decimals.
    const QString amount = QStringLiteral("###,##0.00");
    QTest::newRow("exact numeric") << "C" << QVariant::fromValue(db::Numeric{123456789, 2}) << amount
                                   << "1,234,567.89";
    // Numeric{-10005, 3} is -10.005. Rounded to cents it becomes -10.01, so the half goes away
    // from zero.
    QTest::newRow("numeric rounded to cents")
        << "C" << QVariant::fromValue(db::Numeric{-10005, 3}) << amount << "-10.01";
    QTest::newRow("double") << "C" << QVariant(1500.5) << amount << "1,500.50";
    QTest::newRow("zero") << "C" << QVariant::fromValue(db::Numeric{0, 4}) << amount << "0.00";
    // With only optional "#" digits, zero prints as an empty text.
    QTest::newRow("zero without digits") << "C" << QVariant::fromValue(db::Numeric{0, 2}) << "#.##"
                                         << "";
    // Numeric{-40, 4} is -0.004, which rounds to 0.00, and no minus sign is kept on a zero result.
    QTest::newRow("less than a cent below zero")
        << "C" << QVariant::fromValue(db::Numeric{-40, 4}) << amount << "0.00";
    // Numeric{-100, 4} is exactly -0.01, so the sign stays.
    QTest::newRow("a cent below zero")
        << "C" << QVariant::fromValue(db::Numeric{-100, 4}) << amount << "-0.01";
    // int64 max with two decimals added would not fit in 64 bits, yet every digit is printed.
    QTest::newRow("beyond 64 bits once scaled")
        << "C" << QVariant::fromValue(db::Numeric{std::numeric_limits<std::int64_t>::max(), 0}) << amount
        << "9,223,372,036,854,775,807.00";
    QTest::newRow("leading zeros") << "C" << QVariant(7) << "000.0"
                                   << "007.0";
    QTest::newRow("integer") << "C" << QVariant(42) << amount << "42.00";
    // 15000000 ten-thousandths is 1500. es_ES groups with a dot and marks decimals with a comma.
    QTest::newRow("money, spanish") << "es_ES" << QVariant::fromValue(data::Money::fromRaw(15000000))
                                    << amount << "1.500,00";
    QTest::newRow("optional decimals") << "C" << QVariant(2.5) << "0.##"
                                       << "2.5";
    QTest::newRow("no groups") << "C" << QVariant(1234567) << "0"
                               << "1234567";
    // "ampm" switches hh to a 12-hour clock, so 13:05 shows as 01:05PM.
    QTest::newRow("afternoon") << "C" << QVariant(QTime(13, 5)) << "hh:mmampm"
                               << "01:05PM";
    // Half past midnight shows hour 12 with AM, not 00.
    QTest::newRow("midnight") << "C" << QVariant(QTime(0, 30)) << "hh:mmampm"
                              << "12:30AM";
    // "nn" is minutes, and hh without ampm stays on the 24-hour clock.
    QTest::newRow("24 hours") << "es_CR" << QVariant(QTime(13, 5)) << "hh:nn"
                              << "13:05";
    QTest::newRow("day month year") << "C" << QVariant(QDate(2024, 3, 7)) << "dd/mm/yyyy"
                                    << "07/03/2024";
    // The "/" in the pattern is replaced by the locale's date separator, a dot for de_DE.
    QTest::newRow("machine's date separator") << "de_DE" << QVariant(QDate(2024, 3, 7)) << "dd/mm/yyyy"
                                              << "07.03.2024";
    // "mm" right after "hh" means minutes, while in dd/mm/yyyy it means the month.
    QTest::newRow("minutes after hours")
        << "C" << QVariant(QDateTime(QDate(2024, 1, 2), QTime(8, 9, 10))) << "dd/mm/yyyy hh:mm:ss"
        << "02/01/2024 08:09:10";
    // Text in single quotes is copied as is.
    QTest::newRow("quoted text") << "C" << QVariant(QDate(2024, 1, 2)) << "'Día' d"
                                 << "Día 2";
    QTest::newRow("null") << "C" << QVariant() << amount << "";
}

void TestDisplayFormat::patterns() {
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(data::formatValue(value, pattern, QLocale(locale)), text);
}

void TestDisplayFormat::defaultTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Numeric{150, 2} is 1.50 and keeps both decimals, with es_ES's comma.
    QTest::newRow("numeric keeps its scale") << "es_ES" << QVariant::fromValue(db::Numeric{150, 2}) << "1,50";
    QTest::newRow("integer without groups") << "es_ES" << QVariant(123456) << "123456";
    QTest::newRow("double") << "C" << QVariant(0.1) << "0.1";
    QTest::newRow("date, four-digit year") << "de_DE" << QVariant(QDate(2024, 3, 7)) << "07.03.2024";
    // Whatever the machine's short date looks like, a date reads as day, month and year numbers
    // in its order: never "7 Mar 2024", "7/3/24" or "3/7/24".
    QTest::newRow("date, named month") << "C" << QVariant(QDate(2024, 3, 7)) << "07/03/2024";
    QTest::newRow("date, clerk's setting") << "es_CR" << QVariant(QDate(2024, 3, 7)) << "07/03/2024";
    // en_US puts the month first, still with two-digit numbers and a four-digit year.
    QTest::newRow("date, month first") << "en_US" << QVariant(QDate(2024, 3, 7)) << "03/07/2024";
    QTest::newRow("24-hour period time") << "es_CR" << QVariant(QTime(13, 5)) << "13:05:00";
    QTest::newRow("time") << "C" << QVariant(QTime(7, 5, 3)) << "07:05:03";
    // 12345678 ten-thousandths is 1234.5678, shown rounded to cents and grouped.
    QTest::newRow("money") << "C" << QVariant::fromValue(data::Money::fromRaw(12345678)) << "1,234.57";
}

void TestDisplayFormat::defaultTexts() {
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(data::defaultText(value, QLocale(locale)), text);
}

void TestDisplayFormat::typedTextIsRead() {
    // "1.234,5" in es_ES is 1234.5, and scaled to two decimals that is 123450.
    const auto n = data::parseLocaleNumber(QStringLiteral("1.234,5"), QLocale(QStringLiteral("es_ES")));
    QVERIFY(n);
    QCOMPARE(data::toScaled(*n, 2), std::optional<std::int64_t>(123450));
    // Commas and dots mixed in no valid order give an empty optional rather than a guess.
    QVERIFY(!data::parseLocaleNumber(QStringLiteral("1,2,3.4.5"), QLocale::c()));
    // The day comes first and a dash is accepted as a separator.
    QCOMPARE(data::parseDayMonthYear(QStringLiteral("31-12-2023"))->date(), QDate(2023, 12, 31));
    QCOMPARE(*data::parseDayMonthYear(QStringLiteral("01/02/2024 13:45")),
             QDateTime(QDate(2024, 2, 1), QTime(13, 45)));
    // 31 February is refused rather than rolled over into March.
    QVERIFY(!data::parseDayMonthYear(QStringLiteral("31/02/2024")));
    // "pm" moves 01:05 to 13:05, and the space before it is accepted.
    QCOMPARE(*data::parseTimeText(QStringLiteral("01:05 pm")), QTime(13, 5));
}

// What a clerk types into a number field, read for an amount (four decimals) or a count (whole
// numbers) by the rule every field uses: the number typed, or a refusal naming the field. Never
// another number: "12,5" on a machine whose comma groups digits is not 125.
void TestDisplayFormat::typedNumberIsExactOrRefused_data() {
    // Each row gives either the raw value expected or the exact refusal; the two never both apply.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("amount"); // false: a whole-number column
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("raw");      // in ten-thousandths for an amount
    QTest::addColumn<QString>("refusal"); // empty: read as raw

    // "%1" is filled with the typed text by the refused lambda, while tooFine has no placeholder
    // and is used as is.
    const QString notANumber = QStringLiteral("El valor \"%1\" no es válido para el campo \"Monto\".");
    const QString tooFine = QStringLiteral("El campo \"Monto\" admite hasta 4 decimales.");
    // Refused rows store raw 0, which is never compared, because the refusal is caught before the
    // comparison.
    const auto refused = [&](const QByteArray& name, const char* locale, const char* text,
                             const QString& message) {
        QTest::newRow(name.constData())
            << locale << true << text << qint64(0)
            << (message.contains(QLatin1String("%1")) ? message.arg(QLatin1String(text)) : message);
    };
    const auto read = [](const QByteArray& name, const char* locale, const char* text, qint64 raw) {
        QTest::newRow(name.constData()) << locale << true << text << raw << QString();
    };
    // Both locales group with commas. A comma is accepted only as a group separator followed by
    // exactly three digits, so "12,5" and "0,5" are refused rather than read as 125 or 5.
    for (const char* locale : {"C", "en_US"}) {
        const QByteArray l(locale);
        refused(l + ": comma of a decimal is no group", locale, "12,5", notANumber);
        refused(l + ": half with a comma", locale, "0,5", notANumber);
        refused(l + ": spanish groups", locale, "1.234,56", notANumber);
        read(l + ": english groups", locale, "1,234.56", 12345600);
        // Five digits after a comma are not a group either, so the text is refused as not a
        // number, not as too fine.
        refused(l + ": comma before five digits", locale, "0,00001", notANumber);
        // Amounts keep four decimals, so a fifth nonzero decimal is refused.
        refused(l + ": fifth decimal", locale, "0.00001", tooFine);
        read(l + ": negative", locale, "-1000", -10000000);
    }
    read("es_CR: decimal comma", "es_CR", "12,5", 125000);
    refused("es_CR: dot groups", "es_CR", "1.234,56", notANumber);
    refused("es_CR: english groups", "es_CR", "1,234.56", notANumber);
    // A typed plain space and the no-break space in the next row both read as group separators:
    // 1234.56 is 12345600.
    read("es_CR: blank groups as typed", "es_CR", "1 234,56", 12345600);
    read("es_CR: groups as shown", "es_CR", "1\u00a0234,56", 12345600);
    refused("es_CR: fifth decimal", "es_CR", "0,00001", tooFine);
    read("es_CR: negative", "es_CR", "-1000", -10000000);
    // Zeros past the fourth decimal change nothing, so 2.50000 is read as 2.5, that is 25000.
    read("es_CR: zeros beyond the column", "es_CR", "2,50000", 25000);

    refused("group of four", "C", "1,2345", notANumber);
    refused("group of two", "C", "12,34,567", notANumber);
    // 12345678.5 in ten-thousandths is 123456785000.
    read("several groups", "C", "12,345,678.5", 123456785000);
    refused("group in the fraction", "C", "1.234,5", notANumber);
    refused("exponent", "C", "1e3", notANumber);
    refused("two points", "C", "1.2.3", notANumber);
    refused("a sign alone", "C", "-", notANumber);

    // For a whole-number column any fraction is refused, however small, and the message names
    // whole numbers.
    QTest::newRow("days: fraction") << "es_CR" << false << "-0,0001" << qint64(0)
                                    << QStringLiteral("El campo \"Monto\" admite solo números enteros.");
    // Zero decimals on a whole number are accepted: "5.00" reads as 5.
    QTest::newRow("days: whole with zeros") << "C" << false << "5.00" << qint64(5) << QString();
}

void TestDisplayFormat::typedNumberIsExactOrRefused() {
    QFETCH(QString, locale);
    QFETCH(bool, amount);
    QFETCH(QString, text);
    QFETCH(qint64, raw);
    QFETCH(QString, refusal);
    // Amounts use the currency type at Money's scale; counts use integers with no decimals.
    const data::ColumnType type = amount ? data::ColumnType::Currency : data::ColumnType::Integer;
    const int scale = amount ? data::Money::kScale : 0;
    try {
        const QVariant v = data::coerceValue(text, type, scale, QStringLiteral("\"Monto\""), QLocale(locale));
        // Reaching this line when a refusal was expected fails the row and prints what was read.
        QVERIFY2(refusal.isEmpty(),
                 qPrintable(QStringLiteral("read as %1").arg(data::defaultText(v, QLocale::c()))));
        QCOMPARE(amount ? v.value<data::Money>().raw() : v.toLongLong(), raw);
    } catch (const data::ValidationError& e) {
        QCOMPARE(e.message(), refusal);
    }
    // Money read from a text follows the same rule.
    if (amount) {
        // Money::fromString must agree with coerceValue: it returns a value exactly when the field
        // accepts the text, and it returns the same raw value.
        const auto m = data::Money::fromString(text, QLocale(locale));
        QCOMPARE(m.has_value(), refusal.isEmpty());
        if (m)
            QCOMPARE(m->raw(), raw);
    }
}

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
