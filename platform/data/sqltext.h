#pragma once

// Small pieces of SQL text that table objects build around their statements.

#include <QString>

namespace data {

// Adds a condition to the top-level WHERE of a SELECT (or gives it one), before GROUP BY,
// ORDER BY, ROWS and the like; the statement's own condition is kept in parentheses.
QString addWhereCondition(const QString& select, const QString& condition);

// A table, column or generator name as the program writes it, made safe to put into SQL text:
// plain names are upper-cased (as the server stores them) and double-quoted. Throws db::Error for
// a name that is not a plain identifier.
QString quoteIdentifier(const QString& name);
QString normalizedIdentifier(const QString& name);

} // namespace data
