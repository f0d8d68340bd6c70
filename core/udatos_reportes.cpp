// The report tables of the data module and the report objects that print them.

#include "core/udatos.h"

#include "core/consultageneral.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Display patterns applied by declararColumnas to every currency column and every date or datetime
// column.
const QString kPatronImporte = QStringLiteral("###,##0.00");
const QString kPatronFecha = QStringLiteral("dd/mm/yyyy");
// The variable name a layout asks for to get the active company's name; armar compares it after
// trimming.
const QString kVariableEmpresa = QStringLiteral("EMPRESA");

// Read on a query of its own: a report is shown in the middle of a window's work, and the
// general queries may hold what that window still reads.
QString razonSocialEmpresaActiva(TdmSueldos& datos) {
    // The id comes from TraerEmpresaActiva, which gives 0 when no company is active; then no row
    // is found and the name is empty.
    const int empresa = datos.TraerEmpresaActiva();
    const auto consulta = datos.NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("SELECT RAZON_SOCIAL FROM EMPRESAS WHERE ID_EMPRESA = :idem"));
    consulta->bind(QStringLiteral("idem"), empresa);
    consulta->open();
    // An empty text when the company row does not exist.
    return consulta->eof() ? QString() : consulta->value(0).toString();
}

// One column to declare. largo matters only for text columns; the others leave it at 0.
struct ColumnaReporte {
    const char* nombre;
    data::ColumnType tipo;
    int largo = 0;
};

// Columns are added in list order, so the order of each initializer list is the column order of
// its table.
void declararColumnas(data::MemTable& tabla, std::initializer_list<ColumnaReporte> columnas) {
    for (const ColumnaReporte& c : columnas) {
        const QString nombre = QString::fromLatin1(c.nombre);
        tabla.addColumn(nombre, c.tipo, c.largo);
        // What the layouts show, whatever the machine's settings: dates "dd/mm/yyyy" (the date
        // columns hold days, never times) and amounts "###,##0.00".
        if (c.tipo == data::ColumnType::Date || c.tipo == data::ColumnType::DateTime)
            tabla.setDisplayPattern(nombre, kPatronFecha);
        else if (c.tipo == data::ColumnType::Currency)
            tabla.setDisplayPattern(nombre, kPatronImporte);
    }
}

} // namespace

