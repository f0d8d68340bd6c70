#include "personnel/unuevaausencia.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/comboempleados.h"
#include "personnel/licenciassolapadas.h"
#include "personnel/reglasausencias.h"
#include "personnel/reglaspersonal.h"
#include "personnel/ventanalicencias.h"
#include "platform/data/table.h"
#include "platform/widgets/focuscolour.h"
#include "platform/widgets/typedfield.h"

#include "ui_unuevaausencia.h"

#include <QCalendarWidget>

TfrmNuevaAusencia::TfrmNuevaAusencia(TdmSueldos& datos, int idEmpresaActiva, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmNuevaAusencia>()), datos_(datos),
      idEmpresaActiva_(idEmpresaActiva) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmNuevaAusencia"));
    PrepararDialogoLicencias(*this);
    ui->eddtFechaAusencia->calendarWidget()->setWindowTitle(QStringLiteral("Seleccionar Fecha"));
    ListarEmpleadosEmpresaActiva(datos_);
    PrepararComboEmpleados(*ui->lookupCodEmpleado, datos_);
    // Written with the rules' own statement; the date takes its column's range.
    widgets::declareField(ui->eddtFechaAusencia, *datos_.ibtbAusencias, QStringLiteral("FECHA"));

    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmNuevaAusencia::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmNuevaAusencia::btnCancelarClick);
}

TfrmNuevaAusencia::~TfrmNuevaAusencia() = default;

void TfrmNuevaAusencia::btnAceptarClick() {
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    const int idPersonal = EmpleadoElegido(*ui->lookupCodEmpleado);
    if (idPersonal == 0) {
        ui->lookupCodEmpleado->setFocus();
        return;
    }
    // No date is refused naming the field, as every empty field that needs a value.
    QVariantList tomada;
    if (!widgets::takeTypedFields({ui->eddtFechaAusencia}, tomada))
        return;
    const QDate fecha = ui->eddtFechaAusencia->date();
    try {
        // What would be refused is told before anything is asked.
        ausencias::ComprobarNueva(datos_, idEmpresaActiva_, idPersonal, fecha);
        // An absence on a day of vacation or disability leave is most likely a mistake, but the
        // clerk may know better.
        const QString pregunta =
            licencias::PreguntaOtrasLicencias(datos_, idPersonal, fecha, fecha, licencias::kTodas);
        if (!pregunta.isEmpty() && !Preguntar(this, pregunta))
            return;
        ausencias::Agregar(datos_, idEmpresaActiva_, idPersonal, fecha);
    } catch (const ErrorPersonal& e) {
        MostrarInformacion(this, TextoError(e));
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    accept();
}

void TfrmNuevaAusencia::btnCancelarClick() {
    reject();
}
