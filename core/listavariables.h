#pragma once

// The report variables a report window hands to its layout, the growable list of texts the
// formula engine and the concepts window keep their identifiers in, and the whole-word test of
// formula texts.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TVariable {
    QString Nombre; // as the layout writes it
    QString Valor;
};

class TListaVariablesReportes {
public:
    // A list of `cantidad` entries with empty name and value.
    explicit TListaVariablesReportes(int cantidad);

    // Stores a copy of `variable` at `indice`; throws std::out_of_range outside 0..Cantidad()-1.
    void AsignarVariable(const TVariable& variable, int indice);
    // The value of the first entry whose name equals `nombre` without its surrounding blanks
    // (letter case counts); empty when no entry has that name.
    QString TraerValor(const QString& nombre) const;
    int Cantidad() const { return static_cast<int>(variables_.size()); }

private:
    std::vector<TVariable> variables_;
};

// The current list that layouts read: none until the first report window makes one; each
// report window replaces it with its own before showing a report.
extern std::unique_ptr<TListaVariablesReportes> ListaVariables;

class TArrayString {
public:
    void Agregar(const QString& texto);
    // Throws std::out_of_range outside 0..Cantidad()-1.
    QString Traer(int indice) const;
    // Exact, case-sensitive membership.
    bool Existe(const QString& texto) const;
    int Cantidad() const { return static_cast<int>(items_.size()); }

private:
    QStringList items_;
};

// The characters that end a word of a formula: blank ( ) * + , - / < = >.
bool EsSeparadorDeFormula(QChar c);

// True when `palabra` occurs in `texto` as a whole word (case-sensitive), words ending at
// EsSeparadorDeFormula only, so "x.IMP" is one word and does not contain IMP. False when either
// text is empty.
bool ContienePalabra(const QString& palabra, const QString& texto);