// Declares the columns of every report table, hooks the computed description of the garnishment
// table, opens the tables and links the detail datasets to frDSReportes. Columns must exist before
// a table is opened.
void TdmSueldos::definirTablasReporte() {
    using data::ColumnType;
    vTabla1.setObjectName(QStringLiteral("vTabla1"));
    declararColumnas(vTabla1, {{"ID", ColumnType::Integer},
                               {"cod_interno", ColumnType::Text, 40},
                               {"nombres", ColumnType::Text, 50},
                               {"primer_apellido", ColumnType::Text, 30},
                               {"segundo_apellido", ColumnType::Text, 30},
                               {"numero_documento", ColumnType::Text, 40},
                               {"fecha_ingreso", ColumnType::Date},
                               {"cantTardias", ColumnType::Integer},
                               {"cantAusenInjust", ColumnType::Integer},
                               {"cantAusenJustifica", ColumnType::Integer},
                               {"cantDiasIncapa", ColumnType::Integer},
                               {"cantDiasVacaci", ColumnType::Integer},
                               // what the payment reports list for the employee, in all
                               {"totalPagos", ColumnType::Currency}});

    vTablaDetalles.setObjectName(QStringLiteral("vTablaDetalles"));
    declararColumnas(vTablaDetalles, {{"ID_PERSONAL", ColumnType::Integer},
                                      {"incapacidadesNoAviso", ColumnType::Text, 15},
                                      {"incapacidadesFechaEntrada", ColumnType::DateTime},
                                      {"incapacidadesFechaSalida", ColumnType::DateTime},
                                      {"incapacidadesDias", ColumnType::Integer},
                                      {"vacacionesFechaSalida", ColumnType::DateTime},
                                      {"vacacionesFechaEntrada", ColumnType::DateTime},
                                      {"vacacionesDias", ColumnType::Integer},
                                      {"vacacionesDiasRestantes", ColumnType::Integer},
                                      {"vacacionesComentarios", ColumnType::Text, 255},
                                      {"ausenciasFecha", ColumnType::DateTime},
                                      {"ausenciasJustificada", ColumnType::Text, 15},
                                      {"ausenciasComentarios", ColumnType::Text, 255},
                                      {"asistenciaFecha", ColumnType::DateTime},
                                      {"asistenciaHora", ColumnType::Text, 45},
                                      {"asistenciaEstadoMarcacion", ColumnType::Text, 25}});

    vtDetallePagosEmbargos.setObjectName(QStringLiteral("vtDetallePagosEmbargos"));
    declararColumnas(vtDetallePagosEmbargos, {{"idPersonal", ColumnType::Integer},
                                              {"iIdLiquidacion", ColumnType::Integer},
                                              {"currMonto", ColumnType::Currency},
                                              {"Saldo_Actual", ColumnType::Currency},
                                              {"Fecha", ColumnType::Date},
                                              {"idEmbargo", ColumnType::Integer},
                                              // the period the run paid, for the reader
                                              {"PERIODO_LIQUIDADO", ColumnType::Text, 40}});
    // The garnishment table object is narrowed to one employee by the windows that show it, so
    // the description is read from the database and not looked up there.
    vtDetallePagosEmbargos.addCalculatedColumn(QStringLiteral("DESCRIPCION"), ColumnType::Text, 200);
    // The handler runs once per row the table computes and fills DESCRIPCION through a cached
    // database read.
    vtDetallePagosEmbargos.setCalculateHandler(
        [this](data::CalcRow& f) { vtDetallePagosEmbargosCalcFields(f); });
    // Any reset of the rows empties the cache, so a reloaded set reads descriptions again instead
    // of reusing old ones.
    connect(&vtDetallePagosEmbargos, &data::Dataset::rowsReset, this,
            [this] { descripcionesEmbargo_.clear(); });

    vtDetallePagosAsociacion.setObjectName(QStringLiteral("vtDetallePagosAsociacion"));
    declararColumnas(vtDetallePagosAsociacion, {{"idPersonal", ColumnType::Integer},
                                                {"Fecha_Pago", ColumnType::Date},
                                                {"Asociacion", ColumnType::Text, 40},
                                                {"Monto", ColumnType::Currency},
                                                {"PERIODO_LIQUIDADO", ColumnType::Text, 40}});

    vtDetalleReporteGeneralPagos.setObjectName(QStringLiteral("vtDetalleReporteGeneralPagos"));
    declararColumnas(vtDetalleReporteGeneralPagos, {{"idEmpleado", ColumnType::Integer},
                                                    // a concept code is up to 10 characters
                                                    {"Item", ColumnType::Text, 10},
                                                    {"Concepto", ColumnType::Text, 100},
                                                    {"ImporteRemuneracion", ColumnType::Currency},
                                                    {"ImporteNoRemunerativo", ColumnType::Currency},
                                                    {"ImporteDescuento", ColumnType::Currency},
                                                    {"ImporteAsignacion", ColumnType::Currency}});

    // Tables are opened only after all their columns are declared.
    vTabla1.open();
    vTablaDetalles.open();
    vtDetallePagosEmbargos.open();
    vtDetalleReporteGeneralPagos.open();

    // Each detail dataset is tied to frDSReportes by pairing the master's ID with the detail's own
    // employee column. That column is ID_PERSONAL here, idPersonal or idEmpleado for the others.
    frDSReportes.addDetail(QStringLiteral("frDSDetalles"), frDSDetalles, QStringLiteral("ID"),
                           QStringLiteral("ID_PERSONAL"));
    frDSReportes.addDetail(QStringLiteral("fsDSDetallePagosEmbargo"), fsDSDetallePagosEmbargo,
                           QStringLiteral("ID"), QStringLiteral("idPersonal"));
    frDSReportes.addDetail(QStringLiteral("frDetalleReporteGeneralPagos"), frDetalleReporteGeneralPagos,
                           QStringLiteral("ID"), QStringLiteral("idEmpleado"));
    frDSReportes.addDetail(QStringLiteral("frDSDetallePagosAsociacion"), frDSDetallePagosAsociacion,
                           QStringLiteral("ID"), QStringLiteral("idPersonal"));
}

void TdmSueldos::vtDetallePagosEmbargosCalcFields(data::CalcRow& fila) {
    const QVariant embargo = fila.value(QStringLiteral("idEmbargo"));
    // With no garnishment id, or no attached database, the description is left null and no query
    // runs.
    if (embargo.isNull() || !ibDbSueldos.isAttached()) {
        fila.setValue(QStringLiteral("DESCRIPCION"), QVariant());
        return;
    }
    const int id = static_cast<int>(data::toLongLong(embargo));
    // Each id is read from the database at most once between row resets. Later rows with the same
    // id reuse the cached text.
    auto conocida = descripcionesEmbargo_.constFind(id);
    if (conocida == descripcionesEmbargo_.cend()) {
        const auto consulta = NuevaConsultaLectura();
        consulta->setSql(QStringLiteral("SELECT DESCRIPCION FROM EMBARGOS_EMPLEADOS WHERE ID_EMBARGO = :id"));
        consulta->bind(QStringLiteral("id"), id);
        consulta->open();
        // A garnishment deleted since its payment was recorded has no description.
        conocida =
            descripcionesEmbargo_.insert(id, consulta->eof() ? QString() : consulta->value(0).toString());
    }
    // An empty description, whether it was stored empty or the garnishment is gone, is shown as
    // null rather than as an empty text.
    fila.setValue(QStringLiteral("DESCRIPCION"), conocida->isEmpty() ? QVariant() : QVariant(*conocida));
}

