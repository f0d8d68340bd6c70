// The login window driven as the operator does it, on a program started on a fresh database:
// who gets in, what the main window then lets them do, and what happens when it goes wrong.
#include "core/claves.h"
#include "core/uintroduccion.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "core/usuariologeado.h"
#include "tests/core/ventanasprueba.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace {

// The eight buttons of the main window's bar, in the order botonesHabilitados reports them. A
// goodLogin row that expects every button passes this list as it stands, so any other expected
// list must keep the same order.
const QStringList kBotones = {QStringLiteral("btnEmpresas"),     QStringLiteral("btnPersonal"),
                              QStringLiteral("btnConceptos"),    QStringLiteral("btnLiquidaciones"),
                              QStringLiteral("btnEstadisticas"), QStringLiteral("btnUtilidades"),
                              QStringLiteral("btnAyuda"),        QStringLiteral("btnTerminar")};

// A profile from seven letters in the order of the main window's flags: companies, personnel,
// concepts, receipts, report printing, reports, configuration.
void crearPerfil(testsupport::TestDatabase& base, int id, const QString& letras) {
    // Each flag is the single character at its position in `letras`. For example, "NNNNNSN" puts
    // 'S' only at position 5, which is MOD_REPORTES. A string shorter than seven leaves the later
    // columns with empty text.
    base.exec(QStringLiteral("insert into PERFILES (ID_PERFIL, DESCRIPCION, MOD_EMPRESAS, MOD_PERSONAL, "
                             "MOD_CONCEPTOS, MOD_LIQUIDACIONES, MOD_IMPRE_RECIBOS, MOD_REPORTES, "
                             "MOD_CONFIGURACIONES) values (:id, :d, :e, :p, :c, :l, :i, :r, :k)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("d"), QStringLiteral("Perfil %1").arg(id)},
               {QStringLiteral("e"), letras.mid(0, 1)},
               {QStringLiteral("p"), letras.mid(1, 1)},
               {QStringLiteral("c"), letras.mid(2, 1)},
               {QStringLiteral("l"), letras.mid(3, 1)},
               {QStringLiteral("i"), letras.mid(4, 1)},
               {QStringLiteral("r"), letras.mid(5, 1)},
               {QStringLiteral("k"), letras.mid(6, 1)}});
}

// CLAVE is stored exactly as given, either a hash or plain text. `perfil` is a QVariant so that
// goodLogin's "no profile row" case can pass an empty one in place of a profile number.
void crearUsuario(testsupport::TestDatabase& base, int id, const QString& usuario, const QString& clave,
                  const QVariant& perfil, const QString& nombre) {
    base.exec(QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) "
                             "values (:id, :nombre, :perfil, :usuario, :clave)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("nombre"), nombre},
               {QStringLiteral("perfil"), perfil},
               {QStringLiteral("usuario"), usuario},
               {QStringLiteral("clave"), clave}});
}

// Reads CLAVE in a transaction of its own, so the value seen is the one the login wrote back.
QString claveGuardada(testsupport::TestDatabase& base, int id) {
    db::Transaction t(base.connection());
    return db::queryValue(t, QStringLiteral("select CLAVE from USUARIOS where ID_USUARIO = :id"),
                          {{QStringLiteral("id"), id}})
        .toString();
}

// Sets both fields directly and sends no key events. enterKey therefore sends the Return key
// itself.
void escribir(TfrmLogin& login, const QString& usuario, const QString& clave) {
    login.edNombreUsuario()->setText(usuario);
    login.edClave()->setText(clave);
}

// The result follows the order of kBotones, not the order of the buttons on screen. This is what
// lets goodLogin compare it as a list.
QStringList botonesHabilitados(TfrmPrincipal& principal) {
    QStringList habilitados;
    for (const QString& nombre : kBotones) {
        if (principal.Boton(nombre)->isEnabled())
            habilitados << nombre;
    }
    return habilitados;
}

// The messages as the clerk reads them.
const QString kSinEmpresaActiva =
    QStringLiteral("**NO HAY EMPRESA ACTIVA (NO PUEDE ACCEDER A ALGUNAS FUNCIONES)**");

} // namespace

// Each slot with a _data partner runs once per row of that partner's table, each time on a new
// ProgramaPrueba.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void goodLogin_data();
    void goodLogin();
    void refused_data();
    void refused();
    void enterKey_data();
    void enterKey();
    void databaseFailureKeepsMainWindowDisabled();
    void cancelEndsProgramWithoutQuestion_data();
    void cancelEndsProgramWithoutQuestion();
    void welcomeWindow();
};

