#pragma once

// What the attendance reports print, without a window: the summary of each chosen employee over a
// date range (late entries, absences, days of disability leave and of vacation inside the range)
// in vTabla1, one of four detail lists in vTablaDetalles, and the report variables "fechaDesde"
// and "fechaHasta". Each employee's figures come from queries of their own, so what another window
// shows or last looked at changes nothing here.

#include <QDate>
#include <QList>
#include <QString>

class TdmSueldos;

// The report choices of the window, in the order of its list.
enum class ReporteAsistencia { Todos = 0, EstadoMarcacion = 1, Ausencias = 2, Incapacidades = 3, Vacaciones = 4 };

class TReglasEmisionAsistencias {
public:
    explicit TReglasEmisionAsistencias(TdmSueldos& datos) : datos_(datos) {}

    // The layout file of a report choice ("reporteControlAsistencia.lrf", ...).
    static QString ArchivoReporte(ReporteAsistencia reporte);

    // The active employees (ACTIVO "S") of the company, by surname and name.
    QList<int> EmpleadosActivos(int idEmpresa) const;
    // Calendar days of disability leave (first to last day, both included) that fall inside the
    // range; 0 when the range is empty or backwards.
    int DiasIncapacidad(int idPersonal, const QDate& desde, const QDate& hasta) const;

    // A new variable list with "fechaDesde" and "fechaHasta" written "dd/mm/yyyy".
    void CargarVariablesReporte(const QDate& desde, const QDate& hasta);
    // One vTabla1 row per employee, in the order given.
    void LlenarResumenEmpleados(const QList<int>& ids, const QDate& desde, const QDate& hasta);
    // Each empties vTablaDetalles, fills it for the employees in order, and says whether it
    // received rows (left on the first one).
    bool LlenarDetalleMarcas(const QList<int>& ids, const QDate& desde, const QDate& hasta);
    bool LlenarDetalleAusencias(const QList<int>& ids, const QDate& desde, const QDate& hasta);
    // Leaves with at least one day inside the range, with the days they have inside it.
    bool LlenarDetalleIncapacidades(const QList<int>& ids, const QDate& desde, const QDate& hasta);
    // Vacations with at least one day inside the range, with the days they have inside it.
    bool LlenarDetalleVacaciones(const QList<int>& ids, const QDate& desde, const QDate& hasta);
    bool LlenarDetalle(ReporteAsistencia reporte, const QList<int>& ids, const QDate& desde, const QDate& hasta);

private:
    TdmSueldos& datos_;
};
