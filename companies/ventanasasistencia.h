#pragma once

// What the windows of periods, schedules, their assignment and holidays share.

#include <QString>
#include <QStringList>

class QTableView;
class QWidget;
namespace data {
class Dataset;
class TableModel;
} // namespace data

// A read-only list of `dataset` showing `columnas` under `titulos` (no title row when empty),
// one row selected at a time; an empty date reads as in a date field.
data::TableModel* PrepararGrilla(QTableView* grilla, data::Dataset* dataset, const QStringList& columnas,
                                 const QStringList& titulos = {});

// The first time `ventana` shows, it is centred over its owner, or without one over the window the
// clerk was working in, and kept whole on the screen.
void CentrarAlMostrar(QWidget* ventana);

// A fixed window with a title and no border icons, as the maintenance windows of attendance open;
// it shows centred as above.
void VentanaFija(QWidget* ventana);
