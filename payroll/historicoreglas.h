#pragma once

// The rules of the run history, without a window: which runs, employees and receipt lines it
// lists (each list is a table object of the data module whose statement is replaced), and the
// three ways of acting on the past.
//
// Each action is one transaction: either all of it is stored or nothing is. Each works only on
// the latest closed run of its company (the one with the highest key), since the garnishment
// balances that later runs recorded were computed from the payments of the earlier ones.
// - Reactivating makes that run the active run of its company again and removes what its closing
//   recorded (run copies of the concepts, garnishment payments, association contributions), so
//   closing it again records nothing twice. The company's active run goes when it has no receipt
//   lines; when it has any, the reactivation is refused, since that run would be left closed
//   without what a closing records.
// - Deleting a run removes it with its receipt lines, run copies and payment history.
// - Deleting one employee's receipt removes its lines, its run copies and its payment history;
//   the run and the other receipts stay.
// The receipt lines of a closed run are otherwise frozen by the database (core/liquidacioncerrada.h);
// the two deletions are the writers it lets through.
//
//     THistoricoReglas reglas(*dmSueldos);
//     if (Preguntar(ventana, reglas.PreguntaReactivar(idLiquidacion))) // EHistorico: refused
//         reglas.ReactivarLiquidacion(idLiquidacion);                   // checked again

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

// What an action did besides, and whether the table objects could read it again.
struct TResultadoHistorico {
    QString Aviso;         // for the clerk: an empty active run removed by a reactivation
    QString ErrorRefresco; // the first table that could not be read again; empty when all were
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

    // ---- actions
    // The question to ask before each action, with what it does besides (the empty active run a
    // reactivation removes); throws EHistorico when the action would be refused, so nothing is asked.
    QString PreguntaReactivar(int idLiquidacion);
    QString PreguntaEliminarLiquidacion(int idLiquidacion);
    QString PreguntaEliminarRecibo(int idLiquidacion);
    // Each checks everything again in its own transaction and throws EHistorico (or db::Error)
    // with nothing written. Once stored, the table objects that show what was written read it
    // again; ErrorRefresco says which could not, since the action itself is not to be repeated.
    TResultadoHistorico ReactivarLiquidacion(int idLiquidacion);
    TResultadoHistorico EliminarLiquidacion(int idLiquidacion);
    TResultadoHistorico EliminarReciboEmpleado(int idLiquidacion, int idPersonal);

private:
    QString Refrescar();

    TdmSueldos& datos_;
};
