#pragma once

// What the absence, vacation and disability window tests share: acting on a modal dialog once it
// is on screen, and reading a list the way the operator does.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

// Runs `accion` on the first visible dialog of type T, as soon as it opens (a modal dialog's
// exec() does not return to the test until it closes). The watch it returns may be deleted to
// stop waiting.
template <class T>
QTimer* AlAbrirse(std::function<void(T&)> accion) {
    auto* reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, accion] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialogo = qobject_cast<T*>(w);
            if (dialogo != nullptr && dialogo->isVisible()) {
                reloj->stop();
                reloj->deleteLater();
                accion(*dialogo);
                return;
            }
        }
    });
    reloj->start();
    return reloj;
}

// The texts of one column of a list, top to bottom.
inline QStringList Columna(const QTableView& grilla, int columna = 0) {
    QStringList textos;
    const QAbstractItemModel* modelo = grilla.model();
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        textos << modelo->index(fila, columna).data().toString();
    return textos;
}

// Chooses the employee with this key in an employee box, as picking it from the list does.
inline bool ElegirEnCombo(QComboBox& combo, int idPersonal) {
    const int indice = combo.findData(idPersonal);
    if (indice < 0)
        return false;
    combo.setCurrentIndex(indice);
    emit combo.activated(indice);
    return true;
}

// Every employee key a box offers, smallest first.
inline QList<int> ClavesCombo(const QComboBox& combo) {
    QList<int> claves;
    for (int i = 0; i < combo.count(); ++i)
        claves << combo.itemData(i).toInt();
    std::sort(claves.begin(), claves.end());
    return claves;
}

// Fills every box of the disability certificate dialog; `vacio` names one text box left empty.
inline void LlenarIncapacidad(QWidget& ficha, int idPersonal, const QDate& desde, const QDate& hasta,
                              const QString& vacio = QString()) {
    const std::pair<const char*, const char*> textos[] = {{"edNumeroAviso", "A-15"},
                                                          {"edCentroAsistencia", "EBAIS Centro"},
                                                          {"edMedicoTratante", "Dra. Solís"},
                                                          {"edCodigoMedico", "M-77"},
                                                          {"edNoSeguroSocial", "1-111-111"}};
    for (const auto& [nombre, texto] : textos)
        ficha.findChild<QLineEdit*>(QLatin1String(nombre))
            ->setText(vacio == QLatin1String(nombre) ? QString() : QString::fromUtf8(texto));
    if (idPersonal != 0)
        QVERIFY(
            ElegirEnCombo(*ficha.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), idPersonal));
    ficha.findChild<QDateEdit*>(QStringLiteral("eddtFecha"))->setDate(QDate(2026, 3, 10));
    ficha.findChild<QDateEdit*>(QStringLiteral("eddtFechaDesde"))->setDate(desde);
    ficha.findChild<QDateEdit*>(QStringLiteral("eddtFechaHasta"))->setDate(hasta);
}
