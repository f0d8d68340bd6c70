#pragma once

// The employee records window: the active company's employees in a list, one employee at a time
// on five pages, adding and modifying employees, deactivating and reactivating them (employees
// are never deleted), and the garnishments of the employee shown.
//
// The window works on the data module's shared employee and garnishment table objects and leaves
// them with the query and filters it set. Its rules live in ReglasPersonal.

#include "personnel/reglaspersonal.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QFileDialog;
class QLineEdit;
class QSortFilterProxyModel;
class TdmSueldos;
class TfrmPrincipal;

namespace data {
class TableModel;
}
namespace widgets {
class Binder;
class LookupCombo;
} // namespace widgets
namespace Ui {
class TfrmPersonal;
}

class TfrmPersonal : public QWidget {
    Q_OBJECT
public:
    // `principal`, when given, has its button bar disabled while an employee is being edited.
    explicit TfrmPersonal(TdmSueldos& datos, TfrmPrincipal* principal = nullptr, QWidget* parent = nullptr);
    ~TfrmPersonal() override;

    ReglasPersonal& Reglas() { return reglas_; }
    // True while the garnishment editor modifies the current garnishment, false while it adds one.
    bool ModificandoEmbargo = false;

    // ---- methods of the window
    // The gender box, the buttons, the lists and the garnishments of the employee shown.
    void MostrarEmpleado();
    // "Agregar", "Modificar" and "Desactivar" for an active employee, "Reactivar" for another.
    void HabilitarBotones(bool activo);
    // Browse mode (false) or edit mode (true).
    void CambiarEstadoComponentes(bool edicion);
    void AgregarPersonal();
    void ModificarPersonal();
    void EliminarPersonal();
    // True when the employee was stored; otherwise the refusal was shown and editing goes on.
    bool AceptarCambiosPersonal();
    // The list of the "Puesto:" box, by the category number chosen.
    void AsignarListaCategorias();
    void CargarEmbargos(int idEmpleado);
    void MostrarEmbargo();
    void HabilitarEdicionEmbargo(bool edicion);
    // False when a field of the garnishment editor was refused (the refusal has been shown).
    bool InsertarEmbargo();
    bool ActualizarEmbargo();
    // An amount of the garnishment editor as it shows it.
    static QString TextoMonto(data::Money monto);
    bool Editando() const { return edicion_; }
    bool EditandoEmbargo() const { return edicionEmbargo_; }

    // ---- handlers
    void FormShow();
    void mostrarInactivos();
    void btnAgregarPersonalClick();
    void btnEditarPersonalClick();
    void btnBorrarPersonalClick();
    void btnReactivarClick();
    void btnCerrarPersonalClick();
    void btnAceptarClick();
    void btnCancelarClick();
    void cbbEmpresaChange();
    void cbbNroCategoriaSelect();
    void btnElegirFotografiaClick();
    void btnAgregarEmbargoClick();
    void btnModificarEmbargoClick();
    void btnAceptarEmbargoClick();
    void btnCancelarEmbargoClick();
    void btnBorrarEmbargoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The garnishment editor's fields, each read by its column's rule; false when one is refused.
    bool TomarEmbargo(QString& descripcion, data::Money& monto, data::Money& importePago);
    void enlazarControles();
    // Adding (true) or modifying: the row in insert or edit, the window in edit mode.
    void entrarEnEdicion(bool agregar);
    void conectarEventos();
    void seguirTablaEnGrilla();
    void moverTablaDesdeGrilla(int filaGrilla);
    // The photo and the work-day kind, which no binding shows.
    void mostrarFotoYJornada();
    void habilitarBarraPrincipal(bool habilitar);
    void mostrarBotonesEmbargo(bool mostrar);
    int idEmpleadoActual() const;

    std::unique_ptr<Ui::TfrmPersonal> ui;
    TdmSueldos& datos_;
    QPointer<TfrmPrincipal> principal_;
    ReglasPersonal reglas_;
    widgets::Binder* enlace_ = nullptr;
    widgets::Binder* enlaceEmbargos_ = nullptr;
    data::TableModel* modeloPersonal_ = nullptr;
    QSortFilterProxyModel* ordenPersonal_ = nullptr;
    data::TableModel* modeloEmbargos_ = nullptr;
    QButtonGroup* grupoJornada_ = nullptr;
    QFileDialog* opdBuscarImagenes = nullptr;
    data::Dataset* listaCategorias_ = nullptr;
    int empresaActiva_ = 0;
    bool iniciado_ = false;
    bool edicion_ = false;
    bool agregando_ = false;
    bool edicionEmbargo_ = false;
    bool sincronizando_ = false;
};
