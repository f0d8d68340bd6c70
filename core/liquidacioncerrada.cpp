/*
 * Grants one transaction leave to write lines of a closed run by setting
 * ESCRITURA_LIQUIDACION_CERRADA in its USER_TRANSACTION context.
 */
#include "core/liquidacioncerrada.h"

void PermitirEscrituraLiquidacionCerrada(db::Transaction& transaccion, EscrituraLiquidacionCerrada permiso) {
    db::Statement permitir(transaccion,
                           QStringLiteral("select rdb$set_context('USER_TRANSACTION', "
                                          "'ESCRITURA_LIQUIDACION_CERRADA', :permiso) from rdb$database"));
    permitir.bind(QStringLiteral("permiso"), permiso == EscrituraLiquidacionCerrada::Borrar
                                                 ? QStringLiteral("BORRAR")
                                                 : QStringLiteral("RENUMERAR"));
    // The value is set only when the row is fetched, hence open and then next.
    permitir.open();
    permitir.next();
}
