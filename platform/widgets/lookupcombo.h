#pragma once

// A combo box that picks one row of a list by what the operator types: the text is matched when
// the focus leaves the box, without surrounding blanks and without regard to letter case, against
// the items in order; the first equal item is selected, and a text that matches none is cleared.
// The outcome is announced as an activation (activated(index), -1 for none), the signal a
// widgets::Binder listens to, so a bound column receives the key of the selection, or a null.
//
//     auto* box = new widgets::LookupCombo(parent);
//     binder.bind(box, "ID_NACIONALIDAD", *dmSueldos->dsNacionalidades, "ID_NACIONALIDAD", "DESCRIPCION");

#include <QComboBox>

namespace widgets {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    // The index of the first item equal to `text` once trimmed, ignoring case; -1 when none.
    int findMatch(const QString& text) const;
    // Matches the text now (what leaving the box does) and returns the index selected.
    int matchText();

signals:
    // After every match, whether or not the selection changed.
    void textMatched(int index);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace widgets
