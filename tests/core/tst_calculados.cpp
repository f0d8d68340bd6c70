/*
 * Data-driven Qt tests for the calculation helpers declared in the included header: code-to-text
 * lookups, the print flag, formula tokens, receipt totals, full names, incapacity days, payment
 * date text and time text. Each private slot named with a _data suffix fills a table of rows, and
 * QTest then runs the slot of the same name once per row, fetching the columns and comparing the
 * helper's result. Null QVariants from nulo() appear in every table to pin down how each helper
 * treats a missing database value. Only fechaDePago touches shared state, the default QLocale,
 * which it sets and restores around the call under test.
 */
#include "core/udatos_calc.h"

#include <QLocale>
#include <QTest>

using data::Money;

namespace {
// Stands for a database column that came back null.
QVariant nulo() {
    return QVariant();
}
// Builds a db::Numeric with scale 4 by deleting the dot and reading the remaining digits as one
// integer, so "100.2500" becomes 1002500 and "-150.5000" becomes -1505000; the text must carry
// exactly four decimals, because "1.5" would become 15, that is 0.0015.
QVariant dinero(const char* texto) {
    return QVariant::fromValue(db::Numeric{QByteArray(texto).replace(".", "").toLongLong(), 4});
}
} // namespace

// QTest runs every private slot as a test function, pairing each one with its _data slot to get
// its rows.
class TestCalculados : public QObject {
    Q_OBJECT
private slots:
    void textosDeCodigos_data();
    void textosDeCodigos();
    void imprime_data();
    void imprime();
    void banderasDeFormula_data();
    void banderasDeFormula();
    void totalesRecibo_data();
    void totalesRecibo();
    void nombreCompleto_data();
    void nombreCompleto();
    void diasIncapacidad_data();
    void diasIncapacidad();
    void fechaDePago_data();
    void fechaDePago();
    void horaCalculada_data();
    void horaCalculada();
};

// Which code table, the code, the text (empty: no text).
void TestCalculados::textosDeCodigos_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QVariant>("codigo");
    QTest::addColumn<QString>("texto");
    // Cases are keyed by table name so a single loop can build every row and the test can dispatch
    // on that name.
    const struct {
        const char* tabla;
        int codigo;
        const char* texto;
    } casos[] = {
        {"marca", 1, "Entrada"},
        {"marca", 2, "Salida"},
        {"marca", 3, ""},
        {"marca", 0, ""},
        {"estado", 0, "Entrada Temprana"},
        {"estado", 1, "Entrada Tardia"},
        {"estado", 2, "Salida Temprana"},
        {"estado", 3, "Salida Tardia"},
        {"estado", 4, ""},
        {"estado", -1, ""},
        {"tipo", 1, "Remunerativo"},
        {"tipo", 2, "No Remunerativo"},
        {"tipo", 3, "Descuento"},
        {"tipo", 4, "Asignación"},
        {"tipo", 5, "Para Cálculos"},
        {"tipo", 6, ""},
        {"tipo", 7, ""},
        {"quincena", 1, "Todas las liquidaciones"},
        {"quincena", 2, "1º Quincena"},
        {"quincena", 3, "2º Quincena / Mes"},
        {"quincena", 4, "Por única vez"},
        {"quincena", 0, ""},
        {"dia", 0, "Lunes"},
        {"dia", 2, "Miercoles"},
        {"dia", 5, "Sabado"},
        {"dia", 6, "Domingo"},
        {"dia", 7, ""},
        {"ciclo", 0, "Semanal"},
        {"ciclo", 1, "Mensual"},
        {"ciclo", 2, "Anual"},
        {"ciclo", 3, ""},
    };
    // Row names join table and code, for example "marca 1", so a failing row can be found in the
    // output.
    for (const auto& c : casos)
        QTest::addRow("%s %d", c.tabla, c.codigo)
            << QString::fromLatin1(c.tabla) << QVariant(c.codigo) << QString::fromUtf8(c.texto);
    // Adds one null-code row per table, each expecting empty text.
    for (const char* tabla : {"marca", "estado", "tipo", "quincena", "dia", "ciclo"})
        QTest::addRow("%s nulo", tabla) << QString::fromLatin1(tabla) << nulo() << QString();
}

