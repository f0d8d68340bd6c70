#pragma once

// The rules of shift periods, work schedules, holidays and the assignment of schedules to
// employees, without widgets: what may be stored or deleted, the writes that span rows (each in one
// transaction of its own, so a failure leaves the database as it was), and the span of an
// assignment.
//
// Writes go straight to the database; the caller refreshes the table objects it shows.

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <functional>
#include <stdexcept>

class TdmSueldos;
namespace data {
class Table;
}
namespace db {
class Transaction;
}

// A rule refused the operation; the text is for the operator.
class EHorarios : public std::runtime_error {
public:
    explicit EHorarios(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    QString Mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// The ticks of the add-periods window, by DIA: 0 Monday to 6 Sunday.
using DiasSemana = std::array<bool, 7>;

// The date `cantidad` cycles of `unidad` (HORARIOS.UNIDAD_CICLOS: 0 weeks, 1 months, 2 years)
// after `fecha`. A month or year that lacks the day ends on its last day (31 January plus a
// month is the end of February; 29 February plus a year is 28 February). Any other unit gives
// 30 December 1899, the date an empty date field stands for.
QDate CalcularFechaFinal(int unidad, int cantidad, const QDate& fecha);

class TReglasHorarios {
public:
    explicit TReglasHorarios(TdmSueldos& datos) : datos_(datos) {}

    static QString MensajeOrdenRepetido();
    static QString MensajePeriodoEnUso();
    static QString MensajeSinPeriodos();
    // The question before deleting a schedule that `empleados` employees hold.
    static QString PreguntaBorrarHorarioAsignado(int empleados);

    // Posts the row of `tabla` in the data module's write transaction after `comprobar` has looked,
    // in that same transaction, at what the row relies on (and taken the locks it needs), so that
    // another clerk cannot store meanwhile what it refuses. A refusal or a failed post takes both
    // back; the row stays pending.
    void GuardarComprobando(data::Table& tabla, const std::function<void(db::Transaction&)>& comprobar);

    // ---- shift periods
    // EHorarios, naming the field, when the period would have no length: the entry and the exit in
    // the same minute (the marks are judged by hours and minutes).
    static void ComprobarHorasPeriodo(const QTime& entrada, const QTime& salida);
    // EHorarios when, with these times, the period would overlap another period of a day of a
    // schedule that uses it. Locks those schedules in `transaccion`.
    void ComprobarPeriodoEnHorarios(db::Transaction& transaccion, int idPeriodo, const QTime& entrada,
                                    const QTime& salida);
    // Deletes the period unless a schedule uses it (EHorarios). A period with no row is no error.
    void BorrarPeriodo(int idPeriodo);

    // ---- schedules
    // EHorarios, naming the field, when the schedule would end before it starts.
    static void ComprobarFechasHorario(const QDate& inicio, const QDate& finaliza);
    // Gives `idPeriodo` to each ticked day of the schedule in one transaction; a day that holds
    // the period already keeps its one row. The number of rows added. EHorarios, and nothing
    // added, when the period would overlap another period of one of those days.
    int InsertarDiasHorario(int idHorario, int idPeriodo, const DiasSemana& dias);
    void BorrarDiaHorario(int idHorario, int idPeriodo, int dia);
    // How many employees hold the schedule.
    int EmpleadosConHorario(int idHorario);
    // The schedule, its day periods and its assignments to employees, all or nothing: an
    // assignment left behind would point the attendance checks at a schedule that is gone.
    // `empleadosAvisados` is how many employees the clerk was told hold it; EHorarios, and nothing
    // deleted, when another clerk has changed that meanwhile.
    void BorrarHorario(int idHorario, int empleadosAvisados);

    // ---- holidays
    // EHorarios, naming the field, when the company already has another holiday (not
    // `idDiaFestivo`) on that date. Locks the company's holidays in `transaccion`.
    void ComprobarFestivo(db::Transaction& transaccion, int idEmpresa, const QDate& fecha, int idDiaFestivo);

    // ---- assignments
    // One assignment from `inicio`, recorded `hoy`, ending after the schedule's cycles; a schedule
    // of no cycles gives an assignment without end. EHorarios with MensajeOrdenRepetido when the
    // employee already holds that order number or it is out of range.
    void AsignarHorarioEmpleado(int idEmpleado, int idHorario, int orden, const QDate& inicio,
                                const QDate& hoy);
    // The same for every active employee of the department in the company, in one transaction;
    // employees that already have the schedule are skipped. The number of employees assigned.
    int AsignarHorarioDepartamento(int idDepartamento, int idEmpresa, int idHorario, int orden,
                                   const QDate& inicio, const QDate& hoy);
    void DesasignarHorario(int idEmpleado, int idHorario, int orden);

private:
    TdmSueldos& datos_;
};
