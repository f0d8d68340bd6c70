// The main window after a login: the receipts menu, the exit question, the module windows it
// opens (embedded, over the whole window, on their own), the about window and the programs and
// files it hands to the desktop.
#include "core/claves.h"
#include "core/uacercade.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "platform/data/displayformat.h"
#include "tests/core/ventanasprueba.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

// A module window that counts how often it was closed.
class VentanaFalsa : public QWidget {
public:
    int cierres = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++cierres;
        QWidget::closeEvent(event);
    }
};

// Logs in through the real login dialog rather than setting state directly. It stores a user whose
// password is kept only as HashClave of the typed text, and gives that user the lowest-numbered
// profile allowing configuration. It then types the same name and password and presses Accept. The
// main window counts as logged in only once it is enabled, so a refused login fails here instead
// of in a later check.
void entrar(ProgramaPrueba& prueba) {
    prueba.base.exec(
        QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) values "
                       "(1, 'Ana', (select min(ID_PERFIL) from PERFILES where MOD_CONFIGURACIONES = 'S'), "
                       "'ana', :clave)"),
        {{QStringLiteral("clave"), HashClave(QStringLiteral("secreto"))}});
    TfrmLogin& login = *prueba.programa->principal->Login();
    login.edNombreUsuario()->setText(QStringLiteral("ana"));
    login.edClave()->setText(QStringLiteral("secreto"));
    QTest::mouseClick(login.btnAceptar(), Qt::LeftButton);
    QVERIFY(prueba.programa->principal->isEnabled());
    // The window is shown only after login, because several later checks use isVisible, which
    // stays false for a hidden parent.
    prueba.programa->principal->show();
}

// ACTIVA takes the same 'S' or 'N' flag the data rows use. Only a run with 'S' for a company with
// 'S' makes the receipts entry show a date.
void crearLiquidacion(testsupport::TestDatabase& base, int id, int empresa, const QString& activa,
                      const QDate& pago) {
    base.exec(QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA, FECHA_DE_PAGO) "
                             "values (:id, :activa, :empresa, :pago)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("activa"), activa},
               {QStringLiteral("empresa"), empresa},
               {QStringLiteral("pago"), pago}});
}

// The messages as the clerk reads them.
const QString kSinEmpresaActiva =
    QStringLiteral("**NO HAY EMPRESA ACTIVA (NO PUEDE ACCEDER A ALGUNAS FUNCIONES)**");

} // namespace

// Receives the web addresses the program hands to the desktop.
class Navegador : public QObject {
    Q_OBJECT
public:
    // Every URL handed to this object, in arrival order; aboutWindow expects exactly one.
    QList<QUrl> abiertas;
public slots:
    // Must be a slot: QDesktopServices::setUrlHandler calls it by the method name "abrir", not
    // through a pointer.
    void abrir(const QUrl& url) { abiertas << url; }
};

class TestPrincipal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receiptsMenu_data();
    void receiptsMenu();
    void newRunAsksFirst_data();
    void newRunAsksFirst();
    void exitQuestion();
    void exitQuestionYesEndsProgram();
    void moduleWindows();
    void companyButtons();
    void aboutWindow();
    void missingFilesAreReported();
    void hoverBoldMovesNoButton();

private:
    // Rebuilt for every test function in init, so no login, window or database row carries over
    // from one test to the next.
    std::unique_ptr<ProgramaPrueba> prueba_;
    // Records each message box the program shows and supplies the answer set with responder. The
    // tests read vistas() for the full box and textos() for the texts alone.
    std::unique_ptr<RespuestaCajas> cajas_;
    // Raw pointer into prueba_; it is valid only between init and cleanup.
    TfrmPrincipal* principal_ = nullptr;
    // The mode passed on each request to open a run. The receipts entry gives 1 and the new-run
    // entry gives 2.
    QList<int> modos_;
};

void TestPrincipal::init() {
    cajas_ = std::make_unique<RespuestaCajas>();
    prueba_ = std::make_unique<ProgramaPrueba>();
    QVERIFY(prueba_->iniciar());
    principal_ = prueba_->programa->principal.get();
    modos_.clear();
    // Replaces the real opening of a run with a recorder, so the tests can see which mode was
    // asked for and no run window ever opens.
    principal_->RegistrarAperturaLiquidacion([this](TfrmPrincipal&, int modo) { modos_ << modo; });
}

// Teardown runs in reverse order of creation: the program goes first, then the box recorder it was
// using.
void TestPrincipal::cleanup() {
    prueba_.reset();
    cajas_.reset();
}

