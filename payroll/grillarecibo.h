#pragma once

// The receipt grid of the pay-run window over the receipt-line table object: its columns, which
// cells take edits, typed values stored once the editor has closed, and the keys Up, Down and
// Enter, which store what was typed, move to the line below or above (or stay) and ask the window
// to compute the line the cursor lands on.
//
// Only the quantity and the typed amount take edits, and each only while the last double click on
// its column found a line whose formula uses it (CAN, IMP).

#include <QObject>

class QModelIndex;
class QTableView;

namespace data {
class Table;
class TableModel;
} // namespace data

class TGrillaRecibo : public QObject {
    Q_OBJECT
public:
    // The columns, in their order.
    enum Columna {
        ColCodigo,
        ColConcepto,
        ColCantidad,
        ColImporte,
        ColRemuneracion,
        ColDescuento,
        ColAsignacion
    };

    TGrillaRecibo(QTableView& vista, data::Table& recibos, QObject* parent = nullptr);
    ~TGrillaRecibo() override;

    data::TableModel* Modelo() const;
    bool HayLinea() const;
    // ID_RECIBOS of the current line; 0 without one.
    int IdLineaActual() const;

    // A double click: the quantity or amount column takes edits when the line's formula uses it.
    void ColumnaDobleClic(const QModelIndex& indice);
    // Stores what is typed in an open editor, or a line left in edit. On failure the line shows
    // what the database holds and the error is thrown.
    void ConfirmarEdicion();
    // Up, Down and Enter: stores the edit and moves to the line below or above, staying on the
    // last or first line; Enter stays. False without a line.
    bool Mover(int tecla);
    static bool EsTeclaDeMovimiento(int tecla);

signals:
    // Up, Down or Enter in the grid, once an edit the key closed is in the line's edit buffer.
    void teclaMovimiento(int tecla);
    // A typed value that could not be stored.
    void edicionFallida(const QString& mensaje);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    class ModeloLineas;
    class DelegadoLineas;

    void GuardarEdicion();

    QTableView& vista_;
    data::Table& recibos_;
    ModeloLineas* modelo_ = nullptr;
    DelegadoLineas* delegado_ = nullptr;
};
