#include "platform/widgets/dateedit.h"

#include "platform/data/displayformat.h"

#include <QCalendarWidget>
#include <QRegularExpression>

namespace widgets {

namespace {

// Where day, month and year stand in a format: the letters 'd', 'M' and 'y' in the order they come.
QString fieldOrder(const QString& format) {
    QString order;
    for (const QChar c : format)
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order.append(c);
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

int fullYear(int digits, int width, const QDate& today) {
    if (width == 4)
        return digits;
    // Two digits: the year nearest to a window of the last eighty and the next twenty years.
    int year = today.year() / 100 * 100 + digits;
    if (year > today.year() + 20)
        year -= 100;
    return year;
}

} // namespace

QLocale spanishDateLocale() {
    const QLocale machine;
    return machine.language() == QLocale::Spanish ? machine : QLocale(QLocale::Spanish, QLocale::CostaRica);
}

DateEdit::DateEdit(QWidget* parent) : TypedDateTimeEdit(QDate::currentDate(), QMetaType::QDate, parent) {
    setLocale(spanishDateLocale());
    // The machine's order of day, month and year, always with two-digit day and month and a
    // four-digit year, as grids and reports show dates.
    setDisplayFormat(data::shortDateFormat());
    setCalendarPopup(true);
}

void DateEdit::setNullable(bool nullable) {
    if (nullable == isNullable())
        return;
    setAllowsEmpty(nullable);
    if (nullable)
        clearDate();
    else if (date() == minimumDate())
        setDate(QDate::currentDate());
}

void DateEdit::setNullableDate(const QDate& value) {
    if (value.isValid() && (!isNullable() || value > minimumDate()))
        setDate(value);
    else if (isNullable())
        clearDate();
}

QDate DateEdit::parseTypedDate(const QString& text, const QString& format, const QDate& today) {
    const QString order = fieldOrder(format);
    const QString trimmed = text.trimmed();
    QStringList parts;
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    if (digitsOnly.match(trimmed).hasMatch()) {
        // Without separators only the lengths that split one way are dates.
        if (trimmed.size() != 6 && trimmed.size() != 8)
            return QDate();
        const int yearWidth = trimmed.size() == 8 ? 4 : 2;
        qsizetype at = 0;
        for (const QChar field : order) {
            const int width = field == QLatin1Char('y') ? yearWidth : 2;
            parts.append(trimmed.mid(at, width));
            at += width;
        }
    } else {
        static const QRegularExpression separators(QStringLiteral("[ /.\\-]+"));
        parts = trimmed.split(separators);
        if (parts.size() != 3)
            return QDate();
    }
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts.at(i);
        if (!digitsOnly.match(part).hasMatch())
            return QDate();
        const int value = part.toInt();
        switch (order.at(i).toLatin1()) {
        case 'd':
            if (part.size() > 2)
                return QDate();
            day = value;
            break;
        case 'M':
            if (part.size() > 2)
                return QDate();
            month = value;
            break;
        default:
            if (part.size() != 2 && part.size() != 4)
                return QDate();
            year = fullYear(value, static_cast<int>(part.size()), today);
            break;
        }
    }
    return QDate(year, month, day);
}

QDateTime DateEdit::parseText(const QString& text) const {
    const QDate typed = parseTypedDate(text, displayFormat(), QDate::currentDate());
    return typed.isValid() ? QDateTime(typed, QTime(0, 0), dateTime().timeSpec()) : QDateTime();
}

bool DateEdit::mayBecomeValue(const QString& text) const {
    // Digits and the usual separators, on the way to a date.
    static const QRegularExpression partial(QStringLiteral("^[0-9 /.\\-]{0,10}$"));
    return partial.match(text).hasMatch();
}

QString DateEdit::notAValueMessage(const QString& text) const {
    return QStringLiteral("\"%1\" no es una fecha válida. Escríbala como día, mes y año, por ejemplo %2.")
        .arg(text, QDate(2024, 3, 15).toString(displayFormat()));
}

QString DateEdit::outOfRangeMessage() const {
    const QDate first = isNullable() ? minimumDate().addDays(1) : minimumDate();
    return QStringLiteral("La fecha debe estar entre el %1 y el %2.")
        .arg(first.toString(displayFormat()), maximumDate().toString(displayFormat()));
}

QString DateEdit::requiredMessage() const {
    return QStringLiteral("Escriba una fecha: este campo no puede quedar vacío.");
}

void DateEdit::stepBy(int steps) {
    if (isNull()) {
        setDate(QDate::currentDate());
        return;
    }
    TypedDateTimeEdit::stepBy(steps);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasNull = isNull();
    TypedDateTimeEdit::mousePressEvent(event);
    if (wasNull && calendarPopup() && calendarWidget() != nullptr) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

} // namespace widgets
