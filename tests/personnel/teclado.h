#pragma once

// Typing any text into a control, accents included: QTest::keyClicks maps only ASCII to keys.

#include <QtTest>

inline void Teclear(QWidget* control, const QString& texto) {
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
