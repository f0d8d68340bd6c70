#pragma once

// A refusal that names a field takes the clerk to it: the pages that hold the field come to the
// front, the scroll areas around it show it, and it gets the focus.

class QWidget;

namespace widgets {

void focusField(QWidget* field);

} // namespace widgets
