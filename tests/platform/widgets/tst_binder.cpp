// Controls bound to columns on the offscreen platform: they show the current row, follow moves
// and states, and what the operator types, ticks or picks goes into the field and is posted.
#include "platform/data/memtable.h"
#include "platform/data/table.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/timeedit.h"
#include "tests/support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using data::ColumnType;
using data::Dataset;
using data::MemTable;
using widgets::Binder;

// Each slot runs against a fresh two-row in-memory table built by init, which Qt Test calls before
// every test function, so one test's edits, filters or posts never carry over into the next.
class TestBinder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void lineEditFollowsTheCursorAndTheState();
    void typingPutsTheRowIntoEdit();
    void typingIntoABrowsingTableWithoutAutoEditChangesNothing();
    void textThatIsNotANumberStopsThePost();
    void refusedNumberKeepsItsTextAndStopsThePost_data();
    void refusedNumberKeepsItsTextAndStopsThePost();
    void checkBoxWritesSOrN();
    void lookupComboShowsTheListAndStoresTheKey();
    void dateEditShowsNullAsEmpty();
    void refusedDateStopsThePost();
    void gridAndTableMoveTogether();
    void windowFlowOnARealTable();

private:
    // Appends a row, fills five of the six columns and posts it, so FECHA stays null and the
    // cursor is left on the new row.
    void addRow(int id, const QString& name, const QVariant& amount, const QString& flag, int province);
    // Owned by the fixture and replaced in each init; the controls and binders in each test are
    // locals, so they are gone before the next table is built.
    std::unique_ptr<MemTable> table_;
};

void TestBinder::addRow(int id, const QString& name, const QVariant& amount, const QString& flag,
                        int province) {
    table_->append();
    table_->setValue("ID", id);
    table_->setValue("NOMBRE", name);
    table_->setValue("MONTO", amount);
    table_->setValue("ACTIVO", flag);
    table_->setValue("ID_PROVINCIA", province);
    table_->post();
}

void TestBinder::init() {
    // The C locale makes the comma the group separator and the dot the decimal point, which every
    // expected amount text and refusal below relies on.
    QLocale::setDefault(QLocale::c());
    table_ = std::make_unique<MemTable>();
    table_->addColumn(QStringLiteral("ID"), ColumnType::Integer);
    // NOMBRE is ten characters wide and ACTIVO one, so ACTIVO holds a single flag letter such as S
    // or N.
    table_->addColumn(QStringLiteral("NOMBRE"), ColumnType::Text, 10);
    table_->addColumn(QStringLiteral("MONTO"), ColumnType::Currency);
    table_->addColumn(QStringLiteral("ACTIVO"), ColumnType::Text, 1);
    table_->addColumn(QStringLiteral("ID_PROVINCIA"), ColumnType::Integer);
    table_->addColumn(QStringLiteral("FECHA"), ColumnType::Date);
    // The pattern formats amounts while browsing, so 1500 is shown as "1,500.00"; in Edit the
    // binder drops the group separators, as the check on "20.50" shows.
    table_->setDisplayPattern(QStringLiteral("MONTO"), QStringLiteral("###,##0.00"));
    table_->open();
    addRow(1, QStringLiteral("Ana"), 1500.0, QStringLiteral("S"), 2);
    addRow(2, QStringLiteral("Beto"), 20.5, QStringLiteral("N"), 9);
    // Every test starts browsing row 0: ID 1, Ana, 1500, flag S, province 2.
    table_->first();
}

void TestBinder::lineEditFollowsTheCursorAndTheState() {
    QLineEdit name;
    QLineEdit amount;
    Binder binder(*table_);
    binder.bind(&name, QStringLiteral("NOMBRE"));
    binder.bind(&amount, QStringLiteral("MONTO"));
    // Binding fills the control from the current row at once, without waiting for a move of the
    // cursor.
    QCOMPARE(name.text(), QStringLiteral("Ana"));
    // The field never cuts what is typed: a text wider than the column is the post's to refuse.
    QCOMPARE(name.maxLength(), 32767);
    QCOMPARE(amount.text(), QStringLiteral("1,500.00"));
    table_->next();
    QCOMPARE(name.text(), QStringLiteral("Beto"));
    table_->edit();
    QCOMPARE(amount.text(), QStringLiteral("20.50")); // no group separators to type over
    table_->setValue("NOMBRE", "Bruno");
    QCOMPARE(name.text(), QStringLiteral("Bruno"));
    // Cancel puts back the stored value, and the bound control follows it.
    table_->cancel();
    QCOMPARE(name.text(), QStringLiteral("Beto"));
    // A new row has no values, so the edit shows an empty string.
    table_->append();
    QCOMPARE(name.text(), QString());
}

