// The one-concept window on the offscreen platform: reached from the pay-run window while a run
// is active, listing one concept's lines of every employee, taking quantities or amounts as the
// concept's formula allows without computing anything, filling them from a clerk's spreadsheet
// (all of it or nothing), and handing the pay-run window back its own receipt when it closes.
#include "payroll/uliquidacionesglobales.h"
#include "platform/sheet/sheet.h"
#include "tests/payroll/cierreprueba.h"
#include "tests/payroll/dialogosprueba.h"
#include "tests/payroll/ventanaprueba.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives the one-concept window through the pay-run window that AbrirLiquidacion opens over a
// fresh fixture, which init rebuilds before every test function and data row. Widgets are found by
// object name and worked with QtTest clicks and keys. Each test opens the pay-run window, presses
// its global button, picks a concept in the combo and, for imports, picks a sheet file written
// beforehand. Results are checked against RECIBOS rows dumped through Volcado and against the
// messages gathered by dialogos_, so an unchanged dump proves that a refused import stored
// nothing.
const int Empresa = 1;
const int Liquidacion = 20;
const int Ana = 10;
const int Luis = 11;

const int Eva = 12;  // of the company, without the concept
const int Otro = 50; // of the other company

// Column positions in the one-concept grid's model: 0 is the employee, 1 the quantity, 2 the
// amount and 3 the total amount.
enum { ColEmpleado, ColCantidad, ColImporte, ColImporteTotal };

// A sheet of the rows given, each a list of cell values; written as the file's name says.
void EscribirHoja(const QString& ruta, const QVariantList& filas) {
    // Each outer entry becomes one sheet row in order. An empty inner list writes no cell and so
    // leaves a blank row, which still counts when rows are numbered.
    sheet::Sheet hoja;
    for (int fila = 0; fila < filas.size(); ++fila) {
        const QVariantList celdas = filas.at(fila).toList();
        for (int columna = 0; columna < celdas.size(); ++columna)
            hoja.setValue(fila, columna, celdas.at(columna));
    }
    // Written before the window picks the file, so the import reads exactly these rows.
    sheet::write(ruta, hoja);
}

// Builds one sheet row. With no valor it has only the code cell, which gives the row whose column
// B is missing; otherwise it is the pair of code and value.
QVariantList Fila(const QVariant& codigo, const QVariant& valor = QVariant()) {
    // QVariant() is invalid, so the default argument cannot be mistaken for a real value.
    return valor.isValid() ? QVariantList{codigo, valor} : QVariantList{codigo};
}

} // namespace

// Holds one test per behaviour; the _data slots feed QtTest rows to the test of the same name. The
// fixture, the dialog recorder and the pay-run window live in the three unique_ptr fields and are
// rebuilt for each test.
class TestLiquidacionesGlobales : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void botonSoloConLiquidacionActiva_data();
    void botonSoloConLiquidacionActiva();
    void listaLosConceptosDeLaLiquidacion();
    void laFormulaDecideQueColumnasSeEditan_data();
    void laFormulaDecideQueColumnasSeEditan();
    void unaCantidadSeGuardaSinCalcular();
    void alCerrarVuelveElReciboDelEmpleado();

    void filaDeLaHojaDeCalculo();
    void importarLlenaLaColumnaQueSeEscribe_data();
    void importarLlenaLaColumnaQueSeEscribe();
    void hojaRechazadaNoGuardaNada_data();
    void hojaRechazadaNoGuardaNada();
    void laEscrituraCompruebaLoQueSupone_data();
    void laEscrituraCompruebaLoQueSupone();
    void importarEsperaAlOtroUsuario();

private:
    // Returns nullptr when the pay-run window hides the global button, so callers QVERIFY the
    // result before use.
    TfrmLiquidacionesGlobales* abrirGlobal();
    void elegirConcepto(TfrmLiquidacionesGlobales* global, const QString& item);
    // The one-concept window and the pay-run window both name their grid "grdRecibo", so the same
    // lookup serves either window.
    QTableView* grilla(QWidget* ventana) const {
        return ventana->findChild<QTableView*>(QStringLiteral("grdRecibo"));
    }
    // Picks `ruta` in the file dialog of the file-name edit, as the clerk does; the dialog's title
    // and filters go to the caller.
    void elegirArchivo(TfrmLiquidacionesGlobales* global, const QString& ruta, QString* titulo = nullptr,
                       QStringList* filtros = nullptr);
    // Only presses the button; the window's outcome is read afterwards from dialogos_ and the
    // database.
    void importar(TfrmLiquidacionesGlobales* global) {
        QTest::mouseClick(global->findChild<QPushButton*>(QStringLiteral("spbtnImportar")), Qt::LeftButton);
    }
    // ID_PERSONAL|CANTIDAD|IMPPARCIAL|IMPORTE of every receipt line.
    QStringList lineas() {
        // The order by ID_RECIBOS makes two dumps comparable line by line; equal dumps before and
        // after an import mean nothing was written.
        return Volcado(base_->base, QStringLiteral("select ID_PERSONAL, CANTIDAD, IMPPARCIAL, "
                                                   "IMPORTE from RECIBOS order by ID_RECIBOS"));
    }
    // The window over the run, concept `item` chosen and the sheet of `filas` picked.
    TfrmLiquidacionesGlobales* listaParaImportar(const QString& item, const QString& ruta);

    // The fixture database, plus its folder (carpeta) where the sheets are written.
    std::unique_ptr<BaseLiquidacion> base_;
    // Collects every message box shown. mensajes() gives each box's text and icon, and
    // textosMensajes() gives the texts alone.
    std::unique_ptr<RespuestaDialogos> dialogos_;
    // The pay-run window under test. The one-concept window is found as its child, so it goes away
    // with it.
    std::unique_ptr<TfrmLiquidacionesIndividuales> ventana_;
};

