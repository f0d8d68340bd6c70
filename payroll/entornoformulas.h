#pragma once

// What the formula engine takes from outside the database, as this installation gives it: the
// salary-tax brackets of the configuration file, today's date and the machine's decimal
// separator. Every window that makes an engine (the concepts window to check formulas, the pay-run
// window to compute lines) builds it here, so both read the brackets the same way.

#include "payroll/formulador.h"

#include <QDate>

class TConfiguracion;

// The four bracket values of the configuration record; a value that is empty or not a number
// stays empty, and only a formula that asks for the salary tax fails on it.
TTramosImpuestoSalario TramosDesdeConfiguracion(const TConfiguracion& configuracion);

// Without `hoy`, every engine takes the day it computes on: a window open past midnight must not
// compute with the day it opened on.
TEntornoFormulas EntornoDesdeConfiguracion(const TConfiguracion& configuracion, const QDate& hoy = QDate());
// The same from the data module's configuration record (`dmSueldos->sdfConfiguracion`).
TEntornoFormulas EntornoDesdeConfiguracion();
