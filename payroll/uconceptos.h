#pragma once

// The concepts window: keeps the pay concepts of the active company (code, description, print
// title, formula, kind, the runs it is meant for, whether it is printed), checks a formula with the
// formula engine before a change can be accepted, offers the payroll variables and the company's
// concept codes for insertion into the formula, and carries a modified formula into the receipt
// lines of the company's active run. The main window embeds it in its work area.
//
// It edits the data module's concept table object through bound controls; every stored change
// and every deletion is committed at once.

#include "core/listavariables.h"
#include "payroll/conceptosreglas.h"

#include <QString>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QKeyEvent;
class QListWidgetItem;
class TdmSueldos;

namespace data {
class TableModel;
}
namespace widgets {
class Binder;
}
namespace Ui {
class TfrmConceptos;
}

class TfrmConceptos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConceptos(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmConceptos() override;

    // ---- handlers
    void btnAgregarEmpresaClick();
    void btnEditarEmpresaClick();
    void btnBorrarEmpresaClick();
    void btnAceptarClick();
    void btnCancelarClick();
    void btnCerrarEmpresasClick();
    void SpeedButton1Click();
    void btnVerVariablesClick();
    void btnVerConceptosClick();
    void lstbSugerenciasClick(QListWidgetItem* item);
    void grdEmpresasSelectEditor();

    // ---- operations
    void AgregarConcepto();
    void ModificarConcepto();
    void EliminarConcepto();
    // True when the change was stored.
    bool AceptarCambioConcepto();
    void CancelarCambioConcepto();
    void CambiarEstadoControles(bool editando);
    // "codigo", "descripción" or "titulo impresión": the first of them left empty; empty when
    // none is.
    QString TraerCampoIncompleto() const;
    // The first of code, description, print title and formula left empty; null when none is.
    QWidget* CampoVacio() const;
    // A code is digits only: one holding anything else is refused naming the field, as typed.
    bool CodigoTecleadoValido();
    // True when the code is counted as in use.
    bool ValidarCodigoConcepto(const QString& codigo) const;
    // "S" or the engine's message.
    QString ValidarFormula(const QString& formula) const;
    void CargarCodigosUtiizados();
    void CargarListaVariables();
    void CargarListaConceptos();
    void InsertarEnFormula(const QString& texto);
    void CancelarEdicionPendiente();

    // The codes counted as in use: every code of the company when the window was made, appended
    // again after each accept; nothing is removed while the window lives.
    const TArrayString& CodigosUtilizados() const { return CodigosUtilizados_; }
    QString CodigoAnterior() const { return CodigoAnterior_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void conectar();
    void mostrarTipo();
    void tipoElegido(int tipo);
    void habilitarBarraPrincipal(bool habilitar);
    // The formula as the check and the store read it: the memo's text without surrounding blanks.
    QString formulaActual() const;
    bool hayConcepto() const;
    // Runs an action of a handler; a failure is shown to the operator.
    template <typename Accion> void Intentar(Accion&& accion);

    std::unique_ptr<Ui::TfrmConceptos> ui;
    TdmSueldos& datos_;
    TReglasConceptos reglas_;
    data::TableModel* modelo_ = nullptr;
    widgets::Binder* enlace_ = nullptr;
    QButtonGroup* tipos_ = nullptr;
    TArrayString CodigosUtilizados_;
    QString CodigoAnterior_;
};
