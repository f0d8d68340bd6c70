/*
 * Parses a filter text once into a tree of Node values, ties the tree's field names to columns,
 * and then tests rows against it. parse runs a recursive-descent Parser that keeps one token of
 * lookahead in current_. In the grammar, NOT and parentheses bind tightest, then AND, then OR.
 * bind resolves every field through the caller's function and turns string literals compared with
 * date or time fields into QDate, QDateTime or QTime values. matches evaluates the tree with the
 * column numbers that bind stored, so bind comes first. Every failure throws db::Error with a
 * message that quotes the filter text.
 */
#include "platform/data/filter.h"

#include "platform/data/displayformat.h"
#include "platform/db/database.h"

namespace data {

namespace {

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

enum class TokenKind { End, Name, String, Number, LeftParen, RightParen, Compare, And, Or, Not, Is, Null };

// position is the token's 0-based index in the text, reported 1-based in errors; op matters only
// for Compare tokens.
struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    Op op = Op::Equal;
    qsizetype position = 0;
};

} // namespace

// kind decides which members count: And and Or use first and second, Not only first, IsNull and
// IsNotNull only left, Compare left, op and right. An operand is either a field (name, then column
// and type after bind) or a literal, and NULL leaves the literal an invalid QVariant.
struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Kind::Compare;
    Op op = Op::Equal;
    struct Operand {
        bool isField = false;
        QString name;
        int column = -1;
        ColumnType type = ColumnType::Text;
        QVariant literal;
    };
    Operand left;
    Operand right;
    std::unique_ptr<Node> first;
    std::unique_ptr<Node> second;
};

namespace {

using Node = FilterExpression::Node;

class Parser {
public:
    // Primes current_ with the first token, so each parse function inspects current_ and calls
    // advance to consume it.
    explicit Parser(const QString& text) : text_(text) { advance(); }

    // Any token left after the top-level expression is trailing text: "A=1 B=2" parses A=1, then
    // fails at position 5 quoting "B=2".
    std::unique_ptr<Node> parseAll() {
        auto node = parseOr();
        if (current_.kind != TokenKind::End)
            fail(QStringLiteral("sobra texto desde \"%1\"").arg(text_.mid(current_.position)),
                 current_.position);
        return node;
    }

private:
    [[noreturn]] void fail(const QString& what, qsizetype position) const {
        throw db::Error(QStringLiteral("El filtro \"%1\" no es válido: %2 (posición %3).")
                            .arg(text_, what)
                            .arg(position + 1));
    }

    void advance() { current_ = lex(); }

