/*
 * Drives the employee-schedules window: three read-only grids over the departments, personnel and
 * employee-schedules tables, chained together. Choosing a department filters the personnel table
 * to that department and the active company, and choosing an employee reloads that employee's
 * assignments, ordered by ORDEN. The chain runs from the tables' current-row signals, so every way
 * of reaching a row refreshes the lists below it. Unassigning goes through the schedule rules and
 * then refreshes the list. Assigning opens a separate window, for one employee or for a whole
 * department, and its HorarioAsignado signal refreshes the assignments.
 */
#include "companies/uhorariosempleados.h"

#include "companies/uasignarhorariosempleado.h"
#include "companies/ventanasasistencia.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/widgets/binder.h"
#include "ui_uhorariosempleados.h"

#include <QMenu>

namespace {

const QString kIdPersonal = QStringLiteral("ID_PERSONAL");

} // namespace

TfrmHorariosEmpleados::TfrmHorariosEmpleados(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmHorariosEmpleados>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    VentanaFija(this);
    // Read once here: the employee filter and department assignments use this company for the
    // window's whole life.
    idEmpresa_ = datos_.TraerEmpresaActiva();
    // Another window may have narrowed the employees on the server; the filter below is ours.
    datos_.RestaurarFiltroPersonal();
    // The assignments name their schedules through this list; another clerk may have added one.
    datos_.ibtbHorarios->refresh();

    PrepararGrilla(ui->grdDepartamentos, datos_.ibtbDepartamentos, {QStringLiteral("DESCRIPCION")});
    PrepararGrilla(ui->grdEmpleados, datos_.ibtbPersonal,
                   {QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto")});
    PrepararGrilla(ui->grdHorariosAsignados, datos_.ibtbHorariosEmpleados,
                   {QStringLiteral("DESCRIPCION"), QStringLiteral("FECHA_INICIO"),
                    QStringLiteral("FECHA_FINAL"), QStringLiteral("ORDEN")},
                   {QStringLiteral("Descripción"), QStringLiteral("Fecha Inicio"),
                    QStringLiteral("Fecha Final"), QStringLiteral("Orden")});
    const std::pair<data::Dataset*, QTableView*> enlaces[] = {
        {datos_.ibtbDepartamentos, ui->grdDepartamentos},
        {datos_.ibtbPersonal, ui->grdEmpleados},
        {datos_.ibtbHorariosEmpleados, ui->grdHorariosAsignados}};
    for (const auto& [tabla, grilla] : enlaces) {
        // Each binder is parented to the window, so it is deleted with it.
        auto* enlace = new widgets::Binder(*tabla, this);
        enlace->setAutoEdit(false);
        enlace->bind(grilla);
    }

    // Following the tables rather than the grids' clicks and keys: the mouse, the arrow keys and
    // Tab all reach a row through them.
    connect(datos_.ibtbDepartamentos, &data::Dataset::currentRowChanged, this,
            &TfrmHorariosEmpleados::departamentoElegido);
    connect(datos_.ibtbPersonal, &data::Dataset::currentRowChanged, this,
            &TfrmHorariosEmpleados::empleadoElegido);

    auto* menuDep = new QMenu(this);
    menuDep->setObjectName(QStringLiteral("menuDep"));
    QAction* agregarDep = menuDep->addAction(QStringLiteral("Agregar Horario a Departamento"));
    agregarDep->setObjectName(QStringLiteral("mnuItAgregarHorarioDep"));
    connect(agregarDep, &QAction::triggered, this, [this] { mnuItAgregarHorarioDepClick(); });
    connect(ui->grdDepartamentos, &QWidget::customContextMenuRequested, this,
            [this, menuDep](const QPoint& punto) {
                // The signal gives a position in viewport coordinates, so it is mapped from the
                // viewport, not the grid, before the menu pops up.
                menuDep->popup(ui->grdDepartamentos->viewport()->mapToGlobal(punto));
            });

    connect(ui->btnAsigHorario, &QPushButton::clicked, this, [this] { btnAsigHorarioClick(); });
    connect(ui->btnDesasigHorario, &QPushButton::clicked, this,
            &TfrmHorariosEmpleados::btnDesasigHorarioClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &QWidget::close);

    // Run once by hand so the lists match the current department before any row change arrives; it
    // goes on to load the employee's assignments.
    departamentoElegido();
}

TfrmHorariosEmpleados::~TfrmHorariosEmpleados() = default;

void TfrmHorariosEmpleados::FiltrarEmpleadosDepartamento(int id) {
    data::Table& personal = *datos_.ibtbPersonal;
    // The filter is switched off around the change of expression and switched on again afterwards.
    // For example, department 7 of company 3 gives "ID_DEPARTAMENTO = 7 and ID_EMPRESA = 3". No
    // status column is tested, so inactive employees stay listed.
    personal.setFiltered(false);
    personal.setFilter(QStringLiteral("ID_DEPARTAMENTO = %1 and ID_EMPRESA = %2").arg(id).arg(idEmpresa_));
    personal.setFiltered(true);
}

void TfrmHorariosEmpleados::CargarHorariosEmpleado(int id) {
    data::Table& asignaciones = *datos_.ibtbHorariosEmpleados;
    // The employee id is bound to :idem. The table is opened only the first time; a table already
    // open is not opened again.
    asignaciones.setStatement(
        QStringLiteral("select * from horarios_empleados he where he.id_empleado = :idem order by he.orden"),
        {{QStringLiteral("idem"), id}});
    if (!asignaciones.isOpen())
        asignaciones.open();
}

void TfrmHorariosEmpleados::departamentoElegido() {
    const data::Table& departamentos = *datos_.ibtbDepartamentos;
    try {
        // With no department row the filter uses id 0.
        FiltrarEmpleadosDepartamento(
            departamentos.currentRow() < 0 ? 0 : departamentos.asInt(QStringLiteral("ID_DEPARTAMENTOS")));
        // Called directly rather than waiting for the personnel table's row signal after
        // refiltering.
        empleadoElegido();
    } catch (const std::exception& e) {
        // Errors are shown here, not thrown, because these methods run from signal handlers.
        MostrarError(this, e);
    }
}

void TfrmHorariosEmpleados::empleadoElegido() {
    const data::Table& personal = *datos_.ibtbPersonal;
    try {
        CargarHorariosEmpleado(personal.currentRow() < 0 ? 0 : personal.asInt(kIdPersonal));
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmHorariosEmpleados::btnDesasigHorarioClick() {
    data::Table& asignaciones = *datos_.ibtbHorariosEmpleados;
    if (asignaciones.currentRow() < 0)
        return;
    // The current row's employee, schedule and ORDEN are passed to the rules, and the list is
    // refreshed only when the rules do not throw.
    const int empleado = asignaciones.asInt(QStringLiteral("ID_EMPLEADO"));
    try {
        reglas_.DesasignarHorario(empleado, asignaciones.asInt(QStringLiteral("ID_HORARIO")),
                                  asignaciones.asInt(QStringLiteral("ORDEN")));
        asignaciones.refresh();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// Builds the assignment window of the given kind but neither shows it nor tells it whom to assign;
// the callers do both. It returns null, with the error shown, if construction throws.
TfrmAsignacionHorariosEmpleados* TfrmHorariosEmpleados::abrirAsignacion(quint8 tipo) {
    TfrmAsignacionHorariosEmpleados* ventana = nullptr;
    try {
        ventana = new TfrmAsignacionHorariosEmpleados(datos_, this);
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return nullptr;
    }
    // The window deletes itself on close, so the returned pointer is valid only until then.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->SetTipoAsignacion(tipo);
    connect(ventana, &TfrmAsignacionHorariosEmpleados::HorarioAsignado, this, [this] {
        try {
            datos_.ibtbHorariosEmpleados->refresh();
        } catch (const std::exception& e) {
            MostrarError(this, e);
        }
    });
    return ventana;
}

TfrmAsignacionHorariosEmpleados* TfrmHorariosEmpleados::btnAsigHorarioClick() {
    const data::Table& personal = *datos_.ibtbPersonal;
    if (personal.currentRow() < 0) {
        MostrarInformacion(this, QStringLiteral("No hay un empleado elegido para asignarle el horario."));
        return nullptr;
    }
    TfrmAsignacionHorariosEmpleados* ventana =
        abrirAsignacion(TfrmAsignacionHorariosEmpleados::AsignarEmpleado);
    if (ventana != nullptr) {
        ventana->SetIdEmpleado(personal.asInt(kIdPersonal));
        ventana->show();
    }
    return ventana;
}

TfrmAsignacionHorariosEmpleados* TfrmHorariosEmpleados::mnuItAgregarHorarioDepClick() {
    const data::Table& departamentos = *datos_.ibtbDepartamentos;
    // An active company of 0 is treated like having no department chosen, since the department
    // assignment needs both ids.
    if (departamentos.currentRow() < 0 || idEmpresa_ == 0) {
        MostrarInformacion(this, QStringLiteral("No hay un departamento elegido para asignarle el horario."));
        return nullptr;
    }
    TfrmAsignacionHorariosEmpleados* ventana =
        abrirAsignacion(TfrmAsignacionHorariosEmpleados::AsignarDepartamento);
    if (ventana != nullptr) {
        ventana->SetDepartamento(departamentos.asInt(QStringLiteral("ID_DEPARTAMENTOS")), idEmpresa_);
        ventana->show();
    }
    return ventana;
}
