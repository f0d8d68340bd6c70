#pragma once

// Controls a window shows only while a record is edited (the accept and cancel buttons, a notice)
// keep their room while hidden, so that starting an edit moves no field: a clerk who starts
// typing where a box was lands in that box.

#include <initializer_list>

class QWidget;

namespace widgets {

void keepRoomWhenHidden(std::initializer_list<QWidget*> controls);

} // namespace widgets
