/*
 * Builds pieces of SQL text. addWhereCondition scans a SELECT one character at a time, skipping
 * quoted text and comments and tracking parenthesis depth, so that only top-level words count. It
 * finds the first WHERE after FROM and the first clause keyword after FROM, and rebuilds the
 * statement with the old and new conditions each in parentheses and the rest of the statement
 * after them. normalizedIdentifier checks a name against a plain-identifier pattern and
 * upper-cases it; quoteIdentifier wraps that result in double quotes.
 */
#include "platform/data/sqltext.h"

#include "platform/db/database.h"

#include <QRegularExpression>
#include <QStringList>

namespace data {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Text that ends inside a line comment would swallow what is appended after it.
QString closeLine(const QString& text) {
    // With no newline, lastIndexOf gives -1, so lineStart is 0 and the whole text is treated as
    // its last line.
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n')) + 1;
    return text.indexOf(QLatin1String("--"), lineStart) >= 0 ? text + QLatin1Char('\n') : text;
}

} // namespace

QString addWhereCondition(const QString& select, const QString& condition) {
    QString sql = select.trimmed();
    // Trailing semicolons are removed first, so the added clauses never follow a statement
    // terminator.
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    if (condition.trimmed().isEmpty())
        return sql;
    static const QStringList enders = {
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
        QStringLiteral("PLAN"),  QStringLiteral("ROWS"),   QStringLiteral("UNION"),
        QStringLiteral("FOR"),   QStringLiteral("OFFSET"), QStringLiteral("FETCH")};
    qsizetype wherePos = -1;
    qsizetype endPos = sql.size();
    bool seenFrom = false;
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            // A doubled quote inside a literal is an escaped quote, so pairs are stepped over two
            // at a time and only a single quote ends the literal. In 'it''s' the scan passes the
            // pair and stops on the last quote.
            while (j < n && !(sql.at(j) == c && (j + 1 >= n || sql.at(j + 1) != c)))
                j += sql.at(j) == c ? 2 : 1;
            // i lands on the closing quote, or on n when the literal is unterminated, and the
            // loop's ++i moves past it.
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 1;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            continue;
        }
        // Only a word that starts at depth 0 and is not the inside of a longer word is examined,
        // so keywords inside subqueries and function calls are ignored.
        if (depth != 0 || !isWordChar(c) || (i > 0 && isWordChar(sql.at(i - 1))))
            continue;
        qsizetype j = i;
        while (j < n && isWordChar(sql.at(j)))
            ++j;
        const QString word = sql.mid(i, j - i).toUpper();
        if (word == QLatin1String("FROM")) {
            seenFrom = true;
        } else if (seenFrom && word == QLatin1String("WHERE") && wherePos < 0) {
            // wherePos points just past the first top-level WHERE; everything after it, up to
            // endPos, is the statement's own condition.
            wherePos = j;
        } else if (seenFrom && enders.contains(word)) {
            // The first clause keyword after FROM marks where the tail begins. For "select * from
            // t order by a" with "x = 1", the result is "select * from t where (x = 1) order by
            // a".
            endPos = i;
            break;
        }
        i = j - 1;
    }
    const QString tail = sql.mid(endPos);
    QString head = sql.left(endPos).trimmed();
    const QString added = closeLine(condition);
    if (wherePos >= 0) {
        // The existing condition is wrapped in parentheses, so an OR in it cannot absorb the added
        // AND.
        const QString own = closeLine(head.mid(wherePos).trimmed());
        head = head.left(wherePos) + QStringLiteral(" (") + own + QStringLiteral(") and (") + added +
               QLatin1Char(')');
    } else {
        head = closeLine(head) + QStringLiteral(" where (") + added + QLatin1Char(')');
    }
    return tail.isEmpty() ? head : head + QLatin1Char(' ') + tail;
}

QString normalizedIdentifier(const QString& name) {
    // The pattern is a letter followed by letters, digits, '_' or '$'; quoted or mixed names with
    // spaces are rejected. For example " cliente " becomes "CLIENTE".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    const QString trimmed = name.trimmed();
    if (!plain.match(trimmed).hasMatch())
        throw db::Error(
            QStringLiteral("\"%1\" no es un nombre válido de tabla, columna o generador.").arg(name));
    return trimmed.toUpper();
}

QString quoteIdentifier(const QString& name) {
    return QLatin1Char('"') + normalizedIdentifier(name) + QLatin1Char('"');
}

} // namespace data
