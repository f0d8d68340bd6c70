#pragma once

// The payroll variables a concept formula may name (BASICO, BRUTO, IMPUESTO_SALARIO, ...): the
// value of one of them for one receipt line, read from the database or taken from the line.
//
// Amounts travel as whole numbers of ten-thousandths in 64 bits (four decimals, the scale of
// the database's amount columns), so sums and brackets never pick up the drift of binary
// floating point.

#include "payroll/lecturarecibo.h"
#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The roundings of payroll amounts, written once for the formula engine and the variables.
namespace importes {

inline constexpr std::int64_t Uno = 10000; // one unit in ten-thousandths

// The value in ten-thousandths, halves to the even neighbour; empty when it is not finite or
// does not fit in 64 bits.
std::optional<std::int64_t> DesdeExtendido(long double valor);
// An exact database number (any scale) in ten-thousandths, halves to the even neighbour.
std::int64_t DesdeNumeric(const db::Numeric& valor);
// A column read from the database: exact number, integer, floating point; NULL is 0.
std::int64_t DesdeColumna(const QVariant& valor);
// a / divisor rounded to ten-thousandths, halves to the even neighbour (divisor > 0).
std::int64_t Dividir(std::int64_t a, std::int64_t divisor);
// The sum of two amounts; EintDatoInvalido past the 64-bit range.
std::int64_t Sumar(std::int64_t a, std::int64_t b);
// The product of two amounts, rounded to ten-thousandths, halves to the even neighbour.
std::int64_t Multiplicar(std::int64_t a, std::int64_t b);
// The amount rounded to a whole number, halves away from zero: "5001", "-3", "0".
QString TextoEntero(std::int64_t diezmilesimos);

} // namespace importes

// The two brackets of the salary tax as the configuration file gives them: percentages (10 for
// 10 %) and amounts. A value that the file leaves empty or that is not a number stays empty; the
// tax fails only when a formula asks for it.
struct TTramosImpuestoSalario {
    std::optional<double> PorcentajeUno; // IMP_SALARIO_PORC_UNO
    std::optional<double> PorcentajeDos; // IMP_SALARIO_PORC_DOS
    std::optional<double> CantidadUno;   // IMP_SALARIO_CANT_UNO
    std::optional<double> CantidadDos;   // IMP_SALARIO_CANT_DOS
};

// A value a payroll variable cannot work with: a salary-tax bracket missing from the
// configuration file, an employee whose category-table number names no table, an amount past
// the 64-bit range. The message is for the operator.
class EintDatoInvalido : public std::runtime_error {
public:
    explicit EintDatoInvalido(const QString& message);
    QString message() const;
};

// Reads the variables of receipt lines. What a receipt's values need is read in one request (one
// prepared statement, reused for every later value); the reader writes nothing.
//
// The lines of one receipt are computed one after the other, and most of what their variables
// read cannot change while that goes on: the employee's row and categories, and the runs other
// than the one computed (earlier runs are closed, and no computation writes another run). Those
// values are read once for the receipt (the employee, company and run of the line asked for) and
// kept until the reader is asked for another receipt or told to forget them. The current run's
// remunerative lines, which a computation does change, are summed once too and followed from then
// on through AnotarImporte: the amounts a computation gives its lines count at once, in the gross
// and the tax of the next line, although they are written only when the receipt is done.
//
// The receipts of a run are computed one after the other with the same concepts, so the first read
// for a receipt also brings what the last receipt's values needed: a receipt then costs one request
// however many variables its formulas name, and only a variable the last receipt did not ask for
// costs another.
class TInterpreteVariables {
public:
    // `lectura` is a read transaction of `conexion`; `hoy` is the date the line is computed on
    // (AGUINALDO, VACACIONES and IMPUESTO_SALARIO count back from it).
    TInterpreteVariables(db::Connection& conexion, db::Transaction& lectura,
                         const TTramosImpuestoSalario& tramos, const QDate& hoy);
    ~TInterpreteVariables();
    TInterpreteVariables(const TInterpreteVariables&) = delete;
    TInterpreteVariables& operator=(const TInterpreteVariables&) = delete;

