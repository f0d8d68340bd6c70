#include "platform/widgets/nullabledateedit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace widgets {

namespace {

// The machine's short date, always with four-digit years: birth dates lie a century apart.
QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(shortDateFormat());
    setCalendarPopup(true);
    setNullText(QStringLiteral("NULL"));
    clearDate();
}

void NullableDateEdit::setNullText(const QString& text) {
    // An empty special text would show the minimum date itself as if it were a date.
    setSpecialValueText(text.isEmpty() ? QStringLiteral(" ") : text);
}

void NullableDateEdit::setNullableDate(const QDate& value) {
    if (value.isValid() && value > minimumDate())
        setDate(value);
    else
        clearDate();
}

void NullableDateEdit::stepBy(int steps) {
    if (isNull()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        const int key = event->key();
        const bool wholeTextSelected =
            lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && (wholeTextSelected || isNull())) {
            clearDate();
            event->accept();
            return;
        }
        if (isNull() && key >= Qt::Key_0 && key <= Qt::Key_9) {
            // The first digit starts today's date and goes into the first section.
            setDate(QDate::currentDate());
            setCurrentSectionIndex(0);
            setSelectedSection(currentSection());
        }
    }
    QDateEdit::keyPressEvent(event);
}

void NullableDateEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasNull = isNull();
    QDateEdit::mousePressEvent(event);
    if (wasNull && calendarPopup() && calendarWidget() != nullptr) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

} // namespace widgets
