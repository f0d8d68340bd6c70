#pragma once

// The rules of the disability window and its certificate dialog, apart from the windows: which
// certificates the disability table object lists, which required field is empty, and how a
// certificate is stored.

#include "personnel/filtrolicencias.h"

#include <QDate>
#include <QString>

class TdmSueldos;

namespace incapacidades {

// The disability table object lists every certificate of `idEmpresa`'s employees.
void VerTodas(TdmSueldos& datos, int idEmpresa);
// ... of those employees matching `filtro` (texts without their surrounding blanks), issued
// between the two days, both included; an invalid date is no bound on its side.
void Filtrar(TdmSueldos& datos, int idEmpresa, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro);

// A certificate as the dialog holds it; idPersonal 0 is no employee chosen.
struct Incapacidad {
    int idIncapacidad = 0;
    int idPersonal = 0;
    QString noAviso;
    QString centroAsistencia;
    QString medicoTratante;
    QString codigoMedico;
    QString numeroSeguroSocial;
    QDate fechaDesde;
    QDate fechaHasta;
    QDate fechaEmision;
};

// The word naming the first empty required field, in the order the operator is told about them;
// empty when all hold something (blanks count as something).
QString PrimerCampoVacio(const Incapacidad& incapacidad);

// Adds the certificate (its key from the database) or, when `modificando`, changes the one
// `idIncapacidad` names; committed at once. Throws ErrorPersonal when the leave ends before it
// starts; db::Error for what the database refuses.
void Guardar(TdmSueldos& datos, const Incapacidad& incapacidad, bool modificando);

} // namespace incapacidades