void TestBinder::typingPutsTheRowIntoEdit() {
    QLineEdit name;
    QLineEdit amount;
    Binder binder(*table_);
    binder.bind(&name, QStringLiteral("NOMBRE"));
    binder.bind(&amount, QStringLiteral("MONTO"));
    name.selectAll();
    // With auto-edit on, the first keystroke puts the browsing table into Edit, and each keystroke
    // is written into the field.
    QTest::keyClicks(&name, QStringLiteral("Alba"));
    QCOMPARE(table_->state(), Dataset::State::Edit);
    QCOMPARE(name.text(), QStringLiteral("Alba"));
    QCOMPARE(table_->asString("NOMBRE"), QStringLiteral("Alba"));
    amount.selectAll();
    // The group comma in "1,234.5" is accepted; Money keeps 10000 raw units per unit, so 1234.5
    // becomes 12345000 and 1500 equals fromInteger(1500).
    QTest::keyClicks(&amount, QStringLiteral("1,234.5"));
    table_->post();
    QCOMPARE(table_->asMoney("MONTO"), data::Money::fromRaw(12345000));
    // After the post the display pattern applies again, and the separators and two decimals come
    // back.
    QCOMPARE(amount.text(), QStringLiteral("1,234.50"));
    // Clearing an edit empties the field.
    amount.selectAll();
    // Deleting all the text makes the field null rather than zero.
    QTest::keyClick(&amount, Qt::Key_Delete);
    QVERIFY(table_->isNull("MONTO"));
    table_->cancel();
}

void TestBinder::typingIntoABrowsingTableWithoutAutoEditChangesNothing() {
    QLineEdit name;
    Binder binder(*table_);
    // With auto-edit off, a keystroke while browsing is not taken, and the control is set back to
    // the row's value.
    binder.setAutoEdit(false);
    binder.bind(&name, QStringLiteral("NOMBRE"));
    QTest::keyClicks(&name, QStringLiteral("x"));
    QCOMPARE(table_->state(), Dataset::State::Browse);
    QCOMPARE(name.text(), QStringLiteral("Ana"));
}

void TestBinder::textThatIsNotANumberStopsThePost() {
    QLineEdit amount;
    Binder binder(*table_);
    binder.bind(&amount, QStringLiteral("MONTO"));
    table_->edit();
    amount.selectAll();
    // Text that is not a number stays in the control and is not stored; the refusal only surfaces
    // when the post throws db::Error naming the column.
    QTest::keyClicks(&amount, QStringLiteral("12abc"));
    QCOMPARE(amount.text(), QStringLiteral("12abc"));
    try {
        table_->post();
        QFAIL("text that is not a number was posted");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(QLatin1String("MONTO")), qPrintable(e.message()));
    }
    // A refused post leaves the row in Edit, so nothing is lost.
    QCOMPARE(table_->state(), Dataset::State::Edit);
    QCOMPARE(amount.text(), QStringLiteral("12abc")); // left for the operator to mend
    table_->cancel();
    // Cancel drops the refused text and shows the stored amount again.
    QCOMPARE(amount.text(), QStringLiteral("1,500.00"));
}

// While typed, "12,5" was "12" for a moment and the field took it; leaving the field, or typing in
// another one, must not make that the value.
void TestBinder::refusedNumberKeepsItsTextAndStopsThePost_data() {
    // Each row pairs what is typed with the exact message that both editFailed and the post must
    // give.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // The comma is the C locale's group separator, but unlike "1,234.5" it is not followed by
    // three digits, so the whole text is refused rather than read as 12.5 or 125.
    QTest::newRow("comma where the machine groups") << "12,5"
                                                    << "El valor \"12,5\" no es válido para el campo MONTO.";
    // Five decimals is one more than the four that MONTO keeps.
    QTest::newRow("finer than the column") << "7.00001"
                                           << "El campo MONTO admite hasta 4 decimales.";
}

