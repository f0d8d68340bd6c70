/*
 * Dialog that lists the periods and gives the chosen one to the ticked week days of schedule
 * IdHorario through TReglasHorarios. On success it refreshes the data module's day-period table,
 * emits DiasAgregados and closes.
 */
#include "companies/uagregarperiodos.h"
#include "platform/widgets/captionbar.h"

#include "companies/ventanasasistencia.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "platform/widgets/binder.h"
#include "ui_uagregarperiodos.h"

TfrmAgregarPeriodos::TfrmAgregarPeriodos(TdmSueldos& datos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmAgregarPeriodos>()), datos_(datos), reglas_(datos) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    widgets::setNoBorderIcons(this);
    CentrarAlMostrar(this);
    // A PERIODOS table of its own, keyed by ID_PERIODO. It reads through the shared read
    // transaction and posts through the write one.
    periodos_ =
        std::make_unique<data::Table>(datos_.ibDbSueldos, datos_.ibtrLee, &datos_.ibtrEscribe,
                                      QStringLiteral("PERIODOS"), QStringList{QStringLiteral("ID_PERIODO")});
    periodos_->setObjectName(QStringLiteral("periodosAgregar"));
    periodos_->open();
    PrepararGrilla(ui->grdEleccionPeriodo, periodos_.get(), {QStringLiteral("DESCRIPCION")});
    auto* enlace = new widgets::Binder(*periodos_, this);
    // The grid only picks a row; with auto edit off, choosing a period never starts editing it.
    enlace->setAutoEdit(false);
    enlace->bind(ui->grdEleccionPeriodo);

    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmAgregarPeriodos::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmAgregarPeriodos::~TfrmAgregarPeriodos() {
    // The grid's model goes with the window; the table it reads must outlive it.
    delete ui->grdEleccionPeriodo->model();
}

DiasSemana TfrmAgregarPeriodos::DiasMarcados() const {
    // The order matches DiasSemana, from Monday at 0 to Sunday at 6.
    return {ui->chkLunes->isChecked(),  ui->chkMartes->isChecked(),  ui->chkMiercoles->isChecked(),
            ui->chkJueves->isChecked(), ui->chkViernes->isChecked(), ui->chkSabado->isChecked(),
            ui->chkDomingo->isChecked()};
}

void TfrmAgregarPeriodos::btnAceptarClick() {
    try {
        // No current row means the period list is empty.
        if (periodos_->currentRow() < 0) {
            MostrarInformacion(this, TReglasHorarios::MensajeSinPeriodos());
            return;
        }
        reglas_.InsertarDiasHorario(IdHorario, periodos_->asInt(QStringLiteral("ID_PERIODO")),
                                    DiasMarcados());
        // The rules write straight to the database, so the shown table is refreshed here.
        datos_.ibtbDiasHorario->refresh();
    } catch (const EHorarios& e) {
        MostrarInformacion(this, e.Mensaje());
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    // Reached only on success; after a refusal the dialog stays open for another choice.
    emit DiasAgregados(IdHorario);
    close();
}

void TfrmAgregarPeriodos::showEvent(QShowEvent* event) {
    // Centers the dialog on its parent each time it is shown.
    if (QWidget* dueno = parentWidget()) {
        QRect marco = frameGeometry();
        marco.moveCenter(dueno->frameGeometry().center());
        move(marco.topLeft());
    }
    QWidget::showEvent(event);
}
