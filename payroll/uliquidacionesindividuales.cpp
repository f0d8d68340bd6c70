/*
 * The individual pay-run window: one employee's receipt lines of the active run in a grid
 * (TGrillaRecibo) over the shared receipt-line table object, concept pages to add lines from,
 * in-memory garnishment and association lists, and the receipt totals. Choosing an employee, by
 * combo or arrows, points the shared lines at that employee through FiltrarRecibosGrid, recomputes
 * the totals, narrows both lists and resets the earlier-run combo. Additions, exclusions,
 * recalculation and copies go through reglas_ and copia_; the lines are then read again and the
 * totals shown, with failures turned into messages by Intentar. Before another receipt is shown or
 * the window closes, ConfirmarLineaAntesDeCambiar stores the grid's pending edit or keeps the
 * current receipt.
 */
#include "payroll/uliquidacionesindividuales.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "core/uprincipal.h"
#include "payroll/entornoformulas.h"
#include "payroll/grillarecibo.h"
#include "payroll/uliquidacionesglobales.h"
#include "platform/data/displayformat.h"
#include "platform/data/memtable.h"
#include "platform/data/tablemodel.h"
#include "platform/widgets/binder.h"
#include "platform/widgets/cachedpanel.h"
#include "ui_uliquidacionesindividuales.h"

#include <QCloseEvent>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QResizeEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <unordered_map>

// Set by the constructor; the destructor clears it only while it still points at this window, so a
// newer window's pointer survives an older one's destruction.
TfrmLiquidacionesIndividuales* frmLiquidacionesIndividuales = nullptr;

namespace {

// Display pattern of every amount in this window: the four totals and the money columns of both
// lists.
const QString kPatronImporte = QStringLiteral("###,##0.00");
// The `que` argument of PedirValor: kCantidad selects the CANTIDAD column and LeerCantidad, any
// other text the amount column and LeerImporte.
const QString kCantidad = QStringLiteral("cantidad");
const QString kImporte = QStringLiteral("importe");

// The pages, in their order.
enum Pagina {
    // Each value is compared with currentIndex() of pcLiquidacionIndividual, so the order here
    // must match the tab order.
    PaginaRecibo,
    PaginaRemunerativo,
    PaginaDescuento,
    PaginaAsignacion,
    PaginaNoRemunerativo,
    PaginaParaCalculos,
    PaginaEmbargos,
    PaginaAsociaciones
};

// The kind of concept a concept page lists; 0 for the other pages.
int TipoDePagina(int pagina) {
    // For example PaginaDescuento gives tipolinea::Descuento; the receipt, garnishment and
    // association pages give 0, and pcLiquidacionIndividualChange then does not filter the
    // concepts.
    switch (pagina) {
    case PaginaRemunerativo:
        return tipolinea::Remunerativo;
    case PaginaDescuento:
        return tipolinea::Descuento;
    case PaginaAsignacion:
        return tipolinea::Asignacion;
    case PaginaNoRemunerativo:
        return tipolinea::NoRemunerativo;
    case PaginaParaCalculos:
        return tipolinea::ParaCalculos;
    default:
        return 0;
    }
}

} // namespace

