#include "payroll/copiarecibo.h"

#include "core/udatos.h"
#include "payroll/interpretevariables.h"
#include "platform/data/displayformat.h"

namespace {

const QString kCondicionRecibo =
    QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem");

void BindRecibo(db::Statement& sentencia, const TClaveRecibo& recibo, const QString& prefijo = QString()) {
    sentencia.bind(prefijo + QStringLiteral("idper"), recibo.IdPersonal);
    sentencia.bind(prefijo + QStringLiteral("idliq"), recibo.IdLiquidacion);
    sentencia.bind(prefijo + QStringLiteral("idem"), recibo.IdEmpresa);
}

db::TransactionOptions OpcionesEscritura() {
    return db::TransactionOptions{db::Isolation::ReadCommitted, false, 5};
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
    : datos_(datos), entorno_(entorno) {}

std::vector<TLiquidacionAnterior> TCopiaRecibo::OtrasLiquidaciones(const TClaveRecibo& recibo) const {
    const auto consulta = datos_.NuevaConsultaLectura();
    consulta->setSql(
        QStringLiteral("select L.ID_LIQUIDACION, L.FECHA_DE_PAGO from LIQUIDACIONES L where L.ID_LIQUIDACION "
                       "<> :idactual and "
                       "exists (select 1 from RECIBOS R where R.ID_LIQUIDACION = L.ID_LIQUIDACION and "
                       "R.ID_PERSONAL = :idper "
                       "and R.ID_EMPRESA = :idem) order by L.FECHA_DE_PAGO desc, L.ID_LIQUIDACION desc"));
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
    db::Transaction escritura(datos_.ibDbSueldos, OpcionesEscritura());
    // Garnishments and contributions belong to the other employee; the concept lines come without
    // amount, except those for calculations only, which are never computed.
    Reemplazar(escritura, recibo, {idPersonalOrigen, recibo.IdLiquidacion, recibo.IdEmpresa},
               QStringLiteral("(TIPO is null or TIPO not in (%1, %2))")
                   .arg(tipolinea::Embargo)
                   .arg(tipolinea::Asociacion),
               QStringLiteral("case when TIPO = %1 then 0 else null end").arg(tipolinea::ParaCalculos));
    TResultadoCalculo resultado = Calcular(escritura, recibo);
    escritura.commit();
    return resultado;
}

void TCopiaRecibo::CopiarReciboDeLiquidacion(const TClaveRecibo& recibo, int idLiquidacionOrigen) {
    if (recibo.IdPersonal <= 0)
        return;
    if (idLiquidacionOrigen == recibo.IdLiquidacion)
        throw ECopiaRecibo(MensajeMismaLiquidacion());
    db::Transaction escritura(datos_.ibDbSueldos, OpcionesEscritura());
    Reemplazar(escritura, recibo, {recibo.IdPersonal, idLiquidacionOrigen, recibo.IdEmpresa},
               QStringLiteral("1 = 1"), QStringLiteral("coalesce(IMPORTE, 0)"));
    escritura.commit();
}

void TCopiaRecibo::Reemplazar(db::Transaction& transaccion, const TClaveRecibo& recibo,
                              const TClaveRecibo& origen, const QString& filtro, const QString& importe) {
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
}

TResultadoCalculo TCopiaRecibo::Calcular(db::Transaction& transaccion, const TClaveRecibo& recibo) {
    struct Pendiente {
        int IdRecibo = 0;
        QString Item;
        QString Concepto;
        QString Formula;
        int Cantidad = 0;
        std::int64_t ImpParcial = 0;
    };
    std::vector<Pendiente> pendientes;
    {
        // The remunerative lines first, as the pay-run window computes a receipt: the gross and
        // the salary tax of the later lines count them.
        db::Statement leer(
            transaccion,
            QStringLiteral("select ID_RECIBOS, ITEM, CONCEPTO, FORMULA, CANTIDAD, IMPPARCIAL from "
                           "RECIBOS where ") +
                kCondicionRecibo +
                QStringLiteral(" and IMPORTE is null and (TIPO is null or TIPO not in (%1, %2, %3)) "
                               "order by case when TIPO = %4 then 0 else 1 end, ID_RECIBOS")
                    .arg(tipolinea::ParaCalculos)
                    .arg(tipolinea::Embargo)
                    .arg(tipolinea::Asociacion)
                    .arg(tipolinea::Remunerativo));
        BindRecibo(leer, recibo);
        leer.open();
        while (leer.next()) {
            pendientes.push_back({leer.value(0).toInt(), leer.value(1).toString(), leer.value(2).toString(),
                                  leer.value(3).toString(),
                                  static_cast<int>(importes::DesdeColumna(leer.value(4)) / importes::Uno),
                                  importes::DesdeColumna(leer.value(5))});
        }
    }
    TResultadoCalculo resultado;
    if (pendientes.empty())
        return resultado;
    db::Statement guardar(transaccion,
                          QStringLiteral("update RECIBOS set IMPORTE = :importe where ID_RECIBOS = :id"));
    for (const Pendiente& linea : pendientes) {
        const TDatosLinea datosLinea{recibo.IdEmpresa, recibo.IdLiquidacion, recibo.IdPersonal,
                                     linea.Cantidad, linea.ImpParcial};
        QString texto;
        try {
            TFormulador formulador(datos_.ibDbSueldos, transaccion, entorno_, datosLinea);
            texto = formulador.TraerResultado(linea.Formula.trimmed());
        } catch (const EintDatoInvalido& e) {
            // A value this line needs is missing (a salary-tax bracket): the line stays without
            // amount and the others are computed.
            texto = e.message();
        }
        const std::optional<data::Money> importe =
            TReglasRecibo::ImporteDeResultado(texto, entorno_.SeparadorDecimal);
        if (!importe) {
            resultado.Fallos.push_back({linea.IdRecibo, linea.Item, linea.Concepto, texto});
            continue;
        }
        guardar.bind(QStringLiteral("importe"), QVariant::fromValue(importe->toNumeric()));
        guardar.bind(QStringLiteral("id"), linea.IdRecibo);
        guardar.execute();
        ++resultado.Calculadas;
    }
    return resultado;
}
