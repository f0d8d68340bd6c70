#pragma once

// The companies window: keeps the employers (EMPRESAS), chooses the active company, and edits
// each company's sub-tables (cost centres, three category tables, solidarity associations,
// insurance policies, employer numbers) on pages of its own.
//
// Browse mode shows the companies and their sub-tables; "Agregar" and "Modificar" put one
// company in edit mode, with the main window's button bar off until it is accepted or cancelled.
// The sub-tables are edited only while an existing company is being modified, so every row they
// receive carries the key of a company that is already saved.

#include "companies/empresasreglas.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class EditorSubtabla;
class TdmSueldos;
namespace widgets {
class Binder;
}
class TfrmPrincipal;

namespace Ui {
class TfrmEmpresas;
}

class TfrmEmpresas : public QWidget {
    Q_OBJECT
public:
    // `principal`, when given, is the main window whose status bar and buttons follow the
    // active company.
    explicit TfrmEmpresas(TdmSueldos& datos, TfrmPrincipal* principal = nullptr, QWidget* parent = nullptr);
    ~TfrmEmpresas() override;

    // ---- what the main window sets when it opens the window
    // The page "Tablas de Empresa" (cost centres), which region "CR" does without.
    void MostrarTablasEmpresa(bool mostrar);
    void OcultarBotonesNumeroPatronal();

    // ---- the company record
    void CambiarEstadoControles(bool editando);
    void MostrarBotonesTablas();
    void OcultarBotonesTablas();
    void AgregarEmpresa();
    void EditarEmpresa();
    // Checks and posts the company; false, with the reason shown, when it is incomplete. A post
    // the database refuses throws and leaves the company in edit mode.
    bool AceptarCambios();
    TextosEmpresa TextosRequeridos() const;
    void BorrarEmpresa();
    // Drops whatever the company or its sub-tables hold unsaved.
    void CancelarEdicionTablas();
    bool EditandoEmpresa() const { return edicion_ != Edicion::Ninguna; }
    // ID_EMPRESA of the company shown; 0 when there is none or it is not saved yet.
    int EmpresaActual() const;

    // ---- sub-tables, each showing the given company's rows
    void FiltrarSubtablas(int empresa);
    void FiltrarCuentaCostos(int empresa);
    void FiltrarCategorias(int empresa);
    void FiltrarCategoriasDos(int empresa);
    void FiltrarCategoriasTres(int empresa);
    void FiltrarAsociaciones(int empresa);
    void FiltrarPolizas(int empresa);
    void FiltrarNumerosPatronales(int empresa);

public slots:
    void btnAgregarEmpresaClick();
    void btnEditarEmpresaClick();
    void btnBorrarEmpresaClick();
    void btnActivarEmpresaClick();
    void btnCerrarEmpresasClick();
    void btnAceptarClick();
    void btnCancelarClick();
    void btnBuscarImgLogoClick();
    void btnBuscarImgFirmaClick();
    void pcDatosChange(int pagina);

    void CambiarTabTablasEmpresas();
    void btnAgregarATablaEmpresaClick();
    void btnModificarDeTablaEmpresaClick();
    void btnEliminarDeTablaEmpresaClick();
    void AceptarTablaEmpresa();
    void CancelarTablaEmpresa();

    void CambiarTabTablasPersonal();
    void pcTablasPersonalChange(int pagina);
    void btnAgregarATablaPersonalClick();
    void btnModificarDeTablaPersonalClick();
    void btnEliminarDeTablaPersonalClick();
    void AceptarTablaPersonal();
    void CancelarTablaPersonal();

    void btnAgregarAsociacionClick();
    void btnModificarAsociacionClick();
    void btnEliminarAsociacionClick();
    void btnAceptarAsociacionesClick();
    void btnCancelarAsociacionesClick();

    void btnAgregarPolizaSeguroClick();
    void btnModificarPolizaSeguroClick();
    void btnEliminarPolizaSeguroClick();
    void btnAceptarPolizasClick();
    void btnCancelarPolizasClick();

    void btnAgregarNroPatronalClick();
    void btnModificarNroPatronalClick();
    void btnEliminarNroPatronalClick();
    void btnAceptarNrosPatronalClick();
    void btnCancelarNrosPatronalClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    enum class Edicion { Ninguna, Agregando, Modificando };

    // uempresas.cpp: the company record and the active company
    void conectarEmpresa();
    void cancelarEdicionEmpresa();
    void cancelarFilaEmpresa();
    void terminarEdicionEmpresa();
    void mostrarPaginasDeAlta(bool mostrar);
    void mostrarBotonesTablas(bool mostrar);
    void elegirComoActiva();
    void avisarEmpresaActiva();
    void avisarSinEmpresa();
    void CargarImagen(const QString& columna);
    void mostrarImagenes();

    // uempresas_tablas.cpp: the five sub-table editors
    void crearEditores();
    EditorSubtabla* editorCategoria() const;
    void bloquearPorSubtabla();
    QList<EditorSubtabla*> editores() const;

    std::unique_ptr<Ui::TfrmEmpresas> ui;
    TdmSueldos& datos_;
    QPointer<TfrmPrincipal> principal_;
    ReglasEmpresas reglas_;
    widgets::Binder* enlace_ = nullptr;
    Edicion edicion_ = Edicion::Ninguna;

    EditorSubtabla* edCCostos_ = nullptr;
    EditorSubtabla* edCategorias_[3] = {nullptr, nullptr, nullptr};
    EditorSubtabla* edAsociaciones_ = nullptr;
    EditorSubtabla* edPolizas_ = nullptr;
    EditorSubtabla* edNumerosPatronales_ = nullptr;
};
