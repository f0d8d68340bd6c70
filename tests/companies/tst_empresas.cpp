// The companies window driven as the operator drives it, inside the main window of a program
// started on a fresh database: companies added, refused, modified, made active, deleted; the
// main window following the active company; and each sub-table added, modified, refused and
// deleted, with the rows of one company never touching another's.

#include "companies/empresasreglas.h"
#include "companies/registro_empresas.h"
#include "companies/uempresas.h"
#include "core/claves.h"
#include "core/empresaactiva.h"
#include "core/mensajes.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "platform/widgets/datagrid.h"
#include "tests/core/ventanasprueba.h"
#include "tests/support/lugares.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the test from a folder of its own with a "datos.ini" that names the region.
class CarpetaConRegion {
public:
    // Members are built in declaration order, so the temporary folder exists and the previous
    // working directory is already saved before the body runs. The ini text uses CRLF line ends,
    // and the region goes through toLatin1. A failed write stops the whole test run with qFatal
    // instead of failing one test.
    explicit CarpetaConRegion(const QString& region) : anterior_(QDir::currentPath()) {
        QFile ini(carpeta_.filePath(QStringLiteral("datos.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("No se pudo escribir datos.ini");
        ini.write("[Conf]\r\nRegion=" + region.toLatin1() + "\r\n");
        ini.close();
        QDir::setCurrent(carpeta_.path());
    }
    // The body runs before the members are destroyed, so the process leaves the temporary folder
    // before QTemporaryDir deletes it.
    ~CarpetaConRegion() { QDir::setCurrent(anterior_); }

private:
    // Removed with its contents when the object is destroyed, which happens when cleanup resets
    // carpeta_.
    QTemporaryDir carpeta_;
    QString anterior_;
};

// `estado` is ACTIVA: empty for a company as the window leaves it, "N" for one switched off.
void crearEmpresa(testsupport::TestDatabase& base, int id, const QString& nombre, const QString& activa,
                  const QString& estado = QString()) {
    // Address, phone and catalogue ids are fixed, so callers choose only the id, the name and the
    // two flags. An empty estado binds a null QVariant, so ACTIVA is stored as NULL rather than as
    // an empty text.
    base.exec(QStringLiteral("insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, "
                             "NRO_INSCRIPCION, TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, "
                             "EMPRESA_ACTIVA, ACTIVA) values (:id, :nombre, 'Calle 1', 'San José', "
                             "'3-101-1', '2222-2222', 1, 1, 1, :activa, :estado)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("nombre"), nombre},
               {QStringLiteral("activa"), activa},
               {QStringLiteral("estado"), estado.isEmpty() ? QVariant() : QVariant(estado)}});
    // The generator is reset to 10 on every call, so the next generated id lies above the hand-set
    // ids 1 to 3 however many companies a test inserts.
    base.exec(QStringLiteral("set generator GEN_EMPRESAS_ID to 10"));
}

// Types a text key by key; QTest::keyClicks takes ASCII only, and the operator types accents.
void teclear(QWidget* control, const QString& texto) {
    // Each QChar is sent on its own. Codes 0 to 127 go through keyClick. Anything else goes as a
    // Click event with Qt::Key_unknown that carries the character as its text, so the widget's
    // text input still receives it.
    for (const QChar letra : texto) {
        if (letra.unicode() < 128)
            QTest::keyClick(control, letra.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(letra), Qt::NoModifier);
    }
}

// The messages as the clerk reads them.
const QString kSinEmpresaActiva =
    QStringLiteral("**NO HAY EMPRESA ACTIVA (NO PUEDE ACCEDER A ALGUNAS FUNCIONES)**");

} // namespace

// QtTest runs each private slot, and each row of a _data slot, between init and cleanup, so every
// case gets a fresh program and a fresh message-box recorder.
class TestEmpresas : public QObject {
    Q_OBJECT
private slots:
    // Nothing is started here; each test either calls abrir or starts the program itself.
    void init();
    // The program goes first, then the message-box recorder, then the folder, so the working
    // directory is restored only after the program that used it is gone.
    void cleanup();

    void rulesWithoutWindow();
    void addCompany();
    void addRefusedWhileCatalogueEmpty_data();
    void addRefusedWhileCatalogueEmpty();
    void incompleteCompanyStaysInEdit_data();
    void incompleteCompanyStaysInEdit();
    void newCompanyKeepsSubTablesClosed();
    void chooseActiveCompany();
    void acceptedModificationBecomesActive();
    void deleteCompany_data();
    void deleteCompany();
    void closingWhileEditingFreesTheButtonBar();
    void closingWithoutActiveCompany();
    void regionHidesCostCentres_data();
    void regionHidesCostCentres();
    void logoLoadedFromFile();
    void subTables_data();
    void subTables();
    void companiesSharingPolicyNumberKeepTheirRows();
    void categoryModifiedUnderCostaRicanLocaleKeepsItsValue();
    void categoryValueTypedExactOrRefused_data();
    void categoryValueTypedExactOrRefused();
    void companyChangedMeanwhileByAnotherClerk();
    void gridFindsAndFiltersCompanies();
    void fieldsStayPutWhenEditingStarts();

private:
    // Starts the program, logs in and opens the companies window.
    TfrmEmpresas* abrir(const QString& region = QStringLiteral("SJ"));
    // Valid only after prueba_->iniciar() has run, either in abrir or directly in a test.
    TdmSueldos& datos() const { return *prueba_->programa->datos; }
    // Each row is returned as its columns joined with '|', for example "2|Dos Renombrada".
    QStringList filas(const QString& sql) const;
    // Returns the first row of filas, or an empty QString when the query gives no rows.
    QString valor(const QString& sql) const;
    // Searches ventana_ recursively, so abrir must already have set it. A missing name aborts the
    // run rather than failing the check.
    template <typename T> T* control(const QString& nombre) const {
        T* encontrado = ventana_->findChild<T*>(nombre);
        if (encontrado == nullptr)
            qFatal("Falta el control %s", qPrintable(nombre));
        return encontrado;
    }
    // Clicks a button of the companies window by object name, only if the clerk could click it.
    void pulsar(const QString& boton) const;
    // Pairs campos and valores by index; valores must have at least as many entries as campos.
    void escribir(const QStringList& campos, const QStringList& valores) const;
    // Clicks the first row whose column-0 text equals the given text.
    void elegirFila(const QString& lista, const QString& texto) const;
    void elegirEmpresa(const QString& nombre) const { elegirFila(QStringLiteral("grdEmpresas"), nombre); }
    // The text of the most recent message box, or empty when none was shown; used as the
    // diagnostic in QVERIFY2.
    QString ultimoMensaje() const {
        return cajas_->vistas().isEmpty() ? QString() : cajas_->vistas().last().texto;
    }
    // Reads the enabled state of a main-window button looked up through Boton by object name.
    bool botonPrincipal(const char* nombre) const {
        return principal()->Boton(QString::fromLatin1(nombre))->isEnabled();
    }
    TfrmPrincipal* principal() const { return prueba_->programa->principal.get(); }

    // Declared in the same order in which cleanup releases them in reverse: program, recorder,
    // folder.
    std::unique_ptr<CarpetaConRegion> carpeta_;
    std::unique_ptr<RespuestaCajas> cajas_;
    std::unique_ptr<ProgramaPrueba> prueba_;
    // Not owned here; it is found among the main window's children by abrir and cleared by init.
    TfrmEmpresas* ventana_ = nullptr;
};

// A fresh recorder and a fresh program for each case; no window is open until abrir runs.
void TestEmpresas::init() {
    cajas_ = std::make_unique<RespuestaCajas>();
    // Tests insert rows through prueba_->base before starting the program, so the program starts
    // on data already in place.
    prueba_ = std::make_unique<ProgramaPrueba>();
    ventana_ = nullptr;
}

// Resetting prueba_ destroys the program and its windows while the recorder still exists.
void TestEmpresas::cleanup() {
    prueba_.reset();
    cajas_.reset();
    carpeta_.reset();
}

TfrmEmpresas* TestEmpresas::abrir(const QString& region) {
    carpeta_ = std::make_unique<CarpetaConRegion>(region);
    if (!prueba_->iniciar())
        qFatal("El programa no arrancó");
    // Registration happens before btnEmpresas is clicked below; that click is what opens
    // frmEmpresas here.
    RegistrarVentanaEmpresas(*principal());
    // The user gets the lowest-numbered profile that has MOD_EMPRESAS = 'S'. The stored key is
    // HashClave of the same password typed into the login form, so the login succeeds.
    prueba_->base.exec(
        QStringLiteral(
            "insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) values "
            "(1, 'Ana', (select min(ID_PERFIL) from PERFILES where MOD_EMPRESAS = 'S'), 'ana', :clave)"),
        {{QStringLiteral("clave"), HashClave(QStringLiteral("secreto"))}});
    // The login fields are filled directly, and only the accept button is clicked as a mouse
    // event.
    TfrmLogin& login = *principal()->Login();
    login.edNombreUsuario()->setText(QStringLiteral("ana"));
    login.edClave()->setText(QStringLiteral("secreto"));
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
    principal()->show();
    // Active, so leaving a field is a focus change as on the desktop.
    principal()->activateWindow();
    // Without an active window, the focus changes that escribir relies on would not arrive.
    if (!QTest::qWaitForWindowActive(principal()))
        qFatal("La ventana principal no se activó");
    QTest::mouseClick(principal()->Boton(QStringLiteral("btnEmpresas")), Qt::LeftButton);
    // The window is looked up by its object name among the main window's children; it must exist
    // and be visible, otherwise the run aborts.
    ventana_ = principal()->findChild<TfrmEmpresas*>(QStringLiteral("frmEmpresas"));
    if (ventana_ == nullptr || !ventana_->isVisible())
        qFatal("No se abrió la ventana de empresas");
    return ventana_;
}

// Opens a query of its own on each call, so every read reflects the database as it stands at that
// moment.
QStringList TestEmpresas::filas(const QString& sql) const {
    const auto consulta = datos().NuevaConsultaLectura();
    consulta->setSql(sql);
    consulta->open();
    QStringList resultado;
    // Walks the rows with eof/next; every value becomes text through toString, so a NULL column
    // contributes an empty piece between the separators.
    for (; !consulta->eof(); consulta->next()) {
        QStringList columnas;
        for (int i = 0; i < consulta->columnCount(); ++i)
            columnas << consulta->value(i).toString();
        resultado << columnas.join(QLatin1Char('|'));
    }
    return resultado;
}

// Used where a single row or a single count is expected.
QString TestEmpresas::valor(const QString& sql) const {
    const QStringList f = filas(sql);
    // An empty result gives an empty string, which the category test compares against when the
    // value was refused and no row exists.
    return f.isEmpty() ? QString() : f.first();
}

// Pending events are processed first, so widgets shown or hidden by the previous step are up to
// date before the check.
void TestEmpresas::pulsar(const QString& boton) const {
    // The operator clicks what the screen shows once it has been laid out.
    QCoreApplication::processEvents();
    auto* b = control<QAbstractButton>(boton);
    // A hidden or disabled button aborts the run, so a test can never reach an action the screen
    // does not offer.
    if (!b->isVisible() || !b->isEnabled())
        qFatal("El botón %s no se puede pulsar", qPrintable(boton));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into each field as the operator would; a field the window keeps read-only is skipped.
void TestEmpresas::escribir(const QStringList& campos, const QStringList& valores) const {
    for (qsizetype i = 0; i < campos.size(); ++i) {
        QWidget* campo = control<QWidget>(campos.at(i));
        // A spin box is set without typing, so non-numeric text becomes 0 through toInt.
        if (auto* numero = qobject_cast<QSpinBox*>(campo)) {
            numero->setValue(valores.at(i).toInt());
        } else if (auto* edit = qobject_cast<QLineEdit*>(campo)) {
            // This is how the association test's "ASOX" never reaches a code field that the window
            // keeps read-only.
            if (edit->isReadOnly())
                continue;
            // Focus moves from field to field, so the previous field sees a focus change as it
            // would on the desktop.
            edit->setFocus();
            edit->clear();
            teclear(edit, valores.at(i));
        } else if (auto* texto = qobject_cast<QPlainTextEdit*>(campo)) {
            // The plain-text editor is not given the focus; the key events are delivered to it
            // directly.
            texto->clear();
            teclear(texto, valores.at(i));
        } else if (auto* lista = qobject_cast<QComboBox*>(campo)) {
            lista->setFocus();
            // The combo's edit text is cleared and retyped, so the window has to match typed text
            // to an item, as with " heredia " in addCompany.
            lista->clearEditText();
            teclear(lista, valores.at(i));
        }
    }
}

// Only the visible rows of the view's model are searched, so a filtered-out row is never found.
void TestEmpresas::elegirFila(const QString& lista, const QString& texto) const {
    QCoreApplication::processEvents();
    auto* vista = control<QTableView>(lista);
    for (int r = 0; r < vista->model()->rowCount(); ++r) {
        const QModelIndex indice = vista->model()->index(r, 0);
        if (indice.data().toString() == texto) {
            // The click lands in the centre of the cell's visual rectangle inside the viewport,
            // which makes that row current.
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(indice).center());
            return;
        }
    }
    // Reached only when no row matches; the run stops and names the list and the text.
    qFatal("La lista %s no muestra %s", qPrintable(lista), qPrintable(texto));
}

// ---- the rules, asked without a window

void TestEmpresas::rulesWithoutWindow() {
    // Company 1 is active; company 2 is marked not active and switched off.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    crearEmpresa(prueba_->base, 2, QStringLiteral("Dos"), QStringLiteral("N"), QStringLiteral("N"));
    prueba_->base.exec(QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                      "values (7, 'Técnico', 1, 100)"));
    // The program is started without logging in or opening any window; the rules work on the data
    // module alone.
    QVERIFY(prueba_->iniciar());
    ReglasEmpresas reglas(datos());

    // A company that is switched off or missing never becomes the active one, and the one that
    // was active stays so.
    for (int empresa : {2, 99}) {
        // For both ids the call throws db::Error, and the query right after it shows company 1
        // still as the only active company.
        QVERIFY_THROWS_EXCEPTION(db::Error, reglas.ActivarEmpresa(empresa));
        QCOMPARE(filas(QStringLiteral("select ID_EMPRESA from EMPRESAS where EMPRESA_ACTIVA = 'S'")),
                 QStringList{QStringLiteral("1")});
    }

    // The upper-case, accented query finds the row stored as "Técnico" in table Uno and returns
    // its id, 7. Table Dos was never filled, so the same word gives 0 there.
    QCOMPARE(reglas.ExisteCategoria(QStringLiteral("TÉCNICO"), TablaCategoria::Uno), 7);
    QCOMPARE(reglas.ExisteCategoria(QStringLiteral("técnico"), TablaCategoria::Dos), 0);
    // Blanks are text: the completeness check does not trim.
    QCOMPARE(
        ReglasEmpresas::VerificarDatosEmpresa({QStringLiteral("  "), QStringLiteral("a"), QStringLiteral("b"),
                                               QStringLiteral("c"), QStringLiteral("d")}),
        QString());
}

// ---- the company record

void TestEmpresas::addCompany() {
    // "Anterior" starts as the active company, so the checks below show the new company taking its
    // place.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Anterior"), QStringLiteral("S"));
    abrir();
    pulsar(QStringLiteral("btnAgregarEmpresa"));
    // While the company is being edited, the main window's menu panel is disabled.
    QVERIFY(!principal()->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled());
    // The province is typed with blanks and in lower case; the stored id shows how the window
    // matched that text to a catalogue item.
    escribir({QStringLiteral("edNombreEmpresa"), QStringLiteral("edDomicilio"), QStringLiteral("edCiudad"),
              QStringLiteral("cbbProvincia"), QStringLiteral("edTelefono"), QStringLiteral("edCuit")},
             {QStringLiteral("Nueva S.A."), QStringLiteral("Avenida 2"), QStringLiteral("Heredia"),
              QStringLiteral(" heredia "), QStringLiteral("2260-0000"), QStringLiteral("3-101-999")});
    // Company type and activity sit on the second page, "Tipo y Actividad", so that page is
    // brought forward before typing.
    control<QTabWidget>(QStringLiteral("pcDatos"))->setCurrentIndex(1);
    escribir({QStringLiteral("cbbTipoEmpresa"), QStringLiteral("cbbActividad")},
             {QStringLiteral("COOPERATIVA"), QStringLiteral("construcción")});
    pulsar(QStringLiteral("btnAceptar"));

    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    // The catalogue columns hold the ids that the fresh database gives the chosen items.
    // CONSECUTIVO_BANCARIO starts at 1, and the new company is saved as the active one.
    QCOMPARE(filas(QStringLiteral("select RAZON_SOCIAL, ID_PROVINCIA, ID_TIPOEMPRESA, ID_ACTIVIDAD, "
                                  "CONSECUTIVO_BANCARIO, EMPRESA_ACTIVA from EMPRESAS where ID_EMPRESA > 1")),
             QStringList{QStringLiteral("Nueva S.A.|4|7|3|1|S")});
    // A single 'S' in the whole table means "Anterior" lost its active mark.
    QCOMPARE(valor(QStringLiteral("select count(*) from EMPRESAS where EMPRESA_ACTIVA = 'S'")),
             QStringLiteral("1"));
    // Status panel 1 names the new company, and the main buttons are enabled for it.
    QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Nueva S.A."));
    QVERIFY(botonPrincipal("btnPersonal") && botonPrincipal("btnConceptos") &&
            botonPrincipal("btnLiquidaciones"));
    QVERIFY(principal()->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled());
    // Back in browse mode, the accept button is hidden and the fields are read-only again.
    QVERIFY(!ventana_->EditandoEmpresa());
    QVERIFY(!control<QPushButton>(QStringLiteral("btnAceptar"))->isVisible());
    QVERIFY(control<QLineEdit>(QStringLiteral("edNombreEmpresa"))->isReadOnly());
}

// Each row lists the catalogue tables to empty and the single message expected.
void TestEmpresas::addRefusedWhileCatalogueEmpty_data() {
    QTest::addColumn<QStringList>("vaciar");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("no activities")
        << QStringList{QStringLiteral("ACTIVIDADES")}
        << "No existen actividades cargadas no se puede agregar empresas sin esa asignación";
    QTest::newRow("no provinces")
        << QStringList{QStringLiteral("PROVINCIAS")}
        << "No existen provincias cargadas no se puede agregar empresas sin esa asignación";
    QTest::newRow("no company types")
        << QStringList{QStringLiteral("TIPO_EMPRESAS")}
        << "No existen Tipos de Empresas cargados no se puede agregar empresas sin esa asignación";
    // With all three catalogues empty, the activities message comes first, so activities are
    // checked before provinces and types.
    QTest::newRow("activities said first")
        << QStringList{QStringLiteral("PROVINCIAS"), QStringLiteral("TIPO_EMPRESAS"),
                       QStringLiteral("ACTIVIDADES")}
        << "No existen actividades cargadas no se puede agregar empresas sin esa asignación";
}

void TestEmpresas::addRefusedWhileCatalogueEmpty() {
    QFETCH(QStringList, vaciar);
    QFETCH(QString, mensaje);
    // The tables are emptied before the program starts, so the window opens on the empty
    // catalogues.
    for (const QString& tabla : vaciar)
        prueba_->base.exec(QStringLiteral("delete from ") + tabla);
    abrir();
    pulsar(QStringLiteral("btnAgregarEmpresa"));

    // Exactly one message is shown, and it carries the program's own title rather than
    // TituloAtencion.
    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    QCOMPARE(cajas_->vistas().first().titulo, QStringLiteral("Veltrax5"));
    QVERIFY(!ventana_->EditandoEmpresa());
    // The refusal comes before any insert starts, so the dataset stays in Browse and the menu
    // stays enabled.
    QCOMPARE(datos().ibtbEmpresas->state(), data::Dataset::State::Browse);
    QVERIFY(principal()->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled());
}

// vacio names the field left blank, or "field=text" to type a text no item matches.
void TestEmpresas::incompleteCompanyStaysInEdit_data() {
    QTest::addColumn<QString>("vacio");
    QTest::addColumn<QString>("mensaje");
    // The rule's word, then the field as its label and page read.
    const auto falta = [](const char* palabra, const char* campo, const char* pagina) {
        return QStringLiteral("La información no está completa falta %1 (\"%2\" de la página \"%3\")")
            .arg(QString::fromUtf8(palabra), QString::fromUtf8(campo), QString::fromUtf8(pagina));
    };
    QTest::newRow("name") << "edNombreEmpresa"
                          << falta("nombre de la empresa", "Razón Social", "Datos Generales");
    QTest::newRow("address") << "edDomicilio" << falta("domicilio", "Domicilio", "Datos Generales");
    QTest::newRow("city") << "edCiudad" << falta("ciudad", "Ciudad", "Datos Generales");
    QTest::newRow("activity") << "cbbActividad" << falta("actividad", "Actividad", "Tipo y Actividad");
    QTest::newRow("company type") << "cbbTipoEmpresa"
                                  << falta("tipo de empresa", "Tipo de Empresa", "Tipo y Actividad");
    QTest::newRow("activity matching no item")
        << "cbbActividad=Minería espacial" << falta("actividad", "Actividad", "Tipo y Actividad");
    // The phone is not among the rule's words; its absence surfaces as the database's
    // required-field message, in different wording.
    QTest::newRow("phone, left to the database")
        << "edTelefono"
        << QStringLiteral(
               "Verifique que la información esté completa y sea correcta\n\nEl campo \"N° Teléfono\" "
               "de la página \"Datos Generales\" debe tener un valor.");
}

// Fills all eight fields correctly and then spoils exactly one.
void TestEmpresas::incompleteCompanyStaysInEdit() {
    QFETCH(QString, vacio);
    QFETCH(QString, mensaje);
    abrir();
    pulsar(QStringLiteral("btnAgregarEmpresa"));
    QStringList campos = {QStringLiteral("edNombreEmpresa"), QStringLiteral("edDomicilio"),
                          QStringLiteral("edCiudad"),        QStringLiteral("cbbProvincia"),
                          QStringLiteral("edTelefono"),      QStringLiteral("edCuit"),
                          QStringLiteral("cbbTipoEmpresa"),  QStringLiteral("cbbActividad")};
    QStringList valores = {QStringLiteral("Nueva"),       QStringLiteral("Calle"),
                           QStringLiteral("Cartago"),     QStringLiteral("Cartago"),
                           QStringLiteral("2551-0000"),   QStringLiteral("3-101"),
                           QStringLiteral("Cooperativa"), QStringLiteral("Construcción")};
    // For "cbbActividad=Minería espacial" this gives the field "cbbActividad". For a plain name
    // like "edCiudad" there is no '=', so section 1 is empty and the field is typed empty.
    const QString campo = vacio.section(QLatin1Char('='), 0, 0);
    valores[campos.indexOf(campo)] = vacio.section(QLatin1Char('='), 1);
    escribir(campos, valores);
    // The clerk accepts from a page other than the one holding the refused field.
    auto* paginas = control<QTabWidget>(QStringLiteral("pcDatos"));
    auto* refusado = control<QWidget>(campo);
    // Finds the index of the tab that contains the refused field. The loop assumes the field lives
    // on one of the pages.
    int pagina = 0;
    while (!paginas->widget(pagina)->isAncestorOf(refusado))
        ++pagina;
    // Index 0 switches to 1 and any other index switches to 0, so the accept is always pressed
    // away from the refused field.
    paginas->setCurrentIndex(pagina == 0 ? 1 : 0);
    pulsar(QStringLiteral("btnAceptar"));

    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    QCOMPARE(cajas_->vistas().first().titulo, TituloAtencion());
    // The refused field is brought to the front with the focus.
    QCOMPARE(paginas->currentIndex(), pagina);
    QCOMPARE(ventana_->focusWidget(), refusado);
    QVERIFY(ventana_->EditandoEmpresa());
    // The record is still being inserted, so the clerk can mend the field and accept again.
    QCOMPARE(datos().ibtbEmpresas->state(), data::Dataset::State::Insert);
    QVERIFY(control<QPushButton>(QStringLiteral("btnAceptar"))->isVisible());

    // Cancelling discards the insert: no row is written and the menu becomes usable again.
    pulsar(QStringLiteral("btnCancelar"));
    QCOMPARE(valor(QStringLiteral("select count(*) from EMPRESAS")), QStringLiteral("0"));
    QVERIFY(principal()->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled());
}

void TestEmpresas::newCompanyKeepsSubTablesClosed() {
    // Company 1 owns one cost-centre row, which the grid shows while browsing.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    prueba_->base.exec(QStringLiteral("insert into CCOSTOS (ID_CCOSTOS, ID_EMPRESA, NOMBRE, CUENTA) "
                                      "values (1, 1, 'Ventas', '51')"));
    abrir();
    QCOMPARE(control<QTableView>(QStringLiteral("grdTipoEmpresas3"))->model()->rowCount(), 1);
    // Starting a new company swaps the sub-tables away from company 1's rows.
    pulsar(QStringLiteral("btnAgregarEmpresa"));

    // A row added now would belong to no saved company: nothing of the sub-tables is offered.
    QCOMPARE(control<QTableView>(QStringLiteral("grdTipoEmpresas3"))->model()->rowCount(), 0);
    for (const char* boton : {"btnAgregarATablaEmpresa", "btnAgregarATablaPersonal", "btnAgregarAsociacion",
                              "btnAgregarPolizaSeguro", "btnAgregarNroPatronal"})
        QVERIFY2(control<QWidget>(QString::fromLatin1(boton))->isHidden(), boton);
    // The policies page is not just emptied; its tab is hidden while the new company is unsaved.
    auto* paginas = control<QTabWidget>(QStringLiteral("pcDatos"));
    QVERIFY(!paginas->isTabVisible(paginas->indexOf(control<QWidget>(QStringLiteral("tsPolizasSeguro")))));

    // Cancelling brings back company 1's row and the policies tab; the row was never deleted.
    pulsar(QStringLiteral("btnCancelar"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CCOSTOS")), QStringLiteral("1"));
    QCOMPARE(control<QTableView>(QStringLiteral("grdTipoEmpresas3"))->model()->rowCount(), 1);
    QVERIFY(paginas->isTabVisible(paginas->indexOf(control<QWidget>(QStringLiteral("tsPolizasSeguro")))));
}

// ---- the active company

void TestEmpresas::chooseActiveCompany() {
    // Company 1 active and company 2 not active. Company 3 is switched off yet marked active, so
    // two rows start with 'S'.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    crearEmpresa(prueba_->base, 2, QStringLiteral("Dos"), QStringLiteral("N"));
    // A switched-off company still marked active from an older mistake.
    crearEmpresa(prueba_->base, 3, QStringLiteral("Tres"), QStringLiteral("S"), QStringLiteral("N"));
    abrir();
    // Personnel permission is withdrawn and the buttons are disabled by hand, so any button
    // enabled afterwards was enabled by the activation.
    principal()->PermisoPersonal = false;
    principal()->HabilitarBotonesEmpresa(false);

    // Selecting the row makes Dos the window's current company, which is the one btnActivarEmpresa
    // acts on.
    elegirEmpresa(QStringLiteral("Dos"));
    pulsar(QStringLiteral("btnActivarEmpresa"));

    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    // Only Dos is 'S' afterwards, and the other two are 'N'. Company 3's stale mark is cleared
    // along with company 1's.
    QCOMPARE(filas(QStringLiteral("select ID_EMPRESA from EMPRESAS where EMPRESA_ACTIVA = 'S'")),
             QStringList{QStringLiteral("2")});
    QCOMPARE(filas(QStringLiteral("select count(*) from EMPRESAS where EMPRESA_ACTIVA = 'N'")),
             QStringList{QStringLiteral("2")});
    QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Dos"));
    // Each button follows the user's profile: personnel is not granted.
    QVERIFY(!botonPrincipal("btnPersonal"));
    QVERIFY(botonPrincipal("btnConceptos"));
    QVERIFY(botonPrincipal("btnLiquidaciones"));

    // Choosing the active company again keeps exactly one.
    pulsar(QStringLiteral("btnActivarEmpresa"));
    QCOMPARE(filas(QStringLiteral("select ID_EMPRESA from EMPRESAS where EMPRESA_ACTIVA = 'S'")),
             QStringList{QStringLiteral("2")});
}

void TestEmpresas::acceptedModificationBecomesActive() {
    // Dos is not active before the edit.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    crearEmpresa(prueba_->base, 2, QStringLiteral("Dos"), QStringLiteral("N"));
    abrir();
    elegirEmpresa(QStringLiteral("Dos"));
    pulsar(QStringLiteral("btnEditarEmpresa"));
    escribir({QStringLiteral("edNombreEmpresa")}, {QStringLiteral("Dos Renombrada")});
    // Accepting the modification both saves the new name and moves the active mark to Dos.
    pulsar(QStringLiteral("btnAceptar"));

    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    QCOMPARE(
        filas(QStringLiteral("select ID_EMPRESA, RAZON_SOCIAL from EMPRESAS where EMPRESA_ACTIVA = 'S'")),
        QStringList{QStringLiteral("2|Dos Renombrada")});
    QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Dos Renombrada"));
}

// The answer is stored as an int and cast back to QMessageBox::StandardButton when used.
void TestEmpresas::deleteCompany_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("borrada");
    QTest::newRow("OK") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

// With OK the company is switched off and disappears from the grid; with Cancel nothing changes.
void TestEmpresas::deleteCompany() {
    QFETCH(int, respuesta);
    QFETCH(bool, borrada);
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    crearEmpresa(prueba_->base, 2, QStringLiteral("Dos"), QStringLiteral("N"));
    abrir();
    QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Uno"));
    // The answer is set before the click so that the confirmation box is answered as soon as it
    // appears.
    cajas_->responder(static_cast<QMessageBox::StandardButton>(respuesta));
    elegirEmpresa(QStringLiteral("Uno"));
    pulsar(QStringLiteral("btnBorrarEmpresa"));

    // Exactly one confirmation is shown, and it offers OK and Cancel.
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral("Esta empresa ya no estará disponible")});
    QCOMPARE(cajas_->vistas().first().botones, QMessageBox::Ok | QMessageBox::Cancel);
    // The grid drops the switched-off company, so 1 row remains after OK and both stay after
    // Cancel.
    QCOMPARE(control<QTableView>(QStringLiteral("grdEmpresas"))->model()->rowCount(), borrada ? 1 : 2);
    if (borrada) {
        // The row stays in the database, switched off and no longer the active company.
        QCOMPARE(valor(QStringLiteral("select ACTIVA || EMPRESA_ACTIVA from EMPRESAS where ID_EMPRESA = 1")),
                 QStringLiteral("NN"));
        // With no active company left, the status panel shows the no-company text and the three
        // main buttons are disabled.
        QCOMPARE(TraerEmpresaActiva(datos()), 0);
        QCOMPARE(principal()->TextoPanelEstado(1), kSinEmpresaActiva);
        QVERIFY(!botonPrincipal("btnPersonal") && !botonPrincipal("btnConceptos") &&
                !botonPrincipal("btnLiquidaciones"));
    } else {
        // After Cancel, company 1 is still active and personnel stays available.
        QCOMPARE(TraerEmpresaActiva(datos()), 1);
        QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Uno"));
        QVERIFY(botonPrincipal("btnPersonal"));
    }
}