void TestCalculados::textosDeCodigos() {
    QFETCH(QString, tabla);
    QFETCH(QVariant, codigo);
    QFETCH(QString, texto);
    QString obtenido;
    // Any table name not matched above falls through to DescripcionUnidadCiclo, so "ciclo" relies
    // on the else branch and a misspelled name would quietly test that function.
    if (tabla == QLatin1String("marca"))
        obtenido = DescripcionTipoMarca(codigo);
    else if (tabla == QLatin1String("estado"))
        obtenido = DescripcionEstadoMarca(codigo);
    else if (tabla == QLatin1String("tipo"))
        obtenido = DescripcionTipoConcepto(codigo);
    else if (tabla == QLatin1String("quincena"))
        obtenido = DescripcionQuincena(codigo);
    else if (tabla == QLatin1String("dia"))
        obtenido = DescripcionDia(codigo);
    else
        obtenido = DescripcionUnidadCiclo(codigo);
    QCOMPARE(obtenido, texto);
}

void TestCalculados::imprime_data() {
    QTest::addColumn<QVariant>("imprimir");
    QTest::addColumn<QString>("texto");
    // Only an uppercase "S" yields "Si": the lowercase, empty and null rows all expect "No", so
    // the comparison is case-sensitive.
    QTest::newRow("S") << QVariant(QStringLiteral("S")) << QStringLiteral("Si");
    QTest::newRow("N") << QVariant(QStringLiteral("N")) << QStringLiteral("No");
    QTest::newRow("s minúscula") << QVariant(QStringLiteral("s")) << QStringLiteral("No");
    QTest::newRow("vacío") << QVariant(QString()) << QStringLiteral("No");
    QTest::newRow("nulo") << nulo() << QStringLiteral("No");
}

void TestCalculados::imprime() {
    QFETCH(QVariant, imprimir);
    QFETCH(QString, texto);
    QCOMPARE(DescripcionImprime(imprimir), texto);
}

void TestCalculados::banderasDeFormula_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("importe");
    QTest::addColumn<bool>("cantidad");
    // The rows expect whole uppercase tokens only: IMP and CAN count when bounded by operators or
    // parentheses, while CANTIDAD, IMPORTE and lowercase imp do not.
    QTest::newRow("BASICO*CAN/30") << QStringLiteral("BASICO*CAN/30") << false << true;
    QTest::newRow("CANTIDAD+1") << QStringLiteral("CANTIDAD+1") << false << false;
    QTest::newRow("(IMP)") << QStringLiteral("(IMP)") << true << false;
    QTest::newRow("imp*2") << QStringLiteral("imp*2") << false << false;
    QTest::newRow("IMP y CAN") << QStringLiteral("IMP*CAN") << true << true;
    QTest::newRow("IMPORTE no es IMP") << QStringLiteral("IMPORTE-1") << false << false;
    QTest::newRow("vacía") << QString() << false << false;
}

void TestCalculados::banderasDeFormula() {
    QFETCH(QString, formula);
    QFETCH(bool, importe);
    QFETCH(bool, cantidad);
    QCOMPARE(FormulaTieneImporte(formula), importe);
    QCOMPARE(FormulaTieneCantidad(formula), cantidad);
}

