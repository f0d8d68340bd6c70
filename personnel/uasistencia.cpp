/*
 * Drives the attendance window: a grid over the data module's attendance dataset, with filters and
 * actions on marks. Marks can be filtered by a date range or by year, month and week, plus
 * employee code and names. The actions add, change, delete and justify marks, and import or export
 * them. Every list change goes through abrirLista, which resets the shared attendance table object
 * and opens a built statement. Writes use their own transactions and then refresh the table
 * objects that are open. The active company is read when the window is made, and both kinds of
 * import require it to be set.
 */
#include "personnel/uasistencia.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/filtroasistencia.h"
#include "personnel/hojacalculoventana.h"
#include "personnel/importacionreloj.h"
#include "personnel/justificacionreglas.h"
#include "personnel/marcasreglas.h"
#include "personnel/uemisionasistencias.h"
#include "personnel/ufichajustificacion.h"
#include "personnel/unuevamarca.h"
#include "personnel/uopcionesimportacion.h"
#include "platform/data/displayformat.h"
#include "platform/data/tablemodel.h"
#include "platform/data/values.h"
#include "platform/report/progress.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/typedfield.h"

#include "platform/data/table.h"
#include "ui_uasistencia.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

namespace {

// Builds a non-native open dialog for one existing file. The filter text holds several filters
// separated by ";;", which are split into the list QFileDialog expects.
QFileDialog* dialogoImportar(QWidget* padre, const QString& nombre, const QString& filtro, const QString& extension) {
    auto* dialogo = new QFileDialog(padre, QStringLiteral("Elija el archivo que desea importar"));
    dialogo->setObjectName(nombre);
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setNameFilters(filtro.split(QStringLiteral(";;")));
    dialogo->setDefaultSuffix(extension);
    return dialogo;
}

// Enter in a personal-data box applies the filter.
class FiltroConEnter : public QObject {
public:
    // Parented to the window, so it is destroyed with it.
    FiltroConEnter(TfrmAsistencia& ventana) : QObject(&ventana), ventana_(ventana) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            // Both the main Return key and the keypad Enter apply the filter. The event is
            // consumed so the box does not handle it as well.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                ventana_.AplicarFiltro();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    TfrmAsistencia& ventana_;
};

} // namespace

TfrmAsistencia::TfrmAsistencia(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmAsistencia>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAsistencia"));
    // The spreadsheet dialogs are made here, while the clock-file dialogs wait until they are
    // first needed.
    sdlgGuardarArchivos = CrearDialogoHojaCalculo(this, QStringLiteral("sdlgGuardarArchivos"),
                                                  QStringLiteral("Elija el nombre del archivo a guardar"), true);
    opdlgAbrirArchivos = CrearDialogoHojaCalculo(this, QStringLiteral("opdlgAbrirArchivos"),
                                                 QStringLiteral("Elija el archivo que desea importar"), false);

    // The model shows six dataset columns under the given captions. It is read-only so the grid
    // cannot edit marks; changes go through the menu actions.
    modelo_ = new data::TableModel(datos_.dsAsistencia, this);
    modelo_->setColumns({QStringLiteral("COD_INTERNO"), QStringLiteral("NombreCompleto"), QStringLiteral("FECHA"),
                         QStringLiteral("HORA_MARCA"), QStringLiteral("DescripcionTipoMarca"),
                         QStringLiteral("COMENTARIOS")},
                        {QStringLiteral("Codigo Empleado"), QStringLiteral("Empleado:"), QStringLiteral("Fecha Marca"),
                         QStringLiteral("Hora Marca"), QStringLiteral("Tipo de Marca"),
                         QStringLiteral("Justificacion Tardia (Si posee)")});
    modelo_->setReadOnly(true);
    ui->grdEmpresas->setModel(modelo_);
    ui->grdEmpresas->horizontalHeader()->setStretchLastSection(true);
    // Widths fixed rather than fitted: fitting would read every mark of a long list.
    ui->grdEmpresas->setColumnWidth(0, 120);
    ui->grdEmpresas->setColumnWidth(1, 260);

    ppGridAsistencia = new QMenu(this);
    ppGridAsistencia->setObjectName(QStringLiteral("ppGridAsistencia"));
    // Each context-menu action gets an object name and is connected to its member slot.
    const auto accion = [this](const char* nombre, const QString& texto, void (TfrmAsistencia::*manejador)()) {
        QAction* a = ppGridAsistencia->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        connect(a, &QAction::triggered, this, manejador);
    };
    accion("mitAgregarMarca", QStringLiteral("Agregar Marcacion Manual"), &TfrmAsistencia::mitAgregarMarcaClick);
    accion("mitModificarMarca", QStringLiteral("Modificar Marcacion"), &TfrmAsistencia::mitModificarMarcaClick);
    accion("mItEliminarMarcacion", QStringLiteral("Eliminar Marcación"), &TfrmAsistencia::mItEliminarMarcacionClick);
    accion("mitJustificarTardia", QStringLiteral("Justificar Tardia"), &TfrmAsistencia::mitJustificarTardiaClick);

    // Connections come before FormCreate, which fills the filter boxes and reads the active
    // company.
    conectar();
    FormCreate();
}

