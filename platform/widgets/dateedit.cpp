#include "platform/widgets/dateedit.h"

#include "platform/data/displayformat.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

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

// The order the field reads a date in, as the clerk is told it: "día, mes y año".
QString orderWords(const QString& format) {
    QStringList words;
    for (const QChar part : fieldOrder(format))
        words << (part == QLatin1Char('d')
                      ? QStringLiteral("día")
                      : (part == QLatin1Char('M') ? QStringLiteral("mes") : QStringLiteral("año")));
    return words.at(0) + QStringLiteral(", ") + words.at(1) + QStringLiteral(" y ") + words.at(2);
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

DateEdit::DateEdit(QWidget* parent) : TypedDateTimeEdit(parent), date_(QDate::currentDate()) {
    setLocale(spanishDateLocale());
    setCalendarPopup(true);
    showValue();
}

QString DateEdit::format() const {
    // The machine's order of day, month and year, always with two-digit day and month and a
    // four-digit year, as grids and reports show dates.
    return data::shortDateFormat();
}

void DateEdit::setDate(const QDate& date) {
    QDate value = date;
    if (!value.isValid() && !isNullable())
        value = date_;
    else if (value.isValid())
        value = std::clamp(value, minimum_, maximum_);
    const bool changed = value != date_;
    date_ = value;
    showValue();
    if (changed)
        emit dateChanged(date_);
}

void DateEdit::setNullable(bool nullable) {
    if (nullable == isNullable())
        return;
    setAllowsEmpty(nullable);
    // A field that may be empty starts so, as a record's optional date does.
    if (nullable)
        setDate(QDate());
    else if (isNull())
        setDate(QDate::currentDate());
}

void DateEdit::setDateRange(const QDate& minimum, const QDate& maximum) {
    if (!minimum.isValid() || !maximum.isValid() || maximum < minimum)
        return;
    minimum_ = minimum;
    maximum_ = maximum;
    if (calendar_ != nullptr)
        calendar_->setDateRange(minimum, maximum);
    if (date_.isValid() && (date_ < minimum || date_ > maximum))
        setDate(date_);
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
        // Exactly one separator between the parts, the same both times: "25///09/1985" is what is
        // left of an edit gone wrong, not a date.
        static const QRegularExpression separated(QStringLiteral("^([0-9]+)([/.\\- ])([0-9]+)\\2([0-9]+)$"));
        const QRegularExpressionMatch m = separated.match(trimmed);
        if (!m.hasMatch())
            return QDate();
        parts = {m.captured(1), m.captured(3), m.captured(4)};
    }
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts.at(i);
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

QString DateEdit::valueProblem(const QString& text) const {
    const QDate typed = parseTypedDate(text, format(), QDate::currentDate());
    if (!typed.isValid())
        return QStringLiteral("\"%1\" no es una fecha válida. Escríbala como %2, por ejemplo %3.")
            .arg(text, orderWords(format()), QDate(2024, 3, 15).toString(format()));
    return typed < minimum_ || typed > maximum_ ? outOfRangeMessage() : QString();
}

void DateEdit::takeValue(const QString& text) {
    setDate(parseTypedDate(text, format(), QDate::currentDate()));
}

QString DateEdit::valueText() const {
    return date_.isValid() ? date_.toString(format()) : emptyText();
}

QString DateEdit::outOfRangeMessage() const {
    return QStringLiteral("La fecha debe estar entre el %1 y el %2.")
        .arg(minimum_.toString(format()), maximum_.toString(format()));
}

QString DateEdit::requiredMessage() const {
    return QStringLiteral("Escriba una fecha: este campo no puede quedar vacío.");
}

void DateEdit::setCalendarPopup(bool enable) {
    if (enable == calendarPopup())
        return;
    if (!enable) {
        removeAction(calendarButton_);
        delete calendarButton_;
        calendarButton_ = nullptr;
        return;
    }
    calendarButton_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendarButton_->setToolTip(QStringLiteral("Elegir en el calendario (Alt+Abajo)"));
    connect(calendarButton_, &QAction::triggered, this, &DateEdit::openPicker);
}

QCalendarWidget* DateEdit::calendarWidget() {
    if (calendar_ != nullptr)
        return calendar_;
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setLocale(locale());
    calendar_->setDateRange(minimum_, maximum_);
    calendar_->setGridVisible(true);
    layout->addWidget(calendar_);
    // A day chosen with the mouse or with Enter is the field's date, as if typed.
    auto choose = [this](const QDate& chosen) {
        popup_->hide();
        setDate(chosen);
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, choose);
    connect(calendar_, &QCalendarWidget::activated, this, choose);
    return calendar_;
}

bool DateEdit::isCalendarOpen() const {
    return popup_ != nullptr && popup_->isVisible();
}

void DateEdit::openPicker() {
    if (!calendarPopup() || isReadOnly() || !isEnabled())
        return;
    QCalendarWidget* calendar = calendarWidget();
    // The calendar starts on the date the text stands for, else the field's, else today.
    QDate shown = parseTypedDate(text(), format(), QDate::currentDate());
    if (!shown.isValid())
        shown = date_.isValid() ? date_ : QDate::currentDate();
    calendar->setSelectedDate(std::clamp(shown, minimum_, maximum_));
    calendar->setCurrentPage(shown.year(), shown.month());
    popup_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + popup_->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace widgets