// Company 1 is edited and the name is half changed before the window is closed from outside.
void TestEmpresas::closingWhileEditingFreesTheButtonBar() {
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    abrir();
    pulsar(QStringLiteral("btnEditarEmpresa"));
    escribir({QStringLiteral("edNombreEmpresa")}, {QStringLiteral("A medias")});
    QVERIFY(!principal()->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled());

    // What the main window does when another module opens.
    principal()->CerrarOtrasVentanas(QStringLiteral("frmOtra"));

    QVERIFY(!ventana_->isVisible());
    // The menu panel, disabled by the edit, is enabled again.
    QVERIFY(principal()->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled());
    QCOMPARE(datos().ibtbEmpresas->state(), data::Dataset::State::Browse);
    QCOMPARE(valor(QStringLiteral("select RAZON_SOCIAL from EMPRESAS")), QStringLiteral("Uno"));
    // A company is active: closing says nothing new.
    QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Uno"));
}

void TestEmpresas::closingWithoutActiveCompany() {
    // The only company is not active.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("N"));
    abrir();
    // The buttons are enabled by hand, so only closing the window can disable them.
    principal()->HabilitarBotonesEmpresa(true);
    pulsar(QStringLiteral("btnCerrarEmpresas"));

    QVERIFY(!ventana_->isVisible());
    // Closing with no active company writes the no-company text and disables personnel, concepts
    // and payrolls.
    QCOMPARE(principal()->TextoPanelEstado(1), kSinEmpresaActiva);
    QVERIFY(!botonPrincipal("btnPersonal") && !botonPrincipal("btnConceptos") &&
            !botonPrincipal("btnLiquidaciones"));
}

