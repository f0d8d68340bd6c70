/*
 * Puts a sort-and-filter layer between a window's model and a table view, with a row of filter
 * boxes under the column titles. GridFilterModel keeps one optional condition and one quick text
 * per source column; a row must contain every non-empty quick text and then pass the condition,
 * and rows sort by compareTexts, which orders numbers and dates by value. FilterHeader owns the
 * boxes and emits each box's text with its section, and DataGrid routes that signal to
 * setQuickText. DataGrid's commands are actions with shortcuts that only run while search features
 * are enabled, and the right-click menu lists them. Filtering, sorting and searching first fetch
 * every source row, since the proxy only sees rows already fetched.
 */
#include "platform/widgets/datagrid.h"

#include "platform/data/decimal.h"
#include "platform/data/displayformat.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include <algorithm>
#include <optional>

namespace widgets {

namespace {

// Cells are compared as they are edited, and a clerk's value as typed: both by the program's one
// rule for numbers, so "1.234,5" is no number where the decimal point is a point.
std::optional<double> asNumber(const QString& text) {
    // A blank cell is no number, so compareTexts' own handling of empty text decides where it
    // goes.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A text that does not parse yields nullopt, and compareTexts then tries it as a date.
    const auto number = data::parseLocaleNumber(t);
    return number ? std::optional<double>(data::decimalToDouble(*number)) : std::nullopt;
}

std::optional<QDate> asDate(const QString& text) {
    const QString t = text.trimmed();
    // Short texts such as "3/4" or "12" are never read as dates.
    if (t.size() < 6)
        return std::nullopt;
    const QLocale locale;
    // A date and time cell compares by its date.
    const QString day = t.section(QLatin1Char(' '), 0, 0);
    // The locale's short format is tried before the two fixed day-first formats, and the first
    // valid date wins. Within each format the whole text is tried before its part up to the first
    // space, so "05/03/2024 10:30" fails whole and then parses as "05/03/2024".
    for (const QString& format : {locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"),
                                  QStringLiteral("d/M/yyyy")}) {
        for (const QString& candidate : {t, day}) {
            const QDate d = locale.toDate(candidate, format);
            if (d.isValid())
                return d;
        }
    }
    return std::nullopt;
}

} // namespace

// ---- the filter and order of the rows

GridFilterModel::GridFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting reads the edit text, so display formatting does not change the order.
    setSortRole(Qt::EditRole);
}

void GridFilterModel::fetchAllSourceRows() {
    QAbstractItemModel* source = sourceModel();
    // With no source the loop does not run. A model that loads rows lazily is drained here so
    // later filters, sorts and searches cover every row.
    while (source && source->canFetchMore(QModelIndex()))
        source->fetchMore(QModelIndex());
}

void GridFilterModel::setCondition(const FilterCondition& condition) {
    // Fetching happens before the refilter so that invalidateFilter judges the complete set of
    // rows.
    fetchAllSourceRows();
    condition_ = condition;
    invalidateFilter();
}

void GridFilterModel::clearCondition() {
    condition_ = FilterCondition();
    invalidateFilter();
}

// A negative column is ignored. Growing the vector to column+1 fills the new slots with empty
// texts, and an empty text lets every row pass.
void GridFilterModel::setQuickText(int column, const QString& text) {
    if (column < 0)
        return;
    if (static_cast<std::size_t>(column) >= quick_.size())
        quick_.resize(static_cast<std::size_t>(column) + 1);
    // The same text again costs no refilter.
    if (quick_[static_cast<std::size_t>(column)] == text)
        return;
    // An empty text only removes a restriction, so it needs no fetch.
    if (!text.isEmpty())
        fetchAllSourceRows();
    quick_[static_cast<std::size_t>(column)] = text;
    invalidateFilter();
}

void GridFilterModel::clearQuickTexts() {
    // An empty vector or all-empty texts leave the filter as it is.
    if (std::all_of(quick_.begin(), quick_.end(), [](const QString& t) { return t.isEmpty(); }))
        return;
    quick_.clear();
    invalidateFilter();
}

