#pragma once

// The time field of every window: 24-hour hours and minutes ("HH:mm"), with seconds where the
// column keeps them (property `showsSeconds`, "HH:mm:ss"). A clerk types a whole time: "13:00",
// "8:05", "1300", "805", "8" (a whole hour), with seconds "13:00:30" or "130030" where the field
// shows them; a trailing "a"/"p" ("1:00 p", "1:00 p. m.") reads a 12-hour time. The rules of
// typing, leaving and refusing are those of TypedDateTimeEdit.

#include "platform/widgets/typeddatetimeedit.h"

#include <QTime>

namespace widgets {

class TimeEdit : public TypedDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged USER true)
    Q_PROPERTY(bool showsSeconds READ showsSeconds WRITE setShowsSeconds)
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    // The time last taken.
    QTime time() const { return time_; }
    // Shows `time` (what was typed goes); an invalid time is ignored.
    void setTime(const QTime& time);

    bool showsSeconds() const { return showsSeconds_; }
    void setShowsSeconds(bool show);

    // The time a clerk's text stands for; an invalid time when it is not a whole, existing time,
    // or when it has seconds and `withSeconds` is false.
    static QTime parseTypedTime(const QString& text, bool withSeconds);

signals:
    void timeChanged(const QTime& time);

protected:
    QString valueProblem(const QString& text) const override;
    void takeValue(const QString& text) override;
    QString valueText() const override;
    QString requiredMessage() const override;

private:
    QString format() const;

    QTime time_{0, 0};
    bool showsSeconds_ = false;
};

} // namespace widgets
