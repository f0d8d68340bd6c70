#pragma once

// The rules of the concepts window that need no widget: the texts it shows, the pick lists of
// variables and concept codes, the formula check, what may not be stored or deleted, and the
// carrying of a changed formula into the receipt lines of the company's active run.
//
// Every question about formulas goes to a formula engine made for it, so the window and the
// pay-run window agree on which formulas are valid and which concepts refer to which.

#include "payroll/formulador.h"

#include <QString>
#include <QStringList>

#include <memory>

class TdmSueldos;
namespace db {
class Transaction;
}

class TReglasConceptos {
public:
    // ---- the window's own texts
    static QString MensajeFormulaCorrecta();                     // "Fórmula correcta"
    static QString MensajeCamposVacios();                        // the check found an empty field
    static QString MensajeCampoIncompleto(const QString& campo); // "Hay el campo : codigo no ..."
    static QString MensajeCodigoEnUso(const QString& codigo);    // "El código : 10, ya está en uso."
    static QString PreguntaEliminar();                           // "¿Desea eliminar el concepto ...?"
    static QString EncabezadoVariables();                        // first entry of the variable list
    static QString EncabezadoConceptos();                        // first entry of the concept list
    // The payroll variables offered for insertion, in the order the list shows them.
    static const QStringList& VariablesUtilizables();

    // The verdict of a formula that checks to a number.
    static QString FormulaValida() { return QStringLiteral("S"); }

    // Rules for the concepts of the company `idEmpresa`.
    TReglasConceptos(TdmSueldos& datos, int idEmpresa);

    int IdEmpresa() const { return idEmpresa_; }

    // CODIGO of each concept of the company, in the order the database gives them.
    QStringList CodigosEmpresa() const;
    // The variable list: its header, then VariablesUtilizables.
    static QStringList ListaVariables();
    // The concept list: its header, then CODIGO + "#" of each concept of the company.
    QStringList ListaConceptos() const;

    // FormulaValida() when the formula checks to a number, otherwise the engine's message (a
    // syntax error, an unknown identifier, a circular reference). `codigoPropio` is the code the
    // formula is meant for, so a formula that would make that concept refer to itself fails.
    QString ValidarFormula(const QString& formula, const QString& codigoPropio = QString()) const;
    // True when a result text of the engine is a number written with `separadorDecimal`.
    static bool EsImporte(const QString& texto, const QString& separadorDecimal);

    // Why a concept may not be stored with this code and formula; empty when it may. The formula
    // must pass its check for the new code, a code that other formulas use may not change, and a
    // renamed concept's formula may not name its old code, which stops existing.
    // `codigoAnterior` is empty for a new concept.
    QString MotivoRechazoGuardar(const QString& codigoAnterior, const QString& codigo,
                                 const QString& formula) const;
    // Why the concept `codigo` may not be deleted (other formulas use it); empty when it may.
    QString MotivoRechazoEliminar(const QString& codigo) const;

    // FORMULA := `formula` in every receipt line whose ITEM is `codigo` in the company's active
    // run, inside `escritura`; whoever gave the transaction commits or rolls it back. Closed runs
    // and other companies' runs keep their formulas, and no amount is recomputed. Returns the
    // number of lines changed.
    qint64 ActualizarConceptosEnLiquidacion(db::Transaction& escritura, const QString& codigo,
                                            const QString& formula) const;

private:
    std::unique_ptr<TFormulador> Motor() const;

    TdmSueldos& datos_;
    int idEmpresa_;
};
