/*
 * Each control listed keeps its place in the layout while hidden, because its size policy is set
 * to retain its size.
 */
#include "platform/widgets/fixedlayout.h"

#include <QSizePolicy>
#include <QWidget>

namespace widgets {

void keepRoomWhenHidden(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
}

} // namespace widgets
