#pragma once

// The configuration window, embedded in the main window's work area: the flags of "conf.cfg"
// with the salary-tax brackets (shown, not edited), the six lookup tables, the access profiles
// and the users. Each page switches between browse and edit; "Salir" is off while anything is
// being edited.
//
// The configuration record stays in edit while the window is shown, so its check boxes change it
// directly; it is posted (and "conf.cfg" written) whenever the window closes or hides, however
// that happens. Edits of the shared table objects left pending when the window closes are
// dropped, so the next window finds them browsing.

#include "companies/configuracionreglas.h"

#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QColor;
class TdmSueldos;
class TEditorTablaGeneral;

namespace Ui {
class TfrmConfiguracion;
}
namespace data {
class TableModel;
}
namespace widgets {
class Binder;
}

class TfrmConfiguracion : public QWidget {
    Q_OBJECT
public:
    // `idUsuarioLogeado`: the user working, who cannot delete his own row.
    TfrmConfiguracion(TdmSueldos& datos, int idUsuarioLogeado, QWidget* parent = nullptr);
    ~TfrmConfiguracion() override;

    TReglasConfiguracion& Reglas() { return reglas_; }
    // The page of the lookup table of `tipo` (1 to 6), and the page shown.
    TEditorTablaGeneral* EditorTablaGral(int tipo) const;
    TEditorTablaGeneral* EditorActual() const;

    // ---- the window and page 0
    void FormShow();
    void btnSalirClick();
    // Posts the configuration record when it is being edited; false when it could not be stored.
    bool GuardarConfiguracion();

    // ---- page 1: the lookup table shown
    void btnAgregarATablaGralClick();
    void btnModificarDeTablaGralClick();
    void btnEliminarDeTablaGralClick();
    void AceptarTablaGrals();
    void CancelarTablaGrals();
    bool NoExisteEnTablaGral(const QString& texto, int tipo) {
        return reglas_.NoExisteEnTablaGral(texto, tipo);
    }

    // ---- page 2: profiles
    void CambiarEstadoPerfil(bool editando);
    void btnAgregarPerfilClick() { AgregarPerfil(); }
    void btnModificarPerfilClick() { ModificarPerfil(); }
    void btnEliminarPerfilClick() { EliminarPerfil(); }
    void btnAceptarCambiosPerfilClick();
    void btnCancelarCambiosPerfilClick();
    void AgregarPerfil();
    void ModificarPerfil();
    void EliminarPerfil();
    int CantidadPerfiles() { return reglas_.CantidadPerfiles(); }
    int CantidadUsuarios() { return reglas_.CantidadUsuarios(); }
    bool PerfilTieneUsuarios(const QVariant& idPerfil) { return reglas_.PerfilTieneUsuarios(idPerfil); }

    // ---- page 3: users
    void CambiarEstadoUsuario(bool navegando);
    void btnAgregarUsuarioClick();
    void btnModificaUsuarioClick();
    void btnEliminaUsuarioClick();
    void btnCambiarClaveUsuarioClick();
    void btnAceptarCambiosUsuarioClick();
    void btnCancelarCambiosUsuarioClick();
    static bool EsCorreoValido(const QString& texto) { return TReglasConfiguracion::EsCorreoValido(texto); }

    // The background of an edit that has the focus.
    static QColor ColorEdicion();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void prepararConfiguracion();
    void prepararTablasGenerales();
    void prepararPerfiles();
    void prepararUsuarios();
    void mostrarImpuestos();
    void actualizarBotonesTablas(bool editando);
    void actualizarSalir();
    void cancelarEdiciones();
    void EdEnter(QWidget* campo);
    void EdExit(QWidget* campo);

    std::unique_ptr<Ui::TfrmConfiguracion> ui;
    TdmSueldos& datos_;
    int idUsuarioLogeado_;
    TReglasConfiguracion reglas_;
    std::vector<TEditorTablaGeneral*> editores_;
    widgets::Binder* enlaceConfiguracion_ = nullptr;
    widgets::Binder* enlacePerfiles_ = nullptr;
    widgets::Binder* enlaceUsuarios_ = nullptr;
    data::TableModel* modeloPerfiles_ = nullptr;
    data::TableModel* modeloUsuarios_ = nullptr;
    bool editandoTabla_ = false;
    bool editandoPerfil_ = false;
    bool editandoUsuario_ = false;
};
