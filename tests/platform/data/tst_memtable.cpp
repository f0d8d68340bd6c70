// In-memory report tables: typed columns, the cursor as loops use it, editing, cut texts,
// master-detail links, lookups, calculated columns and the client-side filter.
#include "platform/data/memtable.h"
#include "platform/db/database.h"

#include <QSignalSpy>
#include <QtTest>

using data::ColumnType;
using data::Dataset;
using data::MemTable;
using data::Money;

namespace {

// Appends a row, sets the given columns in the order listed, then posts it. Columns that are not
// named are left as the new row starts them.
void addRow(MemTable& t, const std::vector<std::pair<QString, QVariant>>& values) {
    t.append();
    for (const auto& [column, value] : values)
        t.setValue(column, value);
    t.post();
}

// Reads the column and then calls next() until atEnd() turns true. atEnd() is set by last() or by
// a next() that finds no further row, so the last row is still read, and the cursor is left on it.
// For rows 1, 2, 3 this gives {1, 2, 3}.
QList<int> idsOf(Dataset& t, const QString& column = QStringLiteral("ID")) {
    QList<int> ids;
    t.first();
    while (!t.atEnd()) {
        ids.append(t.asInt(column));
        t.next();
    }
    return ids;
}

} // namespace

// QtTest runs init() before every slot, so each test starts from a fresh, empty, open table with
// the five columns.
class TestMemTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cursorWalksLikeTheLoopsExpect();
    void editingAndCancel();
    void valuesTakeTheirColumnsType();
    void movingAwayPostsAnEditedRow();
    void masterDetailShowsTheCurrentMastersRows();
    void lookupAndCalculatedColumns();
    void filterOnAmountsAndTimes();

private:
    // Replaced in init(); the previous table is destroyed there, so no rows carry over from one
    // test to the next.
    std::unique_ptr<MemTable> table_;
};

void TestMemTable::init() {
    // With the C locale as default, displayText on a currency column uses a comma for groups and a
    // point for decimals, giving "1,500.00".
    QLocale::setDefault(QLocale::c());
    table_ = std::make_unique<MemTable>();
    table_->addColumn(QStringLiteral("ID"), ColumnType::Integer);
    // Width 10: longer text is cut to its first ten characters when set, as
    // valuesTakeTheirColumnsType checks.
    table_->addColumn(QStringLiteral("Concepto"), ColumnType::Text, 10);
    table_->addColumn(QStringLiteral("Monto"), ColumnType::Currency);
    table_->addColumn(QStringLiteral("Fecha"), ColumnType::Date);
    table_->addColumn(QStringLiteral("Hora"), ColumnType::Time);
    // Columns are added before open(); lookupAndCalculatedColumns closes the table before adding
    // more.
    table_->open();
}

void TestMemTable::cursorWalksLikeTheLoopsExpect() {
    MemTable& t = *table_;
    QVERIFY(t.isEmpty());
    // An empty table reports both ends at once, so a while (!atEnd()) loop runs zero times.
    QVERIFY(t.atStart() && t.atEnd());
    for (int id = 1; id <= 3; ++id)
        addRow(t, {{"ID", id}});
    QCOMPARE(idsOf(t), (QList<int>{1, 2, 3}));
    t.first();
    QVERIFY(t.atStart());
    // prior() on the first row does not move, and atStart() stays true.
    t.prior();
    QVERIFY(t.atStart());
    QCOMPARE(t.asInt("ID"), 1);
    t.last();
    QVERIFY(t.atEnd());
    QCOMPARE(t.asInt("ID"), 3);
    // Deleting the last row leaves the loop at its end.
    t.remove();
    // The cursor moves onto the new last row (ID 2), and atEnd() stays set.
    QVERIFY(t.atEnd());
    QCOMPARE(t.asInt("ID"), 2);
    QCOMPARE(t.rowCount(), 2);
    // A successful locate moves the cursor to the first matching row.
    QVERIFY(t.locate(QStringLiteral("ID"), 1));
    QCOMPARE(t.currentRow(), 0);
    // A failed locate leaves the cursor on the row it was on, index 0 here.
    QVERIFY(!t.locate(QStringLiteral("ID"), 9));
    QCOMPARE(t.currentRow(), 0);
    t.clear();
    QCOMPARE(t.rowCount(), 0);
}