// The region goes into datos.ini before the program starts.
void TestEmpresas::regionHidesCostCentres_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("visible");
    // "CR" hides the cost-centres page, and any other region shows it.
    QTest::newRow("CR") << "CR" << false;
    QTest::newRow("other region") << "PA" << true;
}

void TestEmpresas::regionHidesCostCentres() {
    QFETCH(QString, region);
    QFETCH(bool, visible);
    abrir(region);
    auto* paginas = control<QTabWidget>(QStringLiteral("pcDatos"));
    QCOMPARE(paginas->isTabVisible(paginas->indexOf(control<QWidget>(QStringLiteral("TabSheet5")))), visible);
    // The tab count stays 8 in both cases; the page is hidden, not removed.
    QCOMPARE(paginas->count(), 8);
}

// An 800 by 400 PNG is written and its raw bytes are kept to compare with what the database
// stores.
void TestEmpresas::logoLoadedFromFile() {
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("logo.png"));
    QImage dibujo(800, 400, QImage::Format_RGB32);
    dibujo.fill(Qt::darkGreen);
    QVERIFY(dibujo.save(ruta));
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();

    abrir();
    pulsar(QStringLiteral("btnEditarEmpresa"));
    control<QTabWidget>(QStringLiteral("pcDatos"))
        ->setCurrentWidget(control<QWidget>(QStringLiteral("TabSheet3")));
    // pulsar blocks while the file dialog runs modally, so a timer polls every 5 ms for it. Once
    // found, the timer stops, the dialog's name is kept, the file is selected and the dialog is
    // accepted.
    QString nombreDialogo;
    QTimer elegir;
    connect(&elegir, &QTimer::timeout, this, [&] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialogo == nullptr)
            return;
        elegir.stop();
        nombreDialogo = dialogo->objectName();
        dialogo->selectFile(ruta);
        static_cast<QDialog*>(dialogo)->accept();
    });
    elegir.start(5);
    pulsar(QStringLiteral("btnBuscarImgLogo"));
    // The window opens its own file dialog under the name "opdBuscarImagenes".
    QCOMPARE(nombreDialogo, QStringLiteral("opdBuscarImagenes"));
    auto* logo = control<QLabel>(QStringLiteral("imgLogotipo"));
    // Shown scaled into its frame, the proportions kept.
    QVERIFY(!logo->pixmap().isNull());
    // The pixmap fits inside the label, and its width is exactly twice its height, the 800:400
    // ratio of the file.
    QVERIFY(logo->pixmap().width() <= logo->width() && logo->pixmap().height() <= logo->height());
    QCOMPARE(logo->pixmap().width(), 2 * logo->pixmap().height());

    pulsar(QStringLiteral("btnAceptar"));
    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    const auto consulta = datos().NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("select LOGOTIPO, IMG_FIRMA from EMPRESAS where ID_EMPRESA = 1"));
    consulta->open();
    // LOGOTIPO holds the file's bytes unchanged, and the signature image is left NULL.
    QCOMPARE(consulta->value(0).toByteArray(), bytes);
    QVERIFY(consulta->value(1).isNull());
}

