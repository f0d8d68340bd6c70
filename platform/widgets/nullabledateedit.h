#pragma once

// A date edit that may hold no date. Empty, it shows a text of its own ("NULL", "Vacio") in
// place of a date; the edit's minimum date stands for the empty value, as widgets::Binder reads
// date edits, so a bound column receives a null.
//
// A clerk types a whole date in one go, as on paper: "15/03/1990", "15/3/90", "150390" or
// "15031990" (day, month and year in the machine's order; two-digit years fall in the hundred
// years around today). Tab leaves the field instead of walking its day, month and year. Erasing
// the text empties the field. A date that does not exist (31/02) is refused with a message and the
// field keeps the date it had. Stepping up or down, or opening the calendar of an empty edit,
// starts from today, never from the minimum date. Month and day names are Spanish whatever the
// machine's language.

#include <QDate>
#include <QDateEdit>
#include <QString>

#include <functional>

namespace widgets {

class NullableDateEdit : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QString nullText READ nullText WRITE setNullText)
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    QString nullText() const { return specialValueText(); }
    void setNullText(const QString& text);

    bool isNull() const { return date() == minimumDate(); }
    // An invalid date when empty.
    QDate nullableDate() const { return isNull() ? QDate() : date(); }
    // An invalid date empties the edit.
    void setNullableDate(const QDate& date);
    void clearDate() { setDate(minimumDate()); }

    // Takes the typed text now, as leaving the field would; false (and the message shown) when it
    // is not a date.
    bool commitText();
    // Why the typed text is not a date; empty when it is one, or empty.
    QString textProblem() const;

    // The date a clerk's text stands for, in the order of `format` (Qt's notation); an invalid date
    // when it is not a whole, existing date. `today` places two-digit years.
    static QDate parseTypedDate(const QString& text, const QString& format, const QDate& today);

    // Shows the refusal of a text that is not a date; the program routes it through its own
    // message box. Without one, a plain warning box is shown.
    using InvalidDateHandler = std::function<void(QWidget* edit, const QString& message)>;
    static void setInvalidDateHandler(InvalidDateHandler handler);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool isNullText(const QString& text) const;
    void refuse(const QString& message);
};

// Spanish names of months and days for dates and calendars: the machine's locale when it is
// Spanish, else a Spanish one. Numbers keep the machine's own rules.
QLocale spanishDateLocale();

} // namespace widgets
