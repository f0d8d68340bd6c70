/*
 * Evaluates formula text as an 80-bit long double and keeps the lists of named values that
 * formulas read. TssNamedValues holds name and value pairs; it batches change notices between
 * BeginUpdate and EndUpdate and can be written to and read from a QDataStream bit for bit.
 * TssExpressionEvaluator::Evaluate builds a Parser over the current expression. The Parser works
 * by recursive descent and resolves each name in this order: the named values, then the
 * per-evaluation cache filled by the value event, then the function table. Every failure inside
 * leaves Evaluate as an EssExpressionError.
 */
#include "payroll/SsExpEval.h"

#include <QDataStream>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numbers>

// Formula results have always been computed with the 80-bit extended type; amounts rounded to four
// decimals depend on its last bits, so a narrower type or relaxed IEEE semantics would change pay.
static_assert(LDBL_MANT_DIG == 64, "the evaluator needs the 80-bit extended long double of x86");
#ifdef __FAST_MATH__
#error "SsExpEval.cpp must not be built with -ffast-math: it relies on exact IEEE rounding"
#endif

namespace {

const char* const kSyntaxError = "Por favor revisar la sintaxis de la formula.";
const char* const kIncomplete = "Expresion incompleta";
const char* const kTooDeep = "La formula tiene demasiados parentesis anidados.";
const char* const kDivisionByZero = "Division by zero";
const char* const kInvalidOperation = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";
const char* const kInvalidArgument = "Invalid argument";

constexpr long double kPi = std::numbers::pi_v<long double>;

[[noreturn]] void fail(const char* message) {
    throw EssExpressionError(QString::fromLatin1(message));
}

// Arithmetic never produces an infinity or a NaN silently: every such result becomes the error the
// operator has always seen for it. Operands are always finite, so an infinite result is an overflow.
long double checked(long double result) {
    // Checks infinity before NaN, so a result that is infinite is always reported as an overflow.
    if (std::isinf(result)) {
        fail(kOverflow);
    }
    if (std::isnan(result)) {
        fail(kInvalidOperation);
    }
    return result;
}

long double add(long double a, long double b) {
    return checked(a + b);
}
long double subtract(long double a, long double b) {
    return checked(a - b);
}
long double multiply(long double a, long double b) {
    return checked(a * b);
}

long double divide(long double a, long double b) {
    // Zero over zero is reported as an invalid operation, while any other value over zero, such as
    // 5/0, is a division by zero.
    if (b == 0) {
        fail(a == 0 ? kInvalidOperation : kDivisionByZero);
    }
    return checked(a / b);
}

long double naturalLog(long double x) {
    // The log of zero is reported as a division by zero and the log of a negative number as an
    // invalid operation, before the library is asked.
    if (x == 0) {
        fail(kDivisionByZero);
    }
    if (x < 0) {
        fail(kInvalidOperation);
    }
    return std::log(x);
}

// ln(1 + y), exact for small y.
long double naturalLogOnePlus(long double y) {
    // Mirrors naturalLog, but for 1 + y: y of -1 is the zero case and anything below -1 is the
    // negative case.
    if (y == -1) {
        fail(kDivisionByZero);
    }
    if (y < -1) {
        fail(kInvalidOperation);
    }
    return std::log1p(y);
}

long double exponential(long double x) {
    return checked(std::exp(x));
}

long double squareRoot(long double x) {
    if (x < 0) {
        fail(kInvalidOperation);
    }
    return std::sqrt(x);
}

// A whole number that must fit a signed integer of the given range, as the integer-returning
// functions give it; anything outside is the invalid operation the conversion has always raised.
long double fitInteger(long double whole, long double lowest, long double beyondHighest) {
    // The upper bound is exclusive: for the 32-bit range, Ceil(2147483647.5) gives 2147483648,
    // which fails.
    if (whole < lowest || whole >= beyondHighest) {
        fail(kInvalidOperation);
    }
    return whole;
}

constexpr long double kInt32Lowest = -2147483648.0L;
constexpr long double kInt32Beyond = 2147483648.0L;
constexpr long double kInt64Lowest = -9223372036854775808.0L;
constexpr long double kInt64Beyond = 9223372036854775808.0L;

// Multiplication by squaring; squares only while exponent bits remain, so no needless overflow.
long double integerPower(long double base, std::int64_t exponent) {
    // Negating is safe here because power only passes exponents within ±2147483647. A negative
    // exponent is raised as a positive one and inverted at the end.
    std::int64_t remaining = exponent < 0 ? -exponent : exponent;
    long double result = 1;
    while (remaining > 0) {
        // Trace for exponent 5: 5 is odd, so result = b and remaining = 4; then 4 → 2 with base
        // b², then 2 → 1 with base b⁴; finally result = b·b⁴ = b⁵ and remaining = 0.
        while ((remaining & 1) == 0) {
            remaining >>= 1;
            base = multiply(base, base);
        }
        remaining -= 1;
        result = multiply(result, base);
    }
    return exponent < 0 ? divide(1, result) : result;
}

long double power(long double base, long double exponent) {
    // Checked before the zero base, so 0^0 gives 1.
    if (exponent == 0) {
        return 1;
    }
    if (base == 0 && exponent > 0) {
        return 0;
    }
    // Whole exponents go through repeated multiplication. This means a negative base with an
    // integer exponent works, and 0 raised to a negative integer ends in divide(1, 0), a division
    // by zero.
    if (std::fabs(exponent) <= 2147483647.0L && std::trunc(exponent) == exponent) {
        return integerPower(base, static_cast<std::int64_t>(exponent));
    }
    // Other exponents use exp(e·ln b), for example 2^0.5 = exp(0.5·ln 2). A base of zero or below
    // with a fractional exponent falls through to the invalid-argument error.
    if (base > 0) {
        return exponential(multiply(exponent, naturalLog(base)));
    }
    fail(kInvalidArgument);
}

long double radiansFromDegrees(long double x) {
    return divide(multiply(x, kPi), 180);
}
long double degreesFromRadians(long double x) {
    return divide(multiply(x, 180), kPi);
}

// The function table, in the order of its indexes 1 to 42.
// clang-format off
enum Function {
    // NotAFunction takes value 0, so the table's entries run from 1 to 42 in this order.
    NotAFunction,
    ArcCos, ArcCosD, ArcCosH, ArcSin, ArcSinD, ArcSinH, ArcTanH,
    Cosecant, CosH, Cotan, Log10, Log2, Ln, Secant,
    SinH, GradToRad, RadToGrad, Ceil, Floor, Abs, ArcTan,
    ArcTanD, Cos, CosD, Exp, Frac, Round, Sin,
    SinD, Sqr, Sqrt, Tan, TanD, TanH, Trunc,
    DegToRad, RadToDeg, Min, Max, Power, Si, SUMAREM,
};

struct FunctionName {
    QStringView name;
    Function function;
};

const FunctionName kFunctions[] = {
    {u"ArcCos", ArcCos}, {u"ArcCosD", ArcCosD}, {u"ArcCosH", ArcCosH}, {u"ArcSin", ArcSin},
    {u"ArcSinD", ArcSinD}, {u"ArcSinH", ArcSinH}, {u"ArcTanH", ArcTanH}, {u"Cosecant", Cosecant},
    {u"CosH", CosH}, {u"Cotan", Cotan}, {u"Log10", Log10}, {u"Log2", Log2},
    {u"Ln", Ln}, {u"Secant", Secant}, {u"SinH", SinH}, {u"GradToRad", GradToRad},
    {u"RadToGrad", RadToGrad}, {u"Ceil", Ceil}, {u"Floor", Floor}, {u"Abs", Abs},
    {u"ArcTan", ArcTan}, {u"ArcTanD", ArcTanD}, {u"Cos", Cos}, {u"CosD", CosD},
    {u"Exp", Exp}, {u"Frac", Frac}, {u"Round", Round}, {u"Sin", Sin},
    {u"SinD", SinD}, {u"Sqr", Sqr}, {u"Sqrt", Sqrt}, {u"Tan", Tan},
    {u"TanD", TanD}, {u"TanH", TanH}, {u"Trunc", Trunc}, {u"DegToRad", DegToRad},
    {u"RadToDeg", RadToDeg}, {u"Min", Min}, {u"Max", Max}, {u"Power", Power},
    {u"Si", Si}, {u"SUMAREM", SUMAREM},
};
// clang-format on
static_assert(std::size(kFunctions) == 42);

char16_t lowerAscii(char16_t c) {
    // Only ASCII letters are folded, so accented or other non-ASCII characters must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + ('a' - 'A')) : c;
}

bool equalIgnoringAsciiCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i].unicode()) != lowerAscii(b[i].unicode())) {
            return false;
        }
    }
    return true;
}