    // Skips blanks; at the end of the text it returns an End token positioned at the text's size.
    Token lex() {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
        Token t;
        t.position = pos_;
        if (pos_ >= text_.size())
            return t;
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.kind = c == QLatin1Char('(') ? TokenKind::LeftParen : TokenKind::RightParen;
            ++pos_;
            return t;
        }
        // In a single-quoted string, a doubled quote stands for one quote, so 'it''s' reads as
        // it's. An unclosed string fails at its opening quote.
        if (c == QLatin1Char('\'')) {
            QString value;
            qsizetype i = pos_ + 1;
            for (;;) {
                if (i >= text_.size())
                    fail(QStringLiteral("falta la comilla que cierra el texto"), pos_);
                if (text_.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < text_.size() && text_.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                value += text_.at(i++);
            }
            t.kind = TokenKind::String;
            t.text = value;
            pos_ = i + 1;
            return t;
        }
        // A bracketed name takes everything up to the next ']' and trims it, so names may hold
        // spaces; there is no escape for ']'.
        if (c == QLatin1Char('[')) {
            const qsizetype close = text_.indexOf(QLatin1Char(']'), pos_ + 1);
            if (close < 0)
                fail(QStringLiteral("falta el corchete que cierra el nombre del campo"), pos_);
            t.kind = TokenKind::Name;
            t.text = text_.mid(pos_ + 1, close - pos_ - 1).trimmed();
            if (t.text.isEmpty())
                fail(QStringLiteral("el nombre del campo está vacío"), pos_);
            pos_ = close + 1;
            return t;
        }
        // The two-character forms are tested first so that "<=" is not read as "<" followed by
        // "=". A '!' without '=' after it fails.
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') ||
            c == QLatin1Char('!')) {
            const QString two = text_.mid(pos_, 2);
            t.kind = TokenKind::Compare;
            if (two == QLatin1String("<>") || two == QLatin1String("!=")) {
                t.op = Op::NotEqual;
                pos_ += 2;
            } else if (two == QLatin1String("<=")) {
                t.op = Op::LessEqual;
                pos_ += 2;
            } else if (two == QLatin1String(">=")) {
                t.op = Op::GreaterEqual;
                pos_ += 2;
            } else if (c == QLatin1Char('<')) {
                t.op = Op::Less;
                ++pos_;
            } else if (c == QLatin1Char('>')) {
                t.op = Op::Greater;
                ++pos_;
            } else if (c == QLatin1Char('=')) {
                t.op = Op::Equal;
                ++pos_;
            } else {
                fail(QStringLiteral("el carácter \"!\" no se entiende"), pos_);
            }
            return t;
        }
        // A sign belongs to a number only when a digit or point follows it directly: "-5" is one
        // token, while "- 5" fails at the '-'.
        const bool signedNumber = (c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                                  pos_ + 1 < text_.size() &&
                                  (text_.at(pos_ + 1).isDigit() || text_.at(pos_ + 1) == QLatin1Char('.'));
        if (c.isDigit() || signedNumber ||
            (c == QLatin1Char('.') && pos_ + 1 < text_.size() && text_.at(pos_ + 1).isDigit())) {
            // Takes digits and points with no check on how many points; parseDecimal judges the
            // text in parseOperand. "1e3" lexes as the Number "1" followed by the Name "e3".
            qsizetype i = pos_ + 1;
            while (i < text_.size() && (text_.at(i).isDigit() || text_.at(i) == QLatin1Char('.')))
                ++i;
            t.kind = TokenKind::Number;
            t.text = text_.mid(pos_, i - pos_);
            pos_ = i;
            return t;
        }
        // Keywords match in any case, and every other word becomes a field name, so a field called
        // like a keyword needs brackets, as in [Null].
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype i = pos_ + 1;
            while (i < text_.size() && (text_.at(i).isLetterOrNumber() || text_.at(i) == QLatin1Char('_') ||
                                        text_.at(i) == QLatin1Char('$')))
                ++i;
            t.text = text_.mid(pos_, i - pos_);
            pos_ = i;
            const QString upper = t.text.toUpper();
            if (upper == QLatin1String("AND"))
                t.kind = TokenKind::And;
            else if (upper == QLatin1String("OR"))
                t.kind = TokenKind::Or;
            else if (upper == QLatin1String("NOT"))
                t.kind = TokenKind::Not;
            else if (upper == QLatin1String("IS"))
                t.kind = TokenKind::Is;
            else if (upper == QLatin1String("NULL"))
                t.kind = TokenKind::Null;
            else
                t.kind = TokenKind::Name;
            return t;
        }
        fail(QStringLiteral("el carácter \"%1\" no se entiende").arg(c), pos_);
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->first = std::move(a);
        n->second = std::move(b);
        return n;
    }