// Three cases, and only the last one has receipts. With no active company the run's flag does not
// matter, and with an active company a closed run still gives none.
void TestPrincipal::receiptsMenu_data() {
    QTest::addColumn<QString>("empresaActiva");
    QTest::addColumn<QString>("liquidacionActiva");
    QTest::addColumn<bool>("hayRecibos");

    QTest::newRow("no company") << "N"
                                << "S" << false;
    QTest::newRow("active company, run closed") << "S"
                                                << "N" << false;
    QTest::newRow("active company, active run") << "S"
                                                << "S" << true;
}

void TestPrincipal::receiptsMenu() {
    QFETCH(QString, empresaActiva);
    QFETCH(QString, liquidacionActiva);
    QFETCH(bool, hayRecibos);

    const QDate pago(2024, 3, 15);
    CrearEmpresa(prueba_->base, 1, empresaActiva);
    crearLiquidacion(prueba_->base, 10, 1, liquidacionActiva, pago);
    entrar(*prueba_);

    QAction* actual = principal_->ItemMenu(QStringLiteral("mnuItLiquidacionActual"));
    // Clicks the toolbar button the way a user would. With no active company that button is
    // disabled, so the click alone opens nothing.
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnLiquidaciones")), Qt::LeftButton);
    // Calls the button's handler directly to get the menu open anyway, since the caption is
    // checked in every case.
    if (empresaActiva == QLatin1String("N")) {
        // Without an active company the button is off; the caption is still the menu's to say.
        principal_->btnLiquidacionesClick();
    }
    QMenu* menu = principal_->Menu(QStringLiteral("menuLiquidaciones"));
    QVERIFY(menu->isVisible());
    // With receipts the caption ends in the run's payment date in the short date format. For
    // example, 15 March 2024 is appended to "Recibos de Pago Actual: ".
    QCOMPARE(actual->text(),
             hayRecibos ? QStringLiteral("Recibos de Pago Actual: ") + pago.toString(data::shortDateFormat())
                        : QStringLiteral("No hay recibos de pago activos"));
    // The entry stays enabled even without receipts, so that triggering it can explain why nothing
    // opens.
    QVERIFY(actual->isEnabled());
    menu->hide();

    // Triggered with the menu closed. Either a run opens in mode 1 with no box, or exactly one
    // information box appears with a single Yes button.
    actual->trigger();
    if (hayRecibos) {
        QCOMPARE(modos_, QList<int>{1});
        QCOMPARE(cajas_->vistas().size(), 0);
    } else {
        QCOMPARE(modos_, QList<int>());
        QCOMPARE(cajas_->vistas().size(), 1);
        const CajaVista& caja = cajas_->vistas().first();
        QCOMPARE(caja.texto, QStringLiteral("No hay ninguna liquidación activa en este momento"));
        QCOMPARE(caja.titulo, QStringLiteral("Atención"));
        QCOMPARE(caja.icono, QMessageBox::Information);
        QCOMPARE(caja.botones, QMessageBox::StandardButtons(QMessageBox::Yes));
    }
}

// The answer to the warning decides it: Yes goes on to open a run in mode 2, and No opens nothing.
void TestPrincipal::newRunAsksFirst_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QList<int>>("modos");
    QTest::newRow("yes") << int(QMessageBox::Yes) << QList<int>{2};
    QTest::newRow("no") << int(QMessageBox::No) << QList<int>();
}

void TestPrincipal::newRunAsksFirst() {
    QFETCH(int, respuesta);
    QFETCH(QList<int>, modos);
    entrar(*prueba_);
    // The answer must be set before the trigger, because the box is shown and answered inside the
    // trigger call.
    cajas_->responder(QMessageBox::StandardButton(respuesta));
    principal_->ItemMenu(QStringLiteral("mnuItNuevaLiquidacion"))->trigger();
    QCOMPARE(cajas_->vistas().size(), 1);
    QCOMPARE(
        cajas_->vistas().first().texto,
        QStringLiteral("Si existe una liquidación en curso quedará cerrada si continua con este proceso.\n\r"
                       "¿Desea continuar?"));
    QCOMPARE(cajas_->vistas().first().botones, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(modos_, modos);
}

void TestPrincipal::exitQuestion() {
    entrar(*prueba_);
    // The factory hands back this one pre-built window, so its close count can be read after the
    // question is refused.
    auto* abierta = new VentanaFalsa;
    principal_->RegistrarVentana(QStringLiteral("frmEmpresas"), [abierta] { return abierta; });
    principal_->VerEmpresas();
    QVERIFY(abierta->isVisible());

    // Answering No must leave everything as it was: the main window visible and enabled, and the
    // open module window neither hidden nor sent a close event.
    cajas_->responder(QMessageBox::No);
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnTerminar")), Qt::LeftButton);
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral("¿Desea salir del sistema?")});
    QCOMPARE(cajas_->vistas().first().icono, QMessageBox::Question);
    QVERIFY(principal_->isVisible());
    QVERIFY(principal_->isEnabled());
    QVERIFY(abierta->isVisible());
    QCOMPARE(abierta->cierres, 0);
}

