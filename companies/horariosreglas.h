#pragma once

// The rules of shift periods, work schedules and their assignment to employees, without widgets:
// what may be deleted, the writes that span rows (each in one transaction of its own, so a
// failure leaves the database as it was), and the end date of an assignment.
//
// Writes go straight to the database; the caller refreshes the table objects it shows.

#include <QDate>
#include <QString>

#include <array>
#include <stdexcept>

class TdmSueldos;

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

    // ---- shift periods
    // Deletes the period unless a schedule uses it (EHorarios). A period with no row is no error.
    void BorrarPeriodo(int idPeriodo);

    // ---- schedules
    // Gives `idPeriodo` to each ticked day of the schedule in one transaction; a day that holds
    // the period already keeps its one row. The number of rows added.
    int InsertarDiasHorario(int idHorario, int idPeriodo, const DiasSemana& dias);
    void BorrarDiaHorario(int idHorario, int idPeriodo, int dia);
    // The schedule, its day periods and its assignments to employees, all or nothing: an
    // assignment left behind would point the attendance checks at a schedule that is gone.
    void BorrarHorario(int idHorario);

    // ---- assignments
    // One assignment starting `hoy`, ending after the schedule's cycles. EHorarios with
    // MensajeOrdenRepetido when the employee already holds that order number or it is out of range.
    void AsignarHorarioEmpleado(int idEmpleado, int idHorario, int orden, const QDate& hoy);
    // The same for every employee of the department in the company, in one transaction; employees
    // that already have the schedule are skipped. The number of employees assigned.
    int AsignarHorarioDepartamento(int idDepartamento, int idEmpresa, int idHorario, int orden,
                                   const QDate& hoy);
    void DesasignarHorario(int idEmpleado, int idHorario, int orden);

private:
    TdmSueldos& datos_;
};
