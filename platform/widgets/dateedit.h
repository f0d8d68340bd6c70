#pragma once

// The date field of every window. A clerk types a whole date: "15/03/1990", "15/3/90", "150390"
// or "15031990" (day, month and year in the machine's order, one separator between them; two-digit
// years fall in the hundred years around today), and the field shows it as day and month with two
// digits and the year with four. The rules of typing, leaving and refusing are those of
// TypedDateTimeEdit. The calendar opens from the field's button, Alt+Down or F4.
//
// A field that may be empty (property `nullable`) shows TypedDateTimeEdit::emptyText() when it has
// no date, and widgets::Binder stores a null for it. The calendar of an empty field opens on today.
// Month and day names are Spanish whatever the machine's language.

#include "platform/widgets/typeddatetimeedit.h"

#include <QDate>
#include <QLocale>

class QCalendarWidget;
class QFrame;

namespace widgets {

class DateEdit : public TypedDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(bool nullable READ isNullable WRITE setNullable)
    Q_PROPERTY(bool calendarPopup READ calendarPopup WRITE setCalendarPopup)
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date last taken; an invalid date when the field is empty.
    QDate date() const { return date_; }
    // Shows `date` (what was typed goes). An invalid date empties a field that may be empty and is
    // ignored by one that may not.
    void setDate(const QDate& date);

    bool isNullable() const { return allowsEmpty(); }
    // An empty field becomes today's date when it may no longer be empty.
    void setNullable(bool nullable);

    bool isNull() const { return !date_.isValid(); }
    // An invalid date when empty.
    QDate nullableDate() const { return date_; }
    void setNullableDate(const QDate& date) { setDate(date); }
    void clearDate() { setDate(QDate()); }

    QDate minimumDate() const { return minimum_; }
    QDate maximumDate() const { return maximum_; }
    void setMinimumDate(const QDate& date) { setDateRange(date, std::max(date, maximum_)); }
    void setMaximumDate(const QDate& date) { setDateRange(std::min(date, minimum_), date); }
    void setDateRange(const QDate& minimum, const QDate& maximum);

    bool calendarPopup() const { return calendarButton_ != nullptr; }
    void setCalendarPopup(bool enable);
    // The calendar the field opens; made on first use.
    QCalendarWidget* calendarWidget();
    bool isCalendarOpen() const;

    // The date a clerk's text stands for, in the order of `format` (Qt's notation); an invalid date
    // when it is not a whole, existing date. `today` places two-digit years.
    static QDate parseTypedDate(const QString& text, const QString& format, const QDate& today);

signals:
    void dateChanged(const QDate& date);

protected:
    QString valueProblem(const QString& text) const override;
    void takeValue(const QString& text) override;
    void takeEmpty() override { setDate(QDate()); }
    QString valueText() const override;
    QString requiredMessage() const override;
    void openPicker() override;

private:
    QString format() const;
    QString outOfRangeMessage() const;

    QDate date_;
    QDate minimum_{1752, 9, 14};
    QDate maximum_{9999, 12, 31};
    QAction* calendarButton_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

// Spanish names of months and days for dates and calendars: the machine's locale when it is
// Spanish, else a Spanish one. Numbers keep the machine's own rules.
QLocale spanishDateLocale();

} // namespace widgets
