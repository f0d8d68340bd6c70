#pragma once

// What the garnishment and association status windows and their payment reports do with the
// database, apart from their widgets: which history rows a status window shows, who its first
// employee is, and how the report tables are filled before a payment report is shown.

#include "platform/data/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

class TdmSueldos;

// A report that cannot be shown, with the text the operator reads.
class ErrorReportePagos : public std::runtime_error {
public:
    explicit ErrorReportePagos(const QString& texto) : std::runtime_error(texto.toUtf8().toStdString()) {}
};

// The employee a status window shows.
struct EmpleadoEstado {
    int IdPersonal = 0;
    QString CodInterno;
    QString Nombre; // first name and first surname
};

// ---- status windows
// The employee table object reads the active company's employees by first name (its standing
// filter on active employees still applies); the first of them, when there is one.
std::optional<EmpleadoEstado> PrimerEmpleadoEmpresaActiva(TdmSueldos& datos);
// Read through the first general read query; none when the key has no employee.
std::optional<EmpleadoEstado> LeerEmpleadoEstado(TdmSueldos& datos, int idPersonal);
// The garnishment history table object shows the payments of `idPersonal` (none for 0) dated
// from `desde` to `hasta`, both days included; with either date invalid, every payment of his.
// The garnishment table object reads that employee's garnishments, so their descriptions show
// whatever another window left in it.
void FiltrarHistoricoEmbargos(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta);
// The same for the association history table object, by the day of each contribution's stamp:
// a contribution stamped at any hour of `hasta` is in.
void FiltrarHistoricoAsociaciones(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta);

// ---- payment reports
// The payments a report lists: those of the range the status window was filtered by, or all of
// them when it was not (either date invalid), as in the window's grid.
struct RangoPagos {
    QDate Desde;
    QDate Hasta;

    bool TodasLasFechas() const { return !Desde.isValid() || !Hasta.isValid(); }
    // "del 01/03/2024 al 31/03/2024", or "todas las fechas".
    QString Texto() const;
};

// A new current report-variable list: FECHA_DESDE and FECHA_HASTA as "dd/mm/yyyy" (the range of
// the attendance counters), RANGO_PAGOS (RangoPagos::Texto) and GRAN_TOTAL, empty until
// AnotarGranTotal.
void CargarVariablesReportePagos(const QDate& desde, const QDate& hasta, const RangoPagos& pagos);
// GRAN_TOTAL of the current list: the total of every payment listed, "###,##0.00".
void AnotarGranTotal(data::Money total);
// vTabla1 emptied and given one row per key, in their order, with the employee's data and his
// attendance counters from `desde` to `hasta`. ErrorReportePagos "No hay empleados
// seleccionados" when `ids` is empty.
void LlenarResumenEmpleadosPagos(TdmSueldos& datos, const QList<qint32>& ids, const QDate& desde,
                                 const QDate& hasta);
// vtDetallePagosEmbargos emptied and given the garnishment payments of each employee in the
// range, run by run, each with the period its run paid (PERIODO_LIQUIDADO); the total of each
// employee's payments goes into his vTabla1 row (totalPagos). Returns the total of all of them.
// Totals add the amounts as printed, to the cent.
data::Money LlenarDetallePagosEmbargos(TdmSueldos& datos, const QList<qint32>& ids, const RangoPagos& rango);
// The same for vtDetallePagosAsociacion with the association contributions (the employee's
// part), a contribution counting on the day it was stamped.
data::Money LlenarDetallePagosAsociaciones(TdmSueldos& datos, const QList<qint32>& ids,
                                           const RangoPagos& rango);
// Loads `archivo` of the folder "reportes" into the payment report object; report::Error
// "El archivo de reporte no existe en la carpeta de reportes" when it is not there.
void CargarReportePagos(TdmSueldos& datos, const QString& archivo);
