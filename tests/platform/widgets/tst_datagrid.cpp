// The grid of the data windows, driven by its keys on the offscreen platform: each dialog opens on
// its shortcut and changes the rows shown, and the dataset bound to the grid follows the row the
// operator lands on whatever order or filter the grid shows.
#include "platform/data/memtable.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using data::ColumnType;
using widgets::DataGrid;
using widgets::FilterCondition;
using widgets::FilterOperator;

// Qt Test calls init before and cleanup after every test function, and each data row counts as its
// own run, so every run starts from the same four rows: unsorted, unfiltered, with all columns
// shown.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void conditionMatches_data();
    void conditionMatches();
    void findMovesTheBoundRow();
    void filterDialogKeepsMatchingRows_data();
    void filterDialogKeepsMatchingRows();
    void sortDialogOrdersByValue();
    void columnChooserHidesColumnsButNeverTheLast();
    void quickFilterRowShowsAndHides();
    void rightClickOffersTheCommandsWithTheirKeys();

private:
    QStringList shown() const;
    // Presses the keys on the grid and lets `answer` work the dialog they open.
    void withDialog(Qt::Key key, const char* dialogName, const std::function<void(QDialog&)>& answer);

    // Owns the dataset. The grid's model and binder are given its address in init, so it has to
    // outlive the grid.
    std::unique_ptr<data::MemTable> table_;
    std::unique_ptr<DataGrid> grid_;
};

void TestDataGrid::init() {
    table_ = std::make_unique<data::MemTable>();
    table_->addColumn(QStringLiteral("NOMBRE"), ColumnType::Text, 20);
    table_->addColumn(QStringLiteral("MONTO"), ColumnType::Currency);
    table_->addColumn(QStringLiteral("FECHA"), ColumnType::Date);
    table_->open();
    // The rows are chosen so that name order (Ana, Beto, Ciro, Dora), amount order (Beto, Dora,
    // Ana, Ciro) and date order (Ciro, Beto, Dora, Ana) all differ, which lets a test tell a sort
    // or filter from the table's own order.
    const struct {
        const char* name;
        double amount;
        QDate date;
    } rows[] = {{"Ana", 1500.5, QDate(2024, 3, 1)},
                {"Beto", 200, QDate(2024, 1, 15)},
                {"Ciro", 35000, QDate(2023, 12, 31)},
                {"Dora", 999.99, QDate(2024, 2, 10)}};
    for (const auto& r : rows) {
        table_->append();
        table_->setValue(QStringLiteral("NOMBRE"), QString::fromLatin1(r.name));
        table_->setValue(QStringLiteral("MONTO"), r.amount);
        table_->setValue(QStringLiteral("FECHA"), r.date);
        table_->post();
    }
    // Leaves the dataset on the first record, Ana, before the grid and binder are attached.
    table_->first();
    grid_ = std::make_unique<DataGrid>();
    auto* model = new data::TableModel(table_.get(), grid_.get());
    grid_->setModel(model);
    (new widgets::Binder(*table_, grid_.get()))->bind(grid_.get());
    grid_->resize(500, 300);
    grid_->show();
    grid_->activateWindow();
    // Shortcuts such as Ctrl+F reach the grid only while its window is active and it has the
    // focus. A failure here fails the run before the test body starts.
    QVERIFY(QTest::qWaitForWindowActive(grid_.get()));
    grid_->setFocus();
}

void TestDataGrid::cleanup() {
    // The grid goes first, the reverse of the order init builds them, because the model and binder
    // made with the grid were given the table.
    grid_.reset();
    table_.reset();
}

// Reads column 0 through the grid's own model, so the names come in the order and with the filter
// the grid shows, not in the table's order.
QStringList TestDataGrid::shown() const {
    QStringList names;
    for (int r = 0; r < grid_->model()->rowCount(); ++r)
        names.append(grid_->model()->index(r, 0).data().toString());
    return names;
}

void TestDataGrid::withDialog(Qt::Key key, const char* dialogName,
                              const std::function<void(QDialog&)>& answer) {
    // The keys reach the grid only while it has the focus, as after the dialog before.
    grid_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid_.get()));
    grid_->setFocus();
    // Stays false unless the timer below finds the named dialog. It is checked only after keyClick
    // returns.
    bool opened = false;
    // A zero timer fires at the next pass of an event loop. The shortcut opens the dialog modally,
    // so this runs inside the dialog's own loop, with the dialog as the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Any other modal widget, or none at all, leaves opened false, so the check below fails
        // and names the dialog that was expected.
        if (dialog == nullptr || dialog->objectName() != QLatin1String(dialogName))
            return;
        opened = true;
        answer(*dialog);
        // If the answer already closed the dialog through one of its buttons, it is left alone.
        // Otherwise reject ends the dialog's loop so that keyClick can return.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::keyClick(grid_.get(), key, Qt::ControlModifier);
    QVERIFY2(opened, dialogName);
}

