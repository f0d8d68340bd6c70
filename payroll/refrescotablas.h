#pragma once

// Reading the data module's table objects again after a transaction has stored a change, so the
// windows open on them show it.

#include <QString>

#include <initializer_list>

namespace data {
class Table;
}

namespace refresco {

// Reads again each open table that has no row being edited (that one is read again when it is
// stored). A table that cannot be read does not stop the others; the text tells of the first one,
// from `mensaje` with %1 the table and %2 the cause, and is empty when all were read.
QString RefrescarTablas(std::initializer_list<data::Table*> tablas, const QString& mensaje);

} // namespace refresco