void TestLiquidacionesGlobales::initTestCase() {
    // Costa Rican Spanish formats numbers with a decimal comma, which is why the grid shows "7,50"
    // and why "7,5" typed in a sheet is accepted while "7.5" is refused.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestLiquidacionesGlobales::init() {
    dialogos_ = std::make_unique<RespuestaDialogos>();
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    // Company 1 is the active one; company 2, created with "N", owns the second run and the
    // employee Otro.
    b.Empresa(Empresa);
    b.Empresa(2, QStringLiteral("N"));
    b.Liquidacion(Liquidacion, Empresa);
    b.Liquidacion(30, 2);
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    // The three formulas decide which column is editable: "BASICO / 2" uses neither the quantity
    // nor the amount, "CAN * 100" uses the quantity, and "IMP" uses the amount.
    b.Concepto(1, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    b.Concepto(2, QStringLiteral("11"), QStringLiteral("CAN * 100"), tipolinea::Remunerativo, Empresa);
    b.Concepto(3, QStringLiteral("12"), QStringLiteral("IMP"), tipolinea::Asignacion, Empresa);
    for (int empleado : {Ana, Luis}) {
        const int base = empleado * 10;
        Linea(b, {base + 1, empleado, Liquidacion, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
                  QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4000")), QStringLiteral("Salario")});
        // The trailing 3 seeds the line's quantity; the expected dumps show Ana keeping 3.0000
        // when the sheet leaves her out.
        Linea(b,
              {base + 2, empleado, Liquidacion, Empresa, QStringLiteral("11"), tipolinea::Remunerativo,
               QStringLiteral("CAN * 100"), Numero(QStringLiteral("300")), QStringLiteral("Horas extra"), 3});
    }
    // Only Ana has concept 12, and its amount starts null, so importing it fills IMPPARCIAL while
    // IMPORTE stays null.
    Linea(b, {103, Ana, Liquidacion, Empresa, QStringLiteral("12"), tipolinea::Asignacion,
              QStringLiteral("IMP"), QVariant(), QStringLiteral("Viáticos")});
    // Added after the lines, so Eva exists in company 1 with no receipt line at all.
    b.Empleado(Eva, Empresa, QStringLiteral("9000"), QStringLiteral("Eva"));
    b.Empleado(Otro, 2, QStringLiteral("7000"), QStringLiteral("Otro"));
    // Another company's run shares a code, and is never listed.
    Linea(b, {900, 50, 30, 2, QStringLiteral("10"), tipolinea::Remunerativo, QStringLiteral("1"), QVariant(),
              QStringLiteral("Otra empresa")});
}

void TestLiquidacionesGlobales::cleanup() {
    // The pay-run window was opened over base_, so it is destroyed while that data still exists.
    ventana_.reset();
    base_.reset();
    dialogos_.reset();
}

TfrmLiquidacionesGlobales* TestLiquidacionesGlobales::abrirGlobal() {
    // The button's visibility is how the pay-run window tells whether a run is active; clicking a
    // hidden button would prove nothing.
    auto* boton = ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionGlobal1"));
    if (!boton->isVisible())
        return nullptr;
    QTest::mouseClick(boton, Qt::LeftButton);
    // The first child of this type under the pay-run window; a second one-concept window would
    // make this pick ambiguous.
    return ventana_->findChild<TfrmLiquidacionesGlobales*>();
}

void TestLiquidacionesGlobales::elegirConcepto(TfrmLiquidacionesGlobales* global, const QString& item) {
    auto* combo = global->findChild<QComboBox*>(QStringLiteral("cbbElegirConcepto"));
    // Entry 0 of the combo is the placeholder, so a concept sits one entry past its position in
    // ItemsConceptos. An empty item picks the placeholder. An unknown item gets indexOf -1 + 1 =
    // 0, which the next check rejects.
    const int entrada = item.isEmpty() ? 0 : static_cast<int>(global->ItemsConceptos().indexOf(item)) + 1;
    QVERIFY(item.isEmpty() || entrada > 0);
    combo->setCurrentIndex(entrada);
    // setCurrentIndex alone does not emit activated, because Qt emits that signal only for user
    // choices. It is emitted here so the window reacts as it would to a clerk's choice.
    emit combo->activated(entrada);
}

void TestLiquidacionesGlobales::botonSoloConLiquidacionActiva_data() {
    QTest::addColumn<bool>("activa");
    QTest::newRow("liquidación activa") << true;
    QTest::newRow("sin liquidación activa") << false;
}

void TestLiquidacionesGlobales::botonSoloConLiquidacionActiva() {
    QFETCH(bool, activa);
    // Applied before the window opens, so the window reads the run as inactive from the start.
    if (!activa)
        base_->base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N'"));
    ventana_ = AbrirLiquidacion(*base_);
    auto* boton = ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionGlobal1"));
    QCOMPARE(boton->isVisible(), activa);
    QCOMPARE(boton->text(), QStringLiteral("Liquidación Global"));
}

void TestLiquidacionesGlobales::listaLosConceptosDeLaLiquidacion() {
    ventana_ = AbrirLiquidacion(*base_);
    TfrmLiquidacionesGlobales* global = abrirGlobal();
    QVERIFY(global);
    QVERIFY(global->isVisible());
    auto* combo = global->findChild<QComboBox*>(QStringLiteral("cbbElegirConcepto"));
    // The placeholder text is compared literally, leading blanks included.
    QCOMPARE(combo->itemText(0), QStringLiteral("           ----------Eliga un concepto----------"));
    QStringList items = global->ItemsConceptos();
    items.sort();
    // Sorted, because the window's order is not under test. There are three codes even though the
    // other company's line also uses "10".
    QCOMPARE(items, QStringList({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    // Four entries: the placeholder plus the three concepts.
    QCOMPARE(combo->count(), 4);
    // The placeholder shows no line.
    QCOMPARE(grilla(global)->model()->rowCount(), 0);

    elegirConcepto(global, QStringLiteral("10"));
    QAbstractItemModel* modelo = grilla(global)->model();
    // Two rows, Ana's and Luis's. The other company's "10" line and Eva, who has no line, are left
    // out.
    QCOMPARE(modelo->rowCount(), 2);
    QStringList empleados;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        empleados << modelo->index(fila, ColEmpleado).data().toString().trimmed();
    empleados.sort();
    QCOMPARE(empleados, QStringList({QStringLiteral("Ana Mora Solís"), QStringLiteral("Luis Mora Solís")}));
    // The trailing blank in the header is part of the expected text.
    QCOMPARE(modelo->headerData(ColImporte, Qt::Horizontal).toString(), QStringLiteral("Importe "));
    QCOMPARE(modelo->headerData(ColImporteTotal, Qt::Horizontal).toString(), QStringLiteral("Importe Total"));
}

void TestLiquidacionesGlobales::laFormulaDecideQueColumnasSeEditan_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cantidad");
    QTest::addColumn<bool>("importe");
    // The placeholder lists no rows, so the loop below does not run; this row checks only that
    // choosing the placeholder is harmless.
    QTest::newRow("marcador") << QString() << false << false;
    QTest::newRow("BASICO / 2") << QStringLiteral("10") << false << false;
    QTest::newRow("CAN * 100") << QStringLiteral("11") << true << false;
    QTest::newRow("IMP") << QStringLiteral("12") << false << true;
}

void TestLiquidacionesGlobales::laFormulaDecideQueColumnasSeEditan() {
    QFETCH(QString, item);
    QFETCH(bool, cantidad);
    QFETCH(bool, importe);
    ventana_ = AbrirLiquidacion(*base_);
    TfrmLiquidacionesGlobales* global = abrirGlobal();
    QVERIFY(global);
    elegirConcepto(global, item);
    QAbstractItemModel* modelo = grilla(global)->model();
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
        // Checked on every listed row, since editability follows each line's formula.
        QCOMPARE(bool(modelo->flags(modelo->index(fila, ColCantidad)) & Qt::ItemIsEditable), cantidad);
        QCOMPARE(bool(modelo->flags(modelo->index(fila, ColImporte)) & Qt::ItemIsEditable), importe);
        // The employee and total columns never take input, whatever the formula.
        QVERIFY(!(modelo->flags(modelo->index(fila, ColEmpleado)) & Qt::ItemIsEditable));
        QVERIFY(!(modelo->flags(modelo->index(fila, ColImporteTotal)) & Qt::ItemIsEditable));
    }
}

void TestLiquidacionesGlobales::unaCantidadSeGuardaSinCalcular() {
    ventana_ = AbrirLiquidacion(*base_);
    TfrmLiquidacionesGlobales* global = abrirGlobal();
    QVERIFY(global);
    elegirConcepto(global, QStringLiteral("11"));
    QTableView* vista = grilla(global);
    QAbstractItemModel* modelo = vista->model();
    int filaLuis = -1;
    // The row is found by name because the grid's row order is not fixed.
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        if (modelo->index(fila, ColEmpleado).data().toString().startsWith(QStringLiteral("Luis")))
            filaLuis = fila;
    QVERIFY(filaLuis >= 0);

    // Typed as the operator types it, and stored on moving down.
    const QPoint punto = vista->visualRect(modelo->index(filaLuis, ColCantidad)).center();
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    // Click, double-click and release together open the delegate's line editor the way a mouse
    // user would.
    QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, punto);
    auto* editor = vista->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    // Moving down commits the edit; storing it is what the following checks poll for.
    QTest::keyClick(editor, Qt::Key_Down);
    // The amount stays 300.0000, not the 7 × 100 = 700 that the formula would give, which shows
    // that storing a quantity triggers no computation.
    QTRY_COMPARE(base_->ImporteLinea(Luis, Liquidacion, QStringLiteral("11")), QStringLiteral("300.0000"));
    db::Transaction t(base_->base.connection(), {db::Isolation::ReadCommitted, true, 0});
    // Read in a separate transaction so the committed value is seen. QTRY_COMPARE polls until the
    // write lands.
    QTRY_COMPARE(db::queryValue(t, QStringLiteral("select CANTIDAD from RECIBOS where ID_RECIBOS = 112"))
                     .value<db::Numeric>()
                     .toString(),
                 QStringLiteral("7.0000"));
    // A plain quantity edit must raise no message box.
    QVERIFY(dialogos_->mensajes().isEmpty());
}

void TestLiquidacionesGlobales::alCerrarVuelveElReciboDelEmpleado() {
    ventana_ = AbrirLiquidacion(*base_);
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    // Entry 0 of the employee combo is again a placeholder, hence the + 1.
    const int entrada = static_cast<int>(ventana_->IdsEmpleados().indexOf(Ana)) + 1;
    combo->setCurrentIndex(entrada);
    emit combo->activated(entrada);
    // Ana has three lines: 101, 102 and 103.
    QCOMPARE(grilla(ventana_.get())->model()->rowCount(), 3);

    TfrmLiquidacionesGlobales* global = abrirGlobal();
    QVERIFY(global);
    elegirConcepto(global, QStringLiteral("10"));
    QPointer<TfrmLiquidacionesGlobales> vigilada(global);
    QTest::mouseClick(global->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionIndividual")),
                      Qt::LeftButton);
    // A QPointer becomes null once the window object is deleted. The check is polled because the
    // deletion need not happen inside the click.
    QTRY_VERIFY(vigilada.isNull());

    // Ana's three lines, none of Luis's.
    QCOMPARE(grilla(ventana_.get())->model()->rowCount(), 3);
    data::Table& recibos = *base_->datos->ibtbRecibos;
    // Every row left in the receipts table belongs to Ana, so closing did not load Luis's lines.
    for (int fila = 0; fila < recibos.rowCount(); ++fila)
        QCOMPARE(recibos.value(fila, recibos.columnIndex(QStringLiteral("ID_PERSONAL"))).toInt(), Ana);
    QVERIFY(dialogos_->mensajes().isEmpty());
}

void TestLiquidacionesGlobales::elegirArchivo(TfrmLiquidacionesGlobales* global, const QString& ruta,
                                              QString* titulo, QStringList* filtros) {
    bool visto = false;
    // Queued before the action fires. The file dialog's modal event loop then runs this timer,
    // which finds the dialog as the active modal widget and answers it. With no modal dialog
    // present, visto stays false and the check below fails.
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialogo == nullptr)
            return;
        visto = true;
        if (titulo != nullptr)
            *titulo = dialogo->windowTitle();
        if (filtros != nullptr)
            *filtros = dialogo->nameFilters();
        // Picking the file and accepting stands in for the clerk's double-click; the captured
        // title and filters let the caller check the dialog.
        dialogo->selectFile(ruta);
        static_cast<QDialog*>(dialogo)->accept();
    });
    auto* direccion = global->findChild<QLineEdit*>(QStringLiteral("edDireccionArchivo"));
    // The search action lives on the read-only edit itself, so triggering it is the only way a
    // name gets in.
    direccion->findChild<QAction*>(QStringLiteral("accBuscarArchivo"))->trigger();
    // A failure here means the action opened no modal QFileDialog.
    QVERIFY(visto);
}

