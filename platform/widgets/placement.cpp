#include "platform/widgets/placement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace widgets {

void centreOverOwner(QWidget* window) {
    const QWidget* owner =
        window->parentWidget() != nullptr ? window->parentWidget()->window() : QApplication::activeWindow();
    if (owner == window || (owner != nullptr && !owner->isVisible()))
        owner = nullptr;
    QScreen* screen = owner != nullptr ? owner->screen() : window->screen();
    const QRect free = screen->availableGeometry();
    const QPoint centre = owner != nullptr ? owner->frameGeometry().center() : free.center();
    QRect frame(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(centre);
    // The title bar stays reachable even when the window is larger than the free area.
    frame.moveLeft(std::max(free.left(), std::min(frame.left(), free.right() - frame.width())));
    frame.moveTop(std::max(free.top(), std::min(frame.top(), free.bottom() - frame.height())));
    window->move(frame.topLeft());
}

} // namespace widgets
