// The new-run dialog driven as an operator drives it: what it shows, what its accept stores, what
// it refuses without changing anything, and "Nuevo Pago" of the main window with its cancel.
#include "core/claves.h"
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "payroll/recibos.h"
#include "payroll/registro_nuevopago.h"
#include "payroll/uagregarliquidacion.h"
#include "platform/widgets/captionbar.h"
#include "platform/widgets/dateedit.h"
#include "tests/core/ventanasprueba.h"
#include "tests/payroll/cierreprueba.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The date the dialog is opened with. The tests expect the month combo on "06", the year combo on
// "2025" and both dates equal to it, so everything the dialog preselects comes from this value and
// not from the system clock.
const QDate Hoy(2025, 6, 15);
const int Empresa = 1;
const int Liquidacion = 20;
// Ana is the only employee of the fixture. Her association line of 500 is what the accepted
// closing records in HISTORICO_PAGOS_ASO.
const int Ana = 10;

// Presses a button of the new-run dialog as soon as it is shown modally, once.
class RespuestaDialogo : public QObject {
public:
    // A repeating 5 ms timer polls the active modal widget. When "Nuevo Pago" opens the dialog,
    // trigger() does not return until the dialog is answered, so the answer has to come from timer
    // ticks in the dialog's own event loop. Once mostrado_ is set, later ticks return at once, so
    // only the first dialog seen gets clicked even though the timer keeps running.
    explicit RespuestaDialogo(const QString& boton) : boton_(boton) {
        connect(&reloj_, &QTimer::timeout, this, [this] {
            auto* dialogo = qobject_cast<TfrmAgregarLiquidacion*>(QApplication::activeModalWidget());
            if (dialogo == nullptr || mostrado_)
                return;
            mostrado_ = true;
            // The title is read before the click, while the dialog is certainly still open and
            // showing it.
            titulo_ = dialogo->windowTitle();
            dialogo->findChild<QPushButton*>(boton_)->click();
        });
        reloj_.start(5);
    }
    // Checked after trigger() returns. False means no TfrmAgregarLiquidacion ever became the
    // active modal widget, so no button was pressed.
    bool mostrado() const { return mostrado_; }
    QString titulo() const { return titulo_; }

private:
    QString boton_;
    QTimer reloj_;
    bool mostrado_ = false;
    QString titulo_;
};

} // namespace

class TestAgregarLiquidacion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loQueMuestraAlAbrir();
    void abreCentradoYSinCambiarDeTamano();
    void aceptarCierraYCreaLaLiquidacion_data();
    void aceptarCierraYCreaLaLiquidacion();
    void unProblemaDelCierreNoCambiaNada();
    void otroUsuarioYaCerroLaLiquidacion();
    void datosRechazados_data();
    void datosRechazados();
    void cancelarNoCambiaNada();
    void nuevoPagoDesdeLaVentanaPrincipal_data();
    void nuevoPagoDesdeLaVentanaPrincipal();

private:
    // Looks a widget up by object name among all descendants of dialogo_. qFatal stops the whole
    // run, so a renamed control halts every test at once instead of dereferencing null. It needs
    // dialogo_ to be set, and nuevoPagoDesdeLaVentanaPrincipal, which resets it, never calls it.
    template <typename T> T* Control(const char* nombre) {
        T* control = dialogo_->findChild<T*>(QString::fromLatin1(nombre));
        if (control == nullptr)
            qFatal("No existe el control %s", nombre);
        return control;
    }

    // Created first in init, before any code that can show a message box. The tests read the boxes
    // shown through textos() and vistas() and set their answer with responder().
    std::unique_ptr<RespuestaCajas> cajas_;
    std::unique_ptr<BaseLiquidacion> base_;
    // The dialog is built on base_->datos, so cleanup destroys it first, then the database, then
    // the message-box recorder: the reverse of creation.
    std::unique_ptr<TfrmAgregarLiquidacion> dialogo_;
};

