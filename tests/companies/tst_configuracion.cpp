// The configuration window driven as the operator does it, on a database started like an
// installation's: the flags of "conf.cfg", the six lookup tables, the profiles, the users and
// their passwords, and the changes that would lock everybody out of this window.
#include "companies/editortablageneral.h"
#include "companies/registro_configuracion.h"
#include "companies/uconfiguracion.h"
#include "core/claves.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "tests/core/ventanasprueba.h"
#include "tests/support/lugares.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

#include <optional>

namespace {

using Valores = std::vector<std::pair<QString, QVariant>>;

// Answers the password prompts in order (nullopt cancels one) and notes what each one asked.
class RespuestaClaves : public QObject {
public:
    // A 5 ms timer polls for visible input dialogs from inside the event loop that each modal
    // prompt runs; this is how answers reach prompts that block the test.
    explicit RespuestaClaves(QList<std::optional<QString>> respuestas) : respuestas_(std::move(respuestas)) {
        connect(&reloj_, &QTimer::timeout, this, &RespuestaClaves::revisar);
        reloj_.start(5);
    }
    // Window titles of the prompts, in the order they appeared.
    QStringList titulos;
    QStringList textos;
    // Stays true only while every prompt seen echoes its text as a password.
    bool todasOcultas = true;

private:
    // Each tick handles every visible input dialog: it records the dialog, then answers it with
    // the next answer or cancels it.
    void revisar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialogo = qobject_cast<QInputDialog*>(w);
            if (dialogo == nullptr || !dialogo->isVisible())
                continue;
            titulos << dialogo->windowTitle();
            textos << dialogo->labelText();
            todasOcultas = todasOcultas && dialogo->textEchoMode() == QLineEdit::Password;
            const std::optional<QString> respuesta =
                respuestas_.isEmpty() ? std::nullopt : respuestas_.takeFirst();
            if (respuesta) {
                dialogo->setTextValue(*respuesta);
                dialogo->accept();
            } else {
                dialogo->reject();
            }
        }
    }
    QList<std::optional<QString>> respuestas_;
    QTimer reloj_;
};

// Ana's password; it is stored only as its hash, and it is used both to log in and in the
// password-change cases.
const QString kClaveAna = QStringLiteral("secreto");

// Two profiles, one that may configure; ana may, luis may not and still has the password he
// typed long ago; a company and an employee that use the first row of every lookup table.
void cargarDatos(testsupport::TestDatabase& base, bool soloAna) {
    // Profile 2 has only MOD_PERSONAL set, so it may not configure; profile 1 comes with the
    // started database, which is why the profiles test counts two.
    base.exec(QStringLiteral(
        "insert into PERFILES (ID_PERFIL, DESCRIPCION, MOD_PERSONAL) values (2, 'Consulta', 'S')"));
    base.exec(QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) "
                             "values (1, 'Ana Mora', 1, 'ana', :clave)"),
              {{QStringLiteral("clave"), HashClave(kClaveAna)}});
    // Without luis, ana is the only user, which unicoUsuarioNoSeBorra needs.
    if (!soloAna)
        base.exec(QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) "
                                 "values (2, 'Luis Solano', 2, 'luis', 'de luis  ')"));
    // The company uses row 1 of provinces, activities and company types, so deleting those rows is
    // refused.
    base.exec(QStringLiteral(
        "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, TELEFONO, "
        "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) "
        "values (1, 'Empresa', 'Calle 1', 'San José', '3-101-1', '2222-2222', 1, 1, 1, 'S')"));
    // The employee uses row 1 of marital statuses, document types and departments, for the same
    // refusal.
    base.exec(QStringLiteral(
        "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, NOMBRES, PRIMER_APELLIDO, ID_ESTADO_CIVIL, "
        "ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, "
        "NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, "
        "COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, ID_DEPARTAMENTO) "
        "values (1, 1, 'Eva', 'Mora', 1, 1, '1-111', '2020-01-06 08:00', 1, '1990-05-17', 'Centro', "
        "'8888', 2, 12, 'N', 'N', 'R1', 1, 1, 1)"));
}

// The program started on its own database, ana logged in and the window opened from the menu.
struct Sesion {
    // The rows are loaded before abrir starts the program, so the program sees them from the
    // start.
    explicit Sesion(bool soloAna = false) { cargarDatos(prueba.base, soloAna); }

    // Steps run in order: start, register the window, log in as ana, show and activate, then open
    // the window from the menu; any failure returns false.
    bool abrir() {
        if (!prueba.iniciar())
            return false;
        principal = prueba.programa->principal.get();
        RegistrarVentanaConfiguracion(*principal);
        TfrmLogin& login = *principal->Login();
        login.edNombreUsuario()->setText(QStringLiteral("ana"));
        login.edClave()->setText(kClaveAna);
        // Logging in as ana matters: bloqueo relies on her being the logged-in user.
        QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
        principal->show();
        // The e-mail hint and the focus colour follow focus changes, which need an active window.
        principal->activateWindow();
        if (!QTest::qWaitForWindowActive(principal))
            return false;
        return abrirVentana();
    }

    bool abrirVentana() {
        // The menu item opens the window; the last visible configuration window found is the one
        // used.
        principal->ItemMenu(QStringLiteral("mnuItConfiguracion"))->trigger();
        ventana = nullptr;
        for (auto* v : principal->findChildren<TfrmConfiguracion*>())
            if (v->isVisible())
                ventana = v;
        return ventana != nullptr;
    }

