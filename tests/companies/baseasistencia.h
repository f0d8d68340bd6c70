#pragma once

// What the tests of periods, schedules and holidays share: the personnel fixture (company 1
// active, company 2 not) with departments given, two shift periods and one schedule.
//
// Department 5 "Ventas": 10 Ana (company 1), 11 Luis (company 1, inactive), 12 Mariana (company 2).
// Department 2 "Administración": 13 Pedro (company 1).
// Periods: 1 "Mañana" 08:00-12:00, 2 "Tarde" 13:00-17:00. Schedule 1 "Oficina": weekly, 2 cycles.

#include "tests/personnel/basepersonal.h"

#include <QFocusEvent>
#include <QPushButton>
#include <QTableView>

struct BaseAsistencia : BasePersonal {
    BaseAsistencia() : BasePersonal(false) {
        for (const auto& [empleado, departamento] : {std::pair{10, 5}, {11, 5}, {12, 5}, {13, 2}})
            base.exec(QStringLiteral("update PERSONAL set ID_DEPARTAMENTO = :dep where ID_PERSONAL = :id"),
                      {{QStringLiteral("dep"), departamento}, {QStringLiteral("id"), empleado}});
        base.exec(QStringLiteral("insert into PERIODOS values (1, 'Mañana', '08:00', '12:00', 5, 0)"));
        base.exec(QStringLiteral("insert into PERIODOS values (2, 'Tarde', '13:00', '17:00', 0, 10)"));
        base.exec(QStringLiteral("set generator GEN_PERIODOS_ID to 2"));
        base.exec(
            QStringLiteral("insert into HORARIOS values (1, 'Oficina', '2024-01-01', '2030-01-01', 2, 0)"));
        base.exec(QStringLiteral("set generator GEN_HORARIOS_ID to 1"));
        datos->ibtbPersonal->refresh();
        datos->ibtbPeriodos->refresh();
        datos->ibtbHorarios->refresh();
    }

    int contar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {}) {
        return leer(sql, params).toInt();
    }
    int diasHorario(int horario) {
        return contar(QStringLiteral("select count(*) from DIAS_HORARIOS where ID_HORARIO = :h"),
                      {{QStringLiteral("h"), horario}});
    }
    void diaHorario(int horario, int dia, int periodo) {
        base.exec(
            QStringLiteral("insert into DIAS_HORARIOS values (:h, :d, :p)"),
            {{QStringLiteral("h"), horario}, {QStringLiteral("d"), dia}, {QStringLiteral("p"), periodo}});
    }
    void asignacion(int empleado, int horario, int orden) {
        base.exec(
            QStringLiteral("insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, ORDEN, FECHA_INICIO, "
                           "FECHA_ACTUAL, FECHA_FINAL) values (:e, :h, :o, '2024-01-01', '2024-01-01', "
                           "'2024-12-31')"),
            {{QStringLiteral("e"), empleado}, {QStringLiteral("h"), horario}, {QStringLiteral("o"), orden}});
    }
};

// ---- driving a window by the names of its controls

template <class T> T* control(QWidget* ventana, const char* nombre) {
    T* c = ventana->findChild<T*>(QLatin1String(nombre));
    if (c == nullptr)
        qFatal("no hay control %s", nombre);
    return c;
}

inline void clic(QWidget* ventana, const char* boton) {
    QTest::mouseClick(control<QPushButton>(ventana, boton), Qt::LeftButton);
}

inline void elegirFila(QWidget* ventana, const char* grilla, int fila) {
    auto* vista = control<QTableView>(ventana, grilla);
    vista->setCurrentIndex(vista->model()->index(fila, 0));
}

inline int filas(QWidget* ventana, const char* grilla) {
    return control<QTableView>(ventana, grilla)->model()->rowCount();
}

// The texts a grid shows in one of its columns, top to bottom.
inline QStringList columna(QWidget* ventana, const char* grilla, int col) {
    QAbstractItemModel* modelo = control<QTableView>(ventana, grilla)->model();
    QStringList valores;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        valores << modelo->index(fila, col).data().toString();
    return valores;
}

// The operator leaves the field.
inline void salir(QWidget* campo) {
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(campo, &salida);
}
