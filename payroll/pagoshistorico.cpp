#include "payroll/pagoshistorico.h"

#include "core/listavariables.h"
#include "core/udatos.h"

namespace {

const QString kIdPersonal = QStringLiteral("ID_PERSONAL");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

EmpleadoEstado empleadoDe(int id, const QVariant& codigo, const QVariant& nombres, const QVariant& apellido) {
    return EmpleadoEstado{id, codigo.toString(), nombres.toString() + QLatin1Char(' ') + apellido.toString()};
}

bool hayRango(const QDate& desde, const QDate& hasta) {
    return desde.isValid() && hasta.isValid();
}

void aplicar(data::Table& tabla, const QString& condicion, const data::Parameters& parametros) {
    tabla.setCondition(condicion, parametros);
    if (!tabla.isOpen())
        tabla.open();
}

// The employee's row and his counters over the range, as the master row of a payment report.
void agregarResumen(TdmSueldos& datos, ConsultaGeneral& personal, int id, const QDate& desde,
                    const QDate& hasta) {
    personal.close();
    personal.bind(QStringLiteral("id"), id);
    personal.open();
    // An employee deleted since he was chosen has nothing to print.
    if (personal.eof())
        return;
    data::MemTable& resumen = datos.vTabla1;
    resumen.append();
    resumen.setValue(QStringLiteral("ID"), id);
    for (const char* columna : {"cod_interno", "nombres", "primer_apellido", "segundo_apellido",
                                "numero_documento", "fecha_ingreso"}) {
        const QString nombre = QString::fromLatin1(columna);
        resumen.setValue(nombre, personal.value(nombre.toUpper()));
    }
    resumen.setValue(QStringLiteral("cantTardias"), datos.CantidadTardias(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantAusenJustifica"),
                     datos.CantidadAusenciasJustificadas(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantAusenInjust"),
                     datos.CantidadAusenciasInjustificadas(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantDiasIncapa"), datos.CantidadIncapacidades(id, desde, hasta));
    resumen.setValue(QStringLiteral("cantDiasVacaci"), datos.TotalDiasVacaciones(id, desde, hasta));
    resumen.post();
}

} // namespace

std::optional<EmpleadoEstado> PrimerEmpleadoEmpresaActiva(TdmSueldos& datos) {
    data::Table& personal = *datos.ibtbPersonal;
    personal.setStatement(
        QStringLiteral("SELECT * FROM PERSONAL WHERE ID_EMPRESA = :empresa ORDER BY NOMBRES"),
        {{QStringLiteral("empresa"), datos.TraerEmpresaActiva()}});
    if (!personal.isOpen())
        personal.open();
    personal.first();
    if (personal.isEmpty() || personal.isNull(kIdPersonal))
        return std::nullopt;
    return empleadoDe(personal.asInt(kIdPersonal), personal.value(QStringLiteral("COD_INTERNO")),
                      personal.value(QStringLiteral("NOMBRES")),
                      personal.value(QStringLiteral("PRIMER_APELLIDO")));
}

std::optional<EmpleadoEstado> LeerEmpleadoEstado(TdmSueldos& datos, int idPersonal) {
    ConsultaGeneral& lee = datos.ibsqlLee;
    lee.close();
    lee.setSql(QStringLiteral("SELECT NOMBRES, PRIMER_APELLIDO, COD_INTERNO, ID_PERSONAL FROM PERSONAL "
                              "WHERE ID_PERSONAL = :id"));
    lee.bind(QStringLiteral("id"), idPersonal);
    lee.open();
    if (lee.eof())
        return std::nullopt;
    return empleadoDe(idPersonal, lee.value(QStringLiteral("COD_INTERNO")),
                      lee.value(QStringLiteral("NOMBRES")), lee.value(QStringLiteral("PRIMER_APELLIDO")));
}

void FiltrarHistoricoEmbargos(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta) {
    data::Table& embargos = *datos.ibtbEmbargoEmpleado;
    embargos.setStatement(QStringLiteral("SELECT * FROM EMBARGOS_EMPLEADOS WHERE ID_EMPLEADO = :empleado"),
                          {{QStringLiteral("empleado"), idPersonal}});
    if (!embargos.isOpen())
        embargos.open();

    QString condicion = QStringLiteral("ID_PERSONAL = :idPersonal");
    data::Parameters parametros{{QStringLiteral("idPersonal"), idPersonal}};
    if (hayRango(desde, hasta)) {
        condicion += QStringLiteral(" AND FECHA >= :desde AND FECHA <= :hasta");
        parametros.emplace_back(QStringLiteral("desde"), desde);
        parametros.emplace_back(QStringLiteral("hasta"), hasta);
    }
    aplicar(*datos.ibtbHistoricoAporteEmbago, condicion, parametros);
}

void FiltrarHistoricoAsociaciones(TdmSueldos& datos, int idPersonal, const QDate& desde, const QDate& hasta) {
    QString condicion = QStringLiteral("ID_PERSONAL = :idPersonal");
    data::Parameters parametros{{QStringLiteral("idPersonal"), idPersonal}};
    if (hayRango(desde, hasta)) {
        // The stamps carry the hour the run was closed: the whole of the last day counts.
        condicion += QStringLiteral(" AND FECHA_HORA >= :desde AND FECHA_HORA < :despues");
        parametros.emplace_back(QStringLiteral("desde"), desde.startOfDay());
        parametros.emplace_back(QStringLiteral("despues"), hasta.addDays(1).startOfDay());
    }
    aplicar(*datos.ibtbHistoricoAporteAsiciacion, condicion, parametros);
}

void CargarVariablesReportePagos(const QDate& desde, const QDate& hasta) {
    auto lista = std::make_unique<TListaVariablesReportes>(2);
    lista->AsignarVariable(TVariable{QStringLiteral("FECHA_DESDE"), desde.toString(kFormatoFecha)}, 0);
    lista->AsignarVariable(TVariable{QStringLiteral("FECHA_HASTA"), hasta.toString(kFormatoFecha)}, 1);
    ListaVariables = std::move(lista);
}

void LlenarResumenEmpleadosPagos(TdmSueldos& datos, const QList<qint32>& ids, const QDate& desde,
                                 const QDate& hasta) {
    if (ids.isEmpty())
        throw ErrorReportePagos(QStringLiteral("No hay empleados seleccionados"));
    data::MemTable& resumen = datos.vTabla1;
    resumen.open();
    resumen.clear();
    const auto personal = datos.NuevaConsultaLectura();
    personal->setSql(QStringLiteral("SELECT COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO, "
                                    "NUMERO_DOCUMENTO, FECHA_INGRESO FROM PERSONAL WHERE ID_PERSONAL = :id"));
    for (const qint32 id : ids)
        agregarResumen(datos, *personal, id, desde, hasta);
    resumen.first();
}

void LlenarDetallePagosEmbargos(TdmSueldos& datos, const QList<qint32>& ids) {
    data::MemTable& detalle = datos.vtDetallePagosEmbargos;
    detalle.open();
    detalle.clear();
    ConsultaGeneral& lee = datos.ibsqlLee;
    lee.close();
    lee.setSql(QStringLiteral("SELECT MONTO, ID_PERSONAL, ID_LIQUIDACION, FECHA, SALDO_ACTUAL, ID_EMBARGO "
                              "FROM HISTORICO_PAGOS_EMBAR WHERE ID_PERSONAL = :id "
                              "ORDER BY ID_LIQUIDACION, ID_EMBARGO"));
    for (const qint32 id : ids) {
        lee.close();
        lee.bind(QStringLiteral("id"), id);
        for (lee.open(); !lee.eof(); lee.next()) {
            detalle.append();
            detalle.setValue(QStringLiteral("currMonto"), lee.value(QStringLiteral("MONTO")));
            detalle.setValue(QStringLiteral("idPersonal"), lee.value(QStringLiteral("ID_PERSONAL")));
            detalle.setValue(QStringLiteral("iIdLiquidacion"), lee.value(QStringLiteral("ID_LIQUIDACION")));
            detalle.setValue(QStringLiteral("Fecha"), lee.value(QStringLiteral("FECHA")));
            detalle.setValue(QStringLiteral("Saldo_Actual"), lee.value(QStringLiteral("SALDO_ACTUAL")));
            detalle.setValue(QStringLiteral("idEmbargo"), lee.value(QStringLiteral("ID_EMBARGO")));
            detalle.post();
        }
    }
    lee.close();
    detalle.first();
}

void LlenarDetallePagosAsociaciones(TdmSueldos& datos, const QList<qint32>& ids) {
    data::MemTable& detalle = datos.vtDetallePagosAsociacion;
    detalle.open();
    detalle.clear();
    ConsultaGeneral& lee = datos.ibsqlLee;
    lee.close();
    // The association's name, or its code when the association was deleted since.
    lee.setSql(QStringLiteral("SELECT h.ID_PERSONAL, h.FECHA_HORA, h.IMP_APORTE_EMP, "
                              "COALESCE(a.NOMBRE, h.COD_ASOCIACION) AS ASOCIACION "
                              "FROM HISTORICO_PAGOS_ASO h "
                              "LEFT JOIN ASOCIACIONES_SOLIDARISTAS a ON a.COD_ASOCIACION = h.COD_ASOCIACION "
                              "WHERE h.ID_PERSONAL = :id ORDER BY h.ID_LIQUIDACION, h.COD_ASOCIACION"));
    for (const qint32 id : ids) {
        lee.close();
        lee.bind(QStringLiteral("id"), id);
        for (lee.open(); !lee.eof(); lee.next()) {
            detalle.append();
            detalle.setValue(QStringLiteral("idPersonal"), lee.value(QStringLiteral("ID_PERSONAL")));
            const QVariant estampa = lee.value(QStringLiteral("FECHA_HORA"));
            detalle.setValue(QStringLiteral("Fecha_Pago"),
                             estampa.isNull() ? QVariant() : QVariant(estampa.toDateTime().date()));
            detalle.setValue(QStringLiteral("Asociacion"), lee.value(QStringLiteral("ASOCIACION")));
            detalle.setValue(QStringLiteral("Monto"), lee.value(QStringLiteral("IMP_APORTE_EMP")));
            detalle.post();
        }
    }
    lee.close();
    detalle.first();
}

void CargarReportePagos(TdmSueldos& datos, const QString& archivo) {
    datos.frReportePagosEmbargo.CargarDesdeArchivo(
        archivo, QStringLiteral("El archivo de reporte no existe en la carpeta de reportes"));
}
