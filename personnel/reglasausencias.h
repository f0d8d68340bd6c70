#pragma once

// The rules of the absences window, apart from the window: which absences the absence table
// object lists, how an absence is entered by hand, and whether one is already justified.

#include "personnel/filtrolicencias.h"

#include <QDate>

class TdmSueldos;

namespace ausencias {

// The absence table object lists every absence of `idEmpresa`'s employees.
void VerTodas(TdmSueldos& datos, int idEmpresa);
// ... of those employees matching `filtro` (texts without their surrounding blanks), dated
// between the two days, both included; an invalid date is no bound on its side.
void Filtrar(TdmSueldos& datos, int idEmpresa, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro);

// Throws ErrorPersonal when an absence of `idPersonal` on `fecha` would be refused: a date the
// program does not keep, an employee not of `idEmpresa`, or one already absent that day. The
// dialog asks this before any question about other leave, so a refusal is told at once.
void ComprobarNueva(TdmSueldos& datos, int idEmpresa, int idPersonal, const QDate& fecha);

// Records that `idPersonal` did not come to work on `fecha`, not yet justified; the key comes
// from the database. Throws ErrorPersonal as ComprobarNueva, judged again in the write; db::Error
// for what the database refuses. Nothing is left half done.
void Agregar(TdmSueldos& datos, int idEmpresa, int idPersonal, const QDate& fecha);

// True when the absence has its justification row; JUSTIFICADA is not what decides.
bool EstaJustificada(TdmSueldos& datos, int idAusencia);

} // namespace ausencias