TfrmLiquidacionesGlobales* TestLiquidacionesGlobales::listaParaImportar(const QString& item,
                                                                        const QString& ruta) {
    ventana_ = AbrirLiquidacion(*base_);
    TfrmLiquidacionesGlobales* global = abrirGlobal();
    if (global == nullptr)
        return nullptr;
    elegirConcepto(global, item);
    // The sheet must already exist at ruta, since the dialog is answered with it.
    elegirArchivo(global, ruta);
    return global;
}

void TestLiquidacionesGlobales::filaDeLaHojaDeCalculo() {
    ventana_ = AbrirLiquidacion(*base_);
    TfrmLiquidacionesGlobales* global = abrirGlobal();
    QVERIFY(global);
    QCOMPARE(global->findChild<QLabel*>(QStringLiteral("lbDireccionArchivo"))->text(),
             QStringLiteral("Dirección del la Plantilla en Hoja de Cálculo:"));
    QCOMPARE(global->findChild<QPushButton*>(QStringLiteral("spbtnLimpiarDireccion"))->text(),
             QStringLiteral("Limpiar Dirección"));
    QCOMPARE(global->findChild<QPushButton*>(QStringLiteral("spbtnImportar"))->text(),
             QStringLiteral("Importar"));
    auto* direccion = global->findChild<QLineEdit*>(QStringLiteral("edDireccionArchivo"));
    // Read-only, so the name can come only from the dialog; the typing step below depends on this.
    QVERIFY(direccion->isReadOnly());

    const QString ruta = base_->carpeta.filePath(QStringLiteral("horas.xls"));
    EscribirHoja(ruta, {Fila(QStringLiteral("E10"), 1.0)});
    QString titulo;
    QStringList filtros;
    elegirArchivo(global, ruta, &titulo, &filtros);
    QCOMPARE(titulo, QStringLiteral("Busqueda de hoja de cálculo"));
    // Exactly these two filters, in this order; other extensions are not offered.
    QCOMPARE(filtros, QStringList({QStringLiteral("Archivo Microsoft Excel (*.xls)"),
                                   QStringLiteral("Archivo Hoja de Calculo OpenOffice (*.ods)")}));
    // Separators are normalised because the edit may show the native form of the path.
    QCOMPARE(QDir::fromNativeSeparators(direccion->text()), ruta);

    // Typing does not change the name; "Limpiar Dirección" empties it, and "Importar" then asks for
    // a sheet.
    QTest::keyClicks(direccion, QStringLiteral("otro"));
    QCOMPARE(QDir::fromNativeSeparators(direccion->text()), ruta);
    QTest::mouseClick(global->findChild<QPushButton*>(QStringLiteral("spbtnLimpiarDireccion")),
                      Qt::LeftButton);
    QVERIFY(direccion->text().isEmpty());
    // A concept is chosen so that the missing file is the only thing that stops the import.
    elegirConcepto(global, QStringLiteral("11"));
    const QStringList antes = lineas();
    importar(global);
    QCOMPARE(dialogos_->textosMensajes(),
             QStringList{QStringLiteral("Elija la hoja de cálculo antes de importar.")});
    QCOMPARE(lineas(), antes);
}

