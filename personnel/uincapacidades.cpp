/*
 * Lists the disability certificates of the active company in a grid that shows the shared
 * disability dataset, and lets the clerk narrow them by a date range and by employee code, names
 * and first surname, or list them all again. The buttons and the grid's context menu lead to the
 * same add and view handlers. Both handlers open the certificate dialog modally. Afterwards the
 * rules read the company's whole list again, so a filter the clerk had applied no longer holds.
 * Errors raised by the rules are shown in a message box and never leave a handler.
 */
#include "personnel/uincapacidades.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/reglasincapacidades.h"
#include "personnel/ufichaincapacidad.h"
#include "personnel/ventanalicencias.h"

#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"
#include "ui_uincapacidades.h"

#include <QMenu>

TfrmIncapacidades::TfrmIncapacidades(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmIncapacidades>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmIncapacidades"));
    // The first list names the dataset's columns and the second the titles shown for them. Each
    // title belongs to the column at the same position, so a column added to one list needs its
    // title at the same place in the other.
    PrepararGrillaLicencias(*ui->grdIncapacidades, *datos_.dsIncapacidades,
                            {QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto"),
                             QStringLiteral("NO_AVISO"), QStringLiteral("CENTRO_ASISTENCIA"),
                             QStringLiteral("FECHA_EMISION"), QStringLiteral("FECHA_DESDE"),
                             QStringLiteral("FECHA_HASTA"), QStringLiteral("DiasIncapacidad")},
                            {QStringLiteral("Código"), QStringLiteral("Empleado:"), QStringLiteral("N° Aviso"),
                             QStringLiteral("Centro Asitencial"), QStringLiteral("Fecha Emisión"),
                             QStringLiteral("Salida"), QStringLiteral("Entrada"),
                             QStringLiteral("Dias Incapacidad")});

    // The menu is parented to the window, which owns it. Its two actions run the same handlers as
    // the add and view buttons below.
    ppIncapacidades = new QMenu(this);
    ppIncapacidades->setObjectName(QStringLiteral("ppIncapacidades"));
    QAction* agregar = ppIncapacidades->addAction(QStringLiteral("Agregar Comprobante de Incapacidad"));
    agregar->setObjectName(QStringLiteral("mitAgregarIncapacidad"));
    QAction* ver = ppIncapacidades->addAction(QStringLiteral("Ver Comprobante de Incapacidad"));
    ver->setObjectName(QStringLiteral("mitVerIncapacidad"));
    connect(agregar, &QAction::triggered, this, &TfrmIncapacidades::mitAgregarIncapacidadClick);
    connect(ver, &QAction::triggered, this, &TfrmIncapacidades::mitVerIncapacidadClick);
    connect(ui->grdIncapacidades, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        // customContextMenuRequested gives the click point in the viewport's coordinates, so the
        // point is mapped from the viewport, not from the grid, before the menu pops up at it.
        ppIncapacidades->popup(ui->grdIncapacidades->viewport()->mapToGlobal(punto));
    });

    // The search boxes read what is typed as their columns read it: a text longer than any
    // employee's is refused naming the box, not sent to the server.
    widgets::declareFilterField(ui->edCodigo, *datos_.ibtbPersonal, QStringLiteral("COD_INTERNO"));
    widgets::declareFilterField(ui->edNombres, *datos_.ibtbPersonal, QStringLiteral("NOMBRES"));
    widgets::declareFilterField(ui->edApellidos, *datos_.ibtbPersonal, QStringLiteral("PRIMER_APELLIDO"));
    // The helper is given the five filter fields and the filter button's own handler. Whatever it
    // triggers therefore passes through the same date and text checks as a click on the button.
    new FiltrarConEnter({ui->eddtDesde, ui->eddtHasta, ui->edCodigo, ui->edNombres, ui->edApellidos},
                        [this] { btnAplicarFiltroClick(); }, this);
    connect(ui->btnAplicarFiltro, &QPushButton::clicked, this, &TfrmIncapacidades::btnAplicarFiltroClick);
    connect(ui->btnVerTodo, &QPushButton::clicked, this, &TfrmIncapacidades::btnVerTodoClick);
    // The buttons and the menu actions share these handlers, so the two ways in cannot drift
    // apart.
    connect(ui->btnAgregarComprobante, &QPushButton::clicked, this, &TfrmIncapacidades::mitAgregarIncapacidadClick);
    connect(ui->btnVerComprobante, &QPushButton::clicked, this, &TfrmIncapacidades::mitVerIncapacidadClick);
    connect(ui->btnSalir, &QPushButton::clicked, this, &TfrmIncapacidades::btnSalirClick);
}