// A linear scan that always ignores ASCII case, whatever the case-sensitivity setting of the
// evaluator.
Function functionNamed(QStringView name) {
    for (const FunctionName& entry : kFunctions) {
        if (equalIgnoringAsciiCase(entry.name, name)) {
            return entry.function;
        }
    }
    return NotAFunction;
}

// One-argument functions; the two-argument ones and Si are parsed by the caller.
// 10^27 is the largest power of ten that the 64-bit mantissa of a long double holds exactly.
constexpr long double kExactPowersOfTen = 27;

long double powerOfTen(int exponent) {
    // Builds 10^|exponent| by repeated multiplication. Up to 10^27 every product is exact, which
    // is what the Log10 comparison relies on.
    long double power = 1;
    for (int i = 0; i < std::abs(exponent); ++i) {
        power = power * 10;
    }
    return exponent < 0 ? 1 / power : power;
}

long double applyFunction(Function function, long double x) {
    switch (function) {
    case ArcCos:
    case ArcCosD:
        // The degree variants share the domain check and convert the radian result afterwards.
        if (std::fabs(x) > 1) {
            fail(kInvalidArgument);
        }
        return function == ArcCos ? std::acos(x) : degreesFromRadians(std::acos(x));
    case ArcCosH:
        if (x < 1) {
            fail(kInvalidArgument);
        }
        return naturalLog(add(x, squareRoot(subtract(multiply(x, x), 1))));
    case ArcSin:
    case ArcSinD:
        if (std::fabs(x) > 1) {
            fail(kInvalidArgument);
        }
        return function == ArcSin ? std::asin(x) : degreesFromRadians(std::asin(x));
    case ArcSinH:
        return std::asinh(x);
    case ArcTanH:
        if (x > 1) {
            fail(kInvalidArgument);
        }
        // For x = 1, log1p(-1) fails as a division by zero. For x below -1, the log1p(-x) call is
        // the one that fails, as a division by zero at -1 and as an invalid operation beyond it.
        return multiply(subtract(naturalLogOnePlus(x), naturalLogOnePlus(-x)), 0.5L);
    case Cosecant:
        return divide(1, std::sin(x));
    case CosH:
        return divide(add(exponential(x), exponential(-x)), 2);
    case Cotan:
        return divide(1, std::tan(x));
    case Log10: {
        naturalLog(x); // the domain errors, with the messages of the natural logarithm
        const long double result = std::log10(x);
        // An exact power of ten gives its exact exponent: Ceil(Log10(1000)) is 3, never 4.
        const long double exponent = std::nearbyint(result);
        // Only exponents within ±27 are compared, because only those powers of ten are built
        // exactly. For example, 1000 gives nearbyint(2.9999…) = 3 and 10^3 == 1000, so exactly 3
        // is returned.
        if (std::fabs(exponent) <= kExactPowersOfTen && x == powerOfTen(static_cast<int>(exponent))) {
            return exponent;
        }
        return result;
    }
    case Log2:
        naturalLog(x);
        return std::log2(x);
    case Ln:
        return naturalLog(x);
    case Secant:
        return divide(1, std::cos(x));
    case SinH:
        return divide(subtract(exponential(x), exponential(-x)), 2);
    case GradToRad:
        return divide(multiply(x, kPi), 200);
    case RadToGrad:
        return divide(multiply(x, 200), kPi);
    case Ceil:
        return fitInteger(std::ceil(x), kInt32Lowest, kInt32Beyond);
    case Floor:
        return fitInteger(std::floor(x), kInt32Lowest, kInt32Beyond);
    case Abs:
        return std::fabs(x);
    case ArcTan:
        return std::atan(x);
    case ArcTanD:
        return degreesFromRadians(std::atan(x));
    case Cos:
        return std::cos(x);
    case CosD:
        return std::cos(radiansFromDegrees(x));
    case Exp:
        return exponential(x);
    case Frac:
        // The fraction keeps the sign of x: Frac(-2.75) is -0.75.
        return x - std::trunc(x);
    case Round:
        // The default rounding mode sends halves to the even neighbour, as payroll always has.
        return fitInteger(std::nearbyint(x), kInt64Lowest, kInt64Beyond);
    case Sin:
        return std::sin(x);
    case SinD:
        return std::sin(radiansFromDegrees(x));
    case Sqr:
        return multiply(x, x);
    case Sqrt:
        return squareRoot(x);
    case Tan:
        return checked(std::tan(x));
    case TanD:
        return checked(std::tan(radiansFromDegrees(x)));
    case TanH:
        return std::tanh(x);
    case Trunc:
        return fitInteger(std::trunc(x), kInt64Lowest, kInt64Beyond);
    case DegToRad:
        return radiansFromDegrees(x);
    case RadToDeg:
        return degreesFromRadians(x);
    // The argument is still parsed and evaluated by CallFunction, so it can fail, but the result
    // is always 0.
    case SUMAREM:
        return 0;
    case NotAFunction:
    case Min:
    case Max:
    case Power:
    case Si:
        break;
    }
    // CallFunction handles Min, Max, Power and Si itself, and Resolve never calls it with
    // NotAFunction, so no other value reaches here.
    Q_UNREACHABLE();
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
bool isNameStart(int c) {
    // Names may begin with '#', '%' or '_' as well as a letter, and may continue with digits.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' || c == '%' || c == '_';
}
bool isNameChar(int c) {
    return isNameStart(c) || isDigit(c);
}

// Ends the forward scan for "#": a word that reaches "#" before one of these is a name.
bool endsHashScan(char16_t c) {
    switch (c) {
    case ' ':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '<':
    case '=':
    case '>':
        return true;
    default:
        return false;
    }
}

} // namespace

