#pragma once

// What the date field (DateEdit) and the time field (TimeEdit) share. The field is a plain text
// box: the clerk edits its text as in any other box (typed characters replace the selection, a
// click places the cursor, nothing typed is dropped), and the whole text is read as a value when
// the clerk leaves the field, presses Enter, or an action of the window takes the window's fields
// (commitAll). A text that is not a value, or a value outside the field's range, is refused: it
// stays in the field as typed, the field is marked, and the value the field held is kept only
// until the text is corrected, never used in the text's place by any action (commitAll refuses
// them). A field may allow no value (dates only): erasing its text empties it, and it then shows
// the one text of an empty field. Arrow keys move the cursor and never change the value.

#include <QLineEdit>
#include <QString>

#include <functional>

class QAction;

namespace widgets {

class TypedDateTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    // What an empty field shows, in every window.
    static QString emptyText();

    // Takes the typed text, as leaving the field does: false when it is refused, and the field is
    // then marked and keeps the text. Shows no message.
    bool commitText();
    // Why the text in the field cannot be taken; empty when it can.
    QString textProblem() const;
    // textProblem named after the field, as the clerk sees it (the label beside it).
    QString refusalMessage() const;
    // The text was refused and is still there, uncorrected.
    bool isRefused() const { return refused_; }
    // What the field shows is typed text not yet taken (nor refused): it is not the value's text.
    bool hasUntakenText() const { return !refused_ && text() != valueText(); }

    // commitText for every date and time field inside `window`. At the first refusal its message,
    // naming the field, is shown, the clerk is taken back to the field, and the result is false:
    // the action that asked (save, accept, filter, print) must stop.
    static bool commitAll(const QWidget* window);

    // Shows a refusal; the program routes it through its own message box. Without one, a plain
    // information box is shown: a refused text is a notice to the clerk, not a failure.
    using RefusalHandler = std::function<void(QWidget* field, const QString& message)>;
    static void setRefusalHandler(RefusalHandler handler);
    // Shows a refusal about any field as these fields show theirs, and takes the clerk back to
    // the field with its text selected.
    static void showRefusal(QWidget* field, const QString& message);

protected:
    explicit TypedDateTimeEdit(QWidget* parent);

    // Why a whole text (trimmed, not empty) is not a value of the field; empty when it is one.
    virtual QString valueProblem(const QString& text) const = 0;
    // Makes the field's value the one `text` stands for (valueProblem(text) is empty).
    virtual void takeValue(const QString& text) = 0;
    // The text of the field's value; emptyText() when it has none.
    virtual QString valueText() const = 0;
    virtual QString requiredMessage() const = 0;
    // Empties the value (only called when the field allows it).
    virtual void takeEmpty() {}
    // Alt+Down and F4: a field with a picker opens it.
    virtual void openPicker() {}

    bool allowsEmpty() const { return allowsEmpty_; }
    void setAllowsEmpty(bool allow) { allowsEmpty_ = allow; }

    // Shows the field's value as its text; the mark of a refusal goes.
    void showValue();

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isEmptyText(const QString& text) const;
    void setRefused(bool refused, const QString& message = QString());
    // Shows the refusal's message and takes the clerk back to the field.
    void reportRefusal();

    bool allowsEmpty_ = false;
    bool refused_ = false;
    QAction* refusedMark_ = nullptr;
};

} // namespace widgets