    // Left-associative, and AND binds tighter: "A=1 OR B=2 AND C=3" becomes Or(A=1, And(B=2,
    // C=3)).
    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        while (current_.kind == TokenKind::Or) {
            advance();
            left = binary(Node::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd() {
        auto left = parseNot();
        while (current_.kind == TokenKind::And) {
            advance();
            left = binary(Node::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    // NOT applies to the next NOT, parenthesised group or comparison only, so "NOT A=1 AND B=2" is
    // And(Not(A=1), B=2). Parentheses add no node of their own.
    std::unique_ptr<Node> parseNot() {
        if (current_.kind == TokenKind::Not) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            n->first = parseNot();
            return n;
        }
        if (current_.kind == TokenKind::LeftParen) {
            const qsizetype open = current_.position;
            advance();
            auto inner = parseOr();
            // The error is placed at the unexpected token, but its message cites the opening
            // parenthesis 1-based.
            if (current_.kind != TokenKind::RightParen)
                fail(QStringLiteral("falta el paréntesis que cierra el abierto en la posición %1")
                         .arg(open + 1),
                     current_.position);
            advance();
            return inner;
        }
        return parseComparison();
    }

    // Reads one operand and consumes its token; any other token, including a keyword or
    // parenthesis, fails here.
    Node::Operand parseOperand() {
        Node::Operand o;
        switch (current_.kind) {
        case TokenKind::Name:
            o.isField = true;
            o.name = current_.text;
            break;
        case TokenKind::String:
            o.literal = current_.text;
            break;
        case TokenKind::Number: {
            // A value of digits × 10^exponent becomes a qlonglong when the exponent is 0,
            // otherwise db::Numeric{digits, -exponent}, so exponent -2 gives scale 2. Exponents
            // below -18 are rejected.
            const auto d = parseDecimal(current_.text);
            if (!d || d->exponent < -18)
                fail(QStringLiteral("el número \"%1\" no se entiende").arg(current_.text), current_.position);
            if (d->exponent == 0)
                o.literal = static_cast<qlonglong>(d->digits);
            else
                o.literal =
                    QVariant::fromValue(db::Numeric{static_cast<std::int64_t>(d->digits), -d->exponent});
            break;
        }
        // NULL leaves the literal invalid, which isNull treats as null.
        case TokenKind::Null:
            break;
        default:
            fail(QStringLiteral("se esperaba un campo o un valor"), current_.position);
        }
        advance();
        return o;
    }

    // IS [NOT] NULL needs only the left operand. Any other comparison needs an operator and a
    // right operand, with at least one side a field, so "1=1" fails while "5<ID" is accepted.
    std::unique_ptr<Node> parseComparison() {
        auto n = std::make_unique<Node>();
        n->left = parseOperand();
        if (current_.kind == TokenKind::Is) {
            advance();
            bool negated = false;
            if (current_.kind == TokenKind::Not) {
                negated = true;
                advance();
            }
            if (current_.kind != TokenKind::Null)
                fail(QStringLiteral("se esperaba NULL después de IS"), current_.position);
            advance();
            n->kind = negated ? Node::Kind::IsNotNull : Node::Kind::IsNull;
            return n;
        }
        if (current_.kind != TokenKind::Compare)
            fail(QStringLiteral("se esperaba una comparación (=, <>, <, <=, >, >=)"), current_.position);
        n->op = current_.op;
        advance();
        n->right = parseOperand();
        if (!n->left.isField && !n->right.isField)
            fail(QStringLiteral("la comparación no nombra ningún campo"), current_.position);
        n->kind = Node::Kind::Compare;
        return n;
    }

    // Only a reference: the text must outlive the parser, which holds in parse, where it is the
    // argument.
    const QString& text_;
    qsizetype pos_ = 0;
    Token current_;
};

// Walks operands before children, skipping names already listed in any case, so "Id=1 OR ID=2"
// yields only "Id".
void collectNames(const Node* n, QStringList& names) {
    if (!n)
        return;
    for (const Node::Operand* o : {&n->left, &n->right})
        if (o->isField && !names.contains(o->name, Qt::CaseInsensitive))
            names.append(o->name);
    collectNames(n->first.get(), names);
    collectNames(n->second.get(), names);
}

// A text compared with a date or time field is that date or time: read it once, here.
void convertLiteral(Node::Operand& literal, const Node::Operand& field, const QString& filterText) {
    // Acts only when the other side is a field and this side is a string literal. Other column
    // types keep the string as typed.
    if (field.isField == false || literal.isField || literal.literal.metaType().id() != QMetaType::QString)
        return;
    const QString text = literal.literal.toString();
    auto bad = [&](const QString& what) {
        throw db::Error(
            QStringLiteral("El filtro \"%1\" no es válido: %2 \"%3\" del campo %4 no se entiende.")
                .arg(filterText, what, text, field.name));
    };
    switch (field.type) {
    case ColumnType::Date:
    case ColumnType::DateTime: {
        const auto dt = parseDayMonthYear(text);
        if (!dt)
            bad(QStringLiteral("la fecha"));
        // A Date field keeps a plain QDate only when no time, or midnight, was given; a text with
        // another time stays a QDateTime.
        if (field.type == ColumnType::Date && dt->time() == QTime(0, 0))
            literal.literal = dt->date();
        else
            literal.literal = *dt;
        break;
    }
    case ColumnType::Time: {
        const auto t = parseTimeText(text);
        if (!t)
            bad(QStringLiteral("la hora"));
        literal.literal = *t;
        break;
    }
    default:
        break;
    }
}

// Resolves each field operand and throws on an unknown name. For a Compare node it converts each
// side against the other, so a date literal works on either side of the operator.
void bindNode(Node* n, const std::function<FilterExpression::FieldInfo(const QString&)>& resolve,
              const QString& filterText) {
    if (!n)
        return;
    for (Node::Operand* o : {&n->left, &n->right}) {
        if (!o->isField)
            continue;
        const auto info = resolve(o->name);
        if (info.column < 0)
            throw db::Error(QStringLiteral("El filtro \"%1\" nombra el campo %2, que no existe.")
                                .arg(filterText, o->name));
        o->column = info.column;
        o->type = info.type;
    }
    if (n->kind == Node::Kind::Compare) {
        convertLiteral(n->right, n->left, filterText);
        convertLiteral(n->left, n->right, filterText);
    }
    bindNode(n->first.get(), resolve, filterText);
    bindNode(n->second.get(), resolve, filterText);
}

// Covers both the invalid QVariant of a NULL literal and a null value read from a row.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// And and Or short-circuit, so the second branch is skipped once the first decides.
bool evaluate(const Node* n, const std::function<QVariant(int)>& valueOf) {
    auto operand = [&](const Node::Operand& o) { return o.isField ? valueOf(o.column) : o.literal; };
    switch (n->kind) {
    case Node::Kind::And:
        return evaluate(n->first.get(), valueOf) && evaluate(n->second.get(), valueOf);
    case Node::Kind::Or:
        return evaluate(n->first.get(), valueOf) || evaluate(n->second.get(), valueOf);
    case Node::Kind::Not:
        return !evaluate(n->first.get(), valueOf);
    case Node::Kind::IsNull:
        return isNull(operand(n->left));
    case Node::Kind::IsNotNull:
        return !isNull(operand(n->left));
    case Node::Kind::Compare:
        break;
    }
    const QVariant a = operand(n->left);
    const QVariant b = operand(n->right);
    // With FLAG null, FLAG<>'N' gives isNull(a) != isNull(b), that is true != false, which is
    // true. Two nulls are equal, and <, <=, > and >= are false.
    if (isNull(a) || isNull(b)) {
        if (n->op == Op::Equal)
            return isNull(a) && isNull(b);
        if (n->op == Op::NotEqual)
            return isNull(a) != isNull(b);
        return false;
    }
    // When compareValues gives no ordering, the values count as different and only <> holds.
    const auto c = compareValues(a, b);
    if (!c)
        return n->op == Op::NotEqual;
    switch (n->op) {
    case Op::Equal:
        return *c == 0;
    case Op::NotEqual:
        return *c != 0;
    case Op::Less:
        return *c < 0;
    case Op::LessEqual:
        return *c <= 0;
    case Op::Greater:
        return *c > 0;
    case Op::GreaterEqual:
        return *c >= 0;
    }
    return false;
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

// text_ is kept even for a blank text; a blank text leaves root_ null, so every row passes.
FilterExpression FilterExpression::parse(const QString& text) {
    FilterExpression e;
    e.text_ = text;
    if (text.trimmed().isEmpty())
        return e;
    Parser parser(text);
    e.root_ = parser.parseAll();
    return e;
}

bool FilterExpression::isEmpty() const {
    return !root_;
}

QStringList FilterExpression::fieldNames() const {
    QStringList names;
    collectNames(root_.get(), names);
    return names;
}

// bound_ is set only after the whole tree is bound; an exception partway leaves it false. On an
// empty expression it becomes true at once.
void FilterExpression::bind(const std::function<FieldInfo(const QString&)>& resolve) {
    bindNode(root_.get(), resolve, text_);
    bound_ = true;
}

bool FilterExpression::matches(const std::function<QVariant(int)>& valueOf) const {
    return !root_ || evaluate(root_.get(), valueOf);
}

} // namespace data
