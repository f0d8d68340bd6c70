/*
 * Tests TConfiguracion, a one-record table kept in a comma-separated file whose header must list
 * ten fixed columns in order. Each test writes a file into a fresh temporary directory, opens it
 * with setFileName and open, reads each column as text, then edits through edit, setValue and post
 * or cancel and compares the bytes on disk. The cases check that reading leaves the file as it
 * was, that post rewrites it at once with values trimmed, cut and quoted, and that a file that
 * does not fit is refused with an error naming its path.
 */
#include "core/configuracion.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The header every well-formed test file starts with; rows are appended after a line break, and
// the refused cases are built by reordering or shortening it.
const QByteArray kEncabezado =
    "MUESTRA_INTRODUCCION,APLICA_TARDIAS,VERIFICA_AUSENCIAS,VERIFICA_VACACIONES,"
    "VERIFICA_INCAPACIDADES,EXPORTA_PRN_BAC,IMP_SALARIO_PORC_UNO,IMP_SALARIO_PORC_DOS,"
    "IMP_SALARIO_CANT_UNO,IMP_SALARIO_CANT_DOS";

// Returns a marker text on failure so that a comparison with the expected bytes fails with a
// readable value instead of an empty one.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no se pudo leer>");
    return f.readAll();
}

// QVERIFY and QCOMPARE here return only from this helper, so the calling test keeps running after
// a failed write, with the failure already recorded.
void escribir(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(contenido), contenido.size());
}

// Collects the values in the order of Columnas(), so every expected list in the data tables is
// positional and has ten entries.
QStringList valores(const TConfiguracion& c) {
    QStringList v;
    for (const QString& columna : TConfiguracion::Columnas())
        v.append(c.asString(columna));
    return v;
}

// Sets the locale for one test and puts the previous one back.
class LocaleDePrueba {
public:
    explicit LocaleDePrueba(const QString& nombre) { QLocale::setDefault(QLocale(nombre)); }
    ~LocaleDePrueba() { QLocale::setDefault(antes_); }

private:
    // Built before the constructor body runs, so it holds the default locale from before
    // setDefault, and the destructor puts that one back when the test's scope ends.
    QLocale antes_;
};

} // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void leerYReescribir_data();
    void leerYReescribir();
    void seRechaza_data();
    void seRechaza();
    void postEscribeEnElActo();
    void soloEncabezadoCreaElRegistro();
    void banderasSinComasFinales();
    void decimalConComaEntreComillas();
    void escrituraAtomicaConservaOtrosRegistros();

private:
    // Replaced in each init, which destroys the previous QTemporaryDir and its files, so no test
    // sees another's file.
    std::unique_ptr<QTemporaryDir> dir_;
    QString ruta_;
};

void TestConfiguracion::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Only the path is set; the file does not exist until a test writes it, which the no-file case
    // depends on.
    ruta_ = dir_->filePath(QStringLiteral("conf.cfg"));
}

