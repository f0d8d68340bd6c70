// The pay-run window on the offscreen platform, driven as the operator drives it: choosing
// employees in the combo and with the arrows, adding lines from the pages by double click,
// answering the quantity and amount questions, the grid keys that recompute a line, what a
// recalculation and the arrow repaint, and the opening from the main window.
#include "core/uprincipal.h"
#include "payroll/registro_liquidacion.h"
#include "payroll/uliquidacionesindividuales.h"
#include "platform/data/memtable.h"
#include "tests/payroll/cierreprueba.h"
#include "tests/payroll/dialogosprueba.h"
#include "tests/payroll/ventanaprueba.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const int Empresa = 1;
const int Liquidacion = 20;
// Personnel ids of the two fixture employees. When both exist, the employee combo lists them as
// entries 1 and 2, after the placeholder at entry 0. The SQL insert in the "another clerk added a
// line" row writes 10 as a literal and so repeats Ana's id. In the same way, the run id 20 in that
// insert and in the closing update repeats `Liquidacion`, and the 1 repeats `Empresa`.
const int Ana = 10;
const int Luis = 11;

// The columns of the receipt grid.
enum { ColCodigo, ColConcepto, ColCantidad, ColImporte, ColRemuneracion, ColDescuento, ColAsignacion };

// Parses `texto` with the C locale, so expected amounts can be written with a dot. It then formats
// the result as the window formats money. Under the default locale set in `initTestCase`, "3924.5"
// comes back with a comma decimal and the regional thousands mark, matching what the totals and
// grid cells display.
QString Importe(const char* texto) {
    return data::Money::fromString(QString::fromLatin1(texto), QLocale::c())->format();
}

// What a widget has painted since it was last emptied: the union of its paint events' regions.
class Pintado : public QObject {
public:
    // Parented to the watched widget, so the spy is deleted with it. Installing itself as event
    // filter lets it see every paint event the widget receives from then on.
    explicit Pintado(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    // Grows with each paint event. Tests reset it to an empty `QRegion` just before the action
    // whose painting they want to measure.
    QRegion region;

protected:
    // Returns false so the paint event still reaches the widget. The spy only records the region
    // and never suppresses drawing.
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(evento)->region();
        return false;
    }
};

} // namespace

// Each private slot is one QtTest case. `init` and `cleanup` run around every case, so each case
// starts from a fresh fixture database and a fresh window. Slots ending in `_data` feed rows to
// the slot of the same name without the suffix.
class TestLiquidacionesIndividuales : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sinEmpleadosSoloElMarcador();
    void lasFlechasRecorrenLosEmpleados();
    void agregarDesdeLasPaginas();
    void conceptoRepetidoRechazado();
    void preguntasDeCantidadEImporte_data();
    void preguntasDeCantidadEImporte();
    void elegirEmpleadoEnOtraPaginaCargaSusLineas();
    void unaFormulaErroneaSeInformaYNoDetieneNada();
    void teclasDeLaGrillaRecalculan();
    void soloSeEditaLoQueLaFormulaUsa();
    void editarCantidadYConfirmar_data();
    void editarCantidadYConfirmar();
    void reciboVacioSinAccionesDeLinea();
    void excluirYBlanquear();
    void losTotalesSonDelReciboMostrado();
    void recalcularMuestraLoQueLeyoYEscribio_data();
    void recalcularMuestraLoQueLeyoYEscribio();
    void unaAccionRepintaSoloLoQueCambio();
    void laLineaActualQuedaALaVista();
    void loTecleadoSeGuardaAntesDeCambiarDeEmpleado_data();
    void loTecleadoSeGuardaAntesDeCambiarDeEmpleado();
    void loRechazadoDetieneLaSalida_data();
    void loRechazadoDetieneLaSalida();
    void laGrillaSeVeComoLaDibujaElEstilo();
    void liquidacionCerradaPorOtroUsuario_data();
    void liquidacionCerradaPorOtroUsuario();
    void abreDesdeLaVentanaPrincipal();

private:
    // Opens the window over the current fixture database. Any employee or line a test needs in the
    // combo or the grid must be created first.
    void abrir();
    // The window open on Ana, the company's only employee, with a basic salary of 10000.
    void abrirConAna();
    // Ana's receipt shown with two hours of overtime ("11") and the fixed "1".
    void abrirConDosLineas();
    void elegir(int entrada);
    void mostrarPagina(int pagina);
    // Double clicks the row of the page's grid whose first column shows `texto`.
    void dobleClic(const QString& grilla, const QString& texto);
    QTableView* grilla(const QString& nombre) const;
    QString celda(int fila, int columna) const;
    QString total(const QString& nombre) const;
    int filaDe(const QString& item) const;
    void moverA(const QString& item);
    // Double clicks a cell of the receipt grid; the editor it opened, or null.
    QLineEdit* editarCelda(const QString& item, int columna);
    // The editor open in the receipt grid, or null.
    QLineEdit* editorAbierto() const;
    // Ana and Luis, each with two hours of overtime ("11") and the fixed "1" in the run.
    void abrirConDosEmpleados();
    // Leaves the receipt shown as the clerk does: an arrow, the combo (to `entrada`), or a button.
    void salir(const QString& salida, int entrada);
    // Reads the stored quantity straight from the database, bypassing the window, so a test can
    // tell what was written from what is merely shown.
    int cantidadGuardada(int persona, const QString& item);

    // The fixture database and its shared datasets. The window is built over it, which is why
    // `cleanup` destroys the window before it.
    std::unique_ptr<BaseLiquidacion> base_;
    // Holds the queued answers for the window's input prompts and records every prompt and message
    // shown, which tests read back.
    std::unique_ptr<RespuestaDialogos> dialogos_;
    std::unique_ptr<TfrmLiquidacionesIndividuales> ventana_;
};

// Runs once before all cases. The Costa Rican Spanish locale gives the month name "Marzo 2024" in
// the header and comma decimals in every formatted amount.
void TestLiquidacionesIndividuales::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestLiquidacionesIndividuales::init() {
    // Created before the database and the window, so no dialog the window raises while opening or
    // working goes unrecorded.
    dialogos_ = std::make_unique<RespuestaDialogos>();
    base_ = std::make_unique<BaseLiquidacion>();
    base_->Empresa(Empresa);
    base_->Liquidacion(Liquidacion, Empresa);
    // Code "10" halves the basic salary: with Ana's 10000 it comes to 5000. The fourth argument is
    // the line type, which decides whether an amount lands in the remuneration, deduction or
    // allowance total.
    base_->Concepto(1, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa,
                    QStringLiteral("Salario quincenal"));
    // Code "1" has a constant formula. It asks nothing when added and always computes to 100,
    // which makes it useful as a second line whose recomputation is easy to see.
    base_->Concepto(2, QStringLiteral("1"), QStringLiteral("100"), tipolinea::Remunerativo, Empresa);
    // Code "11" uses CAN, so adding it asks for a quantity. With 2 hours the line is 2 * 100 =
    // 200.
    base_->Concepto(3, QStringLiteral("11"), QStringLiteral("CAN * 100"), tipolinea::Remunerativo, Empresa,
                    QStringLiteral("Horas extra"));
    // Uses both CAN and IMP, so adding it asks first for a quantity and then for an amount.
    // `preguntasDeCantidadEImporte` walks through both prompts.
    base_->Concepto(4, QStringLiteral("40"), QStringLiteral("CAN * IMP"), tipolinea::Asignacion, Empresa,
                    QStringLiteral("Viáticos"));
    // A tenth of the gross. With only code "10" at 5000 it is 500. With code "1" added as well,
    // the gross is 5100 and the deduction 510.
    base_->Concepto(5, QStringLiteral("30"), QStringLiteral("BRUTO / 10"), tipolinea::Descuento, Empresa,
                    QStringLiteral("Cuota"));
    // PREMIO is not a variable the formula engine defines, so computing this line fails.
    // `unaFormulaErroneaSeInformaYNoDetieneNada` uses it.
    base_->Concepto(6, QStringLiteral("50"), QStringLiteral("PREMIO * 2"), tipolinea::Remunerativo, Empresa,
                    QStringLiteral("Premio"));
    // A line kept for calculations only. Its stored amount is 0.0000 and it counts in none of the
    // four totals.
    base_->Concepto(7, QStringLiteral("60"), QStringLiteral("BASICO"), tipolinea::ParaCalculos, Empresa,
                    QStringLiteral("Base"));
}

// The window goes first because it works over the fixture database and reports through the dialog
// recorder. Destroying either of those under a live window would leave it pointing at freed
// objects.
void TestLiquidacionesIndividuales::cleanup() {
    ventana_.reset();
    base_.reset();
    dialogos_.reset();
}

void TestLiquidacionesIndividuales::abrir() {
    ventana_ = AbrirLiquidacion(*base_);
}

