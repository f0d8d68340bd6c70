/*
 * Edits one disability certificate. MostrarIncapacidad fills the boxes from a stored certificate,
 * and LeerIncapacidad turns them back into an incapacidades::Incapacidad. Aceptar runs its checks
 * in order before incapacidades::Guardar stores the certificate: dates committed, required fields
 * by the rules, text lengths by the table's columns, then overlap with other leaves. The employee
 * combo is prepared from the active company's employee list when the dialog is built.
 */
#include "personnel/ufichaincapacidad.h"

#include "core/mensajes.h"
#include "core/udatos.h"
#include "personnel/comboempleados.h"
#include "personnel/licenciassolapadas.h"
#include "personnel/reglaspersonal.h"
#include "personnel/ventanalicencias.h"

#include "platform/data/table.h"
#include "platform/widgets/fieldfocus.h"
#include "platform/widgets/typedfield.h"

#include "ui_ufichaincapacidad.h"

TfrmFichaIncapacidad::TfrmFichaIncapacidad(TdmSueldos& datos, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmFichaIncapacidad>()), datos_(datos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFichaIncapacidad"));
    PrepararDialogoLicencias(*this);
    ListarEmpleadosEmpresaActiva(datos_);
    PrepararComboEmpleados(*ui->lookupNombreEmpleado, datos_);
    // The certificate is written with the rules' own statement; the fields stand for its columns.
    data::Table& incapacidades = *datos_.ibtbIncapacidades;
    for (const auto& [campo, columna] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {ui->edNumeroAviso, "NO_AVISO"},
             {ui->edCentroAsistencia, "CENTRO_ASISTENCIA"},
             {ui->eddtFecha, "FECHA_EMISION"},
             {ui->eddtFechaDesde, "FECHA_DESDE"},
             {ui->eddtFechaHasta, "FECHA_HASTA"},
             {ui->edNoSeguroSocial, "NUMERO_SEGURO_SOCIAL"},
             {ui->edMedicoTratante, "MEDICO_TRATANTE"},
             {ui->edCodigoMedico, "CODIGO_MEDICO"}})
        widgets::declareField(campo, incapacidades, QLatin1String(columna));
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
    // The key comes from IdIncapacidad, not from a box, so the opener must set it before a change
    // is saved.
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
    // Typed dates not yet committed are committed before anything is read; a refused date stops
    // the save here.
    if (!widgets::TypedDateTimeEdit::commitAll(this))
        return;
    AceptarIncapacidad();
}

void TfrmFichaIncapacidad::AceptarIncapacidad() {
    // The required check runs on LeerIncapacidad's values, so it sees the boxes exactly as they
    // are now.
    const QString campo = PrimerCampoVacio();
    if (!campo.isEmpty()) {
        // The rule's word, then the field as its label reads, and the clerk is taken to it.
        const std::pair<const char*, QWidget*> campos[] = {{"número aviso", ui->edNumeroAviso},
                                                           {"centro de asistencia", ui->edCentroAsistencia},
                                                           {"médico tratante", ui->edMedicoTratante},
                                                           {"código médico tratante", ui->edCodigoMedico},
                                                           {"nombre de empleado", ui->lookupNombreEmpleado},
                                                           {"numero seguro social", ui->edNoSeguroSocial}};
        // A rule word found in no pair leaves vacio null, and the message then carries no caption.
        // The words must match the rules' spelling exactly, accents included.
        QWidget* vacio = nullptr;
        for (const auto& [palabra, control] : campos)
            if (campo == QString::fromUtf8(palabra))
                vacio = control;
        MostrarInformacion(
            this, QStringLiteral("El campo : ") + campo +
                      QStringLiteral(" ,es un campo requerido por el sistema.") +
                      (vacio ? QStringLiteral(" (%1)").arg(widgets::fieldCaption(vacio)) : QString()));
        widgets::focusField(vacio);
        return;
    }
    // Each text read by its column's rule: one too long is refused naming its field.
    QVariantList textos;
    // Stops the save when a text does not fit its column; the certificate itself is read from the
    // boxes again below.
    if (!widgets::takeTypedFields({ui->edNumeroAviso, ui->edCentroAsistencia, ui->edNoSeguroSocial,
                                   ui->edMedicoTratante, ui->edCodigoMedico},
                                  textos))
        return;
    const incapacidades::Incapacidad incapacidad = LeerIncapacidad();
    try {
        // A certificate may really interrupt a vacation; the clerk decides.
        if (incapacidad.fechaDesde <= incapacidad.fechaHasta) {
            const QString pregunta = licencias::PreguntaOtrasLicencias(
                datos_, incapacidad.idPersonal, incapacidad.fechaDesde, incapacidad.fechaHasta,
                licencias::kTodas, Modificando ? incapacidad.idIncapacidad : 0);
            // An empty question means there is nothing to ask. If the clerk answers no, the dialog
            // stays open and nothing is stored.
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
    // Reached only after Guardar returns, so Accepted tells the opener the certificate is stored.
    accept();
}

void TfrmFichaIncapacidad::btnCancelarClick() {
    reject();
}
