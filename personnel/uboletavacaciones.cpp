#include "personnel/uboletavacaciones.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/comboempleados.h"
#include "personnel/licenciassolapadas.h"
#include "personnel/reglasvacaciones.h"
#include "personnel/ventanalicencias.h"

#include "ui_uboletavacaciones.h"

#include "platform/data/table.h"
#include "platform/data/values.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/typedfield.h"

namespace {
// Five digits of days at most.
constexpr int kDiasMaximos = 99999;
} // namespace

TfrmBoletaVacaciones::TfrmBoletaVacaciones(TdmSueldos& datos, int idUsuario, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmBoletaVacaciones>()), datos_(datos), idUsuario_(idUsuario) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmBoletaVacaciones"));
    PrepararDialogoLicencias(*this);
    const QDate hoy = QDate::currentDate();
    ui->eddtFechaSalida->setDate(hoy);
    // Empty while the days are missing or refused: a return worked out from days typed before
    // would be taken for the one these days give.
    ui->eddtFechaRegreso->setNullable(true);
    ui->eddtFechaRegreso->setDate(hoy);
    ListarEmpleadosEmpresaActiva(datos_);
    PrepararComboEmpleados(*ui->lookupNombreEmpleado, datos_);
    // The request is written with the rules' own statement; the fields stand for its columns.
    data::Table& vacaciones = *datos_.ibtbVacaciones;
    widgets::declareField(ui->eddtFechaSalida, vacaciones, QStringLiteral("FECHA_INICIO"));
    widgets::declareField(ui->edCantidadDias, vacaciones, QStringLiteral("DIAS"));
    widgets::declareField(ui->eddtFechaRegreso, vacaciones, QStringLiteral("FECHA_FINAL"));
    widgets::declareField(ui->memoComentarios, vacaciones, QStringLiteral("COMENTARIOS"));

    // Departure, days and return always agree: a new departure or number of days moves the
    // return, a new return changes the days.
    connect(ui->edCantidadDias, &QLineEdit::editingFinished, this, &TfrmBoletaVacaciones::edCantidadDiasExit);
    connect(ui->edCantidadDias, &QLineEdit::textEdited, this, &TfrmBoletaVacaciones::edCantidadDiasExit);
    connect(ui->eddtFechaSalida, &widgets::DateEdit::dateChanged, this,
            &TfrmBoletaVacaciones::edCantidadDiasExit);
    connect(ui->eddtFechaRegreso, &widgets::DateEdit::dateChanged, this,
            &TfrmBoletaVacaciones::eddtFechaRegresoChange);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmBoletaVacaciones::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmBoletaVacaciones::btnCancelarClick);
}

TfrmBoletaVacaciones::~TfrmBoletaVacaciones() = default;

void TfrmBoletaVacaciones::edCantidadDiasExit() {
    QDate regreso;
    if (!ui->edCantidadDias->text().isEmpty()) {
        try {
            regreso = vacaciones::FechaRegreso(ui->eddtFechaSalida->date(), DiasTecleados());
        } catch (const data::ValidationError&) {
            // Days being typed ("1,") or not days at all give no return; "Aceptar" says what is
            // wrong with them.
        }
    }
    ui->eddtFechaRegreso->setDate(regreso);
}

int TfrmBoletaVacaciones::DiasTecleados() const {
    // No validator on the box: one dropped a typed "-" or "," without a word, and "-0,0001"
    // became one day.
    const QVariant dias = widgets::typedValue(ui->edCantidadDias);
    data::checkRange(dias, 0, kDiasMaximos, widgets::fieldCaption(ui->edCantidadDias),
                     QStringLiteral("DIAS"));
    return dias.toInt();
}

void TfrmBoletaVacaciones::eddtFechaRegresoChange() {
    // Emptied, by the clerk or for days that are not days: the days stay as typed.
    if (ui->eddtFechaRegreso->isNull())
        return;
    const QString dias =
        QString::number(vacaciones::DiasEntre(ui->eddtFechaSalida->date(), ui->eddtFechaRegreso->date()));
    // The same number written back would move the cursor of a clerk typing it, and rewrite what
    // is being typed ("-0" of "-0,5" would become "0").
    try {
        if (QString::number(DiasTecleados()) == dias)
            return;
    } catch (const data::ValidationError&) {
        // Not days (yet): the days the dates give replace the text below.
    }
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
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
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
    try {
        solicitud.dias = DiasTecleados();
    } catch (const data::ValidationError& e) {
        widgets::showFieldRefusal(ui->edCantidadDias, e.message());
        return;
    }
    if (!solicitud.regreso.isValid()) {
        MostrarInformacion(
            this, QStringLiteral("El campo : fecha regreso ,es un campo requerido por el sistema. (%1)")
                      .arg(widgets::fieldCaption(ui->eddtFechaRegreso)));
        ui->eddtFechaRegreso->setFocus();
        return;
    }
    QVariantList comentarios;
    if (!widgets::takeTypedFields({ui->memoComentarios}, comentarios))
        return;
    solicitud.comentarios = comentarios.at(0).toString();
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
