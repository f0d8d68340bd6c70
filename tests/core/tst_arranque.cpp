// Start-up: where the settings file says the database is, what ends the start (with its reason
// shown and no window), and the generators brought up to their tables.
#include "core/archivoini.h"
#include "core/cuenta.h"
#include "core/idioma.h"
#include "core/mensajes.h"
#include "core/uconfiguracionini.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "tests/core/ventanasprueba.h"

#include "platform/widgets/dateedit.h"

#include <QDir>
#include <QScopeGuard>

#include <csignal>

#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes `contenido` as datos.ini in `carpeta`, replacing any earlier file. A folder that cannot
// be written stops the whole run with qFatal, so no test goes on against a file that is not there.
// The QFile closes when it leaves scope, so the bytes are on disk before the caller reads them.
void escribirDatosIni(const QString& carpeta, const QByteArray& contenido) {
    QFile archivo(carpeta + QStringLiteral("/datos.ini"));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("No se pudo escribir datos.ini");
    archivo.write(contenido);
}

// The program's folder is the current one while a test runs start-up from the settings file.
class CarpetaActual {
public:
    // Remembers the current folder before switching, so the destructor can bring it back even when
    // a QCOMPARE returns early from the test. The object must outlive every call that reads
    // datos.ini relative to the current folder.
    explicit CarpetaActual(const QString& carpeta) : anterior_(QDir::currentPath()) {
        QDir::setCurrent(carpeta);
    }
    ~CarpetaActual() { QDir::setCurrent(anterior_); }

private:
    QString anterior_;
};

// Reads a generator's current value without moving it: gen_id with a step of 0 returns the value
// as it stands. The generator name is pasted into the SQL text, so it must be a plain identifier.
// The transaction lives only for this one query.
qlonglong valorGenerador(testsupport::TestDatabase& base, const QString& generador) {
    db::Transaction t(base.connection());
    return db::queryValue(t, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generador))
        .toLongLong();
}

// True when any top-level widget is still visible, and false when there are none at all. The
// start-up and signal tests use it to show that a failed or ended run leaves nothing on screen.
bool hayVentanaVisible() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

// An ordinary user of the machine, for what root cannot be shown: root reads every file whatever
// its permissions.
constexpr uid_t kUsuarioComun = 65534;

// The name of the user with `uid` from the password database, used for the "<usuario>" placeholder
// of the expected messages. When getpwuid finds no entry, the number itself is used, so the
// expected text is still complete.
QString nombreUsuario(uid_t uid) {
    const passwd* usuario = ::getpwuid(uid);
    return usuario ? QString::fromLocal8Bit(usuario->pw_name) : QString::number(uid);
}

// What `mirar` finds when an ordinary user runs it: in a child process that has become one, the
// text it found coming back through a pipe. Run as it is by anyone but root.
QString comoUsuarioComun(const std::function<QString()>& mirar) {
    // When not running as root, the current user is already an ordinary one, so `mirar` runs right
    // here in this process with no child.
    if (::geteuid() != 0)
        return mirar();
    // The pipe carries the child's text back to the parent: tubo[0] is the read end and tubo[1]
    // the write end.
    int tubo[2];
    if (::pipe(tubo) != 0)
        qFatal("pipe");
    // fork returns 0 in the child, which drops root and runs `mirar`. The parent goes on past this
    // block to read and to wait.
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        // The order matters: supplementary groups first, then the group, then the user. Once
        // setuid has dropped root, setgroups and setgid would no longer be allowed. Any failure
        // ends the child with status 2, which the parent reports in place of the text.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUsuarioComun) != 0 || ::setuid(kUsuarioComun) != 0)
            ::_exit(2);
        // A partial write counts as a failure, and the child ends with 3, so the parent never
        // returns a cut text. _exit skips atexit handlers and static destructors, so the child
        // tears down nothing the parent still owns.
        const QByteArray texto = mirar().toUtf8();
        const bool escrito =
            ::write(tubo[1], texto.constData(), static_cast<size_t>(texto.size())) == texto.size();
        ::_exit(escrito ? 0 : 3);
    }
    ::close(tubo[1]);
    // The parent closes its own write end before reading. Without that, read would never see end
    // of file, because the pipe would still have a writer.
    QByteArray leido;
    char trozo[512];
    ssize_t n;
    // Reads 512-byte pieces until the child closes its end (n == 0) or an error occurs (n < 0). A
    // text of any length is gathered whole in `leido`.
    while ((n = ::read(tubo[0], trozo, sizeof trozo)) > 0)
        leido.append(trozo, n);
    ::close(tubo[0]);
    // waitpid reaps the child. A child that was killed, or that exited with any code other than 0,
    // turns the result into the raw wait status in a Spanish note, and the test's comparison then
    // fails showing it. On Linux a child ending with 2 gives a status of 512.
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return QStringLiteral("(el proceso hijo terminó con %1)").arg(estado);
    return QString::fromUtf8(leido);
}

