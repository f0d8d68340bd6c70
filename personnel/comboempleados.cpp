/*
 * Ties a non-editable combo box to the rows of the shared employee table object. The box is filled
 * from the rows that table shows at the time of the call, and each item stores the employee key as
 * its data. Activating an item moves that table to the matching ID_PERSONAL. EmpleadoElegido and
 * ElegirEmpleado read and set the choice through that stored key.
 */
#include "personnel/comboempleados.h"

#include "core/udatos.h"
#include "personnel/busquedaempleados.h"

#include <QComboBox>

void ListarEmpleadosEmpresaActiva(TdmSueldos& datos) {
    FiltrarPersonalBusqueda(datos, QString(), false);
    datos.FiltrarPersonalActivo();
}

void PrepararComboEmpleados(QComboBox& combo, TdmSueldos& datos) {
    combo.setEditable(false);
    combo.clear();
    data::Table& personal = *datos.ibtbPersonal;
    const int clave = personal.columnIndex(QStringLiteral("ID_PERSONAL"));
    const int nombre = personal.columnIndex(QStringLiteral("NombreCompleto"));
    const int filas = personal.rowCount();
    for (int fila = 0; fila < filas; ++fila)
        combo.addItem(personal.value(fila, nombre).toString(), personal.value(fila, clave));
    // Index -1 leaves nothing selected, so EmpleadoElegido returns 0 until a choice is made.
    combo.setCurrentIndex(-1);
    // The lambda holds the table by reference, so the table object must outlive the combo.
    // `activated` fires only on a user's choice, never on ElegirEmpleado's setCurrentIndex.
    QObject::connect(&combo, &QComboBox::activated, &combo, [&combo, &personal](int indice) {
        if (indice >= 0)
            personal.locate(QStringLiteral("ID_PERSONAL"), combo.itemData(indice));
    });
}

int EmpleadoElegido(const QComboBox& combo) {
    return combo.currentIndex() < 0 ? 0 : combo.currentData().toInt();
}

void ElegirEmpleado(QComboBox& combo, int idPersonal, const QString& nombre) {
    int indice = combo.findData(idPersonal);
    if (indice < 0) {
        combo.addItem(nombre, idPersonal);
        indice = combo.count() - 1;
    }
    combo.setCurrentIndex(indice);
}
