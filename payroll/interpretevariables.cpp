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
    if (entero >= Limite64 || entero < -Limite64)
        return std::nullopt;
    return static_cast<std::int64_t>(entero);
}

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
    if (!valor.isValid() || valor.isNull())
        return 0;
    if (valor.metaType() == QMetaType::fromType<db::Numeric>())
        return DesdeNumeric(valor.value<db::Numeric>());
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        std::int64_t resultado = 0;
        if (__builtin_mul_overflow(valor.toLongLong(), Uno, &resultado))
            FueraDeRango();
        return resultado;
    }
    default:
        break;
    }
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
    return Dividir(producto, Uno);
}

QString TextoEntero(std::int64_t diezmilesimos) {
    const bool negativo = diezmilesimos < 0;
    // Unsigned, so the most negative amount has a magnitude too.
    const std::uint64_t magnitud =
        negativo ? 0 - static_cast<std::uint64_t>(diezmilesimos) : static_cast<std::uint64_t>(diezmilesimos);
    const std::uint64_t entero = (magnitud + Uno / 2) / Uno;
    if (entero == 0)
        return QStringLiteral("0");
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(entero);
}

} // namespace importes

EintDatoInvalido::EintDatoInvalido(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EintDatoInvalido::message() const {
    return QString::fromStdString(what());
}

namespace {

const char* const TextoConsulta[] = {
    // ConsultaEmpleado
    "select BASICO, NRO_CATEGORIA, ID_CATEGORIA from PERSONAL where ID_PERSONAL = :personal",
    // ConsultaActual: the remunerative lines of the run computed, of any company and of the
    // receipt's own, and the run's payment date.
    "select sum(IMPORTE), sum(case when ID_EMPRESA = :empresa then IMPORTE end), "
    "(select FECHA_DE_PAGO from LIQUIDACIONES where ID_LIQUIDACION = :liquidacion) from RECIBOS "
    "where ID_PERSONAL = :personal and ID_LIQUIDACION = :liquidacion and TIPO = 1",
    // ConsultaHistoria: the remunerative lines of every other run, of any company, summed run by
    // run from the employee's own lines, so the list of every run is never read. The lines are
    // summed in the order of their index before the runs are joined: each run is then looked up
    // once, not once per line.
    "select d.ID_LIQUIDACION, l.FECHA_DE_PAGO, l.ACTIVA, d.SUMA from (select ID_LIQUIDACION, "
    "sum(IMPORTE) as SUMA from RECIBOS where ID_PERSONAL = :personal and TIPO = 1 and "
    "ID_LIQUIDACION <> :actual group by ID_LIQUIDACION) d "
    "join LIQUIDACIONES l on l.ID_LIQUIDACION = d.ID_LIQUIDACION order by d.ID_LIQUIDACION desc",
    // ConsultaLiquidacionAnterior: the employee's latest other run paid in the range, with its
    // gross. The current run never counts as its own previous run, or its gross would be taxed
    // twice.
    "select first 1 l.ID_LIQUIDACION, (select sum(g.IMPORTE) from RECIBOS g where g.ID_PERSONAL = :personal "
    "and g.ID_LIQUIDACION = l.ID_LIQUIDACION and g.ID_EMPRESA = :empresa and g.TIPO = 1) "
    "from LIQUIDACIONES l where l.FECHA_DE_PAGO between :desde and :hasta and l.ID_LIQUIDACION <> :actual "
    "and exists (select 1 from RECIBOS r where r.ID_LIQUIDACION = l.ID_LIQUIDACION and r.ID_PERSONAL = "
    ":personal) order by l.ID_LIQUIDACION desc",
    // ConsultaCategoriaUno .. Tres: the table is chosen by the employee's number, never by text.
    "select VALOR from CATEGORIAS where ID_CATEGORIA = :categoria",
    "select VALOR from CATEGORIAS_DOS where ID_CATEGORIA = :categoria",
    "select VALOR from CATEGORIAS_TRES where ID_CATEGORIA = :categoria",
};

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

} // namespace

TInterpreteVariables::TInterpreteVariables(db::Connection& conexion, db::Transaction& lectura,
                                           const TTramosImpuestoSalario& tramos, const QDate& hoy)
    : lectura_(lectura), tramos_(tramos), hoy_(hoy) {
    if (&lectura.connection() != &conexion)
        throw std::invalid_argument("TInterpreteVariables: the transaction belongs to another connection");
    if (!hoy.isValid())
        throw std::invalid_argument("TInterpreteVariables: invalid date");
}

TInterpreteVariables::~TInterpreteVariables() = default;

void TInterpreteVariables::Olvidar(const QDate& hoy) {
    if (!hoy.isValid())
        throw std::invalid_argument("TInterpreteVariables: invalid date");
    hoy_ = hoy;
    recibo_ = Recibo();
}

TInterpreteVariables::Recibo& TInterpreteVariables::ReciboDe(int idPersonal, int idEmpresa,
                                                             int idLiquidacion) {
    if (recibo_.IdPersonal != idPersonal || recibo_.IdEmpresa != idEmpresa ||
        recibo_.IdLiquidacion != idLiquidacion) {
        recibo_ = Recibo();
        recibo_.IdPersonal = idPersonal;
        recibo_.IdEmpresa = idEmpresa;
        recibo_.IdLiquidacion = idLiquidacion;
    }
    return recibo_;
}

void TInterpreteVariables::AnotarImporte(int idPersonal, int idEmpresa, int idLiquidacion, int tipo,
                                         std::int64_t importe) {
    // Only remunerative lines count in what the variables sum.
    if (tipo != 1)
        return;
    Recibo& r = ReciboDe(idPersonal, idEmpresa, idLiquidacion);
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
        if (nombres.at(i).compare(nombre, Qt::CaseInsensitive) == 0) {
            numero = i;
            break;
        }
    }
    if (numero < 0)
        return QStringLiteral("Variable Desconocida : ") + nombre;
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
    case VarCategoria:
    case VarCategoria2:
    case VarCategoria3:
        return importes::TextoEntero(Categoria(r));
    case VarSumaRemunerativa:
    default:
        return importes::TextoEntero(SumaRemunerativaAnterior(r, cantidad));
    }
}