void TestLiquidacionesGlobales::importarLlenaLaColumnaQueSeEscribe_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QVariantList>("filas");
    // Rows are ordered by ID_PERSONAL, so Ana's line (10) comes before Luis's (11).
    QTest::addColumn<QStringList>("despues"); // the concept's lines: ID_PERSONAL|CANTIDAD|IMPPARCIAL|IMPORTE
    // Keyed by employee display name in a QMap, so the values come out in name order: Ana, then
    // Luis.
    QTest::addColumn<QStringList>("enLaGrilla"); // the typed column as the grid shows it, by line
    QTest::addColumn<QString>("mensaje");

    // Appended to every success message, since the import fills only quantities or amounts.
    const QString sinCalcular =
        QStringLiteral(" Los importes totales se calculan en la liquidación individual.");
    // A clerk's heading of his own words; a number typed as text with the decimal comma.
    QTest::newRow("cantidades con encabezado, .ods")
        << "11"
        << "horas.ods"
        << QVariantList{QVariantList{QStringLiteral("Legajo"), QStringLiteral("Horas del mes")},
                        Fila(QStringLiteral("E11"), QStringLiteral("7,5")), Fila(QStringLiteral("E10"), 5.0)}
        << QStringList{"10|5.0000|0.0000|300.0000", "11|7.5000|0.0000|300.0000"}
        << QStringList{"5,00", "7,50"}
        << QStringLiteral("Se importaron las cantidades de 2 empleados.") + sinCalcular;
    // Concept 12 fills the amount into IMPPARCIAL (1250.5000) and leaves IMPORTE null. With the
    // grouping and decimal comma of this locale, the grid shows it as "1 250,50".
    QTest::newRow("importe sin encabezado, .xls")
        << "12"
        << "viaticos.xls" << QVariantList{Fila(QStringLiteral("E10"), 1250.5)}
        << QStringList{"10|0.0000|1250.5000|null"} << QStringList{"1 250,50"}
        << QStringLiteral("Se importó el importe de 1 empleado.") + sinCalcular;
    // Codes the sheet keeps as numbers, and trailing blanks, name the same employees.
    QTest::newRow("un empleado fuera de la hoja conserva lo suyo")
        << "11"
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E11   "), 0.25)}
        << QStringList{"10|3.0000|0.0000|300.0000", "11|0.2500|0.0000|300.0000"}
        << QStringList{"3,00", "0,25"}
        << QStringLiteral(
               "Se importó la cantidad de 1 empleado. 1 empleado con el concepto no está en la hoja y "
               "conserva lo que tenía.") +
               sinCalcular;
}

