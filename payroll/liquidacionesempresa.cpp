/*
 * Reads a company's payroll runs from LIQUIDACIONES and counts the receipt lines of a run, each
 * query inside the caller's transaction. Every run read goes through LeerFilas, which appends a
 * condition to the shared column list, binds its named parameters and maps each row with DeFila.
 * The column order in kColumnas and the indexes DeFila reads must stay in step. TomarEmpresa holds
 * the company's row so that the reads after it, in the same transaction, see a settled state.
 */
#include "payroll/liquidacionesempresa.h"

#include "platform/db/database.h"

namespace {

const QString kColumnas = QStringLiteral("select ID_LIQUIDACION, ID_EMPRESA, ACTIVA, PERIODO_LIQUIDADO from "
                                         "LIQUIDACIONES ");

TLiquidacionEmpresa DeFila(const db::Statement& fila) {
    // ACTIVA reads as active only when it holds "S"; any other value, null included, is a closed
    // run. The period is trimmed, so a blank-padded period becomes empty.
    return {fila.value(0).toInt(), fila.value(1).toInt(), fila.value(2).toString() == QLatin1String("S"),
            fila.value(3).toString().trimmed()};
}

std::vector<TLiquidacionEmpresa> LeerFilas(db::Transaction& t, const QString& condicion,
                                           const std::vector<std::pair<QString, QVariant>>& parametros) {
    db::Statement leer(t, kColumnas + condicion);
    for (const auto& [nombre, valor] : parametros)
        leer.bind(nombre, valor);
    leer.open();
    std::vector<TLiquidacionEmpresa> filas;
    while (leer.next())
        filas.push_back(DeFila(leer));
    return filas;
}

} // namespace

QString TLiquidacionEmpresa::Nombre() const {
    // A run with key 42 and a blank period is named "42".
    return Periodo.isEmpty() ? QString::number(IdLiquidacion) : Periodo;
}

namespace liquidaciones {

std::optional<TLiquidacionEmpresa> Leer(db::Transaction& transaccion, int idLiquidacion) {
    const auto filas = LeerFilas(transaccion, QStringLiteral("where ID_LIQUIDACION = :idliq"),
                                 {{QStringLiteral("idliq"), idLiquidacion}});
    if (filas.empty())
        return std::nullopt;
    return filas.front();
}

void TomarEmpresa(db::Transaction& transaccion, int idEmpresa) {
    db::Statement tomar(
        transaccion, QStringLiteral("update EMPRESAS set LIQ_ACTIVA = LIQ_ACTIVA where ID_EMPRESA = :idem"));
    tomar.bind(QStringLiteral("idem"), idEmpresa);
    tomar.execute();
}

std::vector<TLiquidacionEmpresa> Activas(db::Transaction& transaccion, int idEmpresa) {
    return LeerFilas(transaccion,
                     QStringLiteral("where ID_EMPRESA = :idem and ACTIVA = :si order by ID_LIQUIDACION"),
                     {{QStringLiteral("idem"), idEmpresa}, {QStringLiteral("si"), QStringLiteral("S")}});
}

std::optional<TLiquidacionEmpresa> UltimaCerrada(db::Transaction& transaccion, int idEmpresa) {
    const auto filas = LeerFilas(
        transaccion,
        QStringLiteral("where ID_EMPRESA = :idem and ACTIVA = :no order by ID_LIQUIDACION desc rows 1"),
        {{QStringLiteral("idem"), idEmpresa}, {QStringLiteral("no"), QStringLiteral("N")}});
    if (filas.empty())
        return std::nullopt;
    return filas.front();
}

int CantidadLineas(db::Transaction& transaccion, int idLiquidacion) {
    return db::queryValue(transaccion,
                          QStringLiteral("select count(*) from RECIBOS where ID_LIQUIDACION = :idliq"),
                          {{QStringLiteral("idliq"), idLiquidacion}})
        .toInt();
}

} // namespace liquidaciones
