/*
 * Buffers rows of one table and writes them as execute-block statements carrying many inserts
 * each. Agregar checks a row's width and, at every FilasPorLote rows, writes the batch through a
 * statement prepared once and reused. Terminar writes the rest with a statement sized to it. The
 * destructor writes nothing, so rows still pending are inserted only if Terminar runs.
 */
#include "payroll/insercionporlotes.h"

#include <stdexcept>

TInsercionPorLotes::TInsercionPorLotes(db::Transaction& transaccion, const QString& tabla,
                                       const QStringList& columnas)
    : transaccion_(transaccion), tabla_(tabla), columnas_(columnas) {
    pendientes_.reserve(FilasPorLote);
}

TInsercionPorLotes::~TInsercionPorLotes() = default;

std::unique_ptr<db::Statement> TInsercionPorLotes::Sentencia(int filas) const {
    // Each value arrives as an input of the block, typed as its column, so the server converts
    // and checks it exactly as a plain insert would.
    QStringList parametros;
    QString cuerpo;
    const QString insertar =
        QStringLiteral("insert into %1 (%2) values (").arg(tabla_, columnas_.join(QStringLiteral(", ")));
    for (int f = 0; f < filas; ++f) {
        QStringList valores;
        for (int c = 0; c < columnas_.size(); ++c) {
            // With two columns row 1's inputs are P1_0 and P1_1. They are declared row by row,
            // column by column, the order in which Escribir binds them by position.
            const QString nombre = QStringLiteral("P%1_%2").arg(f).arg(c);
            parametros << QStringLiteral("%1 type of column %2.%3 = ?").arg(nombre, tabla_, columnas_.at(c));
            valores << QLatin1Char(':') + nombre;
        }
        cuerpo += insertar + valores.join(QStringLiteral(", ")) + QStringLiteral(");\n");
    }
    return std::make_unique<db::Statement>(transaccion_,
                                           QStringLiteral("execute block (%1) as begin\n%2end")
                                               .arg(parametros.join(QStringLiteral(", ")), cuerpo),
                                           false);
}

void TInsercionPorLotes::Escribir(db::Statement& sentencia, int filas) {
    int posicion = 0;
    for (int f = 0; f < filas; ++f) {
        for (const QVariant& valor : pendientes_[static_cast<std::size_t>(f)])
            sentencia.bind(posicion++, valor);
    }
    sentencia.execute();
    pendientes_.clear();
}

void TInsercionPorLotes::Agregar(std::vector<QVariant> fila) {
    if (static_cast<qsizetype>(fila.size()) != columnas_.size())
        throw std::invalid_argument("TInsercionPorLotes::Agregar: one value per column");
    pendientes_.push_back(std::move(fila));
    if (static_cast<int>(pendientes_.size()) == FilasPorLote) {
        if (!completa_)
            completa_ = Sentencia(FilasPorLote);
        Escribir(*completa_, FilasPorLote);
    }
}

void TInsercionPorLotes::Terminar() {
    if (pendientes_.empty())
        return;
    const int filas = static_cast<int>(pendientes_.size());
    // A remainder gets a statement built for its exact size and dropped after use; afterwards
    // nothing is pending and Agregar can go on.
    Escribir(*Sentencia(filas), filas);
}