// ---- the sub-tables

void TestEmpresas::subTables_data() {
    // The table-driven description of each sub-table: its page, an optional selector button, its
    // five buttons, its grid and its fields.
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("botones"); // add, modify, delete, accept, cancel
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("campos");
    // filaA and filaB are added in turn. repetida must be refused with mensaje. filaAModificada
    // replaces A, and bComoA tries to give B A's key.
    QTest::addColumn<QStringList>("filaA");
    QTest::addColumn<QStringList>("filaB");
    QTest::addColumn<QStringList>("repetida"); // refused when added
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QStringList>("filaAModificada");
    QTest::addColumn<QStringList>("bComoA"); // B modified into A's key: refused with the same message
    // consulta reads company 1's rows as text, compared after adding and after modifying and
    // deleting.
    QTest::addColumn<QString>("consulta");   // company 1's rows, one text each
    QTest::addColumn<QStringList>("despuesDeAgregar");
    QTest::addColumn<QStringList>("despuesDeModificar");

    // The repeated cost centre "Bodega" has an empty account and is refused with the database's
    // required-field message.
    const QString cuentaVacia =
        QStringLiteral("El campo \"Cuenta\" de la página \"Tablas de Empresa\" debe tener un valor.");
    QTest::newRow("cost centres")
        << "TabSheet5"
        << "btnSeleccionTabCCostos"
        << QStringList{"btnAgregarATablaEmpresa", "btnModificarDeTablaEmpresa", "btnEliminarDeTablaEmpresa",
                       "btnAceptarCCostos", "btnCancelarCCostos"}
        << "grdTipoEmpresas3" << QStringList{"DBEdit4", "DBEdit5"} << QStringList{"Administración", "5101"}
        << QStringList{"Ventas", "5102"} << QStringList{"Bodega", ""} << cuentaVacia
        << QStringList{"Administración", "5199"} << QStringList{"Ventas", ""}
        << "select NOMBRE || '|' || CUENTA from CCOSTOS where ID_EMPRESA = 1 order by NOMBRE"
        << QStringList{"Administración|5101", "Ventas|5102"} << QStringList{"Administración|5199"};

    // The same duplicate text, trailing blank included, is expected for each of the three category
    // tables.
    const QString categoriaRepetida = QStringLiteral("Ya existe una categoria con esa descripción ");
    const struct {
        const char* fila;
        const char* selector;
        const char* lista;
        const char* descripcion;
        const char* valor;
        const char* aceptar;
        const char* cancelar;
        const char* tabla;
    } categorias[] = {
        {"first categories", "btnSeleccionTabCategorias", "grdTipoEmpresas6", "DBEdit8", "DBEdit12",
         "btnAceptarCategorias", "btnCancelarCategorias", "CATEGORIAS"},
        {"second categories", "btnSeleccionTabCategoriasDos", "grdTipoEmpresas7", "DBEdit9", "DBEdit13",
         "btnAceptarCategorias1", "btnCancelarCategorias1", "CATEGORIAS_DOS"},
        {"third categories", "btnSeleccionTabCategoriasTres", "grdTipoEmpresas8", "DBEdit10", "DBEdit11",
         "btnAceptarCategorias2", "btnCancelarCategorias2", "CATEGORIAS_TRES"},
    };
    // The three category tables share one page and one set of add, modify and delete buttons, each
    // with its own selector, grid, editors and accept and cancel buttons.
    for (const auto& c : categorias) {
        QTest::newRow(c.fila) << "TabSheet6" << c.selector
                              << QStringList{"btnAgregarATablaPersonal", "btnModificarDeTablaPersonal",
                                             "btnEliminarDeTablaPersonal", c.aceptar, c.cancelar}
                              << c.lista
                              << QStringList{c.descripcion, c.valor}
                              // the value is typed as the machine writes numbers
                              << QStringList{"Técnico", "35000" + QLocale().decimalPoint() + "51"}
                              << QStringList{"Peón", "250000"} << QStringList{"TÉCNICO", "1"}
                              << categoriaRepetida << QStringList{"Técnico", "400000"}
                              << QStringList{"técnico", "250000"}
                              << QStringLiteral("select DESCRIPCION || '|' || cast(VALOR as numeric(18,2)) "
                                                "from %1 where ID_EMPRESA = 1 order by ID_CATEGORIA")
                                     .arg(QLatin1String(c.tabla))
                              << QStringList{"Técnico|35000.51", "Peón|250000.00"}
                              << QStringList{"Técnico|400000.00"};
    }

    // The association rows have no selector; the page holds a single table.
    QTest::newRow("associations")
        << "TabSheet4"
        << ""
        << QStringList{"btnAgregarAsociacion", "btnModificarAsociacion", "btnEliminarAsociacion",
                       "btnAceptarAsociaciones", "btnCancelarAsociaciones"}
        << "grdAsociacionSolid"
        << QStringList{"edCodigoAsociacion", "edNombreAsociacion", "spnedPorcAporteEmpresa",
                       "spnedPorcAporteEmpleado"}
        << QStringList{"ASO1", "Asociación Uno", "5", "3"} << QStringList{"ASO2", "Asociación Dos", "4", "2"}
        << QStringList{"ASO1", "Otra", "1", "1"}
        << "Ya existe una asociación solidarista con ese código"
        // the code of an existing association cannot be changed: "ASOX" is never typed
        << QStringList{"ASOX", "Asociación Primera", "6", "3"} << QStringList{}
        << "select COD_ASOCIACION || '|' || NOMBRE || '|' || PORC_APORTE_EMPRE || '|' || PORC_APORTE_EMP "
           "from ASOCIACIONES_SOLIDARISTAS where ID_EMPRESA = 1 order by 1"
        << QStringList{"ASO1|Asociación Uno|5|3", "ASO2|Asociación Dos|4|2"}
        << QStringList{"ASO1|Asociación Primera|6|3"};

    QTest::newRow("insurance policies")
        << "tsPolizasSeguro"
        << ""
        << QStringList{"btnAgregarPolizaSeguro", "btnModificarPolizaSeguro", "btnEliminarPolizaSeguro",
                       "btnAceptarPolizas", "btnCancelarPolizas"}
        << "grdPolizasSeguro" << QStringList{"edNroPoliza", "edDescripcion"}
        << QStringList{"P-1", "Riesgos del trabajo"} << QStringList{"P-2", "Vida"}
        << QStringList{" P-1 ", "Otra"}
        << "El numero de poliza ya ha sido asginado a esta empresa"
        // keeping its own number is no conflict
        << QStringList{"P-1", "Riesgos del trabajo 2025"} << QStringList{"P-1", "Vida"}
        << "select NRO_POLIZA || '|' || DESCRIPCION from POLIZAS_EMPRESAS where ID_EMPRESA = 1 order by 1"
        << QStringList{"P-1|Riesgos del trabajo", "P-2|Vida"} << QStringList{"P-1|Riesgos del trabajo 2025"};

    QTest::newRow("employer numbers")
        << "TabSheet7"
        << ""
        << QStringList{"btnAgregarNroPatronal", "btnModificarNroPatronal", "btnEliminarNroPatronal",
                       "btnAceptarNrosPatronal", "btnCancelarNrosPatronal"}
        << "grdNrosPatronal" << QStringList{"edNumeroPatronal"} << QStringList{"a-100"}
        << QStringList{"B-200"} << QStringList{"A-100"} << "Ese numero patronal ya ha sido asignado"
        << QStringList{"A-101"} << QStringList{"A-101"}
        << "select NRO_PATRONAL from NUMEROS_PATRONALES where ID_EMPRESA = 1 order by 1"
        << QStringList{"A-100", "B-200"} << QStringList{"A-101"};
}

