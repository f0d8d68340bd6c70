/*
 * Refreshes each given table in turn, skipping null, closed or editing ones, and a failing refresh
 * never stops the rest.
 */
#include "payroll/refrescotablas.h"

#include "platform/data/table.h"

#include <exception>

namespace refresco {

QString RefrescarTablas(std::initializer_list<data::Table*> tablas, const QString& mensaje) {
    QString error;
    for (data::Table* tabla : tablas) {
        if (tabla == nullptr || !tabla->isOpen() || tabla->isEditing())
            continue;
        try {
            tabla->refresh();
        } catch (const std::exception& e) {
            // Only the first failure fills the text, so the message names the earliest failed
            // table.
            if (error.isEmpty())
                error = mensaje.arg(tabla->tableName(), QString::fromUtf8(e.what()));
        }
    }
    return error;
}

} // namespace refresco