QString GridFilterModel::cellText(int sourceRow, int column, int role) const {
    const QAbstractItemModel* source = sourceModel();
    return source ? source->data(source->index(sourceRow, column), role).toString() : QString();
}

// Empty text sorts before anything else: ("", "5") gives -1, and two empties give 0. Next comes
// comparison by value, so "9" vs "10" gives -1 where plain text order would give 1. Dates are
// tried next, then a locale-aware comparison of the lower-cased texts.
int GridFilterModel::compareTexts(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
    if (const auto x = asNumber(a), y = asNumber(b); x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    if (const auto x = asDate(a), y = asDate(b); x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

bool GridFilterModel::matches(const QString& cell, const FilterCondition& condition) {
    const QString& value = condition.value;
    switch (condition.op) {
    case FilterOperator::Contains:
        return cell.contains(value, Qt::CaseInsensitive);
    case FilterOperator::NotContains:
        return !cell.contains(value, Qt::CaseInsensitive);
    case FilterOperator::StartsWith:
        return cell.startsWith(value, Qt::CaseInsensitive);
    case FilterOperator::Equals:
        // Equal either by value or by text, letter case aside, so a cell that reads as the same
        // number or date as the typed value matches even when written differently.
        return compareTexts(cell, value) == 0 || cell.compare(value, Qt::CaseInsensitive) == 0;
    case FilterOperator::NotEquals:
        // NotEquals needs both the value and the text to differ, the exact opposite of Equals.
        return compareTexts(cell, value) != 0 && cell.compare(value, Qt::CaseInsensitive) != 0;
    case FilterOperator::Greater:
        // A blank cell never passes Greater or Less. Because compareTexts puts empty text first,
        // every blank row would otherwise pass Less.
        return !cell.isEmpty() && compareTexts(cell, value) > 0;
    case FilterOperator::Less:
        return !cell.isEmpty() && compareTexts(cell, value) < 0;
    }
    // Reached only by an operator value outside the enum, and then the row passes.
    return true;
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // Child rows of a tree-shaped source are never filtered; only top-level rows are.
    if (sourceParent.isValid())
        return true;
    // Quick texts combine with AND: a row must contain each non-empty text in its column.
    for (std::size_t column = 0; column < quick_.size(); ++column) {
        const QString& text = quick_[column];
        if (!text.isEmpty() && !cellText(sourceRow, static_cast<int>(column), Qt::DisplayRole)
                                    .contains(text, Qt::CaseInsensitive))
            return false;
    }
    if (!hasCondition())
        return true;
    // Comparisons read the text as it is edited (no thousands separators, no currency sign),
    // "contains" and the like what the operator sees.
    const bool ordering = condition_.op == FilterOperator::Equals ||
                          condition_.op == FilterOperator::NotEquals ||
                          condition_.op == FilterOperator::Greater || condition_.op == FilterOperator::Less;
    // condition_.column is a source column, read straight from the source model.
    return matches(cellText(sourceRow, condition_.column, ordering ? Qt::EditRole : Qt::DisplayRole),
                   condition_);
}

bool GridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Both sides are read in sortRole, which is Qt::EditRole unless it is changed.
    return compareTexts(left.data(sortRole()).toString(), right.data(sortRole()).toString()) < 0;
}

// ---- the column titles with their quick-filter boxes

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
    // Moving or resizing a section only repositions the boxes. A change in section count rebuilds
    // them, since there is one box per section index.
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::rebuildEditors);
}

QLineEdit* FilterHeader::filterEditor(int section) const {
    if (!visible_ || section < 0 || static_cast<std::size_t>(section) >= editors_.size())
        return nullptr;
    return editors_[static_cast<std::size_t>(section)];
}

void FilterHeader::setFiltersVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    // The boxes are cleared before they are deleted, so their textChanged signals pass empty texts
    // on to the filter first.
    if (!visible)
        clearFilters();
    rebuildEditors();
    // sizeHint changes with visibility, so the layout must ask again.
    updateGeometry();
}

void FilterHeader::clearFilters() {
    for (const QPointer<QLineEdit>& editor : editors_)
        if (editor && !editor->text().isEmpty())
            editor->clear();
}

