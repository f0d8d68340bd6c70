#pragma once

// A field a window reads itself (and writes with statements of its own, or into a record it fills
// on "Aceptar") is declared with the column its value goes to, as widgets::Binder declares the
// fields it binds. Every typed field then follows one rule, the data layer's
// (data::Dataset::typedValue): the text stays as the clerk typed it, and it is either the column's
// value exactly or refused with a message that names the field as the clerk sees it. Nothing
// typed is dropped, cut or changed on the way: a declared field has no validator and no length of
// its own, a date field takes the column's range, and the label of a field that needs a value is
// bold.

#include "platform/data/dataset.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

namespace widgets {

struct FieldColumn {
    QPointer<data::Dataset> dataset;
    QString column;
    // The window needs a value although the column would take none.
    bool required = false;
    // The field searches the column rather than writing it: it may stay empty, and its label is
    // never made bold.
    bool filter = false;
};

// `required`: the value may not be empty even where the column allows it.
void declareField(QWidget* field, data::Dataset& dataset, const QString& column, bool required = false);
// A search box over `column`: what is typed is read by the same rule (a text no longer than the
// column, a number as numbers are read), refused naming the box, and an empty box searches nothing.
void declareFilterField(QWidget* field, data::Dataset& dataset, const QString& column);
// Where a declared or bound field's value goes; no dataset for a field that stores nothing (a
// filter, a search box).
FieldColumn fieldColumn(const QWidget* field);
// The stored table of a field's dataset ("PERSONAL"); empty when it is no table object.
QString fieldTable(const QWidget* field);

// The value the text of a declared field stands for in its column (a date or time field's value
// once taken). A refusal is a data::ValidationError naming the field.
QVariant typedValue(QWidget* field);
// typedValue of each field in turn, in `values`. At the first refusal its message is shown, the
// clerk is taken back to the field with its text as typed, and the result is false: the action
// that asked must stop.
bool takeTypedFields(const QList<QWidget*>& fields, QVariantList& values);
// takeTypedFields for the fields that hold text (dates and times are left to
// TypedDateTimeEdit::commitAll), for a window whose own check names an empty one with words of its
// own: a text the column cannot hold is refused before anything asks the database about it.
bool checkTypedTexts(const QList<QWidget*>& fields);
// Shows a refusal about `field` as the date and time fields show theirs, and takes the clerk to it.
void showFieldRefusal(QWidget* field, const QString& message);

} // namespace widgets
