/*
 * TimeEdit fills TypedDateTimeEdit's hooks around one QTime: valueProblem refuses a text
 * parseTypedTime cannot read, takeValue stores the parsed time through setTime, and valueText
 * shows it in format(). Changing the time or the seconds setting redraws through showValue, so the
 * text always follows time_.
 */
#include "platform/widgets/timeedit.h"

#include <QRegularExpression>

namespace widgets {

TimeEdit::TimeEdit(QWidget* parent) : TypedDateTimeEdit(parent) {
    // time_ starts at 00:00, so a new field shows "00:00" rather than a blank.
    showValue();
}

QString TimeEdit::format() const {
    // Whatever the machine's clock: a 12-hour box read "13:00" as one in the morning.
    return showsSeconds_ ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
}

void TimeEdit::setTime(const QTime& time) {
    if (!time.isValid())
        return;
    // Compared before storing, so timeChanged fires only on a real change, while showValue still
    // rewrites a text such as "805" to "08:05".
    const bool changed = time != time_;
    time_ = time;
    showValue();
    if (changed)
        emit timeChanged(time_);
}

void TimeEdit::setShowsSeconds(bool show) {
    showsSeconds_ = show;
    showValue();
}

QTime TimeEdit::parseTypedTime(const QString& text, bool withSeconds) {
    // Strips a trailing half-day mark: "1:00 p. m." leaves body "1:00" and half 'p'.
    static const QRegularExpression halfDay(QStringLiteral("^(.*?)\\s*([ap])\\.?\\s*(?:m\\.?)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString body = text.trimmed();
    QChar half;
    if (const auto m = halfDay.match(body); m.hasMatch()) {
        body = m.captured(1);
        half = m.captured(2).at(0).toLower();
    }
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    QStringList parts;
    if (digitsOnly.match(body).hasMatch()) {
        // Without separators the hour takes what the minutes and seconds leave.
        const qsizetype size = body.size();
        // The last two or four digits are minutes and seconds: "805" gives "8" and "05", "130030"
        // gives "13", "00" and "30", and "8" is an hour alone.
        const qsizetype tail = size > 4 ? 4 : (size > 2 ? 2 : 0);
        if (size > (withSeconds ? 6 : 4))
            return QTime();
        parts << body.left(size - tail);
        for (qsizetype at = size - tail; at < size; at += 2)
            parts << body.mid(at, 2);
    } else {
        static const QRegularExpression separators(QStringLiteral("\\s*[:. ]\\s*"));
        parts = body.split(separators);
        if (parts.size() < 2)
            return QTime();
        // Every part after the hour must have two digits, so "8:5" is refused.
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts.at(i).size() != 2)
                return QTime();
    }
    if (parts.size() > (withSeconds ? 3 : 2) || parts.first().isEmpty() || parts.first().size() > 2)
        return QTime();
    for (const QString& part : parts)
        if (!digitsOnly.match(part).hasMatch())
            return QTime();
    int hour = parts.at(0).toInt();
    if (!half.isNull()) {
        if (hour < 1 || hour > 12)
            return QTime();
        // 12 a becomes 0, 12 p stays 12, and 1 p becomes 13.
        hour = hour % 12 + (half == QLatin1Char('p') ? 12 : 0);
    }
    const int minute = parts.size() > 1 ? parts.at(1).toInt() : 0;
    const int second = parts.size() > 2 ? parts.at(2).toInt() : 0;
    // Rejects minute 60 or hour 24.
    return QTime::isValid(hour, minute, second, 0) ? QTime(hour, minute, second) : QTime();
}

QString TimeEdit::valueProblem(const QString& text) const {
    if (parseTypedTime(text, showsSeconds_).isValid())
        return QString();
    return QStringLiteral("\"%1\" no es una hora válida. Escríbala con las horas de 0 a 23 y los minutos%2, "
                          "por ejemplo %3.")
        .arg(text, showsSeconds_ ? QStringLiteral(" y segundos") : QString(),
             QTime(13, 30).toString(format()));
}

void TimeEdit::takeValue(const QString& text) {
    setTime(parseTypedTime(text, showsSeconds_));
}

QString TimeEdit::valueText() const {
    return time_.toString(format());
}

QString TimeEdit::requiredMessage() const {
    return QStringLiteral("Escriba una hora: este campo no puede quedar vacío.");
}

} // namespace widgets
