// The four dialogs of the grid: find, columns, filter and order. Each works on the grid that
// opened it and is modal, so the window behind cannot change the rows while one is open.

#include "platform/widgets/datagrid.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

namespace widgets {

namespace {

// Item data is the column index. With withAll, an entry with data -1 comes first, so column c sits
// at combo row c+1; without it, row and column coincide.
QComboBox* columnBox(QWidget* parent, const QStringList& titles, bool withAll) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbbColumna"));
    if (withAll)
        box->addItem(QStringLiteral("Todas las columnas"), -1);
    for (int c = 0; c < titles.size(); ++c)
        box->addItem(titles.at(c), c);
    return box;
}

// Adds a button with the given role and sets its object name from the C string.
QPushButton* button(QDialogButtonBox* box, const QString& text, const char* name,
                    QDialogButtonBox::ButtonRole role) {
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QLatin1String(name));
    return b;
}

void name(QDialog& dialog, const char* objectName, const QString& title) {
    dialog.setObjectName(QLatin1String(objectName));
    dialog.setWindowTitle(title);
}

// Filter and order share the same three answers: apply what the form says, undo what the
// grid has now, or leave it as it was.
QDialogButtonBox* applyRemoveCancel(QDialog& dialog, const QString& removeText,
                                    const std::function<void()>& apply, const std::function<void()>& remove) {
    auto* buttons = new QDialogButtonBox(&dialog);
    button(buttons, QStringLiteral("Aceptar"), "btnAceptar", QDialogButtonBox::AcceptRole)->setDefault(true);
    // A ResetRole button makes the box emit neither accepted nor rejected, so it gets its own
    // clicked connection.
    QPushButton* removeButton = button(buttons, removeText, "btnQuitar", QDialogButtonBox::ResetRole);
    button(buttons, QStringLiteral("Cancelar"), "btnCancelar", QDialogButtonBox::RejectRole);
    // The dialog is captured by reference. This works only because every caller's dialog lives on
    // its stack until exec returns. The std::function arguments are copied into the lambdas.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, apply] {
        apply();
        dialog.accept();
    });
    // Removing also closes the dialog with accept, just as applying does. Only Cancelar rejects.
    QObject::connect(removeButton, &QPushButton::clicked, &dialog, [&dialog, remove] {
        remove();
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// Stacks the form (when there is one) above the widgets, in order, and shows the dialog.
void runStacked(QDialog& dialog, QFormLayout* form, std::initializer_list<QWidget*> below) {
    // The layout is parented to the dialog, so the form and the widgets end up owned by it and go
    // away with the stack-allocated dialog.
    auto* layout = new QVBoxLayout(&dialog);
    if (form)
        layout->addLayout(form);
    for (QWidget* widget : below)
        layout->addWidget(widget);
    // exec blocks until a button closes the dialog. The callers' lambdas capture locals by
    // reference and rely on this call not returning early.
    dialog.exec();
}

} // namespace

// Nothing opens while the grid has no source model.
void DataGrid::showFindDialog() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    name(dialog, "dlgBuscar", QStringLiteral("Buscar"));
    auto* form = new QFormLayout;
    auto* text = new QLineEdit(&dialog);
    text->setObjectName(QStringLiteral("edTexto"));
    QComboBox* column = columnBox(&dialog, columnTitles(), true);
    // The offset skips the "all columns" entry: a current cell in column 2 selects combo row 3.
    if (currentIndex().isValid())
        column->setCurrentIndex(currentIndex().column() + 1);
    form->addRow(QStringLiteral("&Texto:"), text);
    form->addRow(QStringLiteral("&Columna:"), column);
    auto* result = new QLabel(&dialog);
    result->setObjectName(QStringLiteral("lbResultado"));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* next =
        button(buttons, QStringLiteral("&Buscar siguiente"), "btnBuscar", QDialogButtonBox::ActionRole);
    next->setDefault(true);
    button(buttons, QStringLiteral("Cerrar"), "btnCerrar", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Captures text, column and result by reference. They stay valid because the click can only
    // come while runStacked is executing.
    connect(next, &QPushButton::clicked, &dialog, [&] {
        // The "all columns" entry passes -1 as the column.
        const bool found = findNext(text->text(), column->currentData().toInt());
        // A hit clears the label; a miss shows the text searched for.
        result->setText(found ? QString() : QStringLiteral("No se encontró \"%1\".").arg(text->text()));
    });
    runStacked(dialog, form, {result, buttons});
}

void DataGrid::showColumnChooser() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    name(dialog, "dlgColumnas", QStringLiteral("Columnas"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstColumnas"));
    const QStringList titles = columnTitles();
    for (int c = 0; c < titles.size(); ++c) {
        auto* item = new QListWidgetItem(titles.at(c), list);
        // Items can be checked but not selected or edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // States are set before itemChanged is connected, so filling the list hides or shows no
        // column.
        item->setCheckState(isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    connect(list, &QListWidget::itemChanged, &dialog, [this, list](QListWidgetItem* item) {
        // The list row is the column index because items were added in column order.
        const int c = list->row(item);
        const bool show = item->checkState() == Qt::Checked;
        // The count includes the change just made, so unchecking the only checked item gives shown
        // 0.
        int shown = 0;
        for (int i = 0; i < list->count(); ++i)
            shown += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
        // A grid without columns would look empty rather than hidden: one column always stays.
        if (!show && shown == 0) {
            // The blocker keeps the re-check from firing itemChanged into this same handler again.
            const QSignalBlocker quiet(list);
            item->setCheckState(Qt::Checked);
            return;
        }
        setColumnHidden(c, !show);
    });
    auto* buttons = new QDialogButtonBox(&dialog);
    // Each tick takes effect at once, so a single closing button is enough and nothing can be
    // cancelled.
    button(buttons, QStringLiteral("Cerrar"), "btnCerrar", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    runStacked(dialog, nullptr,
               {new QLabel(QStringLiteral("Columnas que muestra la grilla:"), &dialog), list, buttons});
}

void DataGrid::showFilterDialog() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    name(dialog, "dlgFiltrar", QStringLiteral("Filtrar"));
    QComboBox* column = columnBox(&dialog, columnTitles(), false);
    auto* op = new QComboBox(&dialog);
    op->setObjectName(QStringLiteral("cbbOperador"));
    // The enum value is stored as item data, so the menu order need not follow the enum. findData
    // maps a stored condition back to its row.
    const std::pair<const char*, FilterOperator> operators[] = {
        {"contiene", FilterOperator::Contains},        {"es igual a", FilterOperator::Equals},
        {"empieza con", FilterOperator::StartsWith},   {"no contiene", FilterOperator::NotContains},
        {"es distinto de", FilterOperator::NotEquals}, {"es mayor que", FilterOperator::Greater},
        {"es menor que", FilterOperator::Less}};
    for (const auto& [text, value] : operators)
        op->addItem(QString::fromUtf8(text), static_cast<int>(value));
    auto* value = new QLineEdit(&dialog);
    value->setObjectName(QStringLiteral("edValor"));
    // A condition already in force refills the whole form. Otherwise only the current cell's
    // column is preselected.
    if (filter_->hasCondition()) {
        const FilterCondition current = filter_->condition();
        column->setCurrentIndex(current.column);
        op->setCurrentIndex(op->findData(static_cast<int>(current.op)));
        value->setText(current.value);
    } else if (currentIndex().isValid()) {
        column->setCurrentIndex(currentIndex().column());
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Columna:"), column);
    form->addRow(QStringLiteral("&Condición:"), op);
    form->addRow(QStringLiteral("&Valor:"), value);
    QDialogButtonBox* buttons = applyRemoveCancel(
        dialog, QStringLiteral("Quitar filtro"),
        [&] {
            applyFilter({column->currentData().toInt(),
                         static_cast<FilterOperator>(op->currentData().toInt()), value->text()});
        },
        [this] { clearFilter(); });
    runStacked(dialog, form, {buttons});
}

void DataGrid::showSortDialog() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    name(dialog, "dlgOrdenar", QStringLiteral("Ordenar"));
    QComboBox* column = columnBox(&dialog, columnTitles(), false);
    // The header's indicator starts on the first column, descending, before any order is asked
    // for; the rows' own order is what counts.
    const int sorted = filter_->sortColumn();
    // A negative or out-of-range sortColumn falls back to the current cell's column, and the combo
    // stays on row 0 when there is none.
    if (sorted >= 0 && sorted < column->count())
        column->setCurrentIndex(sorted);
    else if (currentIndex().isValid())
        column->setCurrentIndex(currentIndex().column());
    auto* ascending = new QRadioButton(QStringLiteral("&Ascendente"), &dialog);
    ascending->setObjectName(QStringLiteral("rbAscendente"));
    auto* descending = new QRadioButton(QStringLiteral("&Descendente"), &dialog);
    descending->setObjectName(QStringLiteral("rbDescendente"));
    // Descending is preselected only while an order is in force; otherwise Ascendente is checked.
    const bool down = sorted >= 0 && filter_->sortOrder() == Qt::DescendingOrder;
    (down ? descending : ascending)->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Columna:"), column);
    // The empty labels place both radio buttons under the combo. Sharing the dialog as parent
    // makes them auto-exclusive.
    form->addRow(QString(), ascending);
    form->addRow(QString(), descending);
    QDialogButtonBox* buttons = applyRemoveCancel(
        dialog, QStringLiteral("Quitar orden"),
        [&] {
            // Only two states exist, so an unchecked Descendente means ascending.
            sortRows(column->currentData().toInt(),
                     descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
        },
        [this] { clearSort(); });
    runStacked(dialog, form, {buttons});
}

} // namespace widgets
