#pragma once

// A new pay run and the closing of the one before it, without a window.
//
// Closing a run freezes it: every line of its receipts is recorded once more, as the run copy of
// its concept (CONCEPTOS_LIQUIDACION), as a garnishment payment with the balance left
// (HISTORICO_PAGOS_EMBAR) or as the contributions of employee and employer to a solidarity
// association (HISTORICO_PAGOS_ASO); then the run is marked closed with the closing date as its
// payment date. The lines of every employee of the run count, also of those who were deactivated
// while it was open.
//
// The new run, the closing of the company's active run and the company's LIQ_ACTIVA are one
// transaction: everything is checked before anything is written, and either all of it is stored
// or nothing is. A run that is no longer active is never closed again; a run that was reactivated
// from the history gets its copies and history rows replaced, never doubled. The history records
// every amount as the receipt shows it, in cents (data::Money::toCents).
//
// Other clerks keep working meanwhile. Before it reads the lines the closing tells them, in a
// transaction of its own committed at once, that the run is being closed (CIERRES_EN_CURSO): from
// then on a receipt write of that run is refused at once with a message, the lines being written
// at that moment are waited for and recorded, and nothing the closing holds stands in the way of
// writes of other runs. A closing that fails takes its mark away again.
//
//     TCierreLiquidacion cierre(*dmSueldos);
//     const TResultadoCierre hecho = cierre.NuevaLiquidacion(
//         idLiquidacionVista,
//         {TCierreLiquidacion::TextoPeriodo(TCierreLiquidacion::PagoMensual, 2, "2024"), desde, hasta});
//     // ECierreLiquidacion: the operator's message; the database is as it was

#include "platform/data/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdexcept>

class TdmSueldos;
struct TLiquidacionEmpresa;

namespace db {
class Transaction;
}

// A closing or a new run that cannot be made; the message names what stands in the way (and the
// employee it belongs to) and nothing was written.
class ECierreLiquidacion : public std::runtime_error {
public:
    explicit ECierreLiquidacion(const QString& mensaje);
    QString Mensaje() const;
};

struct TDatosNuevaLiquidacion {
    QString Periodo; // PERIODO_LIQUIDADO and PERIODO_DEPOSITADO, cut to their widths
    QDate FechaDesde;
    QDate FechaHasta;
};

struct TResultadoCierre {
    int IdLiquidacionCerrada = 0; // 0 when the company had no active run
    int IdLiquidacionNueva = 0;
    int ConceptosCopiados = 0;
    int PagosEmbargo = 0;
    int AportesAsociacion = 0;
    // The closing was stored but a table object could not read it again: the operator should
    // know, and nothing is to be repeated.
    QString ErrorRefresco;
};

class TCierreLiquidacion {
public:
    // The items of the dialog's "Tipo de Pago:", in their order.
    enum TipoPago { PagoSemanal = 0, PagoBisemanal, PagoQuincenal, PagoMensual, OtrosPagos };

    // How many years before the current one the year list offers; it ends with the next year.
    static constexpr int AnhosAnteriores = 5;

    // "01" to "12".
    static QStringList Meses();
    // The current year minus AnhosAnteriores up to the next year, ascending, without holes.
    static QStringList AnhosPeriodo(int anhoActual);
    // Kind text + month name + " " + year: "Pago Mensual MARZO 2024". A month index outside 0..11
    // gives no name.
    static QString TextoPeriodo(int tipoPago, int indiceMes, const QString& anho);
    // What the dialog refuses before anything is done; empty when the data can be used.
    static QString ValidarDatos(int indiceMes, const QString& anho, const QDate& desde, const QDate& hasta);

    // The employer's contribution of an association line: the employee's contribution gives the
    // salary it was taken from (contribution / employee rate), the employer pays his rate of it.
    // Each step rounded to four decimals. `porcEmpleado` must be above 0.
    static data::Money AporteEmpleador(data::Money aporteEmpleado, int porcEmpleado, int porcEmpleador);

    explicit TCierreLiquidacion(TdmSueldos& datos);

    // Closes `idLiquidacionACerrar`, the active run of the active company that the clerk saw
    // when he asked for a new run (0: he saw none), appends the new run and records it in the
    // company's LIQ_ACTIVA, in one transaction; then the table objects that show these tables read
    // them again. Throws ECierreLiquidacion (nothing written) when there is no active company, the
    // company's active run is no longer the one named (another clerk's new run closed it, or made
    // one), the data cannot be used or a line of the run cannot be recorded.
    TResultadoCierre NuevaLiquidacion(int idLiquidacionACerrar, const TDatosNuevaLiquidacion& datos,
                                      const QDateTime& ahora = QDateTime::currentDateTime());

    // Closes one run in a transaction of its own. Refused (ECierreLiquidacion) when the run does
    // not exist or is not active.
    TResultadoCierre CerrarLiquidacion(int idLiquidacion,
                                       const QDateTime& ahora = QDateTime::currentDateTime());

    // The table objects of runs, companies, run copies and the two histories read their rows
    // again; the first failure is returned, empty when none.
    QString RefrescarTablas();

private:
    struct Proceso;
    struct PagoEmbargo;
    struct AporteAsociacion;

    // A lock held by another clerk for longer than a write waits becomes the operator's message.
    template <typename F> static TResultadoCierre SinEsperarDeMas(F&& hacer);
    TResultadoCierre Nueva(int idLiquidacionACerrar, const TDatosNuevaLiquidacion& datos,
                           const QDateTime& ahora);
    TResultadoCierre Cerrar(int idLiquidacion, const QDateTime& ahora);
    void CerrarLiquidacion(Proceso& proceso, const TLiquidacionEmpresa& liquidacion,
                           TResultadoCierre& resultado);
    // Why a run that was to be closed is not: closed or gone since, or no longer the active one.
    static QString MensajeYaCerrada(db::Transaction& transaccion, int idLiquidacion);
    // Reads and checks the garnishment and association lines of the run; collects what stands in
    // the way in the process's list of problems.
    void PrepararHistoricos(Proceso& proceso, int idLiquidacion);
    void ComprobarConceptos(Proceso& proceso, int idLiquidacion);
    void RegistrarPagoEmbargo(Proceso& proceso, const PagoEmbargo& pago);
    void RegistrarAporteAsociacion(Proceso& proceso, const AporteAsociacion& aporte);
    int AgregarLiquidacion(Proceso& proceso, int idEmpresa, const TDatosNuevaLiquidacion& datos);
    void CambiarLiqActualEmpresa(Proceso& proceso, int idEmpresa, int idLiquidacion);

    TdmSueldos& datos_;
};
