#pragma once

// Rows of one table inserted many to a statement: over a server every statement is a round trip,
// so a closing that writes a history row per employee sends one request per batch instead.
//
//     TInsercionPorLotes lote(transaccion, "HISTORICO_PAGOS_EMBAR", {"ID_LIQUIDACION", "MONTO"});
//     lote.Agregar({idLiquidacion, monto});
//     lote.Terminar(); // writes what is left; nothing is committed here

#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TInsercionPorLotes {
public:
    static constexpr int FilasPorLote = 50;

    TInsercionPorLotes(db::Transaction& transaccion, const QString& tabla, const QStringList& columnas);
    ~TInsercionPorLotes();
    TInsercionPorLotes(const TInsercionPorLotes&) = delete;
    TInsercionPorLotes& operator=(const TInsercionPorLotes&) = delete;

    // One value per column, in the order of the columns.
    void Agregar(std::vector<QVariant> fila);
    // Inserts the rows still waiting.
    void Terminar();

private:
    std::unique_ptr<db::Statement> Sentencia(int filas) const;
    void Escribir(db::Statement& sentencia, int filas);

    db::Transaction& transaccion_;
    QString tabla_;
    QStringList columnas_;
    std::vector<std::vector<QVariant>> pendientes_;
    std::unique_ptr<db::Statement> completa_; // for FilasPorLote rows, prepared at the first full batch
};
