#pragma once

// Edits that take the focus show it with a background of their own, so the operator always sees
// where typing goes; leaving the edit gives it back the colour it had.
//
//     widgets::highlightOnFocus({ui->edNombre, ui->cbbEmpresa, ui->edFechaIngreso});

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <initializer_list>

class QWidget;

namespace widgets {

// The program's focus background: red F8, green C8, blue AB.
QColor focusColour();

class FocusColour : public QObject {
    Q_OBJECT
public:
    explicit FocusColour(QObject* parent = nullptr, const QColor& colour = focusColour());

    // Watches `control` from now on; nothing changes until it takes the focus.
    void watch(QWidget* control);
    QColor colour() const { return colour_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore(QWidget* control);

    QColor colour_;
    // The palette each control had before it took the focus.
    QHash<QWidget*, QPalette> saved_;
};

// Watches every control with one FocusColour owned by the first control's window.
FocusColour* highlightOnFocus(std::initializer_list<QWidget*> controls);

} // namespace widgets
