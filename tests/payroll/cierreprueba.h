#pragma once

// What the tests of the closing, the new-run dialog and the receipt copy share, over the pay-run
// fixture: receipt lines written as the pay-run window leaves them, garnishments and associations
// with the amounts a test needs, and a text dump of tables to compare before and after.

#include "tests/payroll/liquidacionprueba.h"

#include <QStringList>

#include <utility>
#include <vector>

// A receipt line as stored; `importe` a null QVariant for a line without amount.
struct LineaPrueba {
    int IdRecibo = 0;
    int IdPersonal = 0;
    int IdLiquidacion = 0;
    int IdEmpresa = 0;
    QString Item;
    int Tipo = 0;
    QString Formula;
    QVariant Importe;
    QString Concepto = QStringLiteral("Línea");
    int Cantidad = 0;
};

// A write of receipt lines in any run, also in a closed one, as the history holds it: the database
// takes no change of a closed run's lines, so such a run is open again for the moment of the write,
// in the same transaction.
inline void EscribirLineas(BaseLiquidacion& base, int idLiquidacion, const QString& sql,
                           const std::vector<std::pair<QString, QVariant>>& valores) {
    db::Transaction t(base.base.connection());
    db::Statement abrir(t,
                        QStringLiteral("update LIQUIDACIONES set ACTIVA = 'S' where ID_LIQUIDACION = :l and "
                                       "ACTIVA = 'N'"));
    abrir.bind(QStringLiteral("l"), idLiquidacion);
    abrir.execute();
    const bool cerrada = abrir.affectedRows() == 1;
    db::Statement escribir(t, sql);
    for (const auto& [nombre, valor] : valores)
        escribir.bind(nombre, valor);
    escribir.execute();
    if (cerrada) {
        db::Statement cerrar(
            t, QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = :l"));
        cerrar.bind(QStringLiteral("l"), idLiquidacion);
        cerrar.execute();
    }
    t.commit();
}

inline void Linea(BaseLiquidacion& base, const LineaPrueba& l) {
    EscribirLineas(
        base, l.IdLiquidacion,
        QStringLiteral(
            "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
            "FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP) values (:id, :p, :l, :e, "
            ":item, :concepto, :formula, :cantidad, 0, :importe, :tipo, 'S', 1)"),
        {{QStringLiteral("id"), l.IdRecibo},
         {QStringLiteral("p"), l.IdPersonal},
         {QStringLiteral("l"), l.IdLiquidacion},
         {QStringLiteral("e"), l.IdEmpresa},
         {QStringLiteral("item"), l.Item},
         {QStringLiteral("concepto"), l.Concepto},
         {QStringLiteral("formula"), l.Formula},
         {QStringLiteral("cantidad"), l.Cantidad},
         {QStringLiteral("importe"), l.Importe},
         {QStringLiteral("tipo"), l.Tipo}});
}

inline void EmbargoConMonto(BaseLiquidacion& base, int id, int empleado, const QString& monto,
                            const QString& descripcion) {
    base.base.exec(
        QStringLiteral("insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, "
                       "IMPORTE_PAGO) values (:empleado, :id, :descripcion, :monto, 1)"),
        {{QStringLiteral("empleado"), empleado},
         {QStringLiteral("id"), id},
         {QStringLiteral("descripcion"), descripcion},
         {QStringLiteral("monto"), Numero(monto)}});
}

inline void AsociacionConPorcentajes(BaseLiquidacion& base, const QString& codigo, int empresa,
                                     int porcEmpleado, int porcEmpleador) {
    base.base.exec(
        QStringLiteral("insert into ASOCIACIONES_SOLIDARISTAS (ID_EMPRESA, COD_ASOCIACION, NOMBRE, "
                       "PORC_APORTE_EMPRE, PORC_APORTE_EMP) values (:empresa, :codigo, :codigo, "
                       ":empleador, :empleado)"),
        {{QStringLiteral("empresa"), empresa},
         {QStringLiteral("codigo"), codigo},
         {QStringLiteral("empleador"), porcEmpleador},
         {QStringLiteral("empleado"), porcEmpleado}});
}

// One text per row, columns joined by "|": exact numbers with their decimals, dates as yyyy-MM-dd,
// NULL as "null".
inline QStringList Volcado(testsupport::TestDatabase& base, const QString& sql) {
    db::Transaction lectura(base.connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    db::Statement consulta(lectura, sql);
    consulta.open();
    QStringList filas;
    while (consulta.next()) {
        QStringList columnas;
        for (int i = 0; i < consulta.columnCount(); ++i) {
            const QVariant v = consulta.value(i);
            if (!v.isValid() || v.isNull())
                columnas << QStringLiteral("null");
            else if (v.userType() == qMetaTypeId<db::Numeric>())
                columnas << v.value<db::Numeric>().toString();
            else if (v.userType() == QMetaType::QDate)
                columnas << v.toDate().toString(Qt::ISODate);
            else if (v.userType() == QMetaType::QDateTime)
                columnas << v.toDateTime().toString(Qt::ISODate);
            else
                columnas << v.toString();
        }
        filas << columnas.join(QLatin1Char('|'));
    }
    return filas;
}

// Every table a closing or a copy may write, in a stable order.
inline QStringList VolcadoCompleto(testsupport::TestDatabase& base) {
    QStringList todo;
    const QStringList consultas = {
        QStringLiteral("select * from LIQUIDACIONES order by ID_LIQUIDACION"),
        QStringLiteral("select ID_EMPRESA, LIQ_ACTIVA, EMPRESA_ACTIVA from EMPRESAS order by ID_EMPRESA"),
        QStringLiteral("select * from RECIBOS order by ID_RECIBOS"),
        QStringLiteral("select * from CONCEPTOS_LIQUIDACION order by ID_LIQUIDACION, ID_PERSONAL, CODIGO"),
        QStringLiteral(
            "select * from HISTORICO_PAGOS_EMBAR order by ID_LIQUIDACION, ID_PERSONAL, ID_EMBARGO"),
        QStringLiteral(
            "select * from HISTORICO_PAGOS_ASO order by ID_LIQUIDACION, ID_PERSONAL, COD_ASOCIACION"),
        QStringLiteral("select ID_LIQUIDACION from CIERRES_EN_CURSO order by ID_LIQUIDACION")};
    for (const QString& consulta : consultas) {
        todo << consulta;
        todo << Volcado(base, consulta);
    }
    return todo;
}