// Runs accion and turns its failure into a message box; callers learn whether it ran to its end
// only through flags it sets, as ConfirmarLineaAntesDeCambiar does. A rejection the grid has
// already told the clerk (Dicho) shows nothing more; any other std::exception is shown as an
// error.
template <typename Accion> void TfrmLiquidacionesIndividuales::Intentar(Accion&& accion) {
    try {
        accion();
    } catch (const TGrillaRecibo::ERechazo& e) {
        if (!e.Dicho())
            MostrarInformacion(this, e.message());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// Entry 0 of cbbElegirEmpleado; entry i > 0 stands for IdsEmpleados_[i - 1].
QString TfrmLiquidacionesIndividuales::TextoSinEmpleado() {
    return QStringLiteral("            ----------Elija un empleado----------");
}

// copia_ is built from reglas_.Entorno(), so reglas_ must already be constructed when copia_ is.
TfrmLiquidacionesIndividuales::TfrmLiquidacionesIndividuales(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmLiquidacionesIndividuales>()), datos_(datos),
      reglas_(datos, EntornoDesdeConfiguracion(datos.sdfConfiguracion)), copia_(datos, reglas_.Entorno()) {
    ui->setupUi(this);
    frmLiquidacionesIndividuales = this;
    ui->spbtnBlanquearRecibo->setToolTip(
        QStringLiteral("Este boton permite hacer la limpieza total del recibo del cliente que \r\n"
                       "actualmente esta seleccionado"));
    ui->cbbElegirEmpleado->addItem(TextoSinEmpleado());
    ui->cbbElegirLiquidacion->addItem(TCopiaRecibo::TextoSinPagoAnterior());
    // The earlier-run combo is watched so that eventFilter reads the runs only when the clerk
    // first presses, types or scrolls on it.
    ui->cbbElegirLiquidacion->installEventFilter(this);

    // The lists must exist before prepararGrillas puts models over them, and grilla_ must exist
    // before conectar connects its signals.
    crearListas();
    prepararGrillas();
    conectar();

    datos_.FiltrarPersonalActivo();
    CargarEmbargosYAsociaciones();
    // IdPersonal 0 is the id used here for no employee chosen.
    FiltrarAsociacionesEmpleado(0);
    FiltrarEmbargosEmpleado(0);
    // Until an employee is chosen the receipt is empty, whatever other windows left loaded.
    FiltrarRecibosGrid(0, 0, 0);
    // The zero amount in the window's pattern, so the totals read 0.00 rather than blank before
    // the first receipt.
    const QString cero = data::Money().format(kPatronImporte);
    for (QLineEdit* total :
         {ui->edTotalRemuneracion, ui->edTotalDescuento, ui->edTotalAsignaciones, ui->edTotalNeto})
        total->setText(cero);
    // The totals change with every receipt computed: only their figures are drawn anew.
    widgets::keepPanelsDrawn(
        {ui->edTotalRemuneracion, ui->edTotalDescuento, ui->edTotalAsignaciones, ui->edTotalNeto});
}

TfrmLiquidacionesIndividuales::~TfrmLiquidacionesIndividuales() {
    if (frmLiquidacionesIndividuales == this)
        frmLiquidacionesIndividuales = nullptr;
}

// Both tables are children of this window; their column names must match those written in
// CargarEmbargosYAsociaciones and read by the Incluir methods, and the filters name id_personal.
void TfrmLiquidacionesIndividuales::crearListas() {
    vtEmbargosEmpleados_ = new data::MemTable(this);
    vtEmbargosEmpleados_->setObjectName(QStringLiteral("vtEmbargosEmpleados"));
    vtEmbargosEmpleados_->addColumn(QStringLiteral("Id_Personal"), data::ColumnType::Integer);
    vtEmbargosEmpleados_->addColumn(QStringLiteral("Id_Embargo"), data::ColumnType::Integer);
    vtEmbargosEmpleados_->addColumn(QStringLiteral("Importe"), data::ColumnType::Currency);
    vtEmbargosEmpleados_->addColumn(QStringLiteral("Descripcion"), data::ColumnType::Text, 200);
    vtEmbargosEmpleados_->setDisplayPattern(QStringLiteral("Importe"), kPatronImporte);

    vtAsociacionesSolidaristas_ = new data::MemTable(this);
    vtAsociacionesSolidaristas_->setObjectName(QStringLiteral("vtAsociacionesSolidaristas"));
    vtAsociacionesSolidaristas_->addColumn(QStringLiteral("Id_Personal"), data::ColumnType::Integer);
    vtAsociacionesSolidaristas_->addColumn(QStringLiteral("cod_Asociacion_Solidarista"),
                                           data::ColumnType::Text, 10);
    vtAsociacionesSolidaristas_->addColumn(QStringLiteral("Porc_Aporte_Empleado"), data::ColumnType::Integer);
    vtAsociacionesSolidaristas_->addColumn(QStringLiteral("Imp_Aporte_Empleado"), data::ColumnType::Currency);
    vtAsociacionesSolidaristas_->addColumn(QStringLiteral("Descripcion"), data::ColumnType::Text, 100);
    vtAsociacionesSolidaristas_->setDisplayPattern(QStringLiteral("Imp_Aporte_Empleado"), kPatronImporte);
}

// The five concept pages share one read-only model and one binder, so they all show the same
// concept rows; the garnishment and association grids each get their own model and binder.
void TfrmLiquidacionesIndividuales::prepararGrillas() {
    // The receipt grid edits ibtbRecibos, the table object that other windows also point at their
    // own lines.
    grilla_ = new TGrillaRecibo(*ui->grdRecibo, *datos_.ibtbRecibos, this);

    auto* conceptos = new data::TableModel(datos_.dsConceptos, this);
    conceptos->setColumns(
        {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("TITULO_IMPRESION")},
        {QStringLiteral("Código"), QStringLiteral("Concepto"), QStringLiteral("Titulo de Impresión")});
    conceptos->setReadOnly(true);
    auto* enlaceConceptos = new widgets::Binder(*datos_.dsConceptos, this);
    for (QTableView* grilla : {ui->grdRemuneracion, ui->grdDescuentos, ui->grdAsignaciones,
                               ui->gridNoRemunerativos, ui->gridNoRemunerativos1}) {
        grilla->setModel(conceptos);
        // Code column 70 wide, description 330; the last column stretches
        // (prepararGrillaConceptos).
        grilla->setColumnWidth(0, 70);
        grilla->setColumnWidth(1, 330);
        prepararGrillaConceptos(grilla);
        enlaceConceptos->bind(grilla);
    }

    auto* embargos = new data::TableModel(vtEmbargosEmpleados_, this);
    embargos->setColumns({QStringLiteral("Descripcion"), QStringLiteral("Importe")},
                         {QStringLiteral("Descripción"), QStringLiteral("Importe")});
    embargos->setReadOnly(true);
    ui->grdEmabargos->setModel(embargos);
    ui->grdEmabargos->setColumnWidth(0, 400);
    prepararGrillaConceptos(ui->grdEmabargos);
    (new widgets::Binder(*vtEmbargosEmpleados_, this))->bind(ui->grdEmabargos);

    auto* asociaciones = new data::TableModel(vtAsociacionesSolidaristas_, this);
    asociaciones->setColumns({QStringLiteral("Descripcion"), QStringLiteral("Porc_Aporte_Empleado"),
                              QStringLiteral("Imp_Aporte_Empleado")},
                             {QStringLiteral("Descripción"), QStringLiteral("Porcentaje Aporte"),
                              QStringLiteral("Importe Aporte")});
    asociaciones->setReadOnly(true);
    ui->grdAsociaciones->setModel(asociaciones);
    ui->grdAsociaciones->setColumnWidth(0, 400);
    ui->grdAsociaciones->setColumnWidth(1, 140);
    prepararGrillaConceptos(ui->grdAsociaciones);
    (new widgets::Binder(*vtAsociacionesSolidaristas_, this))->bind(ui->grdAsociaciones);

    // The receipt grid's menu holds exclusion (MenuItem3) and computing one line (MenuItem1); the
    // concept grids' menu holds only adding (MenuItem2).
    ppLiquidacionIndividual_ = new QMenu(this);
    ppLiquidacionIndividual_->setObjectName(QStringLiteral("ppLiquidacionIndividual"));
    ppLiquidacionIndividual_->addAction(ui->MenuItem3);
    ppLiquidacionIndividual_->addAction(ui->MenuItem1);
    ppgrdConceptos_ = new QMenu(this);
    ppgrdConceptos_->setObjectName(QStringLiteral("ppgrdConceptos"));
    ppgrdConceptos_->addAction(ui->MenuItem2);
}

void TfrmLiquidacionesIndividuales::prepararGrillaConceptos(QAbstractItemView* grilla) {
    // Every caller passes a QTableView, which the static_cast relies on.
    auto* tabla = static_cast<QTableView*>(grilla);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla->setAlternatingRowColors(true);
    tabla->verticalHeader()->setVisible(false);
    tabla->horizontalHeader()->setStretchLastSection(true);
    // Right-click opens the add menu and a double-click adds the row, on every concept,
    // garnishment and association page.
    tabla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabla, &QWidget::customContextMenuRequested, this, [this, tabla](const QPoint& punto) {
        ppgrdConceptos_->popup(tabla->viewport()->mapToGlobal(punto));
    });
    connect(tabla, &QAbstractItemView::doubleClicked, this,
            &TfrmLiquidacionesIndividuales::AgregarConDobleClick);
}

void TfrmLiquidacionesIndividuales::conectar() {
    // activated fires only for the clerk's choices, not for setCurrentIndex, so the combo can be
    // put back programmatically without re-entering this slot; a refused pending edit resets it to
    // the shown employee.
    connect(ui->cbbElegirEmpleado, &QComboBox::activated, this, [this] {
        if (ConfirmarLineaAntesDeCambiar())
            Intentar([this] { cbbElegirEmpleadoSelect(); });
    });
    for (QToolButton* flecha : {ui->btnEmpleadoAtras, ui->btnEmpleadoAdelante})
        connect(flecha, &QToolButton::clicked, this,
                [this, flecha] { Intentar([this, flecha] { CambioAutomaticoClick(flecha); }); });
    connect(ui->pcLiquidacionIndividual, &QTabWidget::currentChanged, this, [this](int pagina) {
        // Coming back to the receipt reads its lines again: what is typed in it is stored as the
        // receipt is left, or a refused text keeps the receipt shown.
        if (pagina != PaginaRecibo && !ConfirmarLineaAntesDeCambiar()) {
            // Blocked so that moving back to the receipt page does not call this slot again.
            const QSignalBlocker bloqueo(ui->pcLiquidacionIndividual);
            ui->pcLiquidacionIndividual->setCurrentIndex(PaginaRecibo);
            return;
        }
        Intentar([this] { pcLiquidacionIndividualChange(); });
    });
    connect(ui->MenuItem1, &QAction::triggered, this, &TfrmLiquidacionesIndividuales::MenuItem1Click);
    connect(ui->MenuItem2, &QAction::triggered, this, &TfrmLiquidacionesIndividuales::MenuItem2Click);
    connect(ui->MenuItem3, &QAction::triggered, this, &TfrmLiquidacionesIndividuales::MenuItem3Click);
    connect(ui->grdRecibo, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        ppLiquidacionIndividual_->popup(ui->grdRecibo->viewport()->mapToGlobal(punto));
    });
    connect(ui->grdRecibo, &QAbstractItemView::doubleClicked, this,
            &TfrmLiquidacionesIndividuales::grdReciboDblClick);
    connect(ui->spbtnCompletarLiquidacion, &QPushButton::clicked, this,
            &TfrmLiquidacionesIndividuales::spbtnCompletarLiquidacionClick);
    connect(ui->spbtnBlanquearRecibo, &QPushButton::clicked, this,
            &TfrmLiquidacionesIndividuales::spbtnBlanquearReciboClick);
    connect(ui->spbtnLiquidacionGlobal1, &QPushButton::clicked, this,
            &TfrmLiquidacionesIndividuales::spbtnLiquidacionGlobal1Click);
    connect(ui->spbtnLiquidacionOtroEmpleado, &QPushButton::clicked, this,
            &TfrmLiquidacionesIndividuales::spbtnLiquidacionOtroEmpleadoClick);
    connect(ui->spbtnSalir, &QPushButton::clicked, this, &TfrmLiquidacionesIndividuales::spbtnSalirClick);
    connect(ui->lstboxOtrosEmpleados, &QListWidget::itemClicked, this,
            &TfrmLiquidacionesIndividuales::lstboxOtrosEmpleadosClick);
    connect(ui->cbbElegirLiquidacion, &QComboBox::activated, this,
            &TfrmLiquidacionesIndividuales::cbbElegirLiquidacionSelect);

    // Any change of the receipt rows or of the current row recalculates whether the line actions
    // (compute, exclude) are enabled.
    data::Dataset* recibos = datos_.dsRecibos;
    connect(recibos, &data::Dataset::rowsReset, this,
            &TfrmLiquidacionesIndividuales::actualizarAccionesLinea);
    connect(recibos, &data::Dataset::currentRowChanged, this,
            &TfrmLiquidacionesIndividuales::actualizarAccionesLinea);
    connect(recibos, &data::Dataset::rowsInserted, this,
            &TfrmLiquidacionesIndividuales::actualizarAccionesLinea);
    connect(recibos, &data::Dataset::rowsRemoved, this,
            &TfrmLiquidacionesIndividuales::actualizarAccionesLinea);
    connect(grilla_, &TGrillaRecibo::edicionFallida, this,
            [this](const QString& mensaje) { MostrarError(this, mensaje); });
    connect(grilla_, &TGrillaRecibo::valorRechazado, this,
            [this](const QString& mensaje) { MostrarInformacion(this, mensaje); });
    // Movement keys in the receipt grid compute the line landed on (GridKeyDown).
    connect(grilla_, &TGrillaRecibo::teclaMovimiento, this, &TfrmLiquidacionesIndividuales::GridKeyDown);
}

