#pragma once

// The payments report per employee, without a window: what each chosen employee was paid per
// concept in the runs paid within a range of dates (any run, active or closed), filled into the
// data module's report tables (vTabla1 and vtDetalleReporteGeneralPagos), with the grand totals
// as report variables, and shown through frRReporteGeneralPagos with "reportePagosEmpleado.lrf".
//
// Every concept line counts by its own kind; garnishment and association lines take no part (the
// garnishment and association reports show them). A line is matched to its concept's description
// within its own run's company; a line whose concept is gone keeps its own text.
//
//     TReportePagos reporte(*dmSueldos);
//     reporte.LlenarResumenEmpleados(ids);
//     reporte.LlenarDetallePagos(ids, desde, hasta); // EReportePagos: the operator's message
//     reporte.CargarReporte();
//     dmSueldos->frRReporteGeneralPagos.MostrarReporte(this);
//     reporte.LimpiarTablasReporte();

#include "payroll/totalesportipo.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class TdmSueldos;

class EReportePagos : public std::runtime_error {
public:
    explicit EReportePagos(const QString& mensaje);
    QString Mensaje() const;
};

class TReportePagos {
public:
    static const QString ArchivoReporte; // "reportePagosEmpleado.lrf"

    // Told after each employee whose rows are in the tables, with how many there are in all.
    using Avance = std::function<void(int hechos, int total)>;

    explicit TReportePagos(TdmSueldos& datos);

    // One vTabla1 row per employee, in the given order, its counters 0. Refused with
    // "No hay empleados seleccionados" when `ids` is empty.
    void LlenarResumenEmpleados(const QList<qint32>& ids, const Avance& avance = {});
    // The detail rows of every employee, the grand totals and the current report-variable list.
    // An employee without lines in the range has no rows; when none of them has any, the report
    // is refused with the message that asks for other dates or employees.
    TTotalesPorTipo LlenarDetallePagos(const QList<qint32>& ids, const QDate& desde, const QDate& hasta,
                                       const Avance& avance = {});
    // Loads the layout into frRReporteGeneralPagos; refused when the file is not in "reportes".
    void CargarReporte();
    void LimpiarTablasReporte();

private:
    TdmSueldos& datos_;
};
