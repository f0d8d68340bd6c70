#pragma once

// Where a window of the program opens: over the window it belongs to, whole on that screen. Left to
// the window manager or to the toolkit's guess, a window or a message box opened over a window
// without a title bar of the system's own could land at the screen's top-left corner.
//
// Where a window is, as the toolkit reads it, can also be wrong for a while: on X the toolkit asks
// the server where a new window is each time the window manager reports on it, and a report read
// while the window manager is still taking the window into its frame gives the frame's first place,
// the screen's corner. The window manager says nothing more while the window stays where it is, so
// the reading stays wrong, and every list, menu and calendar opened from that window opens away
// from its box, and a message box centred over the window lands over the wrong place.

class QWidget;

namespace widgets {

// Moves `window` so that it is centred over its owner's window (its parent's window; without
// one, the window the clerk is working in), kept inside that screen's free area. Call it once
// the window has its final size.
void centreOverOwner(QWidget* window);

// From now on, when the window manager hands a window the keyboard, what the toolkit reads of the
// window's place is set to where the X server has it. Call it once the application object exists.
void keepWindowPlacesTrue();

} // namespace widgets
