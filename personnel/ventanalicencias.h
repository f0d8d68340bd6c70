#pragma once

// What the absence, vacation and disability windows look and behave like alike: the read-only
// list with its columns, Enter in a filter box applying the filter, and the dialogs that open
// over them with a fixed border and no title-bar buttons.

#include <QObject>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QDialog;
class QTableView;
class QWidget;

namespace data {
class Dataset;
class TableModel;
} // namespace data

// Gives `grilla` a read-only model of `tabla` with these columns and titles, owned by the grid;
// the second column is the employee's name.
data::TableModel* PrepararGrillaLicencias(QTableView& grilla, data::Dataset& tabla, const QStringList& columnas,
                                          const QStringList& titulos);

// The row of `tabla` the grid has selected becomes its current row; false when nothing is listed.
bool IrAFilaSeleccionada(QTableView& grilla, data::Dataset& tabla);

// Fixed size, a title bar without buttons.
void PrepararDialogoLicencias(QDialog& dialogo);

// Runs `aplicar` when Enter (or the keypad's Enter) is pressed in any of `cajas`.
class FiltrarConEnter : public QObject {
public:
    FiltrarConEnter(std::initializer_list<QWidget*> cajas, std::function<void()> aplicar, QObject* parent);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::function<void()> aplicar_;
};
