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

namespace widgets {

namespace {

QComboBox* columnBox(QWidget* parent, const QStringList& titles, bool withAll) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbbColumna"));
    if (withAll)
        box->addItem(QStringLiteral("Todas las columnas"), -1);
    for (int c = 0; c < titles.size(); ++c)
        box->addItem(titles.at(c), c);
    return box;
}

QPushButton* button(QDialogButtonBox* box, const QString& text, const char* name,
                    QDialogButtonBox::ButtonRole role) {
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

void DataGrid::showFindDialog() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgBuscar"));
    dialog.setWindowTitle(QStringLiteral("Buscar"));
    auto* form = new QFormLayout;
    auto* text = new QLineEdit(&dialog);
    text->setObjectName(QStringLiteral("edTexto"));
    QComboBox* column = columnBox(&dialog, columnTitles(), true);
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
    connect(next, &QPushButton::clicked, &dialog, [&] {
        const bool found = findNext(text->text(), column->currentData().toInt());
        result->setText(found ? QString() : QStringLiteral("No se encontró \"%1\".").arg(text->text()));
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(result);
    layout->addWidget(buttons);
    dialog.exec();
}

void DataGrid::showColumnChooser() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgColumnas"));
    dialog.setWindowTitle(QStringLiteral("Columnas"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstColumnas"));
    const QStringList titles = columnTitles();
    for (int c = 0; c < titles.size(); ++c) {
        auto* item = new QListWidgetItem(titles.at(c), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    connect(list, &QListWidget::itemChanged, &dialog, [this, list](QListWidgetItem* item) {
        const int c = list->row(item);
        const bool show = item->checkState() == Qt::Checked;
        int shown = 0;
        for (int i = 0; i < list->count(); ++i)
            shown += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
        // A grid without columns would look empty rather than hidden: one column always stays.
        if (!show && shown == 0) {
            const QSignalBlocker quiet(list);
            item->setCheckState(Qt::Checked);
            return;
        }
        setColumnHidden(c, !show);
    });
    auto* buttons = new QDialogButtonBox(&dialog);
    button(buttons, QStringLiteral("Cerrar"), "btnCerrar", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Columnas que muestra la grilla:"), &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.exec();
}

void DataGrid::showFilterDialog() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgFiltrar"));
    dialog.setWindowTitle(QStringLiteral("Filtrar"));
    QComboBox* column = columnBox(&dialog, columnTitles(), false);
    auto* op = new QComboBox(&dialog);
    op->setObjectName(QStringLiteral("cbbOperador"));
    const std::pair<const char*, FilterOperator> operators[] = {
        {"contiene", FilterOperator::Contains},        {"es igual a", FilterOperator::Equals},
        {"empieza con", FilterOperator::StartsWith},   {"no contiene", FilterOperator::NotContains},
        {"es distinto de", FilterOperator::NotEquals}, {"es mayor que", FilterOperator::Greater},
        {"es menor que", FilterOperator::Less}};
    for (const auto& [text, value] : operators)
        op->addItem(QString::fromUtf8(text), static_cast<int>(value));
    auto* value = new QLineEdit(&dialog);
    value->setObjectName(QStringLiteral("edValor"));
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
    auto* buttons = new QDialogButtonBox(&dialog);
    button(buttons, QStringLiteral("Aceptar"), "btnAceptar", QDialogButtonBox::AcceptRole)->setDefault(true);
    QPushButton* remove =
        button(buttons, QStringLiteral("Quitar filtro"), "btnQuitar", QDialogButtonBox::ResetRole);
    button(buttons, QStringLiteral("Cancelar"), "btnCancelar", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        applyFilter({column->currentData().toInt(), static_cast<FilterOperator>(op->currentData().toInt()),
                     value->text()});
        dialog.accept();
    });
    connect(remove, &QPushButton::clicked, &dialog, [&] {
        clearFilter();
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog.exec();
}

void DataGrid::showSortDialog() {
    if (!sourceModel())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOrdenar"));
    dialog.setWindowTitle(QStringLiteral("Ordenar"));
    QComboBox* column = columnBox(&dialog, columnTitles(), false);
    const int sorted = horizontalHeader()->sortIndicatorSection();
    if (sorted >= 0 && sorted < column->count())
        column->setCurrentIndex(sorted);
    else if (currentIndex().isValid())
        column->setCurrentIndex(currentIndex().column());
    auto* ascending = new QRadioButton(QStringLiteral("&Ascendente"), &dialog);
    ascending->setObjectName(QStringLiteral("rbAscendente"));
    auto* descending = new QRadioButton(QStringLiteral("&Descendente"), &dialog);
    descending->setObjectName(QStringLiteral("rbDescendente"));
    const bool down = sorted >= 0 && horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    (down ? descending : ascending)->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Columna:"), column);
    form->addRow(QString(), ascending);
    form->addRow(QString(), descending);
    auto* buttons = new QDialogButtonBox(&dialog);
    button(buttons, QStringLiteral("Aceptar"), "btnAceptar", QDialogButtonBox::AcceptRole)->setDefault(true);
    QPushButton* remove =
        button(buttons, QStringLiteral("Quitar orden"), "btnQuitar", QDialogButtonBox::ResetRole);
    button(buttons, QStringLiteral("Cancelar"), "btnCancelar", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        sortRows(column->currentData().toInt(),
                 descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
        dialog.accept();
    });
    connect(remove, &QPushButton::clicked, &dialog, [&] {
        clearSort();
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace widgets
