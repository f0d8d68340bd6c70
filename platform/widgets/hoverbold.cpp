#include "platform/widgets/hoverbold.h"

#include <QEvent>
#include <QToolButton>

namespace widgets {

void boldToolButtonOnHover(QObject* object, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || (event->type() != QEvent::Enter && event->type() != QEvent::Leave))
        return;
    QFont font = button->font();
    font.setBold(event->type() == QEvent::Enter);
    button->setFont(font);
}

} // namespace widgets
