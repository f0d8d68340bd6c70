// Windows without border icons on the offscreen platform: the window manager is asked for no frame
// at all, the window draws its caption itself above what it showed before, keeps its kind and
// whether it stays on top, and is moved by dragging its caption.
#include "platform/widgets/captionbar.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// Each slot builds its own top-level widget, calls setNoBorderIcons and then checks the flags, the
// caption widget, the geometry or the window's movement.
class TestCaptionBar : public QObject {
    Q_OBJECT
private slots:
    void replacesTheWindowManagersFrame_data();
    void replacesTheWindowManagersFrame();
    void contentsKeepTheirRoomBelowTheCaption();
    void followsTheTitle();
    void aDragMovesTheWindowAClickDoesNot();
    void takesItsFinalSizeBeforeItIsOnScreen();
};

void TestCaptionBar::replacesTheWindowManagersFrame_data() {
    QTest::addColumn<int>("flags");
    // Three kinds of window are tried: a dialog with a title hint, a plain window, and a tool that
    // stays on top.
    QTest::newRow("dialog") << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QTest::newRow("window") << int(Qt::Window);
    QTest::newRow("tool on top") << int(Qt::Tool | Qt::WindowStaysOnTopHint);
}

void TestCaptionBar::replacesTheWindowManagersFrame() {
    QFETCH(int, flags);
    QWidget window(nullptr, Qt::WindowFlags(flags));
    window.setWindowTitle(QStringLiteral("Datos de la Liquidación"));
    // Afterwards the window must be frameless and keep its type and its stays-on-top flag, have no
    // close, minimize, maximize or system-menu hint, and have a caption bar that captionBar can
    // find.
    widgets::setNoBorderIcons(&window);
    const Qt::WindowFlags now = window.windowFlags();
    // windowType compares only the bits under WindowType_Mask, so the hints that were added or
    // removed do not count.
    QCOMPARE(window.windowType(), Qt::WindowFlags(flags) & Qt::WindowType_Mask);
    QVERIFY(now.testFlag(Qt::FramelessWindowHint));
    QCOMPARE(now.testFlag(Qt::WindowStaysOnTopHint),
             Qt::WindowFlags(flags).testFlag(Qt::WindowStaysOnTopHint));
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        QVERIFY(!now.testFlag(button));
    QVERIFY(widgets::captionBar(&window) != nullptr);
}

void TestCaptionBar::contentsKeepTheirRoomBelowTheCaption() {
    QDialog fixed;
    auto* layout = new QVBoxLayout(&fixed);
    auto* first = new QLabel(QStringLiteral("Usuario:"), &fixed);
    layout->addWidget(first);
    layout->addWidget(new QPushButton(QStringLiteral("Aceptar"), &fixed));
    fixed.setFixedSize(300, 120);
    widgets::setNoBorderIcons(&fixed);
    QWidget* bar = widgets::captionBar(&fixed);
    // The caption takes room the window manager's title bar took outside the window.
    QCOMPARE(fixed.size(), QSize(300, 120 + bar->height()));
    // Equal minimum and maximum sizes show that the window is still fixed after growing by the
    // caption's height.
    QCOMPARE(fixed.minimumSize(), fixed.maximumSize());
    fixed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixed));
    // The bar starts at y 1 and is two pixels narrower than the window, leaving a one-pixel border
    // on each side.
    QCOMPARE(bar->geometry().top(), 1);
    QCOMPARE(bar->width(), fixed.width() - 2);
    QVERIFY(first->geometry().top() > bar->geometry().bottom());
    QVERIFY(bar->isVisible());
}

void TestCaptionBar::followsTheTitle() {
    QWidget window(nullptr, Qt::Dialog);
    window.setWindowTitle(QStringLiteral("Periodos"));
    widgets::setNoBorderIcons(&window);
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* bar = widgets::captionBar(&window);
    const QImage before = bar->grab().toImage();
    window.setWindowTitle(QStringLiteral("Gestión de Horarios"));
    // QTRY_VERIFY waits for the caption to repaint with the new title before comparing.
    QTRY_VERIFY(bar->grab().toImage() != before);
}

void TestCaptionBar::aDragMovesTheWindowAClickDoesNot() {
    QWidget window(nullptr, Qt::Dialog);
    widgets::setNoBorderIcons(&window);
    window.resize(400, 200);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* bar = widgets::captionBar(&window);
    const QPoint start = window.pos();
    const QPoint grip = bar->rect().center();
    // A click that is released before the move leaves the window where it was.
    QTest::mouseClick(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(30, 20));
    QCOMPARE(window.pos(), start);

    // Pressing and then moving by (30, 20) moves the window by the same offset; the release is
    // sent at the cursor's current position.
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(30, 20));
    QTRY_COMPARE(window.pos(), start + QPoint(30, 20));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(QCursor::pos()));
}

// A combo box measures its entries when it is first shown: a window whose layout fixes its size
// takes that measure before it is put on the screen, never as a resize once there.
void TestCaptionBar::takesItsFinalSizeBeforeItIsOnScreen() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox(QStringLiteral("Pago:"), &dialog);
    auto* inner = new QGridLayout(group);
    auto* combo = new QComboBox(group);
    combo->setEditable(true);
    inner->addWidget(combo, 0, 0);
    layout->addWidget(group);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (int year = 2011; year <= 2026; ++year)
        combo->addItem(QString::number(year));
    widgets::setNoBorderIcons(&dialog);
    bool resizedOnScreen = false;
    // The filter records any resize that reaches the dialog while its native window is visible,
    // and lets every event through.
    struct Watch : QObject {
        QDialog* dialog;
        bool* resized;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize && dialog->windowHandle() &&
                dialog->windowHandle()->isVisible())
                *resized = true;
            return false;
        }
    } watch;
    watch.dialog = &dialog;
    watch.resized = &resizedOnScreen;
    dialog.installEventFilter(&watch);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Pending layout requests are flushed, so a late resize from the combo measuring its sixteen
    // entries would arrive before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(!resizedOnScreen);
}

QTEST_MAIN(TestCaptionBar)
#include "tst_captionbar.moc"