    // Focus changes reach a field only in the active window; a message box may have taken it.
    void enfocar(QWidget* campo) const {
        // A message box answered earlier may still hold activation, so the main window is
        // activated again first.
        principal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(principal));
        campo->setFocus();
        // Polls until focus actually arrives, because focus changes are delivered through the
        // event loop.
        QTRY_VERIFY(campo->hasFocus());
    }
    // Pages in tab order: 0 general, 1 lookup tables, 2 profiles, 3 users.
    void pagina(int indice) const { control<QTabWidget>("pcConfiguraciones")->setCurrentIndex(indice); }

    template <class T> T* control(const char* nombre) const {
        T* c = ventana->findChild<T*>(QLatin1String(nombre));
        // A missing control stops the whole run with its name, instead of a null dereference
        // later.
        if (c == nullptr)
            qFatal("no hay control %s", nombre);
        return c;
    }
    void clic(const char* boton) const { QTest::mouseClick(control<QPushButton>(boton), Qt::LeftButton); }
    void escribir(const char* campo, const QString& texto) const {
        QLineEdit* edicion = control<QLineEdit>(campo);
        // Selecting everything first makes the typed text replace the old text, as a clerk
        // retyping would.
        edicion->selectAll();
        teclear(edicion, texto);
    }
    // Key by key, accented letters too.
    static void teclear(QWidget* destino, const QString& texto) {
        for (const QChar letra : texto)
            QTest::sendKeyEvent(QTest::Click, destino, Qt::Key_unknown, QString(letra), Qt::NoModifier);
    }
    // On the box itself, not on the empty end of its row.
    void marcar(const char* casilla) const {
        QCheckBox* c = control<QCheckBox>(casilla);
        // Clicks 6 pixels from the left, halfway down, which lands on the box itself.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    }

    QVariant leer(const QString& sql, const Valores& valores = {}) {
        // Each read runs in its own transaction, so it sees what the window has committed.
        db::Transaction t(prueba.base.connection());
        return db::queryValue(t, sql, valores);
    }
    // Every row of a table as text: what "the database as it was" means in these tests.
    QString filas(const QString& tabla) {
        db::Transaction t(prueba.base.connection());
        // Ordering by the first column gives a stable order; with nulls shown as <null>, fields
        // joined by "|" and rows by newlines, two snapshots are equal only when every row is.
        db::Statement s(t, QStringLiteral("select * from %1 order by 1").arg(tabla));
        s.open();
        QStringList texto;
        for (const auto& fila : s.fetchAll()) {
            QStringList valores;
            for (const QVariant& v : fila)
                valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            texto << valores.join(QLatin1Char('|'));
        }
        return texto.join(QLatin1Char('\n'));
    }
    // The flags file the program writes in its folder.
    QString rutaConfiguracion() const { return prueba.carpeta.path() + QStringLiteral("/conf.cfg"); }

    ProgramaPrueba prueba;
    TfrmPrincipal* principal = nullptr;
    TfrmConfiguracion* ventana = nullptr;
};

// The messages as the clerk reads them.
const QString kCampoVacio = QStringLiteral("El campo Descripción debe tener un valor.");
const QString kUnicoPerfil = QStringLiteral("No se puede borrar porque es el unico perfil existente");
const QString kPerfilAsignado =
    QStringLiteral("No se puede borrar porque esta asignado a uno o mas usuarios");
// The embedded CRLF is part of the expected text, so the message box must show exactly two lines.
const QString kUnicoUsuario =
    QStringLiteral("Solo existe este usuario por lo tanto no se puede eliminar.\r\n"
                   "Para eliminar este usuario cree otro para mantener la integridad del sistema.");
const QString kUsuarioLogeado =
    QStringLiteral("No se puede eliminar el usuario con el que ingresó al sistema.");
const QString kSinAccesoConfiguracion =
    QStringLiteral("No se puede hacer este cambio porque ningún usuario quedaría con acceso al "
                   "Módulo Configuración.");
const QString kClaveVacia = QStringLiteral("No ha ingresado la clave del usuario");
const QString kUsuarioVacio = QStringLiteral("No ha ingresado el nombre de usuario");
const QString kUsuarioConBlancos =
    QStringLiteral("El nombre de usuario no puede empezar ni terminar con espacios en blanco.");
const QString kUsuarioRepetido =
    QStringLiteral("Ya existe un usuario con ese nombre de usuario en la base de datos.");
const QString kClaveIncorrecta = QStringLiteral("La clave que usted ingreso es incorrecta");

} // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void ventanaDesdeElMenu();
    void banderasSeGuardanAlSalir();
    void banderasSeGuardanAunqueSeCierreDeOtraForma_data();
    void banderasSeGuardanAunqueSeCierreDeOtraForma();

    void tablaGeneral_data();
    void tablaGeneral();
    void tablaGeneralTextoVacio_data();
    void tablaGeneralTextoVacio();

    void perfiles();
    void unicoPerfilNoSeBorra();
    void usuarios();
    void unicoUsuarioNoSeBorra();
    void cambiarClave_data();
    void cambiarClave();
    void bloqueo();
    void reglasDeAcceso_data();
    void reglasDeAcceso();
    void camposQuietosAlEditar_data();
    void camposQuietosAlEditar();
};