// The expected buttons show that the company and the profile both count. With every flag but no
// company, only Empresas, Estadisticas, Utilidades, Ayuda and Terminar stay on. Ayuda and Terminar
// are on in every row, even with no profile.
void TestLogin::goodLogin_data() {
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<bool>("conPerfil");
    QTest::addColumn<bool>("conEmpresa");
    QTest::addColumn<bool>("claveEnHash");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QStringList>("habilitados");

    const QString ayuda = QStringLiteral("btnAyuda");
    const QString salir = QStringLiteral("btnTerminar");
    QTest::newRow("all modules, company, hashed")
        << "SSSSSSS" << true << true << true << "ana" << (QStringList(kBotones));
    QTest::newRow("all modules, company, plain")
        << "SSSSSSS" << true << true << false << "ana" << (QStringList(kBotones));
    QTest::newRow("all modules, no company")
        << "SSSSSSS" << true << false << true << "ana"
        << QStringList{"btnEmpresas", "btnEstadisticas", "btnUtilidades", ayuda, salir};
    QTest::newRow("only MOD_REPORTES")
        << "NNNNNSN" << true << true << true << "ana" << QStringList{ayuda, salir};
    QTest::newRow("only MOD_REPORTES, no company")
        << "NNNNNSN" << true << false << false << "ana" << QStringList{ayuda, salir};
    QTest::newRow("personnel and receipts, company")
        << "NSNSNNN" << true << true << false << "ana"
        << QStringList{"btnPersonal", "btnLiquidaciones", ayuda, salir};
    // Only an upper-case 'S' grants a module. The leading 's' leaves btnEmpresas off, while the
    // 'S' after it turns btnPersonal on.
    QTest::newRow("lower-case s is no permission")
        << "sSNNNNN" << true << true << true << "ana" << QStringList{"btnPersonal", ayuda, salir};
    QTest::newRow("no profile row") << "SSSSSSS" << false << true << true << "ana"
                                    << QStringList{ayuda, salir};
    // The name is typed with blanks around it and must still log in. The row expects the typed
    // name to be matched without those blanks.
    QTest::newRow("blanks around the name")
        << "SNNNNNN" << true << false << true << "  ana  " << QStringList{"btnEmpresas", ayuda, salir};
}

void TestLogin::goodLogin() {
    QFETCH(QString, perfil);
    QFETCH(bool, conPerfil);
    QFETCH(bool, conEmpresa);
    QFETCH(bool, claveEnHash);
    QFETCH(QString, escrito);
    QFETCH(QStringList, habilitados);

    ProgramaPrueba prueba;
    crearPerfil(prueba.base, 100, perfil);
    // A non-ASCII letter and inner blanks, so hashing and comparing are exercised on more than
    // plain ASCII.
    const QString clave = QStringLiteral("Clave ñ 1");
    // The plain branch stores two trailing blanks after the password, yet the typed password
    // without them must be accepted.
    crearUsuario(prueba.base, 7, QStringLiteral("ana"),
                 claveEnHash ? HashClave(clave) : clave + QStringLiteral("  "),
                 conPerfil ? QVariant(100) : QVariant(), QStringLiteral("Ana Mora"));
    if (conEmpresa)
        CrearEmpresa(prueba.base, 1, QStringLiteral("S"), QStringLiteral("Servicios Múltiples S.A."));

    // `cajas` collects the texts of message boxes. An empty join at the end means none appeared
    // during start or login.
    RespuestaCajas cajas;
    QVERIFY(prueba.iniciar());
    TfrmPrincipal& principal = *prueba.programa->principal;
    TfrmLogin& login = *principal.Login();
    QVERIFY(login.isVisible());
    // The main window stays disabled for as long as the login window is shown.
    QVERIFY(!principal.isEnabled());

    escribir(login, escrito, clave);
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);

    // Joining with '|' makes a failure print every unexpected message in one line.
    QCOMPARE(cajas.textos().join(QLatin1Char('|')), QString());
    QVERIFY(!login.isVisible());
    QVERIFY(principal.isEnabled());
    QCOMPARE(principal.TextoPanelEstado(0), QStringLiteral("Usuario Activo: Ana Mora"));
    QCOMPARE(principal.TextoPanelEstado(1),
             conEmpresa ? QStringLiteral("Empresa Activa: Servicios Múltiples S.A.") : kSinEmpresaActiva);
    QCOMPARE(botonesHabilitados(principal), habilitados);
    QCOMPARE(principal.usuarioLog->GetIdUsuario(), 7);
    // True only when a profile row exists and its sixth letter is 'S'. "no profile row" expects
    // false even though its letters are all 'S'.
    QCOMPARE(principal.PermisoReportes, conPerfil && perfil.at(5) == QLatin1Char('S'));

    // A password kept as typed is replaced by its hash at the first login that uses it.
    const QString guardada = claveGuardada(prueba.base, 7);
    // Holds for both kinds of row: a hashed CLAVE stays a hash, and a plain one must have been
    // rewritten as a hash of the password typed.
    QVERIFY(EsClaveHash(guardada));
    QVERIFY(VerificarClave(clave, guardada));
}