void TestLiquidacionesIndividuales::abrirConAna() {
    // The salary text is the basic salary, so BASICO is 10000 here. Entry 1 of the combo is Ana
    // because she is the only employee listed after the placeholder.
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    abrir();
    elegir(1);
}

void TestLiquidacionesIndividuales::abrirConDosLineas() {
    abrirConAna();
    // Page 1 holds the remuneration concepts. The code only finds the grid while it is visible.
    mostrarPagina(1);
    // Queued before the double clicks: code "11" consumes the "2" as its quantity. Code "1" asks
    // nothing, so no answer is left over.
    dialogos_->responder({QStringLiteral("2")});
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("11"));
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("1"));
    // Back on the receipt page, so later helpers can click cells of `grdRecibo`.
    mostrarPagina(0);
}

void TestLiquidacionesIndividuales::elegir(int entrada) {
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    // `setCurrentIndex` alone does not emit `activated`. The window reacts to the user's choice
    // through that signal, so it is emitted by hand to load the employee's receipt. Entry 0 is the
    // placeholder and selects no employee.
    combo->setCurrentIndex(entrada);
    emit combo->activated(entrada);
}

void TestLiquidacionesIndividuales::mostrarPagina(int pagina) {
    // The tab order is fixed by the window. Page 0 is the receipt and the others are the pages
    // concepts are added from.
    ventana_->findChild<QTabWidget*>(QStringLiteral("pcLiquidacionIndividual"))->setCurrentIndex(pagina);
}

QTableView* TestLiquidacionesIndividuales::grilla(const QString& nombre) const {
    return ventana_->findChild<QTableView*>(nombre);
}

void TestLiquidacionesIndividuales::dobleClic(const QString& nombre, const QString& texto) {
    QTableView* vista = grilla(nombre);
    // Hidden pages have no usable geometry, so clicking a grid on a page not shown would hit
    // nothing. The caller must call `mostrarPagina` first.
    QVERIFY(vista->isVisible());
    for (int fila = 0; fila < vista->model()->rowCount(); ++fila) {
        const QModelIndex indice = vista->model()->index(fila, 0);
        // Rows are matched on the display text of column 0, the code or description column of each
        // page's grid.
        if (indice.data().toString() != texto)
            continue;
        const QPoint punto = vista->visualRect(indice).center();
        // A first click makes the row current before the double click, as a real double click
        // does. The final release closes the mouse sequence so the next click starts clean.
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, punto);
        return;
    }
    // Only reached when no row's first column equals `texto`. The message names both the text and
    // the grid to ease diagnosis.
    QFAIL(qPrintable(QStringLiteral("No hay fila %1 en %2").arg(texto, nombre)));
}

QString TestLiquidacionesIndividuales::celda(int fila, int columna) const {
    // Display text as the grid model gives it, already formatted. Amounts compare against
    // `Importe` values. An invalid index, such as row -1, yields an empty string.
    return grilla(QStringLiteral("grdRecibo"))->model()->index(fila, columna).data().toString();
}

QString TestLiquidacionesIndividuales::total(const QString& nombre) const {
    return ventana_->findChild<QLineEdit*>(nombre)->text();
}

int TestLiquidacionesIndividuales::filaDe(const QString& item) const {
    // Scans the code column top to bottom and returns the first match.
    const QAbstractItemModel* modelo = grilla(QStringLiteral("grdRecibo"))->model();
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        if (modelo->index(fila, ColCodigo).data().toString() == item)
            return fila;
    // -1 when the code is absent. `celda(-1, …)` then reads an invalid index and returns an empty
    // string, rather than failing.
    return -1;
}

void TestLiquidacionesIndividuales::moverA(const QString& item) {
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    const int fila = filaDe(item);
    QVERIFY(fila >= 0);
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {},
                      vista->visualRect(vista->model()->index(fila, ColCodigo)).center());
    // The grid and the receipt dataset share their current row, so a click on the grid must move
    // the dataset as well. Many later assertions rely on that link.
    QCOMPARE(base_->datos->ibtbRecibos->currentRow(), fila);
}

QLineEdit* TestLiquidacionesIndividuales::editarCelda(const QString& item, int columna) {
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    // The single click selects the cell, then the double click asks the grid to open an editor,
    // which it does only where the window allows editing.
    const QPoint punto = vista->visualRect(vista->model()->index(filaDe(item), columna)).center();
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, punto);
    // Editors closed earlier may remain as hidden children of the viewport for a while. Only a
    // visible one counts as the editor just opened.
    for (QLineEdit* editor : vista->viewport()->findChildren<QLineEdit*>())
        if (!editor->isHidden())
            return editor;
    // Null means the double click opened no editor, which `soloSeEditaLoQueLaFormulaUsa` asserts
    // for the columns that take no edits.
    return nullptr;
}

QLineEdit* TestLiquidacionesIndividuales::editorAbierto() const {
    for (QLineEdit* editor : grilla(QStringLiteral("grdRecibo"))->viewport()->findChildren<QLineEdit*>())
        if (!editor->isHidden())
            return editor;
    return nullptr;
}

void TestLiquidacionesIndividuales::abrirConDosEmpleados() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    abrir();
    // Lines are added through the window's rules rather than the pages, so no quantity prompt is
    // shown. Concept 3 gets quantity 2 and concept 2 gets quantity 0, both with an empty amount.
    for (const int persona : {Ana, Luis})
        for (const int concepto : {3, 2})
            QVERIFY(ventana_->Reglas().AgregarConcepto({persona, Liquidacion, Empresa},
                                                       *ventana_->Reglas().Concepto(concepto),
                                                       concepto == 3 ? 2 : 0, data::Money()) > 0);
}

void TestLiquidacionesIndividuales::salir(const QString& salida, int entrada) {
    // The combo exit reuses `elegir`, which fires `activated` as a user's choice would.
    if (salida == QLatin1String("combo")) {
        elegir(entrada);
    } else if (salida == QLatin1String("Enter")) {
        // Enter is sent to the open editor itself, not to the grid, so the editor's own commit
        // handling runs.
        QTest::keyClick(editorAbierto(), Qt::Key_Return);
    } else if (salida == QLatin1String("otra linea")) {
        QTableView* vista = grilla(QStringLiteral("grdRecibo"));
        // Clicking code "1" is a move to another line of the same receipt: the employee stays the
        // same, only the current row changes.
        QTest::mouseClick(
            vista->viewport(), Qt::LeftButton, {},
            vista->visualRect(vista->model()->index(filaDe(QStringLiteral("1")), ColCodigo)).center());
    } else if (salida == QLatin1String("pagina")) {
        mostrarPagina(1);
    } else if (salida == QLatin1String("copiar")) {
        // This button opens the list of other employees whose receipt can be copied. The click on
        // item `entrada` is the choice.
        QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionOtroEmpleado")),
                          Qt::LeftButton);
        auto* lista = ventana_->findChild<QListWidget*>(QStringLiteral("lstboxOtrosEmpleados"));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(lista->item(entrada)).center());
    } else if (salida == QLatin1String("importar")) {
        auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirLiquidacion"));
        // The earlier runs are read as the clerk opens the list.
        QTest::mouseClick(combo, Qt::LeftButton);
        combo->hidePopup();
        // Two entries: the earlier run that `loRechazadoDetieneLaSalida` creates, and what
        // precedes it at index 0, which the test does not select.
        QCOMPARE(combo->count(), 2);
        combo->setCurrentIndex(1);
        emit combo->activated(1);
    } else if (auto* flecha = ventana_->findChild<QToolButton*>(salida)) {
        QTest::mouseClick(flecha, Qt::LeftButton);
    } else {
        QTest::mouseClick(ventana_->findChild<QPushButton*>(salida), Qt::LeftButton);
    }
}

int TestLiquidacionesIndividuales::cantidadGuardada(int persona, const QString& item) {
    // A separate transaction on the fixture's connection reads what is committed, independent of
    // the window's datasets.
    db::Transaction lectura(base_->base.connection());
    return db::queryValue(
               lectura,
               QStringLiteral("select cast(CANTIDAD as integer) from RECIBOS where ID_PERSONAL = :p "
                              "and ID_LIQUIDACION = :l and ITEM = :item"),
               {{QStringLiteral("p"), persona},
                {QStringLiteral("l"), Liquidacion},
                {QStringLiteral("item"), item}})
        .toInt();
}