void TestConfiguracion::ventanaDesdeElMenu() {
    Sesion s;
    QVERIFY(s.abrir());
    // The window must open inside the main window's work area, not as a separate window.
    QVERIFY(s.principal->AreaTrabajo()->isAncestorOf(s.ventana));
    QCOMPARE(s.control<QLabel>("Label10")->text(), QStringLiteral("HERRAMIENTAS Y CONFIGURACIÓN"));
    auto* paginas = s.control<QTabWidget>("pcConfiguraciones");
    QCOMPARE(paginas->count(), 4);
    QStringList titulos;
    for (int i = 0; i < paginas->count(); ++i)
        titulos << paginas->tabText(i);
    QCOMPARE(
        titulos,
        QStringList({QStringLiteral("Configuración General"), QStringLiteral("Configuración Tablas Empresas"),
                     QStringLiteral("Perfiles de Acceso"), QStringLiteral("Configuración de Usuarios")}));
    auto* tablas = s.control<QTabWidget>("pcTablasGenerales");
    QCOMPARE(tablas->count(), 6);
    QCOMPARE(tablas->tabText(3), QStringLiteral("Tipos de Documento"));

    // The salary-tax brackets are shown from the file and cannot be changed here.
    for (const char* nombre :
         {"edPorcDescExcesoUno", "edImpExcesoUno", "edPorcDescExcesoDos", "edImpExcesoDos"})
        QVERIFY(!s.control<QLineEdit>(nombre)->isEnabled());
    // Built with the current locale so the test holds in any locale: 10 with two decimals.
    QCOMPARE(s.control<QLineEdit>("edPorcDescExcesoUno")->text(), QLocale().toString(10.0, 'f', 2));
    QCOMPARE(s.control<QLineEdit>("edImpExcesoDos")->text(),
             QLocale().toString(1381000.0, 'f', 2).remove(QLocale().groupSeparator()));
}

void TestConfiguracion::banderasSeGuardanAlSalir() {
    Sesion s;
    QVERIFY(s.abrir());
    s.marcar("dbchkAplicaTardias");
    s.marcar("dbchkExportarPlanillaBAC");
    s.clic("btnSalir");
    QVERIFY(!s.ventana->isVisible());
    // The flags are the second CRLF-separated line of conf.cfg; the expected line holds the two
    // marked flags next to the stored brackets.
    QCOMPARE(LeerArchivo(s.rutaConfiguracion()).split(QStringLiteral("\r\n")).value(1),
             QStringLiteral("N,S,N,N,N,S,10,15,941000,1381000"));
}

void TestConfiguracion::banderasSeGuardanAunqueSeCierreDeOtraForma_data() {
    QTest::addColumn<int>("forma");
    // Case 0 closes the window by opening another module; case 1 hides the main window, as the
    // program does when it ends.
    QTest::newRow("otra ventana del menu") << 0;
    QTest::newRow("la ventana principal se oculta al terminar") << 1;
}

// Only "Salir" used to store the flags: opening another module or ending the program lost them.
void TestConfiguracion::banderasSeGuardanAunqueSeCierreDeOtraForma() {
    QFETCH(int, forma);
    Sesion s;
    QVERIFY(s.abrir());
    s.marcar("dbchkVerificaVacaciones");
    if (forma == 0)
        s.principal->CerrarOtrasVentanas(QStringLiteral("frmEmpresas"));
    else
        s.principal->hide();
    QVERIFY(!s.ventana->isVisible());
    QCOMPARE(LeerArchivo(s.rutaConfiguracion()).split(QStringLiteral("\r\n")).value(1),
             QStringLiteral("N,N,N,S,N,N,10,15,941000,1381000"));
    // After the window closes, the configuration dataset must not be left in edit mode.
    QVERIFY(!s.prueba.programa->datos->sdfConfiguracion.isEditing());
}

void TestConfiguracion::tablaGeneral_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("duplicado"); // an existing row in other letters, accented ones too
    QTest::addColumn<QString>("palabra");   // how the messages name a row of the table
    // Each table's row 1 is used by the company or the employee of the fixture.
    QTest::newRow("tipos de empresa") << 1 << "TIPO_EMPRESAS"
                                      << "DESCRIPCION"
                                      << "ID_TIPOEMPRESA"
                                      << "DBEdit1"
                                      << "persona FÍSICA"
                                      << "tipo de empresa";
    QTest::newRow("provincias") << 2 << "PROVINCIAS"
                                << "NOMBRE"
                                << "ID_PROVINCIA"
                                << "DBEdit2"
                                << "SAN JOSÉ"
                                << "provincia";
    QTest::newRow("actividades") << 3 << "ACTIVIDADES"
                                 << "DESCRIPCION"
                                 << "ID_ACTIVIDAD"
                                 << "DBEdit3"
                                 << "CONSTRUCCIÓN"
                                 << "actividad";
    QTest::newRow("tipos de documento") << 4 << "TIPO_DOCUMENTO"
                                        << "DOCUMENTO"
                                        << "ID_TIPO_DOC"
                                        << "DBEdit6"
                                        << "cédula DE IDENTIDAD"
                                        << "tipo de documento";
    QTest::newRow("estados civiles") << 5 << "ESTADO_CIVIL"
                                     << "DESCRIPCION"
                                     << "ID_ESTADOCIVIL"
                                     << "DBEdit7"
                                     << "UNIÓN LIBRE"
                                     << "estado civil";
    QTest::newRow("departamentos") << 6 << "DEPARTAMENTOS"
                                   << "DESCRIPCION"
                                   << "ID_DEPARTAMENTOS"
                                   << "DBEdit8"
                                   << "PRODUCCIÓN"
                                   << "departamento";
}

