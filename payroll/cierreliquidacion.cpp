#include "payroll/cierreliquidacion.h"

#include "core/udatos.h"
#include "payroll/insercionporlotes.h"
#include "payroll/interpretevariables.h"
#include "payroll/liquidacionesempresa.h"
#include "payroll/recibos.h"
#include "payroll/refrescotablas.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
// Widths of LIQUIDACIONES.PERIODO_LIQUIDADO and PERIODO_DEPOSITADO.
constexpr int kAnchoPeriodoLiquidado = 40;
constexpr int kAnchoPeriodoDepositado = 20;

bool Nulo(const QVariant& valor) {
    return !valor.isValid() || valor.isNull();
}

std::optional<data::Money> Importe(const QVariant& valor) {
    if (Nulo(valor))
        return std::nullopt;
    return data::Money::fromRaw(importes::DesdeColumna(valor));
}

QVariant Columna(const data::Money& importe) {
    return QVariant::fromValue(importe.toNumeric());
}

// "Empleado E1 Ana Mora Solís", from COD_INTERNO and the names; the key when the employee's row
// is gone.
QString TextoEmpleado(const db::Statement& fila, int primeraColumna, int idPersonal) {
    QStringList partes;
    for (int i = 0; i < 4; ++i)
        partes << fila.value(primeraColumna + i).toString();
    const QString texto = TReglasRecibo::TextoEmpleado(partes);
    return texto.isEmpty() ? QStringLiteral("Empleado con clave %1").arg(idPersonal)
                           : QStringLiteral("Empleado ") + texto;
}

const QString kColumnasEmpleado =
    QStringLiteral("P.COD_INTERNO, P.NOMBRES, P.PRIMER_APELLIDO, P.SEGUNDO_APELLIDO");

// Garnishments whose latest payment one request looks up.
constexpr int kEmbargosPorConsulta = 50;

// SALDO_ACTUAL of each garnishment's newest payment in a run before `idLiquidacion` (the lowest
// of them when the run holds two), for the garnishments that have one. Each is found through the
// garnishment's index, newest first, so a closing does not read the whole payment history.
QHash<int, data::Money> SaldosAnteriores(db::Transaction& t, int idLiquidacion, QList<int> embargos) {
    std::sort(embargos.begin(), embargos.end());
    embargos.erase(std::unique(embargos.begin(), embargos.end()), embargos.end());
    QStringList claves;
    for (int i = 0; i < kEmbargosPorConsulta; ++i)
        claves << QStringLiteral("select cast(:e%1 as integer) as ID_EMBARGO from RDB$DATABASE").arg(i);
    QHash<int, data::Money> saldos;
    if (embargos.isEmpty())
        return saldos;
    db::Statement ultimos(
        t, QStringLiteral(
               "select K.ID_EMBARGO, (select min(H.SALDO_ACTUAL) from HISTORICO_PAGOS_EMBAR H "
               "where H.ID_EMBARGO = K.ID_EMBARGO and H.ID_LIQUIDACION = (select max(M.ID_LIQUIDACION) "
               "from HISTORICO_PAGOS_EMBAR M where M.ID_EMBARGO = K.ID_EMBARGO and "
               "M.ID_LIQUIDACION < :idliq)) from (") +
               claves.join(QStringLiteral(" union all ")) +
               QStringLiteral(") K where K.ID_EMBARGO is not null"));
    ultimos.bind(QStringLiteral("idliq"), idLiquidacion);
    for (qsizetype desde = 0; desde < embargos.size(); desde += kEmbargosPorConsulta) {
        for (int i = 0; i < kEmbargosPorConsulta; ++i) {
            const qsizetype n = desde + i;
            ultimos.bind(QStringLiteral("e%1").arg(i),
                         n < embargos.size() ? QVariant(embargos.at(n)) : QVariant());
        }
        ultimos.open();
        while (ultimos.next()) {
            if (const std::optional<data::Money> saldo = Importe(ultimos.value(1)))
                saldos.insert(ultimos.value(0).toInt(), *saldo);
        }
    }
    return saldos;
}

// Says, for every clerk at once, that the run is being closed: the receipt writers are refused
// from now on (db/schema.sql). Committed in a transaction of its own, before the closing reads
// anything; a mark left by a closing that was cut off is replaced.
void MarcarCierreEnCurso(db::Connection& conexion, int idLiquidacion, qlonglong transaccionCierre) {
    db::Transaction marca(conexion, TdmSueldos::OpcionesEscritura());
    db::Statement marcar(marca, QStringLiteral("update or insert into CIERRES_EN_CURSO (ID_LIQUIDACION, "
                                               "TRANSACCION, INICIO) values (:idliq, :tr, current_timestamp) "
                                               "matching (ID_LIQUIDACION)"));
    marcar.bind(QStringLiteral("idliq"), idLiquidacion);
    marcar.bind(QStringLiteral("tr"), transaccionCierre);
    marcar.execute();
    marca.commit();
}

