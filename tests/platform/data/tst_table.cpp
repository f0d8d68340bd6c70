// Table objects against a real database: keys from generators, refusals before the server, the
// server's own errors, refresh, client-side filters, server-side conditions, lookups, calculated
// columns, and writes that touch exactly the row and the columns they should.
#include "platform/data/table.h"
#include "tests/support/testdatabase.h"

#include <QSignalSpy>
#include <QtTest>

using data::Dataset;
using data::Table;

// All tests share one TestDatabase and its connection. Each test gets its own table and generator,
// plus a read and a write transaction made fresh in init().
class TestTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void generatorGivesTheKeyOfAnEmptyKeyColumn();
    void refusalsBeforeTheServer();
    void failedPostKeepsTheRowAndTheServersMessage();
    void refreshStaysOnTheCurrentRow();
    void shownRowsReplaceThoseRead();
    void clientFilter_data();
    void clientFilter();
    void serverCondition();
    void lookupFindsNothingAndIsEmpty();
    void calculatedColumnIsRecomputedOnScroll();
    void updateAndDeleteTouchExactlyOneRow();
    void rowsAreFetchedAsNeeded();
    void writesWithoutUpdateTransactionCommitAtOnce();

private:
    // Builds a Table on the test's table, keyed on ID, with the matching generator, and adds
    // handlers that commit and re-read after every post and delete.
    std::unique_ptr<Table> makeTable(db::Transaction* update);
    // Reads one value through a separate connection and transaction, so only committed data is
    // seen.
    QVariant scalar(const QString& sql);
    // Runs a statement on a separate connection and commits it. The Table under test sees the
    // change only after it reads again.
    void otherAttachment(const QString& sql);
    void fillSample();

    // Created once in initTestCase and dropped in cleanupTestCase; the tables T1, T2, … stay
    // inside it.
    std::unique_ptr<testsupport::TestDatabase> db_;
    std::unique_ptr<db::Transaction> read_;
    // Passed to makeTable as the update transaction; the after-post and after-delete handlers
    // commit it.
    std::unique_ptr<db::Transaction> write_;
    QString name_;
    // Numbers the tables so that no two tests in a run share a name.
    int serial_ = 0;
};

void TestTable::initTestCase() {
    // Fixes the default locale so that text the tests compare, such as amounts and filter values,
    // does not depend on the machine.
    QLocale::setDefault(QLocale::c());
    db_ = std::make_unique<testsupport::TestDatabase>();
}

void TestTable::cleanupTestCase() {
    db_.reset();
}

// Each test gets a table of its own, so no test sees another's rows.
void TestTable::init() {
    name_ = QStringLiteral("T%1").arg(++serial_);
    // NOMBRE is required and ten characters wide, and ACTIVO defaults to 'S'.
    // refusalsBeforeTheServer and generatorGivesTheKeyOfAnEmptyKeyColumn rely on these.
    db_->exec(QStringLiteral("create table %1 (ID integer not null primary key, NOMBRE varchar(10) not null, "
                             "ACTIVO char(1) default 'S', MONTO numeric(15,2), FECHA date, NOTA varchar(20))")
                  .arg(name_));
    // Named GEN_ plus the table name, which is the generator name makeTable and
    // writesWithoutUpdateTransactionCommitAtOnce pass to Table.
    db_->exec(QStringLiteral("create generator GEN_%1").arg(name_));
    read_ = std::make_unique<db::Transaction>(db_->connection());
    write_ = std::make_unique<db::Transaction>(db_->connection());
}

void TestTable::cleanup() {
    // The write transaction is dropped first; the read transaction is committed only if it is
    // still active, then dropped.
    write_.reset();
    if (read_ && read_->isActive())
        read_->commit();
    read_.reset();
}

// As the data module does after every post and delete: commit the write, then read again.
std::unique_ptr<Table> TestTable::makeTable(db::Transaction* update) {
    auto t = std::make_unique<Table>(db_->connection(), *read_, update, name_,
                                     QStringList{QStringLiteral("ID")}, QStringLiteral("GEN_") + name_);
    // ensureStarted() makes sure there is a started transaction to commit even when nothing began
    // one. The refresh then shows what the server now holds, including changes made by others.
    auto commit = [this](Dataset& d) {
        write_->ensureStarted();
        write_->commit();
        d.refresh();
    };
    t->setAfterPost(commit);
    t->setAfterDelete(commit);
    return t;
}

