/*
 * An event filter gives each watched control a highlighted Base colour when it takes the focus,
 * and puts back its earlier palette when it loses it. Each call to highlightOnFocus makes one
 * FocusColour, parented to the window of the first non-null control, and watch installs the filter
 * on each control. Between focus-in and focus-out, the saved_ hash holds the palette each control
 * had, keyed by the control and, for a scroll area, also by its viewport. Destroying a control
 * drops its entries.
 */
#include "platform/widgets/focuscolour.h"

#include <QAbstractScrollArea>
#include <QComboBox>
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
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    QWidget* viewport = area != nullptr ? area->viewport() : nullptr;
    // The viewport is taken now because the area can no longer be asked for it once it is
    // destroyed. The lambda uses both pointers only as hash keys.
    connect(control, &QObject::destroyed, this, [this, control, viewport] {
        saved_.remove(control);
        saved_.remove(viewport);
    });
}

bool FocusColour::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr)
        return false;
    // The contains check keeps a second FocusIn, such as the one after a popup closes, from saving
    // the highlighted palette as the one to restore.
    if (event->type() == QEvent::FocusIn && !saved_.contains(control)) {
        saved_.insert(control, control->palette());
        QPalette highlighted = control->palette();
        highlighted.setColor(QPalette::Base, colour_);
        // A list that is chosen from, not typed into, draws its field as a button.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && !combo->isEditable())
            highlighted.setColor(QPalette::Button, colour_);
        control->setPalette(highlighted);
        // A memo draws its text on a viewport of its own, which keeps its palette.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
            // The viewport's own palette is saved under its own key, so restore can give it back
            // separately from the area's.
            saved_.insert(area->viewport(), area->viewport()->palette());
            QPalette viewport = area->viewport()->palette();
            viewport.setColor(QPalette::Base, colour_);
            area->viewport()->setPalette(viewport);
        }
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // A list that drops down keeps the colour: the operator is still in the control.
        restore(control);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            restore(area->viewport());
    }
    // Returning false lets the control handle its focus events as usual.
    return false;
}

void FocusColour::restore(QWidget* control) {
    const auto it = saved_.constFind(control);
    if (it != saved_.constEnd()) {
        control->setPalette(*it);
        saved_.erase(it);
    }
}

FocusColour* highlightOnFocus(std::initializer_list<QWidget*> controls) {
    FocusColour* colour = nullptr;
    for (QWidget* control : controls) {
        if (control == nullptr)
            continue;
        // The filter is made only for the first non-null control, so a list of nulls makes none
        // and returns null.
        if (colour == nullptr)
            colour = new FocusColour(control->window());
        colour->watch(control);
    }
    return colour;
}

} // namespace widgets
