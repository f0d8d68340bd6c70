#include "personnel/uimportacionasistenciaprn.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/data/table.h"

#include "ui_uimportacionasistenciaprn.h"

#include <QEvent>
#include <QIntValidator>

#include <functional>

#include <utility>
#include <vector>

namespace {

// Runs `alSalir` whenever the box loses the focus, whatever it holds (a validator keeps
// editingFinished from firing on an empty box).
class SalidaDeCaja : public QObject {
public:
    SalidaDeCaja(QLineEdit& caja, std::function<void()> alSalir)
        : QObject(&caja), alSalir_(std::move(alSalir)) {
        caja.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::FocusOut)
            alSalir_();
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> alSalir_;
};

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
    ui->edCaracterSeparador->setMaxLength(1);
    ui->edValorMarcEntrada->setMaxLength(10);
    ui->edValorMarcSalida->setMaxLength(10);
    ui->edFormatoFechaArchivo->setMaxLength(20);
    ui->edFormatoHoraArchivo->setMaxLength(20);

    auto* numeros = new QIntValidator(-9999, 9999, this);
    for (QLineEdit* caja : {ui->edCantColumnas, ui->edCodEmpleado, ui->edCodEmpleado1, ui->edFechaMarcacion,
                            ui->edFechaMarcacion1, ui->edHoraMarcacion, ui->edHoraMarcacion1,
                            ui->edTipoMarcacion, ui->edTipoMarcacion1}) {
        caja->setValidator(numeros);
        new SalidaDeCaja(*caja, [caja] { edExit(*caja); });
    }
    new SalidaDeCaja(*ui->edValorMarcEntrada, [this] { edValorMarcEntradaExit(); });
    new SalidaDeCaja(*ui->edValorMarcSalida, [this] { edValorMarcSalidaExit(); });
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
        QRect zona = frameGeometry();
        zona.moveCenter(principal->window()->frameGeometry().center());
        move(zona.topLeft());
    }
    QWidget::showEvent(event);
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
    if (conf.isEmpty()) {
        MostrarInformacion(this,
                           QStringLiteral("No existe la configuración de importación en la base de datos."));
        return;
    }
    const auto texto = [&](const char* columna) {
        return conf.columnIndex(QLatin1String(columna)) < 0 ? QString()
                                                            : conf.asString(QLatin1String(columna));
    };
    const std::vector<std::pair<QLineEdit*, const char*>> cajas = {
        {ui->edCaracterSeparador, "CARACTER_SEPARADOR"}, {ui->edCantColumnas, "CANTIDAD_COLUMNAS"},
        {ui->edCodEmpleado, "P_COD_EMPLEADO"},           {ui->edCodEmpleado1, "T_COD_EMPLEADO"},
        {ui->edFechaMarcacion, "P_FECHA_MARCACION"},     {ui->edFechaMarcacion1, "T_FECHA_MARCACION"},
        {ui->edHoraMarcacion, "P_HORA_MARCACION"},       {ui->edHoraMarcacion1, "T_HORA_MARCACION"},
        {ui->edTipoMarcacion, "P_TIPO_MARCACION"},       {ui->edTipoMarcacion1, "T_TIPO_MARCACION"},
        {ui->edValorMarcEntrada, "VALOR_MARC_ENTRADA"},  {ui->edValorMarcSalida, "VALOR_MARC_SALIDA"},
        {ui->edFormatoFechaArchivo, "FORMATO_FECHA"},    {ui->edFormatoHoraArchivo, "FORMATO_HORA"},
    };
    for (const auto& [caja, columna] : cajas)
        caja->setText(texto(columna));
    ui->DBCheckBox1->setChecked(texto("ENCIERRA_COMILLAS") == QLatin1String("S"));
    const int formato = conf.asInt(QStringLiteral("FORMATO_ARCHIVO"));
    ui->cbbFormatoArchivo->setCurrentIndex(formato == 1 ? 1 : 0);
    cbbFormatoArchivoSelect(ui->cbbFormatoArchivo->currentIndex());
}

