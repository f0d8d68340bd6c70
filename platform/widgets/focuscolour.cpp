#include "platform/widgets/focuscolour.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace widgets {

QColor focusColour() {
    return QColor(0xF8, 0xC8, 0xAB);
}

FocusColour::FocusColour(QObject* parent, const QColor& colour) : QObject(parent), colour_(colour) {}

void FocusColour::watch(QWidget* control) {
    if (control == nullptr)
        return;
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this, control] { saved_.remove(control); });
}

bool FocusColour::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr)
        return false;
    if (event->type() == QEvent::FocusIn && !saved_.contains(control)) {
        saved_.insert(control, control->palette());
        QPalette highlighted = control->palette();
        highlighted.setColor(QPalette::Base, colour_);
        control->setPalette(highlighted);
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // A list that drops down keeps the colour: the operator is still in the control.
        const auto it = saved_.constFind(control);
        if (it != saved_.constEnd()) {
            control->setPalette(*it);
            saved_.erase(it);
        }
    }
    return false;
}

FocusColour* highlightOnFocus(std::initializer_list<QWidget*> controls) {
    FocusColour* colour = nullptr;
    for (QWidget* control : controls) {
        if (control == nullptr)
            continue;
        if (colour == nullptr)
            colour = new FocusColour(control->window());
        colour->watch(control);
    }
    return colour;
}

} // namespace widgets
