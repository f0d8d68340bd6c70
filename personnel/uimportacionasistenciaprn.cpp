/*
 * Edits the stored configuration for importing attendance files. FormShow loads its first row into
 * the boxes each time the window is shown. Aceptar checks every box by its column, refuses equal
 * entry and exit values, writes all the values back in one edit and closes. cajasConColumna is the
 * single list pairing boxes with columns, used to declare, fill and save them.
 */
#include "personnel/uimportacionasistenciaprn.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/data/table.h"
#include "platform/widgets/typedfield.h"

#include "ui_uimportacionasistenciaprn.h"

#include <utility>
#include <vector>

namespace {

// Shown in the format B memo as a sample line.
const QString kEjemploFormatoB =
    QStringLiteral("\"00001\"\t\"JUAN PEREZ SOLIS\"\t\"20111203\"\t\"0815N\"\t\"1433N\"\t\t\t\t\t\"AUSENCIA "
                   "INJUSTIFICADA\"");

} // namespace

TfrmImportacionAsistenciaPRN::TfrmImportacionAsistenciaPRN(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmImportacionAsistenciaPRN>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmImportacionAsistenciaPRN"));
    // A window of the main window's, kept above it.
    setWindowFlags(Qt::Dialog);
    ui->memoFormatoB->setPlainText(kEjemploFormatoB);
    // Every box is read by its column's rule on "Aceptar": a text that is no value of it is
    // refused naming the box, never cut, dropped or replaced by a default. Positions, lengths and
    // the marks' values are needed to read a file; the separator and the layouts may be empty.
    data::Table& conf = *datos_.ibtbConfCSV;
    for (const auto& [caja, columna] : cajasConColumna()) {
        const bool requerida = caja != ui->edCaracterSeparador && caja != ui->edFormatoFechaArchivo &&
                               caja != ui->edFormatoHoraArchivo;
        widgets::declareField(caja, conf, QLatin1String(columna), requerida);
    }
    // Four boxes share the caption "Largo:"; a refusal names which one.
    ui->edCodEmpleado1->setAccessibleName(QStringLiteral("Largo Codigo Empleado"));
    ui->edFechaMarcacion1->setAccessibleName(QStringLiteral("Largo Fecha Marcación"));
    ui->edHoraMarcacion1->setAccessibleName(QStringLiteral("Largo Hora Marcación"));
    ui->edTipoMarcacion1->setAccessibleName(QStringLiteral("Largo Tipo Marcación"));
    // activated fires only on the clerk's choice, so FormShow switches the page itself after
    // setting the index.
    connect(ui->cbbFormatoArchivo, &QComboBox::activated, this,
            &TfrmImportacionAsistenciaPRN::cbbFormatoArchivoSelect);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmImportacionAsistenciaPRN::btnAceptarClick);
    widgets::setNoBorderIcons(this);
}

TfrmImportacionAsistenciaPRN::~TfrmImportacionAsistenciaPRN() = default;

void TfrmImportacionAsistenciaPRN::showEvent(QShowEvent* event) {
    // A window of its own, left to the window manager, may open half off the screen; over the
    // middle of the main window it is where the clerk looks and fits whole.
    if (QWidget* principal = parentWidget()) {
        // Only the position changes: the frame keeps its size and is centred on the main window's
        // frame.
        QRect zona = frameGeometry();
        zona.moveCenter(principal->window()->frameGeometry().center());
        move(zona.topLeft());
    }
    QWidget::showEvent(event);
    // The configuration is reloaded on every show, which discards edits left in a window closed
    // without Aceptar.
    FormShow();
}

