#include "payroll/copiarecibo.h"

#include "core/udatos.h"
#include "platform/data/displayformat.h"

namespace {

const QString kCondicionRecibo =
    QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem");

void BindRecibo(db::Statement& sentencia, const TClaveRecibo& recibo, const QString& prefijo = QString()) {
    sentencia.bind(prefijo + QStringLiteral("idper"), recibo.IdPersonal);
    sentencia.bind(prefijo + QStringLiteral("idliq"), recibo.IdLiquidacion);
    sentencia.bind(prefijo + QStringLiteral("idem"), recibo.IdEmpresa);
}

} // namespace

ECopiaRecibo::ECopiaRecibo(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString ECopiaRecibo::Mensaje() const {
    return QString::fromStdString(what());
}

QString TCopiaRecibo::TextoSinPagoAnterior() {
    return QString(12, QLatin1Char(' ')) + QStringLiteral("----------Leer de Pago Anterior----------");
}

QString TCopiaRecibo::TextoSinLiquidacion() {
    return QString(14, QLatin1Char(' ')) + QStringLiteral("----------Leer Liquidación----------");
}

QString TCopiaRecibo::TextoLiquidacion(const QDate& fechaPago) {
    return QStringLiteral("Liquidación : ") + fechaPago.toString(data::shortDateFormat());
}

QString TCopiaRecibo::MensajeMismoEmpleado() {
    return QStringLiteral("El recibo que se muestra es el de ese mismo empleado: elija otro empleado para "
                          "copiar su recibo.");
}

QString TCopiaRecibo::MensajeMismaLiquidacion() {
    return QStringLiteral(
        "Ese es el pago actual del empleado: elija un pago anterior para importar su recibo.");
}

TCopiaRecibo::TCopiaRecibo(TdmSueldos& datos, const TEntornoFormulas& entorno)
    : datos_(datos), reglas_(datos, entorno) {}

std::vector<TLiquidacionAnterior> TCopiaRecibo::OtrasLiquidaciones(const TClaveRecibo& recibo) const {
    if (!otrasLiquidaciones_) {
        otrasLiquidaciones_ = datos_.NuevaConsultaLectura();
        otrasLiquidaciones_->setSql(
            // Each run of the company is asked whether it holds a line of the employee, which the
            // index of the lines by run and employee answers at its first entry: the employee's
            // lines of every earlier run, thirty or more a run, are never read one by one, and
            // other companies' runs are not looked at.
            QStringLiteral("select L.ID_LIQUIDACION, L.FECHA_DE_PAGO from LIQUIDACIONES L where "
                           "L.ID_EMPRESA = :idem and L.ID_LIQUIDACION <> :idactual and exists (select 1 from "
                           "RECIBOS R where "
                           "R.ID_LIQUIDACION = L.ID_LIQUIDACION and R.ID_PERSONAL = :idper and "
                           "R.ID_EMPRESA = :idem) order by L.FECHA_DE_PAGO desc, L.ID_LIQUIDACION desc"));
    }
    ConsultaGeneral* consulta = otrasLiquidaciones_.get();
    consulta->close();
    consulta->bind(QStringLiteral("idactual"), recibo.IdLiquidacion);
    consulta->bind(QStringLiteral("idper"), recibo.IdPersonal);
    consulta->bind(QStringLiteral("idem"), recibo.IdEmpresa);
    consulta->open();
    std::vector<TLiquidacionAnterior> liquidaciones;
    for (; !consulta->eof(); consulta->next())
        liquidaciones.push_back({consulta->value(0).toInt(), consulta->value(1).toDate()});
    return liquidaciones;
}

TResultadoCalculo TCopiaRecibo::CopiarReciboDeEmpleado(const TClaveRecibo& recibo, int idPersonalOrigen) {
    if (recibo.IdPersonal <= 0)
        return {};
    if (idPersonalOrigen == recibo.IdPersonal)
        throw ECopiaRecibo(MensajeMismoEmpleado());
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Garnishments and contributions belong to the other employee; the concept lines come without
    // amount, except those for calculations only, which are never computed.
    Reemplazar(escritura, recibo, {idPersonalOrigen, recibo.IdLiquidacion, recibo.IdEmpresa},
               QStringLiteral("(TIPO is null or TIPO not in (%1, %2))")
                   .arg(tipolinea::Embargo)
                   .arg(tipolinea::Asociacion),
               QStringLiteral("case when TIPO = %1 then 0 else null end").arg(tipolinea::ParaCalculos));
    TResultadoCalculo resultado = reglas_.CalcularPendientes(escritura, recibo);
    escritura.commit();
    return resultado;
}

void TCopiaRecibo::CopiarReciboDeLiquidacion(const TClaveRecibo& recibo, int idLiquidacionOrigen) {
    if (recibo.IdPersonal <= 0)
        return;
    if (idLiquidacionOrigen == recibo.IdLiquidacion)
        throw ECopiaRecibo(MensajeMismaLiquidacion());
    db::Transaction escritura(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    Reemplazar(escritura, recibo, {recibo.IdPersonal, idLiquidacionOrigen, recibo.IdEmpresa},
               QStringLiteral("1 = 1"), QStringLiteral("coalesce(IMPORTE, 0)"));
    escritura.commit();
}

void TCopiaRecibo::Reemplazar(db::Transaction& transaccion, const TClaveRecibo& recibo,
                              const TClaveRecibo& origen, const QString& filtro, const QString& importe) {
    // Before the old lines are read: another clerk's copy into the same receipt ends first, and
    // its lines are among those deleted here.
    TomarTurnoRecibo(transaccion, recibo);
    db::Statement borrar(transaccion, QStringLiteral("delete from RECIBOS where ") + kCondicionRecibo);
    BindRecibo(borrar, recibo);
    borrar.execute();

    db::Statement copiar(
        transaccion,
        QStringLiteral(
            "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
            "FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP) "
            "select gen_id(GEN_RECIBOS_ID, 1), :nuevoidper, :nuevoidliq, :nuevoidem, ITEM, CONCEPTO, "
            "FORMULA, round(coalesce(CANTIDAD, 0), 0), coalesce(IMPPARCIAL, 0), %1, TIPO, IMPRIMIR, "
            "TIPOSIJP from RECIBOS where ")
                .arg(importe) +
            kCondicionRecibo + QStringLiteral(" and ") + filtro);
    BindRecibo(copiar, recibo, QStringLiteral("nuevo"));
    BindRecibo(copiar, origen);
    copiar.execute();
    // A write into a run that is gone or closed is refused by the database; with nothing to
    // delete and nothing to copy there was no write, and the clerk would be told nothing.
    if (borrar.affectedRows() == 0 && copiar.affectedRows() == 0)
        VerificarLiquidacionDestino(transaccion, recibo.IdLiquidacion);
}

void TCopiaRecibo::VerificarLiquidacionDestino(db::Transaction& transaccion, int idLiquidacion) {
    db::Statement liquidacion(
        transaccion,
        QStringLiteral("select ACTIVA, coalesce(nullif(trim(PERIODO_LIQUIDADO), ''), ID_LIQUIDACION) from "
                       "LIQUIDACIONES where ID_LIQUIDACION = :idliq"));
    liquidacion.bind(QStringLiteral("idliq"), idLiquidacion);
    liquidacion.open();
    if (!liquidacion.next())
        throw ECopiaRecibo(
            QStringLiteral("La liquidación de este recibo ya no existe: sus líneas no se pueden modificar."));
    if (liquidacion.value(0).toString() != QLatin1String("S"))
        throw ECopiaRecibo(
            QStringLiteral("La liquidación %1 ya fue cerrada: sus recibos no se pueden modificar.")
                .arg(liquidacion.value(1).toString()));
}
