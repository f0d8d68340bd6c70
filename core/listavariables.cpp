/*
 * Implements the report-variable list, a string list with bounds-checked access, and the
 * whole-word search of formula text. ListaVariables holds the shared list. ContienePalabra splits
 * text at the characters EsSeparadorDeFormula accepts and compares each piece exactly.
 */
#include "core/listavariables.h"

#include <stdexcept>

std::unique_ptr<TListaVariablesReportes> ListaVariables;

TListaVariablesReportes::TListaVariablesReportes(int cantidad) {
    // A negative count is refused instead of being cast to a huge size_t.
    if (cantidad < 0) {
        throw std::invalid_argument("TListaVariablesReportes: cantidad negativa");
    }
    variables_.resize(static_cast<std::size_t>(cantidad));
}

void TListaVariablesReportes::AsignarVariable(const TVariable& variable, int indice) {
    if (indice < 0 || indice >= Cantidad()) {
        throw std::out_of_range("TListaVariablesReportes: indice fuera de la lista");
    }
    variables_[static_cast<std::size_t>(indice)] = variable;
}

QString TListaVariablesReportes::TraerValor(const QString& nombre) const {
    const QString buscado = nombre.trimmed();
    for (const TVariable& variable : variables_) {
        // A linear scan where the first match wins; only the searched name is trimmed, and stored
        // names are compared as stored.
        if (variable.Nombre == buscado) {
            return variable.Valor;
        }
    }
    return {};
}

void TArrayString::Agregar(const QString& texto) {
    items_.append(texto);
}

QString TArrayString::Traer(int indice) const {
    if (indice < 0 || indice >= Cantidad()) {
        throw std::out_of_range("TArrayString: indice fuera de la lista");
    }
    return items_[indice];
}

bool TArrayString::Existe(const QString& texto) const {
    return items_.contains(texto);
}

bool EsSeparadorDeFormula(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'/':
    case u'<':
    case u'=':
    case u'>':
        return true;
    default:
        return false;
    }
}

bool ContienePalabra(const QString& palabra, const QString& texto) {
    if (palabra.isEmpty() || texto.isEmpty()) {
        return false;
    }
    qsizetype inicio = 0;
    // Runs to texto.size() inclusive so the last word, with no separator after it, is still
    // compared. Example: IMP in "A+IMP" compares "A" at '+', then "IMP" at the end; two separators
    // in a row give an empty piece, which never equals palabra.
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || EsSeparadorDeFormula(texto[i])) {
            if (QStringView(texto).mid(inicio, i - inicio) == palabra) {
                return true;
            }
            inicio = i + 1;
        }
    }
    return false;
}
