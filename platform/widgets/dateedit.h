#pragma once

// The date field of every window. A clerk types a whole date in one go: "15/03/1990", "15/3/90",
// "150390" or "15031990" (day, month and year in the machine's order; two-digit years fall in the
// hundred years around today), and the field shows it as day and month with two digits and the
// year with four. The rules of typing, leaving and refusing are those of TypedDateTimeEdit.
//
// A field that may be empty (property `nullable`) shows TypedDateTimeEdit::emptyText() when it has
// no date; its minimum date stands for the empty value, as widgets::Binder reads it, so a bound
// column receives a null. Stepping up or down, or opening the calendar, of an empty field starts
// from today, never from the minimum date. Month and day names are Spanish whatever the machine's
// language.

#include "platform/widgets/typeddatetimeedit.h"

#include <QDate>
#include <QLocale>

namespace widgets {

class DateEdit : public TypedDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate USER true)
    Q_PROPERTY(bool nullable READ isNullable WRITE setNullable)
public:
    explicit DateEdit(QWidget* parent = nullptr);

    bool isNullable() const { return allowsEmpty(); }
    // An empty field becomes today's date when it may no longer be empty.
    void setNullable(bool nullable);

    bool isNull() const { return isEmptyValue(); }
    // An invalid date when empty.
    QDate nullableDate() const { return isNull() ? QDate() : date(); }
    // An invalid date empties a field that may be empty.
    void setNullableDate(const QDate& date);
    void clearDate() { setEmptyValue(); }

    // The date a clerk's text stands for, in the order of `format` (Qt's notation); an invalid date
    // when it is not a whole, existing date. `today` places two-digit years.
    static QDate parseTypedDate(const QString& text, const QString& format, const QDate& today);

    void stepBy(int steps) override;

protected:
    QDateTime parseText(const QString& text) const override;
    bool mayBecomeValue(const QString& text) const override;
    QString notAValueMessage(const QString& text) const override;
    QString outOfRangeMessage() const override;
    QString requiredMessage() const override;
    void mousePressEvent(QMouseEvent* event) override;
};

// Spanish names of months and days for dates and calendars: the machine's locale when it is
// Spanish, else a Spanish one. Numbers keep the machine's own rules.
QLocale spanishDateLocale();

} // namespace widgets
