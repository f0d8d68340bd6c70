#pragma once

// The grid of the data windows: a table view whose operator can look for a text (Ctrl+F), choose
// the columns shown (Ctrl+W), filter the rows by a condition (Ctrl+T), sort them (Ctrl+S, or a
// click on a column title when sorting is enabled) and type a quick filter under each column
// title (Ctrl+Q shows that row, Ctrl+H hides it and drops its filter). A right click lists the same
// commands with their keys.
//
// A drop-in for QTableView: setModel takes the model the window made and the grid puts its own
// sort-and-filter layer on top, so model() is that layer. A Binder bound to the grid follows the
// rows through it; code that needs the window's own rows maps them with sourceRow / viewRow.

#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <functional>
#include <vector>

class QAction;
class QContextMenuEvent;
class QLineEdit;

namespace widgets {

// How a filter condition compares a cell with the value the operator typed.
enum class FilterOperator { Contains, Equals, StartsWith, NotContains, NotEquals, Greater, Less };

struct FilterCondition {
    int column = -1; // a column of the source model
    FilterOperator op = FilterOperator::Contains;
    QString value;
};

// Rows that pass the filter condition and every quick-filter text, in the order asked for.
// Numbers and dates compare as numbers and dates, other texts without regard to letter case.
class GridFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterModel(QObject* parent = nullptr);

    void setCondition(const FilterCondition& condition);
    void clearCondition();
    bool hasCondition() const { return condition_.column >= 0; }
    FilterCondition condition() const { return condition_; }
    void setQuickText(int column, const QString& text);
    void clearQuickTexts();
    // Every row of the source is needed before a filter or an order can be right.
    void fetchAllSourceRows();

    // <0, 0 or >0 as the cell text `a` sorts before, with or after `b`.
    static int compareTexts(const QString& a, const QString& b);
    static bool matches(const QString& cell, const FilterCondition& condition);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString cellText(int sourceRow, int column, int role) const;

    FilterCondition condition_;
    std::vector<QString> quick_; // per source column
};

// Column titles with, when shown, a line of quick-filter boxes under them.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFiltersVisible(bool visible);
    bool filtersVisible() const { return visible_; }
    // The box under a section, null when the row is hidden or the section does not exist.
    QLineEdit* filterEditor(int section) const;
    void clearFilters();

    QSize sizeHint() const override;

signals:
    void filterTextChanged(int section, const QString& text);

protected:
    void updateGeometries() override;

private:
    void rebuildEditors();
    void placeEditors();
    int editorHeight() const;

    bool visible_ = false;
    mutable int editorHeight_ = 0;
    std::vector<QPointer<QLineEdit>> editors_;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // The window's model; the grid shows it through filterModel().
    void setModel(QAbstractItemModel* model) override;
    QAbstractItemModel* sourceModel() const { return filter_->sourceModel(); }
    GridFilterModel* filterModel() const { return filter_; }
    // Row of the source model shown at `viewRow` of the grid, and back; -1 when none.
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;

    // The shortcuts are on by default; a grid whose window does not offer them turns them off.
    void setSearchFeaturesEnabled(bool enabled);
    bool searchFeaturesEnabled() const { return featuresEnabled_; }

    // What the dialogs do, for code and tests.
    // Moves to the next row after the current one (wrapping around) whose text in `column` (-1:
    // any visible column) contains `text`, letter case aside; false when there is none.
    bool findNext(const QString& text, int column = -1);
    void applyFilter(const FilterCondition& condition);
    void clearFilter();
    void sortRows(int column, Qt::SortOrder order);
    void clearSort();
    void setQuickFilterVisible(bool visible);
    bool quickFilterVisible() const { return header_->filtersVisible(); }
    FilterHeader* filterHeader() const { return header_; }

public slots:
    void showFindDialog();
    void showColumnChooser();
    void showFilterDialog();
    void showSortDialog();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* addCommand(const QString& text, const QKeySequence& keys, void (DataGrid::*slot)());
    QAction* addCommand(const QString& text, const QKeySequence& keys,
                        const std::function<void(DataGrid&)>& action);
    QStringList columnTitles() const;

    GridFilterModel* filter_;
    FilterHeader* header_;
    bool featuresEnabled_ = true;
    // The commands in the order the right-click menu shows them.
    QList<QAction*> commands_;
    QAction* showQuickFilter_ = nullptr;
    QAction* hideQuickFilter_ = nullptr;
};

} // namespace widgets
