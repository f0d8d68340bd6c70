#include "platform/widgets/lookupcombo.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>

namespace widgets {

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // A typed text never becomes an item of the list: the list is the table's.
    setInsertPolicy(QComboBox::NoInsert);
    if (completer() != nullptr) {
        completer()->setCaseSensitivity(Qt::CaseInsensitive);
        completer()->setCompletionMode(QCompleter::PopupCompletion);
    }
}

int LookupCombo::findMatch(const QString& text) const {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int LookupCombo::matchText() {
    const int found = findMatch(currentText());
    setCurrentIndex(found);
    if (found < 0)
        clearEditText();
    else if (lineEdit() != nullptr)
        lineEdit()->setText(itemText(found));
    emit activated(found);
    emit textMatched(found);
    return found;
}

void LookupCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the list takes the focus for a moment; the operator has not left the box.
    if (event->reason() != Qt::PopupFocusReason && isEnabled() && isEditable())
        matchText();
}

} // namespace widgets