void TfrmImportacionAsistenciaPRN::cbbFormatoArchivoSelect(int indice) {
    ui->pgFormatosArchivos->setCurrentIndex(indice);
}

void TfrmImportacionAsistenciaPRN::edExit(QLineEdit& caja) {
    if (caja.text().trimmed().isEmpty() || caja.text().toInt() <= 0)
        caja.setText(QStringLiteral("1"));
}

void TfrmImportacionAsistenciaPRN::edValorMarcEntradaExit() {
    if (ui->edValorMarcEntrada->text().isEmpty())
        ui->edValorMarcEntrada->setText(QStringLiteral("E"));
}

void TfrmImportacionAsistenciaPRN::edValorMarcSalidaExit() {
    if (ui->edValorMarcSalida->text().isEmpty())
        ui->edValorMarcSalida->setText(QStringLiteral("S"));
}

void TfrmImportacionAsistenciaPRN::btnAceptarClick() {
    for (QLineEdit* caja : {ui->edCantColumnas, ui->edCodEmpleado, ui->edCodEmpleado1, ui->edFechaMarcacion,
                            ui->edFechaMarcacion1, ui->edHoraMarcacion, ui->edHoraMarcacion1,
                            ui->edTipoMarcacion, ui->edTipoMarcacion1})
        edExit(*caja);
    edValorMarcEntradaExit();
    edValorMarcSalidaExit();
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
        const auto numero = [](QLineEdit* caja) { return QVariant(caja->text().toInt()); };
        conf.edit();
        conf.setValue(QStringLiteral("FORMATO_ARCHIVO"), ui->cbbFormatoArchivo->currentIndex());
        conf.setValue(QStringLiteral("CARACTER_SEPARADOR"), ui->edCaracterSeparador->text().isEmpty()
                                                                ? QVariant()
                                                                : QVariant(ui->edCaracterSeparador->text()));
        conf.setValue(QStringLiteral("ENCIERRA_COMILLAS"),
                      ui->DBCheckBox1->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        conf.setValue(QStringLiteral("CANTIDAD_COLUMNAS"), numero(ui->edCantColumnas));
        conf.setValue(QStringLiteral("P_COD_EMPLEADO"), numero(ui->edCodEmpleado));
        conf.setValue(QStringLiteral("T_COD_EMPLEADO"), numero(ui->edCodEmpleado1));
        conf.setValue(QStringLiteral("P_FECHA_MARCACION"), numero(ui->edFechaMarcacion));
        conf.setValue(QStringLiteral("T_FECHA_MARCACION"), numero(ui->edFechaMarcacion1));
        conf.setValue(QStringLiteral("P_HORA_MARCACION"), numero(ui->edHoraMarcacion));
        conf.setValue(QStringLiteral("T_HORA_MARCACION"), numero(ui->edHoraMarcacion1));
        conf.setValue(QStringLiteral("P_TIPO_MARCACION"), numero(ui->edTipoMarcacion));
        conf.setValue(QStringLiteral("T_TIPO_MARCACION"), numero(ui->edTipoMarcacion1));
        conf.setValue(QStringLiteral("VALOR_MARC_ENTRADA"), ui->edValorMarcEntrada->text());
        conf.setValue(QStringLiteral("VALOR_MARC_SALIDA"), ui->edValorMarcSalida->text());
        conf.setValue(QStringLiteral("FORMATO_FECHA"), ui->edFormatoFechaArchivo->text().trimmed());
        conf.setValue(QStringLiteral("FORMATO_HORA"), ui->edFormatoHoraArchivo->text().trimmed());
        conf.post();
    } catch (const std::exception& e) {
        if (conf.isEditing())
            conf.cancel();
        MostrarError(this, e);
        return;
    }
    close();
}