void TestMemTable::editingAndCancel() {
    MemTable& t = *table_;
    addRow(t, {{"ID", 1}, {"Concepto", "Salario"}});
    addRow(t, {{"ID", 2}, {"Concepto", "Bono"}});
    t.first();
    t.edit();
    t.setValue("Concepto", "Otro");
    QCOMPARE(t.asString("Concepto"), QStringLiteral("Otro"));
    // cancel() restores the values the row had before edit().
    t.cancel();
    QCOMPARE(t.asString("Concepto"), QStringLiteral("Salario"));

    QSignalSpy inserted(&t, &Dataset::rowsInserted);
    QSignalSpy removed(&t, &Dataset::rowsRemoved);
    // The appended row is part of the rows at once: fetchedRowCount counts it (3), and
    // rowsInserted fires. cancel() takes it out again with rowsRemoved and returns to the
    // previously current row.
    t.append();
    QCOMPARE(t.state(), Dataset::State::Insert);
    QCOMPARE(t.fetchedRowCount(), 3);
    t.cancel();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(t.fetchedRowCount(), 2);
    QCOMPARE(t.asInt("ID"), 1); // back on the row that was current

    t.next();
    // insert() places the new row before the current one. After next() the current row is ID 2, so
    // posting 5 gives the order 1, 5, 2.
    t.insert();
    t.setValue("ID", 5);
    t.post();
    QCOMPARE(idsOf(t), (QList<int>{1, 5, 2}));
    // After post() the table is in Browse state, and setting a value without edit() throws.
    QVERIFY_THROWS_EXCEPTION(db::Error, t.setValue("ID", 7));
}

void TestMemTable::valuesTakeTheirColumnsType() {
    MemTable& t = *table_;
    t.append();
    // The text "12" is converted to the Integer column's type and stored as 12.
    t.setValue("ID", "12");
    t.setValue("Concepto", "Remuneración básica");
    // A currency value keeps four decimals, and halves are rounded away from zero: 1500.00005 is
    // 15000000.5 units, stored as raw 15000001. displayText then rounds to cents.
    t.setValue("Monto", 1500.00005);
    // A Date column keeps only the date part of a QDateTime.
    t.setValue("Fecha", QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    t.setText("Hora", "07:30");
    t.post();
    QCOMPARE(t.value("ID"), QVariant(12));
    QCOMPARE(t.asString("Concepto"), QStringLiteral("Remuneraci")); // cut to the column's ten characters
    QCOMPARE(t.asMoney("Monto"), Money::fromRaw(15000001));
    QCOMPARE(t.displayText("Monto"), QStringLiteral("1,500.00"));
    QCOMPARE(t.asDate("Fecha"), QDate(2024, 5, 1));
    QCOMPARE(t.asTime("Hora"), QTime(7, 30));

    t.edit();
    try {
        // Text that is not an amount throws db::Error whose message names the column. cancel()
        // afterwards leaves the edit state.
        t.setText("Monto", "doce");
        QFAIL("a word was taken as an amount");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains("Monto"), qPrintable(e.message()));
    }
    t.cancel();
}

void TestMemTable::movingAwayPostsAnEditedRow() {
    MemTable& t = *table_;
    addRow(t, {{"ID", 1}});
    addRow(t, {{"ID", 2}});
    t.first();
    t.edit();
    t.setValue("Concepto", "Cambiado");
    // Moving the cursor while editing posts the edit first and returns the table to Browse.
    t.next();
    QCOMPARE(t.state(), Dataset::State::Browse);
    t.first();
    QCOMPARE(t.asString("Concepto"), QStringLiteral("Cambiado"));
    // An untouched new row is dropped instead.
    t.append();
    t.first();
    QCOMPARE(t.rowCount(), 2);
}

void TestMemTable::masterDetailShowsTheCurrentMastersRows() {
    MemTable& master = *table_;
    MemTable detail;
    detail.addColumn(QStringLiteral("idEmpleado"), ColumnType::Integer);
    detail.addColumn(QStringLiteral("Item"), ColumnType::Text, 6);
    detail.open();
    // Links the master's ID to the detail's idEmpleado. From now on the detail shows only the rows
    // of the master's current row.
    detail.setMaster(&master, QStringLiteral("ID"), QStringLiteral("idEmpleado"));

    addRow(master, {{"ID", 10}});
    // Rows appended to the detail take idEmpleado from the current master row (10 here), as the
    // idsOf check later shows.
    addRow(detail, {{"Item", "A"}});
    addRow(detail, {{"Item", "B"}});
    addRow(master, {{"ID", 20}});
    addRow(detail, {{"Item", "C"}});

    // The master is now on ID 20, so only row C is visible.
    QCOMPARE(detail.rowCount(), 1);
    QCOMPARE(detail.asInt("idEmpleado"), 20);
    master.first();
    QCOMPARE(detail.rowCount(), 2);
    QCOMPARE(idsOf(detail, QStringLiteral("idEmpleado")), (QList<int>{10, 10}));
    // Passing nullptr removes the link, and all three detail rows show again.
    detail.setMaster(nullptr, QString(), QString());
    QCOMPARE(detail.rowCount(), 3);
}

