#include "platform/widgets/fieldfocus.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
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

QLabel* labelOf(QWidget* field) {
    if (field == nullptr)
        return nullptr;
    for (QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field)
            return label;
    if (QWidget* parent = field->parentWidget()) {
        for (QFormLayout* form : parent->findChildren<QFormLayout*>())
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
                return label;
        // In a grid, the label is the cell to the field's left.
        for (QGridLayout* grid : parent->findChildren<QGridLayout*>()) {
            const int index = grid->indexOf(field);
            if (index < 0)
                continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            if (auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr)
                return label;
        }
        // In a row of controls, the label just before the field.
        for (QBoxLayout* row : parent->findChildren<QBoxLayout*>()) {
            const int index = row->indexOf(field);
            if (index <= 0 || (row->direction() != QBoxLayout::LeftToRight))
                continue;
            if (auto* label = qobject_cast<QLabel*>(row->itemAt(index - 1)->widget()))
                return label;
        }
    }
    return nullptr;
}

namespace {

QString pageOf(QWidget* field) {
    for (QWidget* w = field; w != nullptr; w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0)
            return tabs->tabText(tabs->indexOf(w)).remove(QLatin1Char('&'));
    }
    return QString();
}

} // namespace

QString fieldCaption(QWidget* field) {
    if (field == nullptr)
        return QString();
    // A field without a label of its own (two under one caption) carries its name.
    QString caption = field->accessibleName();
    if (caption.isEmpty()) {
        const QLabel* label = labelOf(field);
        if (label == nullptr)
            return QString();
        caption = label->text();
    }
    caption = caption.remove(QLatin1Char('&')).simplified();
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    if (caption.isEmpty())
        return QString();
    const QString page = pageOf(field);
    return page.isEmpty() ? QStringLiteral("\"%1\"").arg(caption)
                          : QStringLiteral("\"%1\" de la página \"%2\"").arg(caption, page);
}

} // namespace widgets