// The reason start-up gives for having no database location, as the ordinary user sees it.
// Capturing `ruta` by reference holds, because the lambda runs, in the child or directly, before
// this function returns.
QString motivoComoUsuarioComun(const QString& ruta) {
    return comoUsuarioComun([&ruta] { return MotivoSinUbicacion(ruta); });
}

} // namespace

// QTest runs each slot that has a `_data` twin once per row of that twin's table, fetching the
// columns with QFETCH.
class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void settingsFile_data();
    void settingsFile();
    void settingsFileThatIsNoSettingsFile_data();
    void settingsFileThatIsNoSettingsFile();
    void reasonWithoutLocation_data();
    void reasonWithoutLocation();
    void accountFile_data();
    void accountFile();
    void qtTextsInSpanish();
    void signalEndsProgramUnasked_data();
    void signalEndsProgramUnasked();
    void signalEndsStartUpBox_data();
    void signalEndsStartUpBox();
    void startsWithLoginShown();
    void failureEndsStartWithReason_data();
    void failureEndsStartWithReason();
    void oldServerRefused();
    void generatorsFollowTheirTables();
};

// The columns are the raw file bytes, the expected location, and whether the region is CR. With a
// server, the expected location joins servidor and ubicacion with ":". For example
// "servidor=contabilidad" and "ubicacion=C:\Datos\…" give "contabilidad:C:\Datos\…". With an empty
// or missing servidor, the location is ubicacion alone.
void TestArranque::settingsFile_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("ubicacion");
    QTest::addColumn<bool>("regionCR");

    // An empty byte array means no file is written at all (see the isEmpty check in settingsFile),
    // not an empty file. Even with no file, the region reads as CR.
    QTest::newRow("no file") << QByteArray() << "" << true;
    QTest::newRow("server and Windows path")
        << QByteArray("[BaseDatos]\r\nservidor=contabilidad\r\nubicacion=C:\\Datos\\VELTRAX.FDB\r\n[Conf]"
                      "\r\nRegion=CR\r\n")
        << "contabilidad:C:\\Datos\\VELTRAX.FDB" << true;
    QTest::newRow("no server: embedded")
        << QByteArray("[BaseDatos]\nservidor=\nubicacion=/datos/veltrax.fdb\n") << "/datos/veltrax.fdb"
        << true;
    // "Region=cr" in lower case expects false, so the region is compared with its case. A file
    // with no Region key, like one with no file at all, expects true.
    QTest::newRow("server with port")
        << QByteArray("[BaseDatos]\nservidor=srv/3051\nubicacion=/d/v.fdb\n[Conf]\nRegion=cr\n")
        << "srv/3051:/d/v.fdb" << false;
    QTest::newRow("another region") << QByteArray("[BaseDatos]\nubicacion=v.fdb\n[Conf]\nRegion=PA\n")
                                    << "v.fdb" << false;
    QTest::newRow("no region key") << QByteArray("[BaseDatos]\nubicacion=v.fdb\n[Conf]\nOtra=1\n") << "v.fdb"
                                   << true;
}

void TestArranque::settingsFile() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, ubicacion);
    QFETCH(bool, regionCR);

    // CarpetaActual is declared after the QTemporaryDir, so its destructor runs first and leaves
    // the folder before QTemporaryDir removes it. Destructors run in reverse order of declaration.
    QTemporaryDir carpeta;
    if (!contenido.isEmpty())
        escribirDatosIni(carpeta.path(), contenido);
    CarpetaActual actual(carpeta.path());
    QCOMPARE(LeerUbicacionBaseDatos(), ubicacion);
    QCOMPARE(EsRegionCR(), regionCR);
}

void TestArranque::settingsFileThatIsNoSettingsFile_data() {
    QTest::addColumn<QString>("clase");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("huge file") << "huge";
}