// ---- entry points

void TfrmLiquidacionesIndividuales::CargarDatosFijos() {
    // Every later filter, addition and copy uses these two ids, so this must run before an
    // employee is chosen.
    IdLiquidacion_ = datos_.TraerLiquidacionActiva();
    IdEmpresa_ = datos_.TraerEmpresaActiva();
    // One concept for every employee is entered only in a run that is still open.
    ui->spbtnLiquidacionGlobal1->setVisible(IdLiquidacion_ != 0);
}

void TfrmLiquidacionesIndividuales::MostrarDatosLiquidacion(int idLiquidacion, int idEmpresa) {
    const auto liquidacion = reglas_.DatosLiquidacion(idLiquidacion, idEmpresa);
    // A run not found shows the fields of a default TDatosLiquidacion.
    const TDatosLiquidacion d = liquidacion.value_or(TDatosLiquidacion{});
    ui->edPeriodoLiquidado->setText(d.PeriodoLiquidado);
    ui->edBanco->setText(d.Banco);
    ui->edFechaPago->setText(data::dateText(d.FechaPago));
    ui->edNroLey->setText(d.NroLey);
}

void TfrmLiquidacionesIndividuales::CargarDatos() {
    // CargarEmpleados resets IdPersonal_ to 0 without touching the lines; they are then emptied
    // explicitly.
    CargarEmpleados();
    FiltrarRecibosGrid(0, 0, 0);
}

