#pragma once

// The editor every company sub-table uses (cost centres, the three category tables,
// associations, policies, employer numbers): a list of the company's rows, fields that show the
// current row, and the add, modify, delete, accept and cancel steps with their checks.
//
// The fields hold what the operator types until "Aceptar"; only then does anything reach the
// table, through the table object or, where the table object cannot tell one company's row from
// another's, through the sub-table's own statements. A cancelled edit therefore leaves nothing
// behind, and no shared table object is left half edited.

#include "platform/data/table.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QWidget;

class EditorSubtabla : public QObject {
    Q_OBJECT
public:
    // Column -> value of the row: what the fields hold, and ID_EMPRESA, the company the row
    // belongs to.
    using Valores = QVariantMap;

    struct Campo {
        QString columna;
        QLineEdit* control = nullptr;
        // Not to be changed once the row exists (the row is known by it elsewhere).
        bool fijoAlModificar = false;
    };

    struct Definicion {
        data::Table* tabla = nullptr;
        // The list of the company's rows and the columns it shows, with their titles.
        QAbstractItemView* lista = nullptr;
        QStringList columnasLista;
        QStringList titulosLista;
        // The company's rows chosen by the server (the table object reads them again) rather
        // than by the table object's own filter.
        bool filtrarEnServidor = false;
        QList<Campo> campos;
        QAbstractButton* btnAceptar = nullptr;
        QAbstractButton* btnCancelar = nullptr;
        QAbstractButton* btnEliminar = nullptr;
        // Off while a row is being edited: the list, the add and modify buttons, page selectors.
        QList<QWidget*> bloqueadosEnEdicion;

        // Said instead of adding when there is no company to give the row.
        QString sinEmpresa;
        // Said instead of modifying or deleting when the list is empty (nothing when empty).
        QString sinFilaModificar;
        bool sinFilaModificarSimple = false; // a plain box rather than an information box
        QString sinFilaEliminar;
        QString preguntaEliminar;
        QMessageBox::Icon iconoPregunta = QMessageBox::Question;
        // Said when the operator answers No to the question (nothing when empty).
        QString eliminacionCancelada;

        // The refusal of the values, empty when they may be saved; `original` is the row being
        // modified, null for a new one.
        std::function<QString(const Valores& valores, const Valores* original)> verificar;
        // Writes a new row (`original` null) or changes `original`. Without it the table object
        // writes the row, whose own key then names it.
        std::function<void(const Valores& valores, const Valores* original)> guardar;
        // Deletes `original`. Without it the table object deletes its current row.
        std::function<void(const Valores& original)> borrar;
        // Columns that find a row again in the list after it was written by `guardar`.
        QStringList clave;
    };

    // `empresa` gives the key of the company whose rows are edited (0 when there is none).
    EditorSubtabla(QWidget* ventana, Definicion definicion, std::function<int()> empresa,
                   QObject* parent = nullptr);

    data::Table* Tabla() const { return def_.tabla; }
    bool Editando() const { return modo_ != Modo::Consulta; }
    bool Agregando() const { return modo_ == Modo::Agregando; }

    void Agregar();
    void Modificar();
    // False when the row was refused (the reason has been shown) and stays in edit.
    bool Aceptar();
    void Cancelar();
    void Eliminar();
    // Copies the current row into the fields (empty without one).
    void Mostrar();
    // Shows the company's rows only.
    void Filtrar(int empresa);

signals:
    void edicionCambiada(bool editando);

private:
    enum class Modo { Consulta, Agregando, Modificando };

    void cambiarEstado(Modo modo);
    void limpiar();
    Valores valoresFila() const;
    void escribirConTabla(const Valores& valores);
    void borrarConTabla();
    void enfocarPrimero();
    bool tieneFila() const;

    QPointer<QWidget> ventana_;
    Definicion def_;
    std::function<int()> empresa_;
    Modo modo_ = Modo::Consulta;
    Valores original_;
    QVariantList claveTabla_; // the table object's key of the row being modified
};
