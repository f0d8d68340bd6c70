#pragma once

// The page of one lookup table in the configuration window: its list, the field "Descripción:"
// and its own "Aceptar" and "Cancelar". One class serves the six tables; what differs between
// them (table, key, column, width, required, the word of its messages) comes from its
// DescripcionTablaGeneral, and the names of its controls from its kind.

#include "companies/configuracionreglas.h"

#include <QWidget>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdmSueldos;

namespace data {
class Table;
class TableModel;
} // namespace data
namespace widgets {
class Binder;
}

namespace data {
class Dataset;
}

// Drops the row being added or modified in `tabla` without letting `lista`, bound to it, post it:
// the list would otherwise move off the new row as it goes and store it on the way.
void CancelarEdicion(data::Dataset& tabla, QAbstractItemView* lista);

class TEditorTablaGeneral : public QWidget {
    Q_OBJECT
public:
    TEditorTablaGeneral(const DescripcionTablaGeneral& descripcion, TdmSueldos& datos,
                        TReglasConfiguracion& reglas, QWidget* parent = nullptr);
    ~TEditorTablaGeneral() override;

    const DescripcionTablaGeneral& Descripcion() const { return descripcion_; }
    data::Table& Tabla() const { return *tabla_; }
    QLineEdit* Campo() const { return campo_; }
    QTableView* Lista() const { return lista_; }
    QPushButton* BotonAceptar() const { return aceptar_; }
    QPushButton* BotonCancelar() const { return cancelar_; }
    bool Editando() const;

    // A new row / the current row in edit; a row left pending is dropped first.
    void Agregar();
    void Modificar();
    // Posts the row after the checks; false, with the reason shown, when it stays in edit.
    bool Aceptar();
    void Cancelar();
    // Asks, then deletes the current row unless other rows name it.
    void Eliminar();

signals:
    // An edit began (true) or ended (false).
    void EdicionCambiada(bool editando);

private:
    void empezarEdicion();
    void terminarEdicion();

    const DescripcionTablaGeneral& descripcion_;
    TReglasConfiguracion& reglas_;
    data::Table* tabla_;
    QTableView* lista_;
    QLabel* etiqueta_;
    QLineEdit* campo_;
    QPushButton* aceptar_;
    QPushButton* cancelar_;
    data::TableModel* modelo_;
    widgets::Binder* enlace_;
};