void TestAgregarLiquidacion::initTestCase() {
    // Set once for the whole run, before any dialog exists. The dialog and every test see the same
    // Spanish (Costa Rica) default locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestAgregarLiquidacion::init() {
    cajas_ = std::make_unique<RespuestaCajas>();
    base_ = std::make_unique<BaseLiquidacion>();
    // The next key taken from the generator is 101, which is why a successful accept reports
    // IdLiquidacionNueva 101.
    base_->base.exec(QStringLiteral("set generator GEN_ID_LIQUIDACION to 100"));
    base_->Empresa(Empresa);
    base_->Liquidacion(Liquidacion, Empresa);
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    // ASO1 with 5 % from the employee and 3 % from the employer. Ana's 500 at 5 % comes from
    // 10000, and 3 % of that is the 300 checked after accepting.
    AsociacionConPorcentajes(*base_, QStringLiteral("ASO1"), Empresa, 5, 3);
    Linea(*base_, {201, Ana, Liquidacion, Empresa, QStringLiteral("ASO"), tipolinea::Asociacion,
                   QStringLiteral("ASO1"), Numero(QStringLiteral("500")), QStringLiteral("ASO1")});
    // The dialog's dates take what the run table's columns take, known once start-up opened it.
    base_->Activar();
    // Built without a parent and shown non-modally, so the tests can reach its controls directly.
    // The exposure wait makes sure keyboard and mouse events find a window on screen.
    dialogo_ = std::make_unique<TfrmAgregarLiquidacion>(*base_->datos, nullptr, Hoy);
    dialogo_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialogo_.get()));
}

void TestAgregarLiquidacion::cleanup() {
    dialogo_.reset();
    base_.reset();
    cajas_.reset();
}

