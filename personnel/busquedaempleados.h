#pragma once

// What the employee search and selection dialogs share, apart from their windows: the rule that
// lists the employees, and who receives a search result.

#include <QList>
#include <QString>

class TdmSueldos;

// The employee table object reads the employees whose code, first names or surnames contain
// `texto` (any letter case; every employee when the text is empty), of the active company unless
// `verTodos`. With no active company and `verTodos` off, nobody. Active employees only: the table
// object's standing client-side filter, put back in place of whatever filter another window left.
void FiltrarPersonalBusqueda(TdmSueldos& datos, const QString& texto, bool verTodos);
// The longest column a search looks in: a longer text is in none of them.
constexpr int kLargoTextoBusqueda = 100;

// The windows a search dialog delivers to, by the origin code they open it with.
enum OrigenBusquedaEmpleados : qint16 {
    OrigenEmisionAsistencias = 1,        // attendance, absence, vacation and disability reports
    OrigenEmisionReportePagoEmbargo = 2, // garnishment payments report
    OrigenEmisionPagosEmpleados = 4,     // payments report
    OrigenEmisionPagosAsociacion = 5,    // association payments report
};
// True for the codes above; 0 (no origin given), 3 and every other code receive nothing.
bool OrigenRecibeResultado(qint16 origen);

// The text a receiving window shows for `cantidad` employees chosen: "3 seleccionado/s".
QString TextoSeleccionados(qsizetype cantidad);
