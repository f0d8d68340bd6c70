#include "payroll/historicoreglas.h"

#include "core/udatos.h"
#include "payroll/interpretevariables.h"
#include "payroll/refrescotablas.h"

namespace {

const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

// What closing a run records about it, besides the run itself.
const QStringList kTablasCierre = {QStringLiteral("CONCEPTOS_LIQUIDACION"),
                                   QStringLiteral("HISTORICO_PAGOS_EMBAR"),
                                   QStringLiteral("HISTORICO_PAGOS_ASO")};

struct DatosLiquidacion {
    bool Existe = false;
    bool Activa = false;
    int IdEmpresa = 0;
};

DatosLiquidacion LeerLiquidacion(db::Transaction& t, int idLiquidacion) {
    db::Statement leer(
        t, QStringLiteral("select ACTIVA, ID_EMPRESA from LIQUIDACIONES where ID_LIQUIDACION = :idliq"));
    leer.bind(QStringLiteral("idliq"), idLiquidacion);
    leer.open();
    DatosLiquidacion datos;
    if (leer.next()) {
        datos.Existe = true;
        datos.Activa = leer.value(0).toString() == kSi;
        datos.IdEmpresa = leer.value(1).toInt();
    }
    return datos;
}

DatosLiquidacion LiquidacionExistente(db::Transaction& t, int idLiquidacion) {
    const DatosLiquidacion datos = LeerLiquidacion(t, idLiquidacion);
    if (!datos.Existe)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya no existe."));
    return datos;
}

// Deletes the rows of `tabla` that satisfy `condicion`; returns how many went.
qint64 Borrar(db::Transaction& t, const QString& tabla, const QString& condicion, int idLiquidacion,
              int idPersonal = 0) {
    db::Statement borrar(t, QStringLiteral("delete from %1 where %2").arg(tabla, condicion));
    borrar.bind(QStringLiteral("idliq"), idLiquidacion);
    if (idPersonal != 0)
        borrar.bind(QStringLiteral("idp"), idPersonal);
    borrar.execute();
    return borrar.affectedRows();
}

void Abrir(data::Table& tabla, const QString& sql, const data::Parameters& parametros = {}) {
    tabla.close();
    tabla.setStatement(sql, parametros);
    tabla.open();
    tabla.first();
}

} // namespace