// Checks the initial state: months 01 to 12 with Hoy's month selected, the years of
// AnhosPeriodo(2025) ending in 2026 with 2025 selected, both dates on Hoy, weekly pay chosen, and
// a caption bar in place of the title bar's close button.
void TestAgregarLiquidacion::loQueMuestraAlAbrir() {
    QCOMPARE(dialogo_->windowTitle(), QStringLiteral("Datos de la Liquidación"));
    auto* mes = Control<QComboBox>("cbbMes");
    QCOMPARE(mes->count(), 12);
    QCOMPARE(mes->itemText(0), QStringLiteral("01"));
    QCOMPARE(mes->currentText(), QStringLiteral("06"));
    auto* anho = Control<QComboBox>("cbbAnho");
    QStringList anhos;
    for (int i = 0; i < anho->count(); ++i)
        anhos << anho->itemText(i);
    QCOMPARE(anhos, TCierreLiquidacion::AnhosPeriodo(2025));
    QCOMPARE(anhos.last(), QStringLiteral("2026"));
    QCOMPARE(anho->currentText(), QStringLiteral("2025"));
    QCOMPARE(Control<widgets::DateEdit>("eddtFechaDesde")->date(), Hoy);
    QCOMPARE(Control<widgets::DateEdit>("eddtFechaHasta")->date(), Hoy);
    QVERIFY(Control<QRadioButton>("rbPagoSemanal")->isChecked());
    QVERIFY(!(dialogo_->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(widgets::captionBar(dialogo_.get()) != nullptr);
}

// The dialog takes its size before the window system places it: resized once on the screen, it
// was left in the screen's corner by the window manager the first time it opened.
void TestAgregarLiquidacion::abreCentradoYSinCambiarDeTamano() {
    QWidget principal;
    // A parent at a known geometry, so the dialog's centring can be measured against it.
    principal.setGeometry(40, 30, 700, 500);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    TfrmAgregarLiquidacion dialogo(*base_->datos, &principal, Hoy);
    // Flags only resizes that arrive once the native window is visible; resizes before that are
    // allowed. Returning false lets every event still reach the dialog.
    struct Vigia : QObject {
        QWidget* ventana = nullptr;
        bool redimensionada = false;
        bool eventFilter(QObject*, QEvent* evento) override {
            if (evento->type() == QEvent::Resize && ventana->windowHandle() != nullptr &&
                ventana->windowHandle()->isVisible())
                redimensionada = true;
            return false;
        }
    } vigia;
    vigia.ventana = &dialogo;
    dialogo.installEventFilter(&vigia);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    // Flushes pending layout requests now. A layout settling late would resize the visible dialog,
    // and the filter has to see that before the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(!vigia.redimensionada);
    // Difference between the two frame centres. A tolerance of 2 allows rounding of odd sizes: an
    // offset of (1,1) gives a Manhattan length of 2 and passes, while (2,1) fails.
    const QPoint desvio = dialogo.frameGeometry().center() - principal.frameGeometry().center();
    QVERIFY2(desvio.manhattanLength() <= 2,
             qPrintable(QStringLiteral("desvío %1,%2").arg(desvio.x()).arg(desvio.y())));
}

void TestAgregarLiquidacion::aceptarCierraYCreaLaLiquidacion_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("Enter in the date being typed") << "Enter";
    // The dialog's own Enter, its default button, with the focus still in the date being typed:
    // only the dialog takes the typed text.
    QTest::newRow("Enter to the dialog, still in the date") << "Enter al dialogo";
    QTest::newRow("mouse click") << "clic";
}

void TestAgregarLiquidacion::aceptarCierraYCreaLaLiquidacion() {
    QFETCH(QString, como);
    // Other payments is what puts "Otro Tipo de Pago" at the start of the stored period texts
    // below.
    Control<QRadioButton>("rbOtrosPagos")->click();
    auto* mes = Control<QComboBox>("cbbMes");
    // The editable combos already hold "06" and "2025", and keyClicks appends, so the text is
    // cleared first.
    mes->lineEdit()->clear();
    QTest::keyClicks(mes->lineEdit(), QStringLiteral("09"));
    auto* anho = Control<QComboBox>("cbbAnho");
    anho->lineEdit()->clear();
    QTest::keyClicks(anho->lineEdit(), QStringLiteral("2024"));
    // Dates typed as a clerk types them; "Hasta" is still being typed when the dialog is accepted.
    QApplication::setActiveWindow(dialogo_.get());
    QVERIFY(QTest::qWaitForWindowActive(dialogo_.get()));
    widgets::DateEdit* fecha = nullptr;
    // After the loop, fecha points at eddtFechaHasta. Its "300924" has no separators, and the
    // stored range shows it read as 2024-09-30, while "01/09/2024" is read day first as 1
    // September.
    for (const auto& [nombre, texto] :
         {std::pair{"eddtFechaDesde", "01/09/2024"}, std::pair{"eddtFechaHasta", "300924"}}) {
        fecha = Control<widgets::DateEdit>(nombre);
        fecha->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fecha->hasFocus());
        QTest::keyClicks(fecha, QString::fromLatin1(texto));
    }
    // The three rows accept in different ways: Return on the date widget itself, Return sent to
    // the dialog with the focus still in the date, and a mouse click on the accept button.
    if (como == QLatin1String("Enter")) {
        QTest::keyClick(fecha, Qt::Key_Return);
    } else if (como == QLatin1String("Enter al dialogo")) {
        QVERIFY(fecha->hasFocus());
        QTest::keyClick(dialogo_.get(), Qt::Key_Return);
    } else {
        QTest::mouseClick(Control<QPushButton>("btnAceptar"), Qt::LeftButton);
    }

    // No message box appears, the dialog is accepted and hidden, and the new key comes from the
    // generator set in init.
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(dialogo_->result(), int(QDialog::Accepted));
    QVERIFY(!dialogo_->isVisible());
    QCOMPARE(dialogo_->Resultado().IdLiquidacionNueva, 101);
    // An 18-character kind text: the deposited period keeps its first 20 characters.
    QCOMPARE(
        Volcado(base_->base,
                QStringLiteral("select ID_LIQUIDACION, ACTIVA, PERIODO_LIQUIDADO, PERIODO_DEPOSITADO, "
                               "FECHA_DESDE, FECHA_HASTA from LIQUIDACIONES order by 1")),
        QStringList({QStringLiteral("20|N|Marzo 2024|null|2024-03-01|2024-03-31"),
                     QStringLiteral("101|S|Otro Tipo de Pago SEPTIEMBRE 2024|Otro Tipo de Pago SE|2024-09-01|"
                                    "2024-09-30")}));
    // Closing run 20 recorded Ana's contribution: 500 at 5 % from 10000, with the employer's 3 %
    // being 300.
    QCOMPARE(Volcado(base_->base, QStringLiteral("select ID_PERSONAL, IMP_APORTE_EMP, IMP_APORTE_EMPRE from "
                                                 "HISTORICO_PAGOS_ASO")),
             QStringList(QStringLiteral("10|500.0000|300.0000")));
}

