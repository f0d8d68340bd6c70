#pragma once

// What the date field (DateEdit) and the time field (TimeEdit) share: a clerk types the whole value
// in one go, as on paper, over a selection or into the middle of what the field shows; the field
// takes it when the clerk leaves it, presses Enter or saves. Tab leaves the field instead of
// walking its sections. A text that is not a value, or a value outside the field's range, is
// refused with a message and the field keeps the value it had. A field may allow no value
// (dates only): erasing its text empties it, and it then shows the one text of an empty field.

#include <QDateTimeEdit>
#include <QString>

#include <functional>

namespace widgets {

class TypedDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    // What an empty field shows, in every window.
    static QString emptyText();

    // Takes the typed text now, as leaving the field would; false (and the message shown) when it
    // is refused.
    bool commitText();
    // Why the typed text cannot be taken; empty when it can.
    QString textProblem() const;
    // commitText for every date and time field inside `window`, so that a button reached without
    // leaving a field (Enter, a shortcut) acts on what is typed; false at the first refusal.
    static bool commitAll(const QWidget* window);

    // Shows a refusal; the program routes it through its own message box. Without one, a plain
    // warning box is shown.
    using RefusalHandler = std::function<void(QWidget* field, const QString& message)>;
    static void setRefusalHandler(RefusalHandler handler);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    // Enter was pressed and what was typed has been taken. A window's Enter key acts on this, not
    // on the key itself, which arrives before the field has read the text.
    void returnPressed();

protected:
    TypedDateTimeEdit(const QVariant& value, QMetaType::Type type, QWidget* parent);

    // The value a whole text stands for; invalid when the text is not one.
    virtual QDateTime parseText(const QString& text) const = 0;
    // Whether the text may still become a value as the clerk goes on typing.
    virtual bool mayBecomeValue(const QString& text) const = 0;
    virtual QString notAValueMessage(const QString& text) const = 0;
    virtual QString outOfRangeMessage() const = 0;
    virtual QString requiredMessage() const = 0;

    // Whether the field may hold no value; its minimum then stands for the empty value.
    bool allowsEmpty() const { return allowsEmpty_; }
    void setAllowsEmpty(bool allow);
    bool isEmptyValue() const { return allowsEmpty_ && dateTime() == minimumDateTime(); }
    void setEmptyValue() { setDateTime(minimumDateTime()); }

    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool isEmptyText(const QString& text) const;
    bool inRange(const QDateTime& value) const;
    void refuse(const QString& message);

    bool allowsEmpty_ = false;
};

} // namespace widgets
