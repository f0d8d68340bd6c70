// A grid over a table object on the offscreen platform: it shows the rows with their patterns,
// follows the filter switch and the insert state, fetches as it scrolls, and an edit typed into a
// cell posts (or is refused with the table's message). Read again in place, it tells the views
// only the cells that changed.
#include "platform/data/table.h"
#include "platform/data/tablemodel.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using data::Dataset;
using data::Table;
using data::TableModel;

// Each test function, and each data row of a data-driven one, gets a fresh table built by init()
// and torn down by cleanup(). The database itself is made once and shared by all of them.
class TestTableModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void gridShowsRowsAndFollowsTheFilter();
    void gridShowsTheRowBeingInserted();
    void editInTheGridPosts();
    void refusedEditKeepsTheRowAndTellsWhy();
    void gridFetchesAsItScrolls();
    void readingInPlaceTellsOnlyTheCellsThatChanged_data();
    void readingInPlaceTellsOnlyTheCellsThatChanged();
    void rowsShownAgainTellOnlyTheCellsThatChanged_data();
    void rowsShownAgainTellOnlyTheCellsThatChanged();

private:
    QString cell(int row, const QString& column) const;
    QModelIndex indexOf(int row, const QString& column) const;
    void typeIntoCell(int row, const QString& column, const QString& text);
    // The table open on its second row, shown with NOMBRE, MONTO and the calculated SALUDO
    // ("Hola " and the name), painted once.
    void abrirConSaludo();
    // The cells each dataChanged told of, one cell a signal: "row column".
    QStringList celdasDichas(const QSignalSpy& cambios) const;

    // Created once in initTestCase and dropped in cleanupTestCase. Tests never collide in it
    // because each one works on its own table, named from serial_.
    std::unique_ptr<testsupport::TestDatabase> db_;
    // The transaction the table reads in. cleanup() commits it only if it is still active.
    std::unique_ptr<db::Transaction> read_;
    // The transaction the table's posts and deletes go into. The after-post and after-delete
    // handler set in init() commits it.
    std::unique_ptr<db::Transaction> write_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<TableModel> model_;
    std::unique_ptr<QTableView> view_;
    // "G" followed by serial_, so every run of init() gets a table name no earlier run used, for
    // example G1, then G2.
    QString name_;
    int serial_ = 0;
};

void TestTableModel::initTestCase() {
    // With the C locale as the default, the MONTO pattern "###,##0.00" turns 1500.5 into
    // "1,500.50" on any machine. The comparisons below expect exactly that text.
    QLocale::setDefault(QLocale::c());
    db_ = std::make_unique<testsupport::TestDatabase>();
}

void TestTableModel::cleanupTestCase() {
    db_.reset();
}

