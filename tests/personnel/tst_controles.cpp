// The controls the data-entry windows share: the lookup combo matched by typed text, the "S"/"N"
// check box, the date edit that may be empty and the focus background, alone and bound to a
// table's column.
#include "platform/data/memtable.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/focuscolour.h"
#include "platform/widgets/lookupcombo.h"
#include "platform/widgets/sncheckbox.h"
#include "tests/personnel/teclado.h"
#include "tests/support/diahoy.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using data::ColumnType;
using data::MemTable;

namespace {

// Sends a focus-out event straight to the control without moving real focus, so the test picks the
// reason. The default Tab reason is a true leave that makes the controls act. Qt::PopupFocusReason
// stands for focus going to the control's own list, and the tests check that it leaves typed text
// and the focus colour as they are.
void salir(QWidget* control, Qt::FocusReason motivo = Qt::TabFocusReason) {
    QFocusEvent salida(QEvent::FocusOut, motivo);
    QApplication::sendEvent(control, &salida);
}

// Sends the matching focus-in event with the Tab reason, which the focus colour reacts to.
void entrar(QWidget* control) {
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(control, &entrada);
}

// Types into the box and closes the list of suggestions, as a click elsewhere does.
void escribirEn(widgets::LookupCombo& caja, const QString& texto) {
    // Clears the edit text first so Teclear types into an empty box instead of adding to the
    // current choice.
    caja.setEditText(QString());
    Teclear(caja.lineEdit(), texto);
    // A box need not have a completer; without one there is no list of suggestions to close.
    if (caja.completer() != nullptr)
        caja.completer()->popup()->hide();
}

} // namespace

// QtTest runs init before every test function, so each one starts from fresh tables and never sees
// what an earlier test wrote.
class TestControles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void lookupComboEligePorTexto_data();
    void lookupComboEligePorTexto();
    void lookupComboNoEligeAlAbrirLaLista();
    void lookupComboGuardaLaClave();
    void snCheckBox();
    void snCheckBoxEnlazado();
    void fechaVacia();
    void fechaVaciaEnlazada();
    void colorDeFoco();

private:
    // One row, with ID_NACIONALIDAD 1, ACTIVO "S" and FECHA null, that the Binder tests edit and
    // then cancel or post.
    std::unique_ptr<MemTable> tabla_;
    // The lookup list: IDs 1 to 4 in insertion order, with DESCRIPCION holding the text shown.
    std::unique_ptr<MemTable> lista_;
};

void TestControles::initTestCase() {
    // Fixes the default locale so what the controls format does not depend on the machine running
    // the test.
    QLocale::setDefault(QLocale(QStringLiteral("es_CR")));
}

void TestControles::init() {
    lista_ = std::make_unique<MemTable>();
    lista_->addColumn(QStringLiteral("ID_NACIONALIDAD"), ColumnType::Integer);
    lista_->addColumn(QStringLiteral("DESCRIPCION"), ColumnType::Text, 100);
    lista_->open();
    int id = 1;
    // The last two start alike and differ in case, so a typed text must equal a whole entry, not
    // just a prefix shared by several.
    for (const char* nombre : {"Costarricense", "Nicaragüense", "Panameña", "panameña del norte"}) {
        lista_->append();
        lista_->setValue(QStringLiteral("ID_NACIONALIDAD"), id++);
        lista_->setValue(QStringLiteral("DESCRIPCION"), QString::fromUtf8(nombre));
        lista_->post();
    }
    tabla_ = std::make_unique<MemTable>();
    tabla_->addColumn(QStringLiteral("ID_NACIONALIDAD"), ColumnType::Integer);
    tabla_->addColumn(QStringLiteral("ACTIVO"), ColumnType::Text, 1);
    tabla_->addColumn(QStringLiteral("FECHA"), ColumnType::Date);
    tabla_->open();
    tabla_->append();
    tabla_->setValue(QStringLiteral("ID_NACIONALIDAD"), 1);
    tabla_->setValue(QStringLiteral("ACTIVO"), QStringLiteral("S"));
    tabla_->post();
}

