#pragma once

// Where the fields of a window lie, by name, so a test can tell that none of them moves when the
// window changes mode: a clerk who starts typing where a box was must land in that box.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTextEdit>
#include <QtTest>

inline QMap<QString, QRect> LugaresCampos(QWidget* ventana) {
    // What a change of mode asked of the layouts is done before anything is measured.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QMap<QString, QRect> lugares;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        const QString nombre = w->objectName();
        if (nombre.isEmpty() || nombre.startsWith(QLatin1String("qt_")) || !w->isVisibleTo(ventana))
            continue;
        const bool campo = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                           qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                           qobject_cast<QAbstractButton*>(w);
        if (campo)
            lugares.insert(nombre, QRect(w->mapTo(ventana, QPoint(0, 0)), w->size()));
    }
    return lugares;
}

// The fields shown in both modes, each where it was before; fields of one mode only do not count.
#define VERIFICAR_MISMOS_LUGARES(antes, despues)                                                             \
    do {                                                                                                     \
        QStringList movidos_;                                                                                \
        for (auto it_ = (antes).cbegin(); it_ != (antes).cend(); ++it_)                                      \
            if ((despues).contains(it_.key()) && (despues).value(it_.key()) != it_.value())                  \
                movidos_ << it_.key();                                                                       \
        QVERIFY2(movidos_.isEmpty(), qPrintable(QStringLiteral("se movieron: ") + movidos_.join(u' ')));     \
    } while (false)