int FilterHeader::editorHeight() const {
    // Layouts ask for the size hint often; a box is measured once.
    if (editorHeight_ == 0)
        editorHeight_ = QLineEdit().sizeHint().height();
    return editorHeight_;
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The extra 2 pixels match the margin that rebuildEditors leaves under the titles.
    if (visible_)
        size.setHeight(size.height() + editorHeight() + 2);
    return size;
}

void FilterHeader::rebuildEditors() {
    for (const QPointer<QLineEdit>& editor : editors_)
        delete editor.data();
    editors_.clear();
    if (!visible_) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    for (int section = 0; section < count(); ++section) {
        auto* editor = new QLineEdit(this);
        editor->setObjectName(QStringLiteral("filtroRapido%1").arg(section));
        editor->setPlaceholderText(QStringLiteral("Filtrar…"));
        editor->setClearButtonEnabled(true);
        connect(editor, &QLineEdit::textChanged, this,
                [this, section](const QString& text) { emit filterTextChanged(section, text); });
        editor->show();
        editors_.emplace_back(editor);
    }
    // The section titles keep the upper part; the boxes sit in the margin below them.
    setViewportMargins(0, 0, 0, editorHeight() + 2);
    placeEditors();
}

void FilterHeader::updateGeometries() {
    // The base class sets the viewport first, so placeEditors reads its new bottom edge.
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::placeEditors() {
    if (!visible_)
        return;
    const int height = editorHeight();
    const int top = viewport()->geometry().bottom() + 1;
    for (std::size_t i = 0; i < editors_.size(); ++i) {
        QLineEdit* editor = editors_[i];
        if (!editor)
            continue;
        const int section = static_cast<int>(i);
        // A hidden section hides its box. sectionViewportPosition follows horizontal scrolling and
        // moved sections, and the viewport's left offset is added on top.
        editor->setVisible(!isSectionHidden(section));
        editor->setGeometry(sectionViewportPosition(section) + viewport()->geometry().left(), top,
                            sectionSize(section), height);
    }
}

// ---- the grid

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), filter_(new GridFilterModel(this)) {
    header_ = new FilterHeader(this);
    // The header has to be created before the connect below can reach its signal.
    setHorizontalHeader(header_);
    connect(header_, &FilterHeader::filterTextChanged, filter_, &GridFilterModel::setQuickText);
    addCommand(QStringLiteral("&Buscar..."), QKeySequence(Qt::CTRL | Qt::Key_F), &DataGrid::showFindDialog);
    addCommand(QStringLiteral("&Columnas..."), QKeySequence(Qt::CTRL | Qt::Key_W),
               &DataGrid::showColumnChooser);
    addCommand(QStringLiteral("&Filtrar..."), QKeySequence(Qt::CTRL | Qt::Key_T),
               &DataGrid::showFilterDialog);
    addCommand(QStringLiteral("&Ordenar..."), QKeySequence(Qt::CTRL | Qt::Key_S), &DataGrid::showSortDialog);
    // Both quick-filter actions are kept so the context menu can enable only the one that applies.
    showQuickFilter_ =
        addCommand(QStringLiteral("&Mostrar filtro rápido"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                   [](DataGrid& g) { g.setQuickFilterVisible(true); });
    hideQuickFilter_ =
        addCommand(QStringLiteral("Ocultar filtro &rápido"), QKeySequence(Qt::CTRL | Qt::Key_H),
                   [](DataGrid& g) { g.setQuickFilterVisible(false); });
}

QAction* DataGrid::addCommand(const QString& text, const QKeySequence& keys, void (DataGrid::*slot)()) {
    return addCommand(text, keys, [slot](DataGrid& g) { (g.*slot)(); });
}

QAction* DataGrid::addCommand(const QString& text, const QKeySequence& keys,
                              const std::function<void(DataGrid&)>& action) {
    // The actions are parented to the grid, and addAction makes their shortcuts live on it.
    auto* a = new QAction(text, this);
    a->setShortcut(keys);
    // Only while the grid (or one of its quick-filter boxes) has the focus: the window's own
    // keys stay the window's.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The enabled flag is checked at trigger time, so turning features off keeps the actions but
    // makes them do nothing.
    connect(a, &QAction::triggered, this, [this, action] {
        if (featuresEnabled_)
            action(*this);
    });
    addAction(a);
    commands_.append(a);
    return a;
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A clerk who does not know the keys finds the same commands under the right button, with
    // their keys beside them.
    if (!featuresEnabled_ || !sourceModel()) {
        QTableView::contextMenuEvent(event);
        return;
    }
    // A disabled action's shortcut does not fire, so both actions are enabled again once the menu
    // closes.
    showQuickFilter_->setEnabled(!quickFilterVisible());
    hideQuickFilter_->setEnabled(quickFilterVisible());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menuGrilla"));
    for (QAction* command : std::as_const(commands_)) {
        // A separator sets the quick-filter pair apart from the commands before it.
        if (command == showQuickFilter_)
            menu.addSeparator();
        menu.addAction(command);
    }
    menu.exec(event->globalPos());
    showQuickFilter_->setEnabled(true);
    hideQuickFilter_->setEnabled(true);
}

void DataGrid::setModel(QAbstractItemModel* model) {
    filter_->setSourceModel(model);
    // The view gets the proxy only once, so a new source model does not replace the view's
    // selection model again.
    if (QTableView::model() != filter_)
        QTableView::setModel(filter_);
}

int DataGrid::sourceRow(int viewRow) const {
    // An invalid view row maps to an invalid index, and its row() is -1.
    return filter_->mapToSource(filter_->index(viewRow, 0)).row();
}

int DataGrid::viewRow(int sourceRow) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return -1;
    // A source row that is filtered out maps to -1.
    return filter_->mapFromSource(source->index(sourceRow, 0)).row();
}

