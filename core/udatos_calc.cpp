/*
 * Turns the raw values of a table row into the texts, totals, day counts and formatted dates and
 * times that computed columns show, without touching a database. Small helpers normalise each
 * input before it is used: nulls and invalid values are treated alike, codes must read as whole
 * numbers, and missing or unreadable dates become the zero day. Coded values are turned into text
 * by a shared lookup over small fixed tables, so a null, non-numeric or unlisted code always
 * yields an empty text. The day-count functions build on one another: a vacation is reduced to a
 * first and last day and then clipped to the asked range.
 */
#include "core/udatos_calc.h"

#include "core/listavariables.h"
#include "platform/data/displayformat.h"
#include "platform/data/values.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Every function here checks this before converting, so a null column never reaches toInt, toDate
// or toString.
bool esNulo(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The code as a whole number; none for a null or a value that is not one.
std::optional<int> codigo(const QVariant& v) {
    if (esNulo(v))
        return std::nullopt;
    bool ok = false;
    // A failed conversion, such as the text "abc", gives no code rather than 0, so it can never
    // match a table entry keyed 0, such as Lunes.
    const int n = v.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

template <std::size_t N>
QString textoDeCodigo(const QVariant& v, const std::array<std::pair<int, const char*>, N>& tabla) {
    // The table is scanned in order and the first pair whose code matches wins. A null value, a
    // non-integer value and an unlisted code (for example 9 for DescripcionTipoMarca) all give an
    // empty text.
    const auto c = codigo(v);
    if (!c)
        return QString();
    for (const auto& [cod, texto] : tabla)
        if (cod == *c)
            return QString::fromUtf8(texto);
    return QString();
}

// The day the date type counts from: a missing date is that day.
const QDate kFechaCero(1899, 12, 30);

QDate fechaONula(const QVariant& v) {
    if (esNulo(v))
        return kFechaCero;
    // A QDateTime keeps only its date part. Anything toDate cannot read falls back to the zero
    // day, just as a null does.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QDate d = v.toDate();
    return d.isValid() ? d : kFechaCero;
}

data::Money comoMoney(const QVariant& v) {
    if (esNulo(v))
        return data::Money();
    if (v.metaType() == QMetaType::fromType<data::Money>())
        return v.value<data::Money>();
    if (v.metaType() == QMetaType::fromType<db::Numeric>())
        return data::Money::fromNumeric(v.value<db::Numeric>());
    return data::Money::fromDouble(data::toDouble(v));
}

} // namespace

QString NombreCompleto(const QVariant& nombres, const QVariant& primerApellido,
                       const QVariant& segundoApellido) {
    // Both separators are always added. For example, "Ana", null and "Pérez" give "Ana  Pérez"
    // with two spaces.
    auto texto = [](const QVariant& v) { return esNulo(v) ? QString() : v.toString(); };
    return texto(nombres) + QLatin1Char(' ') + texto(primerApellido) + QLatin1Char(' ') +
           texto(segundoApellido);
}

QString DescripcionTipoMarca(const QVariant& tipoMarca) {
    static constexpr std::array<std::pair<int, const char*>, 2> tabla{{{1, "Entrada"}, {2, "Salida"}}};
    return textoDeCodigo(tipoMarca, tabla);
}

QString DescripcionEstadoMarca(const QVariant& estado) {
    static constexpr std::array<std::pair<int, const char*>, 4> tabla{
        {{0, "Entrada Temprana"}, {1, "Entrada Tardia"}, {2, "Salida Temprana"}, {3, "Salida Tardia"}}};
    return textoDeCodigo(estado, tabla);
}

QString DescripcionTipoConcepto(const QVariant& tipo) {
    static constexpr std::array<std::pair<int, const char*>, 5> tabla{{{1, "Remunerativo"},
                                                                       {2, "No Remunerativo"},
                                                                       {3, "Descuento"},
                                                                       {4, "Asignación"},
                                                                       {5, "Para Cálculos"}}};
    return textoDeCodigo(tipo, tabla);
}

QString DescripcionQuincena(const QVariant& quincena) {
    static constexpr std::array<std::pair<int, const char*>, 4> tabla{
        {{1, "Todas las liquidaciones"}, {2, "1º Quincena"}, {3, "2º Quincena / Mes"}, {4, "Por única vez"}}};
    return textoDeCodigo(quincena, tabla);
}

QString DescripcionImprime(const QVariant& imprimir) {
    // Only the exact text S gives Si. A lowercase s, a padded S, a null and any other value all
    // give No.
    return !esNulo(imprimir) && imprimir.toString() == QLatin1String("S") ? QStringLiteral("Si")
                                                                          : QStringLiteral("No");
}

QString DescripcionDia(const QVariant& dia) {
    static constexpr std::array<std::pair<int, const char*>, 7> tabla{{{0, "Lunes"},
                                                                       {1, "Martes"},
                                                                       {2, "Miercoles"},
                                                                       {3, "Jueves"},
                                                                       {4, "Viernes"},
                                                                       {5, "Sabado"},
                                                                       {6, "Domingo"}}};
    return textoDeCodigo(dia, tabla);
}

QString DescripcionUnidadCiclo(const QVariant& unidad) {
    static constexpr std::array<std::pair<int, const char*>, 3> tabla{
        {{0, "Semanal"}, {1, "Mensual"}, {2, "Anual"}}};
    return textoDeCodigo(unidad, tabla);
}

bool FormulaTieneImporte(const QString& formula) {
    return ContienePalabra(kPalabraImporte, formula);
}

bool FormulaTieneCantidad(const QString& formula) {
    return ContienePalabra(kPalabraCantidad, formula);
}

TotalesRecibo CalcularTotalesRecibo(const QVariant& tipo, const QVariant& importe, VistaRecibos vista) {
    TotalesRecibo totales;
    const auto t = codigo(tipo);
    // A kind that is null or not a whole number leaves all four totals empty.
    if (!t)
        return totales;
    // The sign is dropped before the kind is checked, so a line stored as -150 adds 150 to its
    // total.
    const data::Money monto = comoMoney(importe).abs();
    switch (*t) {
    case 1:
        totales.remuneracion = monto;
        break;
    case 2:
        // In the history view kind 2 goes to noRemunerativo. In the current run the same line of
        // 150 shows under remuneracion instead.
        if (vista == VistaRecibos::Historico)
            totales.noRemunerativo = monto;
        else
            totales.remuneracion = monto;
        break;
    case 3:
    // Kinds 3, 6 and 7 all count as descuento.
    case 6:
    case 7:
        totales.descuento = monto;
        break;
    case 4:
        totales.asignacion = monto;
        break;
    // Any other kind, such as 5 (Para Cálculos), fills no total.
    default:
        break;
    }
    return totales;
}

// Example: day 1 to day 3 of a month are 2 days apart, plus 1 gives 3. Swapped, they still give 3
// because of llabs. If one date is missing, it is measured against the zero day, which gives a
// very large count.
int DiasIncapacidad(const QVariant& desde, const QVariant& hasta) {
    // Dates are whole days here, so the difference is exact and needs no rounding guard.
    return static_cast<int>(std::llabs(fechaONula(desde).daysTo(fechaONula(hasta)))) + 1;
}

int DiasEnRango(const QDate& inicio, const QDate& fin, const QDate& desde, const QDate& hasta) {
    // The overlap runs from the later start to the earlier end. Days 1–10 against days 5–20 give
    // days 5–10, which is 6 days. Disjoint spans leave primero after ultimo and give 0.
    const QDate primero = std::max(inicio, desde);
    const QDate ultimo = std::min(fin, hasta);
    return primero <= ultimo ? static_cast<int>(primero.daysTo(ultimo)) + 1 : 0;
}

int DiasVacacionesEnRango(const QVariant& salida, const QVariant& dias, const QDate& desde,
                          const QDate& hasta) {
    const QDate inicio = salida.toDate();
    // The last day is the start plus DIAS minus 1, so a start on day 10 with 5 days ends on day
    // 14. Against a range of days 12–20 that gives 3 days.
    return DiasEnRango(inicio, inicio.addDays(data::toLongLong(dias) - 1), desde, hasta);
}

QString DescripcionFechaPago(const QVariant& fechaPago) {
    // The separator is read on every call, so a change in the machine's setting shows on the next
    // row.
    const QString sep(data::dateSeparator());
    return QStringLiteral("Fecha de Pago : ") +
           fechaONula(fechaPago).toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep +
                                          QStringLiteral("yyyy"));
}

QString HoraCalculada(const QVariant& hora) {
    QTime t;
    if (!esNulo(hora))
        t = hora.metaType().id() == QMetaType::QDateTime ? hora.toDateTime().time() : hora.toTime();
    if (!t.isValid())
        t = QTime(0, 0);
    // As the periods' own grid and the time field show a period's time: 24 hours, no seconds.
    return t.toString(QStringLiteral("hh:mm"));
}
