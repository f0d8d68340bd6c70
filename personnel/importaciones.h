#pragma once

// What the imports of marks and absences share, from clock files and spreadsheets alike: the
// employee codes of the company being imported into, and how a value read from a file is quoted
// when a line is refused.

#include "platform/db/database.h"

#include <QHash>
#include <QString>

// Employee codes are unique only within a company, and two companies often number their staff
// alike ("002" in both), so an import always looks a code up among the employees of one company.
// The codes are read once, in the importing transaction, so that a file of many rows costs one
// query and not one per row.
class TCodigosEmpresa {
public:
    TCodigosEmpresa(db::Transaction& transaccion, int idEmpresa);

    // ID_PERSONAL of the company's employee with that code, 0 when the company has none. Trailing
    // blanks do not count, as the server disregards them when it compares codes; when two
    // employees of the company share a code, the one entered first (lowest key) is meant.
    int IdPersonal(const QString& codigo) const;

private:
    QHash<QString, int> ids_;
};

// A value of a file as a refusal quotes it: in double quotes, cut to 80 characters at most (an
// ellipsis shows the cut), control characters written as escapes (\t, \r, \n, \xHH), so that a
// runaway field or binary bytes cannot swamp the message the operator reads.
QString CitarValor(const QString& valor);
