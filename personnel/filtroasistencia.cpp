/*
 * Builds the SQL and parameters for the attendance window, and does the week arithmetic behind its
 * week boxes. SentenciaFiltro nests an employee subquery from empleadosDeEmpresa inside the
 * ASISTENCIA date filter. Each non-empty text adds both a clause and its parameter. Weeks are
 * counted from the month's first Monday.
 */
#include "personnel/filtroasistencia.h"

#include <algorithm>

namespace asistencia {

namespace {

QDate primerLunes(int mes, int anho) {
    const QDate primero(anho, mes, 1);
    // (8 - dayOfWeek) % 7 is the number of days to the next Monday, or 0 when the 1st is a Monday.
    // A month starting on Wednesday (3) gives 5, so its first Monday is the 6th.
    return primero.addDays((8 - primero.dayOfWeek()) % 7);
}

QString empleadosDeEmpresa(const FiltroAsistencia& filtro, data::Parameters& parametros) {
    QString sql = QStringLiteral("select p.ID_PERSONAL from PERSONAL p where p.ID_EMPRESA = :empresa");
    parametros.emplace_back(QStringLiteral("empresa"), filtro.idEmpresa);
    if (!filtro.codigo.isEmpty()) {
        sql += QStringLiteral(" and p.COD_INTERNO containing :codigo");
        parametros.emplace_back(QStringLiteral("codigo"), filtro.codigo);
    }
    if (!filtro.nombres.isEmpty()) {
        sql += QStringLiteral(" and p.NOMBRES containing :nombres");
        parametros.emplace_back(QStringLiteral("nombres"), filtro.nombres);
    }
    if (!filtro.apellidos.isEmpty()) {
        sql += QStringLiteral(" and (p.PRIMER_APELLIDO containing :apellidos "
                              "or p.SEGUNDO_APELLIDO containing :apellidos)");
        parametros.emplace_back(QStringLiteral("apellidos"), filtro.apellidos);
    }
    return sql;
}

} // namespace

Sentencia SentenciaFiltro(const FiltroAsistencia& filtro) {
    Sentencia s;
    s.sql = QStringLiteral("select * from ASISTENCIA where ID_PERSONAL in (") + empleadosDeEmpresa(filtro, s.parametros) +
            QStringLiteral(")\nand FECHA between :desde and :hasta");
    s.parametros.emplace_back(QStringLiteral("desde"), filtro.desde);
    s.parametros.emplace_back(QStringLiteral("hasta"), filtro.hasta);
    if (filtro.soloTardias)
        s.sql += QStringLiteral("\nand ESTADO_MARCACION = 1");
    return s;
}

Sentencia SentenciaTodas(int idEmpresa) {
    return {QStringLiteral("select * from ASISTENCIA where ID_PERSONAL in "
                           "(select p.ID_PERSONAL from PERSONAL p where p.ID_EMPRESA = :empresa)"),
            {{QStringLiteral("empresa"), idEmpresa}}};
}

int SemanasDelMes(int mes, int anho) {
    const QDate lunes = primerLunes(mes, anho);
    // Counts the Mondays from the first one to the month's end. With 31 days and a first Monday on
    // the 6th: (31 - 6) / 7 + 1 = 4 (the 6th, 13th, 20th and 27th).
    return (QDate(anho, mes, 1).daysInMonth() - lunes.day()) / 7 + 1;
}

QDate InicioSemana(int semana, int mes, int anho) {
    const int n = std::clamp(semana, 1, SemanasDelMes(mes, anho));
    return primerLunes(mes, anho).addDays(7 * (n - 1));
}

QDate FinSemana(int semana, int mes, int anho) {
    return InicioSemana(semana, mes, anho).addDays(6);
}

SemanaDelMes SemanaDe(const QDate& fecha) {
    // Steps back to the week's Monday, which may fall in the previous month; that Monday's month
    // and year are returned. (day - 1) / 7 + 1 numbers the week, so Monday the 13th is week 2.
    const QDate lunes = fecha.addDays(1 - fecha.dayOfWeek());
    return {(lunes.day() - 1) / 7 + 1, lunes.month(), lunes.year()};
}

} // namespace asistencia