// Only the closing's own mark: another closing of the run may have replaced it.
void QuitarMarcaCierre(db::Connection& conexion, int idLiquidacion, qlonglong transaccionCierre) {
    db::Transaction quitar(conexion, TdmSueldos::OpcionesEscritura());
    db::Statement borrar(quitar, QStringLiteral("delete from CIERRES_EN_CURSO where ID_LIQUIDACION = :idliq "
                                                "and TRANSACCION = :tr"));
    borrar.bind(QStringLiteral("idliq"), idLiquidacion);
    borrar.bind(QStringLiteral("tr"), transaccionCierre);
    borrar.execute();
    quitar.commit();
}

} // namespace

ECierreLiquidacion::ECierreLiquidacion(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString ECierreLiquidacion::Mensaje() const {
    return QString::fromStdString(what());
}

// One garnishment payment and one association contribution, computed before anything is written.
struct TCierreLiquidacion::PagoEmbargo {
    int IdLiquidacion = 0;
    int IdPersonal = 0;
    int IdEmbargo = 0;
    data::Money Monto;
    data::Money Saldo;
};

struct TCierreLiquidacion::AporteAsociacion {
    int IdLiquidacion = 0;
    int IdPersonal = 0;
    QString CodAsociacion;
    int PorcEmpleado = 0;
    data::Money ImpEmpleado;
    int PorcEmpleador = 0;
    data::Money ImpEmpleador;
};

// What one closing works with: its transaction, the moment it is made, and what it found.
// A closing that does not reach its commit takes its mark away once its transaction is rolled back,
// so the clerks may write the run's receipts again.
struct TCierreLiquidacion::Proceso {
    Proceso(db::Transaction& t, const QDateTime& momento) : transaccion(t), ahora(momento) {}
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;
    ~Proceso() {
        if (!marcada || !transaccion.isActive())
            return;
        pagosPorLotes.reset();
        aportesPorLotes.reset();
        try {
            transaccion.rollback();
            QuitarMarcaCierre(transaccion.connection(), marcada->first, marcada->second);
        } catch (const db::Error&) {
            // The connection is gone as well: the server rolls the closing's transaction back, so
            // its mark stops nobody and the next writer of the run removes it; the clerk is told
            // why the closing failed by the error on its way.
        }
    }

    db::Transaction& transaccion;
    // The run and the transaction of the closing's mark, while it is set.
    std::optional<std::pair<int, qlonglong>> marcada;
    QDateTime ahora;
    QStringList problemas;
    std::vector<PagoEmbargo> pagos;
    std::vector<AporteAsociacion> aportes;
    std::unique_ptr<TInsercionPorLotes> pagosPorLotes;
    std::unique_ptr<TInsercionPorLotes> aportesPorLotes;
};

// ---- texts of the dialog

QStringList TCierreLiquidacion::Meses() {
    QStringList meses;
    for (int mes = 1; mes <= 12; ++mes)
        meses << QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
    return meses;
}

QStringList TCierreLiquidacion::AnhosPeriodo(int anhoActual) {
    QStringList anhos;
    for (int anho = anhoActual - AnhosAnteriores; anho <= anhoActual + 1; ++anho)
        anhos << QString::number(anho);
    return anhos;
}

QString TCierreLiquidacion::TextoPeriodo(int tipoPago, int indiceMes, const QString& anho) {
    static const QStringList tipos = {QStringLiteral("Pago Semanal "), QStringLiteral("Pago Bisemanal "),
                                      QStringLiteral("Pago Quincenal "), QStringLiteral("Pago Mensual "),
                                      QStringLiteral("Otro Tipo de Pago ")};
    static const QStringList nombres = {
        QStringLiteral("ENERO"),   QStringLiteral("FEBRERO"),   QStringLiteral("MARZO"),
        QStringLiteral("ABRIL"),   QStringLiteral("MAYO"),      QStringLiteral("JUNIO"),
        QStringLiteral("JULIO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SEPTIEMBRE"),
        QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
    const QString tipo = tipoPago >= 0 && tipoPago < tipos.size() ? tipos.at(tipoPago) : QString();
    const QString mes = indiceMes >= 0 && indiceMes < nombres.size() ? nombres.at(indiceMes) : QString();
    return tipo + mes + QStringLiteral(" ") + anho;
}

QString TCierreLiquidacion::ValidarDatos(int indiceMes, const QString& anho, const QDate& desde,
                                         const QDate& hasta) {
    if (indiceMes < 0 || indiceMes > 11)
        return QStringLiteral("Elija el mes del período pagado, de 01 a 12.");
    const QString limpio = anho.trimmed();
    bool numero = false;
    const int valor = limpio.toInt(&numero);
    if (limpio.size() != 4 || !numero || valor < 1900)
        return QStringLiteral("Escriba el año del período pagado con sus cuatro cifras.");
    if (!desde.isValid() || !hasta.isValid())
        return QStringLiteral("Indique las fechas Desde y Hasta del período pagado.");
    if (hasta < desde)
        return QStringLiteral("La fecha Hasta no puede ser anterior a la fecha Desde.");
    return QString();
}

data::Money TCierreLiquidacion::AporteEmpleador(data::Money aporteEmpleado, int porcEmpleado,
                                                int porcEmpleador) {
    if (porcEmpleado <= 0)
        throw ECierreLiquidacion(
            QStringLiteral("El porcentaje de aporte del empleado debe ser mayor que cero."));
    // Rates in ten-thousandths (5 % is 0.0500), each step rounded as every payroll amount is.
    const std::int64_t tasaEmpleado = static_cast<std::int64_t>(porcEmpleado) * 100;
    const std::int64_t tasaEmpleador = static_cast<std::int64_t>(porcEmpleador) * 100;
    std::int64_t dividendo = 0;
    if (__builtin_mul_overflow(aporteEmpleado.raw(), importes::Uno, &dividendo))
        throw ECierreLiquidacion(
            QStringLiteral("El aporte %1 es demasiado grande.").arg(aporteEmpleado.format()));
    const std::int64_t base = importes::Dividir(dividendo, tasaEmpleado);
    try {
        return data::Money::fromRaw(importes::Multiplicar(tasaEmpleador, base));
    } catch (const EintDatoInvalido& e) {
        throw ECierreLiquidacion(e.message());
    }
}

// ---- the closing

TCierreLiquidacion::TCierreLiquidacion(TdmSueldos& datos) : datos_(datos) {}

namespace {

// Problems the message names one by one; past them it only counts. A database an earlier version
// filled with doubled receipts would otherwise give a box taller than the screen.
constexpr int kProblemasNombrados = 15;
// Concepts named for one doubled receipt.
constexpr int kConceptosNombrados = 5;

QString MensajeProblemas(const QStringList& problemas) {
    QStringList lineas = problemas.mid(0, kProblemasNombrados);
    if (problemas.size() > kProblemasNombrados)
        lineas << QStringLiteral("… y %1 problemas más.").arg(problemas.size() - kProblemasNombrados);
    return QStringLiteral("No se puede cerrar la liquidación actual; no se modificó nada.\n\n") +
           lineas.join(QLatin1Char('\n'));
}

// "el concepto 30 está 2 veces en el recibo", or for several concepts the first few of them and how
// many there are: one line for one receipt, however doubled.
QString TextoConceptosRepetidos(const QList<std::pair<QString, int>>& repetidos) {
    if (repetidos.size() == 1)
        return QStringLiteral("el concepto %1 está %2 veces en el recibo.")
            .arg(repetidos.front().first)
            .arg(repetidos.front().second);
    QStringList codigos;
    for (qsizetype i = 0; i < repetidos.size() && i < kConceptosNombrados; ++i)
        codigos << repetidos.at(i).first;
    QString lista = codigos.join(QStringLiteral(", "));
    if (repetidos.size() > kConceptosNombrados)
        lista += QStringLiteral(" y %1 más").arg(repetidos.size() - kConceptosNombrados);
    return QStringLiteral("%1 conceptos están más de una vez en el recibo (%2); quite las líneas repetidas.")
        .arg(repetidos.size())
        .arg(lista);
}

} // namespace

template <typename F> TResultadoCierre TCierreLiquidacion::SinEsperarDeMas(F&& hacer) {
    try {
        return hacer();
    } catch (const db::Error& e) {
        // Another clerk's new run, reactivation or receipt kept what this one needs for longer
        // than the write waits; nothing of this one was written.
        if (!e.isLockConflict())
            throw;
        throw ECierreLiquidacion(
            QStringLiteral("Otro usuario está trabajando con las liquidaciones de la empresa en este "
                           "momento; no se modificó nada.\nEspere a que termine y vuelva a intentarlo."));
    }
}

TResultadoCierre TCierreLiquidacion::NuevaLiquidacion(int idLiquidacionACerrar,
                                                      const TDatosNuevaLiquidacion& datos,
                                                      const QDateTime& ahora) {
    if (!datos.FechaDesde.isValid() || !datos.FechaHasta.isValid())
        throw ECierreLiquidacion(QStringLiteral("Indique las fechas Desde y Hasta del período pagado."));
    return SinEsperarDeMas([&] { return Nueva(idLiquidacionACerrar, datos, ahora); });
}

TResultadoCierre TCierreLiquidacion::CerrarLiquidacion(int idLiquidacion, const QDateTime& ahora) {
    return SinEsperarDeMas([&] { return Cerrar(idLiquidacion, ahora); });
}

TResultadoCierre TCierreLiquidacion::Nueva(int idLiquidacionACerrar, const TDatosNuevaLiquidacion& datos,
                                           const QDateTime& ahora) {
    TResultadoCierre resultado;
    db::Transaction transaccion(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    Proceso proceso(transaccion, ahora);

    const QVariant empresa = db::queryValue(
        transaccion, QStringLiteral("select first 1 ID_EMPRESA from EMPRESAS where EMPRESA_ACTIVA = :si"),
        {{QStringLiteral("si"), kSi}});
    if (Nulo(empresa))
        throw ECierreLiquidacion(
            QStringLiteral("No hay ninguna empresa activa: elija una antes de crear un pago."));
    const int idEmpresa = empresa.toInt();

    // The clerk asked to close the run he saw active: another clerk's new run in the meantime
    // closed it, or made one where there was none, and this request is not his to repeat.
    liquidaciones::TomarEmpresa(transaccion, idEmpresa);
    const std::vector<TLiquidacionEmpresa> activas = liquidaciones::Activas(transaccion, idEmpresa);
    if (idLiquidacionACerrar == 0) {
        if (!activas.empty())
            throw ECierreLiquidacion(
                QStringLiteral("Otro usuario creó la liquidación %1 mientras usted preparaba este pago; no "
                               "se creó el pago nuevo.\nSi quiere cerrarla, vuelva a pedir un pago nuevo.")
                    .arg(activas.front().Nombre()));
    } else {
        const auto cerrar = std::find_if(activas.begin(), activas.end(), [&](const TLiquidacionEmpresa& l) {
            return l.IdLiquidacion == idLiquidacionACerrar;
        });
        if (cerrar == activas.end())
            throw ECierreLiquidacion(MensajeYaCerrada(transaccion, idLiquidacionACerrar));
        CerrarLiquidacion(proceso, *cerrar, resultado);
    }

    resultado.IdLiquidacionNueva = AgregarLiquidacion(proceso, idEmpresa, datos);
    CambiarLiqActualEmpresa(proceso, idEmpresa, resultado.IdLiquidacionNueva);
    transaccion.commit();
    resultado.ErrorRefresco = RefrescarTablas();
    return resultado;
}

TResultadoCierre TCierreLiquidacion::Cerrar(int idLiquidacion, const QDateTime& ahora) {
    TResultadoCierre resultado;
    db::Transaction transaccion(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    Proceso proceso(transaccion, ahora);
    std::optional<TLiquidacionEmpresa> liquidacion = liquidaciones::Leer(transaccion, idLiquidacion);
    if (liquidacion) {
        liquidaciones::TomarEmpresa(transaccion, liquidacion->IdEmpresa);
        liquidacion = liquidaciones::Leer(transaccion, idLiquidacion);
    }
    if (!liquidacion || !liquidacion->Activa)
        throw ECierreLiquidacion(MensajeYaCerrada(transaccion, idLiquidacion));
    CerrarLiquidacion(proceso, *liquidacion, resultado);
    transaccion.commit();
    resultado.ErrorRefresco = RefrescarTablas();
    return resultado;
}

QString TCierreLiquidacion::MensajeYaCerrada(db::Transaction& transaccion, int idLiquidacion) {
    const std::optional<TLiquidacionEmpresa> liquidacion = liquidaciones::Leer(transaccion, idLiquidacion);
    if (!liquidacion)
        return QStringLiteral("La liquidación %1 ya no existe; no se modificó nada.").arg(idLiquidacion);
    if (liquidacion->Activa)
        return QStringLiteral("La liquidación %1 ya no es la liquidación activa de la empresa; no se "
                              "modificó nada.")
            .arg(liquidacion->Nombre());
    return QStringLiteral("La liquidación %1 ya fue cerrada; no se modificó nada.")
        .arg(liquidacion->Nombre());
}

void TCierreLiquidacion::CerrarLiquidacion(Proceso& proceso, const TLiquidacionEmpresa& liquidacion,
                                           TResultadoCierre& resultado) {
    db::Transaction& t = proceso.transaccion;
    const int idLiquidacion = liquidacion.IdLiquidacion;
    const int idEmpresa = liquidacion.IdEmpresa;

    // The clerks are told the run is being closed before its lines are read: a line written after
    // this is refused, and the count below waits for the lines being written at this moment, so
    // what is read next is every line the run will ever have.
    const qlonglong propia =
        db::queryValue(t, QStringLiteral("select current_transaction from rdb$database")).toLongLong();
    MarcarCierreEnCurso(t.connection(), idLiquidacion, propia);
    proceso.marcada = std::make_pair(idLiquidacion, propia);
    liquidaciones::CantidadLineas(t, idLiquidacion);

    ComprobarConceptos(proceso, idLiquidacion);
    PrepararHistoricos(proceso, idLiquidacion);
    if (!proceso.problemas.isEmpty())
        throw ECierreLiquidacion(MensajeProblemas(proceso.problemas));

    // A run reactivated from the history still holds what its first closing wrote: it is
    // replaced, so nothing is counted twice.
    for (const QString& tabla :
         {QStringLiteral("CONCEPTOS_LIQUIDACION"), QStringLiteral("HISTORICO_PAGOS_EMBAR"),
          QStringLiteral("HISTORICO_PAGOS_ASO")}) {
        db::Statement borrar(t, QStringLiteral("delete from %1 where ID_LIQUIDACION = :idliq").arg(tabla));
        borrar.bind(QStringLiteral("idliq"), idLiquidacion);
        borrar.execute();
    }

    // The run copies are made by the server, so a run of thousands of lines closes without a round
    // trip per line: first the lines whose code is a concept of the run's company (the lowest key
    // when the code repeats), then the lines of concepts that are gone, with 0 for the concept.
    const QString insertar = QStringLiteral(
        "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_EMPRESA, ID_LIQUIDACION, ID_PERSONAL, CODIGO, "
        "DESCRIPCION, FORMULA, IMPRIMIR, QUINCENA, TIPO_SIJP, TIPO, TITULO_IMPRESION) ");
    const QString lineas =
        QStringLiteral("R.ID_LIQUIDACION = :idliq and (R.TIPO is null or R.TIPO not in (%1, %2))")
            .arg(tipolinea::Embargo)
            .arg(tipolinea::Asociacion);
    const bool codigosRepetidos =
        !Nulo(db::queryValue(t,
                             QStringLiteral("select first 1 CODIGO from CONCEPTOS where ID_EMPRESA = :idem "
                                            "group by CODIGO having count(*) > 1"),
                             {{QStringLiteral("idem"), idEmpresa}}));
    db::Statement copiar(
        t,
        insertar +
            QStringLiteral("select C.ID_CONCEPTO, :idem, R.ID_LIQUIDACION, R.ID_PERSONAL, R.ITEM, "
                           "coalesce(R.CONCEPTO, ''), coalesce(R.FORMULA, ''), R.IMPRIMIR, "
                           "coalesce(C.QUINCENA, 0), coalesce(C.TIPO_SIJP, 0), R.TIPO, R.CONCEPTO "
                           "from RECIBOS R join CONCEPTOS C on C.CODIGO = R.ITEM and C.ID_EMPRESA = :idem "
                           "where ") +
            lineas +
            (codigosRepetidos ? QStringLiteral(" and not exists (select 1 from CONCEPTOS K where K.CODIGO = "
                                               "C.CODIGO and K.ID_EMPRESA = :idem and K.ID_CONCEPTO < "
                                               "C.ID_CONCEPTO)")
                              : QString()));
    copiar.bind(QStringLiteral("idliq"), idLiquidacion);
    copiar.bind(QStringLiteral("idem"), idEmpresa);
    copiar.execute();
    db::Statement copiarSinConcepto(
        t,
        insertar +
            QStringLiteral(
                "select 0, :idem, R.ID_LIQUIDACION, R.ID_PERSONAL, R.ITEM, coalesce(R.CONCEPTO, ''), "
                "coalesce(R.FORMULA, ''), R.IMPRIMIR, 0, 0, R.TIPO, R.CONCEPTO from RECIBOS R where ") +
            lineas +
            QStringLiteral(" and not exists (select 1 from CONCEPTOS_LIQUIDACION X where X.ID_LIQUIDACION = "
                           "R.ID_LIQUIDACION and X.ID_PERSONAL = R.ID_PERSONAL and X.CODIGO = R.ITEM)"));
    copiarSinConcepto.bind(QStringLiteral("idliq"), idLiquidacion);
    copiarSinConcepto.bind(QStringLiteral("idem"), idEmpresa);
    copiarSinConcepto.execute();
    resultado.ConceptosCopiados = static_cast<int>(copiar.affectedRows() + copiarSinConcepto.affectedRows());

    for (const PagoEmbargo& pago : proceso.pagos)
        RegistrarPagoEmbargo(proceso, pago);
    for (const AporteAsociacion& aporte : proceso.aportes)
        RegistrarAporteAsociacion(proceso, aporte);
    for (TInsercionPorLotes* lote : {proceso.pagosPorLotes.get(), proceso.aportesPorLotes.get()}) {
        if (lote != nullptr)
            lote->Terminar();
    }
    resultado.PagosEmbargo = static_cast<int>(proceso.pagos.size());
    resultado.AportesAsociacion = static_cast<int>(proceso.aportes.size());

    // Last, so the run's row, which every receipt writer reads, is held by this transaction only
    // for the moment until its commit; the mark goes with the same commit.
    db::Statement cerrar(t, QStringLiteral("update LIQUIDACIONES set ACTIVA = :no, FECHA_DE_PAGO = :fecha "
                                           "where ID_LIQUIDACION = :idliq and ACTIVA = :si"));
    cerrar.bind(QStringLiteral("no"), kNo);
    cerrar.bind(QStringLiteral("si"), kSi);
    cerrar.bind(QStringLiteral("fecha"), proceso.ahora.date());
    cerrar.bind(QStringLiteral("idliq"), idLiquidacion);
    cerrar.execute();
    if (cerrar.affectedRows() != 1)
        throw ECierreLiquidacion(MensajeYaCerrada(t, idLiquidacion));
    db::Statement quitarMarca(t,
                              QStringLiteral("delete from CIERRES_EN_CURSO where ID_LIQUIDACION = :idliq"));
    quitarMarca.bind(QStringLiteral("idliq"), idLiquidacion);
    quitarMarca.execute();
    resultado.IdLiquidacionCerrada = idLiquidacion;
}

void TCierreLiquidacion::ComprobarConceptos(Proceso& proceso, int idLiquidacion) {
    // A run copy is keyed by run, employee and code: a line without code, or a code twice in one
    // receipt, could not be recorded.
    db::Statement leer(
        proceso.transaccion,
        QStringLiteral("select D.ID_PERSONAL, D.ITEM, D.LINEAS, ") + kColumnasEmpleado +
            QStringLiteral(" from (select ID_PERSONAL, ITEM, count(*) as LINEAS from RECIBOS "
                           "where ID_LIQUIDACION = :idliq and (TIPO is null or TIPO not in (%1, %2)) "
                           "group by ID_PERSONAL, ITEM having count(*) > 1 or ITEM is null) D "
                           "left join PERSONAL P on P.ID_PERSONAL = D.ID_PERSONAL "
                           "order by D.ID_PERSONAL, D.ITEM")
                .arg(tipolinea::Embargo)
                .arg(tipolinea::Asociacion));
    leer.bind(QStringLiteral("idliq"), idLiquidacion);
    leer.open();
    // The rows come employee by employee: each receipt is told in one line.
    int idPersonal = 0;
    QString empleado;
    QList<std::pair<QString, int>> repetidos;
    const auto contarRecibo = [&] {
        if (!repetidos.isEmpty())
            proceso.problemas << empleado + QStringLiteral(": ") + TextoConceptosRepetidos(repetidos);
        repetidos.clear();
    };
    while (leer.next()) {
        if (leer.value(0).toInt() != idPersonal || empleado.isEmpty()) {
            contarRecibo();
            idPersonal = leer.value(0).toInt();
            empleado = TextoEmpleado(leer, 3, idPersonal);
        }
        if (Nulo(leer.value(1)))
            proceso.problemas << empleado +
                                     QStringLiteral(": una línea del recibo no tiene código de concepto.");
        else
            repetidos.append({leer.value(1).toString(), leer.value(2).toInt()});
    }
    contarRecibo();
}

void TCierreLiquidacion::PrepararHistoricos(Proceso& proceso, int idLiquidacion) {
    db::Transaction& t = proceso.transaccion;
    db::Statement leer(
        t, QStringLiteral("select R.ID_PERSONAL, R.TIPO, R.FORMULA, R.IMPORTE, R.CONCEPTO, ") +
               kColumnasEmpleado +
               QStringLiteral(" from RECIBOS R left join PERSONAL P on P.ID_PERSONAL = R.ID_PERSONAL "
                              "where R.ID_LIQUIDACION = :idliq and R.TIPO in (%1, %2) "
                              "order by R.ID_PERSONAL, R.ID_RECIBOS")
                   .arg(tipolinea::Embargo)
                   .arg(tipolinea::Asociacion));
    leer.bind(QStringLiteral("idliq"), idLiquidacion);
    struct Linea {
        int IdPersonal = 0;
        int Tipo = 0;
        QString Formula;
        std::optional<data::Money> Importe;
        QString Empleado;
        QString Concepto;
    };
    std::vector<Linea> lineas;
    QList<int> embargos; // the garnishments the lines pay
    leer.open();
    while (leer.next()) {
        const int idPersonal = leer.value(0).toInt();
        lineas.push_back({idPersonal, leer.value(1).toInt(), leer.value(2).toString(), Importe(leer.value(3)),
                          TextoEmpleado(leer, 5, idPersonal), leer.value(4).toString()});
        bool entero = false;
        const int idEmbargo = lineas.back().Formula.trimmed().toInt(&entero);
        if (lineas.back().Tipo == tipolinea::Embargo && entero)
            embargos.append(idEmbargo);
    }

    // Balance before this run of each garnishment: the newest payment of an earlier run, else the
    // garnishment's total. Earlier runs only, so a reactivated run is not charged its own payment.
    // The payments of this run then take each balance down in turn, so two lines of one
    // garnishment pay it one after the other.
    QHash<int, data::Money> saldos = SaldosAnteriores(t, idLiquidacion, embargos);
    // The garnishments' totals and the associations' rates, each read once rather than per line.
    QHash<int, std::optional<data::Money>> totales;
    {
        db::Statement leerTotales(t, QStringLiteral("select ID_EMBARGO, MONTO from EMBARGOS_EMPLEADOS"));
        leerTotales.open();
        while (leerTotales.next())
            totales.insert(leerTotales.value(0).toInt(), Importe(leerTotales.value(1)));
    }
    // Keyed as the database compares codes: trailing blanks do not count.
    const auto claveCodigo = [](const QString& codigo) {
        qsizetype fin = codigo.size();
        while (fin > 0 && codigo.at(fin - 1) == QLatin1Char(' '))
            --fin;
        return codigo.left(fin);
    };
    QHash<QString, std::pair<int, int>> porcentajes; // employee's and employer's rate
    {
        db::Statement leerAsociaciones(
            t, QStringLiteral("select COD_ASOCIACION, PORC_APORTE_EMP, PORC_APORTE_EMPRE from "
                              "ASOCIACIONES_SOLIDARISTAS"));
        leerAsociaciones.open();
        while (leerAsociaciones.next())
            porcentajes.insert(claveCodigo(leerAsociaciones.value(0).toString()),
                               {leerAsociaciones.value(1).toInt(), leerAsociaciones.value(2).toInt()});
    }
    QSet<QString> vistos; // "employee/kind/key" of the lines already taken

    for (const Linea& linea : lineas) {
        const int idPersonal = linea.IdPersonal;
        const int tipo = linea.Tipo;
        const QString& formula = linea.Formula;
        const std::optional<data::Money>& importe = linea.Importe;
        const QString& empleado = linea.Empleado;
        const QString& concepto = linea.Concepto;

        if (tipo == tipolinea::Embargo) {
            bool entero = false;
            const int idEmbargo = formula.trimmed().toInt(&entero);
            if (!entero) {
                proceso.problemas << empleado + QStringLiteral(
                                                    ": la línea de embargo \"%1\" no indica qué embargo paga "
                                                    "(\"%2\" no es una clave de embargo).")
                                                    .arg(concepto, formula);
                continue;
            }
            if (!importe) {
                proceso.problemas
                    << empleado +
                           QStringLiteral(": la línea de embargo \"%1\" no tiene importe.").arg(concepto);
                continue;
            }
            const QString clave = QStringLiteral("%1/E/%2").arg(idPersonal).arg(idEmbargo);
            if (vistos.contains(clave)) {
                proceso.problemas << empleado + QStringLiteral(
                                                    ": el embargo \"%1\" está más de una vez en el recibo.")
                                                    .arg(concepto);
                continue;
            }
            vistos.insert(clave);
            if (!saldos.contains(idEmbargo)) {
                const std::optional<data::Money> saldo = totales.value(idEmbargo);
                if (!saldo) {
                    proceso.problemas
                        << empleado + QStringLiteral(": el embargo \"%1\" (clave %2) ya no existe y no tiene "
                                                     "pagos anteriores de los que tomar el saldo.")
                                          .arg(concepto)
                                          .arg(idEmbargo);
                    continue;
                }
                saldos.insert(idEmbargo, *saldo);
            }
            // What was paid is what the receipt shows.
            const data::Money pagado = importe->toCents();
            const data::Money saldo = saldos.value(idEmbargo) - pagado;
            saldos.insert(idEmbargo, saldo);
            proceso.pagos.push_back({idLiquidacion, idPersonal, idEmbargo, pagado, saldo});
            continue;
        }

        // An association line: FORMULA holds the association's code.
        const auto tasas = porcentajes.constFind(claveCodigo(formula));
        const bool existe = tasas != porcentajes.constEnd();
        const int porcEmpleado = existe ? tasas->first : 0;
        const int porcEmpleador = existe ? tasas->second : 0;
        if (!existe) {
            proceso.problemas << empleado +
                                     QStringLiteral(": la asociación solidarista \"%1\" (código %2) ya no "
                                                    "existe.")
                                         .arg(concepto, formula);
            continue;
        }
        if (porcEmpleado <= 0) {
            proceso.problemas << empleado +
                                     QStringLiteral(": la asociación solidarista \"%1\" (código %2) no tiene "
                                                    "un porcentaje de aporte del empleado mayor que cero.")
                                         .arg(concepto, formula);
            continue;
        }
        if (!importe) {
            proceso.problemas << empleado +
                                     QStringLiteral(": la línea de la asociación solidarista \"%1\" no tiene "
                                                    "importe.")
                                         .arg(concepto);
            continue;
        }
        const QString clave = QStringLiteral("%1/A/%2").arg(idPersonal).arg(formula);
        if (vistos.contains(clave)) {
            proceso.problemas << empleado +
                                     QStringLiteral(": la asociación solidarista \"%1\" está más de una vez "
                                                    "en el recibo.")
                                         .arg(concepto);
            continue;
        }
        vistos.insert(clave);
        try {
            const data::Money aportado = importe->toCents();
            proceso.aportes.push_back({idLiquidacion, idPersonal, formula, porcEmpleado, aportado,
                                       porcEmpleador,
                                       AporteEmpleador(aportado, porcEmpleado, porcEmpleador).toCents()});
        } catch (const ECierreLiquidacion& e) {
            proceso.problemas << empleado + QStringLiteral(": ") + e.Mensaje();
        }
    }
}

void TCierreLiquidacion::RegistrarPagoEmbargo(Proceso& proceso, const PagoEmbargo& pago) {
    if (!proceso.pagosPorLotes) {
        proceso.pagosPorLotes = std::make_unique<TInsercionPorLotes>(
            proceso.transaccion, QStringLiteral("HISTORICO_PAGOS_EMBAR"),
            QStringList{QStringLiteral("FECHA"), QStringLiteral("HORA"), QStringLiteral("ID_EMBARGO"),
                        QStringLiteral("ID_LIQUIDACION"), QStringLiteral("ID_PERSONAL"),
                        QStringLiteral("MONTO"), QStringLiteral("SALDO_ACTUAL")});
    }
    proceso.pagosPorLotes->Agregar({proceso.ahora.date(), proceso.ahora.time(), pago.IdEmbargo,
                                    pago.IdLiquidacion, pago.IdPersonal, Columna(pago.Monto),
                                    Columna(pago.Saldo)});
}

void TCierreLiquidacion::RegistrarAporteAsociacion(Proceso& proceso, const AporteAsociacion& aporte) {
    if (!proceso.aportesPorLotes) {
        proceso.aportesPorLotes = std::make_unique<TInsercionPorLotes>(
            proceso.transaccion, QStringLiteral("HISTORICO_PAGOS_ASO"),
            QStringList{QStringLiteral("ID_LIQUIDACION"), QStringLiteral("COD_ASOCIACION"),
                        QStringLiteral("ID_PERSONAL"), QStringLiteral("IMP_APORTE_EMP"),
                        QStringLiteral("IMP_APORTE_EMPRE"), QStringLiteral("PORC_APORTE_EMPRE"),
                        QStringLiteral("PORC_APORTE_EMP"), QStringLiteral("FECHA_HORA")});
    }
    proceso.aportesPorLotes->Agregar({aporte.IdLiquidacion, aporte.CodAsociacion, aporte.IdPersonal,
                                      Columna(aporte.ImpEmpleado), Columna(aporte.ImpEmpleador),
                                      aporte.PorcEmpleador, aporte.PorcEmpleado, proceso.ahora});
}

int TCierreLiquidacion::AgregarLiquidacion(Proceso& proceso, int idEmpresa,
                                           const TDatosNuevaLiquidacion& datos) {
    db::Transaction& t = proceso.transaccion;
    const int id =
        db::queryValue(t, QStringLiteral("select gen_id(GEN_ID_LIQUIDACION, 1) from rdb$database")).toInt();
    db::Statement insertar(
        t,
        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, FECHA_DESDE, FECHA_HASTA, "
                       "PERIODO_LIQUIDADO, PERIODO_DEPOSITADO, ACTIVA, COD_IDENTIFICADOR, BANCO, NRO_LEY, "
                       "TIPO_LIQUIDACION, ID_EMPRESA) values (:id, :desde, :desde, :hasta, :liquidado, "
                       ":depositado, :si, 0, '', '', '', :idem)"));
    insertar.bind(QStringLiteral("id"), id);
    insertar.bind(QStringLiteral("desde"), datos.FechaDesde);
    insertar.bind(QStringLiteral("hasta"), datos.FechaHasta);
    insertar.bind(QStringLiteral("liquidado"), datos.Periodo.left(kAnchoPeriodoLiquidado));
    insertar.bind(QStringLiteral("depositado"), datos.Periodo.left(kAnchoPeriodoDepositado));
    insertar.bind(QStringLiteral("si"), kSi);
    insertar.bind(QStringLiteral("idem"), idEmpresa);
    insertar.execute();
    return id;
}

void TCierreLiquidacion::CambiarLiqActualEmpresa(Proceso& proceso, int idEmpresa, int idLiquidacion) {
    db::Statement cambiar(proceso.transaccion,
                          QStringLiteral("update EMPRESAS set LIQ_ACTIVA = :liq where ID_EMPRESA = :idem"));
    cambiar.bind(QStringLiteral("liq"), idLiquidacion);
    cambiar.bind(QStringLiteral("idem"), idEmpresa);
    cambiar.execute();
}

QString TCierreLiquidacion::RefrescarTablas() {
    return refresco::RefrescarTablas(
        {datos_.ibtbLiquidaciones, datos_.ibtbEmpresas, datos_.ibtbConceptosLiquidacion,
         datos_.ibtbHistoricoAporteEmbago, datos_.ibtbHistoricoAporteAsiciacion},
        QStringLiteral("La liquidación quedó guardada, pero no se pudo volver a leer la tabla %1: %2"));
}