// Adds two rows, is refused a third, modifies A, tries to give B A's key, deletes B, then cancels
// the company edit and checks that nothing is undone.
void TestEmpresas::subTables() {
    QFETCH(QString, pagina);
    QFETCH(QString, selector);
    QFETCH(QStringList, botones);
    QFETCH(QString, lista);
    QFETCH(QStringList, campos);
    QFETCH(QStringList, filaA);
    QFETCH(QStringList, filaB);
    QFETCH(QStringList, repetida);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, filaAModificada);
    QFETCH(QStringList, bComoA);
    QFETCH(QString, consulta);
    QFETCH(QStringList, despuesDeAgregar);
    QFETCH(QStringList, despuesDeModificar);
    // botones must hold the five names in the order add, modify, delete, accept, cancel.
    const QString &agregar = botones[0], &modificar = botones[1], &eliminar = botones[2],
                  &aceptar = botones[3], &cancelar = botones[4];

    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    abrir();
    // Browse mode only shows the rows.
    QVERIFY(control<QWidget>(agregar)->isHidden());
    pulsar(QStringLiteral("btnEditarEmpresa"));
    control<QTabWidget>(QStringLiteral("pcDatos"))->setCurrentWidget(control<QWidget>(pagina));
    // Only the category tables need a selector to pick which table the page shows.
    if (!selector.isEmpty())
        pulsar(selector);

    // Each row goes through add, type and accept, as the clerk would do it.
    const auto agregarFila = [&](const QStringList& valores) {
        pulsar(agregar);
        escribir(campos, valores);

        pulsar(aceptar);
    };
    agregarFila(filaA);
    agregarFila(filaB);
    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    QCOMPARE(filas(consulta), despuesDeAgregar);
    QCOMPARE(control<QTableView>(lista)->model()->rowCount(), 2);

    // Refused: the row stays in edit with what was typed, and cancelling writes nothing.
    agregarFila(repetida);
    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    QVERIFY(control<QWidget>(aceptar)->isVisible());
    QCOMPARE(control<QLineEdit>(campos.first())->text(), repetida.first());
    QVERIFY(!control<QWidget>(QStringLiteral("btnAceptar"))->isEnabled());
    pulsar(cancelar);
    QCOMPARE(filas(consulta), despuesDeAgregar);

    // The key is the first '|' piece of each expected row: "Administración|5101" gives
    // "Administración", and "A-100" stays "A-100". It is matched against the grid's first column.
    const QString claveA = despuesDeAgregar.at(0).section(QLatin1Char('|'), 0, 0);
    const QString claveB = despuesDeAgregar.at(1).section(QLatin1Char('|'), 0, 0);
    elegirFila(lista, claveA);
    pulsar(modificar);
    escribir(campos, filaAModificada);
    pulsar(aceptar);
    // The message list still holds only the earlier refusal, so the modification of A was accepted
    // silently.
    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    QCOMPARE(filas(consulta).first(), despuesDeModificar.first());

    if (!bComoA.isEmpty()) {
        // A modification gets the checks a new row gets.
        elegirFila(lista, claveB);
        pulsar(modificar);
        escribir(campos, bComoA);
        pulsar(aceptar);
        // The list now holds the earlier refusal and a second one with the same text, so the
        // modification got the duplicate check.
        QCOMPARE(cajas_->textos(), (QStringList{mensaje, mensaje}));
        pulsar(cancelar);
    }

    // The delete confirmation is answered Yes before the button is pressed.
    cajas_->responder(QMessageBox::Yes);
    elegirFila(lista, claveB);
    pulsar(eliminar);
    QCOMPARE(filas(consulta), despuesDeModificar);
    QCOMPARE(control<QTableView>(lista)->model()->rowCount(), 1);

    // What the company did not keep is not undone by cancelling it.
    pulsar(QStringLiteral("btnCancelar"));
    QCOMPARE(filas(consulta), despuesDeModificar);
}

