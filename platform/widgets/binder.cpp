/*
 * Keeps controls and item views in step with one Dataset in both directions. Dataset signals lead
 * to refresh() or show(), which write the current row's value into each control with updating_
 * set, so that the controls' own change signals are not written back. Operator changes arrive
 * through each control's signal and go to write(), which puts the row into edit when autoEdit_
 * allows and sets the field; writing_ marks that binding so the dataset's resulting notifications
 * do not overwrite the control being typed in. Text left dirty is written again by flush(),
 * registered with the dataset as an editor flush, and views follow the dataset through their proxy
 * chains.
 */
#include "platform/widgets/binder.h"

#include "platform/data/values.h"
#include "platform/db/database.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/timeedit.h"
#include "platform/widgets/typedfield.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace widgets {

using data::Dataset;

Binder::Binder(Dataset& dataset, QObject* parent) : QObject(parent), dataset_(&dataset) {
    // A cursor move both shows the new row in the controls and moves every bound view's current
    // row to it.
    connect(&dataset, &Dataset::currentRowChanged, this, [this] {
        refresh();
        syncViews();
    });
    connect(&dataset, &Dataset::stateChanged, this, [this] { refresh(); });
    connect(&dataset, &Dataset::rowsReset, this, [this] { refresh(); });
    // Another field of the row changed: a text typed here and refused stays as typed.
    connect(&dataset, &Dataset::derivedValuesChanged, this, [this] { refresh(true); });
    // Changes to rows other than the current one leave the controls alone, and a change to the
    // current row keeps refused typed text.
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        if (dataset_ && row == dataset_->currentRow())
            refresh(true);
    });
    connect(&dataset, &Dataset::valuesChanged, this, [this](int row) {
        if (dataset_ && row == dataset_->currentRow())
            refresh(true);
    });
    // Only the bindings of the changed column are shown again, matched case-insensitively.
    connect(&dataset, &Dataset::fieldChanged, this, &Binder::showColumn);
    // The id is kept so the destructor can remove this flush; dataset_ is a QPointer, so a dataset
    // destroyed first is not touched there.
    flushId_ = dataset.addEditorFlush([this] { flush(); });
}

Binder::~Binder() {
    if (dataset_)
        dataset_->removeEditorFlush(flushId_);
}

// Unbinding first makes a second bind of the same widget replace its binding and drop the old
// connections, instead of writing twice. The returned reference lives in a vector and is only good
// until the next push_back.
Binder::Binding& Binder::add(QWidget* widget, Kind kind, const QString& column) {
    unbind(widget);
    Binding b;
    b.widget = widget;
    b.kind = kind;
    b.column = column;
    bindings_.push_back(b);
    if (kind != Kind::Label && dataset_)
        declareField(widget, *dataset_, column);
    return bindings_.back();
}

// The connected lambdas look their binding up again on each signal instead of holding a reference,
// because bindings_ moves its elements when it grows or erases.
Binder::Binding* Binder::find(QObject* widget) {
    for (Binding& b : bindings_)
        if (b.widget == widget)
            return &b;
    return nullptr;
}

// The first editable binding of the column wins; labels are never returned.
QWidget* Binder::controlOf(const QString& column) const {
    for (const Binding& b : bindings_)
        if (b.widget && b.kind != Kind::Label && b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

QList<QWidget*> Binder::controls() const {
    QList<QWidget*> all;
    for (const Binding& b : bindings_)
        if (b.widget && b.kind != Kind::Label)
            all.append(b.widget);
    return all;
}

void Binder::unbind(QObject* control) {
    // Bindings and views whose widget was destroyed are purged too, so unbind(nullptr) only does
    // that cleanup.
    std::erase_if(bindings_, [control](const Binding& b) { return b.widget == control || !b.widget; });
    std::erase_if(views_, [control](const QPointer<QAbstractItemView>& v) { return v == control || !v; });
    if (control)
        disconnect(control, nullptr, this, nullptr);
}

void Binder::bind(QLineEdit* edit, const QString& column) {
    show(add(edit, Kind::LineEdit, column));
    // textEdited comes only from typing, not from setText in show(). Each keystroke is written
    // without a message, so a half-typed "12," that the field refuses stays dirty in the control.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString&) {
        if (Binding* b = find(edit))
            write(*b, controlValue(*b), false);
    });
    // Leaving the field or pressing Enter writes again only when the last keystroke was refused,
    // and now reports the refusal.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        Binding* b = find(edit);
        if (b && b->dirty)
            write(*b, controlValue(*b), true);
    });
}

void Binder::bind(QPlainTextEdit* edit, const QString& column) {
    show(add(edit, Kind::PlainText, column));
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
        // textChanged also fires when show() calls setPlainText, so a change made while updating_
        // is set is not written back.
        if (updating_)
            return;
        if (Binding* b = find(edit))
            write(*b, controlValue(*b), true);
    });
}