void TfrmImportacionAsistenciaPRN::FormShow() {
    data::Table& conf = *datos_.ibtbConfCSV;
    try {
        if (!conf.isOpen())
            conf.open();
        conf.refresh();
        conf.first();
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // With no row the boxes keep what they already held, and btnAceptarClick refuses to save as
    // well.
    if (conf.isEmpty()) {
        MostrarInformacion(this,
                           QStringLiteral("No existe la configuración de importación en la base de datos."));
        return;
    }
    // A column the table lacks reads as empty text instead of failing.
    const auto texto = [&](const char* columna) {
        return conf.columnIndex(QLatin1String(columna)) < 0 ? QString()
                                                            : conf.asString(QLatin1String(columna));
    };
    for (const auto& [caja, columna] : cajasConColumna())
        caja->setText(texto(columna));
    // Only "S" ticks the box; any other value, empty included, leaves it unticked.
    ui->DBCheckBox1->setChecked(texto("ENCIERRA_COMILLAS") == QLatin1String("S"));
    const int formato = conf.asInt(QStringLiteral("FORMATO_ARCHIVO"));
    // Only a stored 1 picks the second format; any other value shows the first.
    ui->cbbFormatoArchivo->setCurrentIndex(formato == 1 ? 1 : 0);
    cbbFormatoArchivoSelect(ui->cbbFormatoArchivo->currentIndex());
}

void TfrmImportacionAsistenciaPRN::cbbFormatoArchivoSelect(int indice) {
    ui->pgFormatosArchivos->setCurrentIndex(indice);
}

// Box order is the order of saving, because btnAceptarClick writes value i to column i. The boxes
// ending in 1 (the T_ columns) hold lengths, and their partners (the P_ columns) hold positions.
std::vector<std::pair<QLineEdit*, const char*>> TfrmImportacionAsistenciaPRN::cajasConColumna() const {
    return {{ui->edCaracterSeparador, "CARACTER_SEPARADOR"}, {ui->edCantColumnas, "CANTIDAD_COLUMNAS"},
            {ui->edCodEmpleado, "P_COD_EMPLEADO"},           {ui->edCodEmpleado1, "T_COD_EMPLEADO"},
            {ui->edFechaMarcacion, "P_FECHA_MARCACION"},     {ui->edFechaMarcacion1, "T_FECHA_MARCACION"},
            {ui->edHoraMarcacion, "P_HORA_MARCACION"},       {ui->edHoraMarcacion1, "T_HORA_MARCACION"},
            {ui->edTipoMarcacion, "P_TIPO_MARCACION"},       {ui->edTipoMarcacion1, "T_TIPO_MARCACION"},
            {ui->edValorMarcEntrada, "VALOR_MARC_ENTRADA"},  {ui->edValorMarcSalida, "VALOR_MARC_SALIDA"},
            {ui->edFormatoFechaArchivo, "FORMATO_FECHA"},    {ui->edFormatoHoraArchivo, "FORMATO_HORA"}};
}

void TfrmImportacionAsistenciaPRN::btnAceptarClick() {
    const auto cajas = cajasConColumna();
    QList<QWidget*> controles;
    for (const auto& [caja, columna] : cajas)
        controles.append(caja);
    QVariantList valores;
    // A refusal stops here, before the table is touched.
    if (!widgets::takeTypedFields(controles, valores))
        return;
    // Compared as typed text, so "1" and "01" count as different.
    if (ui->edValorMarcEntrada->text() == ui->edValorMarcSalida->text()) {
        MostrarInformacion(this, QStringLiteral("Los valores de entrada y de salida deben ser distintos."));
        return;
    }
    data::Table& conf = *datos_.ibtbConfCSV;
    try {
        if (conf.isEmpty()) {
            MostrarInformacion(
                this, QStringLiteral("No existe la configuración de importación en la base de datos."));
            return;
        }
        conf.edit();
        // The combo index is stored as the format, 0 or 1, matching how FormShow reads it back.
        conf.setValue(QStringLiteral("FORMATO_ARCHIVO"), ui->cbbFormatoArchivo->currentIndex());
        conf.setValue(QStringLiteral("ENCIERRA_COMILLAS"),
                      ui->DBCheckBox1->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        for (std::size_t i = 0; i < cajas.size(); ++i)
            conf.setValue(QLatin1String(cajas[i].second), valores.at(static_cast<qsizetype>(i)));
        conf.post();
    } catch (const std::exception& e) {
        // A failed write cancels the pending edit, so the row does not stay in edit mode for the
        // next attempt.
        if (conf.isEditing())
            conf.cancel();
        MostrarError(this, e);
        return;
    }
    // Reached only after a successful post; any refusal or error above keeps the window open.
    close();
}