// Three rows go in: Ana 1500.5, Beto 20 and Ciro with a null MONTO. Their ACTIVO values are S, N
// and S, so the filter ACTIVO='S' keeps two rows.
void TestTableModel::init() {
    name_ = QStringLiteral("G%1").arg(++serial_);
    db_->exec(QStringLiteral("create table %1 (ID integer not null primary key, NOMBRE varchar(10) not null, "
                             "ACTIVO char(1), MONTO numeric(15,2))")
                  .arg(name_));
    db_->exec(QStringLiteral("insert into %1 values (1, 'Ana', 'S', 1500.5)").arg(name_));
    db_->exec(QStringLiteral("insert into %1 values (2, 'Beto', 'N', 20)").arg(name_));
    db_->exec(QStringLiteral("insert into %1 values (3, 'Ciro', 'S', null)").arg(name_));
    // Both transactions share db_'s connection. The table is given the reader by reference and the
    // writer by pointer.
    read_ = std::make_unique<db::Transaction>(db_->connection());
    write_ = std::make_unique<db::Transaction>(db_->connection());
    table_ = std::make_unique<Table>(db_->connection(), *read_, write_.get(), name_,
                                     QStringList{QStringLiteral("ID")});
    // One handler serves both post and delete. It commits write_ and then reads the dataset again,
    // which is why another attachment can see an edit made in the grid.
    auto commit = [this](Dataset& d) {
        write_->ensureStarted();
        write_->commit();
        d.refresh();
    };
    table_->setAfterPost(commit);
    table_->setAfterDelete(commit);
    // MONTO shows through this pattern in every test. NOMBRE's label is what headerData returns
    // for that section, as the first test checks.
    table_->setDisplayPattern(QStringLiteral("MONTO"), QStringLiteral("###,##0.00"));
    table_->setDisplayLabel(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"));
    // Ordering by ID makes grid rows 0, 1 and 2 hold IDs 1, 2 and 3. The tests' row arithmetic (id
    // - 1, "row 1 is Beto") depends on this.
    table_->setStatement(QStringLiteral("select * from %1 order by ID").arg(name_));
    // The model and view are built before the table is opened, so the opening reaches the view
    // through the model's signals. The view is shown and exposed so it asks for data and fetches
    // more the way a visible grid does.
    model_ = std::make_unique<TableModel>(table_.get());
    view_ = std::make_unique<QTableView>();
    view_->setModel(model_.get());
    view_->resize(400, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

// Teardown runs in dependency order: the view uses the model, and the model uses the table. The
// writer goes before the reader, and the reader is committed only if it is still active.
void TestTableModel::cleanup() {
    view_.reset();
    model_.reset();
    table_.reset();
    write_.reset();
    if (read_ && read_->isActive())
        read_->commit();
    read_.reset();
}

// With no column list set, the model's sections follow the table's columns, so the table's column
// index is the section. After setColumns({NOMBRE, MONTO}), MONTO is section 1 whatever its place
// in the table.
QModelIndex TestTableModel::indexOf(int row, const QString& column) const {
    const int section =
        model_->columns().isEmpty() ? table_->columnIndex(column) : model_->columns().indexOf(column);
    return view_->model()->index(row, section);
}

// Reads the display text through the view's model. A null MONTO therefore comes back as an empty
// QString.
QString TestTableModel::cell(int row, const QString& column) const {
    return view_->model()->data(indexOf(row, column)).toString();
}

// Goes through the view's own delegate and a real line editor, so the edit takes the same path a
// keystroke would. selectAll makes the typed text replace the cell rather than append to it, and
// Return asks the delegate to commit and close the editor.
void TestTableModel::typeIntoCell(int row, const QString& column, const QString& text) {
    const QModelIndex index = indexOf(row, column);
    view_->setCurrentIndex(index);
    view_->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text from the event loop.
    QTRY_VERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}

// Used only by the two in-place tests. celdasDichas reads column names from model_->columns(),
// which only this helper sets.
void TestTableModel::abrirConSaludo() {
    table_->addCalculatedColumn(QStringLiteral("SALUDO"), data::ColumnType::Text, 20);
    table_->setCalculateHandler([](data::CalcRow& fila) {
        fila.setValue(QStringLiteral("SALUDO"),
                      QStringLiteral("Hola ") + fila.value(QStringLiteral("NOMBRE")).toString());
    });
    model_->setColumns({QStringLiteral("NOMBRE"), QStringLiteral("MONTO"), QStringLiteral("SALUDO")});
    table_->open();
    // The current row becomes row 1 (ID 2). rowsShownAgainTellOnlyTheCellsThatChanged checks that
    // it stays there when no reset happens.
    table_->moveTo(1);
    QCoreApplication::processEvents();
}

// A signal that spans a range, for example from (1, NOMBRE) to (1, SALUDO), replaces the whole
// list with one marker string. The QCOMPARE against the expected cells then fails with readable
// text.
QStringList TestTableModel::celdasDichas(const QSignalSpy& cambios) const {
    QStringList dichas;
    for (const QList<QVariant>& senal : cambios) {
        const auto desde = senal.at(0).value<QModelIndex>();
        if (senal.at(1).value<QModelIndex>() != desde)
            return {QStringLiteral("more than one cell at once")};
        dichas << QStringLiteral("%1 %2").arg(desde.row()).arg(model_->columns().at(desde.column()));
    }
    return dichas;
}

// Starting from all three rows, the filter keeps Ana and Ciro, so Ciro moves up to row 1.
// Switching the filter off brings back all three rows.
void TestTableModel::gridShowsRowsAndFollowsTheFilter() {
    table_->open();
    QCOMPARE(view_->verticalHeader()->count(), 3);
    QCOMPARE(cell(1, "NOMBRE"), QStringLiteral("Beto"));
    // 1500.5 shown through "###,##0.00" is "1,500.50". Ciro's null amount shows as nothing.
    QCOMPARE(cell(0, "MONTO"), QStringLiteral("1,500.50"));
    QCOMPARE(cell(2, "MONTO"), QString());
    QCOMPARE(model_->headerData(table_->columnIndex("NOMBRE"), Qt::Horizontal).toString(),
             QStringLiteral("Nombre"));

    table_->setFilter(QStringLiteral("ACTIVO='S'"));
    table_->setFiltered(true);
    QCOMPARE(view_->verticalHeader()->count(), 2);
    QCOMPARE(cell(1, "NOMBRE"), QStringLiteral("Ciro"));
    table_->setFiltered(false);
    QCOMPARE(view_->verticalHeader()->count(), 3);

    // The second list gives header labels by position. Here only MONTO's label is set, and it is
    // checked as section 1 of the two shown.
    model_->setColumns({QStringLiteral("NOMBRE"), QStringLiteral("MONTO")},
                       {QString(), QStringLiteral("Monto")});
    QCOMPARE(view_->horizontalHeader()->count(), 2);
    QCOMPARE(cell(0, "MONTO"), QStringLiteral("1,500.50"));
    QCOMPARE(model_->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Monto"));
}

// While a row is being appended, the grid counts it as row 3 and already shows the typed value
// before any post. cancel() takes it back out.
void TestTableModel::gridShowsTheRowBeingInserted() {
    table_->open();
    table_->append();
    QCOMPARE(view_->verticalHeader()->count(), 4);
    table_->setValue("NOMBRE", "Nuevo");
    QCOMPARE(cell(3, "NOMBRE"), QStringLiteral("Nuevo"));
    table_->cancel();
    QCOMPARE(view_->verticalHeader()->count(), 3);
}

// After the edit, the state is Browse again and the current row is still ID 2. A separate
// attachment reading "Bruno" shows that the post was committed, not just held in write_.
void TestTableModel::editInTheGridPosts() {
    table_->open();
    typeIntoCell(1, QStringLiteral("NOMBRE"), QStringLiteral("Bruno"));
    QCOMPARE(table_->state(), Dataset::State::Browse);
    QCOMPARE(cell(1, "NOMBRE"), QStringLiteral("Bruno"));
    QCOMPARE(table_->asInt("ID"), 2);
    db::Connection other;
    other.attach(db_->options());
    db::Transaction t(other);
    QCOMPARE(db::queryValue(t, QStringLiteral("select NOMBRE from %1 where ID = 2").arg(name_)).toString(),
             QStringLiteral("Bruno"));
    t.commit();
}

// "Nombre muy largo" has 16 characters against varchar(10). The failure is reported once through
// editFailed, the dataset leaves edit mode, and the grid still shows the old name.
void TestTableModel::refusedEditKeepsTheRowAndTellsWhy() {
    table_->open();
    QSignalSpy failed(model_.get(), &TableModel::editFailed);
    typeIntoCell(0, QStringLiteral("NOMBRE"), QStringLiteral("Nombre muy largo"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("El campo Nombre admite como máximo 10 caracteres."));
    QCOMPARE(table_->state(), Dataset::State::Browse);
    QCOMPARE(cell(0, "NOMBRE"), QStringLiteral("Ana"));
}

// Adds 3000 rows (IDs 10 to 3009) to the three from init, for 3003 in all. The first count must
// fall short of that, which shows the model does not load everything on open.
void TestTableModel::gridFetchesAsItScrolls() {
    {
        db::Transaction fill(db_->connection());
        db::Statement insert(fill,
                             QStringLiteral("insert into %1 (ID, NOMBRE) values (:id, 'x')").arg(name_));
        for (int i = 10; i < 3010; ++i) {
            insert.bind(QStringLiteral("id"), i);
            insert.execute();
        }
        fill.commit();
    }
    table_->open();
    QCoreApplication::processEvents();
    const int first = model_->rowCount();
    QVERIFY2(first < 3003, qPrintable(QString::number(first)));
    // Stops as soon as nothing is left to fetch. The cap of 100 rounds keeps a fetch that never
    // ends from looping forever.
    for (int i = 0; i < 100 && model_->canFetchMore(QModelIndex()); ++i) {
        view_->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(model_->rowCount(), 3003);
}

// Grid rows, not IDs, name the cells: ID 2 is row 1 and ID 3 is row 2. A NOMBRE change also
// changes the calculated SALUDO, so it reports two cells. An insert or a delete changes the row
// count, which needs a reset.
void TestTableModel::readingInPlaceTellsOnlyTheCellsThatChanged_data() {
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<bool>("enSuLugar");
    QTest::addColumn<bool>("reinicio");
    QTest::addColumn<QStringList>("celdas");
    // No row has ID 0, so this update changes nothing and no cell is reported.
    const QString nada = QStringLiteral("update %1 set ID = ID where ID = 0");
    QTest::newRow("un nombre") << QStringLiteral("update %1 set NOMBRE = 'Berta' where ID = 2") << true
                               << false << QStringList{"1 NOMBRE", "1 SALUDO"};
    QTest::newRow("un monto") << QStringLiteral("update %1 set MONTO = 7 where ID = 3") << true << false
                              << QStringList{"2 MONTO"};
    // The calculated value of the changed row is compared too: it reads the same.
    QTest::newRow("un campo que no se ve")
        << QStringLiteral("update %1 set ACTIVO = 'N' where ID = 1") << true << false << QStringList{};
    QTest::newRow("nada") << nada << true << false << QStringList{};
    QTest::newRow("una fila mas") << QStringLiteral("insert into %1 values (4, 'Dora', 'S', 1)") << true
                                  << true << QStringList{};
    QTest::newRow("una fila menos") << QStringLiteral("delete from %1 where ID = 2") << true << true
                                    << QStringList{};
    // The same MONTO update that reports one cell in place resets the views when the mode is off.
    QTest::newRow("sin leer en su lugar")
        << QStringLiteral("update %1 set MONTO = 7 where ID = 3") << false << true << QStringList{};
}

// A grid read again after a write repaints the cells the write changed, not every row; other
// rows, or the mode off, reset the views as before.
void TestTableModel::readingInPlaceTellsOnlyTheCellsThatChanged() {
    QFETCH(QString, cambio);
    QFETCH(bool, enSuLugar);
    QFETCH(bool, reinicio);
    QFETCH(QStringList, celdas);
    // The spies are made after the opening, so the reset and signals from abrirConSaludo are not
    // counted.
    abrirConSaludo();
    db_->exec(cambio.arg(name_));

    QSignalSpy reinicios(model_.get(), &QAbstractItemModel::modelReset);
    QSignalSpy cambios(model_.get(), &QAbstractItemModel::dataChanged);
    // The mode is switched back off right after the read, so it covers only this refresh.
    model_->setUpdatesInPlace(enSuLugar);
    table_->refresh();
    model_->setUpdatesInPlace(false);

    QCOMPARE(reinicios.count(), reinicio ? 1 : 0);
    // The cell list is compared only when no reset is expected, because after a reset which cells
    // the views were told about carries no meaning.
    if (!reinicio) {
        QCOMPARE(celdasDichas(cambios), celdas);
    }
    // What the grid shows is what was read, whichever way it was told.
    for (int fila = 0; fila < table_->rowCount(); ++fila)
        QCOMPARE(cell(fila, "SALUDO"),
                 QStringLiteral("Hola ") + table_->value(fila, table_->columnIndex("NOMBRE")).toString());
    QCOMPARE(view_->verticalHeader()->count(), table_->rowCount());
}

void TestTableModel::rowsShownAgainTellOnlyTheCellsThatChanged_data() {
    // A row is identified by its ID. Because rows are ordered by ID, ID n is row n - 1 of the
    // table.
    QTest::addColumn<QList<int>>("ids");     // the rows shown, in their order
    QTest::addColumn<QString>("cambio");     // "row column value" given in place of what was read
    QTest::addColumn<bool>("reinicio");      // the views are reset
    QTest::addColumn<QStringList>("celdas"); // else the cells they hear of
    const QList<int> mismas{1, 2, 3};
    QTest::newRow("un nombre") << mismas << QStringLiteral("1 NOMBRE Berta") << false
                               << QStringList{"1 NOMBRE", "1 SALUDO"};
    QTest::newRow("un monto") << mismas << QStringLiteral("2 MONTO 7") << false << QStringList{"2 MONTO"};
    QTest::newRow("un campo que no se ve")
        << mismas << QStringLiteral("0 ACTIVO N") << false << QStringList{};
    QTest::newRow("nada") << mismas << QString() << false << QStringList{};
    // The same three rows in a different order, or one row fewer, cannot be reported cell by cell,
    // so the views are reset.
    QTest::newRow("otro orden") << QList<int>{2, 1, 3} << QString() << true << QStringList{};
    QTest::newRow("una fila menos") << QList<int>{1, 2} << QString() << true << QStringList{};
}

// Rows a caller read and wrote itself, shown again in place of the same rows, reach the views as
// the cells whose values changed, the calculated ones included; other rows reset them.
void TestTableModel::rowsShownAgainTellOnlyTheCellsThatChanged() {
    QFETCH(QList<int>, ids);
    QFETCH(QString, cambio);
    QFETCH(bool, reinicio);
    QFETCH(QStringList, celdas);
    abrirConSaludo();
    // Only the four stored columns are given, so the calculated SALUDO has to be worked out again
    // by the table. The check guards the order that the indexes 1 and 2 below depend on.
    const QStringList columnas = table_->columnNames().mid(0, 4);
    QCOMPARE(columnas, QStringList({"ID", "NOMBRE", "ACTIVO", "MONTO"}));
    std::vector<QVariantList> filas;
    for (const int id : ids) {
        QVariantList fila;
        for (const QString& columna : columnas)
            fila << table_->value(id - 1, table_->columnIndex(columna));
        filas.push_back(fila);
    }
    // For example, "2 MONTO 7" sets filas[2][3] to Numeric{700, 2}, which is 7.00 at two decimals.
    // Any other column takes the third word as text.
    if (!cambio.isEmpty()) {
        const QStringList partes = cambio.split(QLatin1Char(' '));
        const int columna = static_cast<int>(columnas.indexOf(partes.at(1)));
        filas[static_cast<std::size_t>(partes.at(0).toInt())][columna] =
            partes.at(1) == QLatin1String("MONTO") ? QVariant::fromValue(db::Numeric{700, 2})
                                                   : QVariant(partes.at(2));
    }

    QSignalSpy reinicios(model_.get(), &QAbstractItemModel::modelReset);
    QSignalSpy cambios(model_.get(), &QAbstractItemModel::dataChanged);
    // The views should hear only about the cells whose values differ from what the grid already
    // held.
    QVERIFY(table_->showRows(columnas, filas));

    QCOMPARE(reinicios.count(), reinicio ? 1 : 0);
    if (!reinicio) {
        QCOMPARE(celdasDichas(cambios), celdas);
        // Without a reset the current row stays at 1, where abrirConSaludo put it.
        QCOMPARE(table_->currentRow(), 1);
    }
    // What the grid shows is what was given, whichever way it was told.
    QCOMPARE(model_->rowCount(), static_cast<int>(filas.size()));
    for (int fila = 0; fila < model_->rowCount(); ++fila) {
        const QVariantList& dada = filas[static_cast<std::size_t>(fila)];
        QCOMPARE(cell(fila, "NOMBRE"), dada.at(1).toString());
        QCOMPARE(cell(fila, "SALUDO"), QStringLiteral("Hola ") + dada.at(1).toString());
        QCOMPARE(table_->value(fila, table_->columnIndex("ACTIVO")), dada.at(2));
    }
    // Only the MONTO row changes an amount. 7.00 shown through "###,##0.00" is "7.00".
    if (cambio.startsWith(QLatin1String("2 MONTO")))
        QCOMPARE(cell(2, "MONTO"), QStringLiteral("7.00"));
}

QTEST_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