void TestControles::lookupComboEligePorTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("indice");
    // Expected indices follow the list order: 0 Costarricense, 1 Nicaragüense, 2 Panameña, 3 the
    // long name. The rows show that matching ignores case and surrounding blanks but needs the
    // whole text, so "Pana" and an empty text give -1.
    QTest::newRow("igual") << "Panameña" << 2;
    QTest::newRow("otra letra") << "NICARAGÜENSE" << 1;
    QTest::newRow("entre blancos") << "  costarricense " << 0;
    QTest::newRow("nombre largo") << "PANAMEÑA DEL NORTE" << 3;
    QTest::newRow("solo el comienzo") << "Pana" << -1;
    QTest::newRow("nada") << "" << -1;
}

void TestControles::lookupComboEligePorTexto() {
    QFETCH(QString, texto);
    QFETCH(int, indice);
    widgets::LookupCombo caja;
    for (int fila = 0; fila < lista_->rowCount(); ++fila)
        caja.addItem(lista_->displayText(fila, 1));
    // Starting from index 1 shows that a failed match drops the earlier choice: for "Pana" the
    // result is -1, not 1.
    caja.setCurrentIndex(1);
    QSignalSpy activaciones(&caja, &QComboBox::activated);
    QSignalSpy comparaciones(&caja, &widgets::LookupCombo::textMatched);
    escribirEn(caja, texto);
    salir(&caja);
    QCOMPARE(caja.currentIndex(), indice);
    // When nothing matches, the shown text is cleared as well as the index.
    QCOMPARE(caja.currentText(), indice < 0 ? QString() : caja.itemText(indice));
    // What a binding writes: the last activation is the outcome of the match.
    QVERIFY(!activaciones.isEmpty());
    QCOMPARE(activaciones.constLast().constFirst().toInt(), indice);
    // One leave gives exactly one textMatched, whatever the outcome.
    QCOMPARE(comparaciones.count(), 1);
}

void TestControles::lookupComboNoEligeAlAbrirLaLista() {
    widgets::LookupCombo caja;
    caja.addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
    escribirEn(caja, QStringLiteral("Do"));
    // Leaving toward the popup keeps "Do" as typed. Only the later true leave matches it, and
    // since "Do" is no whole entry, the text is emptied.
    salir(&caja, Qt::PopupFocusReason);
    QCOMPARE(caja.currentText(), QStringLiteral("Do"));
    salir(&caja);
    QCOMPARE(caja.currentText(), QString());
}

void TestControles::lookupComboGuardaLaClave() {
    widgets::LookupCombo caja;
    widgets::Binder enlace(*tabla_);
    // The box shows DESCRIPCION from lista_ and writes the matching ID_NACIONALIDAD into tabla_.
    // The row holds ID 1, so the box shows "Costarricense".
    enlace.bind(&caja, QStringLiteral("ID_NACIONALIDAD"), *lista_, QStringLiteral("ID_NACIONALIDAD"),
                QStringLiteral("DESCRIPCION"));
    QCOMPARE(caja.currentText(), QStringLiteral("Costarricense"));
    // Puts the row in edit so the binding's writes land in it and cancel can undo them.
    tabla_->edit();
    // The leading blank and lower case still match "Panameña", whose ID is 3.
    escribirEn(caja, QStringLiteral(" panameña"));
    salir(&caja);
    QCOMPARE(tabla_->asInt(QStringLiteral("ID_NACIONALIDAD")), 3);
    // No entry matches, so the key column is set null rather than kept at 3.
    escribirEn(caja, QStringLiteral("Panamá"));
    salir(&caja);
    QVERIFY(tabla_->isNull(QStringLiteral("ID_NACIONALIDAD")));
    // Cancelling restores ID 1, and the box follows the row back to its text.
    tabla_->cancel();
    QCOMPARE(caja.currentText(), QStringLiteral("Costarricense"));
}

void TestControles::snCheckBox() {
    // A fresh box is unticked and reads "N".
    widgets::SNCheckBox caja(QStringLiteral("Activo"));
    QCOMPARE(caja.value(), QStringLiteral("N"));
    QSignalSpy cambios(&caja, &widgets::SNCheckBox::valueChanged);
    caja.setValue(QStringLiteral("S"));
    QVERIFY(caja.isChecked());
    QCOMPARE(caja.value(), QStringLiteral("S"));
    // Only "S" ticks it.
    caja.setValue(QStringLiteral("s"));
    QVERIFY(!caja.isChecked());
    caja.setValue(QString());
    QCOMPARE(caja.value(), QStringLiteral("N"));
    // Only real changes signal: "S" (N to S) and "s" (S to N). The empty value leaves the box at
    // "N" and emits nothing, which gives 2.
    QCOMPARE(cambios.count(), 2);
}

