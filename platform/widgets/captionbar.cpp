#include "platform/widgets/captionbar.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace widgets {

namespace {

const char kBarName[] = "barraTitulo";

// Lays out the innermost widgets first, so that each layout works with what the widgets inside it
// measure now; left to the event loop, every level would take one more pass.
void settleLayouts(QWidget* widget) {
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden())
            settleLayouts(child);
    if (QLayout* layout = widget->layout())
        layout->activate();
}

class CaptionBar : public QWidget {
public:
    explicit CaptionBar(QWidget* window) : QWidget(window) {
        setObjectName(QLatin1String(kBarName));
        setFixedHeight(fontMetrics().height() + 8);
        setCursor(Qt::SizeAllCursor);
        window->installEventFilter(this);
        place();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Greyed while another window has the keyboard, as a window manager's title bar is.
        QColor background = palette().color(QPalette::Active, QPalette::Highlight);
        if (!window()->isActiveWindow())
            background =
                QColor::fromHsv(background.hue(), background.saturation() / 4, background.value() * 3 / 4);
        painter.fillRect(rect(), background);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
        const QRect room = rect().adjusted(6, 0, -6, 0);
        painter.drawText(
            room, Qt::AlignCenter,
            QFontMetrics(bold).elidedText(window()->windowTitle(), Qt::ElideRight, room.width()));
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        pressed_ = true;
        moving_ = false;
        pressedAt_ = event->globalPosition().toPoint();
        grabbed_ = pressedAt_ - window()->pos();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressed_)
            return;
        const QPoint at = event->globalPosition().toPoint();
        if (moving_) {
            window()->move(at - grabbed_);
            return;
        }
        // Only a drag moves the window: a click on the bar leaves it where it is.
        if ((at - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        // The window manager moves it as it moves any window; where it cannot, the bar does.
        if (QWindow* handle = window()->windowHandle(); handle != nullptr && handle->startSystemMove()) {
            pressed_ = false;
            return;
        }
        moving_ = true;
        window()->move(at - grabbed_);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        pressed_ = false;
        moving_ = false;
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != parent())
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::Show:
            // Fields measure themselves when first shown (a combo box its entries): the window
            // takes its final size now, before it is placed on the screen. Resized once there, a
            // window could be left in the screen's corner by the window manager.
            settleLayouts(parentWidget());
            raise();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::PaletteChange:
            update();
            break;
        case QEvent::Paint:
            drawBorder();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place() {
        const QWidget* w = parentWidget();
        setGeometry(1, 1, w->width() - 2, height());
    }

    void drawBorder() {
        QWidget* w = parentWidget();
        QPainter painter(w);
        painter.setPen(w->palette().color(QPalette::Dark));
        painter.drawRect(w->rect().adjusted(0, 0, -1, -1));
    }

    bool pressed_ = false;
    bool moving_ = false;
    QPoint pressedAt_;
    QPoint grabbed_;
};

} // namespace

void setNoBorderIcons(QWidget* window) {
    if (captionBar(window) != nullptr)
        return;
    const Qt::WindowFlags kept = window->windowFlags() & (Qt::WindowType_Mask | Qt::WindowStaysOnTopHint);
    window->setWindowFlags(kept | Qt::FramelessWindowHint);
    auto* bar = new CaptionBar(window);
    const int extra = bar->height();
    if (QLayout* layout = window->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(margins.top() + extra);
        layout->setContentsMargins(margins);
    } else {
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != bar)
                child->move(child->pos() + QPoint(0, extra));
    }
    // The bar takes room the window manager's title bar took outside the window.
    const bool fixed = window->minimumSize() == window->maximumSize();
    const bool followsLayout =
        window->layout() != nullptr && window->layout()->sizeConstraint() == QLayout::SetFixedSize;
    if (fixed && !followsLayout)
        window->setFixedSize(window->width(), window->height() + extra);
    else if (!followsLayout)
        window->resize(window->width(), window->height() + extra);
}

QWidget* captionBar(const QWidget* window) {
    return window->findChild<QWidget*>(QLatin1String(kBarName), Qt::FindDirectChildrenOnly);
}

} // namespace widgets
