#pragma once

// The formula engine: turns a pay concept's formula into an amount. A formula is an expression
// of the evaluator in which three kinds of identifiers may stand: another concept of the same
// company, written as its code and "#" (101#); one of the twelve payroll variables (BASICO, IMP,
// SUMAREM(CAN), ...); and the names of VARIABLES_CONCEPTOS. The engine replaces them, pass
// after pass, by their value texts (a concept by its formula in parentheses, a variable by its
// value) until none is left, and evaluates what remains.
//
// The pay-run rules make one engine per receipt they compute and point it at each line in turn:
//
//     TFormulador formulador(conexion, lectura, entorno, primeraLinea);
//     const QString texto = formulador.TraerResultado(formula.trimmed());
//     // a number in the system's notation, or the message that says what is wrong
//     formulador.CambiarLinea(siguienteLinea);
//
// The concepts window makes one per formula it checks:
//
//     TFormulador formulador(conexion, lectura, entorno, idEmpresaActiva);
//     const QString texto = formulador.ComprobarFormula(formula, codigoDelConcepto);
//
// A check runs the same expansion as a computation with every payroll variable worth 0, so the
// two agree on which formulas can be computed: a formula the check accepts fails later only on
// values (a division by a variable that is 0 in the check, or the reverse).
//
// The company's concepts and the variable names are read when the engine is made, and again at
// EmpezarCalculo or EmpezarRecibo: an engine kept for many computations (the pay-run rules keep one
// for every receipt they compute) sees a concept edited in between, as a new engine would.
// EmpezarRecibo reads them in the same request as the receipt's lines and what its variables will
// need. The payroll variables are read through a statement prepared once for the engine's life, at
// most once per line; what the lines of a receipt cannot change is read once per receipt
// (TInterpreteVariables).
// A line computed earlier in a receipt counts in the gross of the next: the caller tells the engine
// of each amount it gives a line (AnotarImporte) and writes them all when the receipt is done.
//
// The identifiers of a formula are found by its words, not by searching the text for each one, and
// the circular references of a formula are looked for once per formula text for the same concepts.

#include "core/listavariables.h"
#include "payroll/SsExpEval.h"
#include "payroll/interpretevariables.h"
#include "platform/db/database.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

// The receipt line a computing engine works for.
struct TDatosLinea {
    int IdEmpresa = 0;
    int IdLiquidacion = 0;
    int IdPersonal = 0;
    int Cantidad = 0;         // CANTIDAD as a whole number
    std::int64_t Importe = 0; // IMPPARCIAL in ten-thousandths; 0 when the line has none
};

// What an engine takes from outside the database.
struct TEntornoFormulas {
    TTramosImpuestoSalario Tramos;
    QDate Hoy; // the date the line is computed on; none: the day of each computation
    // The decimal separator of result texts; the pay-run window reads them back with it.
    QString SeparadorDecimal = QLocale().decimalPoint();
};

// A formula that cannot be expanded: a circular reference between concepts, an expansion past
// TFormulador::LongitudMaxima, a formula variable without a value. The message is for the operator.
class EFormulaInvalida : public std::runtime_error {
public:
    explicit EFormulaInvalida(const QString& message);
    QString message() const;
};

class TFormulador {
public:
    // The expanded text may not grow past this many characters: far more than any real
    // formula needs, and small enough to fail at once when references multiply.
    static constexpr int LongitudMaxima = 65536;

    // The twelve payroll variables in the order they are replaced; "SUMAREM(CAN)" comes before
    // "CAN" so that its inner CAN is never replaced on its own.
    static const QStringList& IdentificadoresFijos();

    // An engine for checking formulas of the company `idEmpresa`. `lectura` is a read
    // transaction of `conexion`. Database errors are thrown.
    TFormulador(db::Connection& conexion, db::Transaction& lectura, const TEntornoFormulas& entorno,
                int idEmpresa);
    // An engine for computing the line `linea`; the concepts are those of the line's company.
    TFormulador(db::Connection& conexion, db::Transaction& lectura, const TEntornoFormulas& entorno,
                const TDatosLinea& linea);
    ~TFormulador();
    TFormulador(const TFormulador&) = delete;
    TFormulador& operator=(const TFormulador&) = delete;

    // Points the engine at another line of the same company; the payroll variables of a line are
    // read again for it (those kept for its receipt are not, while it is the same receipt).
    void CambiarLinea(const TDatosLinea& linea);
    // A new computation on this engine: the company's concepts and the variable names are read
    // again, what was kept for a receipt is forgotten, and an engine without a fixed day computes
    // with today's.
    void EmpezarCalculo();
    // The same for the receipt of `recibo` (its employee, company and run), with its first read
    // made in one request together with the concepts and, with `pendientes`, the receipt's lines
    // still without amount, which it returns. When there are none, nothing else was read and there
    // is nothing to compute. With `lineas` (and `pendientes`), every line of the receipt as stored
    // comes in the same request, its columns as TLecturaRecibo::ColumnasLineas() names them.
    std::vector<TLineaLeida> EmpezarRecibo(const TDatosLinea& recibo, bool pendientes,
                                           std::vector<QVariantList>* lineas = nullptr);
    // The amount the current line gets (`tipo` is its TIPO); the caller writes it once the
    // receipt is computed, and until then the gross and the sums of the run count it from here.
    void AnotarImporte(int tipo, std::int64_t importe);

