/*
 * A dataset backed by a comma-separated settings file instead of a table. The first line must name
 * the ten columns of Columnas, and each later non-empty line is one record. open and refresh read
 * the whole file into registros_, and fetchRows hands those records out. Each insert, update or
 * delete builds a new list, rewrites the whole file and only then replaces registros_, so a failed
 * write leaves the records as they were. Lines are decoded and encoded with db::fromWin1252 and
 * db::toWin1252, and the header's bytes, the line-break style and the final break survive a
 * rewrite.
 */
#include "core/configuracion.h"

#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// An invalid value, a null value and empty text all count as empty.
bool esVacio(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Splits the bytes of the file into lines, noting the line break it uses and whether the last
// line ends with one.
QList<QByteArray> partirLineas(const QByteArray& contenido, QByteArray& finLinea, bool& finalConSalto) {
    // For example, "a\r\n\r\nb" gives the lines "a", "" and "b" with finLinea "\r\n" and
    // finalConSalto false. When the content has no break at all, finLinea keeps the caller's
    // value.
    QList<QByteArray> lineas;
    bool finLineaVisto = false;
    qsizetype inicio = 0;
    qsizetype i = 0;
    while (i < contenido.size()) {
        const char c = contenido[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lineas.append(contenido.mid(inicio, i - inicio));
        qsizetype largo = 1;
        // A lone "\r" counts as a break too, and "\r\n" counts as one break rather than two.
        if (c == '\r' && i + 1 < contenido.size() && contenido[i + 1] == '\n')
            largo = 2;
        if (!finLineaVisto) {
            finLinea = contenido.mid(i, largo);
            finLineaVisto = true;
        }
        i += largo;
        inicio = i;
    }
    // True only when the last byte ends a break, as in "a\n"; an empty file gives false.
    finalConSalto = inicio == contenido.size() && !contenido.isEmpty();
    if (inicio < contenido.size())
        lineas.append(contenido.mid(inicio));
    return lineas;
}

} // namespace

const QStringList& TConfiguracion::Columnas() {
    static const QStringList columnas{
        QStringLiteral("MUESTRA_INTRODUCCION"),   QStringLiteral("APLICA_TARDIAS"),
        QStringLiteral("VERIFICA_AUSENCIAS"),     QStringLiteral("VERIFICA_VACACIONES"),
        QStringLiteral("VERIFICA_INCAPACIDADES"), QStringLiteral("EXPORTA_PRN_BAC"),
        QStringLiteral("IMP_SALARIO_PORC_UNO"),   QStringLiteral("IMP_SALARIO_PORC_DOS"),
        QStringLiteral("IMP_SALARIO_CANT_UNO"),   QStringLiteral("IMP_SALARIO_CANT_DOS")};
    return columnas;
}

int TConfiguracion::Ancho(int columna) {
    // The first six columns are one-character flags and the last four take up to 30 characters;
    // longer values are cut when the file is read.
    return columna < 6 ? 1 : 30;
}

TConfiguracion::TConfiguracion(QObject* parent) : data::Dataset(parent) {}

TConfiguracion::~TConfiguracion() = default;

// Leading blanks are skipped, but trailing ones stay on unquoted values. For example, 1,"a,b",x
// gives "1", "a,b" and "x"; "a," gives "a" and ""; an empty line gives one empty value.
QStringList TConfiguracion::LeerLinea(const QString& linea) {
    QStringList valores;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (true) {
        while (i < n && linea[i] <= QLatin1Char(' '))
            ++i;
        QString valor;
        if (i < n && linea[i] == QLatin1Char('"')) {
            // Runs to the next quote that closes the value: one followed by a comma or the end.
            qsizetype j = i + 1;
            qsizetype cierre = -1;
            while (j < n) {
                // A quote that is not followed by a comma or by the end of the line stays part of
                // the value.
                if (linea[j] == QLatin1Char('"') && (j + 1 == n || linea[j + 1] == QLatin1Char(','))) {
                    cierre = j;
                    break;
                }
                ++j;
            }
            // A quote that never closes takes the rest of the line as its value.
            if (cierre < 0) {
                valor = linea.mid(i + 1);
                i = n;
            } else {
                valor = linea.mid(i + 1, cierre - i - 1);
                i = cierre + 1;
            }
        } else {
            qsizetype j = linea.indexOf(QLatin1Char(','), i);
            if (j < 0)
                j = n;
            valor = linea.mid(i, j - i);
            i = j;
        }
        valores.append(valor);
        if (i >= n)
            break;
        ++i; // the comma
    }
    return valores;
}

// Values are flattened to one line, trimmed and quoted when they hold a comma, and trailing empty
// values are dropped: "1", "", "a,b", "" gives 1,,"a,b".
QString TConfiguracion::EscribirLinea(const QStringList& valores) {
    QStringList partes;
    for (QString v : valores) {
        v.remove(QLatin1Char('\r'));
        v.remove(QLatin1Char('\n'));
        v = v.trimmed();
        if (v.contains(QLatin1Char(',')))
            v = QLatin1Char('"') + v + QLatin1Char('"');
        partes.append(v);
    }
    while (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    return partes.join(QLatin1Char(','));
}

// The result uses the shortest digits that read back as the same double, with no grouping and the
// locale's decimal mark; 1234.5 in a comma-decimal locale gives "1234,5".
QString TConfiguracion::TextoNumero(double valor, const QLocale& locale) {
    QLocale l(locale);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(valor, 'f', QLocale::FloatingPointShortest);
}

// Empty or unreadable text gives nullopt rather than 0, so an absent value stays apart from zero.
std::optional<double> TConfiguracion::LeerNumero(const QString& texto, const QLocale& locale) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = locale.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> TConfiguracion::Numero(const QString& columna) const {
    return LeerNumero(asString(columna));
}

void TConfiguracion::leerArchivo() {
    QFile archivo(ruta_);
    // A missing file and an unreadable one get different messages.
    if (!archivo.exists())
        throw db::Error(QStringLiteral("No se encontró el archivo de configuración \"%1\".").arg(ruta_));
    if (!archivo.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("No se pudo leer el archivo de configuración \"%1\": %2.")
                            .arg(ruta_, archivo.errorString()));
    const QByteArray contenido = archivo.readAll();

    QByteArray finLinea = "\n";
    bool finalConSalto = false;
    const QList<QByteArray> lineas = partirLineas(contenido, finLinea, finalConSalto);
    const QString esperado = Columnas().join(QLatin1Char(','));
    // Only a file of zero bytes has no lines; a file holding just a line break fails the header
    // check below instead.
    if (lineas.isEmpty())
        throw db::Error(
            QStringLiteral("El archivo de configuración \"%1\" está vacío; su primera línea debe ser:\n%2")
                .arg(ruta_, esperado));
    // Each name is trimmed and upper-cased, so case and spaces do not matter, but the names, their
    // count and their order must match Columnas exactly.
    QStringList nombres = db::fromWin1252(lineas.first()).split(QLatin1Char(','));
    for (QString& nombre : nombres)
        nombre = nombre.trimmed().toUpper();
    if (nombres != Columnas())
        throw db::Error(
            QStringLiteral("El archivo de configuración \"%1\" no tiene las columnas esperadas; su primera "
                           "línea debe ser:\n%2")
                .arg(ruta_, esperado));

    std::vector<Row> registros;
    for (qsizetype l = 1; l < lineas.size(); ++l) {
        // Blank lines do not become records, and the next rewrite drops them.
        if (lineas[l].isEmpty())
            continue;
        const QStringList valores = LeerLinea(db::fromWin1252(lineas[l]));
        // Every row has ten cells: missing trailing values and empty text stay null, and values
        // past the tenth are ignored.
        Row fila(static_cast<std::size_t>(Columnas().size()));
        for (int c = 0; c < Columnas().size() && c < valores.size(); ++c) {
            const QString v = valores[c].left(Ancho(c));
            if (!v.isEmpty())
                fila[static_cast<std::size_t>(c)] = v;
        }
        registros.push_back(std::move(fila));
    }
    // A file with the header alone still shows its one record, empty; posting it writes it.
    if (registros.empty())
        registros.emplace_back(static_cast<std::size_t>(Columnas().size()));

    // The header bytes are kept exactly as read, so a rewrite reproduces them.
    encabezado_ = lineas.first();
    finLinea_ = finLinea;
    // A header-only file counts as ending in a line break, so the records written later end with
    // one too.
    finalConSalto_ = finalConSalto || lineas.size() == 1;
    registros_ = std::move(registros);
    // The counter is reset so fetchRows starts again from the first record.
    pendientes_ = 0;
}

void TConfiguracion::open() {
    if (isOpen())
        return;
    // The file is read before any column or state is set, so a bad file throws while the dataset
    // is still closed.
    leerArchivo();
    std::vector<data::Column> columnas;
    for (int c = 0; c < Columnas().size(); ++c) {
        data::Column columna;
        columna.name = Columnas()[c];
        columna.type = data::ColumnType::Text;
        columna.size = Ancho(c);
        columnas.push_back(columna);
    }
    // setStoredColumns reports a problem as text; any non-empty text stops the opening.
    if (const QString problema = setStoredColumns(columnas); !problema.isEmpty())
        throw db::Error(problema);
    beginReset();
    setState(State::Browse);
    endReset(0);
}

void TConfiguracion::refresh() {
    if (!isOpen()) {
        open();
        return;
    }
    checkBrowseMode();
    // The current row is restored after the reload, and no current row (-1) becomes the first row.
    const int fila = currentRow();
    leerArchivo();
    beginReset();
    endReset(fila < 0 ? 0 : fila);
}

bool TConfiguracion::fetchRows(int count, std::vector<RowPtr>& out) {
    // Rows are handed out as copies; the result is true while records remain unfetched.
    for (int n = 0; n < count && pendientes_ < registros_.size(); ++n)
        out.push_back(std::make_unique<Row>(registros_[pendientes_++]));
    return pendientes_ < registros_.size();
}

void TConfiguracion::escribirArchivo(const std::vector<Row>& registros) const {
    // Each record line is preceded by the file's own line break, so the header is never joined to
    // the first record.
    QByteArray contenido = encabezado_;
    bool hayRegistro = false;
    for (const Row& fila : registros) {
        QStringList valores;
        bool todoVacio = true;
        for (const QVariant& v : fila) {
            valores.append(esVacio(v) ? QString() : v.toString());
            todoVacio = todoVacio && esVacio(v);
        }
        // An empty record reads back as no record at all, so it takes no line.
        if (todoVacio)
            continue;
        contenido += finLinea_;
        contenido += db::toWin1252(EscribirLinea(valores));
        hayRegistro = true;
    }
    // A final break is added when the original file ended with one, or when no record was written,
    // so a file with the header alone still ends in its break.
    if (finalConSalto_ || !hayRegistro)
        contenido += finLinea_;

    // QSaveFile writes to a temporary file and replaces the original only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile archivo(ruta_);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido) != contenido.size() ||
        !archivo.commit())
        throw db::Error(QStringLiteral("No se pudo guardar el archivo de configuración \"%1\": %2.")
                            .arg(ruta_, archivo.errorString()));
}

void TConfiguracion::writeInsert(Row& values) {
    // The new list is written to the file before registros_ changes, so a throw from
    // escribirArchivo leaves the records untouched.
    std::vector<Row> nuevos = registros_;
    // The record goes in at the current row, clamped to 0..size; with no current row (-1) it goes
    // first.
    const auto en = static_cast<std::size_t>(std::clamp(currentRow(), 0, static_cast<int>(nuevos.size())));
    nuevos.insert(nuevos.begin() + static_cast<std::ptrdiff_t>(en), values);
    escribirArchivo(nuevos);
    registros_ = std::move(nuevos);
    // Every record is marked as handed out, so fetchRows yields none of them again, the new one
    // included.
    pendientes_ = registros_.size();
}

void TConfiguracion::writeUpdate(const Row&, const Row& values, const std::vector<int>&) {
    const int fila = currentRow();
    if (fila < 0 || fila >= static_cast<int>(registros_.size()))
        throw db::Error(QStringLiteral("No hay ningún registro de configuración para modificar."));
    std::vector<Row> nuevos = registros_;
    // The whole record is replaced; a record whose values are all empty is kept in registros_ but
    // takes no line in the file.
    nuevos[static_cast<std::size_t>(fila)] = values;
    escribirArchivo(nuevos);
    registros_ = std::move(nuevos);
}

void TConfiguracion::writeDelete(const Row&) {
    const int fila = currentRow();
    if (fila < 0 || fila >= static_cast<int>(registros_.size()))
        throw db::Error(QStringLiteral("No hay ningún registro de configuración para borrar."));
    std::vector<Row> nuevos = registros_;
    nuevos.erase(nuevos.begin() + fila);
    escribirArchivo(nuevos);
    registros_ = std::move(nuevos);
    // The fetch counter is clamped so it never passes the shorter list.
    pendientes_ = std::min(pendientes_, registros_.size());
}
