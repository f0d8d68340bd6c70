#include "payroll/formulador.h"

#include <functional>
#include <utility>

namespace {

const QString SumaRemunerativa = QStringLiteral("SUMAREM(CAN)");
const QString Ausencias = QStringLiteral("AUSENCIAS");

// The characters that end a word of a formula (the same as ContienePalabra).
bool EsSeparador(QChar c) {
    static const QString separadores = QStringLiteral(" ()*+,-/<=>");
    return separadores.contains(c);
}

// Every whole word equal to `palabra` replaced by `valor`; separators and other words stay.
QString ReemplazarPalabra(const QString& texto, const QString& palabra, const QString& valor) {
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || EsSeparador(texto.at(i))) {
            const QStringView palabraLeida = QStringView(texto).mid(inicio, i - inicio);
            if (palabraLeida == palabra)
                resultado += valor;
            else
                resultado += palabraLeida;
            if (i < texto.size())
                resultado += texto.at(i);
            inicio = i + 1;
        }
    }
    return resultado;
}

// Restores the engine's mode when a check ends, however it ends.
template <typename T> class Restaurar {
public:
    Restaurar(T& variable, T valor)
        : variable_(variable), anterior_(std::exchange(variable, std::move(valor))) {}
    ~Restaurar() { variable_ = std::move(anterior_); }
    Restaurar(const Restaurar&) = delete;
    Restaurar& operator=(const Restaurar&) = delete;

private:
    T& variable_;
    T anterior_;
};

} // namespace

