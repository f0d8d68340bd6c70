// Where lists and windows open while the window manager is still framing a window, on a real X
// server. The window manager here frames a new window the way a busy one does: it puts the window
// into a frame that is not yet where the window asked to be (at the screen's corner) or not yet of
// its size, lets the program look, and then places the frame without a word to the window, as the
// window did not move from the window manager's point of view.
#include "platform/widgets/captionbar.h"
#include "platform/widgets/placement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* answer) {
    return Reply<T>(answer, &std::free);
}

// How the window manager takes a new window into its frame before it places it.
enum Framing {
    // A frame of the window's size at the screen's top-left corner.
    AtTheCorner,
    // A frame at the window's place, one pixel wide and high until it is sized.
    InPlaceUnsized,
};

class FramingWindowManager {
public:
    explicit FramingWindowManager(const QByteArray& display) {
        connection_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (auto* error = xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                             connection_, root_, XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            return;
        }
        // Activation goes through the window manager, which hands a window the keyboard once it
        // has placed it.
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        const xcb_atom_t supported = atom("_NET_SUPPORTED");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, supported, XCB_ATOM_ATOM, 32, 1,
                            &activeWindow_);
        sync();
        running_ = true;
    }
    ~FramingWindowManager() {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
    }

    bool running() const { return running_; }
    Framing framing = AtTheCorner;

    // Answers what the clients asked: configures windows not yet framed, frames the ones to map.
    void serve() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST:
                frame(reinterpret_cast<xcb_map_request_event_t*>(event)->window);
                break;
            case XCB_CONFIGURE_REQUEST:
                configure(*reinterpret_cast<xcb_configure_request_event_t*>(event));
                break;
            case XCB_CLIENT_MESSAGE: {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == activeWindow_)
                    activate(message->window);
                break;
            }
            case XCB_UNMAP_NOTIFY:
                release(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
                break;
            default:
                break;
            }
            std::free(event);
        }
        xcb_flush(connection_);
    }

    // Places every frame made since the last call where its window asked to be, without telling the
    // window, and hands the keyboard to the windows that asked for it meanwhile.
    void finishFraming() {
        serve();
        for (Client& client : clients_) {
            if (client.placed)
                continue;
            const uint32_t place[] = {uint32_t(client.place.x()), uint32_t(client.place.y()),
                                      uint32_t(client.place.width()), uint32_t(client.place.height())};
            xcb_configure_window(connection_, client.frame,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 place);
            // The frame shows once placed: until then the window cannot be seen.
            xcb_map_window(connection_, client.frame);
            client.placed = true;
            if (client.wantsKeyboard)
                xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, client.window, XCB_CURRENT_TIME);
        }
        sync();
    }

    // Where the X server has the top-left corner of `window`.
    QPoint positionOnScreen(WId window) {
        auto corner = reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, xcb_window_t(window), root_, 0, 0), nullptr));
        return corner ? QPoint(corner->dst_x, corner->dst_y) : QPoint(-1, -1);
    }