// Each row hands GridFilterModel::matches one cell text, one operator and one typed value, and
// gives the expected answer.
void TestDataGrid::conditionMatches_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("matches");
    QTest::newRow("contains, letter case aside")
        << "Técnico Mayor" << int(FilterOperator::Contains) << "mAYOR" << true;
    QTest::newRow("numbers compare as numbers") << "1000" << int(FilterOperator::Greater) << "999.5" << true;
    // As text, "35000" sorts before "4000", so a true result here would mean the values were
    // compared as strings.
    QTest::newRow("not as text") << "35000" << int(FilterOperator::Less) << "4000" << false;
    QTest::newRow("dates compare as dates")
        << "31/12/2023" << int(FilterOperator::Less) << "01/01/2024" << true;
    QTest::newRow("equal numbers written apart") << "200.00" << int(FilterOperator::Equals) << "200" << true;
    QTest::newRow("an empty cell is never greater") << "" << int(FilterOperator::Greater) << "0" << false;
    QTest::newRow("starts with") << "Dora" << int(FilterOperator::StartsWith) << "do" << true;
    // "Ana" and "ANA" count as equal, so NotEquals gives false: the comparison ignores letter
    // case.
    QTest::newRow("not equal") << "Ana" << int(FilterOperator::NotEquals) << "ANA" << false;
}

void TestDataGrid::conditionMatches() {
    QFETCH(QString, cell);
    QFETCH(int, op);
    QFETCH(QString, value);
    // The default locale is C only around the call, so number and date parsing does not depend on
    // the machine's settings. It is then restored so later runs see the machine's default.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const bool result = widgets::GridFilterModel::matches(cell, {0, static_cast<FilterOperator>(op), value});
    QLocale::setDefault(before);
    QTEST(result, "matches");
}

void TestDataGrid::findMovesTheBoundRow() {
    withDialog(Qt::Key_F, "dlgBuscar", [&](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbbColumna"))->setCurrentIndex(0); // every column
        d.findChild<QLineEdit*>(QStringLiteral("edTexto"))->setText(QStringLiteral("cir"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnBuscar")), Qt::LeftButton);
        // "cir" found Ciro by part of the name, in any letter case, and the dataset moved to that
        // record.
        QCOMPARE(table_->asString(QStringLiteral("NOMBRE")), QStringLiteral("Ciro"));
        d.findChild<QLineEdit*>(QStringLiteral("edTexto"))->setText(QStringLiteral("Zoe"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnBuscar")), Qt::LeftButton);
        // A search with no match says so in the label and leaves the dataset where the last match
        // put it.
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("lbResultado"))->text(),
                 QStringLiteral("No se encontró \"Zoe\"."));
        QCOMPARE(table_->asString(QStringLiteral("NOMBRE")), QStringLiteral("Ciro"));
    });
}

void TestDataGrid::filterDialogKeepsMatchingRows_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows");
    // With the amounts 1500.5, 200, 35000 and 999.99, only Ana and Ciro exceed 1000.
    QTest::newRow("amount above") << 1 << "es mayor que"
                                  << "1000" << QStringList{"Ana", "Ciro"};
    // "O" matches Beto, Ciro and Dora in either case. Ana has no o.
    QTest::newRow("name contains") << 0 << "contiene"
                                   << "O" << QStringList{"Beto", "Ciro", "Dora"};
    // Beto (15/01/2024) and Ciro (31/12/2023) fall before 1 February 2024. Dora (10/02/2024) and
    // Ana (01/03/2024) do not.
    QTest::newRow("date before") << 2 << "es menor que"
                                 << "01/02/2024" << QStringList{"Beto", "Ciro"};
    QTest::newRow("nothing") << 0 << "empieza con"
                             << "Z" << QStringList{};
}

void TestDataGrid::filterDialogKeepsMatchingRows() {
    QFETCH(int, column);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    withDialog(Qt::Key_T, "dlgFiltrar", [&](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbbColumna"))->setCurrentIndex(column);
        auto* ops = d.findChild<QComboBox*>(QStringLiteral("cbbOperador"));
        // The operator is picked by its shown text, so each row names the operator in the dialog's
        // own wording.
        ops->setCurrentIndex(ops->findText(op));
        d.findChild<QLineEdit*>(QStringLiteral("edValor"))->setText(value);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    });
    QCOMPARE(shown(), rows);
    // The dataset stands on a row the grid shows.
    if (!rows.isEmpty())
        QVERIFY(rows.contains(table_->asString(QStringLiteral("NOMBRE"))));

    withDialog(Qt::Key_T, "dlgFiltrar", [&](QDialog& d) {
        // When reopened, the dialog still holds the last value. Its remove button then brings back
        // all four rows in table order.
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("edValor"))->text(), value);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnQuitar")), Qt::LeftButton);
    });
    QCOMPARE(shown(), (QStringList{"Ana", "Beto", "Ciro", "Dora"}));
}