TfrmIncapacidades::~TfrmIncapacidades() = default;

// The active company is asked for at each call rather than kept from construction. A company
// change made after the window opened is therefore followed.
void TfrmIncapacidades::btnVerTodoClick() {
    try {
        incapacidades::VerTodas(datos_, datos_.TraerEmpresaActiva());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// Each failed step returns quietly because the helper has already told the clerk what is wrong.
// First every date edit on the window commits what is typed, then the three texts are checked
// against their columns, and only then is the filter run.
void TfrmIncapacidades::btnAplicarFiltroClick() {
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    QVariantList textos;
    if (!widgets::takeTypedFields({ui->edCodigo, ui->edNombres, ui->edApellidos}, textos))
        return;
    AplicarFiltro();
}

void TfrmIncapacidades::AplicarFiltro() {
    try {
        // The dates go as nullable values, so an empty date box sends a null. The three texts go
        // as typed, in the order code, names, first surname.
        incapacidades::Filtrar(datos_, datos_.TraerEmpresaActiva(), ui->eddtDesde->nullableDate(),
                               ui->eddtHasta->nullableDate(),
                               {ui->edCodigo->text(), ui->edNombres->text(), ui->edApellidos->text()});
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmIncapacidades::mitAgregarIncapacidadClick() {
    AgregarIncapacidad();
}

// The dialog lives on the stack for this call only. InicializarFechas runs before exec, and
// Modificando false makes the dialog store a new certificate.
void TfrmIncapacidades::AgregarIncapacidad() {
    TfrmFichaIncapacidad ficha(datos_, this);
    ficha.InicializarFechas();
    ficha.Modificando = false;
    // The list is read again only when a certificate was stored; a cancelled dialog leaves it as
    // it was.
    if (ficha.exec() == QDialog::Accepted)
        btnVerTodoClick();
}

void TfrmIncapacidades::mitVerIncapacidadClick() {
    VerIncapacidad();
}

void TfrmIncapacidades::VerIncapacidad() {
    data::Dataset& lista = *datos_.dsIncapacidades;
    // This moves the dataset to the grid's selected row, so the reads below come from that row.
    // When nothing is selected it stops with a notice and no dialog opens.
    if (!IrAFilaSeleccionada(*ui->grdIncapacidades, lista)) {
        MostrarInformacion(this, QStringLiteral("No hay ningún comprobante de incapacidad seleccionado."));
        return;
    }
    // The record copies every stored field of the row. NombreCompleto is a shown column, so it is
    // passed to the dialog separately as the caption.
    incapacidades::Incapacidad i;
    i.idIncapacidad = lista.asInt(QStringLiteral("ID_INCAPACIDAD"));
    i.idPersonal = lista.asInt(QStringLiteral("ID_PERSONAL"));
    i.noAviso = lista.asString(QStringLiteral("NO_AVISO"));
    i.centroAsistencia = lista.asString(QStringLiteral("CENTRO_ASISTENCIA"));
    i.medicoTratante = lista.asString(QStringLiteral("MEDICO_TRATANTE"));
    i.codigoMedico = lista.asString(QStringLiteral("CODIGO_MEDICO"));
    i.numeroSeguroSocial = lista.asString(QStringLiteral("NUMERO_SEGURO_SOCIAL"));
    i.fechaDesde = lista.asDate(QStringLiteral("FECHA_DESDE"));
    i.fechaHasta = lista.asDate(QStringLiteral("FECHA_HASTA"));
    i.fechaEmision = lista.asDate(QStringLiteral("FECHA_EMISION"));
    const QString nombre = lista.asString(QStringLiteral("NombreCompleto"));

    TfrmFichaIncapacidad ficha(datos_, this);
    ficha.MostrarIncapacidad(i, nombre);
    // Modificando true together with the certificate's key tells the dialog which stored row to
    // change.
    ficha.Modificando = true;
    ficha.IdIncapacidad = i.idIncapacidad;
    ficha.exec();
    // The list is read again however the dialog closed, because it may have stored a change.
    btnVerTodoClick();
}

void TfrmIncapacidades::btnSalirClick() {
    close();
}