db::Statement& TInterpreteVariables::Sentencia(Consulta consulta) {
    static_assert(std::size(TextoConsulta) == CantidadConsultas);
    std::unique_ptr<db::Statement>& sentencia = sentencias_[consulta];
    if (!sentencia)
        sentencia = std::make_unique<db::Statement>(lectura_, QString::fromLatin1(TextoConsulta[consulta]));
    return *sentencia;
}

QVariant TInterpreteVariables::PrimerValor(Consulta consulta,
                                           const std::vector<std::pair<QString, QVariant>>& parametros) {
    db::Statement& sentencia = Sentencia(consulta);
    for (const auto& [nombre, valor] : parametros)
        sentencia.bind(nombre, valor);
    sentencia.open();
    QVariant valor;
    if (sentencia.next())
        valor = sentencia.value(0);
    sentencia.close();
    return valor;
}

void TInterpreteVariables::LeerEmpleado(Recibo& r) {
    if (r.EmpleadoLeido)
        return;
    db::Statement& empleado = Sentencia(ConsultaEmpleado);
    empleado.bind(QStringLiteral("personal"), r.IdPersonal);
    empleado.open();
    if (empleado.next()) {
        r.Basico = importes::DesdeColumna(empleado.value(0));
        r.NroCategoria = empleado.value(1);
        r.IdCategoria = empleado.value(2);
    }
    empleado.close();
    r.EmpleadoLeido = true;
}

void TInterpreteVariables::LeerActual(Recibo& r) {
    if (r.ActualLeido)
        return;
    db::Statement& sentencia = Sentencia(ConsultaActual);
    sentencia.bind(QStringLiteral("personal"), r.IdPersonal);
    sentencia.bind(QStringLiteral("liquidacion"), r.IdLiquidacion);
    sentencia.bind(QStringLiteral("empresa"), r.IdEmpresa);
    sentencia.open();
    if (sentencia.next()) {
        r.ActualTodas = importes::DesdeColumna(sentencia.value(0));
        r.ActualEmpresa = importes::DesdeColumna(sentencia.value(1));
        r.FechaPagoActual = sentencia.value(2);
    }
    sentencia.close();
    r.ActualLeido = true;
}

const std::vector<TInterpreteVariables::Corrida>& TInterpreteVariables::Historia(Recibo& r) {
    if (!r.Historia) {
        db::Statement& sentencia = Sentencia(ConsultaHistoria);
        sentencia.bind(QStringLiteral("personal"), r.IdPersonal);
        sentencia.bind(QStringLiteral("actual"), r.IdLiquidacion);
        sentencia.open();
        std::vector<Corrida> corridas;
        while (sentencia.next())
            corridas.push_back({sentencia.value(0).toInt(), sentencia.value(1),
                                sentencia.value(2).toString() == QLatin1String("N"),
                                importes::DesdeColumna(sentencia.value(3))});
        r.Historia = std::move(corridas);
    }
    return *r.Historia;
}

std::int64_t TInterpreteVariables::Basico(Recibo& r) {
    LeerEmpleado(r);
    return r.Basico;
}

std::int64_t TInterpreteVariables::BrutoActual(Recibo& r) {
    LeerActual(r);
    return importes::Sumar(r.ActualEmpresa, r.Anotado);
}

std::int64_t TInterpreteVariables::Pagado(Recibo& r, const QDate& desde, const QDate& hasta) {
    const auto pagadaEnRango = [&](const QVariant& fecha) {
        return !fecha.isNull() && fecha.toDate() >= desde && fecha.toDate() <= hasta;
    };
    std::int64_t suma = 0;
    for (const Corrida& corrida : Historia(r)) {
        if (pagadaEnRango(corrida.FechaPago))
            suma = importes::Sumar(suma, corrida.Suma);
    }
    // The run computed counts when it is paid in the range, like any other.
    LeerActual(r);
    if (pagadaEnRango(r.FechaPagoActual))
        suma = importes::Sumar(importes::Sumar(suma, r.ActualTodas), r.Anotado);
    return suma;
}

