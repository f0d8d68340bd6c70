#pragma once

// A line edit that shows a figure changing often (a total under a grid) repaints its panel at
// every change. The style draws that panel's rounded, anti-aliased frame anew each time, which
// costs more than the figure's text; this keeps the drawn panel and puts it back while its size,
// state and colours stay the same.
//
//     widgets::keepPanelsDrawn({ui->edTotalRemuneracion, ui->edTotalNeto});

#include <QProxyStyle>

#include <initializer_list>

class QLineEdit;

namespace widgets {

class CachedPanelStyle : public QProxyStyle {
    Q_OBJECT
public:
    CachedPanelStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The edits draw their panels through one shared CachedPanelStyle, made on first use.
void keepPanelsDrawn(std::initializer_list<QLineEdit*> edits);

} // namespace widgets