TfrmAsistencia::~TfrmAsistencia() = default;

void TfrmAsistencia::conectar() {
    connect(ui->btnAplicarFiltro, &QPushButton::clicked, this, &TfrmAsistencia::btnAplicarFiltroClick);
    // Enter in a date of the range filters, as in the other filter windows.
    for (widgets::DateEdit* fecha : {ui->eddtDesde, ui->eddtHasta})
        connect(fecha, &widgets::DateEdit::returnPressed, this, &TfrmAsistencia::btnAplicarFiltroClick);
    connect(ui->btnVerTodo, &QPushButton::clicked, this, &TfrmAsistencia::btnVerTodoClick);
    connect(ui->btnSalir, &QPushButton::clicked, this, &TfrmAsistencia::btnSalirClick);
    connect(ui->btnReportes, &QPushButton::clicked, this, &TfrmAsistencia::btnReportesClick);
    connect(ui->btnExportarHojaCalc, &QPushButton::clicked, this, &TfrmAsistencia::btnExportarHojaCalcClick);
    connect(ui->btnImportarHojaCalc, &QPushButton::clicked, this, &TfrmAsistencia::btnImportarHojaCalcClick);
    connect(ui->btnImportarBioClock, &QPushButton::clicked, this, &TfrmAsistencia::btnImportarBioClockClick);
    connect(ui->btnMarcacionManual, &QPushButton::clicked, this, &TfrmAsistencia::mitAgregarMarcaClick);
    connect(ui->grdEmpresas, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        ppGridAsistencia->popup(ui->grdEmpresas->viewport()->mapToGlobal(punto));
    });
    // The search boxes read what is typed as their columns read it: a text longer than any
    // employee's is refused naming the box, not sent to the server.
    widgets::declareFilterField(ui->edCodigo, *datos_.ibtbPersonal, QStringLiteral("COD_INTERNO"));
    widgets::declareFilterField(ui->edNombres, *datos_.ibtbPersonal, QStringLiteral("NOMBRES"));
    widgets::declareFilterField(ui->edApellidos, *datos_.ibtbPersonal, QStringLiteral("PRIMER_APELLIDO"));
    auto* enter = new FiltroConEnter(*this);
    for (QLineEdit* texto : {ui->edCodigo, ui->edNombres, ui->edApellidos})
        texto->installEventFilter(enter);
}