void TestConfiguracion::tablaGeneral() {
    QFETCH(int, tipo);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QString, clave);
    QFETCH(QString, campo);
    QFETCH(QString, duplicado);
    QFETCH(QString, palabra);
    const QByteArray nombreCampo = campo.toLatin1();
    // Table 1's buttons have no suffix and later tables are numbered from 1; for example, tipo 4
    // gives btnAceptarTablaGrals3.
    const QString sufijo = tipo == 1 ? QString() : QString::number(tipo - 1);
    const QByteArray aceptar = (QStringLiteral("btnAceptarTablaGrals") + sufijo).toLatin1();
    const QByteArray cancelar = (QStringLiteral("btnCancelarTablaGrals") + sufijo).toLatin1();

    Sesion s;
    QVERIFY(s.abrir());
    // Every message box is answered Yes, and its text is appended to what textos() returns.
    RespuestaCajas cajas(QMessageBox::Yes);
    s.pagina(1);
    s.control<QTabWidget>("pcTablasGenerales")->setCurrentIndex(tipo - 1);
    // Switching the inner tab must make the current editor that table's editor, which the next
    // line checks by its type.
    TEditorTablaGeneral* editor = s.ventana->EditorActual();
    QCOMPARE(editor->Descripcion().tipo, tipo);
    data::Table& t = editor->Tabla();
    // Counts rows whose text column equals the text exactly.
    const auto contar = [&](const QString& texto) {
        return s
            .leer(QStringLiteral("select count(*) from %1 where %2 = :t").arg(tabla, columna),
                  {{QStringLiteral("t"), texto}})
            .toInt();
    };

    // Added: while the row is edited nothing else can start, nor can the window close.
    const QString nuevo = QStringLiteral("Registro Ñandú");
    s.clic("btnAgregarATablaGral");
    QVERIFY(!s.control<QPushButton>("btnSalir")->isEnabled());
    QVERIFY(!s.control<QPushButton>("btnAgregarATablaGral")->isEnabled());
    QVERIFY(!s.control<QPushButton>("btnEliminarDeTablaGral")->isEnabled());
    QVERIFY(s.control<QPushButton>(aceptar.constData())->isVisible());
    s.escribir(nombreCampo.constData(), nuevo);
    s.clic(aceptar.constData());
    // Adding shows no message box at all.
    QCOMPARE(cajas.textos(), QStringList());
    QCOMPARE(contar(nuevo), 1);
    QVERIFY(s.control<QLineEdit>(nombreCampo.constData())->isReadOnly());
    QVERIFY(s.control<QPushButton>("btnSalir")->isEnabled());
    QVERIFY(!s.control<QPushButton>(aceptar.constData())->isVisible());
    // The new row's key, so the test can move back to it to modify and delete it.
    const QVariant claveNueva =
        s.leer(QStringLiteral("select %1 from %2 where %3 = :t").arg(clave, tabla, columna),
               {{QStringLiteral("t"), nuevo}});

    // Modified and accepted unchanged: its own text is no duplicate.
    QVERIFY(t.moveToKey(claveNueva));
    s.clic("btnModificarDeTablaGral");
    s.clic(aceptar.constData());
    QCOMPARE(cajas.textos(), QStringList());
    // Accepting the row unchanged ends the edit without any message.
    QVERIFY(!t.isEditing());

    // Another row's text in other letters, modified or added: refused, nothing stored.
    const QString antes = s.filas(tabla);
    // The message exactly as the window words it.
    const QString mensaje =
        QStringLiteral("Ya existe un registro %1 en la base de datos.No se pudo agregar al la "
                       "base de datos")
            .arg(palabra);
    s.clic("btnModificarDeTablaGral");
    s.escribir(nombreCampo.constData(), duplicado);
    s.clic(aceptar.constData());
    QCOMPARE(cajas.textos(), QStringList{mensaje});
    // A refused modification stays in edit mode, with Salir still disabled.
    QVERIFY(t.isEditing());
    QVERIFY(!s.control<QPushButton>("btnSalir")->isEnabled());
    s.clic(cancelar.constData());
    s.clic("btnAgregarATablaGral");
    s.escribir(nombreCampo.constData(), duplicado);
    s.clic(aceptar.constData());
    // Adding the same text gives the same message a second time.
    QCOMPARE(cajas.textos(), QStringList({mensaje, mensaje}));
    s.clic(cancelar.constData());
    QVERIFY(!t.isEditing());
    // The table is byte-for-byte as it was before the duplicate attempts.
    QCOMPARE(s.filas(tabla), antes);

    // Deleted when nothing uses it; kept, with the reason, when a company or employee does.
    QVERIFY(t.moveToKey(1));
    s.clic("btnEliminarDeTablaGral");
    // The two duplicate refusals come first; then the confirmation, answered Yes, and the refusal
    // naming the row in use.
    QCOMPARE(cajas.textos().mid(2),
             QStringList({QStringLiteral("¿Desea realmente elminar el registro?"),
                          QStringLiteral("El registro : %1 ,tiene información ligada y no "
                                         "puede ser borrado para no perder consistencia "
                                         "de datos")
                              .arg(palabra)}));
    QCOMPARE(s.filas(tabla), antes);
    QVERIFY(t.moveToKey(claveNueva));
    s.clic("btnEliminarDeTablaGral");
    // Five messages: deleting the unused row asks for confirmation only and gives no refusal.
    QCOMPARE(cajas.textos().size(), 5);
    QCOMPARE(contar(nuevo), 0);
}

void TestConfiguracion::tablaGeneralTextoVacio_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("guardado");
    // Provinces need a description; document types accept an empty one.
    QTest::newRow("provincia: obligatoria") << 2 << false;
    QTest::newRow("tipo de documento: puede quedar vacío") << 4 << true;
}