void TestArranque::settingsFileThatIsNoSettingsFile() {
    QFETCH(QString, clase);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("datos.ini"));
    const QByteArray valida("[BaseDatos]\nubicacion=/datos/VELTRAX.FDB\n");
    if (clase == QLatin1String("pipe")) {
        // Nobody writes into it: reading it would wait for ever.
        QCOMPARE(mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
    } else if (clase == QLatin1String("folder")) {
        QVERIFY(QDir(carpeta.path()).mkdir(QStringLiteral("datos.ini")));
    } else {
        // The valid section is padded with ArchivoIni::TamanoMaximo blanks, so the file is over
        // the maximum whatever the valid part adds. Its content is right; only its size refuses
        // it.
        escribirDatosIni(carpeta.path(), valida + QByteArray(ArchivoIni::TamanoMaximo, ' '));
    }
    CarpetaActual actual(carpeta.path());
    // In every row the location comes back empty and ArchivoIni reports no file. For the FIFO,
    // returning at all shows it was not opened for reading: an open for reading blocks until a
    // writer appears.
    QCOMPARE(LeerUbicacionBaseDatos(), QString());
    QVERIFY(!ArchivoIni(ruta).existe());
}

// "falta" writes nothing into the folder. In the expected reason, "<carpeta>" is replaced with the
// temporary folder's path before comparing.
void TestArranque::reasonWithoutLocation_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("motivo"); // <carpeta> is the folder of the file
    QTest::newRow("missing") << "falta"
                             << "No se sabe dónde está la base de datos: en la carpeta <carpeta> no hay un "
                                "archivo \"datos.ini\".";
    QTest::newRow("unreadable")
        << "ilegible"
        << "No se sabe dónde está la base de datos: el archivo \"datos.ini\" de la "
           "carpeta <carpeta> existe, pero este usuario no tiene permiso para leerlo.";
    QTest::newRow("folder")
        << "carpeta"
        << "No se sabe dónde está la base de datos: \"datos.ini\" de la carpeta <carpeta> "
           "no es un archivo de configuración (un archivo común de pocos kilobytes).";
    QTest::newRow("no location key") << "sinClave"
                                     << "No se sabe dónde está la base de datos: el archivo \"datos.ini\" de "
                                        "la carpeta <carpeta> no indica "
                                        "la ubicación (sección [BaseDatos], clave \"ubicacion\").";
}