void TestLiquidacionesIndividuales::sinEmpleadosSoloElMarcador() {
    // The trailing "N" creates an employee that the combo does not offer. The run therefore opens
    // with a company that has an employee, yet with nothing to choose.
    base_->Empleado(Ana, Empresa, QStringLiteral("1000"), QStringLiteral("Ana"), QStringLiteral("Solís"),
                    QVariant(), QStringLiteral("N"));
    abrir();
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    // Only the placeholder entry, with its leading spaces compared exactly.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("            ----------Elija un empleado----------"));
    for (const char* boton :
         {"spbtnLiquidacionOtroEmpleado", "spbtnCompletarLiquidacion", "spbtnBlanquearRecibo"})
        QVERIFY(!ventana_->findChild<QPushButton*>(QLatin1String(boton))->isEnabled());
    // The run is active, so one concept can still be entered for every employee.
    QVERIFY(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionGlobal1"))->isVisible());
    // Header fields come from run 20 of the fixture. With the Spanish locale the month reads
    // "Marzo".
    QCOMPARE(ventana_->findChild<QLineEdit*>(QStringLiteral("edPeriodoLiquidado"))->text(),
             QStringLiteral("Marzo 2024"));
    QCOMPARE(ventana_->findChild<QLineEdit*>(QStringLiteral("edFechaPago"))->text(),
             QStringLiteral("Del 01/03/2024 al 31/03/2024"));
    // An empty `Money` formats as the zero amount, the value shown for a receipt with no lines.
    QCOMPARE(total(QStringLiteral("edTotalNeto")), data::Money().format());

    // Adding does nothing without an employee.
    mostrarPagina(1);
    // The double click reaches the page's grid, but without an employee no line is added and no
    // message is shown.
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    QCOMPARE(base_->datos->ibtbRecibos->rowCount(), 0);
    QVERIFY(dialogos_->mensajes().isEmpty());
}

void TestLiquidacionesIndividuales::lasFlechasRecorrenLosEmpleados() {
    base_->Empleado(Ana, Empresa, QStringLiteral("1000"), QStringLiteral("Ana"));
    base_->Empleado(Luis, Empresa, QStringLiteral("2000"), QStringLiteral("Luis"), QVariant());
    abrir();
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    auto* atras = ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAtras"));
    auto* adelante = ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAdelante"));
    // Without a second surname the employee is still named.
    QCOMPARE(combo->itemText(2), QStringLiteral("E11 Luis Mora"));

    // Entry 2 is the last one, so the forward arrow has nowhere to go and is disabled, while back
    // stays enabled.
    elegir(2);
    QCOMPARE(ventana_->IdPersonal(), Luis);
    QVERIFY(atras->isEnabled());
    QVERIFY(!adelante->isEnabled());
    // Choosing the placeholder in the combo clears the employee (id 0) and disables the back
    // arrow.
    elegir(0);
    QCOMPARE(ventana_->IdPersonal(), 0);
    QVERIFY(!atras->isEnabled());

    // Forward from the placeholder shows entry 1, Ana. With an employee shown, her receipt can be
    // blanked.
    QTest::mouseClick(adelante, Qt::LeftButton);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(ventana_->IdPersonal(), Ana);
    QVERIFY(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnBlanquearRecibo"))->isEnabled());

    // Back from the first employee: the placeholder, no employee; again: still there.
    for (int vez = 0; vez < 2; ++vez) {
        // Reached by the back arrow, the placeholder leaves both arrows enabled. A second click
        // stays on the placeholder, with no employee, no blank button and a zero net.
        QTest::mouseClick(atras, Qt::LeftButton);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(ventana_->IdPersonal(), 0);
        QVERIFY(atras->isEnabled());
        QVERIFY(adelante->isEnabled());
        QVERIFY(!ventana_->findChild<QPushButton*>(QStringLiteral("spbtnBlanquearRecibo"))->isEnabled());
        QCOMPARE(total(QStringLiteral("edTotalNeto")), data::Money().format());
    }
}

void TestLiquidacionesIndividuales::agregarDesdeLasPaginas() {
    // Association "A1" of company 1 with the value 5. Ana belongs to it through her sixth
    // argument, which is what puts a line on page 7.
    base_->Asociacion(QStringLiteral("A1"), Empresa, 5, QStringLiteral("Asociación Uno"));
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"), QStringLiteral("Solís"),
                    QStringLiteral("A1"));
    base_->Empleado(Luis, Empresa, QStringLiteral("2000"), QStringLiteral("Luis"));
    // Garnishment 3 belongs to Ana with an instalment of 75.50, and garnishment 4 to Luis. Page 6
    // must list only the chosen employee's garnishments.
    base_->Embargo(3, Ana, QStringLiteral("75.50"), QStringLiteral("Pensión"));
    base_->Embargo(4, Luis, QStringLiteral("99"), QStringLiteral("Embargo de Luis"));
    abrir();
    elegir(1);

    mostrarPagina(1);
    // Each code is added from its own page: "10" remunerative, "30" deduction, "60" for
    // calculations, then the garnishment and the association by description.
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    mostrarPagina(2);
    dobleClic(QStringLiteral("grdDescuentos"), QStringLiteral("30"));
    mostrarPagina(5);
    dobleClic(QStringLiteral("gridNoRemunerativos1"), QStringLiteral("60"));
    mostrarPagina(6);
    // Only Ana's garnishment is listed.
    QCOMPARE(grilla(QStringLiteral("grdEmabargos"))->model()->rowCount(), 1);
    dobleClic(QStringLiteral("grdEmabargos"), QStringLiteral("Pensión"));
    mostrarPagina(7);
    // The association page already shows 500 for Ana before the line is added, and the receipt
    // line carries the same amount.
    QCOMPARE(grilla(QStringLiteral("grdAsociaciones"))->model()->index(0, 2).data().toString(),
             Importe("500"));
    dobleClic(QStringLiteral("grdAsociaciones"), QStringLiteral("Asociación Uno"));
    QVERIFY(dialogos_->mensajes().isEmpty());

    mostrarPagina(0);
    // Five lines: 10, 30, 60, EMB and ASO. The garnishment and association lines get the codes EMB
    // and ASO on the receipt.
    QCOMPARE(grilla(QStringLiteral("grdRecibo"))->model()->rowCount(), 5);
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColConcepto), QStringLiteral("SALARIO QUINCENAL"));
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("5000"));
    QCOMPARE(celda(filaDe(QStringLiteral("30")), ColDescuento), Importe("500"));
    QCOMPARE(celda(filaDe(QStringLiteral("EMB")), ColDescuento), Importe("75.5"));
    QCOMPARE(celda(filaDe(QStringLiteral("ASO")), ColDescuento), Importe("500"));
    // The calculation line is stored with a zero amount and adds to no total: remunerations stay
    // at the 5000 of code "10".
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("60")), QStringLiteral("0.0000"));
    QCOMPARE(total(QStringLiteral("edTotalRemuneracion")), Importe("5000"));
    // Deductions are 500 (a tenth of 5000) + 75.5 + 500 = 1075.5. Net is 5000 − 1075.5 = 3924.5.
    QCOMPARE(total(QStringLiteral("edTotalDescuento")), Importe("1075.5"));
    QCOMPARE(total(QStringLiteral("edTotalAsignaciones")), Importe("0"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("3924.5"));
    // As a clerk on a Costa Rican desktop reads it: comma decimals, the region's thousands mark.
    const QString miles = QLocale(QLocale::Spanish, QLocale::CostaRica).groupSeparator();
    QCOMPARE(total(QStringLiteral("edTotalDescuento")),
             QStringLiteral("1") + miles + QStringLiteral("075,50"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), QStringLiteral("3") + miles + QStringLiteral("924,50"));
}

void TestLiquidacionesIndividuales::conceptoRepetidoRechazado() {
    abrirConAna();
    mostrarPagina(1);
    // Code "10" added once. Adding code "1" next shows that codes are compared whole, not by
    // prefix.
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    // Code 1 is not code 10.
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("1"));
    QVERIFY(dialogos_->mensajes().isEmpty());
    // The second "10" is refused with one information message.
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    QCOMPARE(dialogos_->mensajes().size(), 1);
    QCOMPARE(dialogos_->mensajes().first().titulo, QStringLiteral("Atención"));
    QCOMPARE(dialogos_->mensajes().first().texto, QStringLiteral("El concepto ya existe dentro del recibo"));
    QCOMPARE(dialogos_->mensajes().first().icono, QMessageBox::Information);
    // Still the two lines, "10" and "1": the refused copy was never stored.
    QCOMPARE(base_->datos->ibtbRecibos->rowCount(), 2);
}

