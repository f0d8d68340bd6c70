#include "payroll/reportepagos.h"

#include "core/listavariables.h"
#include "core/udatos.h"
#include "payroll/interpretevariables.h"

#include <memory>

const QString TReportePagos::ArchivoReporte = QStringLiteral("reportePagosEmpleado.lrf");

namespace {

QVariant Importe(data::Money importe) {
    return QVariant::fromValue(importe);
}

// The column of the detail row that takes a line of `tipo`; empty for the kinds no total has.
QString ColumnaDeTipo(int tipo) {
    switch (tipo) {
    case tipolinea::Remunerativo:
        return QStringLiteral("ImporteRemuneracion");
    case tipolinea::NoRemunerativo:
        return QStringLiteral("ImporteNoRemunerativo");
    case tipolinea::Descuento:
        return QStringLiteral("ImporteDescuento");
    case tipolinea::Asignacion:
        return QStringLiteral("ImporteAsignacion");
    default:
        return QString();
    }
}

} // namespace

EReportePagos::EReportePagos(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString EReportePagos::Mensaje() const {
    return QString::fromStdString(what());
}

TReportePagos::TReportePagos(TdmSueldos& datos) : datos_(datos) {}

void TReportePagos::LlenarResumenEmpleados(const QList<qint32>& ids, const Avance& avance) {
    if (ids.isEmpty())
        throw EReportePagos(QStringLiteral("No hay empleados seleccionados"));
    data::MemTable& resumen = datos_.vTabla1;
    resumen.open();
    resumen.clear();
    // A query of its own: the employee grids of the windows beneath keep what they show.
    const auto consulta = datos_.NuevaConsultaLectura();
    consulta->setSql(QStringLiteral("select COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO, "
                                    "NUMERO_DOCUMENTO, FECHA_INGRESO from PERSONAL where ID_PERSONAL = :id"));
    int hechos = 0;
    for (const qint32 id : ids) {
        consulta->close();
        consulta->bind(QStringLiteral("id"), id);
        consulta->open();
        resumen.append();
        resumen.setValue(QStringLiteral("ID"), id);
        if (!consulta->eof()) {
            resumen.setValue(QStringLiteral("cod_interno"), consulta->value(0));
            resumen.setValue(QStringLiteral("nombres"), consulta->value(1));
            resumen.setValue(QStringLiteral("primer_apellido"), consulta->value(2));
            resumen.setValue(QStringLiteral("segundo_apellido"), consulta->value(3));
            resumen.setValue(QStringLiteral("numero_documento"), consulta->value(4));
            const QVariant ingreso = consulta->value(5);
            resumen.setValue(QStringLiteral("fecha_ingreso"),
                             ingreso.isNull() ? QVariant() : QVariant(ingreso.toDate()));
        }
        for (const char* contador :
             {"cantTardias", "cantAusenJustifica", "cantAusenInjust", "cantDiasIncapa", "cantDiasVacaci"})
            resumen.setValue(QString::fromLatin1(contador), 0);
        resumen.post();
        if (avance)
            avance(++hechos, static_cast<int>(ids.size()));
    }
}

TTotalesPorTipo TReportePagos::LlenarDetallePagos(const QList<qint32>& ids, const QDate& desde,
                                                  const QDate& hasta, const Avance& avance) {
    data::MemTable& detalle = datos_.vtDetalleReporteGeneralPagos;
    detalle.open();
    detalle.clear();
    TTotalesPorTipo totales;

    // Lines summed by code, description and their own kind. The report is one of pay concepts:
    // garnishment and association lines are left out (they have reports of their own), so its
    // total is what the concepts paid, not the receipts' net. The description is the concept's of
    // the run's company (the lowest key when a code repeats there), so a code that two companies
    // use counts once; a line whose concept was deleted since keeps its own text, since what it
    // paid was paid all the same. Each line is added as receipts show it, in cents, so the sums
    // agree with the receipts paid.
    const auto consulta = datos_.NuevaConsultaLectura();
    // The runs of the range first, then each one's receipt of the employee by the index on run and
    // employee: the cost follows the range, not the whole history.
    consulta->setSql(
        QStringLiteral("select ITEM, DESCRIPCION, TIPO, IMPORTE from (select R.ITEM, R.TIPO, R.IMPORTE, "
                       "coalesce((select first 1 C.DESCRIPCION from CONCEPTOS C where C.CODIGO = R.ITEM and "
                       "C.ID_EMPRESA = L.ID_EMPRESA order by C.ID_CONCEPTO), R.CONCEPTO) as DESCRIPCION "
                       "from LIQUIDACIONES L join RECIBOS R on R.ID_LIQUIDACION = L.ID_LIQUIDACION and "
                       "R.ID_PERSONAL = :id "
                       "where L.FECHA_DE_PAGO between :desde and :hasta and R.TIPO not in (%1, %2)) "
                       "order by TIPO, ITEM, DESCRIPCION")
            .arg(tipolinea::Embargo)
            .arg(tipolinea::Asociacion));
    consulta->bind(QStringLiteral("desde"), desde);
    consulta->bind(QStringLiteral("hasta"), hasta);
    bool conDatos = false;
    int hechos = 0;
    for (const qint32 id : ids) {
        consulta->close();
        consulta->bind(QStringLiteral("id"), id);
        consulta->open();
        while (!consulta->eof()) {
            conDatos = true;
            const QVariant item = consulta->value(0);
            const QVariant descripcion = consulta->value(1);
            const QVariant tipo = consulta->value(2);
            // Lines without amount add nothing.
            data::Money suma;
            for (; !consulta->eof() && consulta->value(0) == item && consulta->value(1) == descripcion &&
                   consulta->value(2) == tipo;
                 consulta->next())
                suma += data::Money::fromRaw(importes::DesdeColumna(consulta->value(3))).toCents();
            detalle.append();
            detalle.setValue(QStringLiteral("idEmpleado"), id);
            detalle.setValue(QStringLiteral("Item"), item);
            detalle.setValue(QStringLiteral("Concepto"), descripcion);
            const QString columna = ColumnaDeTipo(tipo.toInt());
            if (!columna.isEmpty())
                detalle.setValue(columna, Importe(suma));
            totales.Sumar(tipo.toInt(), suma);
            detalle.post();
        }
        if (avance)
            avance(++hechos, static_cast<int>(ids.size()));
    }
    if (!conDatos)
        throw EReportePagos(QStringLiteral(
            "No hay datos para el empleado seleccionado intente cambiando el rango de fechas\r\nO bien "
            "cambiando el o los empleados seleccionados"));

    auto lista = std::make_unique<TListaVariablesReportes>(10);
    const QString fecha = QStringLiteral("dd/MM/yyyy");
    lista->AsignarVariable({QStringLiteral("FECHA_DESDE"), desde.toString(fecha)}, 0);
    lista->AsignarVariable({QStringLiteral("FECHA_HASTA"), hasta.toString(fecha)}, 1);
    lista->AsignarVariable({QStringLiteral("GRAN_REMUNERATIVO"), totales.Remuneracion.format()}, 2);
    lista->AsignarVariable({QStringLiteral("GRAN_NO_REMUNERATIVO"), totales.NoRemunerativo.format()}, 3);
    lista->AsignarVariable({QStringLiteral("GRAN_DESCUENTO"), totales.Descuento.format()}, 4);
    lista->AsignarVariable({QStringLiteral("GRAN_ASIGNACION"), totales.Asignacion.format()}, 5);
    lista->AsignarVariable({QStringLiteral("GRAN_TOTAL"), totales.Total().format()}, 6);
    ListaVariables = std::move(lista);
    return totales;
}

void TReportePagos::CargarReporte() {
    datos_.frRReporteGeneralPagos.CargarDesdeArchivo(
        ArchivoReporte, QStringLiteral("El archivo de reporte no existe en la carpeta de reportes"));
}

void TReportePagos::LimpiarTablasReporte() {
    datos_.vTabla1.clear();
    datos_.vtDetalleReporteGeneralPagos.clear();
}