    // The line's amount as text (TextoImporte), or the message of what went wrong: the
    // evaluator's, a circular reference, an expansion too large. Database errors and
    // EintDatoInvalido (a salary-tax bracket missing from the configuration) are thrown.
    QString TraerResultado(const QString& formula);

    // The formula's value with every payroll variable worth 0, or the message of what is
    // wrong, as TraerResultado gives it. `codigoPropio` is the code of the concept the formula
    // is meant for (empty for none): the formula stands for that concept, so a formula that
    // would make it refer to itself, directly or through others, is refused.
    QString ComprobarFormula(const QString& formula, const QString& codigoPropio = QString());

    // The codes of the company's other concepts whose formulas refer to `codigo` (as codigo#),
    // in text order.
    QStringList ConceptosQueUsan(const QString& codigo) const;
    // The company's concept codes with their "#", in the order the database gave them.
    QStringList CodigosConceptos() const;
    // Every identifier a formula may use: the concept references, the names of
    // VARIABLES_CONCEPTOS that are not payroll variables, and the twelve payroll variables.
    const TArrayString& ListaIdentificadores() const { return lista_; }

    // True when an identifier of the list occurs in the formula.
    static bool ComprobarVariablesFormula(const QString& formula, const TArrayString& lista);
    // One pass: each identifier of the list, in list order, that occurs in the text is replaced
    // by its value text. Throws EFormulaInvalida.
    QString SustituirVariables(const QString& formula, const TArrayString& lista);
    // 1 for the twelve payroll variables (exact, case-sensitive), 2 for every other identifier.
    static int TipoIdentificador(const QString& identificador);
    // The value text of an identifier of the list. Throws EFormulaInvalida.
    QString TraerValorIndentificador(const QString& identificador, int tipo);

    // An identifier occurs as a whole word of the formula ("SUMAREM(CAN)": anywhere in it).
    static bool Aparece(const QString& identificador, const QString& formula);
    // The shortest decimal form of an amount in ten-thousandths: "-1234", "0.6667", "0".
    static QString TextoImporte(std::int64_t diezmilesimos, const QString& separadorDecimal);

private:
    enum class Modo { Calculo, Comprobacion };

    // An identifier of the list as the expansion uses it.
    struct Identificador {
        QString Texto;
        int Tipo = 2;
        bool EnCualquierParte = false; // SUMAREM(CAN): found anywhere, not as a word
    };
    using Identificadores = std::vector<Identificador>;

    void CargarPosiblesIdentificadores(int idEmpresa);
    // `filas` as TEntradasRecibo::Identificadores holds them.
    void UsarIdentificadores(const QStringList& filas);
    static Identificadores Preparar(const TArrayString& lista);
    // One pass of SustituirVariables over `texto`, whose words are `palabras`; false when no
    // identifier occurred.
    bool Pasada(QString& texto, QSet<QString>& palabras, const Identificadores& lista);
    TInterpreteVariables& Lector();
    QString Resultado(const QString& formula, Modo modo);
    QString Expandir(const QString& formula);
    QString Evaluar(const QString& texto);
    // The concepts of a circular reference reachable from the formula, the first repeated at the
    // end (301, 302, 301); empty when there is none.
    QStringList BuscarCiclo(const QString& formula) const;
    // The known codes that the text refers to, in list order.
    QStringList CodigosReferidos(const QString& texto) const;
    bool EsCodigo(const QString& codigo) const;
    QString FormulaDe(const QString& codigo) const;
    QString ValorVariable(const QString& nombre);

    db::Connection& conexion_;
    db::Transaction& lectura_;
    TEntornoFormulas entorno_;
    QDate hoy_; // the day of this computation
    TDatosLinea linea_;
    std::unique_ptr<db::Statement> leerIdentificadores_;
    QStringList filasLeidas_; // what the database gave for the lists, to tell when they change
    TArrayString lista_;
    Identificadores identificadores_;    // lista_ as the expansion uses it
    QStringList codigos_;                // the company's codes, first row of each code wins
    QHash<QString, QString> formulas_;   // code -> formula
    QHash<QString, QStringList> ciclos_; // formula text -> its circular reference, for these concepts
    QHash<QString, QString> valores_;    // payroll variable -> value text, for this line
    std::unique_ptr<TInterpreteVariables> lector_;
    TssExpressionEvaluator evaluador_;

    // While a check runs: its mode, and the concept the checked formula stands for.
    Modo modo_ = Modo::Calculo;
    QString codigoPropio_;
    QString formulaPropia_;
};
