/*
 * Tests an expression evaluator for payroll formulas and its list of named values with Qt Test.
 * Small helpers set an expression, evaluate it, and turn an EssExpressionError into its message,
 * so that data rows can compare either a value or an exact error text. RecordingEvent supplies a
 * value-event callback that answers from a fixed map and logs each name the evaluator asks for,
 * which lets the tests check lookup order and per-evaluation caching. The data-driven slots cover
 * arithmetic, functions, digit-by-digit number building and failures. The remaining slots cover
 * nesting limits, name resolution, change notifications, update batching, assignment and the
 * QDataStream round trip of named values.
 */
#include "payroll/SsExpEval.h"

#include <QDataStream>
#include <QMap>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <stdexcept>

// Lets QTest::addColumn<long double> and QFETCH carry long double values through the data rows;
// without it the columns would not compile.
Q_DECLARE_METATYPE(long double)

namespace {

// Expected messages are compared verbatim with e.message(), so each text must match the
// evaluator's wording and spelling character for character.
const QString kSyntax = QStringLiteral("Por favor revisar la sintaxis de la formula.");
const QString kIncomplete = QStringLiteral("Expresion incompleta");
const QString kTooDeep = QStringLiteral("La formula tiene demasiados parentesis anidados.");
const QString kDivisionByZero = QStringLiteral("Division by zero");
const QString kInvalidOperation = QStringLiteral("Invalid floating point operation");
const QString kOverflow = QStringLiteral("Floating point overflow");
const QString kInvalidArgument = QStringLiteral("Invalid argument");

// Builds the expected message for an unknown name, quoting the name exactly as the formula spelled
// it, e.g. "3x#" keeps its digits and hash.
QString undefinedName(const QString& name) {
    return QStringLiteral("Idententificador no definido \"%1\"").arg(name);
}

// QString::asprintf narrows long double to double; the C library prints every bit.
QString show(long double value) {
    // 80 bytes cover 21 significant digits, an exponent and the hexadecimal form together;
    // snprintf truncates rather than overruns if the text were longer.
    char text[80];
    // The decimal form is for reading; the %La form shows the exact bits, so a failure one unit in
    // the last place apart is visible.
    std::snprintf(text, sizeof text, "%.21Lg (%La)", value, value);
    return QString::fromLatin1(text);
}

// The expression must be set before Evaluate, which works on the text currently held; a caller's
// evaluator keeps its value event and named values across calls.
long double evaluate(TssExpressionEvaluator& evaluator, const QString& expression) {
    evaluator.SetExpression(expression);
    return evaluator.Evaluate();
}

// A fresh evaluator has no value event and no named values, so any name outside the function table
// ends as an undefined-name error.
long double evaluate(const QString& expression) {
    TssExpressionEvaluator evaluator;
    return evaluate(evaluator, expression);
}

// The message of the failure, or a text that names the value when the evaluation succeeded.
QString failureOf(TssExpressionEvaluator& evaluator, const QString& expression) {
    // Only EssExpressionError is caught here; the valueEventFailureLeavesEvaluatorUsable test
    // relies on the evaluator reporting a handler's std::runtime_error as this type, carrying the
    // same message.
    try {
        const long double value = evaluate(evaluator, expression);
        // A success becomes a text that no expected message equals, so QCOMPARE fails and prints
        // the value it got.
        return QStringLiteral("<no error, value %1>").arg(show(value));
    } catch (const EssExpressionError& e) {
        return e.message();
    }
}

QString failureOf(const QString& expression) {
    TssExpressionEvaluator evaluator;
    return failureOf(evaluator, expression);
}

// A value event that knows a fixed set of names (case-sensitively, as the payroll variables are) and
// records every question.
struct RecordingEvent {
    // Lookup is by exact spelling, so "basico" misses an entry stored as "BASICO".
    QMap<QString, long double> known;
    // Every name the evaluator passes, in order, including repeats and names the map does not
    // know.
    QStringList asked;