void TestConfiguracion::tablaGeneralTextoVacio() {
    QFETCH(int, tipo);
    QFETCH(bool, guardado);
    Sesion s;
    QVERIFY(s.abrir());
    RespuestaCajas cajas;
    s.pagina(1);
    s.control<QTabWidget>("pcTablasGenerales")->setCurrentIndex(tipo - 1);
    const DescripcionTablaGeneral& d = TablaGeneral(tipo);
    const QString antes = s.filas(d.nombreTabla);
    s.clic("btnAgregarATablaGral");
    // Accept is called directly, with nothing typed into the new row.
    s.ventana->AceptarTablaGrals();
    QCOMPARE(cajas.textos(), guardado ? QStringList() : QStringList{kCampoVacio});
    // A refused row stays in edit mode; an accepted one leaves it.
    QCOMPARE(s.ventana->EditorActual()->Editando(), !guardado);
    // The table is unchanged exactly when the empty row was refused.
    QCOMPARE(s.filas(d.nombreTabla) == antes, !guardado);
}

void TestConfiguracion::perfiles() {
    Sesion s;
    QVERIFY(s.abrir());
    s.pagina(2);
    RespuestaCajas cajas(QMessageBox::Yes);
    data::Table& perfiles = *s.prueba.programa->datos->ibtbPefiles;
    const auto cuantos = [&] { return s.leer(QStringLiteral("select count(*) from PERFILES")).toInt(); };

    // Added: a description is needed; the seven modules start refused.
    s.clic("btnAgregarPerfil");
    // The permission list is editable only while a profile is being edited.
    QVERIFY(s.control<QScrollArea>("scbListaPermisos")->isEnabled());
    QVERIFY(!s.control<QPushButton>("btnSalir")->isEnabled());
    s.clic("btnAceptarCambiosPerfil");
    QCOMPARE(cajas.textos(), QStringList{QStringLiteral("No ha ingresado la descripcion del perfil")});
    // Still two profiles: the empty description stored nothing.
    QCOMPARE(cuantos(), 2);
    s.escribir("edDescripcionPerfil", QStringLiteral("Planillas"));
    s.marcar("chkModLiquidaciones");
    s.clic("btnAceptarCambiosPerfil");
    QCOMPARE(cajas.textos().size(), 1);
    // The seven module flags concatenated in order; with only Liquidaciones marked, NNNSNNN shows
    // all seven start refused.
    QCOMPARE(
        s.leer(QStringLiteral("select MOD_EMPRESAS || MOD_PERSONAL || MOD_CONCEPTOS || MOD_LIQUIDACIONES || "
                              "MOD_IMPRE_RECIBOS || MOD_REPORTES || MOD_CONFIGURACIONES from PERFILES "
                              "where DESCRIPCION = 'Planillas'"))
            .toString(),
        QStringLiteral("NNNSNNN"));
    QVERIFY(!s.control<QScrollArea>("scbListaPermisos")->isEnabled());
    QVERIFY(s.control<QPushButton>("btnSalir")->isEnabled());

    // A profile that users hold is not deleted and nobody is asked.
    const QString antes = s.filas(QStringLiteral("PERFILES"));
    // Luis holds profile 2, so it is refused at once, without asking for confirmation.
    QVERIFY(perfiles.moveToKey(2));
    s.clic("btnEliminarPerfil");
    QCOMPARE(cajas.textos().mid(1), QStringList{kPerfilAsignado});
    QCOMPARE(s.filas(QStringLiteral("PERFILES")), antes);

    // A free one: "No" keeps it, "Yes" deletes it.
    QVERIFY(perfiles.locate(QStringLiteral("DESCRIPCION"), QStringLiteral("Planillas")));
    // Answering No to the confirmation keeps the profile.
    cajas.responder(QMessageBox::No);
    s.clic("btnEliminarPerfil");
    QCOMPARE(cajas.textos().mid(2), QStringList{QStringLiteral("¿Desea realmente elminar el registro?")});
    QCOMPARE(cuantos(), 3);
    cajas.responder(QMessageBox::Yes);
    s.clic("btnEliminarPerfil");
    QCOMPARE(cuantos(), 2);
}

void TestConfiguracion::unicoPerfilNoSeBorra() {
    Sesion s(true);
    // Profile 2 is deleted before the program starts, so profile 1 is the only one.
    s.prueba.base.exec(QStringLiteral("delete from PERFILES where ID_PERFIL = 2"));
    QVERIFY(s.abrir());
    s.pagina(2);
    RespuestaCajas cajas(QMessageBox::Yes);
    QVERIFY(s.prueba.programa->datos->ibtbPefiles->moveToKey(1));
    s.clic("btnEliminarPerfil");
    // Only the refusal is shown: deleting the only profile does not ask for confirmation first.
    QCOMPARE(cajas.textos(), QStringList{kUnicoPerfil});
    QCOMPARE(s.leer(QStringLiteral("select count(*) from PERFILES")).toInt(), 1);
}

