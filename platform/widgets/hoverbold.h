#pragma once

class QEvent;
class QObject;

namespace widgets {

// The button bars show the button under the mouse in bold, without moving the buttons beside it.
// Call from an event filter installed on the bar's QToolButtons before they are shown; other
// objects and events are left alone.
void boldToolButtonOnHover(QObject* object, QEvent* event);

} // namespace widgets