private:
    struct Client {
        xcb_window_t window = 0;
        xcb_window_t frame = 0;
        QRect place;
        bool placed = false;
        // A new window gets the keyboard once placed.
        bool wantsKeyboard = true;
    };

    xcb_atom_t atom(const char* name) {
        auto answer = reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(qstrlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void sync() {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    Client* client(xcb_window_t window) {
        for (Client& c : clients_)
            if (c.window == window)
                return &c;
        return nullptr;
    }

    void frame(xcb_window_t window) {
        auto geometry =
            reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (!geometry)
            return;
        Client c;
        c.window = window;
        c.place = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        const QRect first = framing == AtTheCorner ? QRect(QPoint(0, 0), c.place.size())
                                                   : QRect(c.place.topLeft(), QSize(1, 1));
        c.frame = xcb_generate_id(connection_);
        // What the window asks of its place once framed comes to the window manager, as it does to
        // a window manager's frames.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, c.frame, root_, int16_t(first.x()),
                          int16_t(first.y()), uint16_t(first.width()), uint16_t(first.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_reparent_window(connection_, window, c.frame, 0, 0);
        xcb_map_window(connection_, window);
        clients_.push_back(c);
    }

    void configure(const xcb_configure_request_event_t& request) {
        Client* c = client(request.window);
        if (c == nullptr) {
            // Not framed yet: done as asked.
            std::vector<uint32_t> values;
            const uint16_t asked = request.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
            if (asked & XCB_CONFIG_WINDOW_X)
                values.push_back(uint32_t(request.x));
            if (asked & XCB_CONFIG_WINDOW_Y)
                values.push_back(uint32_t(request.y));
            if (asked & XCB_CONFIG_WINDOW_WIDTH)
                values.push_back(request.width);
            if (asked & XCB_CONFIG_WINDOW_HEIGHT)
                values.push_back(request.height);
            xcb_configure_window(connection_, request.window, asked, values.data());
            return;
        }
        if (request.value_mask & XCB_CONFIG_WINDOW_X)
            c->place.moveLeft(request.x);
        if (request.value_mask & XCB_CONFIG_WINDOW_Y)
            c->place.moveTop(request.y);
        if (request.value_mask & XCB_CONFIG_WINDOW_WIDTH)
            c->place.setWidth(request.width);
        if (request.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
            c->place.setHeight(request.height);
        if (!c->placed)
            return;
        const uint32_t frame[] = {uint32_t(c->place.x()), uint32_t(c->place.y()), uint32_t(c->place.width()),
                                  uint32_t(c->place.height())};
        xcb_configure_window(connection_, c->frame,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frame);
        const uint32_t size[] = {uint32_t(c->place.width()), uint32_t(c->place.height())};
        xcb_configure_window(connection_, c->window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             size);
        // As a window manager must: the window learns where it is on the screen.
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = c->window;
        notice.window = c->window;
        notice.x = int16_t(c->place.x());
        notice.y = int16_t(c->place.y());
        notice.width = uint16_t(c->place.width());
        notice.height = uint16_t(c->place.height());
        xcb_send_event(connection_, 0, c->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&notice));
    }

    void activate(xcb_window_t window) {
        Client* c = client(window);
        if (c == nullptr)
            return;
        if (c->placed)
            xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        else
            c->wantsKeyboard = true;
    }

    void release(xcb_window_t window) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (it->window == window) {
                xcb_reparent_window(connection_, window, root_, 0, 0);
                xcb_destroy_window(connection_, it->frame);
                clients_.erase(it);
                return;
            }
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    std::vector<Client> clients_;
    bool running_ = false;
};

// An X server of the test's own, on the first free display.
class OwnXServer {
public:
    OwnXServer() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        int channel[2];
        if (pipe(channel) != 0)
            return;
        // The server writes the display it took on this channel once it accepts clients.
        server_.setProgram(program);
        server_.setArguments({QStringLiteral("-displayfd"), QString::number(channel[1]),
                              QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        server_.setChildProcessModifier([channel] { ::close(channel[0]); });
        server_.start();
        ::close(channel[1]);
        QByteArray number;
        char c = 0;
        while (::read(channel[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        ::close(channel[0]);
        if (!number.isEmpty())
            display_ = ':' + number;
    }
    ~OwnXServer() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QByteArray& display() const { return display_; }

private:
    QProcess server_;
    QByteArray display_;
};

OwnXServer* xServer = nullptr;
FramingWindowManager* windowManager = nullptr;

// A dialog of the program's kind: its own title bar, no frame from the window manager.
class Dialog : public QDialog {
public:
    explicit Dialog(QWidget* owner, bool centredOverOwner = false)
        : QDialog(owner), centredOverOwner_(centredOverOwner) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Período Pagado:"), this));
        box = new QComboBox(this);
        for (int mes = 1; mes <= 12; ++mes)
            box->addItem(QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
        layout->addWidget(box);
        layout->addWidget(new QPushButton(QStringLiteral("Aceptar"), this));
        resize(420, 220);
        widgets::setNoBorderIcons(this);
    }
    QComboBox* box = nullptr;

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (centredOverOwner_)
            widgets::centreOverOwner(this);
    }

private:
    bool centredOverOwner_;
};

QRect onScreen(QWidget* window) {
    return QRect(windowManager->positionOnScreen(window->winId()), window->size());
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listOpensAtItsBox_data();
    void listOpensAtItsBox();
    void windowOpensOverItsOwnersCentre_data();
    void windowOpensOverItsOwnersCentre();

private:
    // Shows `window` and waits until the window manager has framed it, the program has looked, and
    // the frame is placed and has the keyboard.
    bool showFramed(QWidget* window);
    // The program's main window at `place`, shown and framed.
    bool showMain(QWidget& main, const QRect& place);
    std::unique_ptr<QWidget> owner_;
};

void TestPlacement::initTestCase() {
    QVERIFY2(xServer != nullptr && !xServer->display().isEmpty(),
             "Xvfb is needed for these tests (Debian package xvfb)");
    QVERIFY2(windowManager != nullptr && windowManager->running(), "no window manager of the test's own");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto* serving = new QTimer(this);
    connect(serving, &QTimer::timeout, this, [] { windowManager->serve(); });
    serving->start(2);
}

bool TestPlacement::showFramed(QWidget* window) {
    window->show();
    if (!QTest::qWaitFor([window] { return window->windowHandle()->isExposed(); }))
        return false;
    windowManager->finishFraming();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); });
}

bool TestPlacement::showMain(QWidget& main, const QRect& place) {
    main.setWindowTitle(QStringLiteral("Veltrax5"));
    main.setGeometry(place);
    return showFramed(&main);
}

void TestPlacement::listOpensAtItsBox_data() {
    QTest::addColumn<int>("framing");
    QTest::newRow("framed at the screen's corner, then placed") << int(AtTheCorner);
    QTest::newRow("framed in place, then sized") << int(InPlaceUnsized);
}

void TestPlacement::listOpensAtItsBox() {
    QFETCH(int, framing);
    windowManager->framing = Framing(framing);
    QWidget owner;
    QVERIFY(showMain(owner, QRect(200, 120, 900, 700)));

    Dialog dialog(&owner);
    QVERIFY(showFramed(&dialog));
    const QRect box(onScreen(&dialog).topLeft() + dialog.box->mapTo(&dialog, QPoint(0, 0)),
                    dialog.box->size());
    QVERIFY2(box.left() > 200 && box.top() > 120, "the dialog did not open over its owner");

    dialog.box->setFocus();
    QTest::keyClick(dialog.box, Qt::Key_F4);
    QWidget* list = dialog.box->view()->window();
    QTRY_VERIFY(list->isVisible());
    const QRect listed = onScreen(list);
    // Under its box, or over it where the screen ends: never away from it.
    QVERIFY2(qAbs(listed.left() - box.left()) <= 2 && listed.top() <= box.bottom() + 2 &&
                 listed.bottom() >= box.top() - 2,
             qPrintable(QStringLiteral("box at %1,%2; list at %3,%4")
                            .arg(box.left())
                            .arg(box.top())
                            .arg(listed.left())
                            .arg(listed.top())));
    dialog.box->hidePopup();
}

void TestPlacement::windowOpensOverItsOwnersCentre_data() {
    QTest::addColumn<int>("framing");
    QTest::addColumn<QPoint>("movedBy");
    QTest::newRow("framed at the screen's corner, then placed") << int(AtTheCorner) << QPoint();
    QTest::newRow("framed in place, then sized") << int(InPlaceUnsized) << QPoint();
    QTest::newRow("moved as soon as shown") << int(InPlaceUnsized) << QPoint(-150, 90);
}

void TestPlacement::windowOpensOverItsOwnersCentre() {
    QFETCH(int, framing);
    QFETCH(QPoint, movedBy);
    windowManager->framing = Framing(framing);
    QWidget main;
    QVERIFY(showMain(main, QRect(100, 80, 1000, 800)));

    Dialog owner(&main);
    owner.show();
    if (!movedBy.isNull())
        owner.move(owner.pos() + movedBy);
    QTRY_VERIFY(owner.windowHandle()->isExposed());
    windowManager->finishFraming();
    QTRY_VERIFY(owner.isActiveWindow());
    const QRect ownerOnScreen = onScreen(&owner);

    Dialog box(&owner, true);
    QVERIFY(showFramed(&box));
    const QPoint centre = onScreen(&box).center();
    QVERIFY2((centre - ownerOnScreen.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("owner's centre %1,%2; box's centre %3,%4")
                            .arg(ownerOnScreen.center().x())
                            .arg(ownerOnScreen.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
}

int main(int argc, char* argv[]) {
    // These tests need a window manager, so they run on an X server of their own whatever
    // platform the other window tests use.
    OwnXServer server;
    xServer = &server;
    std::unique_ptr<FramingWindowManager> manager;
    if (!server.display().isEmpty()) {
        qputenv("DISPLAY", server.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
        manager = std::make_unique<FramingWindowManager>(server.display());
        windowManager = manager.get();
    }
    QApplication app(argc, argv);
    widgets::keepWindowPlacesTrue();
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