void TestAgregarLiquidacion::unProblemaDelCierreNoCambiaNada() {
    // A zero employee percentage makes the closing fail on Ana's ASO line.
    base_->base.exec(QStringLiteral("update ASOCIACIONES_SOLIDARISTAS set PORC_APORTE_EMP = 0"));
    const QStringList antes = VolcadoCompleto(base_->base);
    QTest::mouseClick(Control<QPushButton>("btnAceptar"), Qt::LeftButton);

    QCOMPARE(cajas_->vistas().size(), 1);
    const CajaVista caja = cajas_->vistas().front();
    QCOMPARE(caja.titulo, QStringLiteral("Atención"));
    QVERIFY2(caja.texto.contains(QStringLiteral("Empleado E10 Ana Mora Solís: la asociación solidarista")),
             qPrintable(caja.texto));
    // The dialog stays, so the operator can mend the association and accept again.
    QVERIFY(dialogo_->isVisible());
    // The failed accept left the dialog open and the database exactly as it was.
    QCOMPARE(VolcadoCompleto(base_->base), antes);

    // With the percentage restored, a second accept succeeds. Exactly one history row shows that
    // the refused attempt left nothing behind that would double it.
    base_->base.exec(QStringLiteral("update ASOCIACIONES_SOLIDARISTAS set PORC_APORTE_EMP = 5"));
    QTest::mouseClick(Control<QPushButton>("btnAceptar"), Qt::LeftButton);
    QCOMPARE(dialogo_->result(), int(QDialog::Accepted));
    QCOMPARE(Volcado(base_->base, QStringLiteral("select count(*) from HISTORICO_PAGOS_ASO")),
             QStringList(QStringLiteral("1")));
}

// The dialog closes the run it was opened on: once another clerk's new run has closed that one,
// accepting is refused and the other clerk's new run stays the active one.
void TestAgregarLiquidacion::otroUsuarioYaCerroLaLiquidacion() {
    // The other clerk's closing goes straight through TCierreLiquidacion on the same data, before
    // anything is clicked. Run 20 is closed and 101 is active by the time the dialog accepts.
    TCierreLiquidacion(*base_->datos)
        .NuevaLiquidacion(Liquidacion, {QStringLiteral("Pago Mensual MARZO 2024"), Hoy, Hoy},
                          QDateTime(Hoy, QTime(9, 0)));
    const QStringList antes = VolcadoCompleto(base_->base);
    QTest::mouseClick(Control<QPushButton>("btnAceptar"), Qt::LeftButton);

    QCOMPARE(cajas_->textos(), QStringList{"La liquidación Marzo 2024 ya fue cerrada; no se modificó nada."});
    QVERIFY(dialogo_->isVisible());
    QCOMPARE(VolcadoCompleto(base_->base), antes);
    // The refused accept neither created run 102 nor took the active run away from 101.
    QCOMPARE(base_->datos->TraerLiquidacionActiva(), 101);
}

// Invalid inputs and the message each one raises. Each is entered through the controls, and the
// database must stay untouched.
void TestAgregarLiquidacion::datosRechazados_data() {
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("anho");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("mensaje");

    QTest::newRow("month typed outside the list")
        << "13"
        << "2025" << Hoy << "Elija el mes del período pagado, de 01 a 12.";
    QTest::newRow("year that is not a year")
        << "06"
        << "dos mil" << Hoy << "Escriba el año del período pagado con sus cuatro cifras.";
    QTest::newRow("to before from") << "06"
                                    << "2025" << Hoy.addDays(-1)
                                    << "La fecha Hasta no puede ser anterior a la fecha Desde.";
}