void TfrmLiquidacionesIndividuales::MostrarPeriodoLiquidado() {
    const TDatosLiquidacion d = reglas_.DatosLiquidacion(IdLiquidacion_).value_or(TDatosLiquidacion{});
    // An invalid date prints as nothing, so two unknown dates give "Del  al ".
    const auto fecha = [](const QDate& f) {
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    ui->edPeriodoLiquidado->setText(d.PeriodoLiquidado);
    ui->edFechaPago->setText(QStringLiteral("Del ") + fecha(d.FechaDesde) + QStringLiteral(" al ") +
                             fecha(d.FechaHasta));
}

namespace {

// LineasDeUnRecibo recognises this window's filtering by comparing this exact text, so any change
// must stay identical in both uses.
const QString kCondicionLineas =
    QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem");

// The names must match the :idper, :idliq and :idem placeholders of kCondicionLineas.
data::Parameters ParametrosLineas(int idPersonal, int idLiquidacion, int idEmpresa) {
    return {{QStringLiteral("idper"), idPersonal},
            {QStringLiteral("idliq"), idLiquidacion},
            {QStringLiteral("idem"), idEmpresa}};
}

// The lines are pointed at a receipt by this window, whichever.
bool LineasDeUnRecibo(const data::Table& recibos) {
    // All four must hold: open, with no filter, no statement of its own and this window's
    // condition, whatever its parameters.
    return recibos.isOpen() && !recibos.isFiltered() && recibos.statement().isEmpty() &&
           recibos.condition() == kCondicionLineas;
}

} // namespace

// Adds that no line is in edit and that the parameters are the current employee, run and company,
// so the loaded rows are exactly this receipt's; RecalcularRecibo and CalcularTotales then skip a
// database read.
bool TfrmLiquidacionesIndividuales::LineasDelRecibo() const {
    const data::Table& recibos = *datos_.ibtbRecibos;
    return LineasDeUnRecibo(recibos) && !recibos.isEditing() &&
           recibos.conditionParameters() == ParametrosLineas(IdPersonal_, IdLiquidacion_, IdEmpresa_);
}

void TfrmLiquidacionesIndividuales::FiltrarRecibosGrid(int idPersonal, int idLiquidacion, int idEmpresa) {
    data::Table& recibos = *datos_.ibtbRecibos;
    const QString& condicion = kCondicionLineas;
    const data::Parameters parametros = ParametrosLineas(idPersonal, idLiquidacion, idEmpresa);
    if (LineasDeUnRecibo(recibos)) {
        // Still pointed at a receipt by this window: the next employee's lines are read in place,
        // so the grid repaints only the cells that differ from the lines shown.
        grilla_->Releer([&] {
            // What closing the lines did to a line left in edit.
            if (recibos.isEditing())
                recibos.cancel();
            // rowsReset tells whether setCondition read rows; with the same parameters it may not,
            // and then the refresh below reads them.
            bool leidas = false;
            const QMetaObject::Connection lectura =
                connect(&recibos, &data::Dataset::rowsReset, this, [&leidas] { leidas = true; });
            recibos.setCondition(condicion, parametros);
            // Disconnected at once, because leidas lives only in this lambda and later resets must
            // not write to it.
            disconnect(lectura);
            // The same receipt again: its lines are read all the same.
            if (!leidas)
                recibos.refresh();
            // Both branches leave the last line current.
            recibos.last();
        });
    } else {
        // Another window left the shared lines with its own statement, condition or filter.
        recibos.close();
        recibos.setFiltered(false);
        recibos.setStatement(QString());
        recibos.setCondition(condicion, parametros);
        recibos.open();
        recibos.last();
    }
    // Both branches may change whether there is a line, so the compute and exclude actions are
    // enabled again from the new rows.
    actualizarAccionesLinea();
}

void TfrmLiquidacionesIndividuales::CargarEmpleados() {
    // A second load replaces the list, so no employee is listed twice.
    QComboBox* combo = ui->cbbElegirEmpleado;
    // Entry i + 1 of the combo and IdsEmpleados_[i] are filled together, so they stay aligned.
    combo->clear();
    combo->addItem(TextoSinEmpleado());
    IdsEmpleados_.clear();
    // Reads the active company directly, not IdEmpresa_.
    for (const TEmpleadoRecibo& empleado : reglas_.EmpleadosActivos(datos_.TraerEmpresaActiva())) {
        combo->addItem(empleado.Texto);
        IdsEmpleados_.append(empleado.IdPersonal);
    }
    IdPersonal_ = 0;
    habilitarBotonesRecibo();
}

// ---- choosing an employee

void TfrmLiquidacionesIndividuales::habilitarBotonesRecibo() {
    // Only a real employee (id above 0) enables copying, clearing and completing the receipt.
    const bool hayEmpleado = IdPersonal_ > 0;
    ui->spbtnLiquidacionOtroEmpleado->setEnabled(hayEmpleado);
    ui->spbtnBlanquearRecibo->setEnabled(hayEmpleado);
    ui->spbtnCompletarLiquidacion->setEnabled(hayEmpleado);
    // Without an employee there is no receipt to copy onto.
    if (!hayEmpleado)
        ui->lstboxOtrosEmpleados->hide();
}

void TfrmLiquidacionesIndividuales::cbbElegirEmpleadoSelect() {
    const int indice = ui->cbbElegirEmpleado->currentIndex();
    // For example entry 3 with five ids gives IdsEmpleados_[2]; entry 0, or one past the list,
    // gives 0, which empties the receipt.
    IdPersonal_ = indice > 0 && indice - 1 < IdsEmpleados_.size() ? IdsEmpleados_.at(indice - 1) : 0;
    // Whatever page is shown, the loaded lines are always the chosen employee's: adding and
    // recalculating work on them.
    FiltrarRecibosGrid(IdPersonal_, IdLiquidacion_, IdEmpresa_);
    // Totals from the lines just read, without another request.
    CalcularTotales(true);
    // The earlier-run combo holds the previous employee's runs: it goes back to its placeholder
    // and is read again on demand.
    OlvidarOtrasLiquidaciones();
    FiltrarAsociacionesEmpleado(IdPersonal_);
    FiltrarEmbargosEmpleado(IdPersonal_);
    habilitarBotonesRecibo();
    // Back is disabled on the placeholder and forward on the last entry; with 6 entries, index 5
    // disables forward.
    ui->btnEmpleadoAtras->setEnabled(indice != 0);
    ui->btnEmpleadoAdelante->setEnabled(indice + 1 != ui->cbbElegirEmpleado->count());
}

bool TfrmLiquidacionesIndividuales::ConfirmarLineaAntesDeCambiar() {
    // A quantity or amount still being typed in the receipt is the shown employee's: it is stored,
    // or refused with the text left in its cell, before anything shows another receipt.
    bool confirmada = false;
    // confirmada becomes true only if ConfirmarEdicion returns without throwing; a refusal is
    // shown by Intentar.
    Intentar([this, &confirmada] {
        grilla_->ConfirmarEdicion();
        confirmada = true;
    });
    if (!confirmada) {
        const int mostrado = IdsEmpleados_.indexOf(IdPersonal_);
        // The combo goes back to the employee still shown: an id found at position 3 of
        // IdsEmpleados_ selects entry 4; no employee or an id not listed selects the placeholder.
        ui->cbbElegirEmpleado->setCurrentIndex(IdPersonal_ > 0 && mostrado >= 0 ? mostrado + 1 : 0);
    }
    return confirmada;
}

// The button is told apart by its object name: btnEmpleadoAdelante moves forward, anything else
// back; at either end the index stays and the same employee is read again.
void TfrmLiquidacionesIndividuales::CambioAutomaticoClick(QObject* boton) {
    if (!ConfirmarLineaAntesDeCambiar())
        return;
    QComboBox* combo = ui->cbbElegirEmpleado;
    // Both arrows are disabled while the receipt loads, and enabled again even when loading
    // throws, before the exception goes on to the caller's Intentar.
    ui->btnEmpleadoAtras->setEnabled(false);
    ui->btnEmpleadoAdelante->setEnabled(false);
    const int indice = combo->currentIndex();
    if (boton->objectName() == QLatin1String("btnEmpleadoAdelante")) {
        if (indice + 1 < combo->count())
            combo->setCurrentIndex(indice + 1);
    } else if (indice > 0) {
        combo->setCurrentIndex(indice - 1);
    }
    try {
        cbbElegirEmpleadoSelect();
    } catch (...) {
        ui->btnEmpleadoAtras->setEnabled(true);
        ui->btnEmpleadoAdelante->setEnabled(true);
        throw;
    }
    ui->btnEmpleadoAtras->setEnabled(true);
    ui->btnEmpleadoAdelante->setEnabled(true);
}

void TfrmLiquidacionesIndividuales::pcLiquidacionIndividualChange() {
    const int pagina = ui->pcLiquidacionIndividual->currentIndex();
    if (pagina == PaginaRecibo)
        FiltrarRecibosGrid(IdPersonal_, IdLiquidacion_, IdEmpresa_);
    else if (const int tipo = TipoDePagina(pagina); tipo != 0)
        FiltrarConceptosGrid(tipo);
    // The garnishment and association lists are already narrowed to the employee.
}

// Like FiltrarRecibosGrid's second branch: the shared concept table object is reset of filter and
// statement, then opened on the page's type in the active company.
void TfrmLiquidacionesIndividuales::FiltrarConceptosGrid(int tipo) {
    data::Table& conceptos = *datos_.ibtbConceptos;
    conceptos.close();
    conceptos.setFiltered(false);
    conceptos.setStatement(QString());
    conceptos.setCondition(QStringLiteral("TIPO = :tipo and ID_EMPRESA = :idem"),
                           {{QStringLiteral("tipo"), tipo}, {QStringLiteral("idem"), IdEmpresa_}});
    conceptos.open();
}

// ---- garnishments and associations

void TfrmLiquidacionesIndividuales::CargarEmbargosYAsociaciones() {
    // Read here rather than from the garnishment table object, which the employee window points at
    // one employee's garnishments.
    if (!vtEmbargosEmpleados_->isOpen())
        vtEmbargosEmpleados_->open();
    // Every garnishment of every employee is loaded; FiltrarEmbargosEmpleado then narrows the list
    // to one employee without reading again.
    for (const TEmbargoRecibo& e : reglas_.Embargos()) {
        vtEmbargosEmpleados_->append();
        vtEmbargosEmpleados_->setValue(QStringLiteral("Descripcion"), e.Descripcion);
        vtEmbargosEmpleados_->setValue(QStringLiteral("Id_Embargo"), e.IdEmbargo);
        vtEmbargosEmpleados_->setValue(QStringLiteral("Id_Personal"), e.IdPersonal);
        // Money travels as a QVariant holding data::Money, as the Currency column is read back
        // with asMoney.
        vtEmbargosEmpleados_->setValue(QStringLiteral("Importe"), QVariant::fromValue(e.Importe));
        vtEmbargosEmpleados_->post();
    }
    if (!vtAsociacionesSolidaristas_->isOpen())
        vtAsociacionesSolidaristas_->open();
    for (const TAsociacionRecibo& a : reglas_.Asociaciones()) {
        vtAsociacionesSolidaristas_->append();
        vtAsociacionesSolidaristas_->setValue(QStringLiteral("Descripcion"), a.Descripcion);
        vtAsociacionesSolidaristas_->setValue(QStringLiteral("Id_Personal"), a.IdPersonal);
        vtAsociacionesSolidaristas_->setValue(QStringLiteral("cod_Asociacion_Solidarista"), a.CodAsociacion);
        vtAsociacionesSolidaristas_->setValue(QStringLiteral("Porc_Aporte_Empleado"), a.PorcAporte);
        vtAsociacionesSolidaristas_->setValue(QStringLiteral("Imp_Aporte_Empleado"),
                                              QVariant::fromValue(a.ImpAporte));
        vtAsociacionesSolidaristas_->post();
    }
}

// The filter is switched off before its text changes and on again so the new text applies;
// employee 7 gives "id_personal = 7".
void TfrmLiquidacionesIndividuales::FiltrarEmbargosEmpleado(int idPersonal) {
    vtEmbargosEmpleados_->setFiltered(false);
    vtEmbargosEmpleados_->setFilter(QStringLiteral("id_personal = %1").arg(idPersonal));
    vtEmbargosEmpleados_->setFiltered(true);
}

void TfrmLiquidacionesIndividuales::FiltrarAsociacionesEmpleado(int idPersonal) {
    vtAsociacionesSolidaristas_->setFiltered(false);
    vtAsociacionesSolidaristas_->setFilter(QStringLiteral("id_personal = %1").arg(idPersonal));
    vtAsociacionesSolidaristas_->setFiltered(true);
}

void TfrmLiquidacionesIndividuales::CerrarEmbargosYAsociaciones() {
    // A row left in edit is cancelled before the table is cleared and closed.
    for (data::MemTable* lista : {vtEmbargosEmpleados_, vtAsociacionesSolidaristas_}) {
        if (lista->isEditing())
            lista->cancel();
        lista->clear();
        lista->close();
    }
}

// ---- adding lines

TClaveRecibo TfrmLiquidacionesIndividuales::Recibo() const {
    // Employee, run, company: the key every reglas_ and copia_ call of this window uses.
    return {IdPersonal_, IdLiquidacion_, IdEmpresa_};
}

std::optional<TConceptoRecibo> TfrmLiquidacionesIndividuales::ConceptoActual() const {
    const data::Table& conceptos = *datos_.ibtbConceptos;
    // No concept when the concept table object is closed or has no current row; otherwise its
    // fields are read from the current row.
    if (!conceptos.isOpen() || conceptos.currentRow() < 0)
        return std::nullopt;
    TConceptoRecibo concepto;
    concepto.IdConcepto = conceptos.asInt(QStringLiteral("ID_CONCEPTO"));
    concepto.Codigo = conceptos.asString(QStringLiteral("CODIGO"));
    concepto.Descripcion = conceptos.asString(QStringLiteral("DESCRIPCION"));
    concepto.TituloImpresion = conceptos.asString(QStringLiteral("TITULO_IMPRESION"));
    concepto.Formula = conceptos.asString(QStringLiteral("FORMULA"));
    concepto.Tipo = conceptos.asInt(QStringLiteral("TIPO"));
    concepto.Imprimir = conceptos.asString(QStringLiteral("IMPRIMIR"));
    return concepto;
}

void TfrmLiquidacionesIndividuales::MenuItem2Click() {
    // Without a real employee nothing is added or recalculated.
    if (IdPersonal_ <= 0)
        return;
    int nueva = 0;
    Intentar([this, &nueva] {
        // The remuneration, discount, assignment and non-remunerative pages, and any other, add
        // from the concept table object (IncluirEnRecibo).
        switch (ui->pcLiquidacionIndividual->currentIndex()) {
        case PaginaParaCalculos:
            nueva = IncluirParaCalculoEnRecibo();
            break;
        case PaginaEmbargos:
            nueva = IncluirEmbargoEnRecibo();
            break;
        case PaginaAsociaciones:
            nueva = IncluirAsociacionEnRecibo();
            break;
        default:
            nueva = IncluirEnRecibo();
            break;
        }
    });
    // A separate Intentar: the receipt is recalculated even when adding failed or added nothing;
    // only a new key above 0 becomes the current line.
    Intentar([this, nueva] {
        RecalcularRecibo();
        if (nueva > 0)
            datos_.ibtbRecibos->moveToKey(nueva);
    });
}

void TfrmLiquidacionesIndividuales::AgregarConDobleClick() {
    MenuItem2Click();
}

// A duplicate is told and refused; otherwise adding needs a real employee in the combo and a
// chosen row, and refuses silently without them.
bool TfrmLiquidacionesIndividuales::PuedeIncluir(bool yaEnRecibo, bool hayFila) {
    if (yaEnRecibo) {
        MostrarInformacion(this, TReglasRecibo::MensajeYaExiste());
        return false;
    }
    return ui->cbbElegirEmpleado->currentIndex() > 0 && hayFila;
}

int TfrmLiquidacionesIndividuales::IncluirEnRecibo() {
    const std::optional<TConceptoRecibo> concepto = ConceptoActual();
    if (!PuedeIncluir(concepto && reglas_.ExisteConcepto(Recibo(), concepto->Codigo), concepto.has_value()))
        return 0;
    int cantidad = 0;
    data::Money importe;
    // Quantity, then amount, as the concept takes them; cancelling either adds nothing, and
    // PedirValor returns only text that converts.
    if (concepto->TieneCantidad()) {
        QString texto;
        if (!PedirValor(concepto->Descripcion, kCantidad, texto))
            return 0;
        cantidad = TReglasRecibo::LeerCantidad(texto).value_or(0);
    }
    if (concepto->TieneImporte()) {
        QString texto;
        if (!PedirValor(concepto->Descripcion, kImporte, texto))
            return 0;
        importe = TReglasRecibo::LeerImporte(texto).value_or(data::Money());
    }
    // Returns the key of the added line, which MenuItem2Click makes current.
    return reglas_.AgregarConcepto(Recibo(), *concepto, cantidad, importe);
}

int TfrmLiquidacionesIndividuales::IncluirParaCalculoEnRecibo() {
    const std::optional<TConceptoRecibo> concepto = ConceptoActual();
    if (!PuedeIncluir(concepto && reglas_.ExisteConcepto(Recibo(), concepto->Codigo), concepto.has_value()))
        return 0;
    // Lines for calculations take neither quantity nor amount.
    return reglas_.AgregarParaCalculo(Recibo(), *concepto);
}

int TfrmLiquidacionesIndividuales::IncluirEmbargoEnRecibo() {
    data::MemTable& lista = *vtEmbargosEmpleados_;
    // Read from the current row of the filtered list before the checks; an empty description
    // counts as no row chosen.
    const TEmbargoRecibo embargo{
        lista.asInt(QStringLiteral("Id_Personal")), lista.asInt(QStringLiteral("Id_Embargo")),
        lista.asMoney(QStringLiteral("Importe")), lista.asString(QStringLiteral("Descripcion"))};
    if (!PuedeIncluir(lista.currentRow() >= 0 && reglas_.ExisteEmbargo(Recibo(), embargo.IdEmbargo),
                      !embargo.Descripcion.isEmpty()))
        return 0;
    return reglas_.AgregarEmbargo(Recibo(), embargo);
}

int TfrmLiquidacionesIndividuales::IncluirAsociacionEnRecibo() {
    data::MemTable& lista = *vtAsociacionesSolidaristas_;
    // Read as the garnishment is: from the current row, with an empty description meaning no row.
    const TAsociacionRecibo asociacion{lista.asInt(QStringLiteral("Id_Personal")),
                                       lista.asString(QStringLiteral("cod_Asociacion_Solidarista")),
                                       lista.asInt(QStringLiteral("Porc_Aporte_Empleado")),
                                       lista.asMoney(QStringLiteral("Imp_Aporte_Empleado")),
                                       lista.asString(QStringLiteral("Descripcion"))};
    if (!PuedeIncluir(lista.currentRow() >= 0 && reglas_.ExisteAsociacion(Recibo(), asociacion.CodAsociacion),
                      !asociacion.Descripcion.isEmpty()))
        return 0;
    return reglas_.AgregarAsociacion(Recibo(), asociacion);
}

bool TfrmLiquidacionesIndividuales::PedirValor(const QString& descripcion, const QString& que,
                                               QString& texto) {
    // anterior keeps the last text, so after a refusal the dialog opens again showing it for
    // correction.
    QString anterior;
    for (;;) {
        QInputDialog dialogo(this);
        dialogo.setObjectName(QStringLiteral("dlgPedirValor"));
        dialogo.setWindowTitle(TReglasRecibo::TituloPregunta());
        dialogo.setInputMode(QInputDialog::TextInput);
        dialogo.setLabelText(TReglasRecibo::TextoPregunta(que, descripcion));
        dialogo.setTextValue(anterior);
        // Cancelling is told, empties texto and returns false; the loop ends only here or on an
        // accepted valid text.
        if (dialogo.exec() != QDialog::Accepted) {
            MostrarInformacion(this, TReglasRecibo::MensajeCancelado());
            texto.clear();
            return false;
        }
        anterior = dialogo.textValue();
        // Read as the receipt grid reads the same column, so both take the same texts; the reason
        // names the column.
        QString motivo;
        try {
            // Two checks must both pass: the grid's reading of the same column, which throws
            // db::Error with a reason, and the rules' conversion.
            const bool cantidad = que == kCantidad;
            TGrillaRecibo::LeerValor(
                *datos_.ibtbRecibos, cantidad ? QStringLiteral("CANTIDAD") : QStringLiteral("IMPPARCIAL"),
                cantidad ? QStringLiteral("Cantidad") : QStringLiteral("Importe"), cantidad, anterior);
        } catch (const db::Error& e) {
            motivo = e.message();
        }
        const bool convierte = que == kCantidad ? TReglasRecibo::LeerCantidad(anterior).has_value()
                                                : TReglasRecibo::LeerImporte(anterior).has_value();
        if (convierte && motivo.isEmpty()) {
            texto = anterior;
            return true;
        }
        // The refused text is shown, with the grid's reason on a second line when there is one,
        // and the dialog asks again.
        MostrarInformacion(this, TReglasRecibo::MensajeValorIncorrecto(anterior) +
                                     (motivo.isEmpty() ? QString() : QStringLiteral("\n") + motivo));
    }
}

// ---- computing

bool TfrmLiquidacionesIndividuales::HayLinea() const {
    return grilla_->HayLinea();
}

void TfrmLiquidacionesIndividuales::actualizarAccionesLinea() {
    // Without a line there is nothing to compute or exclude.
    const bool hayLinea = HayLinea();
    ui->MenuItem1->setEnabled(hayLinea);
    ui->MenuItem3->setEnabled(hayLinea);
}

void TfrmLiquidacionesIndividuales::MostrarFallos(const std::vector<TFalloCalculo>& fallos) {
    // All failures in one error box; none shows nothing.
    if (!fallos.empty())
        MostrarError(this, TReglasRecibo::MensajeFallos(fallos));
}

void TfrmLiquidacionesIndividuales::CalcularImporteConcepto() {
    // A refused pending edit throws here, before anything is computed.
    grilla_->ConfirmarEdicion();
    if (!HayLinea())
        return;
    // Only the current line is computed, by its key; the lines are then read again and the totals
    // asked of the database.
    const std::optional<TFalloCalculo> fallo = reglas_.CalcularLinea(grilla_->IdLineaActual());
    grilla_->Releer([this] { datos_.ibtbRecibos->refresh(); });
    CalcularTotales();
    // The failure is told after the totals are shown, so they already reflect what was stored.
    if (fallo)
        MostrarFallos({*fallo});
}

void TfrmLiquidacionesIndividuales::RecalcularRecibo() {
    // Throws on a refused pending edit, so nothing is computed over unsaved text.
    grilla_->ConfirmarEdicion();
    // The computation reads every line of the receipt in its one request: the grid shows those,
    // with their new amounts, instead of asking the database for them again. Lines that another
    // window pointed elsewhere, or that are not the ones read, are read again.
    const bool mostradas = LineasDelRecibo();
    const TResultadoCalculo calculo = reglas_.RecalcularRecibo(Recibo(), mostradas);
    // Lines returned by the computation are shown directly only when the grid showed this receipt
    // and every key matches; otherwise they are read again.
    if (!(mostradas && calculo.Lineas && MostrarLineas(*calculo.Lineas)))
        grilla_->Releer([this] { datos_.ibtbRecibos->refresh(); });
    CalcularTotales(true);
    MostrarFallos(calculo.Fallos);
}

// Returns false, and shows nothing, when the counts differ or a shown key is missing from the
// computed lines.
bool TfrmLiquidacionesIndividuales::MostrarLineas(const std::vector<QVariantList>& lineas) {
    data::Table& recibos = *datos_.ibtbRecibos;
    if (recibos.rowCount() != static_cast<int>(lineas.size()))
        return false;
    // In the order the grid shows them, which is the database's: a line is found by its key.
    const int clave = recibos.columnIndex(QStringLiteral("ID_RECIBOS"));
    const auto claveLeida = TReglasRecibo::ColumnasLineas().indexOf(QStringLiteral("ID_RECIBOS"));
    std::unordered_map<int, const QVariantList*> porClave;
    for (const QVariantList& linea : lineas)
        porClave.emplace(linea.at(claveLeida).toInt(), &linea);
    std::vector<QVariantList> filas;
    // Rows keep the grid's order: shown keys 10, 12, 15 take the computed lines with those keys,
    // whatever their order in lineas.
    for (int fila = 0; fila < recibos.rowCount(); ++fila) {
        const auto linea = porClave.find(recibos.value(fila, clave).toInt());
        if (linea == porClave.end())
            return false;
        filas.push_back(*linea->second);
    }
    bool mostradas = false;
    grilla_->Releer([&] { mostradas = recibos.showRows(TReglasRecibo::ColumnasLineas(), filas); });
    return mostradas;
}

void TfrmLiquidacionesIndividuales::CalcularTotales(bool deLineasLeidas) {
    TTotalesRecibo totales;
    // Only when asked and the loaded rows are exactly this receipt's are the totals summed from
    // their TIPO and IMPORTE; otherwise the rules compute them.
    if (deLineasLeidas && LineasDelRecibo()) {
        // Read a moment ago from the database: asking it again for the same lines would cost a
        // request to the server on every arrow and every recalculation.
        data::Table& recibos = *datos_.ibtbRecibos;
        const int tipo = recibos.columnIndex(QStringLiteral("TIPO"));
        const int importe = recibos.columnIndex(QStringLiteral("IMPORTE"));
        std::vector<std::pair<QVariant, QVariant>> lineas;
        for (int fila = 0; fila < recibos.rowCount(); ++fila)
            lineas.emplace_back(recibos.value(fila, tipo), recibos.value(fila, importe));
        totales = TReglasRecibo::TotalesDeLineas(lineas);
    } else {
        totales = reglas_.CalcularTotales(Recibo());
    }
    // A total that reads the same is not set again, so it is not painted again.
    const auto mostrar = [](QLineEdit* total, const data::Money& importe) {
        const QString texto = importe.format(kPatronImporte);
        if (total->text() != texto)
            total->setText(texto);
    };
    mostrar(ui->edTotalRemuneracion, totales.Remuneracion);
    mostrar(ui->edTotalDescuento, totales.Descuentos);
    mostrar(ui->edTotalAsignaciones, totales.Asignaciones);
    mostrar(ui->edTotalNeto, totales.Neto);
}

void TfrmLiquidacionesIndividuales::MenuItem1Click() {
    // Computes the current line (CalcularImporteConcepto).
    Intentar([this] { CalcularImporteConcepto(); });
}

void TfrmLiquidacionesIndividuales::MenuItem3Click() {
    if (!HayLinea())
        return;
    // Separate Intentar calls: the receipt is recalculated even when excluding failed.
    Intentar([this] { ExcluirDeRecibo(); });
    Intentar([this] { RecalcularRecibo(); });
}

void TfrmLiquidacionesIndividuales::ExcluirDeRecibo() {
    if (!HayLinea())
        return;
    reglas_.ExcluirLinea(grilla_->IdLineaActual());
    // Read again at once, so the excluded line is not shown.
    FiltrarRecibosGrid(IdPersonal_, IdLiquidacion_, IdEmpresa_);
}

void TfrmLiquidacionesIndividuales::spbtnCompletarLiquidacionClick() {
    Intentar([this] { RecalcularRecibo(); });
}

void TfrmLiquidacionesIndividuales::spbtnBlanquearReciboClick() {
    // Clears the receipt, reads its lines again and sets the totals to zero without computing
    // them.
    Intentar([this] {
        // As the other replacements of the receipt: a refused text stops it.
        grilla_->ConfirmarEdicion();
        reglas_.BlanquearRecibo(Recibo());
        FiltrarRecibosGrid(IdPersonal_, IdLiquidacion_, IdEmpresa_);
        const QString cero = data::Money().format(kPatronImporte);
        for (QLineEdit* total :
             {ui->edTotalRemuneracion, ui->edTotalDescuento, ui->edTotalAsignaciones, ui->edTotalNeto})
            total->setText(cero);
    });
}

// ---- the receipt grid

void TfrmLiquidacionesIndividuales::grdReciboDblClick(const QModelIndex& indice) {
    // What a double-click on a column does is decided by the grid.
    grilla_->ColumnaDobleClic(indice);
}

bool TfrmLiquidacionesIndividuales::GridKeyDown(int tecla) {
    // Returns true only for movement keys, which this window handles; other keys go on to the
    // grid.
    if (!TGrillaRecibo::EsTeclaDeMovimiento(tecla))
        return false;
    // The line the key lands on is computed again; on an empty receipt nothing happens.
    Intentar([this, tecla] {
        // Mover is true when the cursor landed on a line, which is then computed.
        if (grilla_->Mover(tecla))
            CalcularImporteConcepto();
    });
    return true;
}

// ---- the rest

int TfrmLiquidacionesIndividuales::TraerQuincenaConcepto(int idConcepto) const {
    // Delegated to the rules.
    return reglas_.TraerQuincenaConcepto(idConcepto);
}

int TfrmLiquidacionesIndividuales::TraerTipoSijpConcepto(int idConcepto) const {
    return reglas_.TraerTipoSijpConcepto(idConcepto);
}

void TfrmLiquidacionesIndividuales::spbtnLiquidacionGlobal1Click() {
    // The pending edit is stored before the one-concept window takes over the shared lines.
    Intentar([this] {
        grilla_->ConfirmarEdicion();
        auto* global = new TfrmLiquidacionesGlobales(datos_, this);
        // Deleted when closed; its cerrada signal points the lines back at this window's employee.
        global->setAttribute(Qt::WA_DeleteOnClose);
        // Its lines replace the receipt in the shared table object: once it closes, the grid shows
        // this window's own employee again, never another's lines.
        connect(global, &TfrmLiquidacionesGlobales::cerrada, this, [this] {
            Intentar([this] {
                FiltrarRecibosGrid(IdPersonal_, IdLiquidacion_, IdEmpresa_);
                CalcularTotales();
            });
        });
        // Embedded by the main window over this window's parent when both exist; otherwise shown
        // as its own top-level window.
        if (frmPrincipal != nullptr && parentWidget() != nullptr)
            frmPrincipal->AjustarVentana(global, parentWidget());
        else
            global->setWindowFlags(Qt::Window);
        // Its concepts are loaded before it is shown.
        global->CargarConceptos(IdEmpresa_, IdLiquidacion_);
        global->show();
        global->raise();
    });
}

// ---- copying and importing a receipt

void TfrmLiquidacionesIndividuales::spbtnLiquidacionOtroEmpleadoClick() {
    QListWidget* lista = ui->lstboxOtrosEmpleados;
    // The button shows and hides the list in turn.
    if (!lista->isHidden()) {
        lista->hide();
        return;
    }
    CargarOtrosEmpleados();
    UbicarOtrosEmpleados();
    lista->show();
    lista->raise();
    lista->setFocus();
}

void TfrmLiquidacionesIndividuales::CargarOtrosEmpleados() {
    QListWidget* lista = ui->lstboxOtrosEmpleados;
    const QComboBox* empleados = ui->cbbElegirEmpleado;
    lista->clear();
    // The placeholder is copied too but gets no key, so clicking it does nothing
    // (lstboxOtrosEmpleadosClick).
    for (int entrada = 0; entrada < empleados->count(); ++entrada) {
        auto* item = new QListWidgetItem(empleados->itemText(entrada), lista);
        // The key, not the text, tells the employees apart: two of them may read the same.
        if (entrada > 0 && entrada - 1 < IdsEmpleados_.size())
            item->setData(Qt::UserRole, IdsEmpleados_.at(entrada - 1));
    }
}

void TfrmLiquidacionesIndividuales::UbicarOtrosEmpleados() {
    // Above the totals, which stay in sight, and in line with the copy button.
    const int izquierda = ui->spbtnLiquidacionOtroEmpleado->mapTo(this, QPoint(0, 0)).x();
    // Bottom edge 4 pixels above the totals, height between 0 and 260; with base 500 and the tabs
    // at 300 the list spans 300 to 500.
    const int base = ui->edTotalRemuneracion->mapTo(this, QPoint(0, 0)).y() - 4;
    const int alto = std::clamp(base - ui->pcLiquidacionIndividual->mapTo(this, QPoint(0, 0)).y(), 0, 260);
    ui->lstboxOtrosEmpleados->setGeometry(izquierda, base - alto, ui->cbbElegirEmpleado->width(), alto);
}

void TfrmLiquidacionesIndividuales::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // Moves the open list with the window.
    if (!ui->lstboxOtrosEmpleados->isHidden())
        UbicarOtrosEmpleados();
}

