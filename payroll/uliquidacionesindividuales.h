#pragma once

// The pay-run window: the receipts of the active run of the active company, one per employee. The
// operator picks an employee, adds lines from the pages that list the company's concepts by kind
// and the employee's garnishments and associations, lets the formula engine compute the amounts,
// corrects quantities and amounts in the receipt grid and reads the four totals. Every change is
// stored at once; "Guardar Recibos y Salir" only closes the window.
//
// The main window makes a new one at every opening, embeds it in its work area and fills it
// through its entry points, in this order for the current run:
//     CargarDatosFijos(); MostrarDatosLiquidacion(IdLiquidacion(), IdEmpresa());
//     CargarDatos(); MostrarPeriodoLiquidado();
//
// The window shows the data module's receipt-line and concept table objects, pointed at the
// lines of the chosen employee and at the company's concepts of the page shown; what the rules
// write (TReglasRecibo) reaches the grid by one refresh of the receipt lines.
//
// Two shortcuts replace the receipt shown as a whole (TCopiaRecibo): "Copiar Recibo de Otro
// Empleado" opens a list of the employees to copy from, and the import combo lists the employee's
// own receipts of earlier runs.

#include "payroll/copiarecibo.h"
#include "payroll/recibos.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractItemView;
class QListWidgetItem;
class TGrillaRecibo;
class QMenu;
class QModelIndex;
class TdmSueldos;

namespace data {
class MemTable;
class TableModel;
} // namespace data
namespace Ui {
class TfrmLiquidacionesIndividuales;
}