EssError::EssError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EssError::message() const {
    return QString::fromUtf8(what());
}

// ---------------------------------------------------------------------------------------------
// TssNamedValues

TssNamedValues::~TssNamedValues() = default;

void TssNamedValues::Add(const QString& name, long double value) {
    for (QChar c : name) {
        // Each character must be a name character. The check runs before BeginUpdate, so a
        // rejected name changes nothing and sends no notice.
        if (!isNameChar(c.unicode())) {
            throw EssBadName(name + QStringLiteral(" no es un nombre de valor válido"));
        }
    }
    BeginUpdate();
    try {
        // A name already present is removed and the new pair appended at the end, so replacing a
        // value moves it to the last index. The Changed from Remove is held back by the update
        // count.
        if (IndexOf(name) >= 0) {
            Remove(name);
        }
        items_.push_back({name, value});
    } catch (...) {
        // The count is released on failure too, which still fires one Changed when it reaches
        // zero.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TssNamedValues::Remove(QStringView name) {
    const int index = IndexOf(name);
    if (index < 0) {
        throw EssNoSuchName(QStringLiteral("No value with name \"%1\"").arg(name));
    }
    items_.erase(items_.begin() + index);
    Changed();
}

void TssNamedValues::Clear() {
    items_.clear();
    Changed();
}

int TssNamedValues::IndexOf(QStringView name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QString& candidate = items_[i].Name;
        // The first match wins; the comparison follows this list's own case rule.
        if (caseSensitive_ ? candidate == name : equalIgnoringAsciiCase(candidate, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const TssNamedValue& TssNamedValues::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EssNoSuchIndex(QStringLiteral("Invalid index %1").arg(index));
    }
    return items_[static_cast<std::size_t>(index)];
}

void TssNamedValues::BeginUpdate() {
    ++updateCount_;
}

void TssNamedValues::EndUpdate() {
    // Never goes below zero; an unbalanced extra call still fires Changed.
    if (updateCount_ > 0) {
        --updateCount_;
    }
    if (updateCount_ == 0) {
        Changed();
    }
}

void TssNamedValues::Assign(const TssNamedValues& source) {
    if (&source == this) {
        return;
    }
    BeginUpdate();
    try {
        // The case rule is copied first so that the Add calls below detect duplicates the way the
        // source would.
        caseSensitive_ = source.caseSensitive_;
        Clear();
        for (const TssNamedValue& item : source.items_) {
            Add(item.Name, item.Value);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TssNamedValues::Changed() {
    // Notices are held while any BeginUpdate is open, so a batch of edits gives a single Changed
    // from the last EndUpdate.
    if (updateCount_ == 0 && onChange_) {
        onChange_(this);
    }
}

// Values travel as their 80 bits (64-bit significand, then sign and exponent) so that a stored list
// reads back to exactly the same numbers.
QDataStream& operator<<(QDataStream& stream, const TssNamedValues& values) {
    stream << static_cast<qint32>(values.items_.size());
    for (const TssNamedValue& item : values.items_) {
        quint64 significand = 0;
        quint16 signAndExponent = 0;
        // Relies on the x86 layout the static_assert enforces: 8 bytes of significand followed by
        // 2 bytes of sign and exponent, with the padding bytes left out.
        std::memcpy(&significand, &item.Value, sizeof significand);
        std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&item.Value) + sizeof significand,
                    sizeof signAndExponent);
        stream << item.Name << significand << signAndExponent;
    }
    return stream;
}

QDataStream& operator>>(QDataStream& stream, TssNamedValues& values) {
    qint32 count = 0;
    stream >> count;
    // A count of zero or below leaves the list untouched, without clearing it.
    if (count <= 0) {
        return stream;
    }
    values.BeginUpdate();
    try {
        values.Clear();
        for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QString name;
            quint64 significand = 0;
            quint16 signAndExponent = 0;
            stream >> name >> significand >> signAndExponent;
            // A stream error stops the read and keeps the pairs read so far. Add can still throw
            // for a name that is not valid.
            if (stream.status() != QDataStream::Ok) {
                break;
            }
            long double value = 0;
            std::memcpy(&value, &significand, sizeof significand);
            std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &signAndExponent,
                        sizeof signAndExponent);
            values.Add(name, value);
        }
    } catch (...) {
        values.EndUpdate();
        throw;
    }
    values.EndUpdate();
    return stream;
}

// ---------------------------------------------------------------------------------------------
// The parser: recursive descent over the text with one character of look-ahead.

class TssExpressionEvaluator::Parser {
public:
    explicit Parser(TssExpressionEvaluator& evaluator)
        : evaluator_(evaluator), text_(evaluator.expression_), position_(QStringView(text_).utf16()),
          end_(position_ + text_.size()) {
        // An empty text starts at kEnd directly.
        current_ = position_ < end_ ? *position_ : kEnd;
        // The "#" look-ahead of every position, in one backward pass: asking it afresh at each
        // factor rescans to the next delimiter, and "1/1/1/..." has none.
        const qsizetype longitud = end_ - position_;
        hashAhead_.assign(static_cast<std::size_t>(longitud) + 1, false);
        // Trace for "101#": index 3 is '#', and each digit before it takes the true of its
        // neighbour, so index 0 is true. For "12+3#", the '+' stops the chain, so index 0 is false
        // and 12 is read as a number.
        for (qsizetype i = longitud - 1; i >= 0; --i) {
            const char16_t c = position_[i];
            hashAhead_[static_cast<std::size_t>(i)] =
                c == '#' || (!endsHashScan(c) && hashAhead_[static_cast<std::size_t>(i) + 1]);
        }
    }

    long double Run() {
        const long double value = ParseExpression();
        // Anything left over after the top expression, as in "2)" or "2 3", is an incomplete
        // expression.
        if (current_ != kEnd) {
            fail(kIncomplete);
        }
        return value;
    }

private:
    // Marks the end of the text; no character of the text can equal it.
    static constexpr int kEnd = -1;

    void NextChar() {
        if (position_ < end_) {
            ++position_;
        }
        current_ = position_ < end_ ? *position_ : kEnd;
    }

    void SkipBlanks() {
        while (current_ == ' ' || current_ == '\t') {
            NextChar();
        }
    }

    // Consumes the expected character and any blanks after it. Each token reader skips trailing
    // blanks, so the parser always stands on a meaningful character.
    void Expect(int c) {
        if (current_ != c) {
            fail(kSyntaxError);
        }
        NextChar();
        SkipBlanks();
    }

    long double ParseExpression() {
        // Each nested parenthesis or function argument re-enters here, so depth_ counts nesting.
        // It is not unwound on a throw, because the whole parse is abandoned then.
        if (++depth_ > MaxNesting) {
            fail(kTooDeep);
        }
        long double value = 0;
        // A leading sign starts from 0, so "-3" is 0 - 3 and "-2^2" is 0 - (2^2) = -4.
        if (current_ != '+' && current_ != '-') {
            value = ParseTerm();
        }
        while (current_ == '+' || current_ == '-') {
            const int op = current_;
            Expect(op);
            const long double term = ParseTerm();
            value = op == '+' ? add(value, term) : subtract(value, term);
        }
        --depth_;
        return value;
    }

    // "*", "/" and "^" share one level and associate to the left: 2^3^2 is 64.
    long double ParseTerm() {
        long double value = ParseFactor();
        // Because all three operators share one level, "2*3^2" is (2*3)^2 = 36.
        while (current_ == '*' || current_ == '/' || current_ == '^') {
            const int op = current_;
            Expect(op);
            const long double factor = ParseFactor();
            if (op == '*') {
                value = multiply(value, factor);
            } else if (op == '/') {
                value = divide(value, factor);
            } else {
                value = power(value, factor);
            }
        }
        return value;
    }

    long double ParseFactor() {
        if (current_ == '(') {
            Expect('(');
            const long double value = ParseExpression();
            Expect(')');
            return value;
        }
        // A digit start becomes a name when a '#' follows in the same word; otherwise the text is
        // read as a number.
        if (isNameStart(current_) || HashAhead()) {
            return ParseName();
        }
        return ParseNumber();
    }

    // A concept reference such as 101# starts with digits; it is a name when a "#" comes before
    // the word ends.
    bool HashAhead() const {
        return hashAhead_[static_cast<std::size_t>(position_ - QStringView(text_).utf16())];
    }

    // Digit by digit, in extended precision, so that a number rounds exactly as the payroll has
    // always rounded it (a library conversion rounds some decimals differently in the last bit).
    long double ParseNumber() {
        // A number must begin with a digit, so ".5" is a syntax error.
        if (!isDigit(current_)) {
            fail(kSyntaxError);
        }
        long double value = 0;
        while (isDigit(current_)) {
            // The character code is added and then 48 is subtracted as a second rounded step. For
            // example, "12" runs 0·10+49−48 = 1, then 1·10+50−48 = 12.
            value = value * 10 + static_cast<long double>(current_);
            value = value - 48;
            NextChar();
        }
        if (std::isinf(value)) {
            fail(kOverflow);
        }
        // Each fractional digit is added divided by a growing power of ten; "1." with no digits
        // reads as 1.
        if (current_ == '.') {
            Expect('.');
            long double divisor = 10;
            while (isDigit(current_)) {
                value = value + static_cast<long double>(current_ - '0') / divisor;
                divisor = divisor * 10;
                NextChar();
            }
            if (std::isinf(divisor)) {
                fail(kOverflow);
            }
        }
        SkipBlanks();
        return value;
    }

    long double ParseName() {
        const char16_t* start = position_;
        // Names may contain digits, '#', '%' and '_', so "101#" is taken whole.
        while (isNameChar(current_)) {
            NextChar();
        }
        const QStringView name(start, position_ - start);
        SkipBlanks();
        return Resolve(name);
    }

    long double Resolve(QStringView name) {
        const TssNamedValues& named = evaluator_.namedValues_;
        const int index = named.IndexOf(name);
        // Named values come first, so a named value called "Sin" hides the function of the same
        // name.
        if (index >= 0) {
            return named.Items(index).Value;
        }
        if (evaluator_.onGetValue_) {
            TssNamedValues& cache = evaluator_.valueCache_;
            // Within one evaluation, the value event is asked at most once per name that it
            // defines.
            const int cached = cache.IndexOf(name);
            if (cached >= 0) {
                return cache.Items(cached).Value;
            }
            const QString identifier = name.toString();
            long double value = 0;
            // The event must clear `undefined` to supply a value; if it leaves it set, the search
            // moves on to the functions.
            bool undefined = true;
            evaluator_.onGetValue_(&evaluator_, identifier, value, undefined);
            if (!undefined) {
                cache.Add(identifier, value);
                return value;
            }
        }
        const Function function = functionNamed(name);
        if (function != NotAFunction) {
            return CallFunction(function);
        }
        // Reached when no list, event or function knows the name.
        throw EssExpressionError(QStringLiteral("Idententificador no definido \"%1\"").arg(name));
    }

    long double CallFunction(Function function) {
        Expect('(');
        long double result = 0;
        switch (function) {
        case Min:
        case Max:
        case Power: {
            // Each argument is a whole expression. On a tie, Min and Max return the first
            // argument.
            const long double a = ParseExpression();
            Expect(',');
            const long double b = ParseExpression();
            if (function == Min) {
                result = a <= b ? a : b;
            } else if (function == Max) {
                result = a >= b ? a : b;
            } else {
                result = power(a, b);
            }
            break;
        }
        case Si: {
            const long double a = ParseExpression();
            const int comparison = current_;
            // Si's comparison sits between its first two expressions, as in Si(a>b, 1, 2).
            if (comparison == '<' || comparison == '>' || comparison == '=') {
                Expect(comparison);
            }
            const long double b = ParseExpression();
            Expect(',');
            // Both branches are always computed: a failure in the one not taken still fails.
            const long double whenTrue = ParseExpression();
            Expect(',');
            const long double whenFalse = ParseExpression();
            if (comparison == '<') {
                result = a < b ? whenTrue : whenFalse;
            } else if (comparison == '>') {
                result = a > b ? whenTrue : whenFalse;
            } else if (comparison == '=') {
                result = a == b ? whenTrue : whenFalse;
            }
            break;
        }
        default:
            result = applyFunction(function, ParseExpression());
            break;
        }
        Expect(')');
        return result;
    }

    TssExpressionEvaluator& evaluator_;
    // Our own reference to the text keeps it alive even if a value event changes `Expression`.
    const QString text_;
    const char16_t* position_;
    const char16_t* end_;
    // Whether a "#" comes before the word that starts at each position ends (one past the end too).
    std::vector<bool> hashAhead_;
    int current_ = kEnd;
    int depth_ = 0;
};

// ---------------------------------------------------------------------------------------------
// TssExpressionEvaluator

TssExpressionEvaluator::TssExpressionEvaluator(QObject* owner) : QObject(owner) {
    // The cache follows the evaluator's case rule from the start, so cached names match the way
    // named values do.
    valueCache_.SetCaseSensitive(caseSensitive_);
}

TssExpressionEvaluator::~TssExpressionEvaluator() = default;

void TssExpressionEvaluator::SetExpression(const QString& text) {
    // An unchanged text sends no notice.
    if (text == expression_) {
        return;
    }
    expression_ = text;
    Changed();
}

void TssExpressionEvaluator::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) {
        return;
    }
    caseSensitive_ = value;
    // Both lists follow the new rule so that all name lookups agree.
    valueCache_.SetCaseSensitive(value);
    namedValues_.SetCaseSensitive(value);
    Changed();
}