void TestArranque::reasonWithoutLocation() {
    QFETCH(QString, clase);
    QFETCH(QString, motivo);
    QTemporaryDir carpeta;
    // The ordinary user of the unreadable row must be able to reach the file.
    QFile::setPermissions(carpeta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    const QString ruta = carpeta.filePath(QStringLiteral("datos.ini"));
    // The unreadable file keeps only its owner's write bit. As root the file is root's, and the
    // ordinary user cannot read it; without root the owner cannot read it either.
    if (clase == QLatin1String("ilegible")) {
        escribirDatosIni(carpeta.path(), "[BaseDatos]\nubicacion=/datos/VELTRAX.FDB\n");
        QVERIFY(QFile::setPermissions(ruta, QFileDevice::WriteOwner));
    } else if (clase == QLatin1String("carpeta")) {
        QVERIFY(QDir(carpeta.path()).mkdir(QStringLiteral("datos.ini")));
    } else if (clase == QLatin1String("sinClave")) {
        escribirDatosIni(carpeta.path(), "[BaseDatos]\nservidor=contabilidad\n");
    }
    // QString::replace changes `motivo` in place and returns it. The reason is asked as the
    // ordinary user in every row, which changes the reader only when the tests run as root.
    QCOMPARE(motivoComoUsuarioComun(ruta), motivo.replace(QStringLiteral("<carpeta>"), carpeta.path()));
}

// `permisos` and `permisosCarpeta` are octal modes, for cuenta.ini and for the folder holding it.
void TestArranque::accountFile_data() {
    QTest::addColumn<int>("permisos"); // -1: a folder where the file should be
    QTest::addColumn<int>("permisosCarpeta");
    QTest::addColumn<QString>("deOtroUsuario"); // "archivo", "carpeta" or nothing
    QTest::addColumn<bool>("leeUsuarioComun");
    // Empty when the file is used; <ruta>, <carpeta> and <usuario> (who runs the program) filled in.
    QTest::addColumn<QString>("motivo");
    const QString expuesto =
        QStringLiteral("El archivo \"<ruta>\" guarda la clave de la base de datos y otros usuarios de esta "
                       "computadora pueden leerlo o cambiarlo, así que el programa no lo usa.\nDéjelo solo "
                       "para su dueño (por ejemplo con: chmod 600 \"<ruta>\") y vuelva a intentarlo.");
    const QString carpetaExpuesta = QStringLiteral(
        "La carpeta \"<carpeta>\" del archivo \"<ruta>\", que guarda la clave de la base de datos, puede ser "
        "modificada por otros usuarios de esta computadora, que podrían cambiar el archivo, así que el "
        "programa no lo usa.\nQuítele a la carpeta ese permiso (por ejemplo con: chmod go-w \"<carpeta>\") y "
        "vuelva a intentarlo.");
    // Only the file modes 0600 and 0400 are accepted. Any bit for group or others (0640, 0644,
    // 0602) gives the exposed-file reason. A folder mode of 0777 or 0770 gives the folder reason
    // instead.
    QTest::newRow("owner only") << 0600 << 0700 << "" << false << "";
    QTest::newRow("owner read only") << 0400 << 0700 << "" << false << "";
    QTest::newRow("group may read") << 0640 << 0700 << "" << false << expuesto;
    QTest::newRow("everyone may read") << 0644 << 0700 << "" << false << expuesto;
    QTest::newRow("others may write") << 0602 << 0700 << "" << false << expuesto;
    QTest::newRow("another user's file")
        << 0600 << 0700 << "archivo" << false
        << "El archivo \"<ruta>\" guarda la clave de la base de datos pero pertenece a otro usuario de esta "
           "computadora, que podría cambiarlo, así que el programa no lo usa.\nDéjelo a nombre del usuario "
           "que ejecuta el programa (por ejemplo con: chown <usuario> \"<ruta>\") y vuelva a intentarlo.";
    QTest::newRow("folder others may write") << 0600 << 0777 << "" << false << carpetaExpuesta;
    QTest::newRow("folder group may write") << 0600 << 0770 << "" << false << carpetaExpuesta;
    QTest::newRow("another user's folder")
        << 0600 << 0700 << "carpeta" << false
        << "La carpeta \"<carpeta>\" del archivo \"<ruta>\", que guarda la clave de la base de datos, "
           "pertenece a otro usuario de esta computadora, que podría cambiar el archivo, así que el programa "
           "no lo usa.\nDeje la carpeta a nombre del usuario que ejecuta el programa (por ejemplo con: chown "
           "<usuario> \"<carpeta>\") y vuelva a intentarlo.";
    // Mode 0200 gives the owner write only, inside a 0755 folder. As root, the file is handed to
    // the ordinary user, who then reads it: the file exists but cannot be read, and that is told
    // rather than passed over.
    QTest::newRow("a file its user cannot read")
        << 0200 << 0755 << "" << true
        << "El archivo \"<ruta>\", que guarda la cuenta de la base de datos, existe, pero este usuario no "
           "tiene permiso para leerlo, así que el programa no sabe con qué cuenta conectarse.\nDéjelo a "
           "nombre del usuario que ejecuta el programa y legible solo por él (por ejemplo con: chown "
           "<usuario> \"<ruta>\" y chmod 600 \"<ruta>\") y vuelva a intentarlo.";
    // A permission of -1 makes a folder named cuenta.ini, so the "not a settings file" reason is
    // expected.
    QTest::newRow("a folder in its place")
        << -1 << 0700 << "" << false
        << "\"<ruta>\", donde el programa busca la cuenta de la base de datos, no es un archivo de "
           "configuración (un archivo común de pocos kilobytes), así que el programa no sabe con qué cuenta "
           "conectarse.\nQuítelo o reemplácelo por el archivo de la cuenta y vuelva a intentarlo.";
}

// The account file is used only as ssh uses a private key: its own, readable by its owner alone,
// in a folder nobody else may write; a file there that cannot be used is told, never passed over
// for the default account.
void TestArranque::accountFile() {
    QFETCH(int, permisos);
    QFETCH(int, permisosCarpeta);
    QFETCH(QString, deOtroUsuario);
    QFETCH(bool, leeUsuarioComun);
    QFETCH(QString, motivo);
    const bool comoRoot = ::geteuid() == 0;
    // Giving a file or folder to another owner takes chown, which only root may do. Without root,
    // these rows are skipped and not failed.
    if (!deOtroUsuario.isEmpty() && !comoRoot)
        QSKIP("Only root can give a file to another user: the owner rows need the tests run as root.");
    QTemporaryDir configuracion;
    // The ordinary user of a row must be able to reach the folder.
    QCOMPARE(::chmod(QFile::encodeName(configuracion.path()).constData(), 0755), 0);
    const QString carpeta = configuracion.filePath(QStringLiteral("veltrax5"));
    QVERIFY(QDir(configuracion.path()).mkdir(QStringLiteral("veltrax5")));
    const QString ruta = carpeta + QStringLiteral("/cuenta.ini");
    if (permisos < 0) {
        QVERIFY(QDir(carpeta).mkdir(QStringLiteral("cuenta.ini")));
    } else {
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("[BaseDatos]\nusuario=OFICINA\nclave=secreta\n");
        archivo.close();
        QCOMPARE(::chmod(QFile::encodeName(ruta).constData(), static_cast<mode_t>(permisos)), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(carpeta).constData(), static_cast<mode_t>(permisosCarpeta)), 0);
    // The reader is the ordinary user only in the row that asks for it, and only when running as
    // root; otherwise it is the current effective user. When the two differ, the file is handed to
    // the reader, so it reads its own file that lacks only the read bit.
    const uid_t lector = leeUsuarioComun && comoRoot ? kUsuarioComun : ::geteuid();
    if (deOtroUsuario == QLatin1String("archivo") || lector != ::geteuid())
        QCOMPARE(::chown(QFile::encodeName(ruta).constData(), kUsuarioComun, kUsuarioComun), 0);
    if (deOtroUsuario == QLatin1String("carpeta"))
        QCOMPARE(::chown(QFile::encodeName(carpeta).constData(), kUsuarioComun, kUsuarioComun), 0);

    // The environment is saved, then ISC_USER and ISC_PASSWORD are cleared and XDG_CONFIG_HOME is
    // pointed at the temporary folder. The account folder and cuenta.ini were placed there, so the
    // run's own environment cannot supply the account.
    const QByteArray usuario = qgetenv("ISC_USER");
    const QByteArray clave = qgetenv("ISC_PASSWORD");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracion.path()));
    // The guard restores each variable as it was, even when a QCOMPARE returns early. isNull,
    // unlike isEmpty, tells an absent variable, which is unset again, from one set to an empty
    // value, which is set again.
    const auto restaurar = qScopeGuard([&] {
        for (const auto& [nombre, valor] : {std::pair{"ISC_USER", usuario}, std::pair{"ISC_PASSWORD", clave},
                                            std::pair{"XDG_CONFIG_HOME", config}}) {
            if (valor.isNull())
                qunsetenv(nombre);
            else
                qputenv(nombre, valor);
        }
    });
    // Returns either "usuario/clave" or the message of the db::Error thrown for a file that cannot
    // be used. Both come back as text, so either can cross the pipe from the child.
    const auto leer = [] {
        try {
            const CuentaBaseDatos cuenta = LeerCuentaBaseDatos();
            return cuenta.usuario + QLatin1Char('/') + cuenta.clave;
        } catch (const db::Error& e) {
            return e.message();
        }
    };
    const QString leido = leeUsuarioComun ? comoUsuarioComun(leer) : leer();
    if (motivo.isEmpty())
        QCOMPARE(leido, QStringLiteral("OFICINA/secreta"));
    else
        QCOMPARE(leido, motivo.replace(QStringLiteral("<ruta>"), ruta)
                            .replace(QStringLiteral("<carpeta>"), carpeta)
                            .replace(QStringLiteral("<usuario>"), nombreUsuario(lector)));
}