void Binder::bind(QCheckBox* box, const QString& column, const QString& checkedValue,
                  const QString& uncheckedValue) {
    Binding& b = add(box, Kind::CheckBox, column);
    b.checkedValue = checkedValue;
    b.uncheckedValue = uncheckedValue;
    show(b);
    // clicked fires only for the operator's clicks, not for setChecked in show(), so no updating_
    // check is needed.
    connect(box, &QCheckBox::clicked, this, [this, box] {
        if (Binding* found = find(box))
            write(*found, controlValue(*found), true);
    });
}

void Binder::bind(QComboBox* combo, const QString& column) {
    show(add(combo, Kind::Combo, column));
    // activated is emitted only for the operator's choice, not for setCurrentIndex in show().
    connect(combo, &QComboBox::activated, this, [this, combo] {
        if (Binding* b = find(combo))
            write(*b, controlValue(*b), true);
    });
}

void Binder::bind(QComboBox* combo, const QString& column, Dataset& list, const QString& keyColumn,
                  const QString& displayColumn) {
    Binding& b = add(combo, Kind::LookupCombo, column);
    b.list = &list;
    b.keyColumn = keyColumn;
    b.displayColumn = displayColumn;
    fillList(b);
    // After the combo is unbound these connections from the list remain, but find returns null and
    // nothing is refilled; with the combo as their context, they go when the combo is destroyed.
    auto refill = [this, combo] {
        if (Binding* found = find(combo))
            fillList(*found);
    };
    connect(&list, &Dataset::rowsReset, combo, refill);
    connect(&list, &Dataset::contentChanged, combo, refill);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        if (Binding* found = find(combo))
            write(*found, controlValue(*found), true);
    });
}

void Binder::bind(DateEdit* edit, const QString& column) {
    show(add(edit, Kind::DateEdit, column));
    connect(edit, &DateEdit::dateChanged, this, [this, edit] {
        // updating_ is set while show() sets the date, so a change signal raised by that is not
        // written back.
        if (updating_)
            return;
        if (Binding* b = find(edit))
            write(*b, controlValue(*b), true);
    });
}

void Binder::bind(TimeEdit* edit, const QString& column) {
    show(add(edit, Kind::TimeEdit, column));
    connect(edit, &TimeEdit::timeChanged, this, [this, edit] {
        if (updating_)
            return;
        if (Binding* b = find(edit))
            write(*b, controlValue(*b), true);
    });
}

void Binder::bind(QLabel* label, const QString& column) {
    show(add(label, Kind::Label, column));
}

// Grids may show the dataset's model through sort and filter layers: rows are the dataset's only
// at the bottom of that chain.
QModelIndex Binder::toDatasetModel(QModelIndex index) {
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    return index;
}

// The proxies are collected from the view's model down to the dataset's own model, then the row is
// mapped back up in reverse order. For a sort proxy over a filter proxy over the table model, the
// filter maps first, then the sort; a layer that hides the row gives an invalid index, and mapping
// stops there.
QModelIndex Binder::fromDatasetModel(QAbstractItemModel* model, int row, int column) {
    std::vector<QAbstractProxyModel*> chain;
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) {
        chain.push_back(proxy);
        model = proxy->sourceModel();
    }
    // No current row (-1), or a row past the model's end, gives an invalid index, and the view is
    // left as it is.
    if (!model || row < 0 || row >= model->rowCount() || column >= model->columnCount())
        return QModelIndex();
    QModelIndex index = model->index(row, column);
    for (auto it = chain.rbegin(); it != chain.rend() && index.isValid(); ++it)
        index = (*it)->mapFromSource(index);
    return index;
}

void Binder::bind(QAbstractItemView* view) {
    unbind(view);
    views_.push_back(view);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const QModelIndex row = toDatasetModel(current);
                // This handler ignores moves made by syncViews (updating_), invalid indexes and a
                // row that is already current.
                if (updating_ || !dataset_ || !row.isValid() || row.row() == dataset_->currentRow())
                    return;
                try {
                    dataset_->moveTo(row.row());
                } catch (const db::Error& e) {
                    // Leaving an edited row posts it; a refused post keeps the row where it was.
                    emit editFailed(e.message());
                }
                // This runs in both cases, so after a refused move the view's selection goes back
                // to the dataset's unchanged row.
                syncViews();
            });
    // After a model reset, the view is put back on the dataset's current row.
    connect(view->model(), &QAbstractItemModel::modelReset, this, &Binder::syncViews);
    syncViews();
}