void TestControles::snCheckBoxEnlazado() {
    widgets::SNCheckBox caja;
    widgets::Binder enlace(*tabla_);
    // ACTIVO holds "S", so binding ticks the box.
    enlace.bind(&caja, QStringLiteral("ACTIVO"));
    QVERIFY(caja.isChecked());
    tabla_->edit();
    // The click unticks the box and writes "N" into the edited row at once, before any post.
    caja.click();
    QCOMPARE(tabla_->asString(QStringLiteral("ACTIVO")), QStringLiteral("N"));
    tabla_->post();
    // After the post the box still shows the stored "N".
    QVERIFY(!caja.isChecked());
}

void TestControles::fechaVacia() {
    widgets::DateEdit fecha;
    fecha.setNullable(true);
    // A nullable date edit starts empty, with an invalid nullableDate and "Vacio" as its text.
    QVERIFY(fecha.isNull());
    QVERIFY(!fecha.nullableDate().isValid());
    QCOMPARE(fecha.text(), QStringLiteral("Vacio"));

    fecha.setNullableDate(QDate(2024, 5, 31));
    QCOMPARE(fecha.nullableDate(), QDate(2024, 5, 31));
    // Only the year is checked, so the test does not depend on the locale's date format.
    QVERIFY2(fecha.text().contains(QLatin1String("2024")), qPrintable(fecha.text()));
    fecha.selectAll();
    // Selecting everything and pressing Delete empties a nullable edit.
    QTest::keyClick(&fecha, Qt::Key_Delete);
    QVERIFY(fecha.isNull());
    // An invalid QDate is taken as empty too.
    fecha.setNullableDate(QDate());
    QVERIFY(fecha.isNull());

    // From empty, a typed digit starts a new date, taken whole when the field is left.
    fecha.clearDate();
    QTest::keyClick(&fecha, Qt::Key_1);
    // The digit shows on its own, while the value stays null until the field is left.
    QCOMPARE(fecha.text(), QStringLiteral("1"));
    QVERIFY(fecha.isNull());
}

void TestControles::fechaVaciaEnlazada() {
    widgets::DateEdit fecha;
    fecha.setNullable(true);
    widgets::Binder enlace(*tabla_);
    // FECHA is null in the row, so binding leaves the edit empty.
    enlace.bind(&fecha, QStringLiteral("FECHA"));
    QVERIFY(fecha.isNull());
    QCOMPARE(fecha.text(), QStringLiteral("Vacio"));
    tabla_->edit();
    // While the row is in edit, setting a date writes it to FECHA at once, and clearDate writes
    // null.
    fecha.setNullableDate(QDate(2023, 2, 1));
    QCOMPARE(tabla_->asDate(QStringLiteral("FECHA")), QDate(2023, 2, 1));
    fecha.clearDate();
    QVERIFY(tabla_->isNull(QStringLiteral("FECHA")));
    // Cancel discards both writes.
    tabla_->cancel();
}

void TestControles::colorDeFoco() {
    QWidget ventana;
    auto* edit = new QLineEdit(&ventana);
    auto* otro = new QLineEdit(&ventana);
    QPalette propia = edit->palette();
    propia.setColor(QPalette::Base, Qt::yellow);
    edit->setPalette(propia);
    // Only edit is given, so otro keeps the window's base colour. The returned FocusColour hangs
    // from ventana, the edit's parent.
    widgets::FocusColour* color = widgets::highlightOnFocus({edit});
    QVERIFY(color != nullptr);
    QCOMPARE(color->parent(), &ventana);
    // The focus colour is a fixed value that the test pins.
    QCOMPARE(widgets::focusColour(), QColor(0xF8, 0xC8, 0xAB));

    entrar(edit);
    QCOMPARE(edit->palette().color(QPalette::Base), widgets::focusColour());
    QCOMPARE(otro->palette().color(QPalette::Base), ventana.palette().color(QPalette::Base));
    // A leave toward a popup keeps the highlight.
    salir(edit, Qt::PopupFocusReason);
    QCOMPARE(edit->palette().color(QPalette::Base), widgets::focusColour());
    salir(edit);
    // A true leave restores the edit's own yellow palette, not the window's.
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::yellow));
}

QTEST_MAIN(TestControles)
#include "tst_controles.moc"