void TestConfiguracion::usuarios() {
    Sesion s;
    QVERIFY(s.abrir());
    s.pagina(3);
    RespuestaCajas cajas(QMessageBox::Yes);
    auto* clave = s.control<QLineEdit>("edClave");
    const auto cuantos = [&] { return s.leer(QStringLiteral("select count(*) from USUARIOS")).toInt(); };

    // The password field never shows what is stored.
    QVERIFY(s.prueba.programa->datos->ibtbUsuarios->moveToKey(1));
    QCOMPARE(clave->text(), QString());
    QVERIFY(clave->isReadOnly());
    QCOMPARE(clave->echoMode(), QLineEdit::Password);

    // Refused: no name or one the login could not match (it trims what is typed), no password,
    // and a login name another user has.
    const QString antes = s.filas(QStringLiteral("USUARIOS"));
    s.clic("btnAgregarUsuario");
    QVERIFY(!s.control<QPushButton>("btnSalir")->isEnabled());
    QVERIFY(!s.control<QPushButton>("btnCambiarClaveUsuario")->isEnabled());
    // The password is typed first, so the first two refusals are about the login name alone.
    s.escribir("edClave", QStringLiteral("otra"));
    s.escribir("edUsuario", QStringLiteral("  "));
    s.clic("btnAceptarCambiosUsuario");
    s.escribir("edUsuario", QStringLiteral(" beto"));
    s.clic("btnAceptarCambiosUsuario");
    s.escribir("edUsuario", QStringLiteral("beto"));
    s.escribir("edClave", QStringLiteral("   "));
    s.clic("btnAceptarCambiosUsuario");
    s.escribir("edUsuario", QStringLiteral("ana"));
    s.escribir("edClave", QStringLiteral("otra"));
    s.clic("btnAceptarCambiosUsuario");
    // Each accept gives exactly one message, in this order: blank name, name with a leading blank,
    // password of only blanks, and a name ana already has.
    QCOMPARE(cajas.textos(), QStringList({kUsuarioVacio, kUsuarioConBlancos, kClaveVacia, kUsuarioRepetido}));
    QCOMPARE(s.filas(QStringLiteral("USUARIOS")), antes);

    // Added: the password is stored only as its hash, and the login takes it, however long.
    const QString claveBeto = QStringLiteral("Clave ñ 1, tan larga como una frase que se recuerda");
    s.escribir("edUsuario", QStringLiteral("beto"));
    s.escribir("edClave", claveBeto);
    s.escribir("edNombreUsuario", QStringLiteral("Alberto Vega"));
    auto* correo = s.control<QLineEdit>("edEmail");
    // Focusing the field turns its background to the editing colour.
    s.enfocar(correo);
    QCOMPARE(correo->palette().color(QPalette::Base), TfrmConfiguracion::ColorEdicion());
    Sesion::teclear(correo, QStringLiteral("beto.empresa"));
    s.enfocar(s.control<QLineEdit>("edNoTelefono"));
    // Leaving the field restores the normal colour and shows the hint for this address.
    QCOMPARE(correo->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
    QVERIFY(!s.control<QLabel>("lblCorreoMsj")->isHidden());
    auto* perfil = s.control<QComboBox>("cbbPerfilAsignado");
    perfil->setCurrentIndex(perfil->findText(QStringLiteral("Consulta")));
    // setCurrentIndex does not emit activated, so it is emitted as a clerk's choice would emit it.
    emit perfil->activated(perfil->currentIndex());
    s.clic("btnAceptarCambiosUsuario");
    // Still four messages, so the new user was accepted without any box.
    QCOMPARE(cajas.textos().size(), 4);
    QCOMPARE(cuantos(), 3);
    const QString guardada =
        s.leer(QStringLiteral("select CLAVE from USUARIOS where USUARIO = 'beto'")).toString();
    // What is stored is a hash and does not contain the password's text.
    QVERIFY(EsClaveHash(guardada));
    QVERIFY(!guardada.contains(QStringLiteral("Clave")));
    // Consulta is profile 2.
    QCOMPARE(s.leer(QStringLiteral("select PERFIL from USUARIOS where USUARIO = 'beto'")).toInt(), 2);
    QCOMPARE(s.leer(QStringLiteral("select EMAIL from USUARIOS where USUARIO = 'beto'")).toString(),
             QStringLiteral("beto.empresa"));
    QCOMPARE(clave->text(), QString());
    QVERIFY(clave->isReadOnly());
    QVERIFY(s.control<QPushButton>("btnSalir")->isEnabled());
    // The login accepts the long password that was typed in.
    QVERIFY(s.principal->Login()->ValidarUsuario(QStringLiteral("beto"), claveBeto));

    // A corrected address hides the hint; a user without a role in the lock-out goes away.
    s.clic("btnModificaUsuario");
    s.enfocar(correo);
    correo->selectAll();
    Sesion::teclear(correo, QStringLiteral("beto@empresa.com"));
    s.enfocar(s.control<QLineEdit>("edNoTelefono"));
    QVERIFY(s.control<QLabel>("lblCorreoMsj")->isHidden());
    s.clic("btnAceptarCambiosUsuario");
    // Beto holds Consulta, which cannot configure, so after the confirmation the lock-out guard
    // lets the deletion through.
    s.clic("btnEliminaUsuario");
    QCOMPARE(cajas.textos().mid(4), QStringList{QStringLiteral("¿Desea eliminar el usuario seleccionado?")});
    QCOMPARE(cuantos(), 2);
}

void TestConfiguracion::unicoUsuarioNoSeBorra() {
    // Ana alone, so deleting her is refused as deleting the only user.
    Sesion s(true);
    QVERIFY(s.abrir());
    s.pagina(3);
    RespuestaCajas cajas(QMessageBox::Yes);
    QVERIFY(s.prueba.programa->datos->ibtbUsuarios->moveToKey(1));
    s.clic("btnEliminaUsuario");
    QCOMPARE(cajas.textos(),
             QStringList({QStringLiteral("¿Desea eliminar el usuario seleccionado?"), kUnicoUsuario}));
    // The refusal is shown with a question icon and only an Ok button.
    QCOMPARE(cajas.vistas().at(1).icono, QMessageBox::Question);
    QCOMPARE(cajas.vistas().at(1).botones, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(s.leer(QStringLiteral("select count(*) from USUARIOS")).toInt(), 1);
}

void TestConfiguracion::cambiarClave_data() {
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("antigua"); // the password that works before
    QTest::addColumn<QList<std::optional<QString>>>("respuestas");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("despues"); // the password that works after

    using R = QList<std::optional<QString>>;
    const QString incorrecta = kClaveIncorrecta;
    // A stored hash is matched case-sensitively, so a different case is refused.
    QTest::newRow("clave antigua errada")
        << 1 << kClaveAna << R{QStringLiteral("Secreto")} << incorrecta << kClaveAna;
    // Cancelling the first prompt is reported as a wrong password.
    QTest::newRow("primera ventana cancelada")
        << 1 << kClaveAna << R{std::nullopt} << incorrecta << kClaveAna;
    QTest::newRow("clave en hash cambiada")
        << 1 << kClaveAna << R{kClaveAna, QStringLiteral("nueva 1")} << QString() << "nueva 1";
    // The old plain-text password is matched without its trailing blanks, and it is replaced by
    // the new one.
    QTest::newRow("clave escrita tal cual, sin sus blancos finales")
        << 2 << "de luis" << R{QStringLiteral("de luis"), QStringLiteral("nueva 2")} << QString()
        << "nueva 2";
    QTest::newRow("clave escrita tal cual, otras letras")
        << 2 << "de luis" << R{QStringLiteral("De Luis")} << incorrecta << "de luis";
    // Cancelling the second prompt changes nothing and shows no message.
    QTest::newRow("segunda ventana cancelada")
        << 1 << kClaveAna << R{kClaveAna, std::nullopt} << QString() << kClaveAna;
    // A new password of only blanks is refused with the empty-password message.
    QTest::newRow("clave nueva vacía")
        << 1 << kClaveAna << R{kClaveAna, QStringLiteral("  ")} << kClaveVacia << kClaveAna;
}

void TestConfiguracion::cambiarClave() {
    QFETCH(int, usuario);
    QFETCH(QString, antigua);
    QFETCH(QList<std::optional<QString>>, respuestas);
    QFETCH(QString, mensaje);
    QFETCH(QString, despues);
    Sesion s;
    QVERIFY(s.abrir());
    s.pagina(3);
    RespuestaCajas cajas;
    RespuestaClaves claves(respuestas);
    const QString nombre = usuario == 1 ? QStringLiteral("ana") : QStringLiteral("luis");
    const QString antes = s.filas(QStringLiteral("USUARIOS"));

    QVERIFY(s.prueba.programa->datos->ibtbUsuarios->moveToKey(usuario));
    s.clic("btnCambiarClaveUsuario");
    // Only the expected refusal, or no box at all, may appear.
    QCOMPARE(cajas.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QVERIFY(claves.todasOcultas);
    QCOMPARE(claves.titulos.value(0), QStringLiteral("Ingrese clave antigua"));
    QCOMPARE(claves.textos.value(0), QStringLiteral("Por favor ingrese su clave antigua para comprobación"));
    // The second title is checked only when a second prompt actually appeared.
    if (claves.titulos.size() > 1)
        QCOMPARE(claves.titulos.value(1), QStringLiteral("Ingrese nueva clave"));
    // When the password stays, the USUARIOS table must not have changed at all.
    if (despues == antigua)
        QCOMPARE(s.filas(QStringLiteral("USUARIOS")), antes);

    // The login accepts the password in force and no other.
    TfrmLogin& login = *s.principal->Login();
    // After a change, the old password must no longer log in.
    if (despues != antigua)
        QVERIFY(!login.ValidarUsuario(nombre, antigua));
    QVERIFY(login.ValidarUsuario(nombre, despues));
}

// Nobody may lock everyone out of this window: ana is logged in and the only one who may
// configure; luis may not.
void TestConfiguracion::bloqueo() {
    Sesion s;
    QVERIFY(s.abrir());
    RespuestaCajas cajas(QMessageBox::Yes);
    TdmSueldos& datos = *s.prueba.programa->datos;
    const QString sinAcceso = kSinAccesoConfiguracion;
    const QString antesUsuarios = s.filas(QStringLiteral("USUARIOS"));
    const QString antesPerfiles = s.filas(QStringLiteral("PERFILES"));

    // Deleting herself.
    s.pagina(3);
    QVERIFY(datos.ibtbUsuarios->moveToKey(1));
    s.clic("btnEliminaUsuario");
    // The first message is the confirmation (answered Yes); the second refuses deleting the
    // logged-in user.
    QCOMPARE(cajas.textos().value(1), kUsuarioLogeado);

    // Moving herself to a profile that may not configure.
    s.clic("btnModificaUsuario");
    auto* perfil = s.control<QComboBox>("cbbPerfilAsignado");
    perfil->setCurrentIndex(perfil->findText(QStringLiteral("Consulta")));
    emit perfil->activated(perfil->currentIndex());
    s.clic("btnAceptarCambiosUsuario");
    // Moving ana to Consulta would leave no user who can configure.
    QCOMPARE(cajas.textos().value(2), sinAcceso);
    // The refused change stays in edit mode until it is cancelled.
    QVERIFY(datos.ibtbUsuarios->isEditing());
    s.clic("btnCancelarCambiosUsuario");

    // Taking the module away from her profile.
    s.pagina(2);
    QVERIFY(datos.ibtbPefiles->moveToKey(1));
    s.clic("btnModificarPerfil");
    // Marking the box clears profile 1's configuration module.
    s.marcar("chkModConfiguracion");
    s.clic("btnAceptarCambiosPerfil");
    QCOMPARE(cajas.textos().value(3), sinAcceso);
    s.clic("btnCancelarCambiosPerfil");
    // Cancelling shows no box, so only the four messages above were shown.
    QCOMPARE(cajas.textos().size(), 4);
    QCOMPARE(s.filas(QStringLiteral("USUARIOS")), antesUsuarios);
    QCOMPARE(s.filas(QStringLiteral("PERFILES")), antesPerfiles);

    // With luis allowed too, ana may give up the module.
    s.pagina(3);
    QVERIFY(datos.ibtbUsuarios->moveToKey(2));
    s.clic("btnModificaUsuario");
    // Luis gets the profile named Administradores, so he can configure too.
    perfil->setCurrentIndex(perfil->findText(QStringLiteral("Administradores")));
    emit perfil->activated(perfil->currentIndex());
    s.clic("btnAceptarCambiosUsuario");
    QVERIFY(datos.ibtbUsuarios->moveToKey(1));
    s.clic("btnModificaUsuario");
    perfil->setCurrentIndex(perfil->findText(QStringLiteral("Consulta")));
    emit perfil->activated(perfil->currentIndex());
    s.clic("btnAceptarCambiosUsuario");
    // No new message: both profile changes were accepted.
    QCOMPARE(cajas.textos().size(), 4);
    // Ana now holds profile 2.
    QCOMPARE(s.leer(QStringLiteral("select PERFIL from USUARIOS where ID_USUARIO = 1")).toInt(), 2);
}

void TestConfiguracion::reglasDeAcceso_data() {
    QTest::addColumn<QString>("preparacion");
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<bool>("rechazado");
    // ana (1) may configure through profile 1; luis (2) holds profile 2, which may not.
    QTest::newRow("borrar a quien no configura") << ""
                                                 << "borrar 2" << false;
    // Ana and luis swap profiles, so luis is the last user who can configure.
    QTest::newRow("borrar al último que configura")
        << "update USUARIOS set PERFIL = 2 where ID_USUARIO = 1; update USUARIOS set PERFIL = 1 where "
           "ID_USUARIO = 2"
        << "borrar 2" << true;
    // Both users hold profile 1, so one of them can go.
    QTest::newRow("borrar a uno de dos que configuran")
        << "update USUARIOS set PERFIL = 1 where ID_USUARIO = 2"
        << "borrar 2" << false;
    QTest::newRow("quitar el módulo a un perfil sin él") << ""
                                                         << "quitar 2" << false;
    // With no profile able to configure already, removing the module from profile 1 loses nothing
    // more.
    QTest::newRow("nadie configuraba ya") << "update PERFILES set MOD_CONFIGURACIONES = 'N'"
                                          << "quitar 1" << false;
    QTest::newRow("perfil que configura a quien no configura") << ""
                                                               << "perfil 2 1" << false;
    // A user whose profile is null is refused, since that user would lose access.
    QTest::newRow("usuario sin perfil") << ""
                                        << "perfil 1 null" << true;
}

// The lock-out guard without the window, for the cases the logged-in user cannot reach.
void TestConfiguracion::reglasDeAcceso() {
    QFETCH(QString, preparacion);
    QFETCH(QString, cambio);
    QFETCH(bool, rechazado);
    Sesion s;
    // The preparation statements are split on ";" and run before the program starts.
    for (const QString& sql : preparacion.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        s.prueba.base.exec(sql.trimmed());
    QVERIFY(s.prueba.iniciar());
    // The guard works on the program's data alone, with no window open.
    TReglasConfiguracion reglas(*s.prueba.programa->datos);
    const QStringList partes = cambio.split(QLatin1Char(' '));
    const auto valor = [](const QString& t) {
        // "null" becomes a null QVariant; anything else is read as an integer.
        return t == QLatin1String("null") ? QVariant() : QVariant(t.toInt());
    };
    QString problema;
    if (partes[0] == QLatin1String("borrar"))
        problema = reglas.ProblemaEliminarUsuario(valor(partes[1]), 0);
    else if (partes[0] == QLatin1String("quitar"))
        problema = reglas.ProblemaQuitarConfiguracion(valor(partes[1]));
    else
        problema = reglas.ProblemaCambioPerfilUsuario(valor(partes[1]), valor(partes[2]));
    // Refused cases must give exactly the lock-out message; allowed cases must give an empty text.
    QCOMPARE(problema, rechazado ? kSinAccesoConfiguracion : QString());
}

// Starting an edit shows the accept buttons; every field of the page stays where the clerk saw it.
void TestConfiguracion::camposQuietosAlEditar_data() {
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("aceptar");
    QTest::newRow("tablas") << 1 << "btnAgregarATablaGral"
                            << "btnAceptarTablaGrals";
    QTest::newRow("perfiles") << 2 << "btnAgregarPerfil"
                              << "btnAceptarCambiosPerfil";
    QTest::newRow("usuarios") << 3 << "btnAgregarUsuario"
                              << "btnAceptarCambiosUsuario";
}

void TestConfiguracion::camposQuietosAlEditar() {
    QFETCH(int, pagina);
    QFETCH(QString, boton);
    QFETCH(QString, aceptar);
    Sesion s;
    QVERIFY(s.abrir());
    s.pagina(pagina);
    // Where every field stands on the page before editing starts.
    const QMap<QString, QRect> consulta = LugaresCampos(s.ventana);
    s.clic(qPrintable(boton));
    QVERIFY(s.control<QPushButton>(qPrintable(aceptar))->isVisible());
    // Every field must stand in the same place once the accept buttons are showing.
    VERIFICAR_MISMOS_LUGARES(consulta, LugaresCampos(s.ventana));
}

QTEST_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
