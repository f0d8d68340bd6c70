#pragma once

// The employee box of the leave dialogs (new absence, vacation request, disability certificate):
// the employee is picked from the list, never typed; choosing one makes that employee the
// current row of the shared employee table object, as the rest of the program expects.

#include <QString>

class QComboBox;
class TdmSueldos;

// The employee table object lists the active company's active employees.
void ListarEmpleadosEmpresaActiva(TdmSueldos& datos);

// `combo` offers the rows the employee table object shows now, by full name, and starts with no
// employee chosen.
void PrepararComboEmpleados(QComboBox& combo, TdmSueldos& datos);

// The key of the employee chosen; 0 when none is.
int EmpleadoElegido(const QComboBox& combo);

// Chooses `idPersonal`; an employee the list does not offer (no longer active, say) is added to
// it under `nombre`, so a stored record shows whom it belongs to.
void ElegirEmpleado(QComboBox& combo, int idPersonal, const QString& nombre);
