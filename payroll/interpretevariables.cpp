/*
 * Answers the named variables of payroll formulas for one receipt at a time, with the fixed-point
 * arithmetic behind the answers. Amounts are integers in ten-thousandths. The importes functions
 * convert database values to that scale and add, multiply and divide with overflow checks and ties
 * to even. TInterpreteVariables keeps one current receipt; each variable asks Necesitar for the
 * parts it needs, and only missing parts are read. When the receipt changes, the parts it used are
 * remembered, so the next receipt's first read fetches them together.
 */
#include "payroll/interpretevariables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace importes {

namespace {

// 2^63 as a long double: the first value past the 64-bit range.
constexpr long double Limite64 = 9223372036854775808.0L;

std::int64_t Potencia10(int exponente) {
    std::int64_t p = 1;
    for (int i = 0; i < exponente; ++i)
        p *= 10;
    return p;
}

[[noreturn]] void FueraDeRango() {
    throw EintDatoInvalido(QStringLiteral("El importe está fuera del rango que el sistema puede calcular."));
}

} // namespace

std::optional<std::int64_t> DesdeExtendido(long double valor) {
    if (!std::isfinite(valor))
        return std::nullopt;
    // The program never leaves the default rounding mode: to nearest, halves to even.
    const long double entero = std::nearbyint(valor);
    // The range is half-open like a 64-bit integer: -2^63 is kept, 2^63 is refused. The check is
    // on the rounded value, and 2.5 rounds to 2 while 3.5 rounds to 4.
    if (entero >= Limite64 || entero < -Limite64)
        return std::nullopt;
    return static_cast<std::int64_t>(entero);
}

// Rounds to nearest with ties to even, taking the divisor as positive: 7/2 gives 4, 5/2 gives 2,
// -7/2 gives -4, and 8/3 gives 3 since the remainder is past half.
std::int64_t Dividir(std::int64_t a, std::int64_t divisor) {
    std::int64_t cociente = a / divisor;
    const std::int64_t resto = a % divisor;
    if (resto != 0) {
        const std::int64_t doble = 2 * (resto < 0 ? -resto : resto);
        const std::int64_t signo = (resto < 0) ? -1 : 1;
        if (doble > divisor || (doble == divisor && cociente % 2 != 0))
            cociente += signo;
    }
    return cociente;
}

// Scale 2 raw 1234 (12.34) becomes 123400, and an overflowing scale-up throws. Scale 6 raw 1234550
// becomes 12346, the tie rounded to even.
std::int64_t DesdeNumeric(const db::Numeric& valor) {
    if (valor.scale == 4)
        return valor.raw;
    if (valor.scale < 4) {
        std::int64_t resultado = 0;
        if (__builtin_mul_overflow(valor.raw, Potencia10(4 - valor.scale), &resultado))
            FueraDeRango();
        return resultado;
    }
    return Dividir(valor.raw, Potencia10(valor.scale - 4));
}

std::int64_t DesdeColumna(const QVariant& valor) {
    // A null or missing column value counts as zero rather than failing.
    if (!valor.isValid() || valor.isNull())
        return 0;
    if (valor.metaType() == QMetaType::fromType<db::Numeric>())
        return DesdeNumeric(valor.value<db::Numeric>());
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        std::int64_t resultado = 0;
        // Integers are scaled exactly, with an overflow check instead of a double's rounding.
        if (__builtin_mul_overflow(valor.toLongLong(), Uno, &resultado))
            FueraDeRango();
        return resultado;
    }
    default:
        break;
    }
    // Any other type goes through a double, scaled and rounded once; NaN or an out-of-range result
    // throws.
    const auto resultado = DesdeExtendido(static_cast<long double>(valor.toDouble()) * Uno);
    if (!resultado)
        FueraDeRango();
    return *resultado;
}

std::int64_t Sumar(std::int64_t a, std::int64_t b) {
    std::int64_t suma = 0;
    if (__builtin_add_overflow(a, b, &suma))
        FueraDeRango();
    return suma;
}

std::int64_t Multiplicar(std::int64_t a, std::int64_t b) {
    std::int64_t producto = 0;
    if (__builtin_mul_overflow(a, b, &producto))
        FueraDeRango();
    // The overflow check is on the raw product of two scaled values, before it is brought back to
    // four places. A product can be refused even when the rescaled result would fit.
    return Dividir(producto, Uno);
}