    // The lambda captures this, so the RecordingEvent must outlive every evaluation that uses the
    // handler.
    TssGetValueEvent handler() {
        // For an unknown name value and undefined are left as the evaluator passed them; the
        // unknown-name rows show that the evaluator then reports the name as undefined.
        return [this](TssExpressionEvaluator*, const QString& name, long double& value, bool& undefined) {
            asked << name;
            const auto found = known.constFind(name);
            if (found != known.constEnd()) {
                value = *found;
                undefined = false;
            }
        };
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name fetches with QFETCH.
class TestSsExpEval : public QObject {
    Q_OBJECT

private slots:
    void exactResults_data();
    void exactResults();
    void functions_data();
    void functions();
    void numbersAreBuiltDigitByDigit_data();
    void numbersAreBuiltDigitByDigit();
    void failures_data();
    void failures();
    void nestingIsLimited();
    void valueEventIsAskedOncePerEvaluation();
    void namesResolveInOrder();
    void hashLookAheadDecidesNames();
    void valueEventFailureLeavesEvaluatorUsable();
    void caseSensitiveEvaluator();
    void settingsSignalChanges();
    void namedValuesAddRemoveAndIndex();
    void namedValuesSignalOncePerUpdate();
    void namedValuesAssign();
    void namedValuesStoredFormKeepsEveryBit();
};

void TestSsExpEval::exactResults_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<long double>("expected");

    QTest::newRow("precedence") << "1+2*3" << 7.0L;
    QTest::newRow("parentheses") << "(1+2)*3" << 9.0L;
    // ^ binds no tighter than *, so 2*3^2 is (2*3)^2 = 36, not 2*9 = 18.
    QTest::newRow("power shares the level of *") << "2*3^2" << 36.0L;
    // Evaluated left to right: (2^3)^2 = 8^2 = 64, not 2^9 = 512.
    QTest::newRow("power associates left") << "2^3^2" << 64.0L;
    QTest::newRow("minus associates left") << "7-2-1" << 4.0L;
    QTest::newRow("division associates left") << "8/2*2" << 8.0L;
    // A leading sign applies to the whole first term: 0 - (2^2) = -4, not (-2)^2 = 4.
    QTest::newRow("leading minus is 0 - term") << "-2^2" << -4.0L;
    QTest::newRow("leading plus") << "+5" << 5.0L;
    QTest::newRow("sign opens a group") << "2*(-3)" << -6.0L;
    QTest::newRow("sign opens an argument") << "Abs(-3)" << 3.0L;
    QTest::newRow("trailing blank") << "1 + 2 " << 3.0L;
    QTest::newRow("blanks in parentheses") << "( 1 + 2 )" << 3.0L;
    QTest::newRow("tab after operator") << "1+\t2" << 3.0L;
    QTest::newRow("decimal") << "1.25" << 1.25L;
    QTest::newRow("point without decimals") << "1." << 1.0L;
    // A blank after the point is skipped inside the number; the failure row "1 .5" shows that a
    // blank before the point ends it instead.
    QTest::newRow("blank after point") << "1. 5" << 1.5L;
    QTest::newRow("min lower case") << "min(4, 2)" << 2.0L;
    QTest::newRow("MAX upper case") << "MAX(2,2)" << 2.0L;
    QTest::newRow("Power") << "Power(2, 10)" << 1024.0L;
    QTest::newRow("zero to the zero") << "0^0" << 1.0L;
    QTest::newRow("zero to a positive fraction") << "Power(0, 0.5)" << 0.0L;
    QTest::newRow("negative whole exponent") << "2^(-2)" << 0.25L;
    QTest::newRow("negative base, whole exponent") << "(-2)^3" << -8.0L;
    QTest::newRow("Si <") << "Si(1<2, 10, 20)" << 10.0L;
    QTest::newRow("Si =") << "Si(2=2, 10, 20)" << 10.0L;
    QTest::newRow("Si >") << "Si(3>5, 10, 20)" << 20.0L;
    // When the first argument holds no comparison, Si yields 0 rather than either branch.
    QTest::newRow("Si without comparison") << "Si(1 2, 10, 20)" << 0.0L;
    QTest::newRow("Si with signed arguments") << "SI(-1 < 0, -10, 20)" << -10.0L;
    QTest::newRow("SUMAREM") << "SUMAREM(5)" << 0.0L;
    // Round sends halves to the even neighbour in both directions: 2.5 gives 2, 3.5 gives 4, -2.5
    // gives -2, -3.5 gives -4.
    QTest::newRow("Round half to even down") << "Round(2.5)" << 2.0L;
    QTest::newRow("Round half to even up") << "Round(3.5)" << 4.0L;
    QTest::newRow("Round negative half") << "Round(-2.5)" << -2.0L;
    QTest::newRow("Round negative half up") << "Round(-3.5)" << -4.0L;
    QTest::newRow("Trunc toward zero") << "Trunc(-2.7)" << -2.0L;
    QTest::newRow("Frac keeps the sign") << "Frac(-2.5)" << -0.5L;
    QTest::newRow("Ceil") << "Ceil(2.1)" << 3.0L;
    QTest::newRow("Floor") << "Floor(-2.1)" << -3.0L;
    // The expected value is computed in long double from the same operands, so both sides share
    // the rounding of 0.1 and compare exactly.
    QTest::newRow("salary tax bracket")
        << "Si(850000>817000, (850000-817000)*0.10, 0)" << (850000.0L - 817000.0L) * 0.1L;
    // 1234.5678*100 rounds to 123457; dividing in long double here reproduces the evaluator's own
    // division by 100 bit for bit.
    QTest::newRow("rounded to cents") << "Round(1234.5678*100)/100" << 123457.0L / 100;
    // These are the ends of the signed 64-bit range; the failure rows show that Round of 2^63 is
    // refused.
    QTest::newRow("largest Round") << "Round(9223372036854775807)" << 9223372036854775807.0L;
    QTest::newRow("smallest Trunc") << "Trunc(-9223372036854775808)" << -9223372036854775808.0L;
    QTest::newRow("Log10 of a power of ten") << "Ceil(Log10(10000000))" << 7.0L;
    // The logarithm of 10^27 must come out as exactly 27, not as a neighbouring value.
    QTest::newRow("Log10 of a large power of ten") << "Log10(1000000000000000000000000000)" << 27.0L;
    QTest::newRow("Log10 of a negative power of ten") << "Floor(Log10(0.001))" << -3.0L;
    QTest::newRow("Log10 of one") << "Log10(1)" << 0.0L;
}

void TestSsExpEval::exactResults() {
    QFETCH(QString, expression);
    QFETCH(long double, expected);
    const long double actual = evaluate(expression);
    // Exact inequality on purpose: these rows claim bit-identical results, and show prints both
    // sides in full on a mismatch.
    if (actual != expected) {
        QFAIL(qPrintable(
            QStringLiteral("%1 gave %2, expected %3").arg(expression, show(actual), show(expected))));
    }
}

void TestSsExpEval::functions_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<long double>("expected");

