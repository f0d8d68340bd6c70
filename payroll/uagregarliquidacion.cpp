/*
 * Runs the new-run dialog. The constructor fills the month and year lists from the given date,
 * ties the date edits to the run table's columns and numbers the payment radios. The first show
 * sets the start values. Accept takes the typed dates, validates them with the month and year, and
 * has TCierreLiquidacion make the new run, closing the run remembered at construction.
 */
#include "payroll/uagregarliquidacion.h"
#include "platform/widgets/captionbar.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/data/displayformat.h"
#include "platform/widgets/typedfield.h"
#include "ui_uagregarliquidacion.h"

#include <QButtonGroup>
#include <QShowEvent>

TfrmAgregarLiquidacion::TfrmAgregarLiquidacion(TdmSueldos& datos, QWidget* parent, const QDate& hoy)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAgregarLiquidacion>()), datos_(datos), hoy_(hoy),
      idLiquidacionACerrar_(datos.TraerLiquidacionActiva()) {
    ui->setupUi(this);
    // A single border and no buttons on the title bar: the dialog ends through its own buttons.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    widgets::setNoBorderIcons(this);

    ui->cbbMes->addItems(TCierreLiquidacion::Meses());
    ui->cbbAnho->addItems(TCierreLiquidacion::AnhosPeriodo(hoy_.year()));
    // The run's dates take what their columns take, and both are needed.
    widgets::declareField(ui->eddtFechaDesde, *datos_.ibtbLiquidaciones, QStringLiteral("FECHA_DESDE"), true);
    widgets::declareField(ui->eddtFechaHasta, *datos_.ibtbLiquidaciones, QStringLiteral("FECHA_HASTA"), true);

    // Each radio's id is its TCierreLiquidacion payment kind, so checkedId() yields the kind
    // directly.
    tiposPago_ = new QButtonGroup(this);
    tiposPago_->addButton(ui->rbPagoSemanal, TCierreLiquidacion::PagoSemanal);
    tiposPago_->addButton(ui->rbPagoBisemanal, TCierreLiquidacion::PagoBisemanal);
    tiposPago_->addButton(ui->rbPagoQuincenal, TCierreLiquidacion::PagoQuincenal);
    tiposPago_->addButton(ui->rbPagoMensual, TCierreLiquidacion::PagoMensual);
    tiposPago_->addButton(ui->rbOtrosPagos, TCierreLiquidacion::OtrosPagos);

    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmAgregarLiquidacion::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmAgregarLiquidacion::btnCancelarClick);
}

TfrmAgregarLiquidacion::~TfrmAgregarLiquidacion() = default;

void TfrmAgregarLiquidacion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets the start values; later shows keep what the clerk entered.
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TfrmAgregarLiquidacion::FormShow() {
    ui->eddtFechaDesde->setDate(hoy_);
    ui->eddtFechaHasta->setDate(hoy_);
    // hoy_.month() runs 1 to 12 and the entries from 0, so month 3 selects entry 2.
    ui->cbbMes->setCurrentIndex(hoy_.month() - 1);
    ui->cbbAnho->setCurrentText(QString::number(hoy_.year()));
}

int TfrmAgregarLiquidacion::TipoPagoElegido() const {
    const int elegido = tiposPago_->checkedId();
    // With no radio checked, checkedId() gives -1, which falls back to weekly payment.
    return elegido < 0 ? TCierreLiquidacion::PagoSemanal : elegido;
}

int TfrmAgregarLiquidacion::IndiceMes() const {
    // The trimmed text must match an entry exactly, so a typed month counts; text matching no
    // entry gives -1.
    return ui->cbbMes->findText(ui->cbbMes->currentText().trimmed(), Qt::MatchExactly);
}

QString TfrmAgregarLiquidacion::TextoPeriodo() const {
    return TCierreLiquidacion::TextoPeriodo(TipoPagoElegido(), IndiceMes(),
                                            ui->cbbAnho->currentText().trimmed());
}

void TfrmAgregarLiquidacion::btnAceptarClick() {
    // A date still being typed counts, as if the clerk had left its field.
    QVariantList fechas;
    // Both dates are taken together; if either cannot be taken, nothing is validated or written.
    if (!widgets::takeTypedFields({ui->eddtFechaDesde, ui->eddtFechaHasta}, fechas))
        return;
    const QDate desde = fechas.at(0).toDate();
    const QDate hasta = fechas.at(1).toDate();
    const QString problema =
        TCierreLiquidacion::ValidarDatos(IndiceMes(), ui->cbbAnho->currentText(), desde, hasta);
    if (!problema.isEmpty()) {
        MostrarInformacion(this, problema);
        return;
    }
    try {
        TCierreLiquidacion cierre(datos_);
        // resultado_ changes only when the new run was made, so Resultado() keeps id 0 after any
        // failure.
        resultado_ = cierre.NuevaLiquidacion(idLiquidacionACerrar_, {TextoPeriodo(), desde, hasta});
    } catch (const ECierreLiquidacion& e) {
        // Nothing was written: the operator can mend what the message names and accept again.
        MostrarError(this, e.Mensaje());
        return;
    } catch (const std::exception& e) {
        // Any other failure is shown too and the dialog stays open.
        MostrarError(this, e);
        return;
    }
    // A failed refresh is only reported: the run is already stored, so the dialog still accepts.
    if (!resultado_.ErrorRefresco.isEmpty())
        MostrarError(this, resultado_.ErrorRefresco);
    accept();
}

void TfrmAgregarLiquidacion::btnCancelarClick() {
    reject();
}