void TestPrincipal::exitQuestionYesEndsProgram() {
    // The Yes answer and the delayed login are set up before the program's own event loop starts.
    // The single-shot timer runs its code only once EjecutarPrograma is spinning that loop.
    cajas_->responder(QMessageBox::Yes);
    QTimer::singleShot(0, principal_, [this] {
        entrar(*prueba_);
        // close() goes through the same exit question as the Terminate button. Only with Yes does
        // the loop end, with exit code 0.
        principal_->close(); // the window's close box
    });
    QTimer reserva;
    reserva.setSingleShot(true);
    // The backup timer ends the loop with 99 after a minute. A program that never quits then fails
    // the comparison with 0 instead of blocking the run.
    connect(&reserva, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    reserva.start(60000); // a hang, not a busy machine
    QCOMPARE(EjecutarPrograma(*prueba_->programa), 0);
    // The question is asked once, even though the program went on to shut down completely.
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral("¿Desea salir del sistema?")});
}

void TestPrincipal::moduleWindows() {
    CrearEmpresa(prueba_->base, 1, QStringLiteral("S"));
    entrar(*prueba_);
    QList<QPointer<VentanaFalsa>> creadas;
    QStringList preparadas;
    // Registers a module under its window name. The factory builds a new counting window on each
    // open and keeps a guarded pointer to it. The second callback records the window's objectName
    // when the program prepares it, with " visible" added if it was already on screen by then.
    const auto registrar = [&](const QString& nombre) {
        principal_->RegistrarVentana(
            nombre,
            [&creadas] {
                auto* v = new VentanaFalsa;
                creadas << v;
                return v;
            },
            [&preparadas](QWidget* v) {
                preparadas << v->objectName() + (v->isVisible() ? " visible" : "");
            });
    };
    for (const char* nombre : {"frmEmpresas", "frmConceptos", "frmPeriodos", "frmIncapacidades"})
        registrar(QLatin1String(nombre));

    // Not built yet: the menu entry says so.
    principal_->ItemMenu(QStringLiteral("mnuItAsistencia"))->trigger();
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral("Esta ventana aún no está disponible.")});

    QWidget* area = principal_->AreaTrabajo();
    // Embedded windows stop where the work area's status bar begins, so that bar stays uncovered.
    const int arribaBarraEstado = area->findChild<QStatusBar*>()->geometry().top();
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnEmpresas")), Qt::LeftButton);
    QCOMPARE(creadas.size(), 1);
    QPointer<VentanaFalsa> empresas = creadas.at(0);
    QCOMPARE(empresas->objectName(), QStringLiteral("frmEmpresas"));
    QCOMPARE(empresas->parentWidget(), area);
    QVERIFY(!empresas->isWindow());
    QVERIFY(empresas->isVisible());
    // Fills the work area from the top-left corner down to the status bar. For example, an area
    // 800 wide whose status bar starts at 560 gives QRect(0, 0, 800, 560).
    QCOMPARE(empresas->geometry(), QRect(0, 0, area->width(), arribaBarraEstado));
    // The objectName is already set when the callback runs, and the window is not yet visible: no
    // " visible" suffix.
    QCOMPARE(preparadas, QStringList{QStringLiteral("frmEmpresas")});

    // The same module again: a fresh window, and the earlier one closed.
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnEmpresas")), Qt::LeftButton);
    QCOMPARE(creadas.size(), 2);
    QVERIFY(creadas.at(1)->isVisible());
    // Opening the same module replaces the window rather than reusing it; the old one got exactly
    // one close event.
    QCOMPARE(empresas->cierres, 1);
    // The closed window's deletion may come later from the event loop, so the check polls until
    // the guarded pointer turns null.
    QTRY_VERIFY(!empresas); // released once closed

    QPointer<VentanaFalsa> empresas2 = creadas.at(1);
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnConceptos")), Qt::LeftButton);
    QCOMPARE(creadas.size(), 3);
    QPointer<VentanaFalsa> conceptos = creadas.at(2);
    QVERIFY(conceptos->isVisible());
    // The window may already be deleted, and a null guarded pointer counts here as closed exactly
    // once.
    QCOMPARE(empresas2 ? empresas2->cierres : 1, 1);

    // A window of its own also closes the embedded one.
    principal_->ItemMenu(QStringLiteral("mnuItPeriodos"))->trigger();
    QCOMPARE(creadas.size(), 4);
    QPointer<VentanaFalsa> periodos = creadas.at(3);
    // "Periodos" opens as a top-level window of its own, yet it still closes whichever module was
    // embedded.
    QVERIFY(periodos->isWindow());
    QVERIFY(periodos->isVisible());
    QCOMPARE(conceptos ? conceptos->cierres : 1, 1);

    // Disability leave covers the work area with its status bar.
    principal_->ItemMenu(QStringLiteral("MenuItem1"))->trigger();
    QCOMPARE(creadas.size(), 5);
    QPointer<VentanaFalsa> incapacidades = creadas.at(4);
    QCOMPARE(incapacidades->parentWidget(), principal_);
    // Covers everything below the toolbar that holds btnEmpresas. For example, a 1000 by 700
    // window with an 80-high toolbar gives QRect(0, 80, 1000, 620).
    QCOMPARE(incapacidades->geometry(),
             QRect(0, principal_->Boton(QStringLiteral("btnEmpresas"))->parentWidget()->height(),
                   principal_->width(),
                   principal_->height() -
                       principal_->Boton(QStringLiteral("btnEmpresas"))->parentWidget()->height()));
    // A point 5 pixels below the top of the work area's status bar, mapped into main-window
    // coordinates, lies inside this window: the status bar is covered.
    QVERIFY(incapacidades->geometry().contains(area->mapTo(principal_, QPoint(5, arribaBarraEstado + 5))));
    QCOMPARE(periodos ? periodos->cierres : 1, 1);

    // The about window opens beside whatever is open, and is closed like the others later.
    principal_->ItemMenu(QStringLiteral("mnuItAcercaDe"))->trigger();
    QPointer<TfrmAcercaDe> acercaDe = principal_->findChild<TfrmAcercaDe*>();
    QVERIFY(acercaDe && acercaDe->isVisible());
    // The about window leaves the open module alone. The next module click then closes both of
    // them.
    QVERIFY(incapacidades->isVisible());
    QCOMPARE(incapacidades->cierres, 0);
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnEmpresas")), Qt::LeftButton);
    QTRY_VERIFY(!acercaDe);
    QCOMPARE(incapacidades ? incapacidades->cierres : 1, 1);
}

