// The one-concept window on the offscreen platform: reached from the pay-run window while a run
// is active, listing one concept's lines of every employee, taking quantities or amounts as the
// concept's formula allows without computing anything, and handing the pay-run window back its
// own receipt when it closes.
#include "payroll/uliquidacionesglobales.h"
#include "tests/payroll/cierreprueba.h"
#include "tests/payroll/dialogosprueba.h"
#include "tests/payroll/ventanaprueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

const int Empresa = 1;
const int Liquidacion = 20;
const int Ana = 10;
const int Luis = 11;

enum { ColEmpleado, ColCantidad, ColImporte, ColImporteTotal };

} // namespace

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

private:
    TfrmLiquidacionesGlobales* abrirGlobal();
    void elegirConcepto(TfrmLiquidacionesGlobales* global, const QString& item);
    QTableView* grilla(QWidget* ventana) const {
        return ventana->findChild<QTableView*>(QStringLiteral("grdRecibo"));
    }

    std::unique_ptr<BaseLiquidacion> base_;
    std::unique_ptr<RespuestaDialogos> dialogos_;
    std::unique_ptr<TfrmLiquidacionesIndividuales> ventana_;
};

void TestLiquidacionesGlobales::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestLiquidacionesGlobales::init() {
    dialogos_ = std::make_unique<RespuestaDialogos>();
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    b.Empresa(Empresa);
    b.Empresa(2, QStringLiteral("N"));
    b.Liquidacion(Liquidacion, Empresa);
    b.Liquidacion(30, 2);
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    b.Concepto(1, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    b.Concepto(2, QStringLiteral("11"), QStringLiteral("CAN * 100"), tipolinea::Remunerativo, Empresa);
    b.Concepto(3, QStringLiteral("12"), QStringLiteral("IMP"), tipolinea::Asignacion, Empresa);
    for (int empleado : {Ana, Luis}) {
        const int base = empleado * 10;
        Linea(b, {base + 1, empleado, Liquidacion, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
                  QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4000")), QStringLiteral("Salario")});
        Linea(b,
              {base + 2, empleado, Liquidacion, Empresa, QStringLiteral("11"), tipolinea::Remunerativo,
               QStringLiteral("CAN * 100"), Numero(QStringLiteral("300")), QStringLiteral("Horas extra"), 3});
    }
    Linea(b, {103, Ana, Liquidacion, Empresa, QStringLiteral("12"), tipolinea::Asignacion,
              QStringLiteral("IMP"), QVariant(), QStringLiteral("Viáticos")});
    // Another company's run shares a code, and is never listed.
    Linea(b, {900, 50, 30, 2, QStringLiteral("10"), tipolinea::Remunerativo, QStringLiteral("1"), QVariant(),
              QStringLiteral("Otra empresa")});
}

void TestLiquidacionesGlobales::cleanup() {
    ventana_.reset();
    base_.reset();
    dialogos_.reset();
}

TfrmLiquidacionesGlobales* TestLiquidacionesGlobales::abrirGlobal() {
    auto* boton = ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionGlobal1"));
    if (!boton->isVisible())
        return nullptr;
    QTest::mouseClick(boton, Qt::LeftButton);
    return ventana_->findChild<TfrmLiquidacionesGlobales*>();
}

void TestLiquidacionesGlobales::elegirConcepto(TfrmLiquidacionesGlobales* global, const QString& item) {
    auto* combo = global->findChild<QComboBox*>(QStringLiteral("cbbElegirConcepto"));
    const int entrada = item.isEmpty() ? 0 : static_cast<int>(global->ItemsConceptos().indexOf(item)) + 1;
    QVERIFY(item.isEmpty() || entrada > 0);
    combo->setCurrentIndex(entrada);
    emit combo->activated(entrada);
}

void TestLiquidacionesGlobales::botonSoloConLiquidacionActiva_data() {
    QTest::addColumn<bool>("activa");
    QTest::newRow("liquidación activa") << true;
    QTest::newRow("sin liquidación activa") << false;
}

void TestLiquidacionesGlobales::botonSoloConLiquidacionActiva() {
    QFETCH(bool, activa);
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
    QCOMPARE(combo->itemText(0), QStringLiteral("           ----------Eliga un concepto----------"));
    QStringList items = global->ItemsConceptos();
    items.sort();
    QCOMPARE(items, QStringList({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    QCOMPARE(combo->count(), 4);
    // The placeholder shows no line.
    QCOMPARE(grilla(global)->model()->rowCount(), 0);

    elegirConcepto(global, QStringLiteral("10"));
    QAbstractItemModel* modelo = grilla(global)->model();
    QCOMPARE(modelo->rowCount(), 2);
    QStringList empleados;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        empleados << modelo->index(fila, ColEmpleado).data().toString().trimmed();
    empleados.sort();
    QCOMPARE(empleados, QStringList({QStringLiteral("Ana Mora Solís"), QStringLiteral("Luis Mora Solís")}));
    QCOMPARE(modelo->headerData(ColImporte, Qt::Horizontal).toString(), QStringLiteral("Importe "));
    QCOMPARE(modelo->headerData(ColImporteTotal, Qt::Horizontal).toString(), QStringLiteral("Importe Total"));
}

void TestLiquidacionesGlobales::laFormulaDecideQueColumnasSeEditan_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cantidad");
    QTest::addColumn<bool>("importe");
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
        QCOMPARE(bool(modelo->flags(modelo->index(fila, ColCantidad)) & Qt::ItemIsEditable), cantidad);
        QCOMPARE(bool(modelo->flags(modelo->index(fila, ColImporte)) & Qt::ItemIsEditable), importe);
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
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        if (modelo->index(fila, ColEmpleado).data().toString().startsWith(QStringLiteral("Luis")))
            filaLuis = fila;
    QVERIFY(filaLuis >= 0);

    // Typed as the operator types it, and stored on moving down.
    const QPoint punto = vista->visualRect(modelo->index(filaLuis, ColCantidad)).center();
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, punto);
    auto* editor = vista->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Down);
    QTRY_COMPARE(base_->ImporteLinea(Luis, Liquidacion, QStringLiteral("11")), QStringLiteral("300.0000"));
    db::Transaction t(base_->base.connection(), {db::Isolation::ReadCommitted, true, 0});
    QTRY_COMPARE(db::queryValue(t, QStringLiteral("select CANTIDAD from RECIBOS where ID_RECIBOS = 112"))
                     .value<db::Numeric>()
                     .toString(),
                 QStringLiteral("7.0000"));
    QVERIFY(dialogos_->mensajes().isEmpty());
}

void TestLiquidacionesGlobales::alCerrarVuelveElReciboDelEmpleado() {
    ventana_ = AbrirLiquidacion(*base_);
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    const int entrada = static_cast<int>(ventana_->IdsEmpleados().indexOf(Ana)) + 1;
    combo->setCurrentIndex(entrada);
    emit combo->activated(entrada);
    QCOMPARE(grilla(ventana_.get())->model()->rowCount(), 3);

    TfrmLiquidacionesGlobales* global = abrirGlobal();
    QVERIFY(global);
    elegirConcepto(global, QStringLiteral("10"));
    QPointer<TfrmLiquidacionesGlobales> vigilada(global);
    QTest::mouseClick(global->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionIndividual")),
                      Qt::LeftButton);
    QTRY_VERIFY(vigilada.isNull());

    // Ana's three lines, none of Luis's.
    QCOMPARE(grilla(ventana_.get())->model()->rowCount(), 3);
    data::Table& recibos = *base_->datos->ibtbRecibos;
    for (int fila = 0; fila < recibos.rowCount(); ++fila)
        QCOMPARE(recibos.value(fila, recibos.columnIndex(QStringLiteral("ID_PERSONAL"))).toInt(), Ana);
    QVERIFY(dialogos_->mensajes().isEmpty());
}

QTEST_MAIN(TestLiquidacionesGlobales)
#include "tst_liquidacionesglobales.moc"
