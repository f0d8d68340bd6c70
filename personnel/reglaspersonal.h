#pragma once

// The rules of the employee records, apart from the window that shows them: which employees,
// policies and categories are listed, whether a code is free in a company, which required field
// is empty, how an employee is added, stored, deactivated and reactivated, and how garnishments
// are read and written. Everything goes through the data module's shared table objects and
// general queries, so what the window shows is what these rules leave there.

#include "platform/data/money.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class TdmSueldos;

namespace data {
class Dataset;
}

// A refusal of the rules, with the text the operator reads.
class ErrorPersonal : public std::runtime_error {
public:
    explicit ErrorPersonal(const QString& texto, const QString& columna = QString())
        : std::runtime_error(texto.toUtf8().toStdString()), columna_(columna) {}
    // The column of the field the refusal names, when it names one.
    QString Columna() const { return columna_; }

private:
    QString columna_;
};

class ReglasPersonal {
public:
    explicit ReglasPersonal(TdmSueldos& datos);

    TdmSueldos& Datos() const { return datos_; }
    // The active company's key; 0 when none is active.
    int EmpresaActiva() const;

    // ---- lists
    // The nationalities in the order of their descriptions.
    void CargarNacionalidades();
    // The employee table object reads the active company's employees (none when no company is
    // active); its client-side filter is left as it is.
    void FiltrarPersonal();
    // Only active employees are listed.
    void FiltrarPersonalActivo();
    // Inactive employees are listed too while `mostrar` holds.
    void MostrarInactivos(bool mostrar);
    // The policy list shows the active company's policies.
    void FiltrarPolizas();
    // The first category list shows the categories of `idEmpresa`.
    void FiltrarCategorias(int idEmpresa);
    // The list a category number names (1, 2, 3); null for any other number.
    data::Dataset* ListaCategorias(int nroCategoria) const;

    // ---- employees
    // True when no employee of `idEmpresa`, active or not, has `codigo`.
    bool CodigoDisponible(const QString& codigo, int idEmpresa);
    // The column and the word naming the first empty required field of the employee being
    // edited, in the order the operator is told about them; both empty when every one holds a
    // value.
    static std::pair<QString, QString> PrimerCampoVacio(const data::Dataset& personal);
    // "imagenes/unknownperson.jpg" beside the program.
    QString RutaFotoPredeterminada() const;
    // The bytes of that picture; empty when it is missing or unreadable.
    QByteArray FotoPredeterminada() const;

    // A new employee row, active, with the flags off, no vacation days, the default photo when
    // there is one, and no company yet.
    void AgregarPersonal();
    void ModificarPersonal();
    // The picture of `ruta` becomes the photo of the employee being edited (stored at the next
    // accept). Throws ErrorPersonal when the file cannot be read as a picture.
    void AsignarFotografia(const QString& ruta);
    // Stores the employee being added or modified, committed at once. Texts lose their
    // surrounding blanks first; a new employee's code must be free in the company it is stored
    // in. Throws ErrorPersonal for a refusal, db::Error for what the database refuses; the row
    // stays in insert or edit in both cases.
    void AceptarCambiosPersonal(bool agregando, int genero);
    void CancelarCambiosPersonal();
    // ACTIVO of the current employee, committed at once; a refused write leaves no edit behind.
    void CambiarEstado(bool activo);

    // ---- garnishments
    // The garnishment table object reads the garnishments of `idEmpleado`.
    void CargarEmbargos(int idEmpleado);
    // Both commit at once; the key of a new garnishment comes from the database.
    void InsertarEmbargo(int idEmpleado, const QString& descripcion, data::Money monto,
                         data::Money importePago);
    // Throws ErrorPersonal when `idEmbargo` is not a garnishment of `idEmpleado`.
    void ActualizarEmbargo(int idEmpleado, int idEmbargo, const QString& descripcion, data::Money monto,
                           data::Money importePago);
    // The current garnishment, deleted at once; nothing when the list is empty.
    void BorrarEmbargo();

private:
    void RecortarTextos();

    TdmSueldos& datos_;
};
