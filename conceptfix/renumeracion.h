#pragma once

// The renumbering of concept kinds that brings a database of the earlier numbering (2 deduction,
// 3 allowance, 4 non-remunerative) to the program's own (2 non-remunerative, 3 deduction,
// 4 allowance), carried into the receipt lines and the run copies of the concepts.
//
// A database takes it once: the renumbering is recorded in ACTUALIZACIONES_DATOS in the same
// transaction, and a database that holds the record is refused. A database made by the program
// starts with the record, since its concepts already use the program's numbering.

#include "platform/db/database.h"

#include <QString>

#include <stdexcept>

namespace conceptfix {

// The database was renumbered before; nothing was changed.
class YaRenumerada : public std::runtime_error {
public:
    explicit YaRenumerada(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString texto() const { return texto_; }

private:
    QString texto_;
};

// What ACTUALIZACIONES_DATOS.NOMBRE holds once the kinds have been renumbered.
QString NombreRenumeracion();

// The kind a concept of kind `tipo` gets: 2 -> 3, 3 -> 4, 4 -> 2, any other the same (an empty
// kind is read as 0).
int NuevoTipo(int tipo);

struct Resultado {
    qint64 conceptos = 0;
    qint64 lineasRecibo = 0;
    qint64 copiasLiquidacion = 0;
    // Of concepts that no longer exist, renumbered by their own kind.
    qint64 lineasSinConcepto = 0;
    qint64 copiasSinConcepto = 0;
};

// True when the database holds the record of an earlier renumbering.
bool RenumeracionHecha(db::Transaction& transaccion);

// Renumbers every concept and gives every receipt line and run copy its concept's kind, all in one
// transaction with the record of the renumbering: either everything changes or nothing does. A
// line or run copy whose concept no longer exists is renumbered by its own kind; garnishment and
// association lines keep theirs.
// Throws YaRenumerada when the database was renumbered already, db::Error when a statement is
// refused.
Resultado ActualizarTipos(db::Connection& conexion);

} // namespace conceptfix