void TestArranque::qtTextsInSpanish() {
    // The button texts are compared with "&" removed, because the mnemonic marker may sit anywhere
    // in the translated text.
    QVERIFY(PrepararIdioma(*qApp));
    QMessageBox caja(QMessageBox::Question, QStringLiteral("Atención"), QStringLiteral("¿Seguro?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(caja.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sí"));
    QCOMPARE(caja.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("No"));
    QCOMPARE(caja.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
    QCOMPARE(caja.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));

    // A date that is not one is told through the program's own box, as a notice.
    RespuestaCajas cajas;
    widgets::DateEdit fecha;
    fecha.setNullable(true);
    fecha.show();
    fecha.setFocus();
    // 31/02/2024 is not a date, since February has no 31st, and Return commits it. QTRY_COMPARE
    // keeps polling until the one box appears instead of expecting it at once. The nullable field
    // is then left with no value.
    QTest::keyClicks(&fecha, QStringLiteral("31/02/2024"));
    QTest::keyClick(&fecha, Qt::Key_Return);
    QTRY_COMPARE(cajas.vistas().size(), 1);
    QCOMPARE(cajas.vistas().first().titulo, QStringLiteral("Atención"));
    QCOMPARE(cajas.vistas().first().icono, QMessageBox::Information);
    QVERIFY(fecha.isNull());
}