void TestMemTable::lookupAndCalculatedColumns() {
    MemTable people;
    people.addColumn(QStringLiteral("ID_PERSONAL"), ColumnType::Integer);
    people.addColumn(QStringLiteral("NOMBRES"), ColumnType::Text, 50);
    people.open();
    addRow(people, {{"ID_PERSONAL", 1}, {"NOMBRES", "Ana"}});

    MemTable& t = *table_;
    // Lookup and calculated columns are added while the table is closed.
    t.close();
    // NOMBRES is read from the people row whose ID_PERSONAL equals this row's ID. When no such row
    // exists, the value is empty.
    t.addLookupColumn(QStringLiteral("NOMBRES"), QStringLiteral("ID"), people, QStringLiteral("ID_PERSONAL"),
                      QStringLiteral("NOMBRES"));
    t.addCalculatedColumn(QStringLiteral("Etiqueta"), ColumnType::Text, 60);
    int calls = 0;
    // The counter makes every calculation give a different label, so the checks below can tell a
    // recalculation from a kept value.
    t.setCalculateHandler([&calls](data::CalcRow& row) {
        ++calls;
        row.setValue("Etiqueta",
                     row.value("NOMBRES").toString() + QStringLiteral("#") + QString::number(calls));
    });
    t.open();
    addRow(t, {{"ID", 1}});
    addRow(t, {{"ID", 2}});

    t.first();
    QCOMPARE(t.asString("NOMBRES"), QStringLiteral("Ana"));
    const QString shown = t.asString("Etiqueta");
    QVERIFY(shown.startsWith(QStringLiteral("Ana#")));
    QCOMPARE(t.asString("Etiqueta"), shown); // the same row shown again keeps its values
    t.next();
    QCOMPARE(t.asString("NOMBRES"), QString()); // nobody has key 2
    t.first();
    // Leaving a row and coming back runs the handler again, so the counter suffix changes.
    QVERIFY2(t.asString("Etiqueta") != shown, "moving back to a row calculates it again");

    QSignalSpy derived(&t, &Dataset::derivedValuesChanged);
    people.first();
    people.edit();
    // Posting a change to the lookup source emits derivedValuesChanged on this table. The new name
    // shows without moving the cursor.
    people.setValue("NOMBRES", "Beatriz");
    people.post();
    QVERIFY(derived.count() >= 1);
    QCOMPARE(t.asString("NOMBRES"), QStringLiteral("Beatriz"));
    // A lookup column cannot be set; setValue throws even in the edit state.
    QVERIFY_THROWS_EXCEPTION(db::Error, (t.edit(), t.setValue("NOMBRES", "x")));
}

void TestMemTable::filterOnAmountsAndTimes() {
    MemTable& t = *table_;
    addRow(t, {{"ID", 1}, {"Monto", 100.5}, {"Hora", QTime(7, 59)}});
    // 100.4999 is below 100.5 and fails the first test, but it passes on Hora >= '08:00'. Row 3
    // has neither value and is left out.
    addRow(t, {{"ID", 2}, {"Monto", 100.4999}, {"Hora", QTime(8, 0)}});
    addRow(t, {{"ID", 3}});
    t.setFilter(QStringLiteral("Monto >= 100.5 or [Hora] >= '08:00'"));
    // setFilter() only stores the expression; rows are filtered once setFiltered(true) is called.
    QCOMPARE(t.rowCount(), 3); // not switched on yet
    t.setFiltered(true);
    QCOMPARE(idsOf(t), (QList<int>{1, 2}));
    // Changing the filter while filtering is on applies the new one at once.
    t.setFilter(QStringLiteral("Monto is null"));
    QCOMPARE(idsOf(t), (QList<int>{3}));
    t.setFiltered(false);
    QCOMPARE(t.rowCount(), 3);
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