// The file as it is on disk, the values the record shows, and the file after the record is
// posted with nothing changed.
void TestConfiguracion::leerYReescribir_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QByteArray>("reescrito");
    // Empty text, expected for every column the record line does not reach.
    const QString x;

    const QByteArray completo = kEncabezado + "\nS,N,N,N,N,N,10,15,941000,1381000\n";
    QTest::newRow("completo") << completo
                              << QStringList{"S", "N", "N", "N", "N", "N", "10", "15", "941000", "1381000"}
                              << completo;

    const QByteArray seis = kEncabezado + "\nS,N,S,N,N,S\n";
    QTest::newRow("solo las seis banderas")
        << seis << QStringList{"S", "N", "S", "N", "N", "S", x, x, x, x} << seis;

    const QByteArray coma = kEncabezado + "\r\nN,N,N,N,N,N,\"12,5\",15,\"941000,75\",1381000\r\n";
    QTest::newRow("decimal con coma, entre comillas, CRLF")
        << coma << QStringList{"N", "N", "N", "N", "N", "N", "12,5", "15", "941000,75", "1381000"} << coma;

    const QByteArray soloEncabezado = kEncabezado + "\n";
    QTest::newRow("solo encabezado") << soloEncabezado << QStringList{x, x, x, x, x, x, x, x, x, x}
                                     << soloEncabezado;

    // Thirty digits; the row below appends "99", and the 32 characters read back as the first 30.
    // "SI" and "NO" are likewise cut to one character.
    const QByteArray treinta = "123456789012345678901234567890";
    QTest::newRow("valores más anchos que su columna")
        << kEncabezado + "\nSI,NO,N,N,N,N," + treinta + "99,15,1,2\n"
        << QStringList{"S", "N", "N", "N", "N", "N", QString::fromLatin1(treinta), "15", "1", "2"}
        << kEncabezado + "\nS,N,N,N,N,N," + treinta + ",15,1,2\n";

    // Leading spaces and tabs are skipped on reading, and the rewrite drops them.
    QTest::newRow("blancos y controles delante se saltan")
        << kEncabezado + "\n S,\tN, N,N,N,N,  10,15,1,2\n"
        << QStringList{"S", "N", "N", "N", "N", "N", "10", "15", "1", "2"}
        << kEncabezado + "\nS,N,N,N,N,N,10,15,1,2\n";

    // The unclosed quote takes the rest of the line as one value, "1,5"; on rewrite it is closed
    // because the value holds a comma.
    QTest::newRow("comilla sin cierre llega al final")
        << kEncabezado + "\nS,N,N,N,N,N,\"1,5\n"
        << QStringList{"S", "N", "N", "N", "N", "N", "1,5", x, x, x}
        << kEncabezado + "\nS,N,N,N,N,N,\"1,5\"\n";

    // The rewrite keeps the missing final line break rather than adding one.
    const QByteArray sinSaltoFinal = kEncabezado + "\nS,N,N,N,N,N,10,15,1,2";
    QTest::newRow("sin salto al final")
        << sinSaltoFinal << QStringList{"S", "N", "N", "N", "N", "N", "10", "15", "1", "2"} << sinSaltoFinal;

    // The space after the first comma is accepted, and the header is written back byte for byte.
    // The record line fills only the first column.
    const QByteArray encabezadoConBlancos = "MUESTRA_INTRODUCCION, APLICA_TARDIAS,VERIFICA_AUSENCIAS,"
                                            "VERIFICA_VACACIONES,VERIFICA_INCAPACIDADES,EXPORTA_PRN_BAC,"
                                            "IMP_SALARIO_PORC_UNO,IMP_SALARIO_PORC_DOS,IMP_SALARIO_CANT_UNO,"
                                            "IMP_SALARIO_CANT_DOS\nN\n";
    QTest::newRow("el encabezado se escribe tal como se leyó")
        << encabezadoConBlancos << QStringList{"N", x, x, x, x, x, x, x, x, x} << encabezadoConBlancos;
}

void TestConfiguracion::leerYReescribir() {
    QFETCH(QByteArray, contenido);
    QFETCH(QStringList, esperado);
    QFETCH(QByteArray, reescrito);
    escribir(ruta_, contenido);

    TConfiguracion conf;
    conf.setFileName(ruta_);
    conf.open();
    conf.first();
    QCOMPARE(valores(conf), esperado);
    QCOMPARE(leer(ruta_), contenido); // reading writes nothing

    conf.edit();
    conf.post();
    QCOMPARE(leer(ruta_), reescrito);

    // Reopening reads the rewritten file and must give the same values, so the rewrite
    // round-trips.
    conf.close();
    conf.open();
    QCOMPARE(valores(conf), esperado);
}

