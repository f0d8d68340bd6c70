#include "platform/widgets/cachedpanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleOptionFrame>

namespace widgets {

CachedPanelStyle::CachedPanelStyle() : QProxyStyle(QApplication::style()->name()) {}

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // A scaled or turned painter (a print, a render at another size) gets the panel drawn for it.
    if (element != PE_PanelLineEdit || frame == nullptr || option->rect.isEmpty() ||
        painter->device() == nullptr || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Everything the panel is drawn from: a panel that differs in any of it is drawn again.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = QStringLiteral("veltrax-panel-%1x%2-%3-%4-%5-%6-%7-%8-%9")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(static_cast<int>(option->state))
                            .arg(option->palette.cacheKey())
                            .arg(static_cast<int>(option->direction))
                            .arg(frame->lineWidth)
                            .arg(frame->midLineWidth)
                            .arg(static_cast<int>(frame->features))
                            .arg(ratio);
    QPixmap panel;
    if (!QPixmapCache::find(key, &panel)) {
        panel = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
        panel.setDevicePixelRatio(ratio);
        panel.fill(Qt::transparent);
        QPainter drawing(&panel);
        QStyleOptionFrame moved(*frame);
        moved.rect.moveTopLeft(QPoint(0, 0));
        QProxyStyle::drawPrimitive(element, &moved, &drawing, widget);
        drawing.end();
        QPixmapCache::insert(key, panel);
    }
    painter->drawPixmap(option->rect.topLeft(), panel);
}

void keepPanelsDrawn(std::initializer_list<QLineEdit*> edits) {
    static QPointer<CachedPanelStyle> shared;
    if (!shared) {
        shared = new CachedPanelStyle;
        shared->setParent(qApp);
    }
    for (QLineEdit* edit : edits)
        edit->setStyle(shared);
}

} // namespace widgets