// ---- report objects

void TdmSueldos::TObjetoReporte::CargarDesdeArchivo(const QString& archivo, const QString& mensajeFalta) {
    // Any previously loaded layout is dropped before loading starts.
    formato_.reset();
    // A relative name is looked up in the reportes folder under the program folder. For example,
    // asistencia.rep becomes <program folder>/reportes/asistencia.rep. An absolute path is used as
    // given.
    const QString ruta = QFileInfo(archivo).isAbsolute()
                             ? archivo
                             : QDir(datos_.CarpetaPrograma()).filePath(QStringLiteral("reportes/") + archivo);
    const QFileInfo info(ruta);
    // The layout loader receives the file name and its folder separately, together with the
    // message to use when the file is not there.
    formato_ = report::Layout::load(info.fileName(), info.absolutePath(), mensajeFalta);
}

report::Renderer TdmSueldos::TObjetoReporte::armar() {
    // Every output method goes through armar, so all of them throw MissingLayout until
    // CargarDesdeArchivo has loaded a layout.
    if (!formato_)
        throw report::Error(report::Error::Kind::MissingLayout,
                            QStringLiteral("No hay un formato de reporte cargado."));
    // A report table still closed reads as one without rows.
    for (data::MemTable* tabla : {&datos_.vTabla1, &datos_.vTablaDetalles, &datos_.vtDetallePagosEmbargos,
                                  &datos_.vtDetallePagosAsociacion, &datos_.vtDetalleReporteGeneralPagos})
        tabla->open();
    // A fresh renderer is built on each call. The company name and the window variables are
    // therefore read again for every preview, export, print or HTML.
    report::Renderer renderer(*formato_);
    // Datasets are registered under the names the layouts refer to them by.
    renderer.addDataset(QStringLiteral("frDSReportes"), datos_.frDSReportes);
    renderer.addDataset(QStringLiteral("frDSDetalles"), datos_.frDSDetalles);
    renderer.addDataset(QStringLiteral("fsDSDetallePagosEmbargo"), datos_.fsDSDetallePagosEmbargo);
    renderer.addDataset(QStringLiteral("frDSDetallePagosAsociacion"), datos_.frDSDetallePagosAsociacion);
    renderer.addDataset(QStringLiteral("frDetalleReporteGeneralPagos"), datos_.frDetalleReporteGeneralPagos);
    // Every report names the company it is about, whichever window filled it; a window's own
    // variable of that name comes first.
    renderer.setVariables([&datos = datos_, conVariables = conVariables_,
                           empresa = datos_.ibDbSueldos.isAttached() ? razonSocialEmpresaActiva(datos_)
                                                                     : QString()](const QString& nombre) {
        QVariant valor;
        // The window's variable list is consulted only when this report object was set up to use
        // it.
        if (conVariables)
            datos.reporteAsistenciaGetValue(nombre, valor);
        // The company name is the fallback only when no non-empty value came back. For example, "
        // EMPRESA " with nothing from the list gives the name read when the renderer was built.
        if (valor.toString().isEmpty() && nombre.trimmed() == kVariableEmpresa)
            return empresa;
        // Any other unanswered name gives an empty text.
        return valor.toString();
    });
    return renderer;
}

void TdmSueldos::TObjetoReporte::MostrarReporte(QWidget* padre) {
    armar().preview(padre);
}

void TdmSueldos::TObjetoReporte::MostrarReporte(QWidget* padre, report::MessageHandler avisar) {
    armar().preview(padre, std::move(avisar));
}

int TdmSueldos::TObjetoReporte::ExportarPdf(const QString& ruta) {
    return armar().exportPdf(ruta);
}

int TdmSueldos::TObjetoReporte::Imprimir(QPrinter& impresora) {
    return armar().print(impresora);
}

// Returns only the body HTML of the rendered report.
QString TdmSueldos::TObjetoReporte::PrepararReporte() {
    return armar().bodyHtml();
}