// A copy refused with ECopiaRecibo is told and leaves the lines unread; other exceptions reach
// Intentar.
template <typename Reemplazo> void TfrmLiquidacionesIndividuales::ReemplazarRecibo(Reemplazo&& reemplazo) {
    Intentar([this, &reemplazo] {
        // What is typed in the grid belongs to a line the replacement deletes: it is stored first,
        // so it is not stored later onto a line that is gone.
        grilla_->ConfirmarEdicion();
        std::vector<TFalloCalculo> fallos;
        try {
            fallos = reemplazo();
        } catch (const ECopiaRecibo& e) {
            MostrarInformacion(this, e.Mensaje());
            return;
        }
        // Read again after the replacement, then totals and any computation failures.
        FiltrarRecibosGrid(IdPersonal_, IdLiquidacion_, IdEmpresa_);
        CalcularTotales();
        MostrarFallos(fallos);
    });
}

void TfrmLiquidacionesIndividuales::lstboxOtrosEmpleadosClick(QListWidgetItem* entrada) {
    const QVariant clave = entrada != nullptr ? entrada->data(Qt::UserRole) : QVariant();
    // Only entries with a key copy; the placeholder does not.
    if (!clave.isValid())
        return;
    ui->lstboxOtrosEmpleados->hide();
    // The copied lines were computed in the copy itself: a recalculation would only try the
    // failed ones again and tell them twice.
    ReemplazarRecibo([this, idPersonal = clave.toInt()] {
        return copia_.CopiarReciboDeEmpleado(Recibo(), idPersonal).Fallos;
    });
}