// Every row must get the same refusal. This covers case-sensitive names and passwords, another
// user's password, an empty password against an empty or a hashed CLAVE, and a name of 41
// characters.
void TestLogin::refused_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");

    QTest::newRow("wrong password") << "ana"
                                    << "otra";
    QTest::newRow("password in another case") << "ana"
                                              << "SECRETO";
    QTest::newRow("name in another case") << "Ana"
                                          << "secreto";
    QTest::newRow("password of another user") << "ana"
                                              << "de luis";
    QTest::newRow("unknown user") << "nadie"
                                  << "secreto";
    QTest::newRow("empty password, empty CLAVE") << "vacio"
                                                 << "";
    QTest::newRow("empty password, hashed CLAVE") << "ana"
                                                  << "";
    QTest::newRow("name outside the database's characters")
        << QString::fromUtf8("ana\xF0\x9F\x98\x80") << "secreto";
    QTest::newRow("name longer than any stored")
        << QStringLiteral("ana") + QString(38, QLatin1Char('x')) << "secreto";
}

// Three users: ana with a hashed password, luis with a plain one, and vacio with an empty CLAVE.
// The last part checks that a refusal does not lock the window, because a correct retry logs in
// user 1.
void TestLogin::refused() {
    QFETCH(QString, usuario);
    QFETCH(QString, clave);

    ProgramaPrueba prueba;
    crearPerfil(prueba.base, 100, QStringLiteral("SSSSSSS"));
    crearUsuario(prueba.base, 1, QStringLiteral("ana"), HashClave(QStringLiteral("secreto")), 100,
                 QStringLiteral("Ana"));
    crearUsuario(prueba.base, 2, QStringLiteral("luis"), QStringLiteral("de luis"), 100,
                 QStringLiteral("Luis"));
    crearUsuario(prueba.base, 3, QStringLiteral("vacio"), QString(), 100, QStringLiteral("Sin clave"));

    RespuestaCajas cajas;
    QVERIFY(prueba.iniciar());
    TfrmPrincipal& principal = *prueba.programa->principal;
    TfrmLogin& login = *principal.Login();
    // The warning starts hidden, so its visibility after the click can only come from the refusal.
    QVERIFY(login.lbAviso()->isHidden());

    escribir(login, usuario, clave);
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);

    QCOMPARE(cajas.textos().join(QLatin1Char('|')), QString());
    QVERIFY(login.lbAviso()->isVisible());
    QCOMPARE(login.lbAviso()->text(), QStringLiteral("Nombre de usuario o contraseña incorrectos"));
    // A refusal keeps both fields as typed, including the password.
    QCOMPARE(login.edNombreUsuario()->text(), usuario);
    QCOMPARE(login.edClave()->text(), clave);
    QVERIFY(login.isVisible());
    QVERIFY(!principal.isEnabled());
    // An id of 0 means no user was logged in by the refused attempt.
    QCOMPARE(principal.usuarioLog->GetIdUsuario(), 0);

    // The operator may try again at once.
    escribir(login, QStringLiteral("ana"), QStringLiteral("secreto"));
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
    QVERIFY(principal.isEnabled());
    QCOMPARE(principal.usuarioLog->GetIdUsuario(), 1);
}

// With both fields filled, Return tries a login. With either field empty, Return does nothing.
void TestLogin::enterKey_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("intenta");

    QTest::newRow("both filled") << "ana"
                                 << "mal" << true;
    QTest::newRow("no password") << "ana"
                                 << "" << false;
    QTest::newRow("no name") << ""
                             << "mal" << false;
}