void TestDataGrid::sortDialogOrdersByValue() {
    withDialog(Qt::Key_S, "dlgOrdenar", [&](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbbColumna"))->setCurrentIndex(1);
        d.findChild<QRadioButton*>(QStringLiteral("rbDescendente"))->setChecked(true);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    });
    // Descending by amount gives 35000 Ciro, 1500.5 Ana, 999.99 Dora, 200 Beto.
    QCOMPARE(shown(), (QStringList{"Ciro", "Ana", "Dora", "Beto"}));
    // Clicking a row moves the dataset to that row, not to the row of the same number.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {},
                      grid_->visualRect(grid_->model()->index(3, 0)).center());
    // Shown row 3 is Beto while table row 3 is Dora, so this check tells the two apart.
    QCOMPARE(table_->asString(QStringLiteral("NOMBRE")), QStringLiteral("Beto"));

    withDialog(Qt::Key_S, "dlgOrdenar", [&](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnQuitar")), Qt::LeftButton);
    });
    // Removing the sort brings back the table's own order.
    QCOMPARE(shown(), (QStringList{"Ana", "Beto", "Ciro", "Dora"}));
}

void TestDataGrid::columnChooserHidesColumnsButNeverTheLast() {
    withDialog(Qt::Key_W, "dlgColumnas", [&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("lstColumnas"));
        // There is one entry per table column: NOMBRE, MONTO and FECHA.
        QCOMPARE(list->count(), 3);
        list->item(1)->setCheckState(Qt::Unchecked);
        list->item(2)->setCheckState(Qt::Unchecked);
        list->item(0)->setCheckState(Qt::Unchecked);
        // Unchecking the only column still shown is refused, so column 0 stays checked and stays
        // visible below.
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    });
    QVERIFY(!grid_->isColumnHidden(0));
    QVERIFY(grid_->isColumnHidden(1));
    QVERIFY(grid_->isColumnHidden(2));
}

void TestDataGrid::quickFilterRowShowsAndHides() {
    // No filter editor exists until Ctrl+Q shows the quick filter row.
    QVERIFY(grid_->filterHeader()->filterEditor(0) == nullptr);
    QTest::keyClick(grid_.get(), Qt::Key_Q, Qt::ControlModifier);
    QLineEdit* name = grid_->filterHeader()->filterEditor(0);
    QVERIFY(name != nullptr);
    QVERIFY(name->isVisible());
    QTest::keyClicks(name, QStringLiteral("a"));
    // "a" keeps Ana and Dora, because Beto and Ciro have no a.
    QCOMPARE(shown(), (QStringList{"Ana", "Dora"}));
    QTest::keyClicks(grid_->filterHeader()->filterEditor(2), QStringLiteral("2024"));
    // Beto is also dated 2024 but stays out, so a row has to meet the conditions of both editors
    // to be shown.
    QCOMPARE(shown(), (QStringList{"Ana", "Dora"}));
    // Ctrl+H works from inside a filter editor. Hiding the row removes its editors and drops their
    // conditions, so all four rows return.
    QTest::keyClick(name, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(grid_->filterHeader()->filterEditor(0) == nullptr);
    QCOMPARE(shown(), (QStringList{"Ana", "Beto", "Ciro", "Dora"}));
}

void TestDataGrid::rightClickOffersTheCommandsWithTheirKeys() {
    QStringList offered;
    bool ascending = false;
    // Scheduled before the right click, so the zero timer fires inside the menu's loop, with the
    // menu as the active popup widget.
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        QAction* sort = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // Each entry is recorded as text|shortcut, with |apagado added when it is disabled, so
            // one comparison checks the order, the keys and the state.
            offered << action->text() + QLatin1Char('|') + action->shortcut().toString() +
                           (action->isEnabled() ? QString() : QStringLiteral("|apagado"));
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_S))
                sort = action;
        }
        // Scheduled before the sort entry is triggered, so it fires inside the sort dialog's modal
        // loop and reads which order the dialog offers first.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != QLatin1String("dlgOrdenar"))
                return;
            ascending = dialog->findChild<QRadioButton*>(QStringLiteral("rbAscendente"))->isChecked();
            dialog->reject();
        });
        // Without a sort entry the menu is simply closed, and ascending stays false so the check
        // below fails.
        if (sort != nullptr) {
            menu->setActiveAction(sort);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    // What the window system sends on a right click.
    const QPoint point = grid_->visualRect(grid_->model()->index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, grid_->viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid_->viewport(), &click);
    // The comparison relies on the menu having run before sendEvent returned. The last entry is
    // disabled because the quick filter row is not shown yet.
    QCOMPARE(offered, (QStringList{QStringLiteral("&Buscar...|Ctrl+F"), QStringLiteral("&Columnas...|Ctrl+W"),
                                   QStringLiteral("&Filtrar...|Ctrl+T"), QStringLiteral("&Ordenar...|Ctrl+S"),
                                   QStringLiteral("&Mostrar filtro rápido|Ctrl+Q"),
                                   QStringLiteral("Ocultar filtro &rápido|Ctrl+H|apagado")}));
    // Nothing sorted yet: the order offered first is the ascending one.
    QVERIFY(ascending);
    // The keys still work after the menu.
    grid_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid_.get()));
    grid_->setFocus();
    QTest::keyClick(grid_.get(), Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q shows the quick filter row, so the grid got the key once focus came back after the
    // menu and dialog.
    QVERIFY(grid_->quickFilterVisible());
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
