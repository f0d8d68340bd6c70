#pragma once

// Sums of receipt lines by their kind, as the pay-run window, the run history and the payments
// report show them: remuneration (1), non-remunerative (2), deductions (3, 6 and 7) and allowances
// (4). Lines for calculations only (5), and kinds outside 1 to 7, count in none.
//
// Each line counts as the receipt shows it, rounded to cents (data::Money::toCents), so every
// total, and the net, is the sum of the amounts the clerk reads; the lines themselves keep their
// four decimals.

#include "payroll/recibos.h"
#include "platform/data/money.h"

struct TTotalesPorTipo {
    data::Money Remuneracion;
    data::Money NoRemunerativo;
    data::Money Descuento;
    data::Money Asignacion;

    // Adds one line's amount; false when its kind counts in no total.
    bool Sumar(int tipo, data::Money importeLinea) {
        const data::Money importe = importeLinea.toCents();
        switch (tipo) {
        case tipolinea::Remunerativo:
            Remuneracion += importe;
            return true;
        case tipolinea::NoRemunerativo:
            NoRemunerativo += importe;
            return true;
        case tipolinea::Descuento:
        case tipolinea::Embargo:
        case tipolinea::Asociacion:
            Descuento += importe;
            return true;
        case tipolinea::Asignacion:
            Asignacion += importe;
            return true;
        default:
            return false;
        }
    }

    // What the employee is paid: allowances + remuneration + non-remunerative - deductions.
    data::Money Total() const { return Asignacion + Remuneracion + NoRemunerativo - Descuento; }
};