class TfrmLiquidacionesIndividuales : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLiquidacionesIndividuales(TdmSueldos& datos, QWidget* parent = nullptr);
    ~TfrmLiquidacionesIndividuales() override;

    // "            ----------Elija un empleado----------"
    static QString TextoSinEmpleado();

    // ---- entry points of the main window and the new-run dialog
    // The active run and the active company; each 0 when there is none.
    void CargarDatosFijos();
    void MostrarDatosLiquidacion(int idLiquidacion, int idEmpresa);
    // The employee combo, then an empty receipt.
    void CargarDatos();
    // The period text and "Del dd/mm/yyyy al dd/mm/yyyy" of the run worked on.
    void MostrarPeriodoLiquidado();
    // Points the receipt lines at that employee, run and company and stands on the last line.
    void FiltrarRecibosGrid(int idPersonal, int idLiquidacion, int idEmpresa);
    // The active employees of the active company, after the placeholder.
    void CargarEmpleados();

    int IdPersonal() const { return IdPersonal_; }
    int IdLiquidacion() const { return IdLiquidacion_; }
    int IdEmpresa() const { return IdEmpresa_; }
    // The employee of combo entry i + 1 is element i.
    const QList<int>& IdsEmpleados() const { return IdsEmpleados_; }
    // The run of import combo entry i + 1 is element i.
    const QList<int>& IdsLiquidaciones() const { return IdsLiquidaciones_; }
    TReglasRecibo& Reglas() { return reglas_; }

    // ---- handlers
    void cbbElegirEmpleadoSelect();
    // `boton` is btnEmpleadoAtras or btnEmpleadoAdelante.
    void CambioAutomaticoClick(QObject* boton);
    // Stores what is still typed in the receipt grid before another receipt is shown; false, with
    // the refusal told, the text left in its cell and the shown employee chosen again, when it
    // cannot be stored.
    bool ConfirmarLineaAntesDeCambiar();
    void pcLiquidacionIndividualChange();
    void MenuItem2Click();
    void AgregarConDobleClick();
    void MenuItem1Click();
    void MenuItem3Click();
    void grdReciboDblClick(const QModelIndex& indice);
    // Up, Down and Enter in the receipt grid; true when the key was used.
    bool GridKeyDown(int tecla);
    void spbtnCompletarLiquidacionClick();
    void spbtnBlanquearReciboClick();
    void spbtnLiquidacionGlobal1Click();
    // Shows the list of employees to copy a receipt from, or hides it when it is shown.
    void spbtnLiquidacionOtroEmpleadoClick();
    // Replaces the receipt by the one of the employee of that list entry; the placeholder does
    // nothing.
    void lstboxOtrosEmpleadosClick(QListWidgetItem* entrada);
    // Replaces the receipt by the employee's own receipt of the run chosen in the import combo.
    void cbbElegirLiquidacionSelect();
    void spbtnSalirClick();

    // ---- operations
    void CargarEmbargosYAsociaciones();
    void FiltrarEmbargosEmpleado(int idPersonal);
    void FiltrarAsociacionesEmpleado(int idPersonal);
    void FiltrarConceptosGrid(int tipo);
    // Each returns the ID_RECIBOS of the line it added; 0 when it added none.
    int IncluirEnRecibo();
    int IncluirParaCalculoEnRecibo();
    int IncluirEmbargoEnRecibo();
    int IncluirAsociacionEnRecibo();
    // Asks for the quantity ("cantidad") or amount ("importe") of a concept until it converts;
    // false, with the cancel message shown, when the operator cancels.
    bool PedirValor(const QString& descripcion, const QString& que, QString& texto);
    // Computes the current receipt line again ("Calcular Concepto").
    void CalcularImporteConcepto();
    void RecalcularRecibo();
    // `deLineasLeidas`: the receipt's lines were read a moment ago into the receipt grid, and the
    // totals are taken from them when they are still there as read.
    void CalcularTotales(bool deLineasLeidas = false);
    void ExcluirDeRecibo();
    void CerrarEmbargosYAsociaciones();
    // The copy list's entries are the employee combo's, each with its employee key.
    void CargarOtrosEmpleados();
    // The import combo: its first entry, then the earlier runs of the employee shown. Choosing an
    // employee leaves only the first entry; the runs are read when the clerk reaches for the
    // combo (a click, a key, the wheel), so moving from one employee to the next reads nothing of
    // his history.
    void CargarOtrasLiquidaciones();
    int TraerQuincenaConcepto(int idConcepto) const;
    int TraerTipoSijpConcepto(int idConcepto) const;

    data::MemTable* vtEmbargosEmpleados() const { return vtEmbargosEmpleados_; }
    data::MemTable* vtAsociacionesSolidaristas() const { return vtAsociacionesSolidaristas_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    void crearListas();
    void prepararGrillas();
    void conectar();
    void prepararGrillaConceptos(QAbstractItemView* grilla);
    void actualizarAccionesLinea();
    void habilitarBotonesRecibo();
    TClaveRecibo Recibo() const;
    // True when the receipt grid's lines are this receipt's as the database gave them: pointed
    // at it by this window (another window may have pointed them elsewhere since), unfiltered,
    // no line in edit.
    bool LineasDelRecibo() const;
    bool HayLinea() const;
    // Shows the receipt's lines as the computation read and wrote them; false, and nothing shown,
    // when they are not the lines the grid holds.
    bool MostrarLineas(const std::vector<QVariantList>& lineas);
    void MostrarFallos(const std::vector<TFalloCalculo>& fallos);
    // The import combo with its first entry only, its runs read when it is reached for.
    void OlvidarOtrasLiquidaciones();
    // The copy list lies over the lower left of the window, above the totals.
    void UbicarOtrosEmpleados();
    // Runs a replacement of the receipt and shows the receipt it left; a refusal is told to the
    // operator and changes nothing.
    template <typename Reemplazo> void ReemplazarRecibo(Reemplazo&& reemplazo);
    // What every add checks before its line is stored: a line already in the receipt is refused
    // with the message; nothing is added without an employee or without a row to add.
    bool PuedeIncluir(bool yaEnRecibo, bool hayFila);
    // The current row of the concept grid as a receipt line copies it.
    std::optional<TConceptoRecibo> ConceptoActual() const;
    // Runs an action of a handler; a failure is shown to the operator.
    template <typename Accion> void Intentar(Accion&& accion);

    std::unique_ptr<Ui::TfrmLiquidacionesIndividuales> ui;
    TdmSueldos& datos_;
    TReglasRecibo reglas_;
    TCopiaRecibo copia_;
    int IdPersonal_ = 0;
    int IdLiquidacion_ = 0;
    int IdEmpresa_ = 0;
    QList<int> IdsEmpleados_;
    QList<int> IdsLiquidaciones_;
    bool otrasPorLeer_ = false; // the import combo still lacks the runs of the employee shown
    data::MemTable* vtEmbargosEmpleados_ = nullptr;
    data::MemTable* vtAsociacionesSolidaristas_ = nullptr;
    TGrillaRecibo* grilla_ = nullptr;
    QMenu* ppLiquidacionIndividual_ = nullptr;
    QMenu* ppgrdConceptos_ = nullptr;
    // The main window this one is embedded in, whose closing it watches.
    QPointer<QWidget> vigilada_;
};

// The window while it exists; the new-run dialog and the one-concept window work on it.
extern TfrmLiquidacionesIndividuales* frmLiquidacionesIndividuales;