void TestPrincipal::companyButtons() {
    entrar(*prueba_);
    // Packs the enabled state of three buttons into one string, in the order Personal, Conceptos,
    // Liquidaciones: "SNS" means only the middle button is off.
    const auto estado = [this] {
        QString s;
        for (const char* b : {"btnPersonal", "btnConceptos", "btnLiquidaciones"})
            s += principal_->Boton(QLatin1String(b))->isEnabled() ? QLatin1Char('S') : QLatin1Char('N');
        return s;
    };
    // The administrators' profile allows all three, but the new database has no active company.
    QCOMPARE(estado(), QStringLiteral("NNN"));
    QCOMPARE(principal_->TextoPanelEstado(1), kSinEmpresaActiva);
    // A missing permission keeps its button off even when the company buttons are turned on. A
    // permitted button follows HabilitarBotonesEmpresa, whose false argument turns every one of
    // them off.
    principal_->PermisoConceptos = false;
    principal_->HabilitarBotonesEmpresa(true);
    QCOMPARE(estado(), QStringLiteral("SNS"));
    principal_->HabilitarBotonesEmpresa(false);
    QCOMPARE(estado(), QStringLiteral("NNN"));
    // Status panel 1 holds the active company's name, or kSinEmpresaActiva when there is none.
    principal_->MostrarEmpresaActiva(QStringLiteral("Otra S.A."));
    QCOMPARE(principal_->TextoPanelEstado(1), QStringLiteral("Empresa Activa: Otra S.A."));

    // While a record is edited elsewhere the whole bar is off.
    principal_->HabilitarBarraMenu(false);
    QVERIFY(!principal_->Boton(QStringLiteral("btnTerminar"))->isEnabled());
    principal_->HabilitarBarraMenu(true);
    QVERIFY(principal_->Boton(QStringLiteral("btnTerminar"))->isEnabled());
}

