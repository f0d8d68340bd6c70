#pragma once

// The time field of every window: 24-hour hours and minutes ("HH:mm"), with seconds where the
// column keeps them (property `showsSeconds`, "HH:mm:ss"). A clerk types a whole time in one go:
// "13:00", "8:05", "1300", "805", "8" (a whole hour), with seconds "13:00:30" or "130030" where
// the field shows them; a trailing "a"/"p" ("1:00 p", "1:00 p. m.") reads a 12-hour time. The
// rules of typing, leaving and refusing are those of TypedDateTimeEdit.

#include "platform/widgets/typeddatetimeedit.h"

#include <QTime>

namespace widgets {

class TimeEdit : public TypedDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QTime time READ time WRITE setTime USER true)
    Q_PROPERTY(bool showsSeconds READ showsSeconds WRITE setShowsSeconds)
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    bool showsSeconds() const { return showsSeconds_; }
    void setShowsSeconds(bool show);

    // The time a clerk's text stands for; an invalid time when it is not a whole, existing time,
    // or when it has seconds and `withSeconds` is false.
    static QTime parseTypedTime(const QString& text, bool withSeconds);

protected:
    QDateTime parseText(const QString& text) const override;
    bool mayBecomeValue(const QString& text) const override;
    QString notAValueMessage(const QString& text) const override;
    QString outOfRangeMessage() const override;
    QString requiredMessage() const override;

private:
    bool showsSeconds_ = false;
};

} // namespace widgets
