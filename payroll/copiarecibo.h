#pragma once

// Two shortcuts of the pay-run window that replace the receipt of the employee shown, without a
// window: copying the receipt of another employee of the same run, and importing the employee's
// own receipt of an earlier run.
//
// A copy from another employee takes the concept lines only (never that employee's garnishments
// or association contributions) and computes their amounts again for the employee shown, since
// an amount computed on someone else's salary is not his. An import brings the employee's own
// lines, garnishments and contributions included, with the amounts they had.
//
// Each replacement is one transaction: the old lines are deleted, the new ones written and, for a
// copy, computed; a failure leaves the receipt as it was. Two clerks replacing the same receipt at
// once take turns: the second waits for the first and replaces what the first wrote, so the
// receipt ends as one of the two copies, never both. A source holding a concept twice (a receipt
// an earlier version let double) is refused by the database, naming the concept.
//
//     TCopiaRecibo copia(*dmSueldos, EntornoDesdeConfiguracion());
//     const TResultadoCalculo hecho = copia.CopiarReciboDeEmpleado(recibo, idPersonalOrigen);
//     // hecho.Fallos: the lines the formula engine could not compute (TReglasRecibo::MensajeFallos)

#include "payroll/recibos.h"

#include <QDate>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class TdmSueldos;

// A copy that is refused; the message is for the operator and nothing changed.
class ECopiaRecibo : public std::runtime_error {
public:
    explicit ECopiaRecibo(const QString& mensaje);
    QString Mensaje() const;
};

struct TLiquidacionAnterior {
    int IdLiquidacion = 0;
    QDate FechaPago;
};

class TCopiaRecibo {
public:
    // "            ----------Leer de Pago Anterior----------": what the import combo shows at first.
    static QString TextoSinPagoAnterior();
    // "              ----------Leer Liquidación----------": its first entry once an employee is chosen.
    static QString TextoSinLiquidacion();
    // "Liquidación : 15/03/2024", with the machine's short date.
    static QString TextoLiquidacion(const QDate& fechaPago);
    static QString MensajeMismoEmpleado();
    static QString MensajeMismaLiquidacion();

    TCopiaRecibo(TdmSueldos& datos, const TEntornoFormulas& entorno);

    // The runs other than the receipt's own in which the employee has lines of the receipt's
    // company (the ones an import can bring), newest payment first.
    std::vector<TLiquidacionAnterior> OtrasLiquidaciones(const TClaveRecibo& recibo) const;

    // Replaces the receipt by the concept lines of employee `idPersonalOrigen` in the same run and
    // company, computed for the receipt's employee; lines for calculations only keep 0. Refused
    // (ECopiaRecibo) when the source is the receipt's own employee. Nothing happens without an
    // employee (IdPersonal 0).
    TResultadoCalculo CopiarReciboDeEmpleado(const TClaveRecibo& recibo, int idPersonalOrigen);

    // Replaces the receipt by the employee's lines of the run `idLiquidacionOrigen` in the same
    // company, with their amounts (an empty amount becomes 0). Refused (ECopiaRecibo) when the
    // source is the receipt's own run.
    void CopiarReciboDeLiquidacion(const TClaveRecibo& recibo, int idLiquidacionOrigen);

private:
    // Deletes the receipt's lines and appends the copies of the source's lines that pass `filtro`;
    // `importe` is the SQL of the copy's IMPORTE.
    void Reemplazar(db::Transaction& transaccion, const TClaveRecibo& recibo, const TClaveRecibo& origen,
                    const QString& filtro, const QString& importe);
    // Refuses (ECopiaRecibo) a copy into a run that no longer exists or is closed.
    static void VerificarLiquidacionDestino(db::Transaction& transaccion, int idLiquidacion);

    TdmSueldos& datos_;
    // Computes the copied lines, inside the copy's transaction, as the pay-run window computes a
    // receipt.
    TReglasRecibo reglas_;
    // The list of earlier runs is read each time an employee is chosen: prepared once.
    mutable std::unique_ptr<ConsultaGeneral> otrasLiquidaciones_;
};