void TestLiquidacionesIndividuales::preguntasDeCantidadEImporte_data() {
    QTest::addColumn<QStringList>("respuestas");
    // Prompts are stored in pairs, the prompt text followed by the text its field opened with.
    // After an invalid answer, the repeated prompt opens with the rejected text.
    QTest::addColumn<QStringList>("preguntas"); // prompt, then the text it opened with
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QString>("importe"); // the stored line's amount, "missing" for none

    const QString can = QStringLiteral("Ingrese cantidad para el concepto : Viáticos");
    const QString imp = QStringLiteral("Ingrese importe para el concepto : Viáticos");
    const QString cancelado = QStringLiteral("Operación cancelada por el usuario");
    // 3 × 251 = 753. The amount "250,5" is taken as the whole number 251.
    QTest::newRow("both answered") << QStringList{"3", "250,5"} << QStringList{can, "", imp, ""}
                                   << QStringList{} << "753.0000"; // IMP enters as a whole number
    // Cancelling the first prompt shows the cancellation message, never asks for the amount, and
    // stores no line, so the amount reads "missing".
    QTest::newRow("quantity cancelled") << QStringList{RespuestaDialogos::Cancelar()} << QStringList{can, ""}
                                        << QStringList{cancelado} << "missing";
    QTest::newRow("amount cancelled") << QStringList{"3", RespuestaDialogos::Cancelar()}
                                      << QStringList{can, "", imp, ""} << QStringList{cancelado} << "missing";
    // "abc" is rejected with a message naming the value and the field, the quantity prompt reopens
    // showing "abc", then 2 × 10 = 20.
    QTest::newRow("letters asked again")
        << QStringList{"abc", "2", "10"} << QStringList{can, "", can, "abc", imp, ""}
        << QStringList{"El valor ingresado es incorrecto : abc\n"
                       "El valor \"abc\" no es válido para el campo \"Cantidad\"."}
        << "20.0000";
    // An empty quantity is asked for again with the field-required text. "5,25" enters as 5, so 1
    // × 5 = 5.
    QTest::newRow("empty asked again")
        << QStringList{"", "1", "5,25"} << QStringList{can, "", can, "", imp, ""}
        << QStringList{"El valor ingresado es incorrecto : \nEl campo \"Cantidad\" debe tener un valor."}
        << "5.0000";
}

void TestLiquidacionesIndividuales::preguntasDeCantidadEImporte() {
    QFETCH(QStringList, respuestas);
    QFETCH(QStringList, preguntas);
    QFETCH(QStringList, mensajes);
    QFETCH(QString, importe);
    abrirConAna();
    mostrarPagina(3);
    // Answers are queued before the double click that triggers the prompts and are consumed in
    // order.
    dialogos_->responder(respuestas);
    dobleClic(QStringLiteral("grdAsignaciones"), QStringLiteral("40"));

    QStringList vistas;
    // Every prompt of this concept carries the same title. Only the texts and opening values
    // differ between rows.
    for (const DialogoVisto& p : dialogos_->preguntas()) {
        QCOMPARE(p.titulo, QStringLiteral("Se necesita"));
        vistas << p.texto << p.valorAnterior;
    }
    QCOMPARE(vistas, preguntas);
    QCOMPARE(dialogos_->textosMensajes(), mensajes);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("40")), importe);
}

void TestLiquidacionesIndividuales::elegirEmpleadoEnOtraPaginaCargaSusLineas() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->Empleado(Luis, Empresa, QStringLiteral("2000"), QStringLiteral("Luis"));
    abrir();
    elegir(1);
    mostrarPagina(1);
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    // Ana's line "10" is 10000 / 2 = 5000.
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("5000.0000"));

    // Ana's line without amount would be computed with Luis's salary if her lines stayed loaded.
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = null"));
    // All amounts are blanked before switching, so any line computed after the switch shows which
    // salary it used.
    elegir(2);
    QCOMPARE(ventana_->IdPersonal(), Luis);
    // Choosing Luis on page 1 reloads the receipt dataset for him: none of Ana's lines stay
    // loaded.
    QCOMPARE(base_->datos->ibtbRecibos->rowCount(), 0);
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    QVERIFY(dialogos_->mensajes().isEmpty());
    // Luis's own salary: 2000 / 2 = 1000. Ana's blanked line is untouched, and the net shows only
    // Luis's line.
    QCOMPARE(base_->ImporteLinea(Luis, Liquidacion, QStringLiteral("10")), QStringLiteral("1000.0000"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("null"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("1000"));
}

void TestLiquidacionesIndividuales::unaFormulaErroneaSeInformaYNoDetieneNada() {
    abrirConAna();
    mostrarPagina(1);
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    // The failing formula produces one "Atención" message naming the code and the undefined
    // identifier.
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("50"));
    QCOMPARE(dialogos_->mensajes().size(), 1);
    const DialogoVisto aviso = dialogos_->mensajes().first();
    QCOMPARE(aviso.titulo, QStringLiteral("Atención"));
    QVERIFY2(aviso.texto.contains(QStringLiteral("50 - PREMIO: Idententificador no definido \"PREMIO\"")),
             qPrintable(aviso.texto));
    // The failing line is stored without an amount. The net keeps the 5000 of code "10".
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("50")), QStringLiteral("null"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("5000"));

    // The next line added is computed; the failing one is tried again and reported again.
    mostrarPagina(2);
    // Adding "30" recomputes the receipt: the failing "50" is tried again (a second message), and
    // "30" gets 5000 / 10 = 500 because "50" adds nothing to the gross.
    dobleClic(QStringLiteral("grdDescuentos"), QStringLiteral("30"));
    QCOMPARE(dialogos_->mensajes().size(), 2);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("30")), QStringLiteral("500.0000"));
    // Recalculating tries "50" once more, a third message, and leaves the net at 5000 − 500 =
    // 4500.
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion")),
                      Qt::LeftButton);
    QCOMPARE(dialogos_->mensajes().size(), 3);
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("4500"));
}

void TestLiquidacionesIndividuales::teclasDeLaGrillaRecalculan() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->Embargo(3, Ana, QStringLiteral("75.50"), QStringLiteral("Pensión"));
    abrir();
    elegir(1);
    mostrarPagina(1);
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("1"));
    mostrarPagina(6);
    dobleClic(QStringLiteral("grdEmabargos"), QStringLiteral("Pensión"));
    mostrarPagina(0);
    // BASICO becomes 20000 behind the window's back, so a recomputed "10" would give 10000 while
    // the stored one still reads 5000.
    base_->base.exec(QStringLiteral("update PERSONAL set BASICO = 20000"));
    // Line "1" is set to 1 so that its recomputation back to 100 can be seen.
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 1 where ITEM = '1'"));
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    // The receipt shows the lines in the database's order, which an update may change: each key
    // is pressed on the line next to the one it must land on.
    const auto llegarA = [&](const QString& item, Qt::Key tecla) {
        const int fila = filaDe(item);
        // Moves to the neighbour above for Down and below for Up, so that pressing the key lands
        // on `item`.
        moverA(celda(tecla == Qt::Key_Down ? fila - 1 : fila + 1, ColCodigo));
        QTest::keyClick(vista, tecla);
        QCOMPARE(base_->datos->ibtbRecibos->currentRow(), fila);
    };
    const auto tecla = [&](const QString& item, Qt::Key preferida) {
        const int fila = filaDe(item);
        // Down is usable only when a line exists above to start from, and Up only when one exists
        // below. Otherwise the other key is used.
        const bool puede = preferida == Qt::Key_Down ? fila > 0 : fila + 1 < vista->model()->rowCount();
        return puede ? preferida : (preferida == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
    };

    // The key recomputes the line it lands on, not the one it leaves.
    llegarA(QStringLiteral("1"), tecla(QStringLiteral("1"), Qt::Key_Down));
    // Landing on "1" recomputes it to 100, while "10", which the cursor left, keeps its stale
    // 5000.
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("1")), QStringLiteral("100.0000"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("5000.0000"));
    llegarA(QStringLiteral("10"), tecla(QStringLiteral("10"), Qt::Key_Up));
    // Landing on "10" recomputes it with the new salary: 20000 / 2 = 10000. The remuneration total
    // becomes 10000 + 100 = 10100.
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("10000.0000"));
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("10000"));
    QCOMPARE(total(QStringLiteral("edTotalRemuneracion")), Importe("10100"));

    // The garnishment keeps its instalment, whatever key lands on it; Enter stays on the line.
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 2 where ITEM = '1'"));
    llegarA(QStringLiteral("EMB"), tecla(QStringLiteral("EMB"), Qt::Key_Down));
    // The garnishment line keeps its 75.50 instalment when recomputed.
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("EMB")), QStringLiteral("75.5000"));
    const int filaEmbargo = filaDe(QStringLiteral("EMB"));
    // Enter on the grid keeps the current row and recomputes only that line: "1", set to 2 just
    // before, stays 2.
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(base_->datos->ibtbRecibos->currentRow(), filaEmbargo);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("EMB")), QStringLiteral("75.5000"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("1")), QStringLiteral("2.0000"));
    // Down on the last line stays there.
    const int ultima = vista->model()->rowCount() - 1;
    // On the last row there is no line below, so Down leaves the current row where it is.
    moverA(celda(ultima, ColCodigo));
    QTest::keyClick(vista, Qt::Key_Down);
    QCOMPARE(base_->datos->ibtbRecibos->currentRow(), ultima);
    QVERIFY(dialogos_->mensajes().isEmpty());
}