    // Reference values of the functions themselves (not of this code), to 21 digits.
    const long double halfPi = 1.57079632679489661923L;
    QTest::newRow("ArcCos") << "ArcCos(0)" << halfPi;
    QTest::newRow("ArcCosD") << "ArcCosD(0.5)" << 60.0L;
    QTest::newRow("ArcCosH") << "ArcCosH(2)" << 1.31695789692481670862L;
    QTest::newRow("ArcSin") << "ArcSin(1)" << halfPi;
    QTest::newRow("ArcSinD") << "ArcSinD(0.5)" << 30.0L;
    QTest::newRow("ArcSinH") << "ArcSinH(1)" << 0.881373587019543025232L;
    QTest::newRow("ArcSinH negative") << "ArcSinH(-1)" << -0.881373587019543025232L;
    QTest::newRow("ArcTanH") << "ArcTanH(0.5)" << 0.549306144334054845697L;
    QTest::newRow("Cosecant") << "Cosecant(1)" << 1.18839510577812121626L;
    QTest::newRow("CosH") << "CosH(1)" << 1.54308063481524377848L;
    QTest::newRow("Cotan") << "Cotan(1)" << 0.642092615934330703006L;
    QTest::newRow("Log10") << "Log10(1000)" << 3.0L;
    QTest::newRow("Log2") << "Log2(8)" << 3.0L;
    QTest::newRow("Ln") << "Ln(10)" << 2.30258509299404568402L;
    QTest::newRow("Secant") << "Secant(1)" << 1.85081571768092561791L;
    QTest::newRow("SinH") << "SinH(1)" << 1.17520119364380145688L;
    // 100 grads are a quarter circle, so the result is pi/2.
    QTest::newRow("GradToRad") << "GradToRad(100)" << halfPi;
    QTest::newRow("RadToGrad") << "RadToGrad(1)" << 63.6619772367581343076L;
    QTest::newRow("Ceil") << "Ceil(-2.9)" << -2.0L;
    QTest::newRow("Floor") << "Floor(2.9)" << 2.0L;
    QTest::newRow("Abs") << "Abs(2.5)" << 2.5L;
    QTest::newRow("ArcTan") << "ArcTan(1)" << 0.785398163397448309616L;
    QTest::newRow("ArcTanD") << "ArcTanD(1)" << 45.0L;
    QTest::newRow("Cos") << "Cos(0)" << 1.0L;
    QTest::newRow("CosD") << "CosD(60)" << 0.5L;
    QTest::newRow("Exp") << "Exp(1)" << 2.71828182845904523536L;
    QTest::newRow("Frac") << "Frac(3.25)" << 0.25L;
    QTest::newRow("Round") << "Round(2.6)" << 3.0L;
    QTest::newRow("Sin") << "Sin(1)" << 0.841470984807896506653L;
    QTest::newRow("SinD") << "SinD(30)" << 0.5L;
    // Sqr squares its argument, so -3 gives 9; Sqrt is the root.
    QTest::newRow("Sqr") << "Sqr(-3)" << 9.0L;
    QTest::newRow("Sqrt") << "Sqrt(2)" << 1.41421356237309504880L;
    QTest::newRow("Tan") << "Tan(1)" << 1.55740772465490223051L;
    QTest::newRow("TanD") << "TanD(45)" << 1.0L;
    QTest::newRow("TanH") << "TanH(0.5)" << 0.462117157260009758502L;
    QTest::newRow("Trunc") << "Trunc(2.9)" << 2.0L;
    QTest::newRow("DegToRad") << "DegToRad(90)" << halfPi;
    QTest::newRow("RadToDeg") << "RadToDeg(1)" << 57.2957795130823208768L;
    QTest::newRow("Min") << "Min(3, -4)" << -4.0L;
    QTest::newRow("Max") << "Max(3, -4)" << 3.0L;
    QTest::newRow("Power fractional") << "Power(2, 0.5)" << 1.41421356237309504880L;
    QTest::newRow("Si") << "Si(1=2, 1, 2)" << 2.0L;
    QTest::newRow("SUMAREM") << "SUMAREM(1/3)" << 0.0L;
}

void TestSsExpEval::functions() {
    QFETCH(QString, expression);
    QFETCH(long double, expected);
    const long double actual = evaluate(expression);
    // A few units in the last place of the extended format; payroll rounds to four decimals.
    const long double tolerance = 1e-17L * std::max(1.0L, std::fabs(expected));
    if (std::fabs(actual - expected) > tolerance) {
        QFAIL(qPrintable(
            QStringLiteral("%1 gave %2, expected %3").arg(expression, show(actual), show(expected))));
    }
}

void TestSsExpEval::numbersAreBuiltDigitByDigit_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<long double>("expected");
    QTest::addColumn<long double>("correctlyRounded");

