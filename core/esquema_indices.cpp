/*
 * Lists the history indexes the payroll relies on and creates whichever ones the open database
 * lacks. IndicesHistorial is one static table read both by the check and by the creation.
 * FaltanIndicesHistorial answers inside the caller's transaction. CrearIndicesHistorial opens its
 * own read to collect the missing names, then hands every statement to EjecutarDdl once that read
 * has ended.
 */
#include "core/esquema_indices.h"

#include "core/esquema.h"

namespace esquema {

const std::vector<Indice>& IndicesHistorial() {
    // Built once, on the first call; a fourth value of true marks the index descending, as for
    // IX_LIQUIDACIONES_ID_DESC and IX_HIST_PAGOS_EMBAR_EMBARGO.
    static const std::vector<Indice> indices = {
        {QStringLiteral("IX_RECIBOS_PERSONAL_LIQ"),
         QStringLiteral("RECIBOS"),
         {QStringLiteral("ID_PERSONAL"), QStringLiteral("ID_LIQUIDACION")}},
        {QStringLiteral("IX_RECIBOS_LIQUIDACION"),
         QStringLiteral("RECIBOS"),
         {QStringLiteral("ID_LIQUIDACION"), QStringLiteral("ID_PERSONAL")}},
        {QStringLiteral("IX_RECIBOS_PERSONAL_TIPO"),
         QStringLiteral("RECIBOS"),
         {QStringLiteral("ID_PERSONAL"), QStringLiteral("TIPO"), QStringLiteral("ID_LIQUIDACION")}},
        {QStringLiteral("IX_LIQUIDACIONES_EMPRESA"),
         QStringLiteral("LIQUIDACIONES"),
         {QStringLiteral("ID_EMPRESA"), QStringLiteral("ACTIVA")}},
        {QStringLiteral("IX_LIQUIDACIONES_FECHA_PAGO"),
         QStringLiteral("LIQUIDACIONES"),
         {QStringLiteral("FECHA_DE_PAGO")}},
        {QStringLiteral("IX_LIQUIDACIONES_ID_DESC"),
         QStringLiteral("LIQUIDACIONES"),
         {QStringLiteral("ID_LIQUIDACION")},
         true},
        {QStringLiteral("IX_CONCEPTOS_EMPRESA_CODIGO"),
         QStringLiteral("CONCEPTOS"),
         {QStringLiteral("ID_EMPRESA"), QStringLiteral("CODIGO")}},
        {QStringLiteral("IX_PERSONAL_COD_INTERNO"),
         QStringLiteral("PERSONAL"),
         {QStringLiteral("COD_INTERNO")}},
        {QStringLiteral("IX_HIST_PAGOS_EMBAR_EMBARGO"),
         QStringLiteral("HISTORICO_PAGOS_EMBAR"),
         {QStringLiteral("ID_EMBARGO"), QStringLiteral("ID_LIQUIDACION")},
         true},
    };
    return indices;
}

bool FaltanIndicesHistorial(db::Transaction& transaccion) {
    for (const Indice& indice : IndicesHistorial()) {
        // Stops at the first absent name, so at most one look-up per index is made.
        if (!ExisteIndice(transaccion, indice.nombre))
            return true;
    }
    return false;
}

void CrearIndicesHistorial(db::Connection& conexion) {
    QStringList sentencias;
    {
        // Scoped in a block so this look-up transaction ends before EjecutarDdl runs the
        // statements.
        db::Transaction lectura(conexion, {db::Isolation::ReadCommitted, true, 0});
        for (const Indice& indice : IndicesHistorial()) {
            // Example: a missing IX_LIQUIDACIONES_ID_DESC gives "create descending index
            // IX_LIQUIDACIONES_ID_DESC on LIQUIDACIONES (ID_LIQUIDACION)"; several columns are
            // joined with ", ".
            if (!ExisteIndice(lectura, indice.nombre))
                sentencias << QStringLiteral("create %1index %2 on %3 (%4)")
                                  .arg(indice.descendente ? QStringLiteral("descending ") : QString(),
                                       indice.nombre, indice.tabla,
                                       indice.columnas.join(QStringLiteral(", ")));
        }
    }
    // Reached even when every index exists, then with an empty list.
    EjecutarDdl(conexion, sentencias);
}

} // namespace esquema