void TestLiquidacionesGlobales::importarLlenaLaColumnaQueSeEscribe() {
    QFETCH(QString, item);
    QFETCH(QString, archivo);
    QFETCH(QVariantList, filas);
    QFETCH(QStringList, despues);
    QFETCH(QStringList, enLaGrilla);
    QFETCH(QString, mensaje);
    const QString ruta = base_->carpeta.filePath(archivo);
    EscribirHoja(ruta, filas);
    const QString otrasLineas =
        QStringLiteral("select ID_RECIBOS, CANTIDAD, IMPPARCIAL, IMPORTE from RECIBOS where "
                       "ITEM <> '%1' order by 1")
            .arg(item);
    // Taken before the window even opens; the comparison after the import therefore covers
    // everything the import could touch.
    const QStringList otras = Volcado(base_->base, otrasLineas);
    TfrmLiquidacionesGlobales* global = listaParaImportar(item, ruta);
    QVERIFY(global);

    importar(global);
    QCOMPARE(dialogos_->textosMensajes(), QStringList{mensaje});
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ID_PERSONAL, CANTIDAD, IMPPARCIAL, IMPORTE from RECIBOS "
                                            "where ITEM = '%1' order by ID_PERSONAL")
                                 .arg(item)),
        despues);
    // Nothing else changed, nothing was computed.
    QCOMPARE(Volcado(base_->base, otrasLineas), otras);

    // The grid shows what was stored.
    QAbstractItemModel* modelo = grilla(global)->model();
    // Concept 11 is typed in the quantity column and concept 12 in the amount column, matching the
    // editability rows above.
    const int columna = item == QLatin1String("11") ? ColCantidad : ColImporte;
    QMap<QString, QString> porEmpleado;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        porEmpleado.insert(modelo->index(fila, ColEmpleado).data().toString(),
                           modelo->index(fila, columna).data().toString().replace(QChar(0x00A0), u' '));
    QCOMPARE(porEmpleado.values(), enLaGrilla);
}