void TestArranque::signalEndsProgramUnasked_data() {
    QTest::addColumn<int>("senal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestArranque::signalEndsProgramUnasked() {
    QFETCH(int, senal);
    ProgramaPrueba prueba;
    QVERIFY(prueba.iniciar());
    TdmSueldos& datos = *prueba.programa->datos;
    data::Table& empresas = *datos.ibtbEmpresas;
    const auto contarEmpresas = [&prueba] {
        db::Transaction t(prueba.base.connection());
        return db::queryValue(t, QStringLiteral("select count(*) from EMPRESAS")).toInt();
    };
    const int empresasAntes = contarEmpresas();
    // A question on screen and a record half typed when the session ends.
    bool preguntaVista = false;
    // This fires once EjecutarPrograma's event loop runs. It appends a half-typed company and
    // starts the write transaction, then arms a 50 ms timer and blocks in Preguntar's modal loop.
    // The inner timer fires inside that modal loop, so preguntaVista shows the question was up
    // when the signal was raised.
    QTimer::singleShot(0, qApp, [&] {
        empresas.append();
        empresas.setValue(QStringLiteral("RAZON_SOCIAL"), QStringLiteral("A medio escribir"));
        datos.ibtrEscribe.start();
        QTimer::singleShot(50, qApp, [&] {
            preguntaVista = QApplication::activeModalWidget() != nullptr;
            ::raise(senal);
        });
        Preguntar(nullptr, QStringLiteral("¿Seguir?"));
    });
    QTimer reserva;
    reserva.setSingleShot(true);
    // Exit code 99 ends a hang after 60 s. It can never equal 128 + SIGTERM or 128 + SIGINT, so
    // the comparison fails instead of blocking.
    connect(&reserva, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    reserva.start(60000); // a hang, not a busy machine

    // 128 plus the signal number is the usual exit code of a process ended by a signal: SIGTERM
    // (15) gives 143 and SIGINT (2) gives 130. The transaction must be ended, the database
    // detached, and the company count unchanged.
    QCOMPARE(EjecutarPrograma(*prueba.programa), 128 + senal);
    QVERIFY(preguntaVista);
    QVERIFY(!hayVentanaVisible());
    QVERIFY(!datos.ibtrEscribe.isActive());
    QVERIFY(!datos.ibDbSueldos.isAttached());
    QCOMPARE(contarEmpresas(), empresasAntes);
}

void TestArranque::signalEndsStartUpBox_data() {
    QTest::addColumn<int>("senal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// A start that fails shows why and waits for the clerk; a session that ends meanwhile must not
// wait on that box.
void TestArranque::signalEndsStartUpBox() {
    QFETCH(int, senal);
    QTemporaryDir programa;
    EscribirConfiguracion(programa.path(), QStringLiteral("N"));
    bool cajaVista = false;
    QTimer vigia;
    // Polls every 5 ms for a modal QMessageBox. cajaVista makes the signal be raised once only, on
    // the first box seen.
    connect(&vigia, &QTimer::timeout, qApp, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr || cajaVista)
            return;
        cajaVista = true;
        ::raise(senal);
    });
    vigia.start(5);
    // Should the signal not close it, the box is closed here so that the test fails instead of hanging.
    QTimer reserva;
    reserva.setSingleShot(true);
    connect(&reserva, &QTimer::timeout, qApp, [] {
        if (QWidget* caja = QApplication::activeModalWidget())
            caja->close();
    });
    reserva.start(60000);

    // IniciarPrograma fills `recibida` with the signal that reached it. An empty location makes
    // the start fail with its reason box.
    int recibida = 0;
    const std::unique_ptr<Programa> iniciado =
        IniciarPrograma(QString(), OpcionesArranque{QStringLiteral("2.5"), programa.path()}, &recibida);
    QVERIFY(!iniciado);
    QVERIFY(cajaVista);
    QCOMPARE(recibida, senal);
    // reserva still running shows the box was closed by the signal, not by the 60 s fallback.
    QVERIFY(reserva.isActive());
    QVERIFY(!hayVentanaVisible());
}

void TestArranque::startsWithLoginShown() {
    ProgramaPrueba prueba;
    QTemporaryDir inicio;
    // datos.ini carries the test database's own server and location, so the start reads it the way
    // a clerk's start does.
    escribirDatosIni(inicio.path(), QStringLiteral("[BaseDatos]\nservidor=%1\nubicacion=%2\n")
                                        .arg(prueba.base.servidor(), prueba.base.ubicacion())
                                        .toUtf8());
    CarpetaActual actual(inicio.path());

    RespuestaCajas cajas;
    std::unique_ptr<Programa> programa = IniciarPrograma(
        LeerUbicacionBaseDatos(), OpcionesArranque{QStringLiteral("2.5"), prueba.carpeta.path()});
    QVERIFY(programa);
    // No box at all is expected: joined texts make an unexpected box show in the failure output.
    QCOMPARE(cajas.textos().join(QLatin1Char('|')), QString());
    // The global dmSueldos points at the program's data module while the program lives, and it is
    // null again once the program is reset.
    QCOMPARE(dmSueldos, programa->datos.get());
    TfrmPrincipal& principal = *programa->principal;
    QVERIFY(principal.Login()->isVisible());
    QVERIFY(principal.Login()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!principal.isVisible());
    QVERIFY(!principal.isEnabled());
    QCOMPARE(principal.TextoPanelEstado(0), QStringLiteral("Usuario Logeado:"));
    for (data::Table* tabla : programa->datos->Tablas())
        QVERIFY2(tabla->isOpen(), qPrintable(tabla->tableName()));
    QCOMPARE(programa->datos->sdfConfiguracion.asString(QStringLiteral("MUESTRA_INTRODUCCION")),
             QStringLiteral("N"));
    programa.reset();
    QCOMPARE(dmSueldos, nullptr);
}

void TestArranque::failureEndsStartWithReason_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("razon");
    // `razon` is one part of the box text, matched with contains. Only the unreachable server row
    // gives the full text.
    QTest::newRow("no datos.ini") << "sinIni"
                                  << "datos.ini";
    QTest::newRow("database not found") << "sinBase"
                                        << "No se pudo conectar con la base de datos";
    // Nothing listens on port 1 of this machine: the clerk reads why in Spanish.
    QTest::newRow("server unreachable")
        << "sinServidor"
        << "No se pudo conectar con la base de datos \"localhost/1:/datos/veltrax.fdb\".\n\nNo se pudo "
           "establecer la conexión con el servidor de la base de datos \"localhost\".\nVerifique que el "
           "servidor "
           "esté encendido y que la red funcione, y vuelva a intentarlo.";
    QTest::newRow("no conf.cfg") << "sinConf"
                                 << "conf.cfg";
    QTest::newRow("another program's database") << "ajena"
                                                << "ajena.fdb\" no es de Veltrax5";
}

void TestArranque::failureEndsStartWithReason() {
    QFETCH(QString, caso);
    QFETCH(QString, razon);

    QTemporaryDir inicio;
    QTemporaryDir programaSinConf;
    std::unique_ptr<testsupport::TestDatabase> base;
    // Only "sinConf" leaves the program folder without a configuration. Every other case writes
    // one there, so that case alone is what stops the start; "sinIni" writes no datos.ini at all.
    QString carpetaPrograma = programaSinConf.path();
    if (caso == QLatin1String("sinBase")) {
        escribirDatosIni(inicio.path(),
                         "[BaseDatos]\nservidor=\nubicacion=" + inicio.filePath("falta.fdb").toUtf8() + "\n");
        EscribirConfiguracion(carpetaPrograma, QStringLiteral("N"));
    } else if (caso == QLatin1String("sinServidor")) {
        escribirDatosIni(inicio.path(), "[BaseDatos]\nservidor=localhost/1\nubicacion=/datos/veltrax.fdb\n");
        EscribirConfiguracion(carpetaPrograma, QStringLiteral("N"));
    } else if (caso == QLatin1String("ajena")) {
        const QString archivo = inicio.filePath(QStringLiteral("ajena.fdb"));
        {
            db::ConnectOptions opciones;
            opciones.location = archivo;
            db::Connection ajena;
            ajena.create(opciones);
            db::Transaction t(ajena);
            db::Statement(t, QStringLiteral("create table CLIENTES (ID integer)")).execute();
            t.commit();
        }
        escribirDatosIni(inicio.path(), "[BaseDatos]\nservidor=\nubicacion=" + archivo.toUtf8() + "\n");
        EscribirConfiguracion(carpetaPrograma, QStringLiteral("N"));
    } else if (caso == QLatin1String("sinConf")) {
        // "sinConf" uses a real database with initial data, so only the missing conf.cfg can stop
        // the start.
        base = std::make_unique<testsupport::TestDatabase>(testsupport::Content::InitialData);
        escribirDatosIni(inicio.path(), QStringLiteral("[BaseDatos]\nservidor=%1\nubicacion=%2\n")
                                            .arg(base->servidor(), base->ubicacion())
                                            .toUtf8());
    }
    CarpetaActual actual(inicio.path());

    RespuestaCajas cajas;
    const std::unique_ptr<Programa> programa =
        IniciarPrograma(LeerUbicacionBaseDatos(), OpcionesArranque{QStringLiteral("2.5"), carpetaPrograma});
    QVERIFY(!programa);
    // Exactly one box, with a critical icon and no other window listed beside it, and nothing left
    // on screen.
    QCOMPARE(cajas.vistas().size(), 1);
    const CajaVista& caja = cajas.vistas().first();
    QVERIFY2(caja.texto.contains(razon), qPrintable(caja.texto));
    QCOMPARE(caja.icono, QMessageBox::Critical);
    QCOMPARE(caja.otrasVentanas, QStringList());
    QVERIFY(!hayVentanaVisible());
}

void TestArranque::oldServerRefused() {
    // The engine here reports 3.0 or later: asking for a later one stands for an old server.
    ProgramaPrueba prueba;
    RespuestaCajas cajas;
    const std::unique_ptr<Programa> programa = IniciarPrograma(
        prueba.base.options().location, OpcionesArranque{QStringLiteral("99.0"), prueba.carpeta.path()});
    QVERIFY(!programa);
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(
        cajas.vistas().first().texto,
        QStringLiteral("Este sistema necesita una versión de\r\nFirebird más reciente que la instalada."));
    QCOMPARE(cajas.vistas().first().otrasVentanas, QStringList());
    QVERIFY(!hayVentanaVisible());
}

// A generator behind its table's largest key is raised to it (NACIONALIDADES goes from 3 to 57).
// One ahead is left as it is (PROVINCIAS stays at 100). One over an empty table stays at 0, and
// ACTIVIDADES ends equal to its largest ID.
void TestArranque::generatorsFollowTheirTables() {
    ProgramaPrueba prueba;
    testsupport::TestDatabase& base = prueba.base;
    // USUARIOS is empty in a new database and comes second: the generators after it still follow.
    base.exec(
        QStringLiteral("insert into NACIONALIDADES (ID_NACIONALIDAD, DESCRIPCION) values (57, 'Otra')"));
    base.exec(QStringLiteral("set generator GEN_NACIONALIDADES_ID to 3"));
    base.exec(QStringLiteral("set generator GEN_ACTIVIDADES_ID to 0"));
    // Keys drawn by another client beyond the table's largest are never handed out again.
    base.exec(QStringLiteral("set generator GEN_PROVINCIAS_ID to 100"));
    base.exec(QStringLiteral("set generator GEN_USUARIOS_ID to 0"));

    RespuestaCajas cajas;
    QVERIFY(prueba.iniciar());
    QCOMPARE(cajas.textos().join(QLatin1Char('|')), QString());
    QCOMPARE(valorGenerador(base, QStringLiteral("GEN_NACIONALIDADES_ID")), 57);
    QCOMPARE(valorGenerador(base, QStringLiteral("GEN_USUARIOS_ID")), 0);
    QCOMPARE(valorGenerador(base, QStringLiteral("GEN_PROVINCIAS_ID")), 100);
    {
        db::Transaction t(base.connection());
        QCOMPARE(valorGenerador(base, QStringLiteral("GEN_ACTIVIDADES_ID")),
                 db::queryValue(t, QStringLiteral("select max(ID_ACTIVIDAD) from ACTIVIDADES")).toLongLong());
    }

    data::Table& nacionalidades = *prueba.programa->datos->ibtbNacionalidades;
    nacionalidades.append();
    nacionalidades.setValue(QStringLiteral("DESCRIPCION"), QStringLiteral("Nueva"));
    nacionalidades.post();
    // The appended row takes 58, one past the generator raised at start-up to 57. Without that
    // raise it would have drawn 4.
    QCOMPARE(nacionalidades.asInt(QStringLiteral("ID_NACIONALIDAD")), 58);
}

QTEST_MAIN(TestArranque)
#include "tst_arranque.moc"
