#pragma once

// The arithmetic evaluator behind every pay-concept formula. It reads the formula text once,
// left to right, and computes while it parses; it builds no token list and no tree. Numbers are
// 80-bit extended floats (`long double` on x86-64), so results round exactly as the payroll has
// always rounded them.
//
// Typical use (the formula engine does this for every receipt line):
//
//     TssExpressionEvaluator evaluador;
//     evaluador.SetOnGetValue([](TssExpressionEvaluator*, const QString& nombre, long double& valor,
//                                bool& indefinido) { ... });
//     evaluador.SetExpression(formula);
//     try {
//         long double resultado = evaluador.Evaluate();
//     } catch (const EssExpressionError& e) {
//         mostrar(e.message()); // the text the operator sees
//     }

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <stdexcept>
#include <vector>

class QDataStream;
class TssExpressionEvaluator;

// Common root of the evaluator's exceptions: a message and nothing else. `what()` holds the
// message in UTF-8.
class EssError : public std::runtime_error {
public:
    explicit EssError(const QString& message);
    QString message() const;
};

// Every failure of an evaluation, of syntax or of arithmetic; the message is what the operator sees.
class EssExpressionError : public EssError {
public:
    using EssError::EssError;
};

// A name that may not be stored in a named-value list.
class EssBadName : public EssError {
public:
    using EssError::EssError;
};

// A name that is not in a named-value list.
class EssNoSuchName : public EssError {
public:
    using EssError::EssError;
};

// An index outside a named-value list.
class EssNoSuchIndex : public EssError {
public:
    using EssError::EssError;
};

struct TssNamedValue {
    QString Name;
    long double Value = 0;
};

// An ordered list of named values. Names match exactly, and also without regard to ASCII case
// unless `CaseSensitive` is set.
class TssNamedValues {
public:
    using TNotifyEvent = std::function<void(TssNamedValues* sender)>;

    TssNamedValues() = default;
    TssNamedValues(const TssNamedValues&) = delete;
    TssNamedValues& operator=(const TssNamedValues&) = delete;
    ~TssNamedValues();

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }
    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    // Stores the value under the name, moving an existing name to the end. Throws EssBadName
    // when the name holds anything but ASCII letters, digits, "_", "%" and "#".
    void Add(const QString& name, long double value);
    // Throws EssNoSuchName when the name is not in the list.
    void Remove(QStringView name);
    void Clear();
    // Index of the first item whose name matches, or -1.
    int IndexOf(QStringView name) const;
    int Count() const { return static_cast<int>(items_.size()); }
    // Throws EssNoSuchIndex for an index outside 0 .. Count() - 1.
    const TssNamedValue& Items(int index) const;

    // Changes made between BeginUpdate and the matching EndUpdate are signalled once, at the end.
    void BeginUpdate();
    void EndUpdate();

    // Takes the case sensitivity and the items of the source; the change handler stays.
    void Assign(const TssNamedValues& source);

    // The stored form: the list of (name, value) pairs in order, values kept to the last bit.
    // An empty list stores nothing but its count; reading an empty list leaves the items as they are.
    friend QDataStream& operator<<(QDataStream& stream, const TssNamedValues& values);
    friend QDataStream& operator>>(QDataStream& stream, TssNamedValues& values);

private:
    void Changed();

    bool caseSensitive_ = false;
    TNotifyEvent onChange_;
    int updateCount_ = 0;
    std::vector<TssNamedValue> items_;
};

// Asked for every name that the named values do not hold. Leaving `Undefined` true means "not mine";
// setting it false makes `Value` the name's value for the rest of the evaluation.
using TssGetValueEvent = std::function<void(TssExpressionEvaluator* Sender, const QString& Identifier,
                                            long double& Value, bool& Undefined)>;

class TssExpressionEvaluator : public QObject {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TssExpressionEvaluator* sender)>;

    // Parentheses and function arguments nested deeper than this fail with a clear message
    // instead of exhausting the stack.
    static constexpr int MaxNesting = 256;

    explicit TssExpressionEvaluator(QObject* owner = nullptr);
    ~TssExpressionEvaluator() override;

    const QString& Expression() const { return expression_; }
    void SetExpression(const QString& text);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    const TssNamedValues& NamedValues() const { return namedValues_; }
    TssNamedValues& NamedValues() { return namedValues_; }
    // Copies the given list into the evaluator's own and takes its case sensitivity.
    void SetNamedValues(const TssNamedValues& values);
    const TssGetValueEvent& OnGetValue() const { return onGetValue_; }
    void SetOnGetValue(TssGetValueEvent handler) { onGetValue_ = std::move(handler); }
    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    // Evaluates `Expression`. Throws EssExpressionError; the evaluator stays usable either way.
    long double Evaluate();

    // True for the names of the function table, compared without regard to ASCII case.
    static bool IsFunction(QStringView name);

private:
    class Parser;
    friend class Parser;

    void Changed();

    bool caseSensitive_ = false;
    QString expression_;
    TssNamedValues namedValues_;
    TNotifyEvent onChange_;
    TssGetValueEvent onGetValue_;
    // Values the value event gave during the current evaluation; emptied when it ends.
    TssNamedValues valueCache_;
};