// The database has no users here, so any attempt is refused and shows lbAviso. The warning's
// visibility therefore tells whether Return tried a login.
void TestLogin::enterKey() {
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(bool, intenta);

    ProgramaPrueba prueba;
    RespuestaCajas cajas;
    QVERIFY(prueba.iniciar());
    TfrmLogin& login = *prueba.programa->principal->Login();
    escribir(login, usuario, clave);
    for (QLineEdit* edicion : {login.edNombreUsuario(), login.edClave()}) {
        // Hidden again before each key, so a warning left by the first field cannot pass for the
        // second field's attempt.
        login.lbAviso()->hide();
        QTest::keyClick(edicion, Qt::Key_Return);
        QCOMPARE(login.lbAviso()->isVisible(), intenta);
    }
}

// A user that can read USUARIOS but not PERFILES, so the password checks out and loading the
// permissions fails. The expected result is one "Atención" box naming PERFILES, the main window
// still disabled, and no wrong-password warning. That last point tells a database failure apart
// from a refusal.
void TestLogin::databaseFailureKeepsMainWindowDisabled() {
    // A user the database lets read the users but not the profiles: the password checks out and
    // loading the permissions fails.
    ProgramaPrueba prueba;
    if (prueba.base.onServer())
        QSKIP("The embedded engine takes any user name; a server needs the user in its security database.");
    crearPerfil(prueba.base, 100, QStringLiteral("SSSSSSS"));
    crearUsuario(prueba.base, 1, QStringLiteral("ana"), HashClave(QStringLiteral("secreto")), 100,
                 QStringLiteral("Ana"));
    for (const char* tabla : {"USUARIOS", "EMPRESAS", "LIQUIDACIONES", "CONF_CSV"})
        prueba.base.exec(QStringLiteral("grant select on %1 to CLERK").arg(QLatin1String(tabla)));

    RespuestaCajas cajas;
    // Built by hand in the order Conectar, AbrirConfiguracion, then the main window, so the whole
    // login runs on the CLERK connection with an empty password.
    TdmSueldos datos(prueba.carpeta.path());
    datos.Conectar(db::ConnectOptions{prueba.base.options().location, QStringLiteral("CLERK"), QString()});
    datos.AbrirConfiguracion();
    TfrmPrincipal principal(datos);
    TfrmLogin& login = *principal.Login();
    // Shown here because this path does not go through prueba.iniciar.
    login.show();

    escribir(login, QStringLiteral("ana"), QStringLiteral("secreto"));
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);

    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(cajas.vistas().first().titulo, QStringLiteral("Atención"));
    QVERIFY2(cajas.vistas().first().texto.contains(QStringLiteral("PERFILES")),
             qPrintable(cajas.vistas().first().texto));
    QVERIFY(!principal.isEnabled());
    QVERIFY(login.isVisible());
    QVERIFY(login.lbAviso()->isHidden());
}

void TestLogin::cancelEndsProgramWithoutQuestion_data() {
    QTest::addColumn<bool>("cajaDeCierre");
    QTest::newRow("Cancelar") << false;
    // The window manager's close box, which some show although the window asks for none.
    QTest::newRow("close box") << true;
}

