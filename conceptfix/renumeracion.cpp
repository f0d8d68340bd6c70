#include "conceptfix/renumeracion.h"

#include "core/actualizacionesdatos.h"
#include "core/liquidacioncerrada.h"

#include <QDateTime>

#include <utility>
#include <vector>

namespace conceptfix {

namespace {

qint64 Ejecutar(db::Transaction& transaccion, const QString& sql) {
    db::Statement sentencia(transaccion, sql);
    sentencia.execute();
    return sentencia.affectedRows();
}

} // namespace

QString NombreRenumeracion() {
    return QStringLiteral("RENUMERACION_TIPOS_CONCEPTO");
}

int NuevoTipo(int tipo) {
    switch (tipo) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 2;
    default:
        return tipo;
    }
}

bool RenumeracionHecha(db::Transaction& transaccion) {
    return !db::queryValue(transaccion,
                           QStringLiteral("select 1 from ACTUALIZACIONES_DATOS where NOMBRE = :nombre"),
                           {{QStringLiteral("nombre"), NombreRenumeracion()}})
                .isNull();
}

Resultado ActualizarTipos(db::Connection& conexion) {
    // A database of an earlier version may lack the table of records.
    {
        db::Transaction lectura(conexion, {db::Isolation::ReadCommitted, true, 0});
        if (!ExisteTablaActualizacionesDatos(lectura)) {
            lectura.rollback();
            CrearTablaActualizacionesDatos(conexion);
        }
    }

    db::Transaction transaccion(conexion, {db::Isolation::ReadCommitted, false, 5});
    transaccion.start();
    if (RenumeracionHecha(transaccion)) {
        const QDateTime fecha =
            db::queryValue(transaccion, QStringLiteral("select FECHA from ACTUALIZACIONES_DATOS where NOMBRE = :nombre"),
                           {{QStringLiteral("nombre"), NombreRenumeracion()}})
                .toDateTime();
        throw YaRenumerada(
            fecha.isValid()
                ? QStringLiteral("Los tipos de concepto de esta base de datos ya se renumeraron el %1; "
                                 "no se vuelven a renumerar.")
                      .arg(fecha.toString(QStringLiteral("dd/MM/yyyy")))
                : QStringLiteral("Los tipos de concepto de esta base de datos ya se renumeraron; no se "
                                 "vuelven a renumerar."));
    }

    Resultado resultado;
    // Every concept is rewritten, an empty kind as 0, so that its lines below take its kind.
    std::vector<std::pair<int, int>> conceptos;
    {
        db::Statement lectura(transaccion, QStringLiteral("select ID_CONCEPTO, TIPO from CONCEPTOS"));
        lectura.open();
        while (lectura.next())
            conceptos.emplace_back(lectura.value(0).toInt(), NuevoTipo(lectura.value(1).toInt()));
    }
    db::Statement cambio(transaccion,
                         QStringLiteral("update CONCEPTOS set TIPO = :tipo where ID_CONCEPTO = :concepto"));
    for (const auto& [concepto, tipo] : conceptos) {
        cambio.bind(QStringLiteral("tipo"), tipo);
        cambio.bind(QStringLiteral("concepto"), concepto);
        cambio.execute();
    }
    resultado.conceptos = static_cast<qint64>(conceptos.size());
    // The lines of closed runs take the new kinds too; the database lets this transaction change
    // their kind and nothing else.
    PermitirEscrituraLiquidacionCerrada(transaccion, EscrituraLiquidacionCerrada::Renumerar);
    // A code may stand in several companies: a line takes the kind of its own company's concept
    // (the last one, should a company hold the code twice). Garnishment and association lines
    // ("EMB", "ASO") match no concept and keep their kinds.
    resultado.lineasRecibo = Ejecutar(
        transaccion, QStringLiteral("update RECIBOS r set r.TIPO = "
                                    "(select first 1 c.TIPO from CONCEPTOS c "
                                    " where c.CODIGO = r.ITEM and c.ID_EMPRESA = r.ID_EMPRESA "
                                    " order by c.ID_CONCEPTO desc) "
                                    "where exists (select 1 from CONCEPTOS c "
                                    " where c.CODIGO = r.ITEM and c.ID_EMPRESA = r.ID_EMPRESA)"));
    resultado.copiasLiquidacion = Ejecutar(
        transaccion, QStringLiteral("update CONCEPTOS_LIQUIDACION r set r.TIPO = "
                                    "(select c.TIPO from CONCEPTOS c where c.ID_CONCEPTO = r.ID_CONCEPTO) "
                                    "where exists (select 1 from CONCEPTOS c where c.ID_CONCEPTO = r.ID_CONCEPTO)"));
    // A line or run copy whose concept is gone (deleted, or never of its company) still holds the
    // earlier numbering, and the payments report counts it by its kind: it takes the same
    // remapping by its own kind. Garnishment and association lines are not concept lines.
    QStringList casos;
    QStringList cambian;
    for (int tipo = 1; tipo <= 5; ++tipo)
        if (NuevoTipo(tipo) != tipo) {
            casos << QStringLiteral("when %1 then %2").arg(tipo).arg(NuevoTipo(tipo));
            cambian << QString::number(tipo);
        }
    const QString remapeo = QStringLiteral("case r.TIPO %1 end").arg(casos.join(u' '));
    const QString cambiados = QStringLiteral("r.TIPO in (%1)").arg(cambian.join(u','));
    resultado.lineasSinConcepto =
        Ejecutar(transaccion, QStringLiteral("update RECIBOS r set r.TIPO = %1 where %2 "
                                             "and coalesce(r.ITEM, '') not in ('EMB', 'ASO') "
                                             "and not exists (select 1 from CONCEPTOS c "
                                             " where c.CODIGO = r.ITEM and c.ID_EMPRESA = r.ID_EMPRESA)")
                                  .arg(remapeo, cambiados));
    resultado.copiasSinConcepto = Ejecutar(
        transaccion,
        QStringLiteral("update CONCEPTOS_LIQUIDACION r set r.TIPO = %1 where %2 "
                       "and not exists (select 1 from CONCEPTOS c where c.ID_CONCEPTO = r.ID_CONCEPTO)")
            .arg(remapeo, cambiados));

    db::Statement registro(transaccion,
                           QStringLiteral("insert into ACTUALIZACIONES_DATOS (NOMBRE) values (:nombre)"));
    registro.bind(QStringLiteral("nombre"), NombreRenumeracion());
    registro.execute();
    transaccion.commit();
    return resultado;
}

} // namespace conceptfix