// The totals a line goes to, as four texts: empty for a total left empty.
void TestCalculados::totalesRecibo_data() {
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<QVariant>("importe");
    QTest::addColumn<bool>("historico");
    // Order of the four texts, matching the QStringList built in totalesRecibo.
    QTest::addColumn<QStringList>("totales"); // remuneración, no remunerativo, descuento, asignación
    // A null text marks an empty total; the lambda in totalesRecibo also yields a null QString for
    // an absent optional, so the two compare equal.
    const QString x;
    // Amounts are expected as absolute values with four decimals, and type 2 moves from
    // remuneración in the current view to no remunerativo in the historical one.
    QTest::newRow("1 actual") << QVariant(1) << dinero("100.2500") << false
                              << QStringList{"100.2500", x, x, x};
    QTest::newRow("2 actual, negativo")
        << QVariant(2) << dinero("-150.5000") << false << QStringList{"150.5000", x, x, x};
    QTest::newRow("2 histórico, negativo")
        << QVariant(2) << dinero("-150.5000") << true << QStringList{x, "150.5000", x, x};
    QTest::newRow("3") << QVariant(3) << dinero("10.0000") << false << QStringList{x, x, "10.0000", x};
    QTest::newRow("6 embargo") << QVariant(6) << dinero("-5.1234") << true << QStringList{x, x, "5.1234", x};
    QTest::newRow("7 asociación") << QVariant(7) << dinero("7.0000") << false
                                  << QStringList{x, x, "7.0000", x};
    QTest::newRow("4") << QVariant(4) << dinero("3.5000") << true << QStringList{x, x, x, "3.5000"};
    // Types 5 and 8 and a null type reach no total in either view.
    QTest::newRow("5 nunca suma") << QVariant(5) << dinero("99.0000") << false << QStringList{x, x, x, x};
    QTest::newRow("8 sin total") << QVariant(8) << dinero("99.0000") << true << QStringList{x, x, x, x};
    QTest::newRow("sin tipo") << nulo() << dinero("99.0000") << false << QStringList{x, x, x, x};
    // With type 1, a null amount still fills remuneración, with zero.
    QTest::newRow("sin importe") << QVariant(1) << nulo() << false << QStringList{"0.0000", x, x, x};
    // A double is accepted too: -0.1 comes out as "0.1000".
    QTest::newRow("importe en coma flotante")
        << QVariant(4) << QVariant(-0.1) << false << QStringList{x, x, x, "0.1000"};
}

void TestCalculados::totalesRecibo() {
    QFETCH(QVariant, tipo);
    QFETCH(QVariant, importe);
    QFETCH(bool, historico);
    QFETCH(QStringList, totales);
    // The historico column picks which view the totals are computed for.
    const TotalesRecibo t = CalcularTotalesRecibo(
        tipo, importe, historico ? VistaRecibos::Historico : VistaRecibos::LiquidacionActual);
    auto texto = [](const std::optional<Money>& m) { return m ? m->toString() : QString(); };
    // The extra parentheses keep the commas inside the braced list from splitting the macro
    // arguments.
    QCOMPARE((QStringList{texto(t.remuneracion), texto(t.noRemunerativo), texto(t.descuento),
                          texto(t.asignacion)}),
             totales);
}

void TestCalculados::nombreCompleto_data() {
    QTest::addColumn<QVariant>("nombres");
    QTest::addColumn<QVariant>("primer");
    QTest::addColumn<QVariant>("segundo");
    QTest::addColumn<QString>("completo");
    // The rows expect the three parts joined by single spaces with no trimming or skipping: a
    // missing second surname leaves a trailing space, three nulls give two spaces, and leading
    // spaces are kept.
    QTest::newRow("completo") << QVariant("Ana María") << QVariant("Pérez") << QVariant("Solís")
                              << QStringLiteral("Ana María Pérez Solís");
    QTest::newRow("sin segundo apellido")
        << QVariant("Ana") << QVariant("Pérez") << nulo() << QStringLiteral("Ana Pérez ");
    QTest::newRow("segundo apellido vacío")
        << QVariant("Ana") << QVariant("Pérez") << QVariant(QString()) << QStringLiteral("Ana Pérez ");
    QTest::newRow("empleado ausente") << nulo() << nulo() << nulo() << QStringLiteral("  ");
    QTest::newRow("sin recortar") << QVariant(" Ana ") << QVariant("Pérez") << QVariant("Solís")
                                  << QStringLiteral(" Ana  Pérez Solís");
}

void TestCalculados::nombreCompleto() {
    QFETCH(QVariant, nombres);
    QFETCH(QVariant, primer);
    QFETCH(QVariant, segundo);
    QFETCH(QString, completo);
    QCOMPARE(NombreCompleto(nombres, primer, segundo), completo);
}

