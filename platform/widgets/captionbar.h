#pragma once

// Windows without border icons. Some window managers draw a close box whatever a window asks for,
// so such a window takes no frame from the window manager and draws its own: a title bar with its
// caption, by which it is moved, and a thin border. Nothing on it closes, shrinks or enlarges the
// window; the window ends through its own buttons.

class QWidget;

namespace widgets {

// Gives `window` its own title bar and border in place of the window manager's frame, keeping its
// window type and whether it stays on top. Call it once the window's layout and size are set: the
// window grows by the height of the title bar.
void setNoBorderIcons(QWidget* window);

// The title bar that `window` draws, null when it has none.
QWidget* captionBar(const QWidget* window);

} // namespace widgets
