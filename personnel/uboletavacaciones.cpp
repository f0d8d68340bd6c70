#include "personnel/uboletavacaciones.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/comboempleados.h"
#include "personnel/licenciassolapadas.h"
#include "personnel/reglasvacaciones.h"
#include "personnel/ventanalicencias.h"
#include "platform/data/displayformat.h"

#include "ui_uboletavacaciones.h"

#include <QRegularExpressionValidator>

namespace {
// The days box takes up to five digits and nothing else.
constexpr int kDigitosDias = 5;
} // namespace

TfrmBoletaVacaciones::TfrmBoletaVacaciones(TdmSueldos& datos, int idUsuario, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmBoletaVacaciones>()), datos_(datos), idUsuario_(idUsuario) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmBoletaVacaciones"));
    for (QDateEdit* fecha : {ui->eddtFechaSalida, ui->eddtFechaRegreso})
        fecha->setDisplayFormat(data::shortDateFormat());
    PrepararDialogoLicencias(*this);
    const QDate hoy = QDate::currentDate();
    ui->eddtFechaSalida->setDate(hoy);
    ui->eddtFechaRegreso->setDate(hoy);
    ui->edCantidadDias->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kDigitosDias)), ui->edCantidadDias));
    ListarEmpleadosEmpresaActiva(datos_);
    PrepararComboEmpleados(*ui->lookupNombreEmpleado, datos_);

    // Departure, days and return always agree: a new departure or number of days moves the
    // return, a new return changes the days.
    connect(ui->edCantidadDias, &QLineEdit::editingFinished, this, &TfrmBoletaVacaciones::edCantidadDiasExit);
    connect(ui->edCantidadDias, &QLineEdit::textEdited, this, &TfrmBoletaVacaciones::edCantidadDiasExit);
    connect(ui->eddtFechaSalida, &QDateEdit::dateChanged, this, &TfrmBoletaVacaciones::edCantidadDiasExit);
    connect(ui->eddtFechaRegreso, &QDateEdit::dateChanged, this, &TfrmBoletaVacaciones::eddtFechaRegresoChange);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmBoletaVacaciones::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmBoletaVacaciones::btnCancelarClick);
}

TfrmBoletaVacaciones::~TfrmBoletaVacaciones() = default;

void TfrmBoletaVacaciones::edCantidadDiasExit() {
    // An empty box leaves the return date alone; "Aceptar" says what is missing.
    if (ui->edCantidadDias->text().isEmpty())
        return;
    ui->eddtFechaRegreso->setDate(
        vacaciones::FechaRegreso(ui->eddtFechaSalida->date(), ui->edCantidadDias->text().toInt()));
}

void TfrmBoletaVacaciones::eddtFechaRegresoChange() {
    const QString dias =
        QString::number(vacaciones::DiasEntre(ui->eddtFechaSalida->date(), ui->eddtFechaRegreso->date()));
    // The same number written back would move the cursor of a clerk typing it.
    if (ui->edCantidadDias->text() != dias)
        ui->edCantidadDias->setText(dias);
}

QString TfrmBoletaVacaciones::ValidarCampos() const {
    if (EmpleadoElegido(*ui->lookupNombreEmpleado) == 0)
        return QStringLiteral("empleado");
    if (ui->edCantidadDias->text().isEmpty())
        return QStringLiteral("cantidad de dias");
    return QString();
}

void TfrmBoletaVacaciones::btnAceptarClick() {
    const QString falta = ValidarCampos();
    if (!falta.isEmpty()) {
        MostrarInformacion(this, QStringLiteral("El campo : ") + falta +
                                     QStringLiteral(" ,es un campo requerido por el sistema."));
        return;
    }
    vacaciones::Solicitud solicitud;
    solicitud.idPersonal = EmpleadoElegido(*ui->lookupNombreEmpleado);
    solicitud.idUsuario = idUsuario_;
    solicitud.salida = ui->eddtFechaSalida->date();
    solicitud.regreso = ui->eddtFechaRegreso->date();
    solicitud.dias = ui->edCantidadDias->text().toInt();
    solicitud.comentarios = ui->memoComentarios->toPlainText();
    try {
        // A certificate may really fall inside a vacation; the clerk decides.
        if (solicitud.dias > 0 && solicitud.salida <= solicitud.regreso) {
            const QString pregunta = licencias::PreguntaOtrasLicencias(
                datos_, solicitud.idPersonal, solicitud.salida, solicitud.salida.addDays(solicitud.dias - 1),
                licencias::kIncapacidades);
            if (!pregunta.isEmpty() && !Preguntar(this, pregunta))
                return;
        }
        vacaciones::Registrar(datos_, solicitud);
    } catch (const vacaciones::ErrorDiasExcedidos& e) {
        MostrarInformacion(this, TextoError(e));
        ui->edCantidadDias->setFocus();
        return;
    } catch (const ErrorPersonal& e) {
        MostrarInformacion(this, TextoError(e));
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    accept();
}

void TfrmBoletaVacaciones::btnCancelarClick() {
    reject();
}
