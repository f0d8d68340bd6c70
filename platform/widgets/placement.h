#pragma once

// Where a window of the program opens: over the window it belongs to, whole on that screen. Left to
// the window manager or to the toolkit's guess, a window or a message box opened over a window
// without a title bar of the system's own could land at the screen's top-left corner.

class QWidget;

namespace widgets {

// Moves `window` so that it is centred over its owner's window (its parent's window; without
// one, the window the clerk is working in), kept inside that screen's free area. Call it once
// the window has its final size.
void centreOverOwner(QWidget* window);

} // namespace widgets
