// A new installation: the database made from the shipped scripts, its first user with a hashed
// password, and the settings files read the way the program reads them.
#include "core/archivoini.h"
#include "core/claves.h"
#include "core/instalacion.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestInstalacion : public QObject {
    Q_OBJECT
private slots:
    void createsDatabaseWithFirstUser();
    void refusesEmptyPassword();
    void passwords_data();
    void passwords();
    void iniFile();
    void installerHelp_data();
    void installerHelp();
};

// The helper call stores the first user, and the lines after it read back the row it left in
// USUARIOS, joined to its profile.
void TestInstalacion::createsDatabaseWithFirstUser() {
    // The shipped scripts, through the same path the installer takes.
    testsupport::TestDatabase made(testsupport::Content::InitialData);
    // Blanks around the password go, as the login drops them from what is typed.
    CrearUsuarioInicial(made.connection(), QStringLiteral("admin"), QStringLiteral(" s3creta  "));
    // The check runs in a transaction of its own, so it sees only what CrearUsuarioInicial
    // committed.
    db::Transaction t(made.connection());
    db::Statement s(t, QStringLiteral("select u.CLAVE, p.MOD_CONFIGURACIONES from USUARIOS u "
                                      "join PERFILES p on p.ID_PERFIL = u.PERFIL where u.USUARIO = 'admin'"));
    s.open();
    QVERIFY(s.next());
    const QString stored = s.value(0).toString();
    // What is stored must have the hash form and must not hold the typed text anywhere.
    QVERIFY(EsClaveHash(stored));
    QVERIFY(!stored.contains(QStringLiteral("s3creta")));
    // The trimmed text verifies against the stored value, which shows the blanks were dropped
    // before hashing.
    QVERIFY(VerificarClave(QStringLiteral("s3creta"), stored));
    // The first user's profile must grant the configuration module, which is marked with "S".
    QCOMPARE(s.value(1).toString(), QStringLiteral("S"));
    s.close();
    // The statement is closed before this point, and VerificarBaseDatos then reports on the
    // database through its options; the report must name the table count the shipped scripts
    // create.
    QVERIFY(VerificarBaseDatos(made.options()).contains(QStringLiteral("42 tablas")));
}

void TestInstalacion::refusesEmptyPassword() {
    testsupport::TestDatabase made(testsupport::Content::InitialData);
    // An empty password and one of only blanks are both refused with db::Error.
    QVERIFY_THROWS_EXCEPTION(db::Error,
                             CrearUsuarioInicial(made.connection(), QStringLiteral("x"), QString()));
    QVERIFY_THROWS_EXCEPTION(
        db::Error, CrearUsuarioInicial(made.connection(), QStringLiteral("x"), QStringLiteral("   ")));
    db::Transaction t(made.connection());
    // Neither refused call may leave a user row behind, so the table is still empty.
    QCOMPARE(db::queryValue(t, QStringLiteral("select count(*) from USUARIOS")).toInt(), 0);
}

void TestInstalacion::passwords_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("matches");
    // The hash is made once and shared by three rows; the "ñ" checks text outside ASCII.
    const QString hash = HashClave(QStringLiteral("Clave ñ"));
    QTest::newRow("hash, right") << "Clave ñ" << hash << true;
    // The comparison is case-sensitive, even against a hash.
    QTest::newRow("hash, wrong case") << "clave ñ" << hash << false;
    // A stored value that is not a hash is compared as plain text.
    QTest::newRow("plain, right") << "1234"
                                  << "1234" << true;
    QTest::newRow("plain, wrong") << "12345"
                                  << "1234" << false;
    // Empty typed text fails even when the stored value is empty too.
    QTest::newRow("empty never logs in") << ""
                                         << "" << false;
    QTest::newRow("empty against hash") << "" << hash << false;
}

void TestInstalacion::passwords() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, matches);
    QCOMPARE(VerificarClave(typed, stored), matches);
}

void TestInstalacion::iniFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datos.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file has CRLF line ends, blanks around '=', backslashes in a path and the same key
    // twice.
    f.write("[BaseDatos]\r\nservidor = localhost\r\nubicacion=C:\\Datos\\nueva\\VELTRAX.FDB\r\n"
            "[conf]\r\nRegion=cr\r\nRegion=CR\r\n");
    f.close();
    const ArchivoIni ini(path);
    QVERIFY(ini.existe());
    QCOMPARE(ini.valor("BaseDatos", "servidor"), QStringLiteral("localhost"));
    // Section and key names match in any letter case, and the backslashes come back unchanged.
    QCOMPARE(ini.valor("basedatos", "UBICACION"), QStringLiteral("C:\\Datos\\nueva\\VELTRAX.FDB"));
    // With a key given twice, the first value wins and the default is not used.
    QCOMPARE(ini.valor("Conf", "Region", "CR"), QStringLiteral("cr"));
    // A missing key returns the default passed in.
    QCOMPARE(ini.valor("Conf", "Falta", "CR"), QStringLiteral("CR"));
    QVERIFY(!ArchivoIni(dir.filePath(QStringLiteral("no.ini"))).existe());
}

void TestInstalacion::installerHelp_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    // Help options end with code 0, and anything else ends with code 2.
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--ayuda")} << 2;
    QTest::newRow("nothing") << QStringList() << 2;
}

void TestInstalacion::installerHelp() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    // An option is never taken for a database path: the usage is shown and nothing is created.
    QTemporaryDir carpeta;
    QProcess instalador;
    // The working directory is a new empty folder, so a file created by mistake would show up
    // there.
    instalador.setWorkingDirectory(carpeta.path());
    // The installer is found through VELTRAX_RUNTIME_DIR, so that variable must be set for this
    // test.
    instalador.start(qEnvironmentVariable("VELTRAX_RUNTIME_DIR") + QStringLiteral("/veltrax5-instalar"),
                     argumentos);
    QVERIFY(instalador.waitForFinished(30000));
    QCOMPARE(instalador.exitCode(), codigo);
    const QString salida =
        QString::fromUtf8(instalador.readAllStandardOutput() + instalador.readAllStandardError());
    // On failure, the full output is printed to help diagnose it.
    QVERIFY2(salida.startsWith(QStringLiteral("Uso: veltrax5-instalar")), qPrintable(salida));
    QCOMPARE(QDir(carpeta.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestInstalacion)
#include "tst_instalacion.moc"