    // The twelve names, in the order of their numbers: BASICO, BRUTO, ..., SUMAREM(CAN).
    static const QStringList& Variables();

    // The value text of the named variable (ASCII letters matched without regard to case) for
    // that employee, company, run, quantity and amount (ten-thousandths): a whole number, the
    // quantity as given for CAN, empty for AUSENCIAS. A name that is not a variable gives
    // "Variable Desconocida : " and the name. Database errors and EintDatoInvalido are thrown.
    QString TraerValor(const QString& nombre, int idPersonal, int idEmpresa, int idLiquidacion, int cantidad,
                       std::int64_t importe);

    // A new computation: what was kept for a receipt is read again, counting back from `hoy`.
    void Olvidar(const QDate& hoy);
    // A new computation of the receipt of those keys (as Olvidar), and its first read made at once,
    // together with the caller's own parts (`otras`, of partesrecibo: its lines, the concepts).
    // Returns everything that request read; the reader keeps what its values need.
    TEntradasRecibo EmpezarRecibo(int idPersonal, int idEmpresa, int idLiquidacion, const QDate& hoy,
                                  unsigned otras);
    // A line of that receipt got an amount that the caller writes once the receipt is computed,
    // in the transaction the reader reads through; until then the reader counts it itself.
    void AnotarImporte(int idPersonal, int idEmpresa, int idLiquidacion, int tipo, std::int64_t importe);

    // The salary tax on a gross amount: r1 on the part of the gross above T1 up to T2, plus r2
    // on the part above T2.
    std::int64_t ImpuestoSobre(std::int64_t bruto) const;

private:
    // What is read once for the receipt being computed.
    struct Recibo {
        int IdPersonal = 0;
        int IdEmpresa = 0;
        int IdLiquidacion = 0;
        // The parts read so far.
        TVariablesLeidas Leidas;
        // What the computation gave the current run's remunerative lines since they were read.
        std::int64_t Anotado = 0;
        // The parts its values needed, and the most closed runs one of them asked for.
        unsigned Usadas = 0;
        int CerradasUsadas = 0;
    };

    // The receipt that a line of those keys belongs to; what was kept for another is forgotten.
    Recibo& ReciboDe(int idPersonal, int idEmpresa, int idLiquidacion);
    // The receipt left behind says what the next one will need.
    void Aprender();
    // The request for `partes` of the receipt `r`, with at most `cerradas` closed runs.
    TPedidoRecibo Pedido(const Recibo& r, unsigned partes, int cerradas) const;
    // The parts read for `r` (with at least `cerradas` closed runs, or all there are), and noted as
    // needed.
    void Necesitar(Recibo& r, unsigned partes, int cerradas = 0);
    static void Guardar(Recibo& r, const TVariablesLeidas& leidas);

    // The amounts behind the texts, in ten-thousandths, for the receipt `r`.
    std::int64_t Basico(Recibo& r);
    // G of the receipt's own run, with what the computation has given its lines.
    std::int64_t BrutoActual(Recibo& r);
    // The remunerative lines of the runs paid in a range, of any company.
    std::int64_t Pagado(Recibo& r, const QDate& desde, const QDate& hasta);
    std::int64_t Aguinaldo(Recibo& r);
    std::int64_t Vacaciones(Recibo& r, int cantidad);
    std::int64_t ImpuestoSalario(Recibo& r);
    std::int64_t Categoria(Recibo& r);
    std::int64_t SumaRemunerativaAnterior(Recibo& r, int cantidad);
    std::int64_t Tramo(const std::optional<double>& valor, const char* columna) const;

    TTramosImpuestoSalario tramos_;
    QDate hoy_;
    TLecturaRecibo lectura_;
    Recibo recibo_;
    // What the last receipt computed needed, for the first read of the next.
    unsigned aprendidas_ = 0;
    int cerradasAprendidas_ = 0;
};