void TestLiquidacionesGlobales::hojaRechazadaNoGuardaNada_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QVariantList>("filas");
    // When bytes is empty the rows are written as a sheet; otherwise those raw bytes are written
    // instead.
    QTest::addColumn<QByteArray>("bytes"); // written instead of a sheet when not empty
    QTest::addColumn<QString>("mensaje");  // a part of the refusal

    // The shared opening of a row-level refusal; each row appends its own line, numbered as sheet
    // rows from 1.
    const QString cabeza =
        QStringLiteral("No se importó nada: estas filas de la hoja \"horas.ods\" no se pueden "
                       "tomar.\n\n");
    // E10 is good, but the X9 on row 2 rejects the whole sheet, so Ana's 1.0 is not stored either.
    QTest::newRow("código de nadie")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E10"), 1.0), Fila(QStringLiteral("X9"), 2.0)}
        << QByteArray() << cabeza + "Fila 2: el código \"X9\" no es de ningún empleado de la empresa activa.";
    // E50 belongs to Otro in company 2, and the active company is 1.
    QTest::newRow("empleado de otra empresa")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E50"), 1.0)} << QByteArray()
        << cabeza + "Fila 1: el código \"E50\" no es de ningún empleado de la empresa activa.";
    // Eva (E12) exists in company 1 but has no "Horas extra" line, so the code resolves and the
    // concept check refuses it.
    QTest::newRow("empleado sin el concepto")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E12"), 1.0)} << QByteArray()
        << cabeza + "Fila 1: el empleado \"E12\" no tiene el concepto \"Horas extra\" en esta liquidación.";
    QTest::newRow("falta el código") << "horas.ods" << QVariantList{QVariantList{QString(), 4.0}}
                                     << QByteArray()
                                     << cabeza + "Fila 1: falta el código del empleado en la columna A.";
    // The heading is row 1, so the bad value is reported on row 2.
    QTest::newRow("texto que no es número, bajo el encabezado")
        << "horas.ods"
        << QVariantList{QVariantList{QStringLiteral("Código"), QStringLiteral("Horas")},
                        Fila(QStringLiteral("E10"), QStringLiteral("siete"))}
        << QByteArray()
        << cabeza + "Fila 2: empleado \"E10\": la cantidad \"siete\" de la columna B no es un número.";
    // The decimal point of another machine is not the clerk's: a grid here refuses it too.
    QTest::newRow("punto decimal")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E10"), QStringLiteral("7.5"))} << QByteArray()
        << cabeza + "Fila 1: empleado \"E10\": la cantidad \"7.5\" de la columna B no es un número.";
    QTest::newRow("más decimales de los que guarda la línea")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E10"), 1.23456)} << QByteArray()
        << cabeza +
               "Fila 1: empleado \"E10\": la cantidad \"1.23456\" de la columna B tiene más de 4 decimales.";
    // A date cell is refused and quoted in ISO form.
    QTest::newRow("una fecha")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E10"), QDate(2024, 3, 1))} << QByteArray()
        << cabeza + "Fila 1: empleado \"E10\": la cantidad \"2024-03-01\" de la columna B no es un número.";
    QTest::newRow("falta el valor") << "horas.ods" << QVariantList{Fila(QStringLiteral("E10"))}
                                    << QByteArray()
                                    << cabeza +
                                           "Fila 1: empleado \"E10\": falta la cantidad en la columna B.";
    // Rows are checked in order, so the second occurrence is blamed and points back to the first.
    QTest::newRow("empleado dos veces")
        << "horas.ods" << QVariantList{Fila(QStringLiteral("E10"), 1.0), Fila(QStringLiteral("E10"), 2.0)}
        << QByteArray() << cabeza + "Fila 2: el empleado \"E10\" ya está en la fila 1.";
    // The good row is not stored either.
    QTest::newRow("una buena y una mala")
        << "horas.ods"
        << QVariantList{Fila(QStringLiteral("E11"), 9.0), QVariantList{},
                        Fila(QStringLiteral("E10"), QStringLiteral("x"))}
        << QByteArray()
        << cabeza + "Fila 3: empleado \"E10\": la cantidad \"x\" de la columna B no es un número.";
    QVariantList muchas;
    // Twelve rows with unknown codes. The expected text shows row 10 and then "2 filas más": the
    // message lists up to ten errors and counts the remaining 12 − 10 = 2.
    for (int i = 1; i <= 12; ++i)
        muchas.append(QVariant(Fila(QStringLiteral("X%1").arg(i), 1.0)));
    QTest::newRow("muchas filas malas") << "horas.ods" << muchas << QByteArray()
                                        << "Fila 10: el código \"X10\" no es de ningún empleado de la "
                                           "empresa activa.\n... y 2 filas más con errores.";
    // A heading with no data below it is an empty sheet, refused with its own message rather than
    // a row error.
    QTest::newRow("solo el encabezado")
        << "horas.ods" << QVariantList{QVariantList{QStringLiteral("Código"), QStringLiteral("Horas")}}
        << QByteArray() << "La hoja \"horas.ods\" no tiene valores para importar. No se importó nada.";
    // Named .txt and holding plain text, so it is refused before any row is read.
    QTest::newRow("no es una hoja de cálculo")
        << "horas.txt" << QVariantList{} << QByteArray("E10;5\n")
        << "El archivo \"horas.txt\" no es una hoja de cálculo .xls ni .ods.";
    // 4096 'x' bytes under an .ods name cannot be read as a sheet. Only the file name is required
    // in the message, since the reader's own wording is not fixed here.
    QTest::newRow("archivo dañado") << "horas.ods" << QVariantList{} << QByteArray(4096, 'x')
                                    << "\"horas.ods\"";
}

