#pragma once

// One concept's quantities or typed amounts of the active run, filled from a clerk's spreadsheet
// (the one-concept window's "Importar"), without the window. A row of the sheet is one employee:
// his code in column A, then one value for each column the grid lets the clerk type, in the
// grid's order (the quantity, then the amount). The first row may be a heading row.
//
// The sheet is taken whole or not at all, in one transaction: every row that cannot be taken (a
// code of no employee of the company, an employee without that concept in the run, a value that
// is not a number as the clerk would type it, an employee twice) is named with its row, and
// nothing is stored. Nothing is computed: the amounts are the pay-run window's.
//
//     TImportacionConcepto importacion(*dmSueldos);
//     const TResultadoImportacion r = importacion.Importar(archivo, destino); // ErrorHojaCalculo
//     MostrarInformacion(this, TImportacionConcepto::MensajeResultado(r, destino));

#include "personnel/formahoja.h"

#include <QString>

class TdmSueldos;

// The lines the sheet fills: one concept (ITEM) of one company's run, and which of its two
// typed columns.
struct TDestinoImportacion {
    int IdEmpresa = 0;
    int IdLiquidacion = 0;
    QString Item;
    QString Concepto; // as the clerk chose it, for the messages
    bool Cantidad = false;
    bool Importe = false;
};

struct TResultadoImportacion {
    int Empleados = 0; // whose lines took the sheet's values
    int SinFila = 0;   // holding the concept but absent from the sheet: left as they were
};

class TImportacionConcepto {
public:
    // A refusal names this many rows; the others are counted.
    static constexpr int kFilasNombradas = 10;

    explicit TImportacionConcepto(TdmSueldos& datos);

    // Throws ErrorHojaCalculo, with the text the clerk reads, when the file, the run or any row
    // cannot be taken; db::Error when the database refuses the write (a run being closed, another
    // clerk holding a line). Either way nothing is stored.
    TResultadoImportacion Importar(const QString& archivo, const TDestinoImportacion& destino);

    // What the sheet must hold for `destino`.
    static QString DescripcionHoja(const TDestinoImportacion& destino);
    static QString MensajeResultado(const TResultadoImportacion& resultado,
                                    const TDestinoImportacion& destino);

private:
    TdmSueldos& datos_;
};
