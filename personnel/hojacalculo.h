#pragma once

// The exchange of attendance marks, absences and vacations with spreadsheets, apart from the
// windows that offer it: which template a sheet starts from, what goes into which cell, and how a
// sheet of marks or absences is read back into the database.

#include "personnel/formahoja.h"
#include "platform/sheet/sheet.h"

#include <QString>

#include <functional>

class TdmSueldos;

namespace data {
class Dataset;
}

class HojaCalculo {
public:
    // An export writes its rows below the template's title and heading rows.
    static constexpr int kPrimeraFilaDatos = 2;

    // Templates from the folder "hojacalculo" beside the program.
    explicit HojaCalculo(TdmSueldos& datos);
    HojaCalculo(TdmSueldos& datos, QString carpetaPlantillas);

    QString Plantilla(TipoHoja tipo, sheet::Format formato) const;
    // The format the file's extension names; any other extension is refused.
    static sheet::Format FormatoDeArchivo(const QString& archivo);

    // Writes every row `filas` lists, in order, below the template's heading rows, replacing
    // `archivo`. Nothing is written when the template is missing or the rows do not fit an
    // Excel 97 sheet. `progreso` hears (rows done, rows in all) now and then.
    using Progreso = std::function<void(int hechas, int total)>;
    void Exportar(TipoHoja tipo, data::Dataset& filas, const QString& archivo,
                  const Progreso& progreso = {}) const;
    // A copy of the template, ready to be filled in by hand.
    void CrearDesdePlantilla(TipoHoja tipo, const QString& archivo) const;

    struct Resultado {
        int guardadas = 0;
        int repetidas = 0; // already stored, left out
        bool cancelada = false;
    };
    // Asked with the question about a bad row; true goes on with the next row, false cancels
    // the whole import.
    using Continuar = std::function<bool(const QString& pregunta)>;
    // Each import is one transaction: every good row is stored, or none when the operator stops.
    // Codes are looked up among the employees of company `idEmpresa` only (the active company
    // of the window that imports). The rows read are those below the sheet's title block, if it has
    // one (titles, the day it was made, headings in any words); a sheet whose rows do not hold the
    // kind imported in the columns read is refused whole, before any row is stored. Each mark gets
    // its state from the one rule of marks.
    Resultado ImportarMarcas(const QString& archivo, int idEmpresa, const Continuar& continuar);
    // Absences of the absences layout (code, name, date, justification); a row with a
    // justification is stored justified, in the name of `idResponsable`.
    Resultado ImportarAusencias(const QString& archivo, int idEmpresa, int idResponsable,
                                const Continuar& continuar);

    // What the operator is told once an import ends.
    static QString MensajeResultado(const Resultado& resultado, TipoHoja tipo);

private:
    TdmSueldos& datos_;
    QString carpeta_;
};