// Both companies get a policy numbered "INS-7" with different descriptions.
void TestEmpresas::companiesSharingPolicyNumberKeepTheirRows() {
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    crearEmpresa(prueba_->base, 2, QStringLiteral("Dos"), QStringLiteral("N"));
    abrir();
    const auto polizas = [this] {
        return filas(QStringLiteral("select ID_EMPRESA || '|' || NRO_POLIZA || '|' || DESCRIPCION "
                                    "from POLIZAS_EMPRESAS order by 1"));
    };
    // Selects the company, starts editing it, opens the policies page, adds the policy and accepts
    // it.
    const auto agregarPoliza = [this](const QString& empresa, const QString& descripcion) {
        elegirEmpresa(empresa);
        pulsar(QStringLiteral("btnEditarEmpresa"));
        control<QTabWidget>(QStringLiteral("pcDatos"))
            ->setCurrentWidget(control<QWidget>(QStringLiteral("tsPolizasSeguro")));
        pulsar(QStringLiteral("btnAgregarPolizaSeguro"));
        escribir({QStringLiteral("edNroPoliza"), QStringLiteral("edDescripcion")},
                 {QStringLiteral("INS-7"), descripcion});
        pulsar(QStringLiteral("btnAceptarPolizas"));
    };
    agregarPoliza(QStringLiteral("Uno"), QStringLiteral("Póliza de Uno"));
    // Company Uno's edit is cancelled so that Dos can be selected.
    pulsar(QStringLiteral("btnCancelar"));
    agregarPoliza(QStringLiteral("Dos"), QStringLiteral("Póliza de Dos"));
    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    QCOMPARE(polizas(), (QStringList{"1|INS-7|Póliza de Uno", "2|INS-7|Póliza de Dos"}));
    // Two rows exist in the table, but the grid shows only the one that belongs to Dos.
    QCOMPARE(control<QTableView>(QStringLiteral("grdPolizasSeguro"))->model()->rowCount(), 1);

    // Company two changes and then deletes its own policy; company one's stays as it was.
    pulsar(QStringLiteral("btnModificarPolizaSeguro"));
    escribir({QStringLiteral("edNroPoliza"), QStringLiteral("edDescripcion")},
             {QStringLiteral("INS-7"), QStringLiteral("Renovada")});
    pulsar(QStringLiteral("btnAceptarPolizas"));
    QCOMPARE(polizas(), (QStringList{"1|INS-7|Póliza de Uno", "2|INS-7|Renovada"}));
    cajas_->responder(QMessageBox::Yes);
    pulsar(QStringLiteral("btnEliminarPolizaSeguro"));
    QCOMPARE(polizas(), QStringList{"1|INS-7|Póliza de Uno"});
    // Exactly one message, the delete confirmation, was shown during this test.
    QVERIFY2(cajas_->textos() == QStringList{QStringLiteral(
                                     "¿Desea realmente borrar el numero de poliza ligado a la empresa?")},
             qPrintable(cajas_->textos().join(QLatin1Char('/'))));
}

