#pragma once

// The rules of the run history, without a window: which runs, employees and receipt lines it
// lists (each list is a table object of the data module whose statement is replaced), and the
// three ways of acting on the past.
//
// Each action is one transaction: either all of it is stored or nothing is.
// - Reactivating makes a closed run the active run of its own company (the company's run that
//   was active is set aside) and removes what its closing recorded (run copies of the concepts,
//   garnishment payments, association contributions), so closing it again records nothing twice.
// - Deleting a run removes it with its receipt lines, run copies and payment history. Only the
//   latest closed run of a company can go: the garnishment balances recorded by later runs were
//   computed from its payments.
// - Deleting one employee's receipt removes its lines, its run copies and its payment history;
//   the run and the other receipts stay.
//
//     THistoricoReglas reglas(*dmSueldos);
//     reglas.ReactivarLiquidacion(idLiquidacion); // EHistorico: the operator's message

#include "payroll/totalesportipo.h"

#include <QDate>
#include <QString>

#include <stdexcept>

class TdmSueldos;

namespace data {
class Dataset;
}

// An action that cannot be done; nothing was written.
class EHistorico : public std::runtime_error {
public:
    explicit EHistorico(const QString& mensaje);
    QString Mensaje() const;
};

// The employee filters of the history; an empty text or date sets no condition, and the
// entry-date condition needs both dates.
struct TFiltroPersonalHistorico {
    QDate IngresoDesde;
    QDate IngresoHasta;
    QString Nombres;
    QString Apellidos;
    QString Codigo;
};

class THistoricoReglas {
public:
    explicit THistoricoReglas(TdmSueldos& datos);

    // ---- lists (each moves its table object to the first row)
    // The closed runs of the company, the oldest payment first, in ibtbLiquidaciones.
    void MostrarLiquidacionesCerradas(int idEmpresa);
    // The same, paid from `desde` to `hasta`, both included.
    void FiltrarLiquidaciones(int idEmpresa, const QDate& desde, const QDate& hasta);
    // The employees with lines in the run (none for run 0) who meet the filters, by first name,
    // in ibtbPersonal; its standing filter on active employees still applies.
    void FiltrarPersonal(int idLiquidacion, const TFiltroPersonalHistorico& filtro);
    // Every employee of the company, in ibtbPersonal.
    void MostrarTodoPersonal(int idEmpresa);
    // The lines of the employee's receipt in the run, in ibtbHistoricoRecibos.
    void MostrarRecibo(int idPersonal, int idLiquidacion);
    void VaciarRecibo();
    // IMPORTE of every row of `lineas` by its TIPO; a line without amount adds nothing.
    static TTotalesPorTipo CalcularTotalesRecibo(data::Dataset& lineas);

    // ---- actions; each throws EHistorico (or db::Error) with nothing written. Once stored, the
    // table objects that show what was written read it again; the text says which could not (it
    // is empty when all could), since the action itself is not to be repeated.
    QString ReactivarLiquidacion(int idLiquidacion);
    QString EliminarLiquidacion(int idLiquidacion);
    QString EliminarReciboEmpleado(int idLiquidacion, int idPersonal);

private:
    QString Refrescar();

    TdmSueldos& datos_;
};