void Binder::syncViews() {
    if (!dataset_)
        return;
    const int row = dataset_->currentRow();
    for (const QPointer<QAbstractItemView>& view : views_) {
        if (!view || !view->model())
            continue;
        QAbstractItemModel* model = view->model();
        // The view keeps the column the operator is in, so a row change does not jump to the first
        // column; column 0 is used when there is no current index.
        const int column = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
        const QModelIndex index = fromDatasetModel(model, row, column);
        // A row that a grid's own filter hides stays current in the dataset, unselected there.
        if (!index.isValid())
            continue;
        // updating_ makes the currentRowChanged handler above ignore this move.
        updating_ = true;
        view->setCurrentIndex(index);
        updating_ = false;
    }
}

QVariant Binder::controlValue(const Binding& b) const {
    QWidget* w = b.widget;
    switch (b.kind) {
    case Kind::LineEdit: {
        const QString text = static_cast<QLineEdit*>(w)->text();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Kind::PlainText: {
        const QString text = static_cast<QPlainTextEdit*>(w)->toPlainText();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Kind::CheckBox:
        // The chosen string goes to the field as text, e.g. "S" when ticked and "N" when not, with
        // the defaults.
        return static_cast<QCheckBox*>(w)->isChecked() ? b.checkedValue : b.uncheckedValue;
    case Kind::Combo:
    case Kind::LookupCombo: {
        const auto* combo = static_cast<QComboBox*>(w);
        const int i = combo->currentIndex();
        if (i < 0)
            return QVariant();
        const QVariant data = combo->itemData(i);
        // An item's data is preferred; an item without data stores its text.
        return data.isValid() ? data : QVariant(combo->itemText(i));
    }
    case Kind::DateEdit: {
        const QDate date = static_cast<DateEdit*>(w)->nullableDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case Kind::TimeEdit:
        // Unlike the date, the time is passed as it is, never as a null; show() displays a null
        // time as 00:00.
        return static_cast<TimeEdit*>(w)->time();
    case Kind::Label:
        break;
    }
    return QVariant();
}

// True when the row is already in edit. Otherwise it is false for a closed dataset, or when
// autoEdit_ is off; an edit the dataset refuses is reported and gives false.
bool Binder::beginEdit() {
    if (!dataset_ || !dataset_->isOpen())
        return false;
    if (dataset_->isEditing())
        return true;
    if (!autoEdit_)
        return false;
    try {
        dataset_->edit();
    } catch (const db::Error& e) {
        emit editFailed(e.message());
        return false;
    }
    return true;
}

bool Binder::write(Binding& b, const QVariant& value, bool reportFailure) {
    // While setValue runs, its notifications lead to show(), which skips this binding; otherwise
    // the control would be reset under the operator, e.g. "12," replaced by the field's "12".
    writing_ = &b;
    bool ok = beginEdit();
    if (ok) {
        try {
            dataset_->setValue(b.column, value);
            b.dirty = false;
        } catch (const db::Error& e) {
            ok = false;
            // Text half typed ("12,") stays in the control until editing ends or the row posts.
            // A typed text that is refused stays too, and keeps the post refused: the field may
            // still hold what an earlier keystroke made of it ("12" of "12,5"), which nobody meant.
            b.dirty = !reportFailure || b.kind == Kind::LineEdit;
            if (reportFailure)
                emit editFailed(e.message());
        }
    }
    writing_ = nullptr;
    // A failed write that is not kept as dirty shows the field again. With autoEdit off in a
    // browsing dataset, for example, each keystroke in a line edit is undone at once.
    if (!ok && !b.dirty)
        show(b);
    return ok;
}

void Binder::flush() {
    // A date or time reaches its field only by being taken (leaving the field, Enter, or the
    // window's commitAll before it saves). One whose text was refused, or no longer reads as a
    // value, stops the post: the field's old value would be stored in its place.
    for (const Binding& b : bindings_)
        if (auto* field = qobject_cast<TypedDateTimeEdit*>(b.widget.data()))
            if (const QString problem = field->refusalMessage(); !problem.isEmpty())
                throw db::Error(problem);
    // Only dirty bindings are written: typed text that was refused or not yet taken. A refusal
    // leaves the binding dirty and stops the caller; beginEdit is not called here.
    for (Binding& b : bindings_) {
        if (!b.widget || !b.dirty)
            continue;
        writing_ = &b;
        try {
            dataset_->setValue(b.column, controlValue(b));
        } catch (const db::Error&) {
            writing_ = nullptr;
            throw; // the post that asked stops with the column's message
        }
        writing_ = nullptr;
        b.dirty = false;
    }
}

void Binder::showColumn(const QString& column) {
    for (Binding& b : bindings_)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            show(b);
}

// With keepRefusedText, a dirty line edit of a row in edit keeps its text; every other binding is
// shown again.
void Binder::refresh(bool keepRefusedText) {
    for (Binding& b : bindings_) {
        if (keepRefusedText && b.dirty && b.kind == Kind::LineEdit && dataset_ && dataset_->isEditing())
            continue;
        show(b);
    }
}

void Binder::fillList(Binding& b) {
    auto* combo = static_cast<QComboBox*>(b.widget.data());
    if (!combo)
        return;
    // Clearing and refilling change the combo's current index, so updating_ is held across them;
    // show() then selects the item matching the field.
    updating_ = true;
    combo->clear();
    data::Dataset* list = b.list;
    if (list && list->isOpen()) {
        const int key = list->columnIndex(b.keyColumn);
        const int display = list->columnIndex(b.displayColumn);
        const int rows = list->rowCount();
        // An unknown key or display column leaves the combo empty; items follow the list's row
        // order, with the key stored as item data.
        for (int r = 0; key >= 0 && display >= 0 && r < rows; ++r)
            combo->addItem(list->displayText(r, display), list->value(r, key));
    }
    updating_ = false;
    show(b);
}

void Binder::show(Binding& b) {
    if (!b.widget || &b == writing_ || !dataset_)
        return;
    // A closed dataset, an unknown column or no current row gives no value, and the controls are
    // emptied.
    const int column = dataset_->isOpen() ? dataset_->columnIndex(b.column) : -1;
    const int row = dataset_->currentRow();
    const bool hasValue = column >= 0 && row >= 0;
    const QVariant value = hasValue ? dataset_->value(row, column) : QVariant();
    const bool isNull = !value.isValid() || value.isNull();
    updating_ = true;
    switch (b.kind) {
    case Kind::LineEdit: {
        auto* edit = static_cast<QLineEdit*>(b.widget.data());
        // A row in edit shows the field's plain edit text; a browsing row shows its display text.
        edit->setText(!hasValue ? QString()
                                : (dataset_->isEditing() ? dataset_->editText(row, column)
                                                         : dataset_->displayText(row, column)));
        break;
    }
    case Kind::PlainText: {
        auto* edit = static_cast<QPlainTextEdit*>(b.widget.data());
        const QString text = isNull ? QString() : value.toString();
        // Text that the dataset echoes back while the operator types is equal, and is left in
        // place rather than replaced.
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
        break;
    }
    case Kind::CheckBox:
        // Only the exact checkedValue ticks the box; a null, the uncheckedValue or any other text
        // leaves it unticked.
        static_cast<QCheckBox*>(b.widget.data())->setChecked(!isNull && value.toString() == b.checkedValue);
        break;
    case Kind::Combo:
    case Kind::LookupCombo: {
        auto* combo = static_cast<QComboBox*>(b.widget.data());
        int found = -1;
        // The first item comparing equal is selected; a null field or no match gives -1, which
        // shows no selection.
        for (int i = 0; !isNull && i < combo->count() && found < 0; ++i) {
            const QVariant data = combo->itemData(i);
            const auto c = data::compareValues(data.isValid() ? data : QVariant(combo->itemText(i)), value);
            if (c && *c == 0)
                found = i;
        }
        combo->setCurrentIndex(found);
        break;
    }
    case Kind::DateEdit:
    case Kind::TimeEdit: {
        // A refused text, or one still being typed, stays in its field while the row is edited,
        // whatever else is shown again: another field changing must not wipe it.
        auto* field = static_cast<TypedDateTimeEdit*>(b.widget.data());
        if ((field->isRefused() || field->hasUntakenText()) && dataset_->isEditing())
            break;
        if (b.kind == Kind::DateEdit)
            static_cast<DateEdit*>(field)->setNullableDate(isNull ? QDate() : dataset_->asDate(b.column));
        else
            static_cast<TimeEdit*>(field)->setTime(isNull ? QTime(0, 0) : dataset_->asTime(b.column));
        break;
    }
    case Kind::Label:
        static_cast<QLabel*>(b.widget.data())
            ->setText(hasValue ? dataset_->displayText(row, column) : QString());
        break;
    }
    // The control now matches the field, so nothing is left to flush.
    b.dirty = false;
    updating_ = false;
}

// ---- field names for messages

void Binder::nameColumnsAfterLabels() {
    if (!dataset_)
        return;
    for (const Binding& b : bindings_) {
        if (!b.widget || b.kind == Kind::Label)
            continue;
        const QString caption = fieldCaption(b.widget);
        if (caption.isEmpty())
            continue;
        // The field name is set even while the dataset is closed; the bold mark needs an open
        // dataset in which the column is found.
        dataset_->setFieldName(b.column, caption);
        QLabel* label = labelOf(b.widget);
        const int column = dataset_->isOpen() ? dataset_->columnIndex(b.column) : -1;
        if (column >= 0 && dataset_->column(column).required) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
    }
}

} // namespace widgets