void TestLiquidacionesGlobales::hojaRechazadaNoGuardaNada() {
    QFETCH(QString, archivo);
    QFETCH(QVariantList, filas);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mensaje);
    const QString ruta = base_->carpeta.filePath(archivo);
    if (bytes.isEmpty()) {
        EscribirHoja(ruta, filas);
    } else {
        // Scoped to this block, so the QFile is closed and flushed before the window reads it.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Taken after the file is written and before the window opens.
    const QStringList antes = lineas();
    TfrmLiquidacionesGlobales* global = listaParaImportar(QStringLiteral("11"), ruta);
    QVERIFY(global);
    importar(global);
    // Exactly one message, holding the expected text, shown with the critical icon, and the
    // receipt lines unchanged: all four checks make up a refusal.
    QCOMPARE(dialogos_->mensajes().size(), 1);
    QVERIFY2(dialogos_->mensajes().first().texto.contains(mensaje),
             qPrintable(dialogos_->mensajes().first().texto));
    QCOMPARE(dialogos_->mensajes().first().icono, QMessageBox::Critical);
    QCOMPARE(lineas(), antes);
}

void TestLiquidacionesGlobales::laEscrituraCompruebaLoQueSupone_data() {
    // Each row changes the data behind the window's back, after it has listed the concept, so only
    // checks repeated at write time can catch it.
    QTest::addColumn<QString>("cambio"); // made by someone else once the window shows the concept
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("la liquidación se cerró")
        << "update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 20"
        << "La liquidación Marzo 2024 ya fue cerrada: sus recibos no se pueden modificar. No se importó "
           "nada.";
    QTest::newRow("la liquidación se borró") << "delete from LIQUIDACIONES where ID_LIQUIDACION = 20"
                                             << "La liquidación ya no existe. No se importó nada.";
    QTest::newRow("la liquidación es de otra empresa")
        << "update LIQUIDACIONES set ID_EMPRESA = 2 where ID_LIQUIDACION = 20"
        << "La liquidación Marzo 2024 no es de la empresa activa. No se importó nada.";
    // The concepts window carried a new formula into the run's lines.
    QTest::newRow("la fórmula ya no usa la cantidad")
        << "update RECIBOS set FORMULA = 'BASICO / 10' where ID_RECIBOS = 112"
        << "Fila 2: empleado \"E11\": la fórmula de su línea (\"BASICO / 10\") no usa la cantidad (CAN).";
    // Code 13 is no concept of the fixture, so Luis's line drops out of "Horas extra".
    QTest::newRow("la línea pasó a otro concepto")
        << "update RECIBOS set ITEM = '13' where ID_RECIBOS = 112"
        << "Fila 2: el empleado \"E11\" no tiene el concepto \"Horas extra\" en esta liquidación.";
}