void TestLiquidacionesIndividuales::soloSeEditaLoQueLaFormulaUsa() {
    abrirConDosLineas();

    // The code and the concept never take edits; the typed amount only where the formula has IMP.
    QVERIFY(editarCelda(QStringLiteral("11"), ColCodigo) == nullptr);
    // Code "11" has no IMP in its formula, so its amount column opens no editor.
    QVERIFY(editarCelda(QStringLiteral("11"), ColImporte) == nullptr);
    // Code "1" has a constant formula without CAN, so its quantity opens no editor either.
    QVERIFY(editarCelda(QStringLiteral("1"), ColCantidad) == nullptr);
    // The last double click on the column decides, for every line.
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    moverA(QStringLiteral("11"));
    // The model's flags do not mark the quantity editable. The editor opened next comes from the
    // grid's double-click handling, not from the flags.
    QVERIFY(!(vista->model()->flags(vista->model()->index(filaDe(QStringLiteral("11")), ColCantidad)) &
              Qt::ItemIsEditable));
    // A double click on the quantity of "11", whose formula uses CAN, opens an editor. Escape
    // closes it unchanged.
    QLineEdit* editor = editarCelda(QStringLiteral("11"), ColCantidad);
    QVERIFY(editor != nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
}

void TestLiquidacionesIndividuales::editarCantidadYConfirmar_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("recalculada"); // the line computed after the key
    // Enter commits the 5 and recomputes "11" to 5 × 100 = 500.
    QTest::newRow("Enter recomputes the edited line") << int(Qt::Key_Return) << "11";
    // Down commits the 5, moves to the next row and recomputes "1" back to 100, while "11" keeps
    // its old 200.
    QTest::newRow("Down stores it and recomputes the line below") << int(Qt::Key_Down) << "1";
}

void TestLiquidacionesIndividuales::editarCantidadYConfirmar() {
    QFETCH(int, tecla);
    QFETCH(QString, recalculada);
    abrirConDosLineas();
    // Setting "1" to 7 makes a recomputation of that line visible as 100.
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 7 where ITEM = '1'"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("11")), QStringLiteral("200.0000"));

    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    moverA(QStringLiteral("11"));
    // Computed after `moverA`, so the row is the one the click left current.
    const QModelIndex cantidad = vista->model()->index(filaDe(QStringLiteral("11")), ColCantidad);
    // A double click on the quantity of a line whose formula uses CAN opens its editor.
    const QPoint punto = vista->visualRect(cantidad).center();
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, punto);
    // A new window has no earlier editors, so the first `QLineEdit` under the viewport is the one
    // just opened.
    auto* editor = vista->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, static_cast<Qt::Key>(tecla));
    // Polled, because the commit and the recomputation may finish after the key event returns.
    QTRY_COMPARE(base_->ImporteLinea(Ana, Liquidacion, recalculada), recalculada == QLatin1String("11")
                                                                         ? QStringLiteral("500.0000")
                                                                         : QStringLiteral("100.0000"));
    // The quantity was stored either way; only the line the key landed on was computed.
    db::Transaction lectura(base_->base.connection());
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select CANTIDAD from RECIBOS where ITEM = '11'"))
                 .value<db::Numeric>()
                 .toString(),
             QStringLiteral("5.0000"));
    // On the Down row, only the line landed on was recomputed: "11" still reads 200 although its
    // quantity is now 5.
    if (recalculada != QLatin1String("11"))
        QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("11")), QStringLiteral("200.0000"));
    QVERIFY(dialogos_->mensajes().isEmpty());
}

void TestLiquidacionesIndividuales::reciboVacioSinAccionesDeLinea() {
    abrirConAna();
    auto* calcular = ventana_->findChild<QAction*>(QStringLiteral("MenuItem1"));
    auto* excluir = ventana_->findChild<QAction*>(QStringLiteral("MenuItem3"));
    // With no lines, the compute-line and exclude-line actions are disabled.
    QVERIFY(!calcular->isEnabled());
    QVERIFY(!excluir->isEnabled());
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    // Grid keys and triggers on disabled actions must leave the empty dataset browsing, with no
    // row inserted and no message.
    for (Qt::Key tecla : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return})
        QTest::keyClick(vista, tecla);
    calcular->trigger();
    excluir->trigger();
    QCOMPARE(base_->datos->ibtbRecibos->state(), data::Dataset::State::Browse);
    QCOMPARE(base_->datos->ibtbRecibos->rowCount(), 0);
    QVERIFY(dialogos_->mensajes().isEmpty());

    mostrarPagina(1);
    dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    // After the first line is added, both actions are enabled again.
    QVERIFY(calcular->isEnabled());
    QVERIFY(excluir->isEnabled());
}

void TestLiquidacionesIndividuales::excluirYBlanquear() {
    abrirConAna();
    mostrarPagina(1);
    for (const char* codigo : {"10", "1"})
        dobleClic(QStringLiteral("grdRemuneracion"), QString::fromLatin1(codigo));
    mostrarPagina(2);
    dobleClic(QStringLiteral("grdDescuentos"), QStringLiteral("30"));
    mostrarPagina(0);
    // Gross 5000 + 100 = 5100, so "30" is 510.
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("30")), QStringLiteral("510.0000"));

    // Excluding a line asks nothing; a deduction taken on the gross is computed again only on request.
    moverA(QStringLiteral("1"));
    // Excluding "1" deletes it without a prompt. Net becomes 5000 − 510 = 4490, because the
    // deduction still holds the 510 computed on the old gross.
    ventana_->findChild<QAction*>(QStringLiteral("MenuItem3"))->trigger();
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("1")), QStringLiteral("missing"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("4490"));
    moverA(QStringLiteral("30"));
    // Computing "30" on request takes the new gross 5000: 500, so the net is 4500.
    ventana_->findChild<QAction*>(QStringLiteral("MenuItem1"))->trigger();
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("4500"));

    // Blanking deletes all of Ana's lines, and all four totals go back to the zero amount.
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnBlanquearRecibo")),
                      Qt::LeftButton);
    QCOMPARE(base_->datos->ibtbRecibos->rowCount(), 0);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("missing"));
    for (const char* nombre :
         {"edTotalRemuneracion", "edTotalDescuento", "edTotalAsignaciones", "edTotalNeto"})
        QCOMPARE(total(QLatin1String(nombre)), data::Money().format());
    QVERIFY(dialogos_->mensajes().isEmpty());
}

// After "Recalcular Totales" and the arrow the totals are the shown receipt's, also when another
// window left the shared receipt lines pointed at another employee's receipt.
void TestLiquidacionesIndividuales::losTotalesSonDelReciboMostrado() {
    // Both employees get codes "10" and "30", uncomputed, through the rules.
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->Empleado(Luis, Empresa, QStringLiteral("2000"), QStringLiteral("Luis"));
    abrir();
    for (const int persona : {Ana, Luis})
        for (const int concepto : {1, 5})
            QVERIFY(ventana_->Reglas().AgregarConcepto({persona, Liquidacion, Empresa},
                                                       *ventana_->Reglas().Concepto(concepto), 0,
                                                       data::Money()) > 0);
    auto* recalcular = ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion"));
    elegir(2);
    // Luis: 2000 / 2 = 1000, less 100, gives a net of 900.
    QTest::mouseClick(recalcular, Qt::LeftButton);
    // Luis: 1000, less a tenth of it.
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("900"));
    // Back to Ana, whose lines were never computed: her net is 0 until she is recalculated.
    QTest::mouseClick(ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAtras")), Qt::LeftButton);
    QCOMPARE(ventana_->IdPersonal(), Ana);
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("0"));
    // Ana: 5000 remunerations, less 500, gives a net of 4500.
    QTest::mouseClick(recalcular, Qt::LeftButton);
    QCOMPARE(total(QStringLiteral("edTotalRemuneracion")), Importe("5000"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("4500"));

    // The shared receipt dataset is pointed at Luis's receipt, as another window using it would
    // leave it.
    base_->datos->ibtbRecibos->setCondition(
        QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem"),
        {{QStringLiteral("idper"), Luis},
         {QStringLiteral("idliq"), Liquidacion},
         {QStringLiteral("idem"), Empresa}});
    // The amount of Ana's "10" is changed in the database. The recalculation keeps stored amounts,
    // so the totals must read this 7000.
    base_->base.exec(
        QStringLiteral("update RECIBOS set IMPORTE = 7000 where ID_PERSONAL = :p and ITEM = '10'"),
        {{QStringLiteral("p"), Ana}});
    QTest::mouseClick(recalcular, Qt::LeftButton);
    // 7000 less the 500 already stored for "30" gives 6500. The totals are read from Ana's receipt
    // despite the dataset's condition.
    QCOMPARE(total(QStringLiteral("edTotalRemuneracion")), Importe("7000"));
    QCOMPARE(total(QStringLiteral("edTotalNeto")), Importe("6500"));
    QVERIFY(dialogos_->mensajes().isEmpty());
}