EFormulaInvalida::EFormulaInvalida(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EFormulaInvalida::message() const {
    return QString::fromStdString(what());
}

const QStringList& TFormulador::IdentificadoresFijos() {
    static const QStringList fijos{SumaRemunerativa,
                                   QStringLiteral("BASICO"),
                                   QStringLiteral("BRUTO"),
                                   QStringLiteral("AGUINALDO"),
                                   QStringLiteral("VACACIONES"),
                                   QStringLiteral("IMPUESTO_SALARIO"),
                                   QStringLiteral("%CATEG%"),
                                   QStringLiteral("%CATEG2%"),
                                   QStringLiteral("%CATEG3%"),
                                   QStringLiteral("IMP"),
                                   QStringLiteral("CAN"),
                                   Ausencias};
    return fijos;
}

TFormulador::TFormulador(db::Connection& conexion, db::Transaction& lectura, const TEntornoFormulas& entorno,
                         int idEmpresa)
    : conexion_(conexion), lectura_(lectura), entorno_(entorno) {
    if (&lectura.connection() != &conexion)
        throw std::invalid_argument("TFormulador: the transaction belongs to another connection");
    linea_.IdEmpresa = idEmpresa;
    // No value event: a name the expansion leaves in the formula is a function or undefined.
    CargarPosiblesIdentificadores(idEmpresa);
}

TFormulador::TFormulador(db::Connection& conexion, db::Transaction& lectura, const TEntornoFormulas& entorno,
                         const TDatosLinea& linea)
    : TFormulador(conexion, lectura, entorno, linea.IdEmpresa) {
    linea_ = linea;
}

TFormulador::~TFormulador() = default;

void TFormulador::CambiarLinea(const TDatosLinea& linea) {
    // The concepts were read for one company; another company's codes mean other formulas.
    if (linea.IdEmpresa != linea_.IdEmpresa)
        throw std::invalid_argument("TFormulador::CambiarLinea: the line belongs to another company");
    linea_ = linea;
    valores_.clear();
}

void TFormulador::CargarPosiblesIdentificadores(int idEmpresa) {
    // A code is unique only within its company: another company's concept 101 is not this
    // company's 101#.
    db::Statement conceptos(
        lectura_, QStringLiteral("select CODIGO, FORMULA from CONCEPTOS where ID_EMPRESA = :empresa"));
    conceptos.bind(QStringLiteral("empresa"), idEmpresa);
    conceptos.open();
    while (conceptos.next()) {
        const QString codigo = conceptos.value(0).toString();
        if (formulas_.contains(codigo))
            continue;
        formulas_.insert(codigo, conceptos.value(1).toString());
        codigos_.append(codigo);
        lista_.Agregar(codigo + QLatin1Char('#'));
    }

    // The installation lists the payroll variables here too; they keep their own fixed order
    // below, whatever order the database gives, so SUMAREM(CAN) is always replaced before CAN.
    db::Statement variables(lectura_, QStringLiteral("select \"VARIABLE\" from VARIABLES_CONCEPTOS"));
    variables.open();
    while (variables.next()) {
        const QString nombre = variables.value(0).toString();
        if (!IdentificadoresFijos().contains(nombre) && !lista_.Existe(nombre))
            lista_.Agregar(nombre);
    }

    for (const QString& fijo : IdentificadoresFijos())
        lista_.Agregar(fijo);
}

QStringList TFormulador::CodigosConceptos() const {
    QStringList resultado;
    for (const QString& codigo : codigos_)
        resultado.append(codigo + QLatin1Char('#'));
    return resultado;
}

QStringList TFormulador::ConceptosQueUsan(const QString& codigo) const {
    const QString referencia = codigo.trimmed() + QLatin1Char('#');
    QStringList usan;
    for (const QString& otro : codigos_) {
        if (otro != codigo.trimmed() && ContienePalabra(referencia, formulas_.value(otro)))
            usan.append(otro);
    }
    usan.sort();
    return usan;
}

bool TFormulador::Aparece(const QString& identificador, const QString& formula) {
    // SUMAREM(CAN) holds separators, so it can never be a whole word.
    if (identificador == SumaRemunerativa)
        return formula.contains(identificador);
    return ContienePalabra(identificador, formula);
}

bool TFormulador::ComprobarVariablesFormula(const QString& formula, const TArrayString& lista) {
    for (int i = 0; i < lista.Cantidad(); ++i) {
        if (Aparece(lista.Traer(i), formula))
            return true;
    }
    return false;
}

int TFormulador::TipoIdentificador(const QString& identificador) {
    return IdentificadoresFijos().contains(identificador) ? 1 : 2;
}

bool TFormulador::EsCodigo(const QString& codigo) const {
    return formulas_.contains(codigo) ||
           (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty() && codigo == codigoPropio_);
}

QString TFormulador::FormulaDe(const QString& codigo) const {
    if (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty() && codigo == codigoPropio_)
        return formulaPropia_;
    return formulas_.value(codigo);
}

QString TFormulador::ValorVariable(const QString& nombre) {
    if (modo_ == Modo::Comprobacion)
        // AUSENCIAS has no value in a computation either; the check keeps its shape.
        return nombre == Ausencias ? QString() : QStringLiteral("0");
    const auto guardado = valores_.constFind(nombre);
    if (guardado != valores_.constEnd())
        return *guardado;
    if (!lector_)
        lector_ = std::make_unique<TInterpreteVariables>(conexion_, lectura_, entorno_.Tramos, entorno_.Hoy);
    QString valor = lector_->TraerValor(nombre, linea_.IdPersonal, linea_.IdEmpresa, linea_.IdLiquidacion,
                                        linea_.Cantidad, linea_.Importe);
    // "2*-500" is a syntax error to the evaluator; "2*(-500)" is not.
    if (valor.startsWith(QLatin1Char('-')))
        valor = QLatin1Char('(') + valor + QLatin1Char(')');
    valores_.insert(nombre, valor);
    return valor;
}

QString TFormulador::TraerValorIndentificador(const QString& identificador, int tipo) {
    if (tipo == 1)
        return ValorVariable(identificador);
    const QString codigo = identificador.left(identificador.size() - 1);
    if (identificador.endsWith(QLatin1Char('#')) && EsCodigo(codigo))
        return QLatin1Char('(') + FormulaDe(codigo) + QLatin1Char(')');
    // A name of VARIABLES_CONCEPTOS that is not a payroll variable: nothing gives it a value.
    throw EFormulaInvalida(QStringLiteral("La variable %1 no tiene un valor definido.").arg(identificador));
}

QString TFormulador::SustituirVariables(const QString& formula, const TArrayString& lista) {
    QString texto = formula;
    for (int i = 0; i < lista.Cantidad(); ++i) {
        const QString identificador = lista.Traer(i);
        if (!Aparece(identificador, texto))
            continue;
        const QString valor = TraerValorIndentificador(identificador, TipoIdentificador(identificador));
        if (identificador == SumaRemunerativa)
            texto.replace(identificador, valor);
        else
            texto = ReemplazarPalabra(texto, identificador, valor);
        if (texto.size() > LongitudMaxima)
            throw EFormulaInvalida(
                QStringLiteral(
                    "La fórmula expandida supera los %1 caracteres; revise las referencias entre conceptos.")
                    .arg(LongitudMaxima));
    }
    return texto;
}

QStringList TFormulador::CodigosReferidos(const QString& texto) const {
    QStringList referidos;
    for (const QString& codigo : codigos_) {
        if (ContienePalabra(codigo + QLatin1Char('#'), texto))
            referidos.append(codigo);
    }
    if (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty() && !formulas_.contains(codigoPropio_) &&
        ContienePalabra(codigoPropio_ + QLatin1Char('#'), texto))
        referidos.append(codigoPropio_);
    return referidos;
}

QStringList TFormulador::BuscarCiclo(const QString& formula) const {
    // Depth-first over the references: a concept met again while its own references are
    // still being followed closes a circle, and the expansion would never end.
    enum Estado { SinVisitar, EnCamino, Terminado };
    QHash<QString, Estado> estado;
    QStringList camino;
    QStringList ciclo;
    if (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty()) {
        estado.insert(codigoPropio_, EnCamino);
        camino.append(codigoPropio_);
    }
    std::function<bool(const QString&)> visitar = [&](const QString& texto) {
        for (const QString& codigo : CodigosReferidos(texto)) {
            const Estado e = estado.value(codigo, SinVisitar);
            if (e == EnCamino) {
                ciclo = camino.mid(camino.indexOf(codigo));
                ciclo.append(codigo);
                return true;
            }
            if (e == Terminado)
                continue;
            estado.insert(codigo, EnCamino);
            camino.append(codigo);
            if (visitar(FormulaDe(codigo)))
                return true;
            camino.removeLast();
            estado.insert(codigo, Terminado);
        }
        return false;
    };
    visitar(formula);
    return ciclo;
}

QString TFormulador::Expandir(const QString& formula) {
    const QStringList ciclo = BuscarCiclo(formula);
    if (!ciclo.isEmpty())
        throw EFormulaInvalida(
            QStringLiteral("La fórmula tiene una referencia circular entre los conceptos %1.")
                .arg(ciclo.join(QStringLiteral(" -> "))));
    TArrayString lista = lista_;
    if (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty() && !formulas_.contains(codigoPropio_)) {
        // A new concept: references to it become possible once it is stored.
        TArrayString conPropio;
        conPropio.Agregar(codigoPropio_ + QLatin1Char('#'));
        for (int i = 0; i < lista_.Cantidad(); ++i)
            conPropio.Agregar(lista_.Traer(i));
        lista = conPropio;
    }
    // Without a circle every pass either removes identifiers or replaces concept references by
    // formulas that reach fewer concepts, and the length bound stops any growth that remains.
    QString texto = formula;
    while (ComprobarVariablesFormula(texto, lista))
        texto = SustituirVariables(texto, lista);
    return texto;
}

QString TFormulador::Evaluar(const QString& texto) {
    evaluador_.SetExpression(texto);
    try {
        const auto importe = importes::DesdeExtendido(evaluador_.Evaluate() * importes::Uno);
        if (!importe)
            return QStringLiteral("Invalid floating point operation");
        return TextoImporte(*importe, entorno_.SeparadorDecimal);
    } catch (const EssError& e) {
        return e.message();
    }
}

QString TFormulador::Resultado(const QString& formula, Modo modo) {
    const Restaurar<Modo> restaurarModo(modo_, modo);
    QString texto;
    try {
        texto = Expandir(formula);
    } catch (const EFormulaInvalida& e) {
        return e.message();
    }
    return Evaluar(texto);
}

QString TFormulador::TraerResultado(const QString& formula) {
    return Resultado(formula, Modo::Calculo);
}

QString TFormulador::ComprobarFormula(const QString& formula, const QString& codigoPropio) {
    const Restaurar<QString> restaurarCodigo(codigoPropio_, codigoPropio.trimmed());
    const Restaurar<QString> restaurarFormula(formulaPropia_, formula);
    return Resultado(formula, Modo::Comprobacion);
}

QString TFormulador::TextoImporte(std::int64_t diezmilesimos, const QString& separadorDecimal) {
    const bool negativo = diezmilesimos < 0;
    const std::uint64_t magnitud =
        negativo ? 0 - static_cast<std::uint64_t>(diezmilesimos) : static_cast<std::uint64_t>(diezmilesimos);
    QString texto = QString::number(magnitud / importes::Uno);
    std::uint64_t fraccion = magnitud % importes::Uno;
    if (fraccion != 0) {
        int cifras = 4;
        while (fraccion % 10 == 0) {
            fraccion /= 10;
            --cifras;
        }
        texto += separadorDecimal + QStringLiteral("%1").arg(fraccion, cifras, 10, QLatin1Char('0'));
    }
    return negativo ? QLatin1Char('-') + texto : texto;
}