void TestConfiguracion::seRechaza_data() {
    QTest::addColumn<QByteArray>("contenido"); // empty: no file at all
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin archivo") << QByteArray()
                                 << QStringLiteral("No se encontró el archivo de configuración");
    // Only a line break: there is no header to match.
    QTest::newRow("archivo vacío") << QByteArray("\n") << QStringLiteral("no tiene las columnas esperadas");
    QTest::newRow("columnas en otro orden")
        << QByteArray("APLICA_TARDIAS,MUESTRA_INTRODUCCION,VERIFICA_AUSENCIAS,VERIFICA_VACACIONES,"
                      "VERIFICA_INCAPACIDADES,EXPORTA_PRN_BAC,IMP_SALARIO_PORC_UNO,IMP_SALARIO_PORC_DOS,"
                      "IMP_SALARIO_CANT_UNO,IMP_SALARIO_CANT_DOS\nS,N\n")
        << QStringLiteral("no tiene las columnas esperadas");
    // Drops the last column from the header.
    QTest::newRow("falta una columna")
        << QByteArray(kEncabezado).replace(",IMP_SALARIO_CANT_DOS", "") + "\nS\n"
        << QStringLiteral("no tiene las columnas esperadas");
    QTest::newRow("sin encabezado") << QByteArray("S,N,N,N,N,N,10,15,1,2\n")
                                    << QStringLiteral("no tiene las columnas esperadas");
}

void TestConfiguracion::seRechaza() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, mensaje);
    // Nothing is written for the empty case, and since init made a fresh directory the file does
    // not exist at all.
    if (!contenido.isEmpty())
        escribir(ruta_, contenido);
    TConfiguracion conf;
    conf.setFileName(ruta_);
    try {
        conf.open();
        // Reached only if open did not throw.
        QFAIL("se abrió un archivo de configuración que no sirve");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(mensaje), qPrintable(e.message()));
        QVERIFY2(e.message().contains(ruta_), qPrintable(e.message()));
    }
    // A refused file leaves the table closed and, when it exists, its bytes unchanged.
    QVERIFY(!conf.isOpen());
    if (!contenido.isEmpty())
        QCOMPARE(leer(ruta_), contenido);
}

void TestConfiguracion::postEscribeEnElActo() {
    escribir(ruta_, kEncabezado + "\nS,N,N,N,N,N,10,15,941000,1381000\n");
    TConfiguracion conf;
    conf.setFileName(ruta_);
    conf.open();
    conf.edit();
    conf.setValue(QStringLiteral("MUESTRA_INTRODUCCION"), QStringLiteral("N"));
    // Nothing reaches the file until the post.
    QCOMPARE(leer(ruta_), kEncabezado + "\nS,N,N,N,N,N,10,15,941000,1381000\n");
    conf.post();
    QCOMPARE(leer(ruta_), kEncabezado + "\nN,N,N,N,N,N,10,15,941000,1381000\n");
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("conf.cfg")});

    // A value wider than its column is cut as it is set.
    conf.edit();
    conf.setValue(QStringLiteral("APLICA_TARDIAS"), QStringLiteral("SN"));
    conf.post();
    QCOMPARE(conf.asString(QStringLiteral("APLICA_TARDIAS")), QStringLiteral("S"));
    QCOMPARE(leer(ruta_), kEncabezado + "\nN,S,N,N,N,N,10,15,941000,1381000\n");

    // A cancelled edit leaves the file alone.
    conf.edit();
    conf.setValue(QStringLiteral("EXPORTA_PRN_BAC"), QStringLiteral("S"));
    conf.cancel();
    QCOMPARE(leer(ruta_), kEncabezado + "\nN,S,N,N,N,N,10,15,941000,1381000\n");
}

void TestConfiguracion::soloEncabezadoCreaElRegistro() {
    escribir(ruta_, kEncabezado + "\n");
    TConfiguracion conf;
    conf.setFileName(ruta_);
    conf.open();
    // A header with no record line still yields one row, all empty; an empty value gives Numero no
    // value.
    QCOMPARE(conf.rowCount(), 1);
    QCOMPARE(conf.asString(QStringLiteral("MUESTRA_INTRODUCCION")), QString());
    QVERIFY(!conf.Numero(QStringLiteral("IMP_SALARIO_PORC_UNO")).has_value());
    conf.edit();
    conf.setValue(QStringLiteral("MUESTRA_INTRODUCCION"), QStringLiteral("S"));
    conf.post();
    // Only up to the last non-empty value is written, so the line is "S" with no trailing commas.
    QCOMPARE(leer(ruta_), kEncabezado + "\nS\n");
}