// "Recalcular Totales" shows the lines its own request read, with the amounts it wrote, without
// asking for them again; what another clerk changed meanwhile is among them, and a line he added
// (which the grid does not hold) makes the grid read the receipt again.
void TestLiquidacionesIndividuales::recalcularMuestraLoQueLeyoYEscribio_data() {
    // An SQL statement another clerk runs between the two clicks; empty for none.
    QTest::addColumn<QString>("otroUsuario");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("concepto10");
    QTest::addColumn<QString>("neto");
    // Statements the second recalculation executes, counted through `db::counters()`.
    QTest::addColumn<int>("sentencias"); // run by the click

    // Read and write only: the amounts are 5000 and 500, with no further query.
    QTest::newRow("nothing else changed")
        << QString() << QStringList({QStringLiteral("10"), QStringLiteral("30")})
        << QStringLiteral("SALARIO QUINCENAL") << Importe("4500") << 2;
    // The other clerk's 6000 is kept, and "30" is computed on it: 6000 − 600 = 5400. The grid
    // shows the renamed concept as stored, without upper-casing.
    QTest::newRow("another clerk renamed a line and typed its amount")
        << QStringLiteral(
               "update RECIBOS set CONCEPTO = 'Salario de marzo', IMPORTE = 6000 where ITEM = '10'")
        << QStringList({QStringLiteral("10"), QStringLiteral("30")}) << QStringLiteral("Salario de marzo")
        << Importe("5400") << 2;
    // A line with code "1" and formula 100 appears, so a third statement rereads the receipt. 5000
    // + 100 − 510 = 4590.
    QTest::newRow("another clerk added a line")
        << QStringLiteral(
               "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
               "CONCEPTO, FORMULA, TIPO, IMPRIMIR) values (900, 10, 20, 1, '1', 'Bono', '100', 1, 'S')")
        << QStringList({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("30")})
        << QStringLiteral("SALARIO QUINCENAL") << Importe("4590") << 3;
}

void TestLiquidacionesIndividuales::recalcularMuestraLoQueLeyoYEscribio() {
    QFETCH(QString, otroUsuario);
    QFETCH(QStringList, codigos);
    QFETCH(QString, concepto10);
    QFETCH(QString, neto);
    QFETCH(int, sentencias);
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    abrir();
    for (const int concepto : {1, 5})
        QVERIFY(ventana_->Reglas().AgregarConcepto({Ana, Liquidacion, Empresa},
                                                   *ventana_->Reglas().Concepto(concepto), 0,
                                                   data::Money()) > 0);
    auto* recalcular = ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion"));
    // The first receipt of the window prepares the statements and learns what its variables read.
    elegir(1);
    // The first click prepares the statements. Only the second click is counted, so preparation
    // does not inflate the number.
    QTest::mouseClick(recalcular, Qt::LeftButton);
    // Blanking the amounts gives the second recalculation lines to compute.
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = null"));
    // Reloading the receipt shows the blanked amounts as 0.
    elegir(1);
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("0"));
    if (!otroUsuario.isEmpty())
        base_->base.exec(otroUsuario);

    // Counted from here, so only statements the click runs are measured.
    const std::uint64_t antes = db::counters().executions;
    QTest::mouseClick(recalcular, Qt::LeftButton);
    QCOMPARE(static_cast<int>(db::counters().executions - antes), sentencias);
    QVERIFY(dialogos_->mensajes().isEmpty());
    QStringList mostrados;
    for (int fila = 0; fila < grilla(QStringLiteral("grdRecibo"))->model()->rowCount(); ++fila)
        mostrados << celda(fila, ColCodigo);
    // Sorted so the comparison does not depend on the order the database returns the lines in.
    mostrados.sort();
    QCOMPARE(mostrados, codigos);
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColConcepto), concepto10);
    QCOMPARE(total(QStringLiteral("edTotalNeto")), neto);
    // The grid shows what is stored: the amounts as the database holds them.
    for (const QString& codigo : codigos) {
        db::Transaction lectura(base_->base.connection());
        const QVariant guardado = db::queryValue(
            lectura, QStringLiteral("select IMPORTE from RECIBOS where ID_PERSONAL = :p and ITEM = :item"),
            {{QStringLiteral("p"), Ana}, {QStringLiteral("item"), codigo}});
        const int fila = filaDe(codigo);
        // Code "30" is a deduction and shows its amount in the deduction column; the others are
        // remunerative.
        const int columna = codigo == QLatin1String("30") ? ColDescuento : ColRemuneracion;
        QCOMPARE(celda(fila, columna), data::Money::fromNumeric(guardado.value<db::Numeric>()).format());
    }
}

// "Recalcular Totales" and the arrow read the lines again, yet the grid is not started afresh:
// it repaints the cells that changed (the amounts), not the concepts around them, and an editor
// left open is closed, so what it holds never lands on the next employee's line.
void TestLiquidacionesIndividuales::unaAccionRepintaSoloLoQueCambio() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    abrir();
    // Four lines per employee, "11" with quantity 2, all uncomputed.
    for (const int persona : {Ana, Luis})
        for (const int concepto : {1, 2, 3, 5})
            QVERIFY(ventana_->Reglas().AgregarConcepto({persona, Liquidacion, Empresa},
                                                       *ventana_->Reglas().Concepto(concepto),
                                                       concepto == 3 ? 2 : 0, data::Money()) > 0);
    elegir(1);
    // Painting needs an exposed window; offscreen, the wait confirms exposure before regions are
    // collected.
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    const QAbstractItemModel* modelo = vista->model();
    QCOMPARE(modelo->rowCount(), 4);
    // Installed on the viewport, where the cells are painted.
    auto* pintado = new Pintado(vista->viewport());
    // Whatever showing the window left to paint is painted before the clicks.
    QCoreApplication::processEvents();
    // A model reset would repaint the whole grid, so zero resets is part of what "repaints only
    // what changed" means.
    QSignalSpy reinicios(modelo, &QAbstractItemModel::modelReset);
    // True when any painted area since the last reset touches the cell's rectangle.
    const auto pinto = [&](int fila, int columna) {
        return pintado->region.intersects(vista->visualRect(modelo->index(fila, columna)));
    };

    pintado->region = QRegion();
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion")),
                      Qt::LeftButton);
    // "10" becomes 5000, "11" becomes 2 × 100 = 200; both amount cells are repainted.
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("5000"));
    QCOMPARE(celda(filaDe(QStringLiteral("11")), ColRemuneracion), Importe("200"));
    QTRY_VERIFY(pinto(filaDe(QStringLiteral("10")), ColRemuneracion));
    QVERIFY(pinto(filaDe(QStringLiteral("11")), ColRemuneracion));
    // (The current cell, in the code column, is painted again as the button takes the focus.)
    for (int fila = 0; fila < 4; ++fila)
        for (const int columna : {ColConcepto, ColCantidad, ColAsignacion})
            QVERIFY2(!pinto(fila, columna), qPrintable(QStringLiteral("%1 %2").arg(fila).arg(columna)));
    // Concepts, quantities and the allowance column, which did not change, got no paint.
    QCOMPARE(reinicios.count(), 0);

    // With nothing left to compute and the focus where it was, nothing of the grid is painted again,
    // not even the line the cursor is on.
    QTRY_VERIFY(pinto(filaDe(QStringLiteral("10")), ColRemuneracion));
    // Pending paints from the previous step are flushed, so the empty region measures only the
    // next click.
    QCoreApplication::processEvents();
    pintado->region = QRegion();
    // `click()` does not move the focus, so the grid's current cell is not repainted for a focus
    // change.
    ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion"))->click();
    QCoreApplication::processEvents();
    QVERIFY(!pinto(vista->currentIndex().row(), ColCodigo));
    // Nothing to compute and nothing changed, so no paint reached the grid at all.
    QVERIFY(pintado->region.isEmpty());

    pintado->region = QRegion();
    // Luis's lines were never computed, so his "10" shows 0 after the arrow.
    QTest::mouseClick(ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAdelante")),
                      Qt::LeftButton);
    QCOMPARE(ventana_->IdPersonal(), Luis);
    QTRY_VERIFY(pinto(filaDe(QStringLiteral("10")), ColRemuneracion));
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("0"));
    // The first line, which the cursor passes as the lines are read, and the last, where it ends,
    // are painted whole; the others only where they differ.
    for (int fila = 1; fila < 3; ++fila)
        QVERIFY2(!pinto(fila, ColConcepto), qPrintable(QString::number(fila)));
    QCOMPARE(reinicios.count(), 0);

    // A quantity typed and not confirmed when the clerk moves on is stored on the line it was typed
    // in, Luis's, and never lands on the next employee's line.
    QLineEdit* editor = editarCelda(QStringLiteral("11"), ColCantidad);
    // Luis's quantity editor is open when the clerk presses back.
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    // Back to Ana: her receipt shows her 5000, and the editor holding "7" is closed.
    QTest::mouseClick(ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAtras")), Qt::LeftButton);
    QCOMPARE(ventana_->IdPersonal(), Ana);
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("5000"));
    QTRY_VERIFY(!editor->isVisible());
    // Enter on the grid after the switch must not store the 7 on Ana's line.
    QTest::keyClick(vista, Qt::Key_Return);
    // The 7 typed on Luis's line is stored on his line, while Ana's quantity stays 2.
    QCOMPARE(cantidadGuardada(Luis, QStringLiteral("11")), 7);
    QCOMPARE(cantidadGuardada(Ana, QStringLiteral("11")), 2);
}

