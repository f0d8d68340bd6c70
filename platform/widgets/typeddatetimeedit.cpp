#include "platform/widgets/typeddatetimeedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace widgets {

namespace {

TypedDateTimeEdit::RefusalHandler& refusalHandler() {
    static TypedDateTimeEdit::RefusalHandler handler;
    return handler;
}

} // namespace

QString TypedDateTimeEdit::emptyText() {
    return QStringLiteral("Vacio");
}

TypedDateTimeEdit::TypedDateTimeEdit(const QVariant& value, QMetaType::Type type, QWidget* parent)
    : QDateTimeEdit(value, type, parent) {
    // The value is read when the clerk leaves the field or presses Enter, never half-typed.
    setKeyboardTracking(false);
    // The stock edit walks the cursor from section to section and rewrites the text as it goes,
    // which breaks a value typed in one go.
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
}

void TypedDateTimeEdit::setRefusalHandler(RefusalHandler handler) {
    refusalHandler() = std::move(handler);
}

void TypedDateTimeEdit::setAllowsEmpty(bool allow) {
    allowsEmpty_ = allow;
    // Without a special text the minimum would show as if it were a value.
    setSpecialValueText(allow ? emptyText() : QString());
}

bool TypedDateTimeEdit::isEmptyText(const QString& text) const {
    return text.trimmed().isEmpty() || (allowsEmpty_ && text == specialValueText());
}

bool TypedDateTimeEdit::inRange(const QDateTime& value) const {
    // In a field that may be empty the minimum is the empty value, not a date.
    return (allowsEmpty_ ? value > minimumDateTime() : value >= minimumDateTime()) &&
           value <= maximumDateTime();
}

QValidator::State TypedDateTimeEdit::validate(QString& input, int& /*pos*/) const {
    if (isEmptyText(input))
        return allowsEmpty_ ? QValidator::Acceptable : QValidator::Intermediate;
    const QDateTime typed = parseText(input);
    if (typed.isValid() && inRange(typed))
        return QValidator::Acceptable;
    // Out of range stays typed, to be refused with its own message.
    return typed.isValid() || mayBecomeValue(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void TypedDateTimeEdit::fixup(QString& /*input*/) const {
    // A text that is not a value stays as typed: it is refused, never guessed.
}

QDateTime TypedDateTimeEdit::dateTimeFromText(const QString& text) const {
    if (isEmptyText(text))
        return allowsEmpty_ ? minimumDateTime() : dateTime();
    const QDateTime typed = parseText(text);
    return typed.isValid() && inRange(typed) ? typed : dateTime();
}

QString TypedDateTimeEdit::textProblem() const {
    const QString text = lineEdit()->text();
    if (isEmptyText(text))
        return allowsEmpty_ ? QString() : requiredMessage();
    const QDateTime typed = parseText(text);
    if (!typed.isValid())
        return notAValueMessage(text.trimmed());
    return inRange(typed) ? QString() : outOfRangeMessage();
}

bool TypedDateTimeEdit::commitText() {
    const QString problem = textProblem();
    if (!problem.isEmpty()) {
        refuse(problem);
        return false;
    }
    // Set directly: the stock interpretation skips a text typed while the field had no focus.
    const QString text = lineEdit()->text();
    if (isEmptyText(text)) {
        if (!isEmptyValue())
            setEmptyValue();
    } else if (const QDateTime typed = parseText(text); typed != dateTime()) {
        setDateTime(typed);
    }
    return true;
}

bool TypedDateTimeEdit::commitAll(const QWidget* window) {
    for (TypedDateTimeEdit* field : window->findChildren<TypedDateTimeEdit*>())
        if (!field->commitText())
            return false;
    return true;
}

void TypedDateTimeEdit::refuse(const QString& message) {
    // The old value comes back and the clerk stays in the field to type it again.
    lineEdit()->setText(isEmptyValue() ? specialValueText() : textFromDateTime(dateTime()));
    // Shown once the focus change that found the fault is over.
    QPointer<TypedDateTimeEdit> self(this);
    QTimer::singleShot(0, this, [self, message] {
        if (!self)
            return;
        if (refusalHandler())
            refusalHandler()(self, message);
        else
            QMessageBox::warning(self, QStringLiteral("Atención"), message);
        if (self) {
            self->setFocus(Qt::OtherFocusReason);
            self->selectAll();
        }
    });
}

void TypedDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const bool wholeTextSelected =
        lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
    if (allowsEmpty_ && (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
        (wholeTextSelected || isEmptyValue())) {
        setEmptyValue();
        lineEdit()->clear();
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!commitText()) {
            event->accept();
            return;
        }
        // The key goes on to the window (a dialog's default button) once the value is taken.
        QDateTimeEdit::keyPressEvent(event);
        emit returnPressed();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4:
        // Stepping and the calendar work on the value the text stands for.
        if (lineEdit()->isModified() && !commitText()) {
            event->accept();
            return;
        }
        QDateTimeEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (allowsEmpty_ && !typed.isEmpty() && typed.at(0).isPrint() && isEmptyText(lineEdit()->text()) &&
        !wholeTextSelected)
        lineEdit()->clear();
    // Past the date-time edit's own handling, which would jump from section to section.
    QAbstractSpinBox::keyPressEvent(event);
}

void TypedDateTimeEdit::focusInEvent(QFocusEvent* event) {
    // The whole text is selected on entry, so the first key typed starts a new value.
    QAbstractSpinBox::focusInEvent(event);
}

void TypedDateTimeEdit::focusOutEvent(QFocusEvent* event) {
    // Opening the calendar is no leaving of the field.
    if (event->reason() != Qt::PopupFocusReason) {
        const QString problem = textProblem();
        if (!problem.isEmpty())
            refuse(problem);
    }
    QDateTimeEdit::focusOutEvent(event);
}

bool TypedDateTimeEdit::focusNextPrevChild(bool next) {
    // Tab leaves the field; its sections are not stops of their own.
    return QWidget::focusNextPrevChild(next);
}

} // namespace widgets
