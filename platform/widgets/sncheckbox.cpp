/*
 * Adds to QCheckBox an "S"/"N" text value, re-announced through valueChanged on every toggle.
 */
#include "platform/widgets/sncheckbox.h"

namespace widgets {

SNCheckBox::SNCheckBox(QWidget* parent) : SNCheckBox(QString(), parent) {}

SNCheckBox::SNCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    connect(this, &QCheckBox::toggled, this, [this] { emit valueChanged(value()); });
}

} // namespace widgets