std::int64_t TInterpreteVariables::Aguinaldo(Recibo& r) {
    // One twelfth of the remunerative pay from December of last year to November of this one.
    const int anio = hoy_.year();
    const QDate desde(anio - 1, 12, 1);
    const QDate hasta = std::min(QDate(anio, 11, 30), hoy_);
    return importes::Dividir(Pagado(r, desde, hasta), 12);
}

std::int64_t TInterpreteVariables::Vacaciones(Recibo& r, int cantidad) {
    // The average daily remunerative pay of the last six months, times the days asked for. The
    // division by 180 is exact only in extended precision; it is rounded once, at the end.
    // addMonths keeps the day, or takes the last day of a shorter month (31 August: 28 February).
    const std::int64_t suma = Pagado(r, hoy_.addMonths(-6), hoy_);
    const auto valor = importes::DesdeExtendido(static_cast<long double>(suma) / 6 / 30 * cantidad);
    if (!valor)
        throw EintDatoInvalido(
            QStringLiteral("El importe está fuera del rango que el sistema puede calcular."));
    return *valor;
}

std::int64_t TInterpreteVariables::Tramo(const std::optional<double>& valor, const char* columna) const {
    const auto diezmilesimos =
        valor ? importes::DesdeExtendido(static_cast<long double>(*valor) * importes::Uno) : std::nullopt;
    if (!diezmilesimos)
        throw EintDatoInvalido(
            QStringLiteral("El valor %1 del archivo de configuración está vacío o no es un número.")
                .arg(QLatin1String(columna)));
    return *diezmilesimos;
}

std::int64_t TInterpreteVariables::ImpuestoSobre(std::int64_t bruto) const {
    const std::int64_t tasaUno = importes::Dividir(Tramo(tramos_.PorcentajeUno, "IMP_SALARIO_PORC_UNO"), 100);
    const std::int64_t tasaDos = importes::Dividir(Tramo(tramos_.PorcentajeDos, "IMP_SALARIO_PORC_DOS"), 100);
    const std::int64_t limiteUno = Tramo(tramos_.CantidadUno, "IMP_SALARIO_CANT_UNO");
    const std::int64_t limiteDos = Tramo(tramos_.CantidadDos, "IMP_SALARIO_CANT_DOS");
    // Each rate taxes only the part of the gross inside its own band, so a raise never lowers
    // the tax.
    std::int64_t impuesto = 0;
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
    if (!r.BrutoAnterior) {
        db::Statement& anterior = Sentencia(ConsultaLiquidacionAnterior);
        anterior.bind(QStringLiteral("desde"), QDate(hoy_.year(), hoy_.month(), 1));
        anterior.bind(QStringLiteral("hasta"), hoy_);
        anterior.bind(QStringLiteral("actual"), r.IdLiquidacion);
        anterior.bind(QStringLiteral("personal"), r.IdPersonal);
        anterior.bind(QStringLiteral("empresa"), r.IdEmpresa);
        anterior.open();
        r.BrutoAnterior = anterior.next() ? importes::DesdeColumna(anterior.value(1)) : 0;
        anterior.close();
    }
    return ImpuestoSobre(importes::Sumar(BrutoActual(r), *r.BrutoAnterior));
}

std::int64_t TInterpreteVariables::Categoria(Recibo& r) {
    if (r.Categoria)
        return *r.Categoria;
    LeerEmpleado(r);
    if (r.NroCategoria.isNull() || r.IdCategoria.isNull()) {
        r.Categoria = 0;
        return 0;
    }
    Consulta tabla = CantidadConsultas;
    switch (r.NroCategoria.toInt()) {
    case 1:
        tabla = ConsultaCategoriaUno;
        break;
    case 2:
        tabla = ConsultaCategoriaDos;
        break;
    case 3:
        tabla = ConsultaCategoriaTres;
        break;
    default:
        throw EintDatoInvalido(
            QStringLiteral("El empleado tiene la tabla de categorías %1; solo existen las tablas 1, 2 y 3.")
                .arg(r.NroCategoria.toInt()));
    }
    r.Categoria = importes::DesdeColumna(PrimerValor(tabla, {{QStringLiteral("categoria"), r.IdCategoria}}));
    return *r.Categoria;
}

std::int64_t TInterpreteVariables::SumaRemunerativaAnterior(Recibo& r, int cantidad) {
    // The closed runs, newest first: the first `cantidad` of them.
    if (cantidad <= 0)
        return 0;
    std::int64_t total = 0;
    int tomadas = 0;
    for (const Corrida& corrida : Historia(r)) {
        if (tomadas >= cantidad)
            break;
        if (!corrida.Cerrada)
            continue;
        total += corrida.Suma;
        ++tomadas;
    }
    return total;
}