QVariant TestTable::scalar(const QString& sql) {
    // A new connection with the same options counts as another attachment, so uncommitted work of
    // the test's connection stays invisible to it.
    db::Connection c;
    c.attach(db_->options());
    db::Transaction t(c);
    const QVariant v = db::queryValue(t, sql);
    t.commit();
    return v;
}

void TestTable::otherAttachment(const QString& sql) {
    db::Connection c;
    c.attach(db_->options());
    db::Transaction t(c);
    db::Statement s(t, sql);
    s.execute();
    t.commit();
}

// Four rows with the gaps the filter and lookup tests need: row 3 has null ACTIVO and FECHA and a
// quote in NOTA, and row 4 has a null MONTO.
void TestTable::fillSample() {
    db_->exec(QStringLiteral("insert into %1 (ID, NOMBRE, ACTIVO, MONTO, FECHA, NOTA) values "
                             "(1, 'Ana', 'S', 100.50, '2024-01-15', null)")
                  .arg(name_));
    db_->exec(QStringLiteral("insert into %1 values (2, 'Beto', 'N', 0, '2024-02-01', 'x')").arg(name_));
    db_->exec(QStringLiteral("insert into %1 values (3, 'Ciro', null, 250, null, 'O''Hara')").arg(name_));
    db_->exec(QStringLiteral("insert into %1 values (4, 'Dora', 'S', null, '2024-01-31', 'y')").arg(name_));
}

namespace {

// Walks the rows the same way as idsOf in tst_memtable.cpp: first(), then read and next() until
// atEnd().
QList<int> ids(Dataset& t) {
    QList<int> out;
    t.first();
    while (!t.atEnd()) {
        out.append(t.asInt("ID"));
        t.next();
    }
    return out;
}

} // namespace

void TestTable::generatorGivesTheKeyOfAnEmptyKeyColumn() {
    // The generator now stands at 41, so the next key it gives is 42.
    db_->exec(QStringLiteral("set generator GEN_%1 to 41").arg(name_));
    auto t = makeTable(write_.get());
    t->open();
    t->append();
    // The new row already shows ACTIVO's server default before anything is set.
    QCOMPARE(t->asString("ACTIVO"), QStringLiteral("S")); // the column's default shows at once
    t->setValue("NOMBRE", "Ana");
    // ID was left empty, so post takes the next generator value, 42.
    t->post();
    QCOMPARE(t->asInt("ID"), 42);
    // Committed by the handler: another attachment sees it as soon as post returns.
    QCOMPARE(scalar(QStringLiteral("select NOMBRE from %1 where ID = 42").arg(name_)).toString(),
             QStringLiteral("Ana"));

    t->append();
    t->setValue("ID", 100);
    t->setValue("NOMBRE", "Beto");
    t->post();
    QCOMPARE(t->asInt("ID"), 100);
    QCOMPARE(scalar(QStringLiteral("select count(*) from %1 where ID = 100").arg(name_)).toInt(), 1);
    // An explicit ID of 100 draws no generator value. gen_id(…, 0) reads the generator without
    // advancing it and still finds 42.
    QCOMPARE(scalar(QStringLiteral("select gen_id(GEN_%1, 0) from rdb$database").arg(name_)).toInt(), 42);
}

void TestTable::refusalsBeforeTheServer() {
    auto t = makeTable(write_.get());
    t->open();
    t->append();
    // MONTO is set but the required NOMBRE is not, so post is refused by the Table with a Spanish
    // message.
    t->setValue("MONTO", 12.5);
    try {
        t->post();
        QFAIL("a row without its required name was posted");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), QStringLiteral("El campo NOMBRE debe tener un valor."));
    }
    // After a refused post, the row stays in Insert state with the values already entered.
    QCOMPARE(t->state(), Dataset::State::Insert);
    QCOMPARE(t->asDouble("MONTO"), 12.5);

    // "Demasiado largo" has 15 characters against the column's 10.
    t->setValue("NOMBRE", "Demasiado largo");
    try {
        t->post();
        QFAIL("a name wider than its column was posted");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), QStringLiteral("El campo NOMBRE admite como máximo 10 caracteres."));
    }
    // U+2603 is the character that NOMBRE cannot hold, and the message names the column.
    t->setValue("NOMBRE", QStringLiteral("Ana \u2603"));
    try {
        t->post();
        QFAIL("a character the database cannot hold was posted");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(QLatin1String("NOMBRE")), qPrintable(e.message()));
    }
    // None of it reached the server, not even a generator value.
    QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(name_)).toInt(), 0);
    // A generator value of 0 means post drew no key for the refused row.
    QCOMPARE(scalar(QStringLiteral("select gen_id(GEN_%1, 0) from rdb$database").arg(name_)).toInt(), 0);
}

