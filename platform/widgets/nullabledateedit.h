#pragma once

// A date edit that may hold no date. Empty, it shows a text of its own ("NULL", "Vacio") in
// place of a date; the edit's minimum date stands for the empty value, as widgets::Binder reads
// date edits, so a bound column receives a null.
//
// The operator empties it by selecting the whole text and pressing Delete or Backspace. Typing a
// digit, stepping up or down, or opening the calendar of an empty edit starts from today, never
// from the minimum date.

#include <QDate>
#include <QDateEdit>
#include <QString>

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

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace widgets
