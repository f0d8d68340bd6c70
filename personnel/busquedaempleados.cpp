#include "personnel/busquedaempleados.h"

#include "core/udatos.h"

void FiltrarPersonalBusqueda(TdmSueldos& datos, const QString& texto, bool verTodos) {
    QStringList condiciones;
    data::Parameters parametros;
    // The text goes as typed: blanks are part of what is searched for. Cast, so a text longer than
    // a column finds nothing instead of being refused as too long for it; one longer than every
    // column searched is in none of them.
    if (texto.size() > kLargoTextoBusqueda) {
        condiciones << QStringLiteral("1 = 0");
    } else if (!texto.isEmpty()) {
        condiciones << QStringLiteral("(COD_INTERNO CONTAINING CAST(:texto AS VARCHAR(%1)) OR "
                                      "NOMBRES CONTAINING CAST(:texto AS VARCHAR(%1)) OR "
                                      "PRIMER_APELLIDO CONTAINING CAST(:texto AS VARCHAR(%1)) OR "
                                      "SEGUNDO_APELLIDO CONTAINING CAST(:texto AS VARCHAR(%1)))")
                           .arg(kLargoTextoBusqueda);
        parametros.emplace_back(QStringLiteral("texto"), texto);
    }
    if (!verTodos) {
        condiciones << QStringLiteral("ID_EMPRESA = :empresa");
        parametros.emplace_back(QStringLiteral("empresa"), datos.TraerEmpresaActiva());
    }
    QString sql = QStringLiteral("SELECT * FROM PERSONAL");
    if (!condiciones.isEmpty())
        sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    // The employee-schedules window leaves a department's employees filtered when it closes, and the
    // personnel window its inactive ones shown: the list starts from the standing filter.
    datos.RestaurarFiltroPersonal();
    data::Table& tabla = *datos.ibtbPersonal;
    tabla.setStatement(sql, parametros);
    if (!tabla.isOpen())
        tabla.open();
}

bool OrigenRecibeResultado(qint16 origen) {
    return origen == OrigenEmisionAsistencias || origen == OrigenEmisionReportePagoEmbargo ||
           origen == OrigenEmisionPagosEmpleados || origen == OrigenEmisionPagosAsociacion;
}

QString TextoSeleccionados(qsizetype cantidad) {
    return QString::number(cantidad) + QStringLiteral(" seleccionado/s");
}