void TfrmAsistencia::FormCreate() {
    InicializarFiltros();
    try {
        // A failure is shown, and IdEmpresaActiva is not assigned by this call; the imports refuse
        // to run while it is 0.
        IdEmpresaActiva = datos_.TraerEmpresaActiva();
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmAsistencia::InicializarFiltros() {
    const QDate hoy = QDate::currentDate();
    // The week fields start at the week that holds today, and both ends of the date range start at
    // today.
    const asistencia::SemanaDelMes semana = asistencia::SemanaDe(hoy);
    ui->spedAnho->setText(QString::number(semana.anho));
    ui->spedMes->setText(QString::number(semana.mes));
    ui->spedSemana->setText(QString::number(semana.semana));
    ui->eddtDesde->setDate(hoy);
    ui->eddtHasta->setDate(hoy);
}

std::optional<int> TfrmAsistencia::numeroTecleado(QLineEdit* campo, int minimo, int maximo) {
    // A whole number as every typed number is read, within its bounds, or refused naming the box
    // with the text left as typed.
    const QString nombre = widgets::fieldCaption(campo);
    try {
        // coerceValue turns the text into an integer or throws. An empty box comes back null and
        // is refused, and checkRange refuses values outside the bounds. Refusals caught as
        // db::Error are shown on the box.
        const QVariant valor = data::coerceValue(campo->text(), data::ColumnType::Integer, 0, nombre);
        if (valor.isNull())
            throw data::ValidationError(QStringLiteral("El campo %1 debe tener un valor.").arg(nombre));
        data::checkRange(valor, minimo, maximo, nombre);
        return valor.toInt();
    } catch (const db::Error& e) {
        widgets::showFieldRefusal(campo, e.message());
        return std::nullopt;
    }
}

void TfrmAsistencia::btnAplicarFiltroClick() {
    // Typed dates are committed first; if one is refused, nothing is filtered.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    AplicarFiltro();
}

void TfrmAsistencia::AplicarFiltro() {
    QVariantList textos;
    // The three text boxes are taken through takeTypedFields, and a refused text stops the filter.
    if (!widgets::takeTypedFields({ui->edCodigo, ui->edNombres, ui->edApellidos}, textos))
        return;
    asistencia::FiltroAsistencia filtro;
    filtro.idEmpresa = IdEmpresaActiva;
    if (ui->rdnRangoFechas->isChecked()) {
        filtro.desde = ui->eddtDesde->date();
        filtro.hasta = ui->eddtHasta->date();
    } else {
        const auto anho = numeroTecleado(ui->spedAnho, 1900, 2100);
        // Each number is read only when the one before it was accepted, so only the first refused
        // box is flagged. For example, month 13 stops before the week is read. The week's upper
        // bound depends on the month and year.
        const auto mes = anho ? numeroTecleado(ui->spedMes, 1, 12) : std::nullopt;
        // A month has four or five weeks; none it lacks is taken.
        const auto semana =
            mes ? numeroTecleado(ui->spedSemana, 1, asistencia::SemanasDelMes(*mes, *anho)) : std::nullopt;
        if (!semana)
            return;
        // Week, month and year become a day range, so both branches leave the filter with desde
        // and hasta set.
        filtro.desde = asistencia::InicioSemana(*semana, *mes, *anho);
        filtro.hasta = asistencia::FinSemana(*semana, *mes, *anho);
    }
    filtro.codigo = ui->edCodigo->text();
    filtro.nombres = ui->edNombres->text();
    filtro.apellidos = ui->edApellidos->text();
    filtro.soloTardias = ui->chkFiltrarPorTardias->isChecked();
    try {
        abrirLista(asistencia::SentenciaFiltro(filtro));
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmAsistencia::btnVerTodoClick() {
    try {
        // This reads the active company again instead of using IdEmpresaActiva.
        abrirLista(asistencia::SentenciaTodas(datos_.TraerEmpresaActiva()));
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

// The shared table object reads the statement; a report's condition or filter left on it would
// narrow the list further, so both go.
void TfrmAsistencia::abrirLista(const asistencia::Sentencia& sentencia) {
    data::Table& marcas = *datos_.ibtbAsistencia;
    // The filter is switched off and the table closed before the condition and statement change,
    // so the next open reads only the new statement.
    marcas.setFiltered(false);
    marcas.close();
    marcas.clearCondition();
    marcas.setStatement(sentencia.sql, sentencia.parametros);
    marcas.open();
}

void TfrmAsistencia::btnSalirClick() {
    close();
}

void TfrmAsistencia::btnReportesClick() {
    TfrmEmisionAsistencias::Mostrar(datos_, this);
}

void TfrmAsistencia::btnExportarHojaCalcClick() {
    ExportarHojaCalculo();
}

void TfrmAsistencia::ExportarHojaCalculo() {
    ::ExportarHojaCalculo(this, *sdlgGuardarArchivos, datos_, TipoHoja::Asistencia, *datos_.ibtbAsistencia);
}

QString TfrmAsistencia::CrearHojaDesdePlantilla() {
    return ::CrearHojaDesdePlantilla(this, *sdlgGuardarArchivos, datos_, TipoHoja::Asistencia);
}

void TfrmAsistencia::btnImportarHojaCalcClick() {
    if (IdEmpresaActiva == 0) {
        MostrarInformacion(this, QStringLiteral("No hay ninguna empresa activa: elija una antes de importar marcas."));
        return;
    }
    QString archivo;
    {
        TfrmOpcionesImportacion opciones(this);
        // The options dialog lives only in this block. The callback lets the chooser create a
        // sheet from the template.
        archivo = ElegirHojaAImportar(this, opciones, *opdlgAbrirArchivos, [this] { CrearHojaDesdePlantilla(); });
    }
    if (!archivo.isEmpty())
        ImportarHojaCalculo(archivo);
}

void TfrmAsistencia::ImportarHojaCalculo(const QString& archivo) {
    try {
        const auto resultado = HojaCalculo(datos_).ImportarMarcas(archivo, IdEmpresaActiva, PreguntarContinuar(this));
        MostrarInformacion(this, HojaCalculo::MensajeResultado(resultado, TipoHoja::Asistencia));
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
    // The list is filtered again whether the import succeeded or failed, so it shows whatever was
    // stored.
    btnAplicarFiltroClick();
}

// Returns the ID_ASISTENCIA of the grid's current row, or 0 when no row is current; callers treat
// 0 as no mark.
int TfrmAsistencia::MarcaSeleccionada() const {
    const QModelIndex actual = ui->grdEmpresas->currentIndex();
    if (!actual.isValid())
        return 0;
    const data::Dataset& marcas = *datos_.dsAsistencia;
    return marcas.value(actual.row(), marcas.columnIndex(QStringLiteral("ID_ASISTENCIA"))).toInt();
}

void TfrmAsistencia::mitAgregarMarcaClick() {
    ModificandoMarca = false;
    // For an add, ModificandoMarca is false and the dialog gets mark 0.
    TfrmNuevaMarca dialogo(datos_, *this, false, 0, this);
    dialogo.exec();
}

void TfrmAsistencia::mitModificarMarcaClick() {
    ModificandoMarca = true;
    // ModificandoMarca stays true while the dialog runs and is reset to false after it closes.
    TfrmNuevaMarca dialogo(datos_, *this, true, MarcaSeleccionada(), this);
    dialogo.exec();
    ModificandoMarca = false;
}

void TfrmAsistencia::mItEliminarMarcacionClick() {
    const int marca = MarcaSeleccionada();
    if (marca == 0)
        return;
    if (!Preguntar(this, QStringLiteral("Esta apunto de eliminar un registro de marca\r\n"
                                        "¿Desea continuar con la operación?")))
        return;
    try {
        // The deletion commits in its own write transaction. Only then are the justification and
        // attendance tables refreshed, and only those that are open.
        db::Transaction transaccion(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
        marcas::TRegistroMarcas(transaccion).EliminarMarca(marca);
        transaccion.commit();
        for (data::Table* tabla : {datos_.ibtbJustifiAsis, datos_.ibtbAsistencia}) {
            if (tabla->isOpen())
                tabla->refresh();
        }
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmAsistencia::mitJustificarTardiaClick() {
    JustificarTardia();
}

void TfrmAsistencia::JustificarTardia() {
    const int marca = MarcaSeleccionada();
    if (marca == 0)
        return;
    try {
        // A short read transaction checks whether the mark is already justified before the sheet
        // is opened.
        db::Transaction lectura(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
        if (justificaciones::MarcaJustificada(lectura, marca)) {
            MostrarMensaje(this, QStringLiteral("Esta tardia ya ha sido justificada"), QMessageBox::Information,
                           QMessageBox::Yes);
            return;
        }
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // The date comes from the same current row MarcaSeleccionada read and is used for the sheet's
    // title.
    const QModelIndex actual = ui->grdEmpresas->currentIndex();
    const QDate fecha = datos_.dsAsistencia->value(actual.row(), datos_.dsAsistencia->columnIndex(QStringLiteral("FECHA")))
                            .toDate();
    TfrmFichaJustificacion ficha(datos_, this);
    ficha.setWindowTitle(QStringLiteral("Justificación por Tardia Fecha: ") +
                         data::dateText(fecha));
    ficha.ModoJustificacion = justificaciones::kModoTardia;
    ficha.IdRegistro = marca;
    // Only an accepted sheet reloads the list, and it reloads through the unfiltered view.
    if (ficha.exec() == QDialog::Accepted)
        btnVerTodoClick();
}

void TfrmAsistencia::btnImportarBioClockClick() {
    ImportarArchivoReloj();
}

void TfrmAsistencia::ImportarArchivoReloj() {
    // Marks go to the active company's employees only; without one every line would be refused.
    if (IdEmpresaActiva == 0) {
        MostrarInformacion(this, QStringLiteral("No hay ninguna empresa activa: elija una antes de importar marcas."));
        return;
    }
    std::optional<reloj::ConfiguracionReloj> configuracion;
    try {
        // The clock configuration is read in its own transaction. A read failure or a missing
        // configuration stops before any file dialog is built.
        db::Transaction lectura(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
        configuracion = reloj::LeerConfiguracion(lectura);
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    if (!configuracion) {
        MostrarInformacion(this, QStringLiteral("No se ha configurado el formato de los archivos del reloj."));
        return;
    }
    // The file dialogs are made when first needed: they are slow to build and most openings of
    // the window import nothing.
    if (opndlgAbrirCSV == nullptr) {
        opndlgAbrirCSV = dialogoImportar(this, QStringLiteral("opndlgAbrirCSV"),
                                         QStringLiteral("Archivo de Datos CSV (*.csv)"), QStringLiteral("csv"));
        opndlgAbrirTextoPlano =
            dialogoImportar(this, QStringLiteral("opndlgAbrirTextoPlano"),
                            QStringLiteral("Archivo Texto Plano (*.txt);;Todos (*.*)"), QStringLiteral("txt"));
    }
    // Format B always uses the plain-text dialog. Format A uses the CSV dialog only when a
    // separator is configured. Any other format does nothing.
    if (configuracion->formatoArchivo == reloj::kFormatoB)
        importar(*opndlgAbrirTextoPlano, *configuracion);
    else if (configuracion->formatoArchivo == reloj::kFormatoA)
        importar(configuracion->separador.isEmpty() ? *opndlgAbrirTextoPlano : *opndlgAbrirCSV, *configuracion);
}

void TfrmAsistencia::importar(QFileDialog& dialogo, const reloj::ConfiguracionReloj& configuracion) {
    const bool elegido = dialogo.exec() == QDialog::Accepted;
    // A cancelled dialog and a blank path are reported the same way.
    const QString archivo = elegido ? dialogo.selectedFiles().value(0) : QString();
    if (archivo.trimmed().isEmpty()) {
        MostrarMensaje(this, QStringLiteral("No se seleccionó un archivo para importar"), QMessageBox::Question);
        return;
    }
    try {
        reloj::TImportadorReloj importador(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura(), IdEmpresaActiva);
        reloj::ResultadoImportacion resultado;
        {
            // A clock file can take minutes; Cancelar undoes the whole file.
            report::ProgressWindow progreso(this, QStringLiteral("Importar Archivo Reloj Biométrico"),
                                            QStringLiteral("Importando las marcas del archivo..."),
                                            QStringLiteral("Cancelar"));
            // The callback reports lines read against the total, and its return value tells the
            // importer whether to go on: false once Cancelar is pressed.
            importador.AlAvanzar([&progreso](const reloj::AvanceImportacion& avance) {
                progreso.setProgress(avance.leidos, avance.total,
                                     QStringLiteral("%L1 líneas leídas").arg(avance.lineas));
                return !progreso.wasCanceled();
            });
            // The progress window is destroyed when this block ends, before the refresh and the
            // summary.
            resultado = importador.ImportarArchivo(archivo, configuracion);
        }
        if (datos_.ibtbAsistencia->isOpen())
            datos_.ibtbAsistencia->refresh();
        MostrarInformacion(this, resultado.Resumen());
    } catch (const reloj::ErrorLectura& e) {
        MostrarError(this, e.texto());
    } catch (const std::exception& e) {
        MostrarError(this, QStringLiteral("No se importó ninguna marca del archivo.\n\n") + TextoError(e));
    }
}