// Under es_CR the first category table shows its values with the colón sign and a decimal comma;
// modifying only the description must store the value as it was, not refuse the shown text.
void TestEmpresas::categoryModifiedUnderCostaRicanLocaleKeepsItsValue() {
    // The scope guard restores the default locale when the test leaves, even through a failing
    // QCOMPARE.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QStringLiteral("es_CR")));
    const auto restaurar = qScopeGuard([&] { QLocale::setDefault(anterior); });
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    prueba_->base.exec(QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                      "values (1, 'Técnico', 1, 350005.5)"));
    abrir();
    pulsar(QStringLiteral("btnEditarEmpresa"));
    control<QTabWidget>(QStringLiteral("pcDatos"))
        ->setCurrentWidget(control<QWidget>(QStringLiteral("TabSheet6")));
    pulsar(QStringLiteral("btnSeleccionTabCategorias"));
    elegirFila(QStringLiteral("grdTipoEmpresas6"), QStringLiteral("Técnico"));
    pulsar(QStringLiteral("btnModificarDeTablaPersonal"));
    // The stored 350005.5 is shown with a decimal comma and two decimals.
    QCOMPARE(control<QLineEdit>(QStringLiteral("DBEdit12"))->text(), QStringLiteral("350005,50"));
    escribir({QStringLiteral("DBEdit8")}, {QStringLiteral("Técnico mayor")});
    // Only the description changed, and the value goes back into the database unchanged.
    pulsar(QStringLiteral("btnAceptarCategorias"));
    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
    QCOMPARE(
        valor(QStringLiteral("select DESCRIPCION || '|' || cast(VALOR as numeric(18,2)) from CATEGORIAS")),
        QStringLiteral("Técnico mayor|350005.50"));
}

// A category's value typed on machines set up three ways: stored exactly as typed, or refused
// naming the field with the text left as typed and the editor open; never another number.
void TestEmpresas::categoryValueTypedExactOrRefused_data() {
    // Each row gives a default locale, the typed text, VALOR as stored, or empty when refused, and
    // the expected message.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("guardado"); // VALOR as the database gives it; empty when refused
    QTest::addColumn<QString>("mensaje");
    const QString campo = QStringLiteral("\"Valor\" de la página \"Categorías\"");
    const QString noEsNumero = QStringLiteral("El valor \"%1\" no es válido para el campo ") + campo + ".";
    const QString negativo = QStringLiteral("El campo ") + campo + " no admite valores negativos.";
    const QString decimales = QStringLiteral("El campo ") + campo + " admite hasta 4 decimales.";
    // Under "C" and en_US, a dot is the decimal point and commas group digits, so "1,234.5" is
    // stored as 1234.5 and "12,5" is refused.
    for (const char* locale : {"C", "en_US"}) {
        QTest::addRow("%s: 1.234,5", locale) << locale << "1.234,5" << QString() << noEsNumero.arg("1.234,5");
        QTest::addRow("%s: 1,234.5", locale) << locale << "1,234.5"
                                             << "1234.5000" << QString();
        QTest::addRow("%s: 12,5", locale) << locale << "12,5" << QString() << noEsNumero.arg("12,5");
        QTest::addRow("%s: 12.5", locale) << locale << "12.5"
                                          << "12.5000" << QString();
        QTest::addRow("%s: -5", locale) << locale << "-5" << QString() << negativo;
        QTest::addRow("%s: 1e3", locale) << locale << "1e3" << QString() << noEsNumero.arg("1e3");
        // Five decimal places exceed the four the field admits.
        QTest::addRow("%s: 0.00001", locale) << locale << "0.00001" << QString() << decimales;
    }
    // Under es_CR the comma is the decimal point and a space groups digits, so "1 234,5" is stored
    // and dot grouping is refused.
    QTest::newRow("es_CR: 1.234,5") << "es_CR"
                                    << "1.234,5" << QString() << noEsNumero.arg("1.234,5");
    QTest::newRow("es_CR: 1 234,5") << "es_CR"
                                    << "1 234,5"
                                    << "1234.5000" << QString();
    QTest::newRow("es_CR: 1,234.5") << "es_CR"
                                    << "1,234.5" << QString() << noEsNumero.arg("1,234.5");
    QTest::newRow("es_CR: 12,5") << "es_CR"
                                 << "12,5"
                                 << "12.5000" << QString();
    QTest::newRow("es_CR: -5") << "es_CR"
                               << "-5" << QString() << negativo;
    QTest::newRow("es_CR: 1e3") << "es_CR"
                                << "1e3" << QString() << noEsNumero.arg("1e3");
    QTest::newRow("es_CR: 0,00001") << "es_CR"
                                    << "0,00001" << QString() << decimales;
}

