/*
 * Computes payroll formulas for one company. Expansion replaces every identifier in the text with
 * a value or with a parenthesized formula, pass after pass, until no identifier is left, and the
 * evaluator then reduces the text to a fixed-point amount. A formula that refers to concepts in a
 * circle is rejected before any expansion starts. Expanded text longer than LongitudMaxima is also
 * rejected. In Calculo mode variable values come from a lazily built TInterpreteVariables and are
 * cached for each line. In Comprobacion mode every variable counts as 0, and the code being edited
 * counts as having the formula under check. Concept codes and formulas come from one query that
 * EmpezarCalculo repeats, while EmpezarRecibo takes them from the receipt reader instead; parsed
 * lists are rebuilt only when the rows differ from the last ones read.
 */
#include "payroll/formulador.h"

#include <functional>
#include <utility>

namespace {

// Holds separators, so it is matched as a substring and not as a word.
const QString SumaRemunerativa = QStringLiteral("SUMAREM(CAN)");
const QString Ausencias = QStringLiteral("AUSENCIAS");

// Every whole word equal to `palabra` replaced by `valor`; separators and other words stay.
QString ReemplazarPalabra(const QString& texto, const QString& palabra, const QString& valor) {
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    // Running to texto.size() makes the end of the text act as one more separator, so the last
    // word is also compared. Each separator is copied unchanged.
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || EsSeparadorDeFormula(texto.at(i))) {
            const QStringView palabraLeida = QStringView(texto).mid(inicio, i - inicio);
            if (palabraLeida == palabra)
                resultado += valor;
            else
                resultado += palabraLeida;
            if (i < texto.size())
                resultado += texto.at(i);
            // Two separators in a row give an empty word, which never equals a nonempty `palabra`
            // and is copied as nothing.
            inicio = i + 1;
        }
    }
    return resultado;
}

// The words of a formula text, as ContienePalabra cuts it, added to `palabras`; empty words are
// left out, since no identifier is empty.
void AgregarPalabras(QSet<QString>& palabras, const QString& texto) {
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || EsSeparadorDeFormula(texto.at(i))) {
            // Skips the empty word between two adjacent separators.
            if (i > inicio)
                palabras.insert(texto.mid(inicio, i - inicio));
            inicio = i + 1;
        }
    }
}

QDate DiaDelCalculo(const TEntornoFormulas& entorno) {
    // Engines built with the default QDate() take the current date each time this is called, which
    // is at construction and at the start of each computation or receipt.
    return entorno.Hoy.isValid() ? entorno.Hoy : QDate::currentDate();
}

