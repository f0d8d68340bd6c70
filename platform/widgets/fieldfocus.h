#pragma once

// A refusal that names a field takes the clerk to it: the pages that hold the field come to the
// front, the scroll areas around it show it, and it gets the focus.

class QLabel;
class QString;
class QWidget;

namespace widgets {

void focusField(QWidget* field);

// The label beside a field: the label whose buddy it is, its label in a form layout, or the label
// to its left in a grid. Null when it has none.
QLabel* labelOf(QWidget* field);
// The field as a message names it: its accessible name or its label's text in quotes, with the tab page it is
// on
// ("\"Fecha\" de la página \"Generales\""); empty when it has no label.
QString fieldCaption(QWidget* field);

} // namespace widgets
