/*
 * Gives the concepts window its fixed texts, its pick lists and the checks it runs before a
 * concept is stored or deleted, and carries an edited formula into the receipt lines of the active
 * run. Each formula question builds a new TFormulador through Motor, and that engine reads the
 * company's concepts when it is built, so every check sees the concepts as they are stored at that
 * moment. ValidarFormula and MotivoRechazoGuardar read the engine's result text through EsImporte:
 * a number means the formula is valid, and any other text is the engine's message.
 * ExplicarComaDecimal replaces that message when the formula writes a decimal comma.
 * ActualizarConceptosEnLiquidacion writes only inside the transaction its caller passes in.
 */
#include "payroll/conceptosreglas.h"

#include "core/udatos.h"
#include "payroll/entornoformulas.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Joins the codes the engine returns, already sorted, as "102, 205" for the rejection messages.
QString ListaDeCodigos(const QStringList& codigos) {
    return codigos.join(QStringLiteral(", "));
}

} // namespace

QString TReglasConceptos::MensajeFormulaCorrecta() {
    return QStringLiteral("Fórmula correcta");
}

QString TReglasConceptos::MensajeCamposVacios() {
    return QStringLiteral("Hay campos vacíos en el formulario del concepto");
}

QString TReglasConceptos::MensajeCampoIncompleto(const QString& campo) {
    return QStringLiteral("Hay el campo : ") + campo + QStringLiteral(" no ha sido completado.");
}

QString TReglasConceptos::MensajeCodigoEnUso(const QString& codigo) {
    return QStringLiteral("El código : ") + codigo + QStringLiteral(", ya está en uso.");
}

QString TReglasConceptos::PreguntaEliminar() {
    return QStringLiteral("¿Desea eliminar el concepto seleccionado?");
}

QString TReglasConceptos::EncabezadoVariables() {
    return QStringLiteral("----LISTA DE VARIABLES UTILIZABLES----");
}

QString TReglasConceptos::EncabezadoConceptos() {
    return QStringLiteral("--LISTA DE CONCEPTOS UTILIZABLES--");
}

const QStringList& TReglasConceptos::VariablesUtilizables() {
    // Built once on the first call and shared after that. The engine also knows VACACIONES,
    // %CATEG2%, %CATEG3% and AUSENCIAS, but these are not offered here.
    static const QStringList variables{QStringLiteral("BASICO"),    QStringLiteral("BRUTO"),
                                       QStringLiteral("AGUINALDO"), QStringLiteral("IMPUESTO_SALARIO"),
                                       QStringLiteral("IMP"),       QStringLiteral("CAN"),
                                       QStringLiteral("%CATEG%"),   QStringLiteral("SUMAREM(CAN)")};
    return variables;
}

TReglasConceptos::TReglasConceptos(TdmSueldos& datos, int idEmpresa) : datos_(datos), idEmpresa_(idEmpresa) {}

// Each call reads the company's concepts again through the data module's read transaction.
// EntornoDesdeConfiguracion() throws std::logic_error when the data module does not exist yet.
std::unique_ptr<TFormulador> TReglasConceptos::Motor() const {
    return std::make_unique<TFormulador>(datos_.ibDbSueldos, datos_.ibtrLee, EntornoDesdeConfiguracion(),
                                         idEmpresa_);
}

QStringList TReglasConceptos::CodigosEmpresa() const {
    // A new read query for each call. Codes come back without the trailing '#'.
    const auto consulta = datos_.NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("select CODIGO from CONCEPTOS where ID_EMPRESA = :empresa"));
    consulta->bind(QStringLiteral("empresa"), idEmpresa_);
    consulta->open();
    QStringList codigos;
    for (; !consulta->eof(); consulta->next())
        codigos.append(consulta->value(0).toString());
    return codigos;
}

QStringList TReglasConceptos::ListaVariables() {
    return QStringList{EncabezadoVariables()} + VariablesUtilizables();
}

// For codes 101 and 102 the list is ["--LISTA DE CONCEPTOS UTILIZABLES--", "101#", "102#"]. The
// '#' is the suffix by which formulas refer to a concept.
QStringList TReglasConceptos::ListaConceptos() const {
    QStringList lista{EncabezadoConceptos()};
    for (const QString& codigo : CodigosEmpresa())
        lista.append(codigo + QLatin1Char('#'));
    return lista;
}

bool TReglasConceptos::EsImporte(const QString& texto, const QString& separadorDecimal) {
    QString numero = texto.trimmed();
    if (numero.isEmpty())
        return false;
    // With separator "," the text "10,5" becomes "10.5". A text that holds only blanks is trimmed
    // to empty and is rejected above.
    if (separadorDecimal != QLatin1String("."))
        numero.replace(separadorDecimal, QStringLiteral("."));
    bool ok = false;
    // The C locale parses only the point form, so the result does not depend on the machine's
    // locale. Engine messages such as a syntax error do not parse as a number and give false.
    QLocale::c().toDouble(numero, &ok);
    return ok;
}