void TfrmLiquidacionesIndividuales::OlvidarOtrasLiquidaciones() {
    // An employee's earlier runs take a probe of every run of the company: read at every arrow,
    // they would make the arrow slower with every month closed.
    QComboBox* combo = ui->cbbElegirLiquidacion;
    // Left as is when it already holds only the placeholder.
    if (combo->count() != 1 || combo->itemText(0) != TCopiaRecibo::TextoSinLiquidacion()) {
        combo->clear();
        combo->addItem(TCopiaRecibo::TextoSinLiquidacion());
    }
    IdsLiquidaciones_.clear();
    // Read later only when there is an employee; without one the combo keeps just the placeholder.
    otrasPorLeer_ = IdPersonal_ > 0;
}

bool TfrmLiquidacionesIndividuales::eventFilter(QObject* objeto, QEvent* evento) {
    // The close box of the main window this window is embedded in ends the program without
    // closing it: what is typed is stored first, or the program stays open with it.
    if (evento->type() == QEvent::Close && objeto == window() && objeto != this &&
        !ConfirmarLineaAntesDeCambiar()) {
        evento->ignore();
        return true;
    }
    // Runs are read once per employee: CargarOtrasLiquidaciones clears otrasPorLeer_.
    if (objeto == ui->cbbElegirLiquidacion && otrasPorLeer_) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // Before the combo opens its list or moves to another entry.
            Intentar([this] { CargarOtrasLiquidaciones(); });
            break;
        default:
            break;
        }
    }
    // The event goes on to the combo after the runs are loaded.
    return QWidget::eventFilter(objeto, evento);
}

