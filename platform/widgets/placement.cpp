#include "platform/widgets/placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace widgets {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Where the window system has the top-left corner of `window`'s client area, when there is more to
// ask than the toolkit's own reading: on X, the server, which knows where the window manager put
// the window's frame.
std::optional<QPoint> reportedPosition(QWindow* window) {
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || window->handle() == nullptr)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto attributes = xcb_get_window_attributes(connection, id);
    const auto geometry = xcb_get_geometry(connection, id);
    const Reply<xcb_get_window_attributes_reply_t> seen(
        xcb_get_window_attributes_reply(connection, attributes, nullptr), &std::free);
    const Reply<xcb_get_geometry_reply_t> placed(xcb_get_geometry_reply(connection, geometry, nullptr),
                                                 &std::free);
    // Until the window can be seen, the window manager may still be placing its frame.
    if (!seen || seen->map_state != XCB_MAP_STATE_VIEWABLE || !placed)
        return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, placed->root, 0, 0), nullptr),
        &std::free);
    if (!corner)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return QPoint(qRound(corner->dst_x / ratio), qRound(corner->dst_y / ratio));
}

// Settles the place of a window once the window manager hands it the keyboard: by then the window
// manager has placed it, and no list, menu or calendar has yet been opened from it.
class PlaceKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && object->isWidgetType()) {
            auto* window = static_cast<QWidget*>(object);
            if (window->isWindow() && window->windowType() != Qt::Popup &&
                window->windowType() != Qt::ToolTip)
                settle(window);
        }
        return false;
    }

private:
    static void settle(QWidget* window) {
        QWindow* handle = window->windowHandle();
        if (handle == nullptr || !window->isVisible())
            return;
        const std::optional<QPoint> reported = reportedPosition(handle);
        // The window manager is asked to keep the window where it is, and answers with its place.
        if (reported && *reported != handle->position())
            handle->setPosition(*reported);
    }
};

} // namespace

void keepWindowPlacesTrue() {
    static QPointer<PlaceKeeper> keeper;
    if (keeper != nullptr || qApp == nullptr)
        return;
    keeper = new PlaceKeeper(qApp);
    qApp->installEventFilter(keeper);
}

void centreOverOwner(QWidget* window) {
    const QWidget* owner =
        window->parentWidget() != nullptr ? window->parentWidget()->window() : QApplication::activeWindow();
    if (owner == window || (owner != nullptr && !owner->isVisible()))
        owner = nullptr;
    QScreen* screen = owner != nullptr ? owner->screen() : window->screen();
    const QRect free = screen->availableGeometry();
    // Over the owner's client area: the toolkit measures a window's frame when the window manager
    // reports on the window, and measured while the window manager is still framing it, the frame
    // can be a point at the window's corner.
    QPoint centre = free.center();
    if (owner != nullptr) {
        const QWindow* handle = owner->windowHandle();
        centre = (handle != nullptr ? handle->geometry() : owner->geometry()).center();
    }
    QRect frame(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(centre);
    // The title bar stays reachable even when the window is larger than the free area.
    frame.moveLeft(std::max(free.left(), std::min(frame.left(), free.right() - frame.width())));
    frame.moveTop(std::max(free.top(), std::min(frame.top(), free.bottom() - frame.height())));
    window->move(frame.topLeft());
}

} // namespace widgets
