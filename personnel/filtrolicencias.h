#pragma once

// What the absence, vacation and disability windows share when they list their rows: the
// company's employees narrowed by code, names and surnames, and a date range. Every value is
// bound as a parameter; dates are bound as dates.

#include "platform/data/table.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The texts of the filter bar "Filtros por Información de Personal:".
struct FiltroPersonalLicencias {
    QString codigo;
    QString nombres;
    QString apellidos;
};

// A piece of a WHERE with the values it binds.
struct CondicionLicencias {
    QString texto;
    data::Parameters parametros;
};

// `columnaEmpleado` (the row's employee key) is an employee of `idEmpresa` whose COD_INTERNO
// contains the code, NOMBRES the names, and PRIMER_APELLIDO or SEGUNDO_APELLIDO the surnames,
// ignoring letter case. An empty text imposes nothing; with `recortar` a text loses its
// surrounding blanks first, so blanks alone impose nothing either.
CondicionLicencias CondicionEmpleados(const QString& columnaEmpleado, int idEmpresa,
                                      const FiltroPersonalLicencias& filtro, bool recortar);

// `columna` falls between the two days, both included; an invalid date is no bound on its side.
// Empty when neither is given.
CondicionLicencias CondicionFechas(const QString& columna, const QDate& desde, const QDate& hasta);

// `tabla` reads "SELECT * FROM <nombreTabla>" under every non-empty condition, and is open.
void ConsultarLicencias(data::Table& tabla, const QString& nombreTabla,
                        const QList<CondicionLicencias>& condiciones);
