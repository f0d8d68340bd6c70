#include "platform/widgets/typeddatetimeedit.h"

#include "platform/widgets/fieldfocus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>

namespace widgets {

namespace {

TypedDateTimeEdit::RefusalHandler& refusalHandler() {
    static TypedDateTimeEdit::RefusalHandler handler;
    return handler;
}

// The colour of a refused text: plainly not the text of a value, on any background.
QColor refusedTextColour() {
    return QColor(0xC0, 0x00, 0x00);
}

} // namespace

QString TypedDateTimeEdit::emptyText() {
    return QStringLiteral("Vacio");
}

TypedDateTimeEdit::TypedDateTimeEdit(QWidget* parent) : QLineEdit(parent) {
    refusedMark_ = addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::LeadingPosition);
    refusedMark_->setVisible(false);
    // The mark tells why when pointed at or clicked.
    connect(refusedMark_, &QAction::triggered, this, [this] { reportRefusal(); });
}

void TypedDateTimeEdit::setRefusalHandler(RefusalHandler handler) {
    refusalHandler() = std::move(handler);
}

bool TypedDateTimeEdit::isEmptyText(const QString& text) const {
    return text.trimmed().isEmpty() || (allowsEmpty_ && text == emptyText());
}

QString TypedDateTimeEdit::textProblem() const {
    const QString typed = text();
    if (isEmptyText(typed))
        return allowsEmpty_ ? QString() : requiredMessage();
    return valueProblem(typed.trimmed());
}

QString TypedDateTimeEdit::refusalMessage() const {
    const QString problem = textProblem();
    const QString caption = fieldCaption(const_cast<TypedDateTimeEdit*>(this));
    if (problem.isEmpty() || caption.isEmpty())
        return problem;
    return caption + QStringLiteral(": ") + problem;
}

bool TypedDateTimeEdit::commitText() {
    if (const QString problem = textProblem(); !problem.isEmpty()) {
        // The text stays as typed: the clerk corrects it, nothing takes its place.
        setRefused(true, refusalMessage());
        return false;
    }
    const QString typed = text();
    if (isEmptyText(typed))
        takeEmpty();
    else
        takeValue(typed.trimmed());
    // "15/3/90" reads back as the value is shown everywhere.
    showValue();
    return true;
}

bool TypedDateTimeEdit::commitAll(const QWidget* window) {
    for (TypedDateTimeEdit* field : window->findChildren<TypedDateTimeEdit*>()) {
        if (!field->commitText()) {
            field->reportRefusal();
            return false;
        }
    }
    return true;
}

void TypedDateTimeEdit::reportRefusal() {
    const QString message = refusalMessage();
    if (message.isEmpty())
        return;
    showRefusal(this, message);
}

void TypedDateTimeEdit::showRefusal(QWidget* field, const QString& message) {
    if (refusalHandler())
        refusalHandler()(field, message);
    else
        QMessageBox::information(field, QStringLiteral("Atención"), message);
    focusField(field);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        memo->selectAll();
}

void TypedDateTimeEdit::showValue() {
    setRefused(false);
    const QString shown = valueText();
    if (text() != shown)
        setText(shown);
}

void TypedDateTimeEdit::setRefused(bool refused, const QString& message) {
    refused_ = refused;
    refusedMark_->setVisible(refused);
    refusedMark_->setToolTip(message);
    QPalette colours = palette();
    const QColor text = refused ? refusedTextColour() : QApplication::palette(this).color(QPalette::Text);
    if (colours.color(QPalette::Text) != text) {
        colours.setColor(QPalette::Text, text);
        setPalette(colours);
    }
}

void TypedDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!commitText()) {
            // Enter acts (accepts a dialog, filters): not on a text that is not a value.
            reportRefusal();
            event->accept();
            return;
        }
        // Emits returnPressed and goes on to the window (a dialog's default button) with the value
        // taken.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        openPicker();
        event->accept();
        return;
    }
    const bool wholeTextSelected = hasSelectedText() && selectedText() == text();
    if (allowsEmpty_ && (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
        (wholeTextSelected || text() == emptyText())) {
        // Erasing the whole date leaves the field without one.
        clear();
        takeEmpty();
        setRefused(false);
        event->accept();
        return;
    }
    // The text of an empty field is no value to type into: the first character starts one.
    const QString typed = event->text();
    if (allowsEmpty_ && text() == emptyText() && !typed.isEmpty() && typed.at(0).isPrint())
        clear();
    QLineEdit::keyPressEvent(event);
}

void TypedDateTimeEdit::focusOutEvent(QFocusEvent* event) {
    // Opening the calendar is no leaving of the field.
    if (event->reason() != Qt::PopupFocusReason)
        commitText();
    QLineEdit::focusOutEvent(event);
}

} // namespace widgets