EHistorico::EHistorico(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString EHistorico::Mensaje() const {
    return QString::fromStdString(what());
}

THistoricoReglas::THistoricoReglas(TdmSueldos& datos) : datos_(datos) {}

// ---- lists

void THistoricoReglas::MostrarLiquidacionesCerradas(int idEmpresa) {
    Abrir(*datos_.ibtbLiquidaciones,
          QStringLiteral("select * from LIQUIDACIONES where ACTIVA = :no and ID_EMPRESA = :idem "
                         "order by FECHA_DE_PAGO, ID_LIQUIDACION"),
          {{QStringLiteral("no"), kNo}, {QStringLiteral("idem"), idEmpresa}});
}

void THistoricoReglas::FiltrarLiquidaciones(int idEmpresa, const QDate& desde, const QDate& hasta) {
    Abrir(
        *datos_.ibtbLiquidaciones,
        QStringLiteral("select * from LIQUIDACIONES where ACTIVA = :no and ID_EMPRESA = :idem "
                       "and FECHA_DE_PAGO between :desde and :hasta order by FECHA_DE_PAGO, ID_LIQUIDACION"),
        {{QStringLiteral("no"), kNo},
         {QStringLiteral("idem"), idEmpresa},
         {QStringLiteral("desde"), desde},
         {QStringLiteral("hasta"), hasta}});
}

void THistoricoReglas::FiltrarPersonal(int idLiquidacion, const TFiltroPersonalHistorico& filtro) {
    QString sql =
        QStringLiteral("select * from PERSONAL where exists (select 1 from RECIBOS R where R.ID_PERSONAL = "
                       "PERSONAL.ID_PERSONAL and R.ID_LIQUIDACION = :idliq)");
    data::Parameters parametros{{QStringLiteral("idliq"), idLiquidacion}};
    if (filtro.IngresoDesde.isValid() && filtro.IngresoHasta.isValid()) {
        // The entry date may carry a time of day; the day is what counts.
        sql += QStringLiteral(" and cast(FECHA_INGRESO as date) between :ingdesde and :inghasta");
        parametros.emplace_back(QStringLiteral("ingdesde"), filtro.IngresoDesde);
        parametros.emplace_back(QStringLiteral("inghasta"), filtro.IngresoHasta);
    }
    if (!filtro.Nombres.isEmpty()) {
        sql += QStringLiteral(" and NOMBRES containing :nombres");
        parametros.emplace_back(QStringLiteral("nombres"), filtro.Nombres);
    }
    if (!filtro.Apellidos.isEmpty()) {
        sql += QStringLiteral(" and (PRIMER_APELLIDO containing :apellidos or SEGUNDO_APELLIDO containing "
                              ":apellidos)");
        parametros.emplace_back(QStringLiteral("apellidos"), filtro.Apellidos);
    }
    if (!filtro.Codigo.isEmpty()) {
        sql += QStringLiteral(" and COD_INTERNO containing :codigo");
        parametros.emplace_back(QStringLiteral("codigo"), filtro.Codigo);
    }
    sql += QStringLiteral(" order by NOMBRES");
    Abrir(*datos_.ibtbPersonal, sql, parametros);
}

void THistoricoReglas::MostrarTodoPersonal(int idEmpresa) {
    Abrir(*datos_.ibtbPersonal, QStringLiteral("select * from PERSONAL where ID_EMPRESA = :idem"),
          {{QStringLiteral("idem"), idEmpresa}});
}

void THistoricoReglas::MostrarRecibo(int idPersonal, int idLiquidacion) {
    Abrir(*datos_.ibtbHistoricoRecibos,
          QStringLiteral("select * from RECIBOS where ID_PERSONAL = :idp and ID_LIQUIDACION = :idliq "
                         "order by ID_RECIBOS"),
          {{QStringLiteral("idp"), idPersonal}, {QStringLiteral("idliq"), idLiquidacion}});
}

void THistoricoReglas::VaciarRecibo() {
    Abrir(*datos_.ibtbHistoricoRecibos, QStringLiteral("select * from RECIBOS where 1 = 0"));
}

TTotalesPorTipo THistoricoReglas::CalcularTotalesRecibo(data::Dataset& lineas) {
    TTotalesPorTipo totales;
    if (!lineas.isOpen())
        return totales;
    const int importe = lineas.columnIndex(QStringLiteral("IMPORTE"));
    const int tipo = lineas.columnIndex(QStringLiteral("TIPO"));
    const int filas = lineas.rowCount();
    for (int fila = 0; fila < filas; ++fila) {
        const QVariant valor = lineas.value(fila, importe);
        if (valor.isNull())
            continue;
        totales.Sumar(lineas.value(fila, tipo).toInt(), data::Money::fromRaw(importes::DesdeColumna(valor)));
    }
    return totales;
}

// ---- actions

QString THistoricoReglas::ReactivarLiquidacion(int idLiquidacion) {
    db::Transaction t(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const DatosLiquidacion liquidacion = LiquidacionExistente(t, idLiquidacion);
    if (liquidacion.Activa)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya es la liquidación activa."));

    // A company has one active run: the one it had is set aside, the other companies keep theirs.
    db::Statement apartar(t, QStringLiteral("update LIQUIDACIONES set ACTIVA = :no where ID_EMPRESA = :idem "
                                            "and ACTIVA = :si and ID_LIQUIDACION <> :idliq"));
    apartar.bind(QStringLiteral("no"), kNo);
    apartar.bind(QStringLiteral("si"), kSi);
    apartar.bind(QStringLiteral("idem"), liquidacion.IdEmpresa);
    apartar.bind(QStringLiteral("idliq"), idLiquidacion);
    apartar.execute();

    db::Statement activar(t, QStringLiteral("update LIQUIDACIONES set ACTIVA = :si where ID_LIQUIDACION = "
                                            ":idliq and ACTIVA = :no"));
    activar.bind(QStringLiteral("si"), kSi);
    activar.bind(QStringLiteral("no"), kNo);
    activar.bind(QStringLiteral("idliq"), idLiquidacion);
    activar.execute();
    if (activar.affectedRows() != 1)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya fue reactivada por otro usuario."));

    db::Statement empresa(t,
                          QStringLiteral("update EMPRESAS set LIQ_ACTIVA = :idliq where ID_EMPRESA = :idem"));
    empresa.bind(QStringLiteral("idliq"), idLiquidacion);
    empresa.bind(QStringLiteral("idem"), liquidacion.IdEmpresa);
    empresa.execute();

    // The run will be closed again, and its closing records all of this anew.
    for (const QString& tabla : kTablasCierre)
        Borrar(t, tabla, QStringLiteral("ID_LIQUIDACION = :idliq"), idLiquidacion);
    t.commit();
    return Refrescar();
}

QString THistoricoReglas::EliminarLiquidacion(int idLiquidacion) {
    db::Transaction t(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    const DatosLiquidacion liquidacion = LiquidacionExistente(t, idLiquidacion);
    if (liquidacion.Activa)
        throw EHistorico(QStringLiteral("La liquidación seleccionada está activa: solo se eliminan "
                                        "liquidaciones cerradas."));
    const QVariant posterior = db::queryValue(
        t,
        QStringLiteral("select first 1 ID_LIQUIDACION from LIQUIDACIONES where ID_EMPRESA = :idem and "
                       "ACTIVA = :no and ID_LIQUIDACION > :idliq"),
        {{QStringLiteral("idem"), liquidacion.IdEmpresa},
         {QStringLiteral("no"), kNo},
         {QStringLiteral("idliq"), idLiquidacion}});
    if (posterior.isValid() && !posterior.isNull())
        throw EHistorico(QStringLiteral(
            "Solo se puede eliminar la última liquidación cerrada de la empresa: los saldos de los "
            "embargos pagados después se calcularon con sus pagos."));

    const QString condicion = QStringLiteral("ID_LIQUIDACION = :idliq");
    for (const QString& tabla : kTablasCierre)
        Borrar(t, tabla, condicion, idLiquidacion);
    Borrar(t, QStringLiteral("RECIBOS"), condicion, idLiquidacion);
    if (Borrar(t, QStringLiteral("LIQUIDACIONES"), condicion, idLiquidacion) != 1)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya no existe."));
    t.commit();
    return Refrescar();
}

QString THistoricoReglas::EliminarReciboEmpleado(int idLiquidacion, int idPersonal) {
    db::Transaction t(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    LiquidacionExistente(t, idLiquidacion);
    const QString condicion = QStringLiteral("ID_LIQUIDACION = :idliq and ID_PERSONAL = :idp");
    for (const QString& tabla : kTablasCierre)
        Borrar(t, tabla, condicion, idLiquidacion, idPersonal);
    if (Borrar(t, QStringLiteral("RECIBOS"), condicion, idLiquidacion, idPersonal) == 0)
        throw EHistorico(
            QStringLiteral("El empleado seleccionado no tiene recibo en la liquidación seleccionada."));
    t.commit();
    return Refrescar();
}

QString THistoricoReglas::Refrescar() {
    // What the history window shows it reloads itself; these are the tables other windows show.
    return refresco::RefrescarTablas(
        {datos_.ibtbEmpresas, datos_.ibtbRecibos, datos_.ibtbConceptosLiquidacion,
         datos_.ibtbHistoricoAporteEmbago, datos_.ibtbHistoricoAporteAsiciacion},
        QStringLiteral("El cambio quedó guardado, pero no se pudo volver a leer la tabla %1: %2"));
}