// A receipt longer than the grid: "Recalcular Totales" leaves the line the cursor is on in sight,
// wherever the clerk had scrolled to.
void TestLiquidacionesIndividuales::laLineaActualQuedaALaVista() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    // Forty lines B0..B39 with formula 100 and no amount, inserted directly so the window reads
    // them when the employee is chosen.
    for (int i = 0; i < 40; ++i)
        base_->base.exec(
            QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, "
                           "ITEM, CONCEPTO, FORMULA, TIPO, IMPRIMIR) values (:id, :p, :l, :e, :item, "
                           "'Bono', '100', 1, 'S')"),
            {{QStringLiteral("id"), 900 + i},
             {QStringLiteral("item"), QStringLiteral("B%1").arg(i)},
             {QStringLiteral("p"), Ana},
             {QStringLiteral("l"), Liquidacion},
             {QStringLiteral("e"), Empresa}});
    abrir();
    elegir(1);
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    QCOMPARE(vista->model()->rowCount(), 40);
    // True when the current cell's rectangle lies entirely inside the viewport.
    const auto aLaVista = [vista] {
        return vista->viewport()->rect().contains(vista->visualRect(vista->currentIndex()));
    };
    QVERIFY(vista->currentIndex().isValid());
    // Scrolling to the top hides the current cell, which is on a row further down.
    vista->scrollToTop();
    QVERIFY(!aLaVista());
    ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion"))->click();
    // B39 was computed to 100, and afterwards the current line is in view again.
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("B39")), QStringLiteral("100.0000"));
    QVERIFY(aLaVista());
}

void TestLiquidacionesIndividuales::loTecleadoSeGuardaAntesDeCambiarDeEmpleado_data() {
    QTest::addColumn<QString>("salida");
    // Typing happens on this entry's receipt: 1 is Ana and 2 is Luis.
    QTest::addColumn<int>("desde"); // the combo entry shown while typing
    // -1 marks the exit button, after which the window is hidden.
    QTest::addColumn<int>("hacia"); // the entry shown afterwards; -1: the window closed
    QTest::newRow("forward arrow") << "btnEmpleadoAdelante" << 1 << 2;
    QTest::newRow("back arrow") << "btnEmpleadoAtras" << 2 << 1;
    QTest::newRow("combo") << "combo" << 1 << 2;
    QTest::newRow("save and leave") << "spbtnSalir" << 2 << -1;
}

// What is typed in a line is stored on that line when the clerk leaves the receipt, by whatever
// way; the amount follows only when the line is computed.
void TestLiquidacionesIndividuales::loTecleadoSeGuardaAntesDeCambiarDeEmpleado() {
    QFETCH(QString, salida);
    QFETCH(int, desde);
    QFETCH(int, hacia);
    // Both employees start with "11" at quantity 2 and no amount.
    abrirConDosEmpleados();
    elegir(desde);
    const int persona = desde == 1 ? Ana : Luis;
    const int otra = desde == 1 ? Luis : Ana;
    // The amount before typing, compared later to show that leaving stores the quantity without
    // computing the line.
    const QString importe = base_->ImporteLinea(persona, Liquidacion, QStringLiteral("11"));
    QLineEdit* editor = editarCelda(QStringLiteral("11"), ColCantidad);
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5"));
    // For the combo, `hacia` is the entry chosen. The other exits ignore it.
    salir(salida, hacia);

    // The 5 is stored on the employee it was typed for. The other employee's line keeps its 2.
    QCOMPARE(cantidadGuardada(persona, QStringLiteral("11")), 5);
    QCOMPARE(cantidadGuardada(otra, QStringLiteral("11")), 2);
    QCOMPARE(base_->ImporteLinea(persona, Liquidacion, QStringLiteral("11")), importe);
    QVERIFY(dialogos_->mensajes().isEmpty());
    // After the exit button the window is hidden, so no combo step follows.
    if (hacia < 0) {
        QVERIFY(!ventana_->isVisible());
        return;
    }
    QCOMPARE(ventana_->IdPersonal(), otra);
    QCOMPARE(celda(filaDe(QStringLiteral("11")), ColCantidad), Importe("2"));
    // Back on the receipt, the quantity typed is there.
    elegir(desde);
    // Returning to the first receipt shows the stored 5.
    QCOMPARE(celda(filaDe(QStringLiteral("11")), ColCantidad), Importe("5"));
}

void TestLiquidacionesIndividuales::loRechazadoDetieneLaSalida_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("mensaje");
    // Message for letters, shared by every exit route.
    const QString letras = QStringLiteral("El valor \"abc\" no es válido para el campo \"Cantidad\".");
    // Comma thousands and dot decimal are not the Costa Rican format, so "1,234.5" is refused as a
    // whole.
    QTest::newRow("other locale's separators, forward arrow")
        << "1,234.5"
        << "btnEmpleadoAdelante"
        << "El valor \"1,234.5\" no es válido para el campo \"Cantidad\".";
    // In this locale "1,5" is one and a half, and a quantity must be whole.
    QTest::newRow("decimals in a quantity, forward arrow")
        << "1,5"
        << "btnEmpleadoAdelante"
        << "El campo \"Cantidad\" admite solo números enteros.";
    // Emptied with Delete after select-all, so the field holds no text.
    QTest::newRow("emptied, forward arrow") << ""
                                            << "btnEmpleadoAdelante"
                                            << "El campo \"Cantidad\" debe tener un valor.";
    QTest::newRow("letters, forward arrow") << "abc"
                                            << "btnEmpleadoAdelante" << letras;
    QTest::newRow("letters, back arrow") << "abc"
                                         << "btnEmpleadoAtras" << letras;
    QTest::newRow("letters, combo") << "abc"
                                    << "combo" << letras;
    QTest::newRow("letters, blank the receipt") << "abc"
                                                << "spbtnBlanquearRecibo" << letras;
    QTest::newRow("letters, copy another receipt") << "abc"
                                                   << "copiar" << letras;
    QTest::newRow("letters, import an earlier run") << "abc"
                                                    << "importar" << letras;
    QTest::newRow("letters, save and leave") << "abc"
                                             << "spbtnSalir" << letras;
    QTest::newRow("letters, Enter") << "abc"
                                    << "Enter" << letras;
    QTest::newRow("letters, another line") << "abc"
                                           << "otra linea" << letras;
    QTest::newRow("letters, another page") << "abc"
                                           << "pagina" << letras;
}