void TestPrincipal::aboutWindow() {
    entrar(*prueba_);
    Navegador navegador;
    // Link clicks for both schemes go to the recorder instead of a browser. The handlers are
    // process-wide, so the test removes them again at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &navegador, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &navegador, "abrir");

    principal_->mnuItAcercaDeClick();
    auto* acercaDe = principal_->findChild<TfrmAcercaDe*>();
    QVERIFY(acercaDe);
    QCOMPARE(acercaDe->windowTitle(), QStringLiteral("Acerca de ..."));
    // The product version must be three dot-separated numbers, and the version label is built from
    // that same value.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                .match(TfrmAcercaDe::VersionProducto())
                .hasMatch());
    QCOMPARE(acercaDe->lbVersion()->text(),
             QStringLiteral("Veltrax5™ Versión Veltrax5 ver. ") + TfrmAcercaDe::VersionProducto());
    QCOMPARE(acercaDe->lbConstruccion()->text(),
             QStringLiteral("Construcción ") + TfrmAcercaDe::VersionArchivo());
    QCOMPARE(acercaDe->lbPaginaWebLink()->text(), TfrmAcercaDe::PaginaWeb());

    QLabel* enlace = acercaDe->lbPaginaWebLink();
    // The hover handlers set bold and underline together and clear both together.
    acercaDe->lbPaginaWebLinkMouseEnter();
    QVERIFY(enlace->font().bold() && enlace->font().underline());
    acercaDe->lbPaginaWebLinkMouseLeave();
    QVERIFY(!enlace->font().bold() && !enlace->font().underline());
    QTest::mouseClick(enlace, Qt::LeftButton);
    QCOMPARE(navegador.abiertas, QList<QUrl>{QUrl(TfrmAcercaDe::PaginaWeb())});

    QTest::mouseClick(acercaDe->findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    // Accept closes the window and the window is deleted; the check polls because the deletion may
    // come later from the event loop.
    QTRY_VERIFY(principal_->findChild<TfrmAcercaDe*>() == nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestPrincipal::missingFilesAreReported() {
    entrar(*prueba_);
    // Both actions look for a file outside the program and report it when it is missing. Exactly
    // two boxes appear, in the order of the actions: statistics first, then help.
    QTest::mouseClick(principal_->Boton(QStringLiteral("btnEstadisticas")), Qt::LeftButton);
    principal_->ItemMenu(QStringLiteral("mnuItAyuda"))->trigger();
    QCOMPARE(cajas_->vistas().size(), 2);
    // The report program is not part of this system: the operator is told so, without the
    // machine's folders.
    QCOMPARE(
        cajas_->vistas().at(0).texto,
        QStringLiteral("El programa de informes y recibos (carpeta \"reporteador\") no está instalado: no "
                       "forma parte de Veltrax5, que por eso no imprime recibos."));
    // The help message names the missing help file.
    QVERIFY(cajas_->vistas().at(1).texto.contains(QStringLiteral("ayuda-veltrax-5.chm")));
    QCOMPARE(cajas_->vistas().at(1).titulo, QStringLiteral("Atención"));
}

void TestPrincipal::hoverBoldMovesNoButton() {
    principal_->show();
    // Waits until the window is really on screen, so the buttons' geometry comes from an actual
    // layout pass.
    QVERIFY(QTest::qWaitForWindowExposed(principal_));
    QToolButton* primero = principal_->Boton(QStringLiteral("btnEmpresas"));
    const auto posiciones = [this] {
        QList<QRect> lugares;
        // Every tool button in the main window is checked, not only the hovered one, because a
        // wider bold caption could shift the buttons that follow it.
        for (QToolButton* boton : principal_->findChildren<QToolButton*>())
            lugares << boton->geometry();
        return lugares;
    };
    const QList<QRect> antes = posiciones();
    QEvent entrar(QEvent::Enter);
    // Hover is faked by sending Enter straight to the button. processEvents then lets any layout
    // update the font change posts run before the positions are compared.
    QApplication::sendEvent(primero, &entrar);
    QCoreApplication::processEvents();
    QVERIFY(primero->font().bold());
    QCOMPARE(posiciones(), antes);
    QEvent salir(QEvent::Leave);
    QApplication::sendEvent(primero, &salir);
    QCoreApplication::processEvents();
    QVERIFY(!primero->font().bold());
    QCOMPARE(posiciones(), antes);
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
