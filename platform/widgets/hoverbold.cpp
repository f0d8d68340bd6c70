#include "platform/widgets/hoverbold.h"

#include <QEvent>
#include <QToolButton>

namespace widgets {

namespace {

// Wide enough for the bold caption from the start, so the bold of the button under the mouse
// never pushes its neighbours aside.
void reserveBoldWidth(QToolButton* button) {
    QFont bold = button->font();
    if (bold.bold())
        return;
    const QFont plain = bold;
    bold.setBold(true);
    button->setFont(bold);
    const int width = button->sizeHint().width();
    button->setFont(plain);
    button->setMinimumWidth(std::max(button->minimumWidth(), width));
}

} // namespace

void boldToolButtonOnHover(QObject* object, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button)
        return;
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
        reserveBoldWidth(button);
        return;
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont font = button->font();
        font.setBold(event->type() == QEvent::Enter);
        button->setFont(font);
        return;
    }
    default:
        return;
    }
}

} // namespace widgets
