/*
 * Run-history window: three read-only grids over the data module's run, employee and receipt-line
 * table objects, with THistoricoReglas doing every query and change. Choosing a run moves its
 * table object and empties the receipt. Choosing an employee moves his table object and loads the
 * receipt of the current run and employee. reciboMostrado_ remembers that pair, so a repeated
 * click does not query again. Filters reload the lists through Intentar, which turns exceptions
 * into message boxes. The pop-up actions go through Actuar: confirm, act, reload both lists, empty
 * the receipt, report.
 */
#include "payroll/uhistoricoliquidaciones.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "payroll/uemisionpagosempleados.h"
#include "platform/data/tablemodel.h"

#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"
#include "ui_uhistoricoliquidaciones.h"

#include <QHeaderView>
#include <QMenu>

// Any std::exception is shown and swallowed, so the caller goes on. Callers that must know whether
// the call worked set a flag inside the lambda, as SeguirGrilla and MostrarRecibo do.
template <typename F> void TfrmHistoricoLiquidaciones::Intentar(F&& hacer) {
    try {
        hacer();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

TfrmHistoricoLiquidaciones::TfrmHistoricoLiquidaciones(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmHistoricoLiquidaciones>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmHistoricoLiquidaciones"));

    modeloLiquidaciones_ = new data::TableModel(datos_.dsLiquidaciones, this);
    modeloLiquidaciones_->setColumns({QStringLiteral("DescripcionFecha")},
                                     {QStringLiteral("Pagos Realizados:")});
    modeloEmpleados_ = new data::TableModel(datos_.dsPersonal, this);
    modeloEmpleados_->setColumns({QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto")},
                                 {QStringLiteral("Código"), QStringLiteral("Nombre")});
    modeloRecibo_ = new data::TableModel(datos_.dsHistoricoRecibos, this);
    modeloRecibo_->setColumns({QStringLiteral("ITEM"), QStringLiteral("CONCEPTO"), QStringLiteral("CANTIDAD"),
                               QStringLiteral("IMPPARCIAL"), QStringLiteral("ImporteRemuneracion"),
                               QStringLiteral("ImporteNoRemunerativo"), QStringLiteral("ImporteDescuento"),
                               QStringLiteral("ImporteAsignacion")},
                              {QStringLiteral("Código"), QStringLiteral("Concepto"),
                               QStringLiteral("Cantidad"), QStringLiteral("Importe"),
                               QStringLiteral("Remuneración"), QStringLiteral("No Remunerativo"),
                               QStringLiteral("Descuento"), QStringLiteral("Asignación")});
    // The grids only display; every change goes through the pop-up actions.
    for (data::TableModel* modelo : {modeloLiquidaciones_, modeloEmpleados_, modeloRecibo_})
        modelo->setReadOnly(true);
    ui->grdLiquidaciones->setModel(modeloLiquidaciones_);
    ui->grdEmpleados->setModel(modeloEmpleados_);
    ui->grdRecibo->setModel(modeloRecibo_);
    for (QTableView* grilla : {ui->grdLiquidaciones, ui->grdEmpleados, ui->grdRecibo})
        grilla->verticalHeader()->setVisible(false);
    for (QTableView* grilla : {ui->grdLiquidaciones, ui->grdEmpleados})
        grilla->horizontalHeader()->setStretchLastSection(true);
    // Every column as wide as its caption and its texts: the concept shows its whole description
    // and no column takes room it does not need.
    ui->grdRecibo->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A run chosen by the clerk empties the receipt until an employee is chosen; an employee chosen
    // with the mouse or the keys shows his receipt, so the lines always belong to the highlighted row.
    SeguirGrilla(ui->grdLiquidaciones, modeloLiquidaciones_, [this] { OlvidarRecibo(); });
    SeguirGrilla(ui->grdEmpleados, modeloEmpleados_, [this] { grdEmpleadosCellClick(); });
    // Whoever reloads the runs or the employees (this window's filters, or a dialog that shares
    // the employee table object, such as the employee search of the payments report), the receipt
    // shown belonged to the lists before.
    for (data::TableModel* lista : {modeloLiquidaciones_, modeloEmpleados_})
        connect(lista, &QAbstractItemModel::modelReset, this, &TfrmHistoricoLiquidaciones::OlvidarRecibo);

    // Enter in a run date applies the run filter, which also filters the employees again. Enter in
    // an entry date applies only the employee filter.
    for (widgets::DateEdit* fecha : {ui->eddtFechaPgDesde, ui->eddtFechaPgHasta})
        connect(fecha, &widgets::DateEdit::returnPressed, this,
                &TfrmHistoricoLiquidaciones::btnAplicarFiltroLiquidacionesClick);
    for (widgets::DateEdit* fecha : {ui->eddtFechaInDesde, ui->eddtFechaInHasta})
        connect(fecha, &widgets::DateEdit::returnPressed, this,
                &TfrmHistoricoLiquidaciones::btnAplicarFiltroPersonalClick);
    // The search boxes read what is typed as their columns read it: a text longer than any
    // employee's is refused naming the box, not sent to the server.
    widgets::declareFilterField(ui->edCodigo, *datos_.ibtbPersonal, QStringLiteral("COD_INTERNO"));
    widgets::declareFilterField(ui->edNombres, *datos_.ibtbPersonal, QStringLiteral("NOMBRES"));
    widgets::declareFilterField(ui->edApellidos, *datos_.ibtbPersonal, QStringLiteral("PRIMER_APELLIDO"));
    for (QLineEdit* texto : {ui->edNombres, ui->edApellidos, ui->edCodigo})
        connect(texto, &QLineEdit::returnPressed, this,
                &TfrmHistoricoLiquidaciones::btnAplicarFiltroPersonalClick);

    connect(ui->btnAplicarFiltroLiquidaciones, &QPushButton::clicked, this,
            &TfrmHistoricoLiquidaciones::btnAplicarFiltroLiquidacionesClick);
    connect(ui->btnVerTodoLiquidaciones, &QPushButton::clicked, this,
            &TfrmHistoricoLiquidaciones::btnVerTodoLiquidacionesClick);
    connect(ui->btnAplicarFiltroPersonal, &QPushButton::clicked, this,
            &TfrmHistoricoLiquidaciones::btnAplicarFiltroPersonalClick);
    connect(ui->btnVerTodoPersonal, &QPushButton::clicked, this,
            &TfrmHistoricoLiquidaciones::btnVerTodoPersonalClick);
    // currentRowChanged does not fire for a click on the row already current, so this signal
    // covers that case. grdEmpleadosCellClick skips the pair already shown, which also makes the
    // click that did change the row harmless.
    connect(ui->grdEmpleados, &QTableView::clicked, this, &TfrmHistoricoLiquidaciones::grdEmpleadosCellClick);
    connect(ui->mnuItReactivarLiquidacion, &QAction::triggered, this,
            &TfrmHistoricoLiquidaciones::mnuItReactivarLiquidacionClick);
    connect(ui->mnuItEliminarLiquidacion, &QAction::triggered, this,
            &TfrmHistoricoLiquidaciones::mnuItEliminarLiquidacionClick);
    connect(ui->mnuItEliminarRecibo, &QAction::triggered, this,
            &TfrmHistoricoLiquidaciones::mnuItEliminarReciboClick);
    connect(ui->btnReportes, &QToolButton::clicked, this, &TfrmHistoricoLiquidaciones::btnReportesClick);
    connect(ui->spbtnSalir1, &QToolButton::clicked, this, &TfrmHistoricoLiquidaciones::spbtnSalir1Click);

    // Each request builds a fresh menu from the form's actions. The signal's point is in viewport
    // coordinates, hence the mapping through the viewport.
    const auto conMenu = [this](QTableView* grilla, QList<QAction*> acciones) {
        connect(grilla, &QWidget::customContextMenuRequested, this,
                [this, grilla, acciones](const QPoint& punto) {
                    QMenu menu(this);
                    menu.addActions(acciones);
                    menu.exec(grilla->viewport()->mapToGlobal(punto));
                });
    };
    conMenu(ui->grdLiquidaciones, {ui->mnuItReactivarLiquidacion, ui->mnuItEliminarLiquidacion});
    conMenu(ui->grdEmpleados, {ui->mnuItEliminarRecibo});

    // Filled at construction, so the lists are loaded before the window is first shown.
    FormCreate();
}

TfrmHistoricoLiquidaciones::~TfrmHistoricoLiquidaciones() = default;

void TfrmHistoricoLiquidaciones::FormCreate() {
    // Runs first, because FiltrarPersonal reads the id of the run then current; the receipt is
    // emptied last.
    MostrarLiquidacionesCerradas();
    FiltrarPersonal();
    VaciarRecibo();
    // The run filter starts on today for both dates.
    ui->eddtFechaPgDesde->setDate(QDate::currentDate());
    ui->eddtFechaPgHasta->setDate(QDate::currentDate());
    // The entry dates start empty: a filter on entry dates of today would hide nearly everyone.
    ui->eddtFechaInDesde->clearDate();
    ui->eddtFechaInHasta->clearDate();
}

// The grid follows its table object's row, and choosing a row in the grid moves the table object
// and then calls `elegida`.
void TfrmHistoricoLiquidaciones::SeguirGrilla(QTableView* grilla, data::TableModel* modelo,
                                              std::function<void()> elegida) {
    data::Dataset* tabla = modelo->dataset();
    // Only an open table object with a current row among the fetched rows is marked; otherwise the
    // grid's current index is left as it is.
    const auto marcar = [grilla, tabla] {
        if (tabla->isOpen() && tabla->currentRow() >= 0 && tabla->currentRow() < tabla->fetchedRowCount())
            grilla->setCurrentIndex(grilla->model()->index(tabla->currentRow(), 0));
    };
    // After a reload the grid marks the table object's row. The resulting currentRowChanged has
    // the same row and is skipped below.
    connect(modelo, &QAbstractItemModel::modelReset, grilla, marcar);
    connect(grilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, tabla, elegida = std::move(elegida)](const QModelIndex& actual) {
                // The grid marking the table object's own row after a reload is no choice.
                if (!actual.isValid() || actual.row() == tabla->currentRow())
                    return;
                bool movida = false;
                // If moveTo throws, Intentar shows the error, movida stays false and `elegida` is
                // not called.
                Intentar([&] { movida = tabla->moveTo(actual.row()); });
                if (movida)
                    elegida();
            });
}

int TfrmHistoricoLiquidaciones::IdLiquidacionSeleccionada() const {
    data::Dataset& tabla = *datos_.dsLiquidaciones;
    // The id is read from the table object's current row; a closed or empty table gives 0.
    return tabla.isOpen() && !tabla.isEmpty() ? tabla.asInt(QStringLiteral("ID_LIQUIDACION")) : 0;
}

int TfrmHistoricoLiquidaciones::IdPersonalSeleccionado() const {
    data::Dataset& tabla = *datos_.dsPersonal;
    return tabla.isOpen() && !tabla.isEmpty() ? tabla.asInt(QStringLiteral("ID_PERSONAL")) : 0;
}

// ---- lists

void TfrmHistoricoLiquidaciones::MostrarLiquidacionesCerradas() {
    Intentar([&] { reglas_.MostrarLiquidacionesCerradas(datos_.TraerEmpresaActiva()); });
}

void TfrmHistoricoLiquidaciones::FiltrarLiquidaciones() {
    Intentar([&] {
        reglas_.FiltrarLiquidaciones(datos_.TraerEmpresaActiva(), ui->eddtFechaPgDesde->date(),
                                     ui->eddtFechaPgHasta->date());
    });
}

void TfrmHistoricoLiquidaciones::FiltrarPersonal() {
    Intentar([&] {
        // The employees are narrowed to the chosen run; with no run listed, 0 is passed.
        reglas_.FiltrarPersonal(IdLiquidacionSeleccionada(),
                                {ui->eddtFechaInDesde->nullableDate(), ui->eddtFechaInHasta->nullableDate(),
                                 ui->edNombres->text(), ui->edApellidos->text(), ui->edCodigo->text()});
    });
}

void TfrmHistoricoLiquidaciones::MostrarTodoPersonal() {
    Intentar([&] { reglas_.MostrarTodoPersonal(datos_.TraerEmpresaActiva()); });
}

void TfrmHistoricoLiquidaciones::MostrarRecibo() {
    // The ids are read before the call. reciboMostrado_ changes only if MostrarRecibo did not
    // throw, so after a failed load the pair differs and the next click tries again.
    const int personal = IdPersonalSeleccionado();
    const int liquidacion = IdLiquidacionSeleccionada();
    Intentar([&] {
        reglas_.MostrarRecibo(personal, liquidacion);
        reciboMostrado_ = {liquidacion, personal};
    });
}

void TfrmHistoricoLiquidaciones::VaciarRecibo() {
    // Cleared before the call, so the record says empty even if emptying the table object fails.
    reciboMostrado_ = {};
    Intentar([&] { reglas_.VaciarRecibo(); });
}

void TfrmHistoricoLiquidaciones::OlvidarRecibo() {
    data::Dataset& lineas = *datos_.dsHistoricoRecibos;
    // Example: with the pair at zeros and the line table open and empty, no query runs and only
    // the totals are redone. A closed table or one holding lines is emptied through reglas_.
    if (reciboMostrado_ != ReciboMostrado{} || !lineas.isOpen() || !lineas.isEmpty())
        VaciarRecibo();
    // Always recomputed, so the total boxes follow whatever the line table now holds.
    CalcularTotalesRecibo();
}

void TfrmHistoricoLiquidaciones::CalcularTotalesRecibo() {
    const TTotalesPorTipo totales = THistoricoReglas::CalcularTotalesRecibo(*datos_.dsHistoricoRecibos);
    ui->edImpRemuneracion->setText(totales.Remuneracion.format());
    ui->edImpNoRemunerativo->setText(totales.NoRemunerativo.format());
    ui->edImpDescuento->setText(totales.Descuento.format());
    ui->edImpAsignacion->setText(totales.Asignacion.format());
    ui->edImpTotal->setText(totales.Total().format());
}

// ---- handlers

// Each list reloaded empties the receipt until the clerk chooses an employee (see the
// constructor).
void TfrmHistoricoLiquidaciones::btnAplicarFiltroLiquidacionesClick() {
    // A date that cannot be committed, or a search text refused by takeTypedFields, stops before
    // any reload. The text boxes are checked here too because FiltrarPersonal reads them.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    QVariantList textos;
    if (!widgets::takeTypedFields({ui->edCodigo, ui->edNombres, ui->edApellidos}, textos))
        return;
    // Runs are filtered first, so the employee filter uses the run that is current after the
    // reload.
    FiltrarLiquidaciones();
    FiltrarPersonal();
}

void TfrmHistoricoLiquidaciones::btnVerTodoLiquidacionesClick() {
    MostrarLiquidacionesCerradas();
}

void TfrmHistoricoLiquidaciones::btnAplicarFiltroPersonalClick() {
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    QVariantList textos;
    if (!widgets::takeTypedFields({ui->edCodigo, ui->edNombres, ui->edApellidos}, textos))
        return;
    FiltrarPersonal();
}

void TfrmHistoricoLiquidaciones::btnVerTodoPersonalClick() {
    MostrarTodoPersonal();
}

void TfrmHistoricoLiquidaciones::grdEmpleadosCellClick() {
    // A click on a new row has shown its receipt as the row was chosen.
    if (reciboMostrado_ == ReciboMostrado{IdLiquidacionSeleccionada(), IdPersonalSeleccionado()})
        return;
    MostrarRecibo();
    // Totals follow the lines just loaded, or the lines still held if the load failed.
    CalcularTotalesRecibo();
}

template <typename P, typename F> void TfrmHistoricoLiquidaciones::Actuar(P&& pregunta, F&& accion) {
    // With no run or no employee listed there is nothing to act on, and no question is asked.
    if (IdLiquidacionSeleccionada() == 0 || IdPersonalSeleccionado() == 0)
        return;
    TResultadoHistorico resultado;
    try {
        // A refusal is told before anything is asked.
        if (MostrarMensaje(this, pregunta(), QMessageBox::Information, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return;
        resultado = accion();
    } catch (const EHistorico& e) {
        MostrarError(this, e.Mensaje());
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // Both lists are reloaded even if the action removed the current run. Each reload goes through
    // Intentar, so a failure is shown and the steps after it still run.
    MostrarLiquidacionesCerradas();
    MostrarTodoPersonal();
    // The lines shown may be gone, also when a list could not be read again.
    OlvidarRecibo();
    // A warning from the action follows the success text after a blank line; a refresh error comes
    // after it in a box of its own.
    QString hecho = QStringLiteral("Proceso realizado con exito!!!");
    if (!resultado.Aviso.isEmpty())
        hecho += QStringLiteral("\n\n") + resultado.Aviso;
    MostrarInformacion(this, hecho);
    if (!resultado.ErrorRefresco.isEmpty())
        MostrarError(this, resultado.ErrorRefresco);
}

void TfrmHistoricoLiquidaciones::mnuItReactivarLiquidacionClick() {
    // The id is taken before the question, and both lambdas use that same value.
    const int liquidacion = IdLiquidacionSeleccionada();
    Actuar([&] { return reglas_.PreguntaReactivar(liquidacion); },
           [&] { return reglas_.ReactivarLiquidacion(liquidacion); });
}

void TfrmHistoricoLiquidaciones::mnuItEliminarLiquidacionClick() {
    const int liquidacion = IdLiquidacionSeleccionada();
    Actuar([&] { return reglas_.PreguntaEliminarLiquidacion(liquidacion); },
           [&] { return reglas_.EliminarLiquidacion(liquidacion); });
}

void TfrmHistoricoLiquidaciones::mnuItEliminarReciboClick() {
    const int liquidacion = IdLiquidacionSeleccionada();
    const int personal = IdPersonalSeleccionado();
    // The question names only the run, while the deletion uses both the run and the employee.
    Actuar([&] { return reglas_.PreguntaEliminarRecibo(liquidacion); },
           [&] { return reglas_.EliminarReciboEmpleado(liquidacion, personal); });
}

void TfrmHistoricoLiquidaciones::btnReportesClick() {
    // Modal and on the stack: the report works on the same data module and is destroyed when
    // closed.
    TfrmEmisionPagosEmpleados reporte(datos_, this);
    reporte.exec();
}

void TfrmHistoricoLiquidaciones::spbtnSalir1Click() {
    close();
}