namespace {

// A clerk on a desktop with the decimal comma writes "10,5" for ten and a half; formulas write
// numbers with the point, and the evaluator's own message would not say so.
QString ExplicarComaDecimal(const QString& formula, const QString& error) {
    // Only the first digits-comma-digits pair is used: for "BASICO*10,5" the message says to write
    // 10.5 instead of 10,5. Whenever the formula holds such a pair, this message is returned in
    // place of the engine's own.
    static const QRegularExpression comaDecimal(QStringLiteral("(\\d+),(\\d+)"));
    const QRegularExpressionMatch m = comaDecimal.match(formula);
    if (!m.hasMatch())
        return error;
    return QStringLiteral(
               "La fórmula escribe los decimales con punto, no con coma: escriba %1.%2 en lugar de %3.")
        .arg(m.captured(1), m.captured(2), m.captured(0));
}

} // namespace

QString TReglasConceptos::ValidarFormula(const QString& formula, const QString& codigoPropio) const {
    const std::unique_ptr<TFormulador> motor = Motor();
    const QString resultado = motor->ComprobarFormula(formula, codigoPropio);
    // The engine formats numbers with the separator it was given, and EntornoDesdeConfiguracion
    // also uses QLocale().decimalPoint(), so both sides agree on the separator. A valid formula
    // returns "S", not its value.
    return EsImporte(resultado, QLocale().decimalPoint()) ? FormulaValida()
                                                          : ExplicarComaDecimal(formula, resultado);
}

QString TReglasConceptos::MotivoRechazoGuardar(const QString& codigoAnterior, const QString& codigo,
                                               const QString& formula) const {
    // The checks run in order and the first failure is returned: the formula is checked for the
    // new code; a new or unrenamed concept may then be stored; a rename is then refused while
    // other formulas use the old code.
    const std::unique_ptr<TFormulador> motor = Motor();
    const QString resultado = motor->ComprobarFormula(formula, codigo);
    if (!EsImporte(resultado, QLocale().decimalPoint()))
        return ExplicarComaDecimal(formula, resultado);
    if (codigoAnterior.isEmpty() || codigoAnterior == codigo)
        return QString();
    // ConceptosQueUsan leaves out the concept itself, so a formula naming only its own old code
    // reaches the word check below.
    const QStringList usan = motor->ConceptosQueUsan(codigoAnterior);
    if (!usan.isEmpty())
        return QStringLiteral("No se puede cambiar el código %1: lo usan las fórmulas de los conceptos %2.")
            .arg(codigoAnterior, ListaDeCodigos(usan));
    // The engine still knows the old code with its stored formula, so the check above passed.
    if (ContienePalabra(codigoAnterior + QLatin1Char('#'), formula))
        return QStringLiteral("La fórmula usa el código anterior del concepto (%1#), que deja de existir "
                              "con el cambio de código.")
            .arg(codigoAnterior);
    return QString();
}

QString TReglasConceptos::MotivoRechazoEliminar(const QString& codigo) const {
    // A concept whose code no formula references may be deleted. The message lists the users
    // sorted, for example "…concepto 101: lo usan las fórmulas de los conceptos 102, 205."
    const QStringList usan = Motor()->ConceptosQueUsan(codigo);
    if (usan.isEmpty())
        return QString();
    return QStringLiteral("No se puede eliminar el concepto %1: lo usan las fórmulas de los conceptos %2.")
        .arg(codigo, ListaDeCodigos(usan));
}

qint64 TReglasConceptos::ActualizarConceptosEnLiquidacion(db::Transaction& escritura, const QString& codigo,
                                                          const QString& formula) const {
    // A run belongs to one company: another company's concept with the same code has lines of
    // its own in its own active run.
    db::Statement actualizar(escritura,
                             QStringLiteral("update RECIBOS set FORMULA = :nuevaformula where ITEM = :item "
                                            "and ID_LIQUIDACION in (select ID_LIQUIDACION from LIQUIDACIONES "
                                            "where ACTIVA = :activa and ID_EMPRESA = :empresa)"));
    actualizar.bind(QStringLiteral("nuevaformula"), formula);
    actualizar.bind(QStringLiteral("item"), codigo);
    // Only runs whose ACTIVA is 'S' are changed.
    actualizar.bind(QStringLiteral("activa"), QStringLiteral("S"));
    actualizar.bind(QStringLiteral("empresa"), idEmpresa_);
    actualizar.execute();
    // Zero when the active run has no line with this ITEM, or when the company has no active run.
    return actualizar.affectedRows();
}
