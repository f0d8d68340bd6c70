#pragma once

// Sums of receipt lines by their kind, as the run history and the payments report show them:
// remuneration (1), non-remunerative (2), deductions (3, 6 and 7) and allowances (4). Lines for
// calculations only (5), and kinds outside 1 to 7, count in none.

#include "payroll/recibos.h"
#include "platform/data/money.h"

struct TTotalesPorTipo {
    data::Money Remuneracion;
    data::Money NoRemunerativo;
    data::Money Descuento;
    data::Money Asignacion;

    // False when the kind counts in no total.
    bool Sumar(int tipo, data::Money importe) {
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
