#include "platform/widgets/nullabledateedit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace widgets {

namespace {

// The machine's short date, always with four-digit years: birth dates lie a century apart.
QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

NullableDateEdit::InvalidDateHandler& invalidDateHandler() {
    static NullableDateEdit::InvalidDateHandler handler;
    return handler;
}

// Where day, month and year stand in a format: the letters 'd', 'M' and 'y' in the order they come.
QString fieldOrder(const QString& format) {
    QString order;
    for (const QChar c : format)
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order.append(c);
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// What a clerk may have typed on the way to a date: digits and the usual separators.
bool mayBecomeDate(const QString& text) {
    static const QRegularExpression partial(QStringLiteral("^[0-9 /.\\-]{0,10}$"));
    return partial.match(text).hasMatch();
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

NullableDateEdit::NullableDateEdit(QWidget* parent) : QDateEdit(parent) {
    setLocale(spanishDateLocale());
    setDisplayFormat(shortDateFormat());
    setCalendarPopup(true);
    // The date is read when the clerk leaves the field or presses Enter, never half-typed.
    setKeyboardTracking(false);
    setNullText(QStringLiteral("NULL"));
    clearDate();
    // The stock edit walks the cursor from section to section and rewrites the text as it goes,
    // which breaks a date typed in one go.
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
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

void NullableDateEdit::setInvalidDateHandler(InvalidDateHandler handler) {
    invalidDateHandler() = std::move(handler);
}

QDate NullableDateEdit::parseTypedDate(const QString& text, const QString& format, const QDate& today) {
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

bool NullableDateEdit::isNullText(const QString& text) const {
    return text.trimmed().isEmpty() || text == specialValueText();
}

QValidator::State NullableDateEdit::validate(QString& input, int& /*pos*/) const {
    if (isNullText(input))
        return QValidator::Acceptable;
    const QDate typed = parseTypedDate(input, displayFormat(), QDate::currentDate());
    if (typed.isValid() && typed > minimumDate() && typed <= maximumDate())
        return QValidator::Acceptable;
    return mayBecomeDate(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void NullableDateEdit::fixup(QString& /*input*/) const {
    // A text that is not a date stays as typed: it is refused, never guessed.
}

QDateTime NullableDateEdit::dateTimeFromText(const QString& text) const {
    if (isNullText(text))
        return minimumDateTime();
    const QDate typed = parseTypedDate(text, displayFormat(), QDate::currentDate());
    if (!typed.isValid())
        return dateTime();
    return QDateTime(typed, QTime(0, 0), dateTime().timeSpec());
}

QString NullableDateEdit::textProblem() const {
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) == QValidator::Acceptable)
        return QString();
    return QStringLiteral("\"%1\" no es una fecha válida. Escríbala como día, mes y año, por ejemplo %2.")
        .arg(text.trimmed(), QDate(2024, 3, 15).toString(displayFormat()));
}

bool NullableDateEdit::commitText() {
    const QString problem = textProblem();
    if (!problem.isEmpty()) {
        refuse(problem);
        return false;
    }
    // Set directly: the stock interpretation skips a text typed while the field had no focus.
    const QString text = lineEdit()->text();
    if (isNullText(text)) {
        if (!isNull())
            clearDate();
    } else if (const QDate typed = parseTypedDate(text, displayFormat(), QDate::currentDate());
               typed != date()) {
        setDate(typed);
    }
    return true;
}

void NullableDateEdit::refuse(const QString& message) {
    // The old date comes back and the clerk stays in the field to type it again.
    lineEdit()->setText(isNull() ? specialValueText() : textFromDateTime(dateTime()));
    // Shown once the focus change that found the fault is over.
    QPointer<NullableDateEdit> self(this);
    QTimer::singleShot(0, this, [self, message] {
        if (!self)
            return;
        if (invalidDateHandler())
            invalidDateHandler()(self, message);
        else
            QMessageBox::warning(self, QStringLiteral("Atención"), message);
        if (self) {
            self->setFocus(Qt::OtherFocusReason);
            self->selectAll();
        }
    });
}

void NullableDateEdit::stepBy(int steps) {
    if (isNull()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const bool wholeTextSelected =
        lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && (wholeTextSelected || isNull())) {
        clearDate();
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
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4:
        // Stepping and the calendar work on the date the text stands for.
        if (lineEdit()->isModified() && !commitText()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && isNullText(lineEdit()->text()) && !wholeTextSelected)
        lineEdit()->clear();
    // Past the date edit's own handling, which would jump from section to section.
    QAbstractSpinBox::keyPressEvent(event);
}

void NullableDateEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasNull = isNull();
    QDateEdit::mousePressEvent(event);
    if (wasNull && calendarPopup() && calendarWidget() != nullptr) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

void NullableDateEdit::focusInEvent(QFocusEvent* event) {
    // The whole text is selected on entry, so the first key typed starts a new date.
    QAbstractSpinBox::focusInEvent(event);
}

void NullableDateEdit::focusOutEvent(QFocusEvent* event) {
    // Opening the calendar is no leaving of the field.
    if (event->reason() != Qt::PopupFocusReason) {
        const QString problem = textProblem();
        if (!problem.isEmpty())
            refuse(problem);
    }
    QDateEdit::focusOutEvent(event);
}

bool NullableDateEdit::focusNextPrevChild(bool next) {
    // Tab leaves the field; the day, month and year are not stops of their own.
    return QWidget::focusNextPrevChild(next);
}

} // namespace widgets