QString TextoEntero(std::int64_t diezmilesimos) {
    const bool negativo = diezmilesimos < 0;
    // Unsigned, so the most negative amount has a magnitude too.
    const std::uint64_t magnitud =
        negativo ? 0 - static_cast<std::uint64_t>(diezmilesimos) : static_cast<std::uint64_t>(diezmilesimos);
    // Rounds the magnitude with halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
    const std::uint64_t entero = (magnitud + Uno / 2) / Uno;
    // Tested before the sign is added, so -0.4 gives "0" rather than "-0".
    if (entero == 0)
        return QStringLiteral("0");
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(entero);
}

} // namespace importes

// The text is stored as UTF-8 in std::runtime_error and message() reads it back the same way, so
// accented messages keep their letters.
EintDatoInvalido::EintDatoInvalido(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EintDatoInvalido::message() const {
    return QString::fromStdString(what());
}

namespace {

// Positions in Variables(): TraerValor turns a name into its index there and switches on these
// values, so both lists must keep the same order.
enum Variable {
    VarBasico,
    VarBruto,
    VarAguinaldo,
    VarVacaciones,
    VarImpuestoSalario,
    VarCategoria,
    VarCategoria2,
    VarCategoria3,
    VarCantidad,
    VarImporte,
    VarAusencias,
    VarSumaRemunerativa,
};

// The year-end bonus counts from 1 December of last year to 30 November (or today), the
// vacations the last six months: one range holds both.
QDate DesdeAguinaldo(const QDate& hoy) {
    return QDate(hoy.year() - 1, 12, 1);
}

QDate DesdeVacaciones(const QDate& hoy) {
    // addMonths keeps the day, or takes the last day of a shorter month (31 August: 28 February).
    return hoy.addMonths(-6);
}

} // namespace

TInterpreteVariables::TInterpreteVariables(db::Connection& conexion, db::Transaction& lectura,
                                           const TTramosImpuestoSalario& tramos, const QDate& hoy)
    : tramos_(tramos), hoy_(hoy), lectura_(lectura) {
    // The connection is used only for this check; reads go through the transaction.
    if (&lectura.connection() != &conexion)
        throw std::invalid_argument("TInterpreteVariables: the transaction belongs to another connection");
    if (!hoy.isValid())
        throw std::invalid_argument("TInterpreteVariables: invalid date");
}

TInterpreteVariables::~TInterpreteVariables() = default;

void TInterpreteVariables::Aprender() {
    // A receipt whose values asked for nothing (all its lines had amounts, or need no variable)
    // says nothing about the next one.
    if (recibo_.Usadas == 0)
        return;
    // What is learnt replaces what the previous receipt taught. After a receipt that used only
    // Empleado, the next one first reads just that.
    aprendidas_ = recibo_.Usadas;
    cerradasAprendidas_ = recibo_.CerradasUsadas;
}

void TInterpreteVariables::Olvidar(const QDate& hoy) {
    if (!hoy.isValid())
        throw std::invalid_argument("TInterpreteVariables: invalid date");
    // Learns from the receipt in progress before dropping it, so a change of date keeps the hint
    // for the next receipt.
    Aprender();
    hoy_ = hoy;
    recibo_ = Recibo();
}

TInterpreteVariables::Recibo& TInterpreteVariables::ReciboDe(int idPersonal, int idEmpresa,
                                                             int idLiquidacion) {
    // A different employee, company or run starts a new receipt: the old one is learnt from, and
    // all it read or noted, Anotado too, is dropped.
    if (recibo_.IdPersonal != idPersonal || recibo_.IdEmpresa != idEmpresa ||
        recibo_.IdLiquidacion != idLiquidacion) {
        Aprender();
        recibo_ = Recibo();
        recibo_.IdPersonal = idPersonal;
        recibo_.IdEmpresa = idEmpresa;
        recibo_.IdLiquidacion = idLiquidacion;
    }
    return recibo_;
}

TEntradasRecibo TInterpreteVariables::EmpezarRecibo(int idPersonal, int idEmpresa, int idLiquidacion,
                                                    const QDate& hoy, unsigned otras) {
    Olvidar(hoy);
    Recibo& r = ReciboDe(idPersonal, idEmpresa, idLiquidacion);
    // Olvidar first, so Pedido uses the new date. The first read merges the caller's extra parts
    // with what the last receipt used, so a usual receipt needs one read.
    TEntradasRecibo leidas = lectura_.Leer(Pedido(r, otras | aprendidas_, cerradasAprendidas_));
    Guardar(r, leidas.Variables);
    return leidas;
}

TPedidoRecibo TInterpreteVariables::Pedido(const Recibo& r, unsigned partes, int cerradas) const {
    TPedidoRecibo pedido;
    pedido.Partes = partes;
    pedido.IdPersonal = r.IdPersonal;
    pedido.IdEmpresa = r.IdEmpresa;
    pedido.IdLiquidacion = r.IdLiquidacion;
    // The earlier start lets one read serve both the bonus and the vacations. In March the
    // vacations reach back to September and set it; in October the 1 December of last year does.
    pedido.Desde = std::min(DesdeAguinaldo(hoy_), DesdeVacaciones(hoy_));
    pedido.Hasta = hoy_;
    pedido.InicioMes = QDate(hoy_.year(), hoy_.month(), 1);
    // The closed-run count is sent only when the Cerradas part is asked for.
    pedido.Cerradas = (partes & partesrecibo::Cerradas) != 0 ? cerradas : 0;
    return pedido;
}

void TInterpreteVariables::Guardar(Recibo& r, const TVariablesLeidas& leidas) {
    TVariablesLeidas& g = r.Leidas;
    // Copies only the groups this read reports, so a later partial read adds to the receipt
    // without clearing groups read before.
    if (leidas.Partes & partesrecibo::Empleado) {
        g.Basico = leidas.Basico;
        g.NroCategoria = leidas.NroCategoria;
        g.IdCategoria = leidas.IdCategoria;
        g.ValorCategoria = leidas.ValorCategoria;
    }
    if (leidas.Partes & partesrecibo::Actual) {
        g.ActualTodas = leidas.ActualTodas;
        g.ActualEmpresa = leidas.ActualEmpresa;
        g.FechaPagoActual = leidas.FechaPagoActual;
    }
    if (leidas.Partes & partesrecibo::Pagadas) {
        g.Pagadas = leidas.Pagadas;
        g.PagadasDesde = leidas.PagadasDesde;
        g.PagadasHasta = leidas.PagadasHasta;
    }
    if (leidas.Partes & partesrecibo::Anterior)
        g.BrutoAnterior = leidas.BrutoAnterior;
    if (leidas.Partes & partesrecibo::Cerradas) {
        g.Cerradas = leidas.Cerradas;
        g.CerradasPedidas = leidas.CerradasPedidas;
    }
    g.Partes |= leidas.Partes;
}

void TInterpreteVariables::Necesitar(Recibo& r, unsigned partes, int cerradas) {
    // Usage is recorded even when nothing must be read, since Aprender teaches the next receipt
    // from Usadas.
    r.Usadas |= partes;
    r.CerradasUsadas = std::max(r.CerradasUsadas, cerradas);
    const TVariablesLeidas& g = r.Leidas;
    // Parts already read are not asked again, except closed runs when more are needed. If 3 were
    // asked and 3 came back, a need for 5 reads again; if only 2 came back, there are no more.
    unsigned faltan = partes & ~g.Partes;
    // Fewer runs than were asked for are all there are.
    if ((partes & ~faltan & partesrecibo::Cerradas) != 0 && cerradas > g.CerradasPedidas &&
        static_cast<int>(g.Cerradas.size()) >= g.CerradasPedidas)
        faltan |= partesrecibo::Cerradas;
    if (faltan == 0)
        return;
    // The receipt's first read brings what the last receipt needed too.
    if (g.Partes == 0)
        faltan |= aprendidas_;
    // The count asked is the larger of this need and the learnt one, so a reread never brings
    // fewer runs than the last receipt used.
    Guardar(r, lectura_.Leer(Pedido(r, faltan, std::max(cerradas, cerradasAprendidas_))).Variables);
}

void TInterpreteVariables::AnotarImporte(int idPersonal, int idEmpresa, int idLiquidacion, int tipo,
                                         std::int64_t importe) {
    // Only remunerative lines count in what the variables sum.
    if (tipo != 1)
        return;
    Recibo& r = ReciboDe(idPersonal, idEmpresa, idLiquidacion);
    // Overflow throws. Keys of another receipt start that receipt, dropping what was noted for the
    // previous one.
    r.Anotado = importes::Sumar(r.Anotado, importe);
}

const QStringList& TInterpreteVariables::Variables() {
    static const QStringList nombres{QStringLiteral("BASICO"),
                                     QStringLiteral("BRUTO"),
                                     QStringLiteral("AGUINALDO"),
                                     QStringLiteral("VACACIONES"),
                                     QStringLiteral("IMPUESTO_SALARIO"),
                                     QStringLiteral("%CATEG%"),
                                     QStringLiteral("%CATEG2%"),
                                     QStringLiteral("%CATEG3%"),
                                     QStringLiteral("CAN"),
                                     QStringLiteral("IMP"),
                                     QStringLiteral("AUSENCIAS"),
                                     QStringLiteral("SUMAREM(CAN)")};
    return nombres;
}

QString TInterpreteVariables::TraerValor(const QString& nombre, int idPersonal, int idEmpresa,
                                         int idLiquidacion, int cantidad, std::int64_t importe) {
    const QStringList& nombres = Variables();
    int numero = -1;
    for (int i = 0; i < nombres.size(); ++i) {
        // Exact but case-insensitive: "bruto" finds BRUTO, "BRUTO " with a space does not.
        if (nombres.at(i).compare(nombre, Qt::CaseInsensitive) == 0) {
            numero = i;
            break;
        }
    }
    // An unknown name is answered with a text, not an exception, and the current receipt is left
    // as it is.
    if (numero < 0)
        return QStringLiteral("Variable Desconocida : ") + nombre;
    // These three come from the arguments alone, so they neither read the database nor change the
    // current receipt.
    switch (numero) {
    case VarCantidad:
        return QString::number(cantidad);
    case VarImporte:
        return importes::TextoEntero(importe);
    case VarAusencias:
        // Nothing in the system records what this variable should measure.
        return QString();
    default:
        break;
    }
    Recibo& r = ReciboDe(idPersonal, idEmpresa, idLiquidacion);
    switch (numero) {
    case VarBasico:
        return importes::TextoEntero(Basico(r));
    case VarBruto:
        return importes::TextoEntero(BrutoActual(r));
    case VarAguinaldo:
        return importes::TextoEntero(Aguinaldo(r));
    case VarVacaciones:
        return importes::TextoEntero(Vacaciones(r, cantidad));
    case VarImpuestoSalario:
        return importes::TextoEntero(ImpuestoSalario(r));
    // All three category names give the employee's own category value, whatever his table number.
    case VarCategoria:
    case VarCategoria2:
    case VarCategoria3:
        return importes::TextoEntero(Categoria(r));
    // Only SUMAREM(CAN) reaches here; cantidad is how many closed runs it sums.
    case VarSumaRemunerativa:
    default:
        return importes::TextoEntero(SumaRemunerativaAnterior(r, cantidad));
    }
}

std::int64_t TInterpreteVariables::Basico(Recibo& r) {
    Necesitar(r, partesrecibo::Empleado);
    return r.Leidas.Basico;
}

std::int64_t TInterpreteVariables::BrutoActual(Recibo& r) {
    Necesitar(r, partesrecibo::Actual);
    // The company gross read for this run plus the remunerative amounts noted so far in this
    // computation.
    return importes::Sumar(r.Leidas.ActualEmpresa, r.Anotado);
}

std::int64_t TInterpreteVariables::Pagado(Recibo& r, const QDate& desde, const QDate& hasta) {
    Necesitar(r, partesrecibo::Pagadas | partesrecibo::Actual);
    const TVariablesLeidas& g = r.Leidas;
    // Pedido reads from the earlier of the two starts up to hoy_, so both callers' ranges fit
    // inside; a wider range is a programming error, not bad data.
    if (desde < g.PagadasDesde || hasta > g.PagadasHasta)
        throw std::logic_error("TInterpreteVariables: the runs read do not cover the range");
    const auto pagadaEnRango = [&](const QDate& fecha) {
        return fecha.isValid() && fecha >= desde && fecha <= hasta;
    };
    std::int64_t suma = 0;
    for (const TCorridaLeida& corrida : g.Pagadas) {
        // A run with an invalid pay date never counts.
        if (pagadaEnRango(corrida.FechaPago))
            suma = importes::Sumar(suma, corrida.Suma);
    }
    // The run computed counts when it is paid in the range, like any other.
    if (pagadaEnRango(g.FechaPagoActual))
        suma = importes::Sumar(importes::Sumar(suma, g.ActualTodas), r.Anotado);
    return suma;
}

std::int64_t TInterpreteVariables::Aguinaldo(Recibo& r) {
    // One twelfth of the remunerative pay from December of last year to November of this one.
    const QDate hasta = std::min(QDate(hoy_.year(), 11, 30), hoy_);
    return importes::Dividir(Pagado(r, DesdeAguinaldo(hoy_), hasta), 12);
}

std::int64_t TInterpreteVariables::Vacaciones(Recibo& r, int cantidad) {
    // The average daily remunerative pay of the last six months, times the days asked for. The
    // division by 180 is exact only in extended precision; it is rounded once, at the end.
    const std::int64_t suma = Pagado(r, DesdeVacaciones(hoy_), hoy_);
    // In raw units a six-month sum of 1800000 gives 10000 a day, and 3 days give 30000; a negative
    // cantidad gives a negative amount.
    const auto valor = importes::DesdeExtendido(static_cast<long double>(suma) / 6 / 30 * cantidad);
    if (!valor)
        throw EintDatoInvalido(
            QStringLiteral("El importe está fuera del rango que el sistema puede calcular."));
    return *valor;
}

std::int64_t TInterpreteVariables::Tramo(const std::optional<double>& valor, const char* columna) const {
    // The setting comes back scaled to ten-thousandths; a missing, NaN or out-of-range one throws
    // naming its key.
    const auto diezmilesimos =
        valor ? importes::DesdeExtendido(static_cast<long double>(*valor) * importes::Uno) : std::nullopt;
    if (!diezmilesimos)
        throw EintDatoInvalido(
            QStringLiteral("El valor %1 del archivo de configuración está vacío o no es un número.")
                .arg(QLatin1String(columna)));
    return *diezmilesimos;
}

std::int64_t TInterpreteVariables::ImpuestoSobre(std::int64_t bruto) const {
    // A rate of 10 becomes 0.1 in scaled form, so Multiplicar by it takes a tenth.
    const std::int64_t tasaUno = importes::Dividir(Tramo(tramos_.PorcentajeUno, "IMP_SALARIO_PORC_UNO"), 100);
    const std::int64_t tasaDos = importes::Dividir(Tramo(tramos_.PorcentajeDos, "IMP_SALARIO_PORC_DOS"), 100);
    const std::int64_t limiteUno = Tramo(tramos_.CantidadUno, "IMP_SALARIO_CANT_UNO");
    const std::int64_t limiteDos = Tramo(tramos_.CantidadDos, "IMP_SALARIO_CANT_DOS");
    // Each rate taxes only the part of the gross inside its own band, so a raise never lowers
    // the tax.
    std::int64_t impuesto = 0;
    // With limits 1000 and 3000 and rates 10 and 20, a gross of 4000 pays 200 on 1000 to 3000 and
    // 200 above, 400 in all; 2000 pays 100. If the second limit is below the first, band one is
    // empty and band two starts at the first.
    const std::int64_t enTramoUno = std::min(bruto, limiteDos) - limiteUno;
    if (enTramoUno > 0)
        impuesto += importes::Multiplicar(enTramoUno, tasaUno);
    const std::int64_t enTramoDos = bruto - std::max(limiteDos, limiteUno);
    if (enTramoDos > 0)
        impuesto += importes::Multiplicar(enTramoDos, tasaDos);
    return impuesto;
}

std::int64_t TInterpreteVariables::ImpuestoSalario(Recibo& r) {
    // The tax is monthly: the gross of the employee's latest other run paid this month joins it.
    // The current run never counts as its own previous run, or its gross would be taxed twice.
    Necesitar(r, partesrecibo::Anterior | partesrecibo::Actual);
    return ImpuestoSobre(importes::Sumar(BrutoActual(r), r.Leidas.BrutoAnterior));
}

std::int64_t TInterpreteVariables::Categoria(Recibo& r) {
    Necesitar(r, partesrecibo::Empleado);
    const TVariablesLeidas& g = r.Leidas;
    // A null table number or category means no category: the value is 0, not an error.
    if (g.NroCategoria.isNull() || g.IdCategoria.isNull())
        return 0;
    // The table is chosen by the employee's number, never by text.
    const int tabla = g.NroCategoria.toInt();
    if (tabla < 1 || tabla > 3)
        throw EintDatoInvalido(
            QStringLiteral("El empleado tiene la tabla de categorías %1; solo existen las tablas 1, 2 y 3.")
                .arg(tabla));
    return importes::DesdeColumna(g.ValorCategoria);
}

std::int64_t TInterpreteVariables::SumaRemunerativaAnterior(Recibo& r, int cantidad) {
    // The closed runs, newest first: the first `cantidad` of them.
    if (cantidad <= 0)
        return 0;
    // The count lets Necesitar tell whether more runs must be read; with fewer closed runs than
    // cantidad, all that exist are summed.
    Necesitar(r, partesrecibo::Cerradas, cantidad);
    std::int64_t total = 0;
    const std::vector<TCorridaLeida>& cerradas = r.Leidas.Cerradas;
    for (std::size_t i = 0; i < cerradas.size() && static_cast<int>(i) < cantidad; ++i)
        total = importes::Sumar(total, cerradas[i].Suma);
    return total;
}