void TfrmLiquidacionesIndividuales::CargarOtrasLiquidaciones() {
    QStringList textos{TCopiaRecibo::TextoSinLiquidacion()};
    QList<int> ids;
    // Without an employee only the placeholder is listed.
    if (IdPersonal_ > 0) {
        for (const TLiquidacionAnterior& liquidacion : copia_.OtrasLiquidaciones(Recibo())) {
            textos.append(TCopiaRecibo::TextoLiquidacion(liquidacion.FechaPago));
            ids.append(liquidacion.IdLiquidacion);
        }
    }
    otrasPorLeer_ = false;
    QComboBox* combo = ui->cbbElegirLiquidacion;
    combo->clear();
    combo->addItems(textos);
    // Entry i + 1 of the combo stands for IdsLiquidaciones_[i].
    IdsLiquidaciones_ = ids;
}

void TfrmLiquidacionesIndividuales::cbbElegirLiquidacionSelect() {
    const int indice = ui->cbbElegirLiquidacion->currentIndex();
    // Needs a real employee and a real run entry; the placeholder does nothing.
    if (ui->cbbElegirEmpleado->currentIndex() <= 0 || indice <= 0 || indice - 1 >= IdsLiquidaciones_.size())
        return;
    if (!ConfirmarLineaAntesDeCambiar()) {
        // A refused pending edit leaves the receipt and puts the combo back on its placeholder.
        ui->cbbElegirLiquidacion->setCurrentIndex(0);
        return;
    }
    // Imported lines keep their amounts: none is left to compute.
    ReemplazarRecibo([this, idLiquidacion = IdsLiquidaciones_.at(indice - 1)] {
        copia_.CopiarReciboDeLiquidacion(Recibo(), idLiquidacion);
        return std::vector<TFalloCalculo>();
    });
}

void TfrmLiquidacionesIndividuales::spbtnSalirClick() {
    // The pending edit decides first; refused, the window stays with everything loaded.
    if (!ConfirmarLineaAntesDeCambiar())
        return;
    // The in-memory lists are emptied and closed before the window closes.
    Intentar([this] { CerrarEmbargosYAsociaciones(); });
    close();
}

void TfrmLiquidacionesIndividuales::closeEvent(QCloseEvent* evento) {
    // Another module window opening closes this one: what is typed is stored first, or the window
    // stays with it.
    if (!ConfirmarLineaAntesDeCambiar()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

bool TfrmLiquidacionesIndividuales::event(QEvent* evento) {
    // On reparenting or showing, the filter moves from the previously watched window to the
    // current top-level one; none when this window is itself top-level.
    if (evento->type() == QEvent::ParentChange || evento->type() == QEvent::Show) {
        // vigilada_ is a QPointer, so it reads as null once the watched window is destroyed.
        if (vigilada_ != nullptr)
            vigilada_->removeEventFilter(this);
        vigilada_ = window() != this ? window() : nullptr;
        if (vigilada_ != nullptr)
            vigilada_->installEventFilter(this);
    }
    return QWidget::event(evento);
}