void TestLiquidacionesGlobales::laEscrituraCompruebaLoQueSupone() {
    QFETCH(QString, cambio);
    QFETCH(QString, mensaje);
    const QString ruta = base_->carpeta.filePath(QStringLiteral("horas.ods"));
    EscribirHoja(ruta, {Fila(QStringLiteral("E10"), 6.0), Fila(QStringLiteral("E11"), 8.0)});
    TfrmLiquidacionesGlobales* global = listaParaImportar(QStringLiteral("11"), ruta);
    QVERIFY(global);
    // Applied after the window has listed the concept and picked the file, so whatever the window
    // loaded earlier still assumes the old data.
    base_->base.exec(cambio);
    const QStringList antes = lineas();
    importar(global);
    QCOMPARE(dialogos_->mensajes().size(), 1);
    QVERIFY2(dialogos_->mensajes().first().texto.contains(mensaje),
             qPrintable(dialogos_->mensajes().first().texto));
    // Even Ana's valid row 1 (E10, 6.0) is not stored.
    QCOMPARE(lineas(), antes);
}

// Another clerk is changing Luis's line when the sheet is imported: the import waits for him and
// then writes over the newest line, keeping what he stored in the other columns.
void TestLiquidacionesGlobales::importarEsperaAlOtroUsuario() {
    const QString ruta = base_->carpeta.filePath(QStringLiteral("horas.ods"));
    EscribirHoja(ruta, {Fila(QStringLiteral("E10"), 6.0), Fila(QStringLiteral("E11"), 8.0)});
    TfrmLiquidacionesGlobales* global = listaParaImportar(QStringLiteral("11"), ruta);
    QVERIFY(global);

    db::Connection otro;
    otro.attach(base_->base.options());
    db::Transaction escribiendo(otro, TdmSueldos::OpcionesEscritura());
    db::Statement(escribiendo,
                  QStringLiteral("update RECIBOS set CANTIDAD = 2, IMPORTE = 999 where ID_RECIBOS = 112"))
        .execute();
    // Commits once the import is seen waiting on the line.
    std::atomic<bool> esperando = false;
    std::thread confirma([&] {
        db::Connection vigia;
        vigia.attach(base_->base.options());
        const QDeadlineTimer limite(30000);
        while (!limite.hasExpired() && !esperando) {
            db::Transaction mira(vigia, {db::Isolation::ReadCommitted, true, 0});
            esperando =
                db::queryValue(mira, QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 "
                                                    "and MON$ATTACHMENT_ID <> current_connection and "
                                                    "MON$SQL_TEXT containing 'for update with lock'"))
                    .toInt() > 0;
            if (!esperando)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        escribiendo.commit();
    });
    // Runs on the main thread and blocks there until the other clerk's commit.
    importar(global);
    // Joined before any check, so the commit has happened and the thread no longer touches shared
    // state.
    confirma.join();
    QVERIFY(esperando);
    QCOMPARE(
        dialogos_->textosMensajes(),
        QStringList{QStringLiteral("Se importaron las cantidades de 2 empleados. Los importes totales se "
                                   "calculan en la liquidación individual.")});
    QCOMPARE(Volcado(base_->base,
                     QStringLiteral("select ID_RECIBOS, CANTIDAD, IMPORTE from RECIBOS where ITEM = '11' "
                                    "order by 1")),
             QStringList({"102|6.0000|300.0000", "112|8.0000|999.0000"}));
}

// Creates the application object QtTest needs for widgets and runs every private slot in
// declaration order.
QTEST_MAIN(TestLiquidacionesGlobales)
#include "tst_liquidacionesglobales.moc"