// A quantity that is not one is refused naming its column, stays in its cell as typed, and stops
// whatever would have shown another receipt or stored it; Escape gives it up.
void TestLiquidacionesIndividuales::loRechazadoDetieneLaSalida() {
    QFETCH(QString, texto);
    QFETCH(QString, salida);
    QFETCH(QString, mensaje);
    abrirConDosEmpleados();
    // An earlier run of Ana's to import from.
    base_->Liquidacion(19, Empresa, QStringLiteral("N"), QDate(2024, 2, 29));
    Linea(*base_, {900, Ana, 19, Empresa, QStringLiteral("1"), tipolinea::Remunerativo, QStringLiteral("100"),
                   QStringLiteral("100")});
    elegir(1);
    const QString sql = QStringLiteral("select * from RECIBOS order by ID_RECIBOS");
    // A full dump of the RECIBOS table, compared after the refused exit and after Escape to show
    // that nothing was written.
    const QStringList antes = Volcado(base_->base, sql);
    QLineEdit* editor = editarCelda(QStringLiteral("11"), ColCantidad);
    QVERIFY(editor != nullptr);
    editor->selectAll();
    // An empty case uses Delete on the selection, since `keyClicks` with an empty string types
    // nothing.
    if (texto.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, texto);
    // Entry 2, Luis, is the target of the combo and copy exits. The other routes ignore it.
    salir(salida, 2);

    // Polled, because the refusal may be shown after the exit's event returns.
    QTRY_COMPARE(dialogos_->textosMensajes(), QStringList{mensaje});
    QCOMPARE(dialogos_->mensajes().first().icono, QMessageBox::Information);
    // The editor reopens, or stays open, still showing the rejected text.
    QTRY_VERIFY(editorAbierto() != nullptr);
    QCOMPARE(editorAbierto()->text(), texto);
    // The cursor stays on "11", on the receipt page of Ana, entry 1, with the window still shown.
    QCOMPARE(base_->datos->ibtbRecibos->currentRow(), filaDe(QStringLiteral("11")));
    QVERIFY(ventana_->isVisible());
    QCOMPARE(ventana_->findChild<QTabWidget*>(QStringLiteral("pcLiquidacionIndividual"))->currentIndex(), 0);
    QCOMPARE(ventana_->IdPersonal(), Ana);
    QCOMPARE(ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"))->currentIndex(), 1);
    // The dump is unchanged: no quantity, copy, import, blank or move was written.
    QCOMPARE(Volcado(base_->base, sql), antes);

    // Given up with Escape, the stored quantity is shown again and the clerk moves on.
    QTest::keyClick(editorAbierto(), Qt::Key_Escape);
    QTRY_VERIFY(editorAbierto() == nullptr);
    // After Escape the cell shows the stored quantity of 2.
    QCOMPARE(celda(filaDe(QStringLiteral("11")), ColCantidad), Importe("2"));
    // With the editor closed, the forward arrow moves to Luis without another message.
    QTest::mouseClick(ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAdelante")),
                      Qt::LeftButton);
    QCOMPARE(ventana_->IdPersonal(), Luis);
    QCOMPARE(Volcado(base_->base, sql), antes);
    QCOMPARE(dialogos_->mensajes().size(), 1);
}

// The receipt grid sets its cells' text itself, to spare the style's layout of every amount: it
// must look exactly as the style draws it, codes, concepts, amounts, the current cell and a text
// too long for its column included.
void TestLiquidacionesIndividuales::laGrillaSeVeComoLaDibujaElEstilo() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    abrir();
    // Lines "10", "11" (quantity 2) and "30", uncomputed.
    for (const int concepto : {1, 3, 5})
        QVERIFY(ventana_->Reglas().AgregarConcepto({Ana, Liquidacion, Empresa},
                                                   *ventana_->Reglas().Concepto(concepto),
                                                   concepto == 3 ? 2 : 0, data::Money()) > 0);
    // A concept text wider than its column, so truncation is part of the comparison.
    base_->base.exec(QStringLiteral("update RECIBOS set CONCEPTO = 'Un concepto cuyo titulo no cabe en su "
                                    "columna de la grilla del recibo' where ITEM = '11'"));
    elegir(1);
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnCompletarLiquidacion")),
                      Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    QTableView* vista = grilla(QStringLiteral("grdRecibo"));
    // Focus on the grid draws the current cell with focus.
    vista->setFocus();
    QCOMPARE(celda(filaDe(QStringLiteral("10")), ColRemuneracion), Importe("5000"));
    QAbstractItemDelegate* propio = vista->itemDelegate();
    // The grid's own delegate, painted to an image.
    const QImage suya = vista->viewport()->grab().toImage();
    QStyledItemDelegate estilo;
    // The view does not own delegates, so the window's delegate is kept and set back before the
    // stack `estilo` goes out of scope.
    vista->setItemDelegate(&estilo);
    const QImage delEstilo = vista->viewport()->grab().toImage();
    vista->setItemDelegate(propio);
    QVERIFY(!suya.isNull());
    // Pixel-for-pixel equality with the style's rendering.
    QCOMPARE(suya, delEstilo);
}

void TestLiquidacionesIndividuales::liquidacionCerradaPorOtroUsuario_data() {
    // Each row names a write path. "agregar" and "cantidad" are driven by hand, and the others by
    // object name.
    QTest::addColumn<QString>("accion");
    QTest::newRow("add a concept") << "agregar";
    QTest::newRow("edit a quantity in the grid") << "cantidad";
    QTest::newRow("recalculate") << "spbtnCompletarLiquidacion";
    QTest::newRow("exclude a line") << "MenuItem3";
    QTest::newRow("blank the receipt") << "spbtnBlanquearRecibo";
}

// The window was opened before another clerk closed the run: whatever it writes is refused with
// the run's name, and the closed receipt stays as it was closed.
void TestLiquidacionesIndividuales::liquidacionCerradaPorOtroUsuario() {
    QFETCH(QString, accion);
    abrirConDosLineas();
    // A line still to be computed, so the recalculation has something to write.
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = null where ITEM = '1'"));
    // Run 20 is closed in the database after the window opened it.
    base_->base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 20"));
    const QString sql = QStringLiteral("select * from RECIBOS order by ID_RECIBOS");
    // Two lines, "11" and "1", dumped before the attempt.
    const QStringList antes = Volcado(base_->base, sql);
    QCOMPARE(antes.size(), 2);

    if (accion == QLatin1String("agregar")) {
        mostrarPagina(1);
        dobleClic(QStringLiteral("grdRemuneracion"), QStringLiteral("10"));
    } else if (accion == QLatin1String("cantidad")) {
        // The quantity editor opens because the run's closing is only discovered on writing. Enter
        // then tries to store 5.
        moverA(QStringLiteral("11"));
        QLineEdit* editor = editarCelda(QStringLiteral("11"), ColCantidad);
        QVERIFY(editor != nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("5"));
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (accion.startsWith(QLatin1String("MenuItem"))) {
        // "1" is the line the menu action applies to.
        moverA(QStringLiteral("1"));
        ventana_->findChild<QAction*>(accion)->trigger();
    } else {
        QTest::mouseClick(ventana_->findChild<QPushButton*>(accion), Qt::LeftButton);
    }
    // Polled, because the refusal may follow the action asynchronously.
    QTRY_VERIFY(!dialogos_->mensajes().isEmpty());
    QCOMPARE(dialogos_->mensajes().first().titulo, QStringLiteral("Atención"));
    QCOMPARE(dialogos_->mensajes().first().texto,
             QStringLiteral("La liquidación Marzo 2024 ya fue cerrada: sus recibos no se pueden modificar."));
    // The closed receipt's rows are unchanged.
    QCOMPARE(Volcado(base_->base, sql), antes);
}

void TestLiquidacionesIndividuales::abreDesdeLaVentanaPrincipal() {
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    // Marks the fixture's run as the current one, which the main window's menu opens.
    base_->Activar();
    // The main window works over the same datasets as the fixture.
    TfrmPrincipal principal(*base_->datos);
    // Registers the pay-run window so the main window can create it from the menu.
    RegistrarVentanaLiquidacion(principal);
    principal.resize(1200, 800);
    principal.show();
    // As a login leaves it.
    principal.setEnabled(true);

    // The menu item creates the window and stores it in the global `frmLiquidacionesIndividuales`.
    principal.ItemMenu(QStringLiteral("mnuItLiquidacionActual"))->trigger();
    QVERIFY(frmLiquidacionesIndividuales != nullptr);
    QCOMPARE(frmLiquidacionesIndividuales->objectName(), QStringLiteral("frmLiquidacionesIndividuales"));
    // Opened inside the main window's work area, not as a top-level window.
    QCOMPARE(frmLiquidacionesIndividuales->parentWidget(), principal.AreaTrabajo());
    QVERIFY(frmLiquidacionesIndividuales->isVisible());
    QCOMPARE(frmLiquidacionesIndividuales->IdLiquidacion(), Liquidacion);
    // Only Ana is offered, and run 20 is loaded.
    QCOMPARE(frmLiquidacionesIndividuales->IdsEmpleados(), QList<int>{Ana});
    QCOMPARE(
        frmLiquidacionesIndividuales->findChild<QLineEdit*>(QStringLiteral("edPeriodoLiquidado"))->text(),
        QStringLiteral("Marzo 2024"));

    // A new run belongs to the new-run dialog, which this build does not have yet.
    principal.VerLiquidacionIndividual(2);
    QCOMPARE(dialogos_->textosMensajes(),
             QStringList{QStringLiteral("Esta función aún no está disponible.")});

    // Exit hides the window and closes its garnishment table.
    QTest::mouseClick(frmLiquidacionesIndividuales->findChild<QPushButton*>(QStringLiteral("spbtnSalir")),
                      Qt::LeftButton);
    QVERIFY(!frmLiquidacionesIndividuales->isVisible());
    QVERIFY(!frmLiquidacionesIndividuales->vtEmbargosEmpleados()->isOpen());
}

// Builds the application object QtTest needs for widgets and runs every private slot in
// declaration order. The moc include supplies the Q_OBJECT code for the class defined in this
// file.
QTEST_MAIN(TestLiquidacionesIndividuales)
#include "tst_liquidacionesindividuales.moc"
