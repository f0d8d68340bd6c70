#pragma once

// A check box for the program's one-character flags: ticked is "S", not ticked is "N". A
// widgets::Binder binds it as any check box (its default values are these two); a window that
// keeps a flag without a dataset reads and writes value().

#include <QCheckBox>
#include <QString>

namespace widgets {

class SNCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit SNCheckBox(QWidget* parent = nullptr);
    explicit SNCheckBox(const QString& text, QWidget* parent = nullptr);

    static QString checkedValue() { return QStringLiteral("S"); }
    static QString uncheckedValue() { return QStringLiteral("N"); }

    QString value() const { return isChecked() ? checkedValue() : uncheckedValue(); }
    // Ticked exactly when `flag` is "S"; any other text, and a null, leave it unticked.
    void setValue(const QString& flag) { setChecked(flag == checkedValue()); }

signals:
    void valueChanged(const QString& value);
};

} // namespace widgets