// Adds one category to the first table, typing the row's text as its value.
void TestEmpresas::categoryValueTypedExactOrRefused() {
    QFETCH(QString, locale);
    QFETCH(QString, tecleado);
    QFETCH(QString, guardado);
    QFETCH(QString, mensaje);
    const QLocale anterior;
    // The default locale is set before the program starts, so the window is built under it.
    QLocale::setDefault(QLocale(locale));
    const auto restaurar = qScopeGuard([&] { QLocale::setDefault(anterior); });
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    abrir();
    pulsar(QStringLiteral("btnEditarEmpresa"));
    control<QTabWidget>(QStringLiteral("pcDatos"))
        ->setCurrentWidget(control<QWidget>(QStringLiteral("TabSheet6")));
    pulsar(QStringLiteral("btnSeleccionTabCategorias"));
    pulsar(QStringLiteral("btnAgregarATablaPersonal"));
    escribir({QStringLiteral("DBEdit8"), QStringLiteral("DBEdit12")}, {QStringLiteral("Técnico"), tecleado});
    pulsar(QStringLiteral("btnAceptarCategorias"));
    // An empty mensaje means no message box was shown at all.
    QCOMPARE(cajas_->textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    // For a refused value no row exists, and valor returns the empty string the data row holds.
    QCOMPARE(valor(QStringLiteral("select cast(VALOR as varchar(30)) from CATEGORIAS")), guardado);
    // A refused value stays as typed, the editor open to mend it.
    QCOMPARE(control<QAbstractButton>(QStringLiteral("btnAceptarCategorias"))->isVisible(),
             !mensaje.isEmpty());
    if (!mensaje.isEmpty())
        QCOMPARE(control<QLineEdit>(QStringLiteral("DBEdit12"))->text(), tecleado);
}

// Another clerk saved the same company while this one was editing it: the save is refused with
// what happened, not called incomplete, and the typed name stays for the clerk to redo.
void TestEmpresas::companyChangedMeanwhileByAnotherClerk() {
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    abrir();
    // The edit starts from the stored name "Uno".
    pulsar(QStringLiteral("btnEditarEmpresa"));
    escribir({QStringLiteral("edNombreEmpresa")}, {QStringLiteral("Uno de Ana")});
    // The row is changed directly in the database between the typing and the accept.
    prueba_->base.exec(
        QStringLiteral("update EMPRESAS set RAZON_SOCIAL = 'Uno de Luis' where ID_EMPRESA = 1"));
    pulsar(QStringLiteral("btnAceptar"));
    // Exactly one message is shown, and it reports the other change rather than missing data.
    QCOMPARE(cajas_->vistas().size(), 1);
    QVERIFY2(ultimoMensaje().startsWith(QStringLiteral("Otro usuario modificó este registro")),
             qPrintable(ultimoMensaje()));
    QVERIFY(control<QWidget>(QStringLiteral("btnAceptar"))->isVisible());
    QCOMPARE(control<QLineEdit>(QStringLiteral("edNombreEmpresa"))->text(), QStringLiteral("Uno de Ana"));
    // The database keeps the other change, and the typed name is left in the field.
    QCOMPARE(valor(QStringLiteral("select RAZON_SOCIAL from EMPRESAS")), QStringLiteral("Uno de Luis"));
}

// The companies grid answers the grid keys; the company it lands on is the window's company.
void TestEmpresas::gridFindsAndFiltersCompanies() {
    // Three companies give the grid something to search and to filter.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    crearEmpresa(prueba_->base, 2, QStringLiteral("Dos"), QStringLiteral("N"));
    crearEmpresa(prueba_->base, 3, QStringLiteral("Tres"), QStringLiteral("N"));
    abrir();
    auto* grilla = control<widgets::DataGrid>(QStringLiteral("grdEmpresas"));
    grilla->setFocus();

    bool abierto = false;
    // The zero timer fires inside the find dialog's event loop. It checks that the modal widget is
    // "dlgBuscar", searches for "dos" and closes the dialog.
    QTimer::singleShot(0, this, [&] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialogo == nullptr || dialogo->objectName() != QLatin1String("dlgBuscar"))
            return;
        abierto = true;
        dialogo->findChild<QLineEdit*>(QStringLiteral("edTexto"))->setText(QStringLiteral("dos"));
        dialogo->findChild<QPushButton*>(QStringLiteral("btnBuscar"))->click();
        dialogo->reject();
    });
    QTest::keyClick(grilla, Qt::Key_F, Qt::ControlModifier);
    // abierto stays false if Ctrl+F opened no dialog named "dlgBuscar".
    QVERIFY(abierto);
    // The search moved the company dataset itself, so the row found is the window's current
    // company.
    QCOMPARE(datos().ibtbEmpresas->asString(QStringLiteral("RAZON_SOCIAL")), QStringLiteral("Dos"));

    // The main window is activated again and the grid refocused after the modal dialog, so the
    // next key goes to the grid.
    principal()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal()));
    grilla->setFocus();
    QVERIFY(grilla->hasFocus());
    QTest::keyClick(grilla, Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q shows the filter editor of column 0, and typing "tre" leaves one row.
    QLineEdit* filtro = grilla->filterHeader()->filterEditor(0);
    QVERIFY(filtro != nullptr);
    QTest::keyClicks(filtro, QStringLiteral("tre"));
    QCOMPARE(grilla->model()->rowCount(), 1);
    // The single filtered row is current, so activating makes Tres the active company.
    pulsar(QStringLiteral("btnActivarEmpresa"));
    QCOMPARE(principal()->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Tres"));
    // Ctrl+H in the filter editor brings back all three rows.
    QTest::keyClick(filtro, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(grilla->model()->rowCount(), 3);
}

// Starting an edit shows the accept buttons and the sub-tables' buttons; every field stays where
// the clerk saw it, the category's "Descripción" and "Valor" too.
void TestEmpresas::fieldsStayPutWhenEditingStarts() {
    // Field positions are taken on the first category table, before and after editing starts.
    crearEmpresa(prueba_->base, 1, QStringLiteral("Uno"), QStringLiteral("S"));
    abrir();
    control<QTabWidget>(QStringLiteral("pcDatos"))
        ->setCurrentWidget(control<QWidget>(QStringLiteral("TabSheet6")));
    pulsar(QStringLiteral("btnSeleccionTabCategorias"));
    const QMap<QString, QRect> consulta = LugaresCampos(ventana_);
    pulsar(QStringLiteral("btnEditarEmpresa"));
    const QMap<QString, QRect> edicion = LugaresCampos(ventana_);
    // Starting the edit shows buttons without moving any field.
    VERIFICAR_MISMOS_LUGARES(consulta, edicion);
    pulsar(QStringLiteral("btnAgregarATablaPersonal"));
    QVERIFY(control<QWidget>(QStringLiteral("btnAceptarCategorias"))->isVisible());
    // Opening a category row for adding moves no field either.
    VERIFICAR_MISMOS_LUGARES(edicion, LugaresCampos(ventana_));
    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));

    // A new company hides the pages it cannot fill yet; the company's own fields stay put.
    pulsar(QStringLiteral("btnCancelarCategorias"));
    // The row and the company edit are cancelled, and the first page is shown before adding a new
    // company.
    pulsar(QStringLiteral("btnCancelar"));
    control<QTabWidget>(QStringLiteral("pcDatos"))
        ->setCurrentWidget(control<QWidget>(QStringLiteral("TabSheet1")));
    const QMap<QString, QRect> antesDeAgregar = LugaresCampos(ventana_);
    pulsar(QStringLiteral("btnAgregarEmpresa"));
    // Adding hides the sub-table pages but leaves the company's own fields where they were.
    VERIFICAR_MISMOS_LUGARES(antesDeAgregar, LugaresCampos(ventana_));
    QVERIFY2(cajas_->vistas().isEmpty(), qPrintable(ultimoMensaje()));
}

// QTEST_MAIN creates the application and runs the slots. The moc file is included because the
// class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestEmpresas)
#include "tst_empresas.moc"
