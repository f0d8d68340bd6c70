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
    // ConsultaBasico
    "select BASICO from PERSONAL where ID_PERSONAL = :personal",
    // ConsultaBruto
    "select sum(IMPORTE) from RECIBOS where ID_PERSONAL = :personal and ID_LIQUIDACION = :liquidacion "
    "and ID_EMPRESA = :empresa and TIPO = 1",
    // ConsultaPagado: remunerative lines of the runs paid in a range, of any company.
    "select sum(r.IMPORTE) from RECIBOS r join LIQUIDACIONES l on l.ID_LIQUIDACION = r.ID_LIQUIDACION "
    "where r.ID_PERSONAL = :personal and r.TIPO = 1 and l.FECHA_DE_PAGO between :desde and :hasta",
    // ConsultaLiquidacionAnterior: the current run never counts as its own previous run, or its
    // gross would be taxed twice.
    "select max(l.ID_LIQUIDACION) from LIQUIDACIONES l where l.FECHA_DE_PAGO between :desde and :hasta "
    "and l.ID_LIQUIDACION <> :actual "
    "and exists (select 1 from RECIBOS r where r.ID_LIQUIDACION = l.ID_LIQUIDACION and r.ID_PERSONAL = "
    ":personal)",
    // ConsultaCategoriaEmpleado
    "select NRO_CATEGORIA, ID_CATEGORIA from PERSONAL where ID_PERSONAL = :personal",
    // ConsultaCategoriaUno .. Tres: the table is chosen by the employee's number, never by text.
    "select VALOR from CATEGORIAS where ID_CATEGORIA = :categoria",
    "select VALOR from CATEGORIAS_DOS where ID_CATEGORIA = :categoria",
    "select VALOR from CATEGORIAS_TRES where ID_CATEGORIA = :categoria",
    // ConsultaSumasAnteriores: closed runs other than the current one, newest first. Summed from
    // the employee's lines first, so each run is looked up once rather than once per line, and
    // the list of every run is never read.
    "select g.ID_LIQUIDACION, g.TOTAL from (select r.ID_LIQUIDACION, sum(r.IMPORTE) as TOTAL from RECIBOS r "
    "where r.ID_PERSONAL = :personal and r.TIPO = 1 and r.ID_LIQUIDACION <> :actual group by r.ID_LIQUIDACION) g "
    "where exists (select 1 from LIQUIDACIONES l where l.ID_LIQUIDACION = g.ID_LIQUIDACION and l.ACTIVA = 'N') "
    "order by g.ID_LIQUIDACION desc",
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
    switch (numero) {
    case VarBasico:
        return importes::TextoEntero(Basico(idPersonal));
    case VarBruto:
        return importes::TextoEntero(Bruto(idPersonal, idEmpresa, idLiquidacion));
    case VarAguinaldo:
        return importes::TextoEntero(Aguinaldo(idPersonal));
    case VarVacaciones:
        return importes::TextoEntero(Vacaciones(idPersonal, cantidad));
    case VarImpuestoSalario:
        return importes::TextoEntero(ImpuestoSalario(idPersonal, idEmpresa, idLiquidacion));
    case VarCategoria:
    case VarCategoria2:
    case VarCategoria3:
        return importes::TextoEntero(Categoria(idPersonal));
    case VarCantidad:
        return QString::number(cantidad);
    case VarImporte:
        return importes::TextoEntero(importe);
    case VarAusencias:
        // Nothing in the system records what this variable should measure.
        return QString();
    case VarSumaRemunerativa:
        return importes::TextoEntero(SumaRemunerativaAnterior(idPersonal, idLiquidacion, cantidad));
    default:
        return QStringLiteral("Variable Desconocida : ") + nombre;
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

std::int64_t TInterpreteVariables::Basico(int idPersonal) {
    return importes::DesdeColumna(PrimerValor(ConsultaBasico, {{QStringLiteral("personal"), idPersonal}}));
}

std::int64_t TInterpreteVariables::Bruto(int idPersonal, int idEmpresa, int idLiquidacion) {
    return importes::DesdeColumna(PrimerValor(ConsultaBruto, {{QStringLiteral("personal"), idPersonal},
                                                              {QStringLiteral("liquidacion"), idLiquidacion},
                                                              {QStringLiteral("empresa"), idEmpresa}}));
}

std::int64_t TInterpreteVariables::Pagado(int idPersonal, const QDate& desde, const QDate& hasta) {
    return importes::DesdeColumna(PrimerValor(ConsultaPagado, {{QStringLiteral("personal"), idPersonal},
                                                               {QStringLiteral("desde"), desde},
                                                               {QStringLiteral("hasta"), hasta}}));
}

std::int64_t TInterpreteVariables::Aguinaldo(int idPersonal) {
    // One twelfth of the remunerative pay from December of last year to November of this one.
    const int anio = hoy_.year();
    const QDate desde(anio - 1, 12, 1);
    const QDate hasta = std::min(QDate(anio, 11, 30), hoy_);
    return importes::Dividir(Pagado(idPersonal, desde, hasta), 12);
}

std::int64_t TInterpreteVariables::Vacaciones(int idPersonal, int cantidad) {
    // The average daily remunerative pay of the last six months, times the days asked for. The
    // division by 180 is exact only in extended precision; it is rounded once, at the end.
    // addMonths keeps the day, or takes the last day of a shorter month (31 August: 28 February).
    const std::int64_t suma = Pagado(idPersonal, hoy_.addMonths(-6), hoy_);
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

std::int64_t TInterpreteVariables::ImpuestoSalario(int idPersonal, int idEmpresa, int idLiquidacion) {
    std::int64_t bruto = Bruto(idPersonal, idEmpresa, idLiquidacion);
    // The tax is monthly: the gross of the employee's latest other run paid this month joins it.
    const QVariant anterior = PrimerValor(ConsultaLiquidacionAnterior,
                                          {{QStringLiteral("desde"), QDate(hoy_.year(), hoy_.month(), 1)},
                                           {QStringLiteral("hasta"), hoy_},
                                           {QStringLiteral("actual"), idLiquidacion},
                                           {QStringLiteral("personal"), idPersonal}});
    if (!anterior.isNull())
        bruto += Bruto(idPersonal, idEmpresa, anterior.toInt());
    return ImpuestoSobre(bruto);
}

std::int64_t TInterpreteVariables::Categoria(int idPersonal) {
    db::Statement& empleado = Sentencia(ConsultaCategoriaEmpleado);
    empleado.bind(QStringLiteral("personal"), idPersonal);
    empleado.open();
    QVariant numero;
    QVariant categoria;
    if (empleado.next()) {
        numero = empleado.value(0);
        categoria = empleado.value(1);
    }
    empleado.close();
    if (numero.isNull() || categoria.isNull())
        return 0;
    Consulta tabla = CantidadConsultas;
    switch (numero.toInt()) {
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
                .arg(numero.toInt()));
    }
    return importes::DesdeColumna(PrimerValor(tabla, {{QStringLiteral("categoria"), categoria}}));
}

std::int64_t TInterpreteVariables::SumaRemunerativaAnterior(int idPersonal, int idLiquidacion, int cantidad) {
    if (cantidad <= 0)
        return 0;
    db::Statement& sentencia = Sentencia(ConsultaSumasAnteriores);
    sentencia.bind(QStringLiteral("personal"), idPersonal);
    sentencia.bind(QStringLiteral("actual"), idLiquidacion);
    sentencia.open();
    std::int64_t total = 0;
    int tomadas = 0;
    while (tomadas < cantidad && sentencia.next()) {
        total += importes::DesdeColumna(sentencia.value(1));
        ++tomadas;
    }
    sentencia.close();
    return total;
}
