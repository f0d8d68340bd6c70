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
    // Put together number by number: a text with nine place markers is rescanned for each of them,
    // which would cost more than the panel it finds.
    const QChar dash = QLatin1Char('-');
    const QString key =
        QLatin1String("veltrax-panel-") + QString::number(option->rect.width()) + QLatin1Char('x') +
        QString::number(option->rect.height()) + dash + QString::number(static_cast<int>(option->state)) +
        dash + QString::number(option->palette.cacheKey()) + dash +
        QString::number(static_cast<int>(option->direction)) + dash + QString::number(frame->lineWidth) +
        dash + QString::number(frame->midLineWidth) + dash +
        QString::number(static_cast<int>(frame->features)) + dash + QString::number(ratio);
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
