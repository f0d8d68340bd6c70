#pragma once

// Controls bound to the columns of a dataset: each shows the current row's value and follows the
// cursor and the state; what the operator types goes into the field while the dataset is in edit or
// insert. A window is then written as "controls bound, table put in edit, fields set, posted".

#include "platform/data/dataset.h"

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace widgets {

class DateEdit;
class TimeEdit;

class Binder : public QObject {
    Q_OBJECT
public:
    explicit Binder(data::Dataset& dataset, QObject* parent = nullptr);
    ~Binder() override;

    data::Dataset* dataset() const { return dataset_; }

    // Shows the display pattern while browsing and the plain text while editing; a text column's
    // width becomes the edit's maximum length. An empty text is a null.
    void bind(QLineEdit* edit, const QString& column);
    void bind(QPlainTextEdit* edit, const QString& column);
    // Ticked when the field holds checkedValue; ticking writes checkedValue, unticking uncheckedValue.
    void bind(QCheckBox* box, const QString& column, const QString& checkedValue = QStringLiteral("S"),
              const QString& uncheckedValue = QStringLiteral("N"));
    // The combo's own items: an item's data (Qt::UserRole) is the stored value, or its text when
    // it has none. No matching item shows no selection.
    void bind(QComboBox* combo, const QString& column);
    // A lookup combo: one item per row of `list` (displayColumn shown, keyColumn stored), kept up
    // to date with that dataset's rows.
    void bind(QComboBox* combo, const QString& column, data::Dataset& list, const QString& keyColumn,
              const QString& displayColumn);
    // A null date empties a field that may be empty.
    void bind(DateEdit* edit, const QString& column);
    void bind(TimeEdit* edit, const QString& column);
    void bind(QLabel* label, const QString& column);
    // Keeps the view's current row and the dataset's current row together. The view's model must
    // list the dataset's rows in the dataset's order (data::TableModel).
    void bind(QAbstractItemView* view);
    void unbind(QObject* control);

    // On (the default): a change by the operator in a control of a browsing dataset puts the
    // current row into edit first. Off: controls of a browsing dataset take no changes.
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool autoEdit() const { return autoEdit_; }

    // Names each bound column after the label beside its control (the label whose buddy it is,
    // or its label in a form layout) and the tab page it is on, so that a refusal of the data
    // layer names the field as the operator sees it; the labels of required columns turn bold.
    // Call once the controls are bound and the dataset is open.
    void nameColumnsAfterLabels();

    // The control that shows `column`, null when none does.
    QWidget* controlOf(const QString& column) const;
    // Every control bound to a column, in the order they were bound.
    QList<QWidget*> controls() const;

    // Shows the current values in every control again; with keepRefusedText, a line edit whose
    // typed text the field refused keeps it while the row is edited.
    void refresh(bool keepRefusedText = false);
    // Writes what the controls hold and the fields do not yet; post does this itself.
    void flush();

signals:
    // A change the operator made could not go into the field (no row to edit, a value the column
    // does not take); the control shows the field's value again.
    void editFailed(const QString& message);

private:
    enum class Kind { LineEdit, PlainText, CheckBox, Combo, LookupCombo, DateEdit, TimeEdit, Label };
    struct Binding {
        QPointer<QWidget> widget;
        Kind kind;
        QString column;
        QString checkedValue;
        QString uncheckedValue;
        QPointer<data::Dataset> list;
        QString keyColumn;
        QString displayColumn;
        bool dirty = false; // typed text not yet in the field
    };

    Binding& add(QWidget* widget, Kind kind, const QString& column);
    Binding* find(QObject* widget);
    void show(Binding& b);
    void fillList(Binding& b);
    // Puts a value the operator gave into the field; false when it could not.
    bool write(Binding& b, const QVariant& value, bool reportFailure);
    bool beginEdit();
    QVariant controlValue(const Binding& b) const;
    void showColumn(const QString& column);
    void syncViews();
    static QModelIndex toDatasetModel(QModelIndex index);
    static QModelIndex fromDatasetModel(QAbstractItemModel* model, int row, int column);

    QPointer<data::Dataset> dataset_;
    std::vector<Binding> bindings_;
    std::vector<QPointer<QAbstractItemView>> views_;
    bool autoEdit_ = true;
    bool updating_ = false;
    const Binding* writing_ = nullptr;
    int flushId_ = 0;
};

} // namespace widgets