void TssExpressionEvaluator::SetNamedValues(const TssNamedValues& values) {
    // Assign copies the source's case rule into the list, and SetCaseSensitive then brings the
    // evaluator and cache into line; no notice is sent if the rule was already the same.
    namedValues_.Assign(values);
    SetCaseSensitive(namedValues_.CaseSensitive());
}

long double TssExpressionEvaluator::Evaluate() {
    // The cache lives for one evaluation only: the next one asks the value event again.
    struct CacheReset {
        TssNamedValues& cache;
        // Runs on both return and throw, so no cached value outlives the evaluation.
        ~CacheReset() { cache.Clear(); }
    } cacheReset{valueCache_};

    try {
        Parser parser(*this);
        return parser.Run();
    } catch (const EssExpressionError&) {
        // An expression error passes through unchanged, while any other exception from a value
        // event is wrapped below.
        throw;
    } catch (const std::exception& e) {
        // Whatever fails inside, a value event included, leaves as an expression error with the
        // same message.
        throw EssExpressionError(QString::fromUtf8(e.what()));
    }
}

bool TssExpressionEvaluator::IsFunction(QStringView name) {
    return functionNamed(name) != NotAFunction;
}

void TssExpressionEvaluator::Changed() {
    // Called when the expression or the case rule changes; evaluating never sends this notice.
    if (onChange_) {
        onChange_(this);
    }
}