void TestBinder::refusedNumberKeepsItsTextAndStopsThePost() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QLineEdit name;
    QLineEdit amount;
    Binder binder(*table_);
    binder.bind(&name, QStringLiteral("NOMBRE"));
    binder.bind(&amount, QStringLiteral("MONTO"));
    // editFailed carries the refusal message as its first argument.
    QSignalSpy failed(&binder, &Binder::editFailed);
    amount.selectAll();
    QTest::keyClicks(&amount, typed);
    emit amount.editingFinished(); // the clerk leaves the field
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), refusal);
    QCOMPARE(amount.text(), typed);
    // Typing in another control refreshes the row's controls, and the refused text must survive
    // that refresh.
    name.selectAll();
    QTest::keyClicks(&name, QStringLiteral("Alba"));
    QCOMPARE(amount.text(), typed);
    try {
        table_->post();
        QFAIL("a refused number was posted");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), refusal);
    }
    QCOMPARE(table_->state(), Dataset::State::Edit);
    table_->cancel();
    // Cancel restores the stored 1500, which the refused text never replaced.
    QCOMPARE(table_->asMoney("MONTO"), data::Money::fromInteger(1500));
    QCOMPARE(amount.text(), QStringLiteral("1,500.00"));
}

void TestBinder::checkBoxWritesSOrN() {
    QCheckBox active;
    Binder binder(*table_);
    binder.bind(&active, QStringLiteral("ACTIVO"));
    // Ana's S shows as checked.
    QVERIFY(active.isChecked());
    // A click writes N and, through auto-edit, puts the row into Edit.
    active.click();
    QCOMPARE(table_->asString("ACTIVO"), QStringLiteral("N"));
    table_->post();
    // After the post and a move away and back, the box is still unchecked, so the N was stored.
    table_->next();
    QVERIFY(!active.isChecked());
    table_->prior();
    QVERIFY(!active.isChecked());
}

void TestBinder::lookupComboShowsTheListAndStoresTheKey() {
    MemTable provinces;
    provinces.addColumn(QStringLiteral("ID_PROVINCIA"), ColumnType::Integer);
    provinces.addColumn(QStringLiteral("DESCRIPCION"), ColumnType::Text, 30);
    provinces.open();
    for (const auto& [id, name] : {std::pair{1, "San José"}, std::pair{2, "Alajuela"}}) {
        provinces.append();
        provinces.setValue("ID_PROVINCIA", id);
        provinces.setValue("DESCRIPCION", name);
        provinces.post();
    }
    QComboBox combo;
    Binder binder(*table_);
    // The items come from the provinces table, showing DESCRIPCION and holding ID_PROVINCIA as
    // item data, which is the key written to the bound field.
    binder.bind(&combo, QStringLiteral("ID_PROVINCIA"), provinces, QStringLiteral("ID_PROVINCIA"),
                QStringLiteral("DESCRIPCION"));
    QCOMPARE(combo.count(), 2);
    // Ana's province 2 is shown as Alajuela.
    QCOMPARE(combo.currentText(), QStringLiteral("Alajuela"));
    table_->next();
    QCOMPARE(combo.currentIndex(), -1); // province 9 is not in the list
    // The combo is shown and exposed so that the key press reaches it; Key_Down from no selection
    // picks an item and writes its key through auto-edit.
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(table_->state(), Dataset::State::Edit);
    QCOMPARE(table_->asInt("ID_PROVINCIA"), combo.currentData().toInt());
    table_->cancel();

    // A row posted to the list after binding becomes a third item, so the combo follows the list
    // table.
    provinces.append();
    provinces.setValue("ID_PROVINCIA", 3);
    provinces.setValue("DESCRIPCION", "Cartago");
    provinces.post();
    QCOMPARE(combo.count(), 3);
}

void TestBinder::dateEditShowsNullAsEmpty() {
    widgets::DateEdit date;
    date.setNullable(true);
    // The preset date shows that binding replaces it with the null FECHA of Ana's row.
    date.setDate(QDate(2020, 1, 1));
    Binder binder(*table_);
    binder.bind(&date, QStringLiteral("FECHA"));
    QVERIFY(date.isNull());
    QCOMPARE(date.text(), QStringLiteral("Vacio"));
    // Picking a date writes it into the field, and clearDate writes null.
    date.setDate(QDate(2024, 5, 1));
    QCOMPARE(table_->asDate("FECHA"), QDate(2024, 5, 1));
    date.clearDate();
    QVERIFY(table_->isNull("FECHA"));
    table_->cancel();
}