void TestConfiguracion::banderasSinComasFinales() {
    escribir(ruta_, kEncabezado + "\nS,N,N,N,N,N,10,15,941000,1381000\n");
    TConfiguracion conf;
    conf.setFileName(ruta_);
    conf.open();
    conf.edit();
    // mid(6) gives the four amount columns after the six flags; clearing them ends the written
    // line at the sixth flag.
    for (const QString& c : TConfiguracion::Columnas().mid(6))
        conf.clearValue(c);
    conf.setValue(QStringLiteral("VERIFICA_INCAPACIDADES"), QStringLiteral("S"));
    conf.post();
    QCOMPARE(leer(ruta_), kEncabezado + "\nS,N,N,N,S,N\n");

    // Blanks around a value and line breaks inside it are not written.
    conf.edit();
    conf.setValue(QStringLiteral("IMP_SALARIO_PORC_DOS"), QStringLiteral("  1\r\n5 "));
    conf.post();
    // The value "  1\r\n5 " is written as "15": blanks around it and the CR LF inside it are
    // removed, and the empty seventh column keeps its comma.
    QCOMPARE(leer(ruta_), kEncabezado + "\nS,N,N,N,S,N,,15\n");
}

void TestConfiguracion::decimalConComaEntreComillas() {
    // es_CR uses a comma as decimal point, which the next line checks before the test relies on
    // it.
    const LocaleDePrueba locale(QStringLiteral("es_CR"));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    escribir(ruta_, kEncabezado + "\nS,N,N,N,N,N,10,15,941000,1381000\n");
    TConfiguracion conf;
    conf.setFileName(ruta_);
    conf.open();
    conf.edit();
    conf.setValue(QStringLiteral("IMP_SALARIO_PORC_UNO"), TConfiguracion::TextoNumero(12.5));
    conf.setValue(QStringLiteral("IMP_SALARIO_CANT_DOS"), TConfiguracion::TextoNumero(1381000.25));
    conf.post();
    // TextoNumero(12.5) under this locale gives text with a comma, so the value is written between
    // quotes, as is 1381000.25; untouched values keep their form.
    QCOMPARE(leer(ruta_), kEncabezado + "\nS,N,N,N,N,N,\"12,5\",15,941000,\"1381000,25\"\n");

    TConfiguracion otra;
    otra.setFileName(ruta_);
    otra.open();
    // A second table reading the same file parses "12,5" back to 12.5 and the plain "15" to 15.0.
    QCOMPARE(otra.Numero(QStringLiteral("IMP_SALARIO_PORC_UNO")), std::optional<double>(12.5));
    QCOMPARE(otra.Numero(QStringLiteral("IMP_SALARIO_PORC_DOS")), std::optional<double>(15.0));
    QCOMPARE(otra.Numero(QStringLiteral("IMP_SALARIO_CANT_DOS")), std::optional<double>(1381000.25));
    QVERIFY(!TConfiguracion::LeerNumero(QStringLiteral("doce")).has_value());
}

void TestConfiguracion::escrituraAtomicaConservaOtrosRegistros() {
    // Lines after the record are records nobody reads, but they stay in the file.
    escribir(ruta_, kEncabezado + "\nS,N,N,N,N,N,10,15,1,2\nN,S\n");
    TConfiguracion conf;
    conf.setFileName(ruta_);
    conf.open();
    conf.first();
    conf.edit();
    conf.setValue(QStringLiteral("IMP_SALARIO_PORC_DOS"), QStringLiteral("20"));
    conf.post();
    // Only the first record is replaced; the extra "N,S" line is written back unchanged.
    QCOMPARE(leer(ruta_), kEncabezado + "\nS,N,N,N,N,N,10,20,1,2\nN,S\n");
}

QTEST_GUILESS_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
