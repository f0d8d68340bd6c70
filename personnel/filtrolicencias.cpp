/*
 * Assembles the WHERE of the leave windows from separate conditions, each carrying its own text
 * and bound parameters. ConsultarLicencias joins the non-empty ones with AND and reopens the table
 * on the resulting statement. CondicionEmpleados restricts the employee column through a PERSONAL
 * subquery, and CondicionFechas bounds one date column.
 */
#include "personnel/filtrolicencias.h"

namespace {

// The longest filter text sent; cast, so a text longer than a column finds nothing instead of
// being refused as too long for it.
constexpr int kLargoFiltro = 100;

QString Contiene(const QString& columna, const QString& parametro) {
    // For column P.NOMBRES and parameter nombres this yields "P.NOMBRES CONTAINING CAST(:nombres
    // AS VARCHAR(100))".
    return QStringLiteral("%1 CONTAINING CAST(:%2 AS VARCHAR(%3))").arg(columna, parametro).arg(kLargoFiltro);
}

} // namespace

CondicionLicencias CondicionEmpleados(const QString& columnaEmpleado, int idEmpresa,
                                      const FiltroPersonalLicencias& filtro, bool recortar) {
    const auto texto = [recortar](const QString& t) { return recortar ? t.trimmed() : t; };
    const QString codigo = texto(filtro.codigo);
    const QString nombres = texto(filtro.nombres);
    const QString apellidos = texto(filtro.apellidos);

    CondicionLicencias c;
    // The company test is always present, so even with every text empty the subquery lists only
    // that company's staff.
    QStringList partes{QStringLiteral("P.ID_EMPRESA = :empresa")};
    c.parametros.emplace_back(QStringLiteral("empresa"), idEmpresa);
    if (!codigo.isEmpty()) {
        partes << Contiene(QStringLiteral("P.COD_INTERNO"), QStringLiteral("codigo"));
        c.parametros.emplace_back(QStringLiteral("codigo"), codigo);
    }
    if (!nombres.isEmpty()) {
        partes << Contiene(QStringLiteral("P.NOMBRES"), QStringLiteral("nombres"));
        c.parametros.emplace_back(QStringLiteral("nombres"), nombres);
    }
    if (!apellidos.isEmpty()) {
        // Both surname tests share the single :apellidos parameter, bound once, so both CONTAINING
        // clauses compare the same text.
        partes << QStringLiteral("(%1 OR %2)")
                      .arg(Contiene(QStringLiteral("P.PRIMER_APELLIDO"), QStringLiteral("apellidos")),
                           Contiene(QStringLiteral("P.SEGUNDO_APELLIDO"), QStringLiteral("apellidos")));
        c.parametros.emplace_back(QStringLiteral("apellidos"), apellidos);
    }
    c.texto = QStringLiteral("%1 IN (SELECT P.ID_PERSONAL FROM PERSONAL P WHERE %2)")
                  .arg(columnaEmpleado, partes.join(QStringLiteral(" AND ")));
    return c;
}

CondicionLicencias CondicionFechas(const QString& columna, const QDate& desde, const QDate& hasta) {
    CondicionLicencias c;
    QStringList partes;
    if (desde.isValid()) {
        partes << columna + QStringLiteral(" >= :desde");
        c.parametros.emplace_back(QStringLiteral("desde"), desde);
    }
    if (hasta.isValid()) {
        partes << columna + QStringLiteral(" <= :hasta");
        c.parametros.emplace_back(QStringLiteral("hasta"), hasta);
    }
    // With neither date valid, texto stays empty and ConsultarLicencias drops the condition.
    c.texto = partes.join(QStringLiteral(" AND "));
    return c;
}

void ConsultarLicencias(data::Table& tabla, const QString& nombreTabla,
                        const QList<CondicionLicencias>& condiciones) {
    QStringList partes;
    data::Parameters parametros;
    for (const CondicionLicencias& c : condiciones) {
        // Empty conditions are skipped, so no stray AND is written and the parameters bound match
        // the clauses kept.
        if (c.texto.isEmpty())
            continue;
        partes << c.texto;
        parametros.insert(parametros.end(), c.parametros.begin(), c.parametros.end());
    }
    QString sql = QStringLiteral("SELECT * FROM ") + nombreTabla;
    if (!partes.isEmpty())
        sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    // A report may have left its own narrowing behind; the window lists what it asked for.
    tabla.close();
    tabla.setFiltered(false);
    tabla.clearCondition();
    // The statement is set while the table is closed and opened only afterwards, so the rows
    // listed are those of the new SQL alone.
    tabla.setStatement(sql, parametros);
    tabla.open();
}
