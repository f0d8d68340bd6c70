#pragma once

// What computing one receipt reads from the database before its first formula, in one request:
// its lines still without amount (and, for a window that shows the receipt, every line), the
// company's concepts and formula-variable names, and what the
// payroll variables of the receipt read (the employee, the run computed, the runs paid in a range,
// the month's earlier run, the latest closed runs). A request asks only for the parts it names.
//
// A receipt must cost the same after five years of pay days as after one, so no part reads more as
// the history grows: the runs of the date range are found by their pay date and the latest closed
// runs by their key, newest first, and only then are the employee's lines of each of those runs
// read, through an index.
//
//     TLecturaRecibo lectura(transaccion);
//     const TEntradasRecibo leidas = lectura.Leer(pedido);

#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

// The parts of a request.
namespace partesrecibo {
inline constexpr unsigned Pendientes = 1; // the lines a recalculation computes
inline constexpr unsigned Conceptos = 2;  // the company's concepts and the formula-variable names
inline constexpr unsigned Empleado = 4;   // BASICO and the value of the employee's category
inline constexpr unsigned Actual = 8;     // the run computed: its remunerative lines and pay date
inline constexpr unsigned Pagadas = 16;   // the runs paid in a range, other than the computed one
inline constexpr unsigned Anterior = 32;  // the employee's latest other run paid this month
inline constexpr unsigned Cerradas = 64;  // the latest closed runs with remunerative lines of his
inline constexpr unsigned Lineas = 128;   // with Pendientes: every line of the receipt, as stored
inline constexpr unsigned Variables = Empleado | Actual | Pagadas | Anterior | Cerradas;
} // namespace partesrecibo

struct TPedidoRecibo {
    unsigned Partes = 0;
    int IdPersonal = 0;
    int IdEmpresa = 0;
    int IdLiquidacion = 0;
    QDate Desde;      // Pagadas: the runs paid from this day to Hasta, both included
    QDate Hasta;      // the day the receipt is computed on
    QDate InicioMes;  // Anterior: the runs paid from this day to Hasta
    int Cerradas = 0; // Cerradas: at most this many runs
};

// A line the recalculation computes, as the database holds it.
struct TLineaLeida {
    int IdRecibo = 0;
    QString Item;
    QString Concepto;
    QString Formula;
    QVariant Cantidad;
    QVariant ImpParcial;
    QVariant Tipo;
};

// A run with the sum of the employee's remunerative lines in it (ten-thousandths).
struct TCorridaLeida {
    int IdLiquidacion = 0;
    QDate FechaPago; // invalid when the run has none
    std::int64_t Suma = 0;
};

// What the variables of one receipt read; `Partes` says which of the parts below were read.
struct TVariablesLeidas {
    unsigned Partes = 0;
    // Empleado: the row's BASICO (0 without one), its category table and key, and the VALOR of that
    // category when the table is 1, 2 or 3 and holds it.
    std::int64_t Basico = 0;
    QVariant NroCategoria;
    QVariant IdCategoria;
    QVariant ValorCategoria;
    // Actual: its remunerative lines of any company and of the receipt's own, and its pay date.
    std::int64_t ActualTodas = 0;
    std::int64_t ActualEmpresa = 0;
    QDate FechaPagoActual;
    // Pagadas: the runs of the range in which the employee has remunerative lines.
    std::vector<TCorridaLeida> Pagadas;
    QDate PagadasDesde;
    QDate PagadasHasta;
    // Anterior: the gross of that run in the receipt's company (0 when there is no such run).
    std::int64_t BrutoAnterior = 0;
    // Cerradas: newest first, as many as were asked for; fewer when there are no more.
    std::vector<TCorridaLeida> Cerradas;
    int CerradasPedidas = 0;
};

struct TEntradasRecibo {
    // The parts read: a request for the lines reads nothing else when there are none.
    unsigned Partes = 0;
    // Remunerative lines first, then the others, each group by key.
    std::vector<TLineaLeida> Pendientes;
    // Lineas: every line, its columns as ColumnasLineas() names them, as the database gives them.
    std::vector<QVariantList> Lineas;
    // Three texts a row: "1", a concept's code and its formula; "2", a formula-variable name and
    // an empty text. Concepts in the order the database gives them, then the names.
    QStringList Identificadores;
    TVariablesLeidas Variables;
};

class TLecturaRecibo {
public:
    // The columns of each of TEntradasRecibo::Lineas, in their order.
    static const QStringList& ColumnasLineas();

    explicit TLecturaRecibo(db::Transaction& transaccion);
    ~TLecturaRecibo();
    TLecturaRecibo(const TLecturaRecibo&) = delete;
    TLecturaRecibo& operator=(const TLecturaRecibo&) = delete;

    // One request, prepared the first time. Database errors are thrown.
    TEntradasRecibo Leer(const TPedidoRecibo& pedido);

private:
    db::Transaction& transaccion_;
    std::unique_ptr<db::Statement> sentencia_;
};