void TestCalculados::diasIncapacidad_data() {
    QTest::addColumn<QVariant>("desde");
    QTest::addColumn<QVariant>("hasta");
    QTest::addColumn<int>("dias");
    // Calendar days, the first and the last both counted.
    QTest::newRow("un solo día") << QVariant(QDate(2024, 3, 1)) << QVariant(QDate(2024, 3, 1)) << 1;
    // The rows also expect the order of the dates not to matter, a QDateTime to count by its date
    // (1 January at 23:00 to 11 January gives 11), and 2024's 29 February to be counted (27
    // February to 2 March gives 5).
    QTest::newRow("1 al 3") << QVariant(QDate(2024, 3, 1)) << QVariant(QDate(2024, 3, 3)) << 3;
    QTest::newRow("una semana") << QVariant(QDate(2024, 12, 10)) << QVariant(QDate(2024, 12, 16)) << 7;
    QTest::newRow("al revés") << QVariant(QDate(2024, 3, 3)) << QVariant(QDate(2024, 3, 1)) << 3;
    QTest::newRow("cruza febrero bisiesto")
        << QVariant(QDate(2024, 2, 27)) << QVariant(QDate(2024, 3, 2)) << 5;
    QTest::newRow("fecha y hora") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(23, 0)))
                                  << QVariant(QDate(2024, 1, 11)) << 11;
    // A null end is treated as 30/12/1899, so 1/1/1900 counts 30 and 31 December plus 1 January,
    // which is 3.
    QTest::newRow("sin hasta cuenta desde 30/12/1899") << QVariant(QDate(1900, 1, 1)) << nulo() << 3;
}

void TestCalculados::diasIncapacidad() {
    QFETCH(QVariant, desde);
    QFETCH(QVariant, hasta);
    QFETCH(int, dias);
    QCOMPARE(DiasIncapacidad(desde, hasta), dias);
}

void TestCalculados::fechaDePago_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("fecha");
    QTest::addColumn<QString>("texto");
    // The date is expected in the default locale's format: slashes for es_CR, dots for de_DE, and
    // 30/12/1899 when the date is null.
    QTest::newRow("es_CR") << "es_CR" << QVariant(QDate(2024, 3, 5))
                           << QStringLiteral("Fecha de Pago : 05/03/2024");
    QTest::newRow("de_DE separador punto")
        << "de_DE" << QVariant(QDate(2024, 12, 31)) << QStringLiteral("Fecha de Pago : 31.12.2024");
    QTest::newRow("sin fecha") << "es_CR" << nulo() << QStringLiteral("Fecha de Pago : 30/12/1899");
}

void TestCalculados::fechaDePago() {
    QFETCH(QString, locale);
    QFETCH(QVariant, fecha);
    QFETCH(QString, texto);
    // The default locale is restored before QCOMPARE because a failing QCOMPARE returns from the
    // test, and restoring after it would leave the changed locale for the tests that follow.
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    const QString obtenido = DescripcionFechaPago(fecha);
    QLocale::setDefault(antes);
    QCOMPARE(obtenido, texto);
}

void TestCalculados::horaCalculada_data() {
    QTest::addColumn<QVariant>("hora");
    QTest::addColumn<QString>("texto");
    // The rows expect a 24-hour, zero-padded time with seconds dropped, and "00:00" for a null
    // value.
    QTest::newRow("tarde") << QVariant(QTime(17, 5, 9)) << QStringLiteral("17:05");
    QTest::newRow("mañana") << QVariant(QTime(7, 30)) << QStringLiteral("07:30");
    QTest::newRow("sin período") << nulo() << QStringLiteral("00:00");
}

void TestCalculados::horaCalculada() {
    QFETCH(QVariant, hora);
    QFETCH(QString, texto);
    QCOMPARE(HoraCalculada(hora), texto);
}

// Expands to a main that runs the tests without a GUI application; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCalculados)
#include "tst_calculados.moc"