// A date whose text was refused stops every post of the row, whatever asked for it (a save, a move
// to another row): the field's old date is never stored in its place. The text stays through a
// refresh of the row's other controls.
void TestBinder::refusedDateStopsThePost() {
    widgets::DateEdit date;
    QLineEdit name;
    Binder binder(*table_);
    binder.bind(&date, QStringLiteral("FECHA"));
    binder.bind(&name, QStringLiteral("NOMBRE"));
    table_->edit();
    // A stored date is posted first, so that a refused text later has an old date it could wrongly
    // fall back to.
    table_->setValue("FECHA", QDate(2024, 5, 1));
    table_->post();
    QCOMPARE(date.text(), QStringLiteral("01/05/2024"));

    table_->edit();
    // The typed x makes the name Anax; it must still be posted once the date is mended.
    QTest::keyClicks(&name, QStringLiteral("x"));
    date.selectAll();
    QTest::keyClicks(&date, QStringLiteral("31/11/2024"));
    // November has 30 days, so commitText refuses the 31st and returns false.
    QVERIFY(!date.commitText());
    binder.refresh();
    QCOMPARE(date.text(), QStringLiteral("31/11/2024"));
    // Both ways of posting are tried, a plain post and a move with next(); each throws the date
    // message and leaves row 0 in Edit.
    for (const bool moving : {false, true}) {
        try {
            if (moving)
                table_->next();
            else
                table_->post();
            QFAIL("a refused date was posted");
        } catch (const db::Error& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("\"31/11/2024\" no es una fecha válida. Escríbala como día, mes y "
                                    "año, por ejemplo 15/03/2024."));
        }
        QCOMPARE(table_->state(), Dataset::State::Edit);
        QCOMPARE(table_->currentRow(), 0);
    }
    date.selectAll();
    QTest::keyClicks(&date, QStringLiteral("30/11/2024"));
    // Once a valid date is committed, the post stores it together with the name typed earlier.
    QVERIFY(date.commitText());
    table_->post();
    QCOMPARE(table_->asDate("FECHA"), QDate(2024, 11, 30));
    QCOMPARE(table_->asString("NOMBRE"), QStringLiteral("Anax"));
}

void TestBinder::gridAndTableMoveTogether() {
    data::TableModel model(table_.get());
    QTableView view;
    view.setModel(&model);
    Binder binder(*table_);
    // The view is bound to the same table, so the view's current row and the table's cursor follow
    // each other both ways.
    binder.bind(&view);
    QCOMPARE(view.currentIndex().row(), 0);
    table_->next();
    QCOMPARE(view.currentIndex().row(), 1);
    view.setCurrentIndex(model.index(0, 1));
    QCOMPARE(table_->currentRow(), 0);
    // The filter leaves one row, so the view moves to row 0 and the cursor lands on ID 2.
    table_->setFilter(QStringLiteral("ID=2"));
    table_->setFiltered(true);
    QCOMPARE(view.currentIndex().row(), 0);
    QCOMPARE(table_->asInt("ID"), 2);
}

// A window's way: controls bound, table put in insert, fields typed, posted.
void TestBinder::windowFlowOnARealTable() {
    testsupport::TestDatabase database;
    database.exec(QStringLiteral("create table PERIODOS_T (ID_PERIODO integer not null primary key, "
                                 "DESCRIPCION varchar(100) not null, HORA_ENTRADA time not null)"));
    database.exec(QStringLiteral("create generator GEN_PERIODOS_T"));
    // Rows are read through one transaction and posted through the other, which the after-post
    // hook commits.
    db::Transaction read(database.connection());
    db::Transaction write(database.connection());
    data::Table periods(database.connection(), read, &write, QStringLiteral("PERIODOS_T"),
                        {QStringLiteral("ID_PERIODO")}, QStringLiteral("GEN_PERIODOS_T"));
    // After each post the write transaction is started if needed and committed, then the table is
    // refreshed.
    periods.setAfterPost([&write](Dataset& d) {
        write.ensureStarted();
        write.commit();
        d.refresh();
    });
    periods.open();
    QLineEdit description;
    widgets::TimeEdit entry;
    Binder binder(periods);
    binder.bind(&description, QStringLiteral("DESCRIPCION"));
    binder.bind(&entry, QStringLiteral("HORA_ENTRADA"));

    periods.append();
    QTest::keyClicks(&description, QStringLiteral("Tarde"));
    entry.setTime(QTime(7, 30));
    // The post takes ID_PERIODO from GEN_PERIODOS_T; the first value of the fresh generator is 1.
    periods.post();
    QCOMPARE(periods.asInt("ID_PERIODO"), 1);
    QCOMPARE(description.text(), QStringLiteral("Tarde"));

    // A separate transaction reads the committed row; the concatenation renders the time as text,
    // "07:30:00.0000".
    db::Transaction check(database.connection());
    QCOMPARE(
        db::queryValue(check, QStringLiteral("select DESCRIPCION || ' ' || HORA_ENTRADA from PERIODOS_T"))
            .toString(),
        QStringLiteral("Tarde 07:30:00.0000"));
    check.commit();
    read.commit();
}

QTEST_MAIN(TestBinder)
#include "tst_binder.moc"