// Restores the engine's mode when a check ends, however it ends.
template <typename T> class Restaurar {
public:
    // std::exchange puts the new value in place and keeps the old one. The destructor restores it
    // on a normal return and when an exception passes through. Copying is deleted so that the old
    // value is restored only once.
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
    // The order matters: the list is appended last in this order, so SUMAREM(CAN) is replaced
    // before CAN can match inside it. Membership here also gives tipo 1 (a variable value) to an
    // identifier.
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
    : conexion_(conexion), lectura_(lectura), entorno_(entorno), hoy_(DiaDelCalculo(entorno)) {
    // Compares object addresses: the read transaction must be open on the same connection object.
    if (&lectura.connection() != &conexion)
        throw std::invalid_argument("TFormulador: the transaction belongs to another connection");
    linea_.IdEmpresa = idEmpresa;
    // No value event: a name the expansion leaves in the formula is a function or undefined.
    CargarPosiblesIdentificadores(idEmpresa);
}

TFormulador::TFormulador(db::Connection& conexion, db::Transaction& lectura, const TEntornoFormulas& entorno,
                         const TDatosLinea& linea)
    : TFormulador(conexion, lectura, entorno, linea.IdEmpresa) {
    // The delegated constructor has already read the concepts of linea.IdEmpresa; only the rest of
    // the line data is added here.
    linea_ = linea;
}

TFormulador::~TFormulador() = default;

void TFormulador::CambiarLinea(const TDatosLinea& linea) {
    // The concepts were read for one company; another company's codes mean other formulas.
    if (linea.IdEmpresa != linea_.IdEmpresa)
        throw std::invalid_argument("TFormulador::CambiarLinea: the line belongs to another company");
    linea_ = linea;
    // Cached values depend on the person, the run, the quantity and the amount of the line, so
    // none of them may carry over to another line.
    valores_.clear();
}

void TFormulador::EmpezarCalculo() {
    // Reads the concepts again so that formulas edited since the engine was built take part.
    // UsarIdentificadores skips the rebuild when the rows are unchanged.
    CargarPosiblesIdentificadores(linea_.IdEmpresa);
    hoy_ = DiaDelCalculo(entorno_);
    valores_.clear();
    if (lector_)
        lector_->Olvidar(hoy_);
}

std::vector<TLineaLeida> TFormulador::EmpezarRecibo(const TDatosLinea& recibo, bool pendientes,
                                                    std::vector<QVariantList>* lineas) {
    if (recibo.IdEmpresa != linea_.IdEmpresa)
        throw std::invalid_argument("TFormulador::EmpezarRecibo: the receipt belongs to another company");
    hoy_ = DiaDelCalculo(entorno_);
    linea_ = recibo;
    valores_.clear();
    // Concepts are always requested. Pending lines are requested only when `pendientes` is set,
    // and raw lines only when `pendientes` is set and `lineas` is given.
    TEntradasRecibo leidas =
        Lector().EmpezarRecibo(recibo.IdPersonal, recibo.IdEmpresa, recibo.IdLiquidacion, hoy_,
                               partesrecibo::Conceptos | (pendientes ? partesrecibo::Pendientes : 0u) |
                                   (pendientes && lineas != nullptr ? partesrecibo::Lineas : 0u));
    // The lines are handed over even when the reader returns no concept part.
    if (lineas != nullptr)
        *lineas = std::move(leidas.Lineas);
    // Without the concept part the identifier lists stay as they were and no pending line is
    // returned.
    if ((leidas.Partes & partesrecibo::Conceptos) == 0)
        return {};
    // The concept rows come from the reader in the same triple layout as
    // CargarPosiblesIdentificadores builds, which saves a separate query.
    UsarIdentificadores(leidas.Identificadores);
    return std::move(leidas.Pendientes);
}

TInterpreteVariables& TFormulador::Lector() {
    // Built only on first use, with the day current at that moment. A check never builds one,
    // because ValorVariable returns before calling Lector in Comprobacion mode.
    if (!lector_)
        lector_ = std::make_unique<TInterpreteVariables>(conexion_, lectura_, entorno_.Tramos, hoy_);
    return *lector_;
}

void TFormulador::AnotarImporte(int tipo, std::int64_t importe) {
    Lector().AnotarImporte(linea_.IdPersonal, linea_.IdEmpresa, linea_.IdLiquidacion, tipo, importe);
}

void TFormulador::CargarPosiblesIdentificadores(int idEmpresa) {
    // A code is unique only within its company: another company's concept 101 is not this
    // company's 101#. One statement for both lists, so a computation that reads them again costs
    // one request.
    if (!leerIdentificadores_)
        leerIdentificadores_ = std::make_unique<db::Statement>(
            lectura_, QStringLiteral("select 1, CODIGO, FORMULA from CONCEPTOS where ID_EMPRESA = :empresa "
                                     "union all select 2, \"VARIABLE\", cast(null as varchar(255)) "
                                     "from VARIABLES_CONCEPTOS"));
    db::Statement& leer = *leerIdentificadores_;
    leer.bind(QStringLiteral("empresa"), idEmpresa);
    leer.open();
    QStringList filas;
    while (leer.next())
        filas << leer.value(0).toString() << leer.value(1).toString() << leer.value(2).toString();
    UsarIdentificadores(filas);
}

void TFormulador::UsarIdentificadores(const QStringList& filas) {
    // Nothing edited since the last reading: what was worked out from the lists still holds.
    if (!identificadores_.empty() && filas == filasLeidas_)
        return;
    filasLeidas_ = filas;

    lista_ = TArrayString();
    codigos_.clear();
    formulas_.clear();
    ciclos_.clear();
    // The i + 2 bound skips a trailing incomplete triple.
    for (qsizetype i = 0; i + 2 < filas.size(); i += 3) {
        if (filas.at(i) != QLatin1String("1"))
            continue;
        const QString& codigo = filas.at(i + 1);
        // When a code appears twice, its first formula is kept and later rows with that code are
        // ignored.
        if (formulas_.contains(codigo))
            continue;
        formulas_.insert(codigo, filas.at(i + 2));
        codigos_.append(codigo);
        lista_.Agregar(codigo + QLatin1Char('#'));
    }

    // The installation lists the payroll variables here too; they keep their own fixed order
    // below, whatever order the database gives, so SUMAREM(CAN) is always replaced before CAN.
    for (qsizetype i = 0; i + 2 < filas.size(); i += 3) {
        if (filas.at(i) != QLatin1String("2"))
            continue;
        const QString& nombre = filas.at(i + 1);
        // A configured name that is a fixed identifier or already listed is skipped, so every
        // identifier appears once.
        if (!IdentificadoresFijos().contains(nombre) && !lista_.Existe(nombre))
            lista_.Agregar(nombre);
    }

    // The final order is concept references, then configured names, then the fixed identifiers.
    // Pasada replaces them in this order.
    for (const QString& fijo : IdentificadoresFijos())
        lista_.Agregar(fijo);
    identificadores_ = Preparar(lista_);
}

TFormulador::Identificadores TFormulador::Preparar(const TArrayString& lista) {
    Identificadores preparados;
    preparados.reserve(static_cast<std::size_t>(lista.Cantidad()));
    for (int i = 0; i < lista.Cantidad(); ++i) {
        const QString texto = lista.Traer(i);
        // Only SUMAREM(CAN) is marked to be matched anywhere in the text; all other identifiers
        // are matched as whole words.
        preparados.push_back({texto, TipoIdentificador(texto), texto == SumaRemunerativa});
    }
    return preparados;
}

QStringList TFormulador::CodigosConceptos() const {
    QStringList resultado;
    for (const QString& codigo : codigos_)
        resultado.append(codigo + QLatin1Char('#'));
    return resultado;
}

QStringList TFormulador::ConceptosQueUsan(const QString& codigo) const {
    // A code such as " 101 " is trimmed and looked for as the word "101#". The concept itself is
    // skipped, so a formula naming its own code is not counted here.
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
    // During a check, the code being edited counts as a concept even before it is stored.
    return formulas_.contains(codigo) ||
           (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty() && codigo == codigoPropio_);
}

QString TFormulador::FormulaDe(const QString& codigo) const {
    // The check sees the formula being edited in place of the stored one, so an edit that creates
    // or removes a circle is judged as it would be stored.
    if (modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty() && codigo == codigoPropio_)
        return formulaPropia_;
    return formulas_.value(codigo);
}

QString TFormulador::ValorVariable(const QString& nombre) {
    if (modo_ == Modo::Comprobacion)
        // AUSENCIAS has no value in a computation either; the check keeps its shape.
        return nombre == Ausencias ? QString() : QStringLiteral("0");
    // Each name is read from the reader at most once per line, until the cache is cleared by
    // CambiarLinea, EmpezarCalculo or EmpezarRecibo.
    const auto guardado = valores_.constFind(nombre);
    if (guardado != valores_.constEnd())
        return *guardado;
    QString valor = Lector().TraerValor(nombre, linea_.IdPersonal, linea_.IdEmpresa, linea_.IdLiquidacion,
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
    // For "101#" this gives "101". The parentheses keep precedence: with 101 = "A+B", "2*101#"
    // expands to "2*(A+B)".
    const QString codigo = identificador.left(identificador.size() - 1);
    if (identificador.endsWith(QLatin1Char('#')) && EsCodigo(codigo))
        return QLatin1Char('(') + FormulaDe(codigo) + QLatin1Char(')');
    // A name of VARIABLES_CONCEPTOS that is not a payroll variable: nothing gives it a value.
    throw EFormulaInvalida(QStringLiteral("La variable %1 no tiene un valor definido.").arg(identificador));
}

bool TFormulador::Pasada(QString& texto, QSet<QString>& palabras, const Identificadores& lista) {
    // Each replacement takes the identifier's words out of the text and puts the value's words in,
    // so the words of the text are known without cutting it again for every identifier.
    bool reemplazo = false;
    for (const Identificador& identificador : lista) {
        // Whole-word identifiers are looked up in the word set; SUMAREM(CAN) is looked for in the
        // text itself.
        const bool aparece = identificador.EnCualquierParte ? texto.contains(identificador.Texto)
                                                            : palabras.contains(identificador.Texto);
        if (!aparece)
            continue;
        reemplazo = true;
        const QString valor = TraerValorIndentificador(identificador.Texto, identificador.Tipo);
        if (identificador.EnCualquierParte) {
            // A replacement inside the text can join or split words, so the word set is rebuilt
            // from scratch.
            texto.replace(identificador.Texto, valor);
            palabras.clear();
            AgregarPalabras(palabras, texto);
        } else {
            texto = ReemplazarPalabra(texto, identificador.Texto, valor);
            // The replaced word is gone from the text, and the words of the value are added to the
            // set. A word still present elsewhere in the value is added back.
            palabras.remove(identificador.Texto);
            AgregarPalabras(palabras, valor);
        }
        // Checked after each replacement, so a runaway expansion stops within one identifier of
        // the limit.
        if (texto.size() > LongitudMaxima)
            throw EFormulaInvalida(
                QStringLiteral(
                    "La fórmula expandida supera los %1 caracteres; revise las referencias entre conceptos.")
                    .arg(LongitudMaxima));
    }
    return reemplazo;
}

QString TFormulador::SustituirVariables(const QString& formula, const TArrayString& lista) {
    QString texto = formula;
    QSet<QString> palabras;
    AgregarPalabras(palabras, texto);
    // A single pass, unlike Expandir: a value that holds identifiers is left as it is.
    Pasada(texto, palabras, Preparar(lista));
    return texto;
}

QStringList TFormulador::CodigosReferidos(const QString& texto) const {
    QStringList referidos;
    for (const QString& codigo : codigos_) {
        if (ContienePalabra(codigo + QLatin1Char('#'), texto))
            referidos.append(codigo);
    }
    // A new concept's own code is not in codigos_, so a reference to it is added here for the
    // circle search.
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
    // The checked code starts on the path. Example: checking 101 with "102#*2" while the stored
    // 102 is "101#+1": 102 is marked EnCamino, its formula refers to 101, which is already
    // EnCamino, and the circle reported is "101 -> 102 -> 101".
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
            // A concept already fully explored has no circle below it, so it is not searched again
            // when another formula shares it.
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
    // With the company's concepts as they are, a formula text either has a circle or has not.
    const bool propio = modo_ == Modo::Comprobacion && !codigoPropio_.isEmpty();
    QStringList ciclo;
    // The cache is keyed only by the formula text, so it is bypassed while an own code is set,
    // because the answer then also depends on codigoPropio_ and formulaPropia_.
    // UsarIdentificadores empties the cache whenever the lists are rebuilt.
    if (const auto guardado = ciclos_.constFind(formula); !propio && guardado != ciclos_.cend()) {
        ciclo = *guardado;
    } else {
        ciclo = BuscarCiclo(formula);
        if (!propio)
            ciclos_.insert(formula, ciclo);
    }
    if (!ciclo.isEmpty())
        throw EFormulaInvalida(
            QStringLiteral("La fórmula tiene una referencia circular entre los conceptos %1.")
                .arg(ciclo.join(QStringLiteral(" -> "))));
    const Identificadores* lista = &identificadores_;
    Identificadores conPropio;
    if (propio && !formulas_.contains(codigoPropio_)) {
        // A new concept: references to it become possible once it is stored.
        conPropio.push_back({codigoPropio_ + QLatin1Char('#'), 2, false});
        conPropio.insert(conPropio.end(), identificadores_.cbegin(), identificadores_.cend());
        lista = &conPropio;
    }
    // Without a circle every pass either removes identifiers or replaces concept references by
    // formulas that reach fewer concepts, and the length bound stops any growth that remains.
    QString texto = formula;
    QSet<QString> palabras;
    AgregarPalabras(palabras, texto);
    // Repeats until a pass replaces nothing. An identifier that has no value throws from inside
    // the pass.
    while (Pasada(texto, palabras, *lista)) {
    }
    return texto;
}

QString TFormulador::Evaluar(const QString& texto) {
    evaluador_.SetExpression(texto);
    try {
        // DesdeExtendido returns no value when the result cannot be held as an amount, and the
        // text below is then returned in place of a number.
        const auto importe = importes::DesdeExtendido(evaluador_.Evaluate() * importes::Uno);
        if (!importe)
            return QStringLiteral("Invalid floating point operation");
        return TextoImporte(*importe, entorno_.SeparadorDecimal);
    } catch (const EssError& e) {
        // Evaluator errors become the result text, so callers tell success from failure with
        // EsImporte.
        return e.message();
    }
}

QString TFormulador::Resultado(const QString& formula, Modo modo) {
    // The previous mode comes back however this returns, so a check never leaves the engine in
    // Comprobacion mode.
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
    // The code is trimmed, matching ConceptosQueUsan. Both values are restored after the check, so
    // later TraerResultado calls use the stored formulas.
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
        // Trailing zeros are dropped and the width shrinks with them. Working in ten-thousandths,
        // the parameter's unit: 12500 gives "1" and fraction 2500, which becomes 25 with 2 digits,
        // so "1.25"; 10050 gives fraction 50, which becomes 5 padded to "005", so "1.005".
        while (fraccion % 10 == 0) {
            fraccion /= 10;
            --cifras;
        }
        texto += separadorDecimal + QStringLiteral("%1").arg(fraccion, cifras, 10, QLatin1Char('0'));
    }
    return negativo ? QLatin1Char('-') + texto : texto;
}
