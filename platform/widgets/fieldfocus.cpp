#include "platform/widgets/fieldfocus.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace widgets {

void focusField(QWidget* field) {
    if (field == nullptr)
        return;
    // From the outermost page in, so that each page is shown before the one inside it.
    QList<QWidget*> chain;
    for (QWidget* w = field; w != nullptr && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w);
    for (QWidget* page : std::as_const(chain)) {
        QWidget* holder = page->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
            // The pages of a tab widget lie in a stack of its own; the tabs must follow.
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
            else
                stack->setCurrentWidget(page);
        }
    }
    for (QWidget* w = field->parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace widgets