    // Each decimal adds digit / 10^k in extended precision, which rounds these numbers one unit
    // above the nearest extended value; stored amounts have always been computed from the former.
    QTest::newRow("0.12345") << "0.12345" << 0xf.cd35a858793dd99p-7L << 0.12345L;
    QTest::newRow("0.0934") << "0.0934" << 0xb.f487fcb923a29c8p-7L << 0.0934L;
    QTest::newRow("1234.5678") << "1234.5678" << 0x9.a522b6ae7d566dp+7L << 1234.5678L;
}

void TestSsExpEval::numbersAreBuiltDigitByDigit() {
    QFETCH(QString, expression);
    QFETCH(long double, expected);
    QFETCH(long double, correctlyRounded);
    // Guards each row: if both forms were equal, the row could not show which way the evaluator
    // builds its numbers.
    QVERIFY(expected != correctlyRounded);
    const long double actual = evaluate(expression);
    // Exact comparison with the digit-by-digit form, since stored amounts depend on these exact
    // bits.
    if (actual != expected) {
        QFAIL(qPrintable(
            QStringLiteral("%1 gave %2, expected %3").arg(expression, show(actual), show(expected))));
    }
}

void TestSsExpEval::failures_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");

    // A sign is only accepted at the start of the text, a group or an argument; directly after a
    // binary operator it is a syntax error.
    QTest::newRow("sign after operator") << "2*-3" << kSyntax;
    QTest::newRow("double minus") << "2--3" << kSyntax;
    QTest::newRow("plus minus") << "2+-3" << kSyntax;
    // A leading blank is refused, while trailing blanks and blanks after operators or inside
    // parentheses pass in exactResults.
    QTest::newRow("blank at start") << " 1+2" << kSyntax;
    QTest::newRow("empty text") << "" << kSyntax;
    QTest::newRow("empty parentheses") << "()" << kSyntax;
    QTest::newRow("operator at end") << "1+" << kSyntax;
    QTest::newRow("tab at end") << "1+\t" << kSyntax;
    QTest::newRow("point first") << ".5" << kSyntax;
    QTest::newRow("missing parenthesis") << "(1+2" << kSyntax;
    QTest::newRow("function without parenthesis") << "Abs" << kSyntax;
    // Argument counts are fixed per function, so both a surplus and a missing argument are syntax
    // errors.
    QTest::newRow("surplus argument") << "Abs(1,2)" << kSyntax;
    QTest::newRow("missing argument") << "Min(1)" << kSyntax;
    // Si accepts only a single <, = or > in its condition; two-character comparisons are refused.
    QTest::newRow("Si with <=") << "Si(1<=2, 10, 20)" << kSyntax;
    QTest::newRow("Si with <>") << "Si(1<>2, 10, 20)" << kSyntax;
    QTest::newRow("Si with three arguments") << "Si(1<2, 10)" << kSyntax;
    QTest::newRow("non-ASCII letter") << QStringLiteral("2*ñ") << kSyntax;
    // The text length decides where the formula ends; a NUL is just a character left over after
    // "1", so the result is incomplete rather than 1 or 3.
    QTest::newRow("NUL does not end the text")
        << QStringLiteral("1").append(QChar(0)).append(u"+2") << kIncomplete;

    // The number ends at the blank and ".5" is left unread, giving an incomplete expression rather
    // than a syntax error.
    QTest::newRow("blank then point") << "1 .5" << kIncomplete;
    // A comma outside a function's arguments ends the expression with text left over.
    QTest::newRow("decimal comma") << "1,5" << kIncomplete;
    QTest::newRow("two numbers") << "2 3" << kIncomplete;
    QTest::newRow("two groups") << "(1)(2)" << kIncomplete;

    QTest::newRow("negative base, fractional exponent") << "Power(-8, 1/3)" << kInvalidArgument;
    QTest::newRow("negative base ^ fraction") << "(-8)^0.5" << kInvalidArgument;
    QTest::newRow("zero to a negative fraction") << "0^(-0.5)" << kInvalidArgument;
    QTest::newRow("ArcCos outside") << "ArcCos(1.5)" << kInvalidArgument;
    QTest::newRow("ArcCosD outside") << "ArcCosD(-2)" << kInvalidArgument;
    QTest::newRow("ArcSin outside") << "ArcSin(-1.5)" << kInvalidArgument;
    QTest::newRow("ArcSinD outside") << "ArcSinD(2)" << kInvalidArgument;
    QTest::newRow("ArcCosH below 1") << "ArcCosH(0.5)" << kInvalidArgument;
    QTest::newRow("ArcTanH above 1") << "ArcTanH(1.5)" << kInvalidArgument;

    QTest::newRow("zero to a negative power") << "Power(0, -1)" << kDivisionByZero;
    QTest::newRow("zero ^ negative") << "0^(-1)" << kDivisionByZero;
    QTest::newRow("one over zero") << "1/0" << kDivisionByZero;
    QTest::newRow("Ln of zero") << "Ln(0)" << kDivisionByZero;
    QTest::newRow("Log10 of zero") << "Log10(0)" << kDivisionByZero;
    QTest::newRow("Cotan of zero") << "Cotan(0)" << kDivisionByZero;
    QTest::newRow("Cosecant of zero") << "Cosecant(0)" << kDivisionByZero;
    QTest::newRow("ArcTanH of 1") << "ArcTanH(1)" << kDivisionByZero;
    // Si gets a division by zero from the branch it does not choose, and the whole formula still
    // fails.
    QTest::newRow("branch not taken still fails") << "Si(1<2, 10, 1/0)" << kDivisionByZero;

    QTest::newRow("zero over zero") << "0/0" << kInvalidOperation;
    QTest::newRow("Sqrt of negative") << "Sqrt(-1)" << kInvalidOperation;
    QTest::newRow("Ln of negative") << "Ln(-1)" << kInvalidOperation;
    QTest::newRow("Log2 of negative") << "Log2(-8)" << kInvalidOperation;
    // Round and Trunc accept only the signed 64-bit range, while Ceil and Floor accept only the
    // signed 32-bit range: Ceil(2147483647.5) would be 2147483648, one past 2^31 - 1.
    QTest::newRow("Round beyond 64 bits") << "Round(10^19)" << kInvalidOperation;
    QTest::newRow("Trunc beyond 64 bits") << "Trunc(-(10^19))" << kInvalidOperation;
    QTest::newRow("Round of 2^63") << "Round(9223372036854775808)" << kInvalidOperation;
    QTest::newRow("Ceil beyond 32 bits") << "Ceil(2147483647.5)" << kInvalidOperation;
    QTest::newRow("Floor beyond 32 bits") << "Floor(-2147483648.5)" << kInvalidOperation;

    QTest::newRow("power beyond range") << "10^5000" << kOverflow;
    QTest::newRow("product beyond range") << "Sqr(10^2467)" << kOverflow;
    // Each term fits in long double, but their sum exceeds the extended range.
    QTest::newRow("sum beyond range") << "10^4932+10^4932" << kOverflow;
    QTest::newRow("Exp beyond range") << "Exp(20000)" << kOverflow;
    QTest::newRow("CosH beyond range") << "CosH(-20000)" << kOverflow;
    QTest::newRow("fractional power beyond range") << "Power(10, 5000.5)" << kOverflow;
    // Five thousand nines exceed the range while the literal's digits are being accumulated,
    // before any operator runs.
    QTest::newRow("literal beyond range") << QString(5000, u'9') << kOverflow;

    QTest::newRow("unknown name") << "x" << undefinedName("x");
    QTest::newRow("unknown name in a sum") << "1 + SALARIO" << undefinedName("SALARIO");
    // A trailing # makes the digits before it part of a name instead of a number.
    QTest::newRow("concept reference") << "101#" << undefinedName("101#");
    QTest::newRow("digits then letters") << "3x# + 1" << undefinedName("3x#");
    // Scanning ahead for # runs past "/", so the leading digits "10" are taken as a name and that
    // is the name reported.
    QTest::newRow("hash scan passes /") << "10/101#" << undefinedName("10");
}

