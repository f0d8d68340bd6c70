#pragma once

// What a sheet must look like before an import reads a row of it: the heading row of each kind's
// template, what each column an import reads must hold, and how a cell is read as a code, a date,
// a time or a justification. A sheet someone else made (an inventory, a price list, marks typed
// into the absences template) is told apart here, before anything is stored.

#include "platform/sheet/sheet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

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

// The row the data of `hoja` begin on, when it is a sheet of kind `tipo`: the row after its
// heading row, wherever that row is. The sheet is refused whole, with a Spanish text naming what
// was expected, when it has no heading row, when its headings are not the template's (missing,
// unexpected or moved columns), or when its rows do not hold what that kind holds in the columns
// the import reads. It is named as another kind only when it is one.
int PrimeraFilaDeDatos(const sheet::Sheet& hoja, TipoHoja tipo, const QString& archivo);

// A cell as an import reads it. A number is never taken for a date or a time: dates and times
// are cells the workbook keeps as such, or texts written as one.
QString Texto(const sheet::Cell& celda); // a whole number reads as its digits
std::optional<QDate> Fecha(const sheet::Cell& celda);
std::optional<QTime> Hora(const sheet::Cell& celda);
int TipoMarca(const sheet::Cell& celda); // 1 entry, 2 exit, 0 neither
// Empty, or a text that reads as no number, date or time.
bool EsJustificacion(const sheet::Cell& celda);

bool FilaEnBlanco(const sheet::Sheet& hoja, int fila, int columnas);

} // namespace formahoja
