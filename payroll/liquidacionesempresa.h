#pragma once

// What the changes of a company's runs share: making a new run (which closes the active one),
// reactivating a closed run and deleting a closed run or a receipt of it. Each first takes the
// company's row (TomarEmpresa), so two of them on one company happen one after the other: the
// second waits for the first to be committed and then reads what it left. Which runs are active
// or the latest closed one is read after that, inside the same transaction.
//
// The latest closed run is the one with the highest key: runs are made, and closed, in the order
// of their keys, and the balance of a garnishment is taken from the payment of the highest run
// before the one being closed.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Transaction;
}

struct TLiquidacionEmpresa {
    int IdLiquidacion = 0;
    int IdEmpresa = 0;
    bool Activa = false;
    QString Periodo; // PERIODO_LIQUIDADO

    // How messages name the run: its period, or its key when it has none.
    QString Nombre() const;
};

namespace liquidaciones {

std::optional<TLiquidacionEmpresa> Leer(db::Transaction& transaccion, int idLiquidacion);
void TomarEmpresa(db::Transaction& transaccion, int idEmpresa);
// The company's active runs, by key; one in normal use.
std::vector<TLiquidacionEmpresa> Activas(db::Transaction& transaccion, int idEmpresa);
std::optional<TLiquidacionEmpresa> UltimaCerrada(db::Transaction& transaccion, int idEmpresa);
// Receipt lines of the run.
int CantidadLineas(db::Transaction& transaccion, int idLiquidacion);

} // namespace liquidaciones