void TestSsExpEval::failures() {
    QFETCH(QString, expression);
    QFETCH(QString, message);
    // A success gives the "<no error...>" text, so it also fails this comparison.
    QCOMPARE(failureOf(expression), message);
}

void TestSsExpEval::nestingIsLimited() {
    // The whole text counts as one level, so limit - 1 parentheses reach exactly the limit and one
    // more is refused.
    const int limit = TssExpressionEvaluator::MaxNesting;
    // The whole text is one expression level; each parenthesis or argument adds one.
    const auto nested = [](const QString& open, int levels) {
        // For example nested("(", 2) gives "((1))".
        return open.repeated(levels) + QStringLiteral("1") + QStringLiteral(")").repeated(levels);
    };
    QCOMPARE(evaluate(nested("(", limit - 1)), 1.0L);
    QCOMPARE(evaluate(nested("Abs(", limit - 1)), 1.0L);
    QCOMPARE(failureOf(nested("(", limit)), kTooDeep);
    // Each Abs( adds a level for its argument; the minus opening the argument adds none beyond it.
    QCOMPARE(failureOf(nested("Abs(-", limit)), kTooDeep);
    // Far beyond any stack: a clear message, not a crash.
    QCOMPARE(failureOf(QStringLiteral("(").repeated(1'000'000)), kTooDeep);
    QCOMPARE(failureOf(QStringLiteral("Si(").repeated(1'000'000)), kTooDeep);
    // A long flat formula is not nesting.
    QCOMPARE(evaluate(QStringLiteral("1") + QStringLiteral("+1").repeated(100'000)), 100'001.0L);
}

void TestSsExpEval::valueEventIsAskedOncePerEvaluation() {
    RecordingEvent event;
    event.known = {{QStringLiteral("BASICO"), 0.0L}, {QStringLiteral("HORAS"), 8.0L}};
    TssExpressionEvaluator evaluator;
    evaluator.SetOnGetValue(event.handler());

    // BASICO is asked for once even though it appears twice, and a value of 0 is cached like any
    // other.
    QCOMPARE(evaluate(evaluator, QStringLiteral("BASICO + BASICO")), 0.0L);
    QCOMPARE(event.asked, QStringList{"BASICO"});

    // The cache answers the other spelling too, once the handler defined the name.
    event.asked.clear();
    // The cache is matched without regard to letter case by default, so "basico" is answered by
    // the entry stored under "BASICO".
    QCOMPARE(evaluate(evaluator, QStringLiteral("BASICO + basico")), 0.0L);
    QCOMPARE(event.asked, QStringList{"BASICO"});

    // The other order asks the handler for the lower-case spelling first, which it does not know.
    event.asked.clear();
    // The handler receives the spelling as written, and RecordingEvent matches case-sensitively,
    // so the first spelling decides success.
    QCOMPARE(failureOf(evaluator, QStringLiteral("basico + BASICO")), undefinedName("basico"));
    QCOMPARE(event.asked, QStringList{"basico"});

    // A new evaluation asks again, after a failure as after a success.
    event.asked.clear();
    // The cache starts empty for each evaluation, whether the previous one failed or succeeded, so
    // HORAS is asked for twice.
    QCOMPARE(failureOf(evaluator, QStringLiteral("HORAS * 2 + 1/0")), kDivisionByZero);
    QCOMPARE(evaluate(evaluator, QStringLiteral("HORAS * 2")), 16.0L);
    QCOMPARE(event.asked, (QStringList{"HORAS", "HORAS"}));
}

void TestSsExpEval::namesResolveInOrder() {
    RecordingEvent event;
    event.known = {{QStringLiteral("x"), 7.0L}, {QStringLiteral("Abs"), 2.0L}};
    TssExpressionEvaluator evaluator;
    evaluator.SetOnGetValue(event.handler());
    // This named x (5) hides the value event's x (7), which is never asked for.
    evaluator.NamedValues().Add(QStringLiteral("x"), 5.0L);
    evaluator.NamedValues().Add(QStringLiteral("TOPE"), 1000.0L);

    // Named values come before the value event, in any letter case.
    QCOMPARE(evaluate(evaluator, QStringLiteral("x + Min(tope, 1500)")), 1005.0L);
    QCOMPARE(event.asked, QStringList{"Min"});

    // The value event comes before the function table: a defined Abs is a value, and "(" is left over.
    event.asked.clear();
    // The value event defines Abs as 2, so "Abs" is read as a value and "(-2)" is left over,
    // giving an incomplete expression.
    QCOMPARE(failureOf(evaluator, QStringLiteral("Abs(-2)")), kIncomplete);
    // Here Abs is the value 2 from the value event: 2 * 3 = 6.
    QCOMPARE(evaluate(evaluator, QStringLiteral("Abs * 3")), 6.0L);

    // Without a value event a function name goes straight to the function table.
    TssExpressionEvaluator plain;
    // Function names are matched regardless of letter case.
    QCOMPARE(evaluate(plain, QStringLiteral("sQrT(16)")), 4.0L);
    QVERIFY(TssExpressionEvaluator::IsFunction(u"sumarem"));
    QVERIFY(TssExpressionEvaluator::IsFunction(u"ARCTAND"));
    QVERIFY(!TssExpressionEvaluator::IsFunction(u"Sum"));
    QVERIFY(!TssExpressionEvaluator::IsFunction(u""));
}

void TestSsExpEval::hashLookAheadDecidesNames() {
    RecordingEvent event;
    event.known = {
        {QStringLiteral("101#"), 50.0L}, {QStringLiteral("10"), 4.0L}, {QStringLiteral("3x#"), 1.0L}};
    TssExpressionEvaluator evaluator;
    evaluator.SetOnGetValue(event.handler());

    QCOMPARE(evaluate(evaluator, QStringLiteral("101# * 2")), 100.0L);
    QCOMPARE(event.asked, QStringList{"101#"});

    // "/" does not end the scan, so the digits before it are read as the name "10".
    event.asked.clear();
    // No blank before the slash, so "10" is a name worth 4 and the result is 4 / 50.
    QCOMPARE(evaluate(evaluator, QStringLiteral("10/101#")), 4.0L / 50);
    QCOMPARE(event.asked, (QStringList{"10", "101#"}));

    // A blank ends the scan: 10 is a number and only 101# is a name.
    event.asked.clear();
    // With the blank, 10 is a literal and only 101# reaches the handler: 10 / 50.
    QCOMPARE(evaluate(evaluator, QStringLiteral("10 / 101#")), 10.0L / 50);
    QCOMPARE(event.asked, QStringList{"101#"});

    event.asked.clear();
    // (50 + 1) * 2 = 102, with both hashed names asked for in order of appearance.
    QCOMPARE(evaluate(evaluator, QStringLiteral("(101#+3x#)*2")), 102.0L);
    QCOMPARE(event.asked, (QStringList{"101#", "3x#"}));
}

void TestSsExpEval::valueEventFailureLeavesEvaluatorUsable() {
    int calls = 0;
    TssExpressionEvaluator evaluator;
    evaluator.SetOnGetValue(
        [&calls](TssExpressionEvaluator*, const QString& name, long double& value, bool& undefined) {
            ++calls;
            if (name == QLatin1String("CAIDO")) {
                throw std::runtime_error("No se pudo leer la variable CAIDO");
            }
            value = 3;
            undefined = false;
        });
    const QString formula = QStringLiteral("A + CAIDO");
    // The exception thrown by the handler surfaces as an evaluation error carrying the same
    // message.
    QCOMPARE(failureOf(evaluator, formula), QStringLiteral("No se pudo leer la variable CAIDO"));
    // A failed evaluation leaves the expression text as it was set.
    QCOMPARE(evaluator.Expression(), formula);

    // The value of A from the failed evaluation is not remembered.
    calls = 0;
    QCOMPARE(evaluate(evaluator, QStringLiteral("A + A")), 6.0L);
    // A is asked once in the new evaluation: it is cached within that evaluation but not carried
    // over from the failed one.
    QCOMPARE(calls, 1);
}

void TestSsExpEval::caseSensitiveEvaluator() {
    RecordingEvent event;
    event.known = {{QStringLiteral("BASICO"), 10.0L}};
    TssExpressionEvaluator evaluator;
    evaluator.SetOnGetValue(event.handler());
    evaluator.NamedValues().Add(QStringLiteral("Tope"), 1.0L);
    evaluator.SetCaseSensitive(true);
    // Setting case sensitivity on the evaluator also sets it on its named values.
    QVERIFY(evaluator.NamedValues().CaseSensitive());

    // "Tope" no longer matches "TOPE" once the evaluator is case-sensitive.
    QCOMPARE(failureOf(evaluator, QStringLiteral("TOPE")), undefinedName("TOPE"));
    // The per-evaluation cache is also case-sensitive, so "basico" goes to the handler and is
    // unknown there.
    QCOMPARE(failureOf(evaluator, QStringLiteral("BASICO + basico")), undefinedName("basico"));
    // Function names ignore letter case regardless.
    QCOMPARE(evaluate(evaluator, QStringLiteral("MAX(Tope, 2)")), 2.0L);
}

void TestSsExpEval::settingsSignalChanges() {
    TssExpressionEvaluator evaluator;
    int changes = 0;
    evaluator.SetOnChange([&changes](TssExpressionEvaluator*) { ++changes; });

    evaluator.SetExpression(QStringLiteral("1+1"));
    evaluator.SetExpression(QStringLiteral("1+1"));
    // Setting an equal expression does not signal; only a real change does.
    QCOMPARE(changes, 1);
    evaluator.SetExpression(QStringLiteral("1 + 1"));
    QCOMPARE(changes, 2);
    evaluator.SetCaseSensitive(false);
    // Case sensitivity starts false, so setting false again does not signal.
    QCOMPARE(changes, 2);
    evaluator.SetCaseSensitive(true);
    QCOMPARE(changes, 3);

    // Assigning a list copies it and takes its case sensitivity.
    TssNamedValues values;
    values.Add(QStringLiteral("a"), 1.0L);
    // SetNamedValues signals once, copies the items, and takes the copy's case sensitivity,
    // turning the evaluator back to case-insensitive.
    evaluator.SetNamedValues(values);
    QCOMPARE(changes, 4);
    QVERIFY(!evaluator.CaseSensitive());
    values.Clear();
    QCOMPARE(evaluator.NamedValues().Count(), 1);
    // The copy matches case-insensitively, so "A" finds "a".
    QCOMPARE(evaluate(evaluator, QStringLiteral("A")), 1.0L);
}

void TestSsExpEval::namedValuesAddRemoveAndIndex() {
    TssNamedValues values;
    const auto names = [&values] {
        QStringList list;
        for (int i = 0; i < values.Count(); ++i) {
            list << values.Items(i).Name;
        }
        return list;
    };

    // Names with a blank, a hyphen or a non-ASCII letter are refused with EssBadName and leave the
    // list unchanged.
    for (const QString& bad : {QStringLiteral("A B"), QStringLiteral("x-y"), QStringLiteral("año")}) {
        try {
            values.Add(bad, 1);
            QFAIL(qPrintable(bad + " was accepted"));
        } catch (const EssBadName& e) {
            QCOMPARE(e.message(), bad + QStringLiteral(" no es un nombre de valor válido"));
        }
    }
    QCOMPARE(values.Count(), 0);

    values.Add(QStringLiteral("x"), 1);
    // Underscore, %, # and digits are accepted, as is the empty name.
    values.Add(QStringLiteral("_a%#9"), 2);
    values.Add(QStringLiteral(""), 3);
    // "X" matches "x" case-insensitively, so the old entry is removed and the new one appended at
    // the end; the order becomes _a%#9, "", X.
    values.Add(QStringLiteral("X"), 4);
    QCOMPARE(names(), (QStringList{"_a%#9", "", "X"}));
    QCOMPARE(values.Items(2).Value, 4.0L);
    // IndexOf ignores letter case by default and returns -1 when the name is not found.
    QCOMPARE(values.IndexOf(u"x"), 2);
    QCOMPARE(values.IndexOf(u"y"), -1);

    // Removal also matches regardless of case.
    values.Remove(u"_A%#9");
    QCOMPARE(names(), (QStringList{"", "X"}));
    try {
        values.Remove(u"y");
        QFAIL("a missing name was removed");
    } catch (const EssNoSuchName& e) {
        QCOMPARE(e.message(), QStringLiteral("No value with name \"y\""));
    }
    // Items is bounds-checked: -1 and Count() (here 2) are both refused with EssNoSuchIndex.
    for (int bad : {-1, 2}) {
        try {
            values.Items(bad);
            QFAIL("an index outside the list was accepted");
        } catch (const EssNoSuchIndex& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid index %1").arg(bad));
        }
    }

    // Changing case sensitivity affects later lookups of existing items; "x" no longer finds "X".
    values.SetCaseSensitive(true);
    QCOMPARE(values.IndexOf(u"x"), -1);
    QCOMPARE(values.IndexOf(u"X"), 1);
}

void TestSsExpEval::namedValuesSignalOncePerUpdate() {
    TssNamedValues values;
    QList<TssNamedValues*> senders;
    values.SetOnChange([&senders](TssNamedValues* sender) { senders << sender; });

    values.Add(QStringLiteral("a"), 1);
    // The list signals once per Add, including an Add that replaces an entry, so two adds give two
    // signals.
    values.Add(QStringLiteral("a"), 2); // replacing removes inside the update: still one signal
    QCOMPARE(senders.size(), 2);
    QCOMPARE(senders.first(), &values);

    // Updates nest as a counter: the change signal is held until the outermost EndUpdate, however
    // many edits fall in between.
    values.BeginUpdate();
    values.BeginUpdate();
    values.Add(QStringLiteral("b"), 1);
    values.Remove(u"a");
    values.EndUpdate();
    QCOMPARE(senders.size(), 2);
    values.EndUpdate();
    QCOMPARE(senders.size(), 3);
    // An unmatched EndUpdate still signals, as each return to zero does.
    values.EndUpdate(); // the counter does not go below zero
    QCOMPARE(senders.size(), 4);
    values.BeginUpdate();
    values.EndUpdate();
    QCOMPARE(senders.size(), 5);

    values.Clear();
    // Clear signals once.
    QCOMPARE(senders.size(), 6);

    // A refused name changes nothing and leaves no update open.
    try {
        // A refused name throws before leaving any update open, so the next Add signals straight
        // away.
        values.Add(QStringLiteral("a b"), 1);
    } catch (const EssBadName&) {
    }
    values.Add(QStringLiteral("c"), 1);
    QCOMPARE(senders.size(), 7);
}

void TestSsExpEval::namedValuesAssign() {
    TssNamedValues source;
    source.SetCaseSensitive(true);
    source.Add(QStringLiteral("a"), 1);
    // The source is case-sensitive before these adds, so "a" and "A" stay two separate items.
    source.Add(QStringLiteral("A"), 2);

    TssNamedValues target;
    int changes = 0;
    target.SetOnChange([&changes](TssNamedValues*) { ++changes; });
    target.Add(QStringLiteral("old"), 9);
    // Resets the count so that only signals from Assign are counted.
    changes = 0;
    target.Assign(source);
    // Assign replaces the target's items, takes the source's case sensitivity and signals once.
    QCOMPARE(changes, 1);
    QVERIFY(target.CaseSensitive());
    QCOMPARE(target.Count(), 2);
    QCOMPARE(target.Items(0).Name, QStringLiteral("a"));
    QCOMPARE(target.Items(1).Value, 2.0L);

    // Assigning a list to itself neither signals nor changes its items.
    target.Assign(target);
    QCOMPARE(changes, 1);
    QCOMPARE(target.Count(), 2);
}

void TestSsExpEval::namedValuesStoredFormKeepsEveryBit() {
    TssNamedValues stored;
    // 1/3 has no finite binary form, the hex literal is a digit-by-digit amount, and -1e4000 lies
    // outside the double range, so the stored form cannot pass through double.
    stored.Add(QStringLiteral("TERCIO"), 1.0L / 3);
    stored.Add(QStringLiteral("TASA"), 0xf.cd35a858793dd99p-7L);
    stored.Add(QStringLiteral("NEGATIVO"), -1e4000L);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << stored;
    }
    TssNamedValues read;
    // The previous item is replaced by what is read; Count becomes 3, not 4.
    read.Add(QStringLiteral("previo"), 1);
    QDataStream in(bytes);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(read.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(read.Items(i).Name, stored.Items(i).Name);
        // Exact equality checks every bit of each value after the round trip; show prints the
        // value read on a mismatch.
        QVERIFY2(read.Items(i).Value == stored.Items(i).Value, qPrintable(show(read.Items(i).Value)));
    }

    // An empty list stores nothing to read: the target keeps its items.
    QByteArray empty;
    {
        QDataStream out(&empty, QIODevice::WriteOnly);
        out << TssNamedValues();
    }
    QDataStream emptyIn(empty);
    // Reading the empty stream leaves the earlier contents in place.
    emptyIn >> read;
    QCOMPARE(read.Count(), 3);
}

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestSsExpEval)
#include "tst_ssexpeval.moc"
