#include "personnel/ufichaincapacidad.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/comboempleados.h"
#include "personnel/licenciassolapadas.h"
#include "personnel/reglaspersonal.h"
#include "personnel/ventanalicencias.h"
#include "platform/data/displayformat.h"

#include "ui_ufichaincapacidad.h"

TfrmFichaIncapacidad::TfrmFichaIncapacidad(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmFichaIncapacidad>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFichaIncapacidad"));
    for (QDateEdit* fecha : {ui->eddtFecha, ui->eddtFechaDesde, ui->eddtFechaHasta})
        fecha->setDisplayFormat(data::shortDateFormat());
    PrepararDialogoLicencias(*this);
    ListarEmpleadosEmpresaActiva(datos_);
    PrepararComboEmpleados(*ui->lookupNombreEmpleado, datos_);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmFichaIncapacidad::btnAceptarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmFichaIncapacidad::btnCancelarClick);
}

TfrmFichaIncapacidad::~TfrmFichaIncapacidad() = default;

void TfrmFichaIncapacidad::InicializarFechas() {
    const QDate hoy = QDate::currentDate();
    ui->eddtFecha->setDate(hoy);
    ui->eddtFechaDesde->setDate(hoy);
    ui->eddtFechaHasta->setDate(hoy);
}

void TfrmFichaIncapacidad::MostrarIncapacidad(const incapacidades::Incapacidad& i, const QString& nombreEmpleado) {
    ui->edNumeroAviso->setText(i.noAviso);
    ui->edCentroAsistencia->setText(i.centroAsistencia);
    ui->edMedicoTratante->setText(i.medicoTratante);
    ui->edCodigoMedico->setText(i.codigoMedico);
    ui->edNoSeguroSocial->setText(i.numeroSeguroSocial);
    ElegirEmpleado(*ui->lookupNombreEmpleado, i.idPersonal, nombreEmpleado);
    ui->eddtFechaDesde->setDate(i.fechaDesde);
    ui->eddtFechaHasta->setDate(i.fechaHasta);
    ui->eddtFecha->setDate(i.fechaEmision);
}

incapacidades::Incapacidad TfrmFichaIncapacidad::LeerIncapacidad() const {
    incapacidades::Incapacidad i;
    i.idIncapacidad = IdIncapacidad;
    i.idPersonal = EmpleadoElegido(*ui->lookupNombreEmpleado);
    i.noAviso = ui->edNumeroAviso->text();
    i.centroAsistencia = ui->edCentroAsistencia->text();
    i.medicoTratante = ui->edMedicoTratante->text();
    i.codigoMedico = ui->edCodigoMedico->text();
    i.numeroSeguroSocial = ui->edNoSeguroSocial->text();
    i.fechaDesde = ui->eddtFechaDesde->date();
    i.fechaHasta = ui->eddtFechaHasta->date();
    i.fechaEmision = ui->eddtFecha->date();
    return i;
}

QString TfrmFichaIncapacidad::PrimerCampoVacio() const {
    return incapacidades::PrimerCampoVacio(LeerIncapacidad());
}

void TfrmFichaIncapacidad::btnAceptarClick() {
    AceptarIncapacidad();
}

void TfrmFichaIncapacidad::AceptarIncapacidad() {
    const QString campo = PrimerCampoVacio();
    if (!campo.isEmpty()) {
        MostrarInformacion(this, QStringLiteral("El campo : ") + campo +
                                     QStringLiteral(" ,es un campo requerido por el sistema."));
        return;
    }
    const incapacidades::Incapacidad incapacidad = LeerIncapacidad();
    try {
        // A certificate may really interrupt a vacation; the clerk decides.
        if (incapacidad.fechaDesde <= incapacidad.fechaHasta) {
            const QString pregunta = licencias::PreguntaOtrasLicencias(
                datos_, incapacidad.idPersonal, incapacidad.fechaDesde, incapacidad.fechaHasta,
                licencias::kTodas, Modificando ? incapacidad.idIncapacidad : 0);
            if (!pregunta.isEmpty() && !Preguntar(this, pregunta))
                return;
        }
        incapacidades::Guardar(datos_, incapacidad, Modificando);
    } catch (const ErrorPersonal& e) {
        MostrarInformacion(this, TextoError(e));
        ui->eddtFechaHasta->setFocus();
        return;
    } catch (const std::exception& e) {
        MostrarError(this, e);
        return;
    }
    accept();
}

void TfrmFichaIncapacidad::btnCancelarClick() {
    reject();
}