void DataGrid::setSearchFeaturesEnabled(bool enabled) {
    featuresEnabled_ = enabled;
    if (!enabled)
        setQuickFilterVisible(false);
}

bool DataGrid::findNext(const QString& text, int column) {
    if (text.isEmpty() || !sourceModel())
        return false;
    filter_->fetchAllSourceRows();
    const int rows = filter_->rowCount();
    // The search starts after the current row, or at row 0 when there is none. With 5 rows and row
    // 3 current, it visits 4, 0, 1, 2 and finally 3. With 0 rows the loop does not run, so the
    // modulo never divides by zero.
    const int start = currentIndex().isValid() ? currentIndex().row() : -1;
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step) % rows;
        for (int c = 0; c < filter_->columnCount(); ++c) {
            // A given column is the only one searched; otherwise hidden columns are skipped.
            if ((column >= 0 && c != column) || (column < 0 && isColumnHidden(c)))
                continue;
            if (filter_->index(row, c).data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive)) {
                const int shown =
                    column >= 0 ? column : (currentIndex().isValid() ? currentIndex().column() : c);
                setCurrentIndex(filter_->index(row, isColumnHidden(shown) ? c : shown));
                scrollTo(currentIndex());
                return true;
            }
        }
    }
    return false;
}

void DataGrid::applyFilter(const FilterCondition& condition) {
    filter_->setCondition(condition);
}

void DataGrid::clearFilter() {
    filter_->clearCondition();
}

void DataGrid::sortRows(int column, Qt::SortOrder order) {
    filter_->fetchAllSourceRows();
    sortByColumn(column, order);
}

void DataGrid::clearSort() {
    // Back to the order the rows were read in.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    filter_->sort(-1);
}

void DataGrid::setQuickFilterVisible(bool visible) {
    header_->setFiltersVisible(visible);
    // Clearing the texts runs after the header has cleared its boxes, and it returns early if they
    // are already empty.
    if (!visible)
        filter_->clearQuickTexts();
    // The rows move down or up by the height of the boxes.
    updateGeometries();
    if (visible && header_->filterEditor(0))
        header_->filterEditor(qMax(0, currentIndex().column()))->setFocus();
}

QStringList DataGrid::columnTitles() const {
    QStringList titles;
    // The titles come from the proxy, in model column order, hidden columns included.
    for (int c = 0; c < filter_->columnCount(); ++c)
        titles.append(filter_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return titles;
}

} // namespace widgets
