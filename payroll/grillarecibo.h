#pragma once

// The receipt grid of the pay-run window over the receipt-line table object: its columns, which
// cells take edits, typed values stored once the editor has closed, and the keys Up, Down and
// Enter, which store what was typed, move to the line below or above (or stay) and ask the window
// to compute the line the cursor lands on.
//
// Only the quantity and the typed amount take edits, and each only while the last double click on
// its column found a line whose formula uses it (CAN, IMP), or while its window says so.
//
// The pay-run window shows a receipt's lines with the columns below; the one-concept window shows
// one concept's lines of every employee with a layout of its own.

#include "platform/data/values.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <functional>
#include <optional>

class QModelIndex;
class QTableView;

namespace data {
class Dataset;
class Table;
class TableModel;
} // namespace data

class TGrillaRecibo : public QObject {
    Q_OBJECT
public:
    // A quantity or amount typed and refused: ConfirmarEdicion throws it, and the text stays in
    // its cell. `Dicho`: the clerk was told a moment ago, as the editor closed.
    class ERechazo : public data::ValidationError {
    public:
        ERechazo(const QString& mensaje, bool dicho) : data::ValidationError(mensaje), dicho_(dicho) {}
        bool Dicho() const { return dicho_; }

    private:
        bool dicho_;
    };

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

    // Which columns a grid shows, their titles and widths, and which of them hold the quantity
    // and the typed amount.
    struct Disposicion {
        QStringList columnas;
        QStringList titulos;
        QList<int> anchos;
        int columnaCantidad = ColCantidad;
        int columnaImporte = ColImporte;
    };
    // The receipt of one employee, as the enum above gives its columns.
    static Disposicion DisposicionRecibo();
    // A quantity (`entero`) or amount typed for the receipt-line column `columna`, read by the
    // machine's rule: a whole number for a quantity, no more decimals than the column keeps,
    // never empty. A refusal is a data::ValidationError naming the column by its `titulo`.
    static QVariant LeerValor(const data::Dataset& lineas, const QString& columna, const QString& titulo,
                              bool entero, const QString& texto);

    TGrillaRecibo(QTableView& vista, data::Table& recibos, QObject* parent = nullptr,
                  const Disposicion& disposicion = DisposicionRecibo());
    ~TGrillaRecibo() override;

    // Which of the two columns take edits, for every line.
    void FijarEditables(bool cantidad, bool importe);
    bool CantidadEditable() const;
    bool ImporteEditable() const;

    data::TableModel* Modelo() const;
    bool HayLinea() const;
    // ID_RECIBOS of the current line; 0 without one.
    int IdLineaActual() const;

    // A double click: the quantity or amount column takes edits when the line's formula uses it.
    void ColumnaDobleClic(const QModelIndex& indice);
    // Stores what is typed in an open editor, or a line left in edit. A typed text that is not the
    // column's value stays in its cell and ERechazo is thrown; on a failure of the database the
    // line shows what the database holds and the error is thrown.
    void ConfirmarEdicion();
    // Up, Down and Enter: stores the edit and moves to the line below or above, staying on the
    // last or first line; Enter stays. False without a line.
    bool Mover(int tecla);
    // Runs `lectura`, which reads the lines again (after a write, or another employee's) and may
    // move the cursor: the grid repaints the cells whose values changed, not every line, and
    // shows the line the cursor ends on without passing through (and scrolling to) the others.
    // An editor still open is closed without storing what it holds, as reading the lines again
    // always did.
    void Releer(const std::function<void()>& lectura);
    static bool EsTeclaDeMovimiento(int tecla);

signals:
    // Up, Down or Enter in the grid, once an edit the key closed is in the line's edit buffer.
    void teclaMovimiento(int tecla);
    // A typed value that could not be stored.
    void edicionFallida(const QString& mensaje);
    // A typed text refused as its editor closed, naming its column; it is typed back into its cell.
    void valorRechazado(const QString& mensaje);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    class ModeloLineas;
    class DelegadoLineas;

    void GuardarEdicion();
    void Rechazar(const QModelIndex& indice, const QString& texto, const QString& mensaje);
    // Opens the editor of the refused cell again, holding what was typed.
    void Reabrir();

    struct Rechazo {
        QPersistentModelIndex indice;
        QString texto;
        QString mensaje;
    };

    QTableView& vista_;
    data::Table& recibos_;
    ModeloLineas* modelo_ = nullptr;
    DelegadoLineas* delegado_ = nullptr;
    std::optional<Rechazo> rechazo_;
    // ConfirmarEdicion is taking what the editor holds: a refusal is thrown, not told.
    bool confirmando_ = false;
    // A refusal told as the editor closed, whose editor has not opened again yet.
    bool recienDicho_ = false;
};