// `cajas` answers No to any question, so a program that asked before ending would keep running.
// The reserve timer then ends it with 99, which fails the test without blocking it.
void TestLogin::cancelEndsProgramWithoutQuestion() {
    QFETCH(bool, cajaDeCierre);
    ProgramaPrueba prueba;
    RespuestaCajas cajas(QMessageBox::No);
    QVERIFY(prueba.iniciar());
    TfrmLogin& login = *prueba.programa->principal->Login();
    bool cancelado = false;
    // A zero-delay timer fires only once EjecutarPrograma is running the event loop. `cancelado`
    // proves the cancel was really performed, rather than the program ending on its own.
    QTimer::singleShot(0, &login, [&] {
        cancelado = true;
        if (cajaDeCierre)
            login.close();
        else
            QTest::mouseClick(login.btnCancelar(), Qt::LeftButton);
    });
    // A program that did not end would be stopped here, and the test would see no cancel.
    QTimer reserva;
    reserva.setSingleShot(true);
    connect(&reserva, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    reserva.start(60000); // a hang, not a busy machine
    const int codigo = EjecutarPrograma(*prueba.programa);
    QVERIFY(cancelado);
    QCOMPARE(codigo, 0);
    QCOMPARE(cajas.textos().join(QLatin1Char('|')), QString());
}

void TestLogin::welcomeWindow() {
    ProgramaPrueba prueba(QStringLiteral("S"));
    crearPerfil(prueba.base, 100, QStringLiteral("SSSSSSS"));
    crearUsuario(prueba.base, 1, QStringLiteral("ana"), HashClave(QStringLiteral("secreto")), 100,
                 QStringLiteral("Ana"));
    RespuestaCajas cajas;
    QVERIFY(prueba.iniciar());
    TfrmPrincipal& principal = *prueba.programa->principal;
    TfrmLogin& login = *principal.Login();
    escribir(login, QStringLiteral("ana"), QStringLiteral("secreto"));
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);

    // A QPointer becomes null when the welcome window is deleted. QTRY_VERIFY(!bienvenida) below
    // waits on exactly that.
    QPointer<TfrmIntroduccion> bienvenida;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* i = qobject_cast<TfrmIntroduccion*>(w); i != nullptr && i->isVisible())
            bienvenida = i;
    }
    QVERIFY(bienvenida);
    QVERIFY(!principal.isEnabled());
    // In front of the main window, and kept there by the window manager.
    QTRY_COMPARE(QApplication::activeWindow(), bienvenida.data());
    QCOMPARE(bienvenida->windowHandle()->transientParent(), principal.windowHandle());
    QCOMPARE(principal.usuarioLog->GetIdUsuario(), 1);
    QCOMPARE(bienvenida->windowTitle(), QStringLiteral("Bienvenido a Veltrax5®"));

    // The tree chooses the page; a heading without a page of its own leaves the page shown.
    QTreeWidget* arbol = bienvenida->treeListaTutoriales();
    // A failed QCOMPARE returns only from this lambda. The test is already marked as failed, but
    // the lines after the call still run.
    const auto elegir = [arbol](const QString& texto) {
        const QList<QTreeWidgetItem*> items = arbol->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        arbol->setCurrentItem(items.first());
    };
    // Page 7 belongs to "Módulo Liquidación". "Módulo Personal" has no page of its own, so page 7
    // stays. "Personal" moves to page 2.
    elegir(QStringLiteral("Módulo Liquidación"));
    QCOMPARE(bienvenida->pgcVideoTutoriales()->currentIndex(), 7);
    elegir(QStringLiteral("Módulo Personal"));
    QCOMPARE(bienvenida->pgcVideoTutoriales()->currentIndex(), 7);
    elegir(QStringLiteral("Personal"));
    QCOMPARE(bienvenida->pgcVideoTutoriales()->currentIndex(), 2);
    // Index 8 gives file 009, so the file number is the index plus one, written with three digits.
    // Index 9 has no video and gives an empty path.
    QVERIFY(TfrmIntroduccion::RutaVideo(8).endsWith(QStringLiteral("/tutorial/009.avi")));
    QCOMPARE(TfrmIntroduccion::RutaVideo(9), QString());

    // No video beside the test program: the videos are not part of this system.
    QTest::mouseClick(bienvenida->findChild<QToolButton*>(QStringLiteral("imgVideo2")), Qt::LeftButton);
    QCOMPARE(cajas.vistas().size(), 1);
    QCOMPARE(
        cajas.vistas().first().texto,
        QStringLiteral("Los videos tutoriales (carpeta \"tutorial\") no están instalados: no forman parte "
                       "de Veltrax5."));

    // The box starts checked. Unchecking it and pressing Comenzar must delete the window, enable
    // the main window and store "N" both in memory and in conf.cfg.
    QVERIFY(bienvenida->chkMostrarIntro()->isChecked());
    bienvenida->chkMostrarIntro()->setChecked(false);
    QTest::mouseClick(bienvenida->btnComenzar(), Qt::LeftButton);
    QTRY_VERIFY(!bienvenida);
    QVERIFY(principal.isEnabled());
    QCOMPARE(prueba.programa->datos->sdfConfiguracion.asString(QStringLiteral("MUESTRA_INTRODUCCION")),
             QStringLiteral("N"));
    const QStringList lineas =
        LeerArchivo(prueba.carpeta.filePath(QStringLiteral("conf.cfg"))).split(QStringLiteral("\r\n"));
    // Checked first so that lineas.at(1) is a valid index. The file's lines are split on CRLF.
    QVERIFY(lineas.size() >= 2);
    QVERIFY2(lineas.at(1).startsWith(QStringLiteral("N,N,N,N,N,N,10,15")), qPrintable(lineas.at(1)));
}

// QTEST_MAIN provides main with a QApplication for the widgets. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