void TestTable::failedPostKeepsTheRowAndTheServersMessage() {
    fillSample();
    auto t = makeTable(write_.get());
    t->open();
    t->append();
    t->setValue("ID", 1);
    t->setValue("NOMBRE", "Repetido");
    try {
        t->post();
        QFAIL("a repeated key was posted");
    } catch (const db::Error& e) {
        // The duplicate key is refused by the server itself. The error reports a unique violation,
        // and the row stays editable, so a new ID can be tried.
        QVERIFY(e.isUniqueViolation());
        QVERIFY2(e.message().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive) ||
                     e.message().contains(QLatin1String("unique"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
    QCOMPARE(t->state(), Dataset::State::Insert);
    QCOMPARE(t->asString("NOMBRE"), QStringLiteral("Repetido"));
    t->setValue("ID", 9);
    t->post();
    QCOMPARE(scalar(QStringLiteral("select NOMBRE from %1 where ID = 9").arg(name_)).toString(),
             QStringLiteral("Repetido"));
}

void TestTable::refreshStaysOnTheCurrentRow() {
    fillSample();
    auto t = makeTable(write_.get());
    t->setStatement(QStringLiteral("select * from %1 order by ID").arg(name_));
    t->open();
    // ID 3 is at index 2 in ID order. After the other attachment inserts ID 0, the refresh keeps
    // the cursor on ID 3, which is now at index 3 of 5 rows.
    QVERIFY(t->moveToKey(3));
    otherAttachment(QStringLiteral("insert into %1 (ID, NOMBRE) values (0, 'Cero')").arg(name_));
    t->refresh();
    QCOMPARE(t->asInt("ID"), 3);
    QCOMPARE(t->currentRow(), 3);
    QCOMPARE(t->rowCount(), 5);

    // The current row deleted elsewhere: the row that took its place.
    otherAttachment(QStringLiteral("delete from %1 where ID = 3").arg(name_));
    // With ID 3 gone, the cursor lands on the next row, ID 4.
    t->refresh();
    QCOMPARE(t->asInt("ID"), 4);

    // The last row deleted elsewhere: the new last row.
    t->last();
    otherAttachment(QStringLiteral("delete from %1 where ID = 4").arg(name_));
    t->refresh();
    // Rows 0, 1 and 2 remain, and the cursor moves to the new last row.
    QCOMPARE(t->asInt("ID"), 2);
    QCOMPARE(t->rowCount(), 3);
}

// Rows a caller read and wrote itself are shown as a read would give them, without one; rows that
// lack a column of the table are refused whole.
void TestTable::shownRowsReplaceThoseRead() {
    fillSample();
    auto t = makeTable(write_.get());
    t->setStatement(QStringLiteral("select * from %1 order by ID").arg(name_));
    t->open();
    QVERIFY(t->moveToKey(3));
    // The column names are given in a different order from the table's, with NOTA first.
    const QStringList columnas{QStringLiteral("NOTA"),   QStringLiteral("ID"),    QStringLiteral("NOMBRE"),
                               QStringLiteral("ACTIVO"), QStringLiteral("MONTO"), QStringLiteral("FECHA")};
    const std::vector<QVariantList> filas{{QVariant(), 1, QStringLiteral("Ana"), QStringLiteral("S"),
                                           QVariant::fromValue(db::Numeric{9900, 2}), QDate(2024, 1, 15)},
                                          {QStringLiteral("z"), 3, QStringLiteral("Ciro"), QVariant(),
                                           QVariant::fromValue(db::Numeric{100, 2}), QVariant()}};
    // The execution counter is recorded to show that showRows sends nothing to the server.
    const std::uint64_t antes = db::counters().executions;
    // Without NOTA the list lacks one of the table's columns, so showRows returns false and leaves
    // the four rows and the current row as they were.
    QVERIFY(!t->showRows(columnas.mid(1), filas));
    QCOMPARE(t->rowCount(), 4);
    QCOMPARE(t->asString("NOTA"), QStringLiteral("O'Hara"));

    QVERIFY(t->showRows(columnas, filas));
    QCOMPARE(db::counters().executions, antes);
    // The cursor stays on key 3, which is among the shown rows, and the values now come from the
    // given lists. Rows 2 and 4 are no longer shown.
    QCOMPARE(t->asInt("ID"), 3);
    QCOMPARE(t->asString("NOTA"), QStringLiteral("z"));
    QCOMPARE(t->asMoney("MONTO"), data::Money::fromNumeric(db::Numeric{100, 2}));
    QCOMPARE(ids(*t), QList<int>({1, 3}));
    // What the rows were shown in place of is not read on after them; a refresh reads them all.
    t->refresh();
    QCOMPARE(ids(*t), QList<int>({1, 2, 3, 4}));
    QVERIFY(t->moveToKey(3));
    QCOMPARE(t->asString("NOTA"), QStringLiteral("O'Hara"));
}

// error is empty for a valid filter. Otherwise it holds part of the message the filter must fail
// with, and no rows are checked.
void TestTable::clientFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("error");
    const QString none;
    QTest::newRow("flag") << "ACTIVO='S'" << QList<int>{1, 4} << none;
    // Row 3's ACTIVO is null and still passes <> 'N'.
    QTest::newRow("not N lets a null through") << "ACTIVO<>'N'" << QList<int>{1, 3, 4} << none;
    QTest::newRow("key") << "ID=2" << QList<int>{2} << none;
    QTest::newRow("bracketed names, any case") << "[id] > 1 and [Id] <= 3" << QList<int>{2, 3} << none;
    QTest::newRow("parentheses") << "(ACTIVO='S' or ACTIVO='N') and MONTO > 50" << QList<int>{1} << none;
    // Dates in a filter are written day/month/year.
    QTest::newRow("date range") << "[FECHA] >= '01/01/2024' and [FECHA] <= '31/01/2024'" << QList<int>{1, 4}
                                << none;
    QTest::newRow("doubled quote") << "NOTA = 'O''Hara'" << QList<int>{3} << none;
    QTest::newRow("not") << "not (ID = 1)" << QList<int>{2, 3, 4} << none;
    // 100.50 in numeric(15,2) equals 100.5.
    QTest::newRow("exact decimal") << "MONTO = 100.5" << QList<int>{1} << none;
    QTest::newRow("is null") << "fecha is null" << QList<int>{3} << none;
    QTest::newRow("open quote") << "ACTIVO='S" << QList<int>{} << "falta la comilla";
    QTest::newRow("missing value") << "ID = " << QList<int>{} << "se esperaba un campo o un valor";
    QTest::newRow("open parenthesis") << "(ID=1" << QList<int>{} << "falta el paréntesis";
    QTest::newRow("missing comparison") << "ID 1" << QList<int>{} << "se esperaba una comparación";
    QTest::newRow("unknown field") << "SUELDO=1" << QList<int>{} << "nombra el campo SUELDO, que no existe";
    QTest::newRow("impossible date") << "FECHA > '31/02/2024'" << QList<int>{} << "la fecha \"31/02/2024\"";
}

void TestTable::clientFilter() {
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    QFETCH(QString, error);
    fillSample();
    auto t = makeTable(write_.get());
    t->setStatement(QStringLiteral("select * from %1 order by ID").arg(name_));
    t->open();
    // A working filter is switched on first, so a refused filter can be shown to leave it and its
    // four rows in place.
    t->setFilter(QStringLiteral("ID > 0"));
    t->setFiltered(true);
    if (!error.isEmpty()) {
        try {
            t->setFilter(filter);
            QFAIL("the filter was taken");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            // The message quotes the filter text, or for an unknown field names that field.
            QVERIFY2(e.message().contains(filter.trimmed()) || e.message().contains(QLatin1String("SUELDO")),
                     qPrintable(e.message()));
        }
        QCOMPARE(t->filter(), QStringLiteral("ID > 0")); // the previous filter stays
        QCOMPARE(t->rowCount(), 4);
        return;
    }
    t->setFilter(filter);
    QCOMPARE(ids(*t), expected);
    t->setFiltered(false);
    QCOMPARE(t->rowCount(), 4);
}

void TestTable::serverCondition() {
    fillSample();
    auto t = makeTable(write_.get());
    t->open();
    // Each server read of the rows emits rowsReset, so the spy counts reads.
    QSignalSpy resets(t.get(), &Dataset::rowsReset);
    const data::Parameters january{{QStringLiteral("desde"), QDate(2024, 1, 1)},
                                   {QStringLiteral("hasta"), QDate(2024, 1, 31)}};
    // In January, FECHA matches rows 1 (Jan 15) and 4 (Jan 31).
    t->setCondition(QStringLiteral("FECHA between :desde and :hasta"), january);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(t->rowCount(), 2);

    otherAttachment(
        QStringLiteral("insert into %1 (ID, NOMBRE, FECHA) values (5, 'Eva', '2024-01-20')").arg(name_));
    // The same condition with the same values causes no new read, so Eva, inserted elsewhere, is
    // not seen yet.
    t->setCondition(QStringLiteral("FECHA between :desde and :hasta"), january);
    QCOMPARE(resets.count(), 1); // the same condition does not read again
    QCOMPARE(t->rowCount(), 2);
    // Widening the range to Feb 29 reads again and finds rows 1, 2, 4 and 5.
    t->setCondition(
        QStringLiteral("FECHA between :desde and :hasta"),
        {{QStringLiteral("desde"), QDate(2024, 1, 1)}, {QStringLiteral("hasta"), QDate(2024, 2, 29)}});
    QCOMPARE(resets.count(), 2);
    QCOMPARE(t->rowCount(), 4);

    // Values travel as parameters, so a quote cannot change the statement.
    t->setCondition(QStringLiteral("NOTA = :nota"), {{QStringLiteral("nota"), QStringLiteral("O'Hara")}});
    QCOMPARE(ids(*t), QList<int>{3});

    // A statement with its own WHERE and ORDER BY keeps both.
    t->setStatement(
        QStringLiteral("select * from %1 where ID > :desde or ID = 1 order by ID desc").arg(name_),
        {{QStringLiteral("desde"), 2}});
    t->setCondition(QStringLiteral("ACTIVO = :a"), {{QStringLiteral("a"), QStringLiteral("S")}});
    QCOMPARE(ids(*t), (QList<int>{5, 4, 1})); // 5 took the column default S
    // Without the condition, the statement alone is read again with its own WHERE and ORDER BY.
    t->clearCondition();
    QCOMPARE(ids(*t), (QList<int>{5, 4, 3, 1}));
}

void TestTable::lookupFindsNothingAndIsEmpty() {
    fillSample();
    auto people = makeTable(write_.get());
    // The filter leaves only rows 1 and 4 visible to the lookup below.
    people->setFilter(QStringLiteral("ACTIVO='S'"));
    people->setFiltered(true);
    people->open();

    const QString marks = name_ + QStringLiteral("_M");
    db_->exec(QStringLiteral("create table %1 (ID_MARCA integer not null primary key, ID_PERSONAL integer)")
                  .arg(marks));
    db_->exec(QStringLiteral("insert into %1 values (1, 1)").arg(marks));
    db_->exec(QStringLiteral("insert into %1 values (2, 99)").arg(marks));
    db_->exec(QStringLiteral("insert into %1 values (3, 2)").arg(marks));
    Table t(db_->connection(), *read_, write_.get(), marks, {QStringLiteral("ID_MARCA")});
    // NOMBRES is NOMBRE from the people row whose ID equals this row's ID_PERSONAL. When no row
    // matches, the value is null.
    t.addLookupColumn(QStringLiteral("NOMBRES"), QStringLiteral("ID_PERSONAL"), *people, QStringLiteral("ID"),
                      QStringLiteral("NOMBRE"));
    t.setStatement(QStringLiteral("select * from %1 order by ID_MARCA").arg(marks));
    t.open();
    QCOMPARE(t.asString("NOMBRES"), QStringLiteral("Ana"));
    t.next();
    QVERIFY(t.isNull("NOMBRES")); // no employee 99
    t.next();
    QVERIFY(t.isNull("NOMBRES")); // employee 2 is not among the filtered rows
    // Once the filter is off, the lookup on mark 3 finds employee 2 without moving the cursor.
    people->setFiltered(false);
    QCOMPARE(t.asString("NOMBRES"), QStringLiteral("Beto"));
}

void TestTable::calculatedColumnIsRecomputedOnScroll() {
    fillSample();
    auto t = makeTable(write_.get());
    t->setStatement(QStringLiteral("select * from %1 order by ID").arg(name_));
    t->addCalculatedColumn(QStringLiteral("Etiqueta"), data::ColumnType::Text, 30);
    QString suffix = QStringLiteral("a");
    // The handler reads suffix by reference, so each calculation uses suffix as it is when the row
    // is calculated.
    t->setCalculateHandler([&suffix](data::CalcRow& row) {
        row.setValue("Etiqueta", row.value("NOMBRE").toString() + QLatin1Char('-') + suffix);
    });
    t->open();
    QCOMPARE(t->asString("Etiqueta"), QStringLiteral("Ana-a"));
    suffix = QStringLiteral("b");
    t->next();
    QCOMPARE(t->asString("Etiqueta"), QStringLiteral("Beto-b"));
    t->prior();
    // Coming back to row 1 calculates it again and picks up the new suffix "b".
    QCOMPARE(t->asString("Etiqueta"), QStringLiteral("Ana-b"));
    t->edit();
    t->setValue("NOMBRE", "Ariel");
    // setValue during an edit recalculates the buffer at once.
    QCOMPARE(t->asString("Etiqueta"), QStringLiteral("Ariel-b")); // the edit buffer is calculated too
    t->cancel();
}

void TestTable::updateAndDeleteTouchExactlyOneRow() {
    fillSample();
    auto t = makeTable(write_.get());
    t->setStatement(QStringLiteral("select * from %1 order by ID").arg(name_));
    t->open();
    QVERIFY(t->moveToKey(2));
    t->edit();
    // Meanwhile another attachment changes a column this edit leaves alone.
    otherAttachment(QStringLiteral("update %1 set NOTA = 'otra' where ID = 2").arg(name_));
    t->setValue("NOMBRE", "Bruno");
    t->post();
    QCOMPARE(
        scalar(QStringLiteral("select NOMBRE || '/' || NOTA from %1 where ID = 2").arg(name_)).toString(),
        QStringLiteral("Bruno/otra"));
    QCOMPARE(
        scalar(QStringLiteral("select list(NOMBRE, ',') from (select NOMBRE from %1 order by ID)").arg(name_))
            .toString(),
        QStringLiteral("Ana,Bruno,Ciro,Dora"));
    QCOMPARE(t->asString("NOTA"), QStringLiteral("otra")); // the refresh after the commit

    QVERIFY(t->moveToKey(3));
    // Only ID 3 is deleted, and after the refresh the cursor rests on ID 4.
    t->remove();
    QCOMPARE(scalar(QStringLiteral("select list(ID, ',') from (select ID from %1 order by ID)").arg(name_))
                 .toString(),
             QStringLiteral("1,2,4"));
    QCOMPARE(t->asInt("ID"), 4);
}

void TestTable::rowsAreFetchedAsNeeded() {
    {
        db::Transaction fill(db_->connection());
        // One statement is bound again for each row. All 1000 rows are committed before the table
        // opens.
        db::Statement insert(fill, QStringLiteral("insert into %1 (ID, NOMBRE) values (:id, :n)").arg(name_));
        for (int i = 1; i <= 1000; ++i) {
            insert.bind(QStringLiteral("id"), i);
            insert.bind(QStringLiteral("n"), QStringLiteral("N%1").arg(i));
            insert.execute();
        }
        fill.commit();
    }
    auto t = makeTable(write_.get());
    t->open();
    // open() fetches only part of the rows, so more remain to fetch.
    QVERIFY2(t->fetchedRowCount() > 0 && t->fetchedRowCount() < 1000,
             qPrintable(QString::number(t->fetchedRowCount())));
    QVERIFY(t->canFetchMore());
    // rowCount() fetches every remaining row, so afterwards nothing is left to fetch.
    QCOMPARE(t->rowCount(), 1000);
    QVERIFY(!t->canFetchMore());
    t->last();
    QCOMPARE(t->currentRow(), 999);
}

void TestTable::writesWithoutUpdateTransactionCommitAtOnce() {
    fillSample();
    db_->exec(QStringLiteral("set generator GEN_%1 to 10").arg(name_));
    // There is no update transaction and no after-post handler, yet the checks below find the post
    // and the delete already committed. The generator at 10 gives the new row key 11.
    Table t(db_->connection(), *read_, nullptr, name_, {QStringLiteral("ID")},
            QStringLiteral("GEN_") + name_);
    t.open();
    t.append();
    t.setValue("NOMBRE", "Sola");
    t.post();
    QCOMPARE(scalar(QStringLiteral("select count(*) from %1 where NOMBRE = 'Sola'").arg(name_)).toInt(), 1);
    QVERIFY(t.locate(QStringLiteral("NOMBRE"), QStringLiteral("Ciro")));
    t.remove();
    // The four sample rows plus "Sola" minus "Ciro" leave four rows.
    QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(name_)).toInt(), 4);
}

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
