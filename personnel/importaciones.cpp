/*
 * Holds what the mark and absence imports share: employee-code lookup within one company, and the
 * quoting of refused values. TCodigosEmpresa loads every code of the company in one query, in the
 * caller's transaction, into a hash. It strips trailing blanks both when storing and when looking
 * up, so "002  " and "002" find the same employee. CitarValor builds a bounded, escaped quotation
 * for refusal messages.
 */
#include "personnel/importaciones.h"

namespace {

// Counted in UTF-16 units and including escapes; the closing ellipsis fits inside this limit,
// while the two quotes are added outside it.
constexpr qsizetype kLargoCita = 80;

QStringView SinBlancosFinales(QStringView texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1).isSpace())
        --fin;
    return texto.first(fin);
}

QString Escape(char32_t c) {
    switch (c) {
    case U'\t':
        return QStringLiteral("\\t");
    case U'\r':
        return QStringLiteral("\\r");
    case U'\n':
        return QStringLiteral("\\n");
    default:
        // Every character EsControl accepts is at most 0x9F, so two hex digits always suffice; for
        // example 0x1B becomes "\x1B".
        return QStringLiteral("\\x") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(2, u'0');
    }
}

bool EsControl(char32_t c) {
    // C0 controls, DEL, and the C1 range.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

TCodigosEmpresa::TCodigosEmpresa(db::Transaction& transaccion, int idEmpresa) {
    db::Statement consulta(transaccion, QStringLiteral("select COD_INTERNO, ID_PERSONAL from PERSONAL "
                                                       "where ID_EMPRESA = :empresa order by ID_PERSONAL desc"));
    consulta.bind(QStringLiteral("empresa"), idEmpresa);
    consulta.open();
    // Read from the highest key down, so the lowest key of a repeated code stays.
    while (consulta.next())
        ids_.insert(SinBlancosFinales(consulta.value(0).toString()).toString(), consulta.value(1).toInt());
}

int TCodigosEmpresa::IdPersonal(const QString& codigo) const {
    const QStringView clave = SinBlancosFinales(codigo);
    // When nothing was trimmed, the original string serves as the key, so no copy is made.
    if (clave.size() == codigo.size())
        return ids_.value(codigo);
    return ids_.value(clave.toString());
}

QString CitarValor(const QString& valor) {
    QString cita;
    qsizetype hastaElCorte = 0; // what stays when an ellipsis must follow
    bool cortada = false;
    for (qsizetype i = 0; i < valor.size();) {
        // A high surrogate followed by another unit is taken as a pair; a lone one at the end is
        // taken alone.
        const qsizetype largo = valor.at(i).isHighSurrogate() && i + 1 < valor.size() ? 2 : 1;
        const char32_t c = largo == 2 ? QChar::surrogateToUcs4(valor.at(i), valor.at(i + 1)) : valor.at(i).unicode();
        const QString parte = EsControl(c) ? Escape(c) : valor.mid(i, largo);
        // Stops before a piece that would pass the limit, so an escape or a surrogate pair is
        // never split.
        if (cita.size() + parte.size() > kLargoCita) {
            cortada = true;
            break;
        }
        cita += parte;
        // Remembers the last length below 80, leaving room for the ellipsis. With 100 letters,
        // this stays at 79 after the 80th letter; the 81st overflows, and the quote becomes 79
        // letters plus "…". A value of exactly 80 letters is kept whole, with no ellipsis.
        if (cita.size() < kLargoCita)
            hastaElCorte = cita.size();
        i += largo;
    }
    if (cortada) {
        cita.truncate(hastaElCorte);
        cita += QChar(0x2026);
    }
    return QLatin1Char('"') + cita + QLatin1Char('"');
}