void TestAgregarLiquidacion::datosRechazados() {
    QFETCH(QString, mes);
    QFETCH(QString, anho);
    QFETCH(QDate, hasta);
    QFETCH(QString, mensaje);
    const QStringList antes = VolcadoCompleto(base_->base);
    // The combos are editable, so setCurrentText can place "13" or "dos mil", which are not in the
    // list.
    Control<QComboBox>("cbbMes")->setCurrentText(mes);
    Control<QComboBox>("cbbAnho")->setCurrentText(anho);
    // Only Hasta changes. Desde stays on Hoy, so Hoy minus one day comes before it.
    Control<widgets::DateEdit>("eddtFechaHasta")->setDate(hasta);
    QTest::mouseClick(Control<QPushButton>("btnAceptar"), Qt::LeftButton);

    QCOMPARE(cajas_->textos(), QStringList(mensaje));
    QVERIFY(dialogo_->isVisible());
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

void TestAgregarLiquidacion::cancelarNoCambiaNada() {
    const QStringList antes = VolcadoCompleto(base_->base);
    QTest::mouseClick(Control<QPushButton>("btnCancelar"), Qt::LeftButton);
    QCOMPARE(dialogo_->result(), int(QDialog::Rejected));
    QVERIFY(!dialogo_->isVisible());
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

// boton is pressed in the dialog, aperturas is the expected number of pay-run windows opened, and
// nueva says whether a new run must become the active one.
void TestAgregarLiquidacion::nuevoPagoDesdeLaVentanaPrincipal_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<int>("aperturas");
    QTest::addColumn<bool>("nueva");

    QTest::newRow("accepted: the pay-run window opens on the new run") << "btnAceptar" << 1 << true;
    QTest::newRow("cancelled: nothing opens, nothing changes") << "btnCancelar" << 0 << false;
}

void TestAgregarLiquidacion::nuevoPagoDesdeLaVentanaPrincipal() {
    QFETCH(QString, boton);
    QFETCH(int, aperturas);
    QFETCH(bool, nueva);
    // Only the dialog that "Nuevo Pago" opens is on screen.
    dialogo_.reset();

    // A whole program on its own database. Company 1 and its active run 20 are inserted before
    // iniciar() runs.
    ProgramaPrueba prueba;
    CrearEmpresa(prueba.base, Empresa, QStringLiteral("S"));
    prueba.base.exec(
        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA, FECHA_DE_PAGO) "
                       "values (20, 'S', 1, '2024-03-01')"));
    QVERIFY(prueba.iniciar());
    // The user gets the lowest-key profile allowed to use payroll. The password is stored as
    // HashClave("secreto"), the same text the login receives below.
    prueba.base.exec(
        QStringLiteral("insert into USUARIOS (ID_USUARIO, NOMBRE, PERFIL, USUARIO, CLAVE) values "
                       "(1, 'Ana', (select min(ID_PERFIL) from PERFILES where MOD_LIQUIDACIONES = 'S'), "
                       "'ana', :clave)"),
        {{QStringLiteral("clave"), HashClave(QStringLiteral("secreto"))}});
    TfrmPrincipal& principal = *prueba.programa->principal;
    principal.Login()->edNombreUsuario()->setText(QStringLiteral("ana"));
    principal.Login()->edClave()->setText(QStringLiteral("secreto"));
    QTest::mouseClick(principal.Login()->btnAceptar(), Qt::LeftButton);
    // A successful login is what leaves the main window enabled.
    QVERIFY(principal.isEnabled());
    principal.show();

    int abiertas = 0;
    // Replaces the factory of "frmLiquidacionesIndividuales" with one that counts its calls and
    // returns a bare QWidget, so openings can be counted without the real window.
    principal.RegistrarVentana(QStringLiteral("frmLiquidacionesIndividuales"), [&abiertas] {
        ++abiertas;
        return new QWidget;
    });
    RegistrarNuevoPago(principal);

    // The confirmation question is answered Yes so the dialog is reached. The answerer must
    // already be running because trigger() blocks until the dialog closes.
    cajas_->responder(QMessageBox::Yes);
    RespuestaDialogo respuesta(boton);
    principal.ItemMenu(QStringLiteral("mnuItNuevaLiquidacion"))->trigger();

    QVERIFY(respuesta.mostrado());
    QCOMPARE(respuesta.titulo(), QStringLiteral("Datos de la Liquidación"));
    QCOMPARE(abiertas, aperturas);
    // The confirmation is always shown. A cancelled dialog adds a second box saying the process
    // was cancelled.
    QStringList esperados{
        QStringLiteral("Si existe una liquidación en curso quedará cerrada si continua con este proceso.\n\r"
                       "¿Desea continuar?")};
    if (aperturas == 0)
        esperados << QStringLiteral("Proceso de liquidación cancelado");
    QCOMPARE(cajas_->textos(), esperados);
    const int activa = prueba.programa->datos->TraerLiquidacionActiva();
    // Accepting closes run 20, so another run becomes active and 20's ACTIVA becomes N. Cancelling
    // leaves 20 active.
    QCOMPARE(activa != Liquidacion, nueva);
    QCOMPARE(
        Volcado(prueba.base, QStringLiteral("select ACTIVA from LIQUIDACIONES where ID_LIQUIDACION = 20")),
        QStringList(nueva ? QStringLiteral("N") : QStringLiteral("S")));

    // The current run opens the pay-run window straight away.
    principal.VerLiquidacionIndividual(1);
    // In both rows the explicit call opens exactly one more window.
    QCOMPARE(abiertas, aperturas + 1);
}

QTEST_MAIN(TestAgregarLiquidacion)
#include "tst_agregarliquidacion.moc"
