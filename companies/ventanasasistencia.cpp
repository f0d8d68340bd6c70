#include "companies/ventanasasistencia.h"

#include "platform/data/tablemodel.h"

#include <QHeaderView>
#include <QTableView>

data::TableModel* PrepararGrilla(QTableView* grilla, data::Dataset* dataset, const QStringList& columnas,
                                 const QStringList& titulos) {
    auto* modelo = new data::TableModel(dataset, grilla);
    modelo->setColumns(columnas, titulos);
    modelo->setReadOnly(true);
    grilla->setModel(modelo);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->verticalHeader()->hide();
    grilla->verticalHeader()->setDefaultSectionSize(grilla->fontMetrics().height() + 8);
    grilla->horizontalHeader()->setStretchLastSection(true);
    grilla->horizontalHeader()->setVisible(!titulos.isEmpty());
    return modelo;
}

void VentanaFija(QWidget* ventana) {
    ventana->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}
