/*
 * Lists, checks and stores disability certificates. The two list functions hand ConsultarLicencias
 * the INCAPACIDADES table with a company-scoped condition on ID_PERSONAL, and Filtrar adds an
 * issue-date range. PrimerCampoVacio names the first empty required field for the dialog. Guardar
 * runs its date and text checks before it prepares any statement on the data module's shared write
 * query, so nothing is written once a check throws.
 */
#include "personnel/reglasincapacidades.h"

#include "core/udatos.h"
#include "personnel/reglaspersonal.h"

namespace incapacidades {

namespace {
const QString kTabla = QStringLiteral("INCAPACIDADES");
const QString kEmpleado = QStringLiteral("ID_PERSONAL");
} // namespace

void VerTodas(TdmSueldos& datos, int idEmpresa) {
    // An empty filter leaves only the company condition. The last argument is true here and in
    // Filtrar, while the vacation rules pass false.
    ConsultarLicencias(*datos.ibtbIncapacidades, kTabla, {CondicionEmpleados(kEmpleado, idEmpresa, {}, true)});
}

void Filtrar(TdmSueldos& datos, int idEmpresa, const QDate& desde, const QDate& hasta,
             const FiltroPersonalLicencias& filtro) {
    ConsultarLicencias(*datos.ibtbIncapacidades, kTabla,
                       {CondicionFechas(QStringLiteral("FECHA_EMISION"), desde, hasta),
                        CondicionEmpleados(kEmpleado, idEmpresa, filtro, true)});
}

QString PrimerCampoVacio(const Incapacidad& i) {
    // The tests run in the dialog's order, so when noAviso and idPersonal are both missing only
    // "número aviso" is returned. isEmpty does not count blanks as empty, so a text of spaces
    // passes.
    if (i.noAviso.isEmpty())
        return QStringLiteral("número aviso");
    if (i.centroAsistencia.isEmpty())
        return QStringLiteral("centro de asistencia");
    if (i.medicoTratante.isEmpty())
        return QStringLiteral("médico tratante");
    if (i.codigoMedico.isEmpty())
        return QStringLiteral("código médico tratante");
    if (i.idPersonal == 0)
        return QStringLiteral("nombre de empleado");
    if (i.numeroSeguroSocial.isEmpty())
        return QStringLiteral("numero seguro social");
    return QString();
}

void Guardar(TdmSueldos& datos, const Incapacidad& i, bool modificando) {
    // Every check comes before the statement is prepared. For example, fechaDesde 10 March and
    // fechaHasta 9 March throws here, before ComprobarFechaRegistro runs, and nothing is written.
    if (i.fechaHasta < i.fechaDesde)
        throw ErrorPersonal(QStringLiteral("La fecha en que termina la incapacidad no puede ser anterior "
                                           "a la fecha en que inicia."));
    TdmSueldos::ComprobarFechaRegistro(i.fechaEmision, QStringLiteral("\"Fecha\""));
    TdmSueldos::ComprobarFechaRegistro(i.fechaDesde, QStringLiteral("\"Incapacitado desde\""));
    TdmSueldos::ComprobarFechaRegistro(i.fechaHasta, QStringLiteral("\"hasta el\""));
    // Each text is paired with the caption of its box, so the control-character check names the
    // field the operator must correct. The references point into i, which outlives the loop.
    const std::pair<const QString&, const char*> textos[] = {
        {i.noAviso, "\"N° Aviso\""},
        {i.centroAsistencia, "\"Centro de Asistencia\""},
        {i.medicoTratante, "\"Nombre del Medico Tratante\""},
        {i.codigoMedico, "\"Código\""},
        {i.numeroSeguroSocial, "\"N° Seguro Social\""}};
    for (const auto& [texto, campo] : textos)
        data::checkControlCharacters(texto, QString::fromUtf8(campo));
    ConsultaGeneral& escribe = datos.ibsqlEscribe;
    // The write query is shared through the data module, so it is closed before its statement is
    // replaced.
    escribe.close();
    if (modificando) {
        escribe.setSql(QStringLiteral(
            "update incapacidades i set i.id_personal = :idper, i.no_aviso = :naviso, "
            "i.centro_asistencia = :centAsist, i.medico_tratante = :medTrat, i.codigo_medico = :codMed, "
            "i.numero_seguro_social = :nSeg, i.fecha_desde = :fechaDesde, i.fecha_hasta = :fechaHasta, "
            "i.fecha_emision = :fechaEmision where i.id_incapacidad = :idInc"));
        // Only the update has the key parameter. The nine bindings below fill the placeholders of
        // both statements by the same names.
        escribe.bind(QStringLiteral("idInc"), i.idIncapacidad);
    } else {
        // No key: the database draws it.
        escribe.setSql(QStringLiteral(
            "insert into incapacidades(ID_PERSONAL, NO_AVISO, CENTRO_ASISTENCIA, MEDICO_TRATANTE, "
            "CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, FECHA_DESDE, FECHA_HASTA, FECHA_EMISION) "
            "values(:idper, :naviso, :centAsist, :medTrat, :codMed, :nSeg, :fechaDesde, :fechaHasta, "
            ":fechaEmision)"));
    }
    escribe.bind(QStringLiteral("idper"), i.idPersonal);
    escribe.bind(QStringLiteral("naviso"), i.noAviso);
    escribe.bind(QStringLiteral("centAsist"), i.centroAsistencia);
    escribe.bind(QStringLiteral("medTrat"), i.medicoTratante);
    escribe.bind(QStringLiteral("codMed"), i.codigoMedico);
    escribe.bind(QStringLiteral("nSeg"), i.numeroSeguroSocial);
    escribe.bind(QStringLiteral("fechaDesde"), i.fechaDesde);
    escribe.bind(QStringLiteral("fechaHasta"), i.fechaHasta);
    escribe.bind(QStringLiteral("fechaEmision"), i.fechaEmision);
    escribe.execute();
}

} // namespace incapacidades
