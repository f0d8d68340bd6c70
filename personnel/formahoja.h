#pragma once

// What a sheet must hold before an import reads a row of it, and how a cell is read as a code, a
// date, a time or a justification. A sheet is judged by what its rows hold, not by the words of
// its headings: a clerk heads the columns as he likes, or not at all, and may put a title block
// above them. A sheet someone else made (an inventory, a price list, marks typed into the absences
// template) is told apart here, before anything is stored.

#include "platform/sheet/sheet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>
#include <stdexcept>

enum class TipoHoja { Asistencia, Ausencias, Vacaciones };

// A refusal, with the text the operator reads.
class ErrorHojaCalculo : public std::runtime_error {
public:
    explicit ErrorHojaCalculo(const QString& texto) : std::runtime_error(texto.toUtf8().toStdString()) {}
    QString Texto() const { return QString::fromUtf8(what()); }
};

namespace formahoja {

// The headings of the template of that kind, in the order of its columns.
const QStringList& Encabezados(TipoHoja tipo);

// The staff of the company importing, as far as telling a sheet's kind needs it.
struct Personal {
    // ID_PERSONAL of the company's employee with that code, 0 for none.
    std::function<int(const QString& codigo)> idPersonal;
    // The employee's names and surnames.
    std::function<QString(int idPersonal)> nombre;
};

// The row the data of `hoja` begin on, when it is a sheet of kind `tipo`: below its title block
// (titles, the day it was made, headings in any words), which ends with the last row of headings
// above the first row that holds one of the company's codes or what that kind holds. The sheet is
// refused whole, with a Spanish text naming what was expected, when its rows do not hold what that
// kind holds in the columns the import reads; columns after those are not looked at. It is named
// as another kind only when its rows are of that kind.
int PrimeraFilaDeDatos(const sheet::Sheet& hoja, TipoHoja tipo, const QString& archivo,
                       const Personal& personal);

// A cell as an import reads it. A number is never taken for a date or a time: dates and times
// are cells the workbook keeps as such, or texts written as one.
// A number reads as the workbook shows it ("001"), or failing that a whole one as its digits.
QString Texto(const sheet::Cell& celda);
std::optional<QDate> Fecha(const sheet::Cell& celda);
std::optional<QTime> Hora(const sheet::Cell& celda);
int TipoMarca(const sheet::Cell& celda); // 1 entry, 2 exit, 0 neither
// Empty, or a text that reads as no number, date or time.
bool EsJustificacion(const sheet::Cell& celda);

bool FilaEnBlanco(const sheet::Sheet& hoja, int fila, int columnas);

} // namespace formahoja
