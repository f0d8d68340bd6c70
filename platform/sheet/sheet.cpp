/*
 * Implements the sparse Sheet, the cell helpers and the read and write entry points, which
 * dispatch by Format to the .xls and .ods readers and builders. Sheet keeps its rows sorted by
 * index and each row's entries sorted by column. Every lookup is a binary search on that order,
 * and at() is the only place that inserts. Reading turns any std exception from a reader into an
 * Error with a Spanish message naming the file. Writing builds the whole workbook in memory, then
 * replaces the file through QSaveFile.
 */
#include "platform/sheet/sheet.h"

#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace sheet {

// Only the last suffix counts, in any case. "marks.tar.XLS" gives Xls, while "notes" and "a.xlsx"
// give none.
std::optional<Format> formatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return Format::Xls;
    if (suffix == QLatin1String("ods"))
        return Format::Ods;
    return std::nullopt;
}

QString extensionOf(Format format) {
    return format == Format::Xls ? QStringLiteral(".xls") : QStringLiteral(".ods");
}

// "Notas.ODS" with Ods comes back unchanged, while "notas.xls" with Ods becomes "notas.xls.ods".
QString withExtension(const QString& fileName, Format format) {
    const QString extension = extensionOf(format);
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    return fileName + extension;
}

// Zero, false and any other kind not listed count as values. Besides an invalid or null variant,
// only empty text and invalid dates or times count as empty.
bool Cell::hasValue() const {
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QString:
        return !value.toString().isEmpty();
    case QMetaType::QDate:
        return value.toDate().isValid();
    case QMetaType::QTime:
        return value.toTime().isValid();
    case QMetaType::QDateTime:
        return value.toDateTime().isValid();
    default:
        return true;
    }
}

// Doubles use 15 significant digits, so 0.1+0.2 reads "0.3" rather than its 17-digit form.
QString Cell::text() const {
    if (!hasValue())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Each row's entries are sorted, so its last entry holds its widest column. Rows ending at columns
// 3 and 7 give 8.
int Sheet::columnCount() const {
    int columns = 0;
    for (const Row& r : rows_)
        if (!r.cells.empty())
            columns = std::max(columns, r.cells.back().column + 1);
    return columns;
}

// Binary search over rows_, which at() keeps sorted by index. Returns null when no row with that
// index exists.
const Sheet::Row* Sheet::find(int row) const {
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), row,
                                        [](const Row& r, int index) { return r.index < index; });
    return found != rows_.end() && found->index == row ? &*found : nullptr;
}

// A position that was never set returns one shared static empty Cell, so reading never creates
// cells. A reference to a stored cell may be invalidated by the next insert into rows_ or into
// that row.
const Cell& Sheet::cell(int row, int column) const {
    static const Cell empty;
    const Row* r = find(row);
    if (!r)
        return empty;
    const auto found = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                                        [](const Entry& e, int c) { return e.column < c; });
    return found != r->cells.end() && found->column == column ? found->cell : empty;
}

const std::vector<Sheet::Entry>& Sheet::row(int row) const {
    static const std::vector<Entry> empty;
    const Row* r = find(row);
    return r ? r->cells : empty;
}

// Negative positions throw an Error with Reason Other, and no upper bound is checked here. Any
// call creates the entry, even one that stores an empty value, and rowCount and columnCount count
// it.
Cell& Sheet::at(int row, int column) {
    if (row < 0 || column < 0)
        throw Error(QStringLiteral("Celda fuera de la hoja."));
    // Readers and writers fill a sheet in order: the cell usually goes at the end.
    auto r = rows_.end();
    // With rows 0 and 5 stored, row 7 is appended. Row 5 is found by the search, and row 3 is
    // inserted before 5.
    if (rows_.empty() || rows_.back().index < row) {
        rows_.push_back({row, {}});
        r = rows_.end() - 1;
    } else {
        r = std::lower_bound(rows_.begin(), rows_.end(), row,
                             [](const Row& x, int index) { return x.index < index; });
        if (r->index != row)
            r = rows_.insert(r, Row{row, {}});
    }
    auto& cells = r->cells;
    if (cells.empty() || cells.back().column < column) {
        cells.push_back({column, {}});
        return cells.back().cell;
    }
    auto c = std::lower_bound(cells.begin(), cells.end(), column,
                              [](const Entry& e, int index) { return e.column < index; });
    if (c->column != column)
        c = cells.insert(c, Entry{column, {}});
    return c->cell;
}

void Sheet::setValue(int row, int column, const QVariant& value) {
    at(row, column).value = value;
}

void Sheet::setFill(int row, int column, const QColor& fill) {
    at(row, column).fill = fill;
}

void Sheet::setShown(int row, int column, const QString& shown) {
    at(row, column).shown = shown;
}

// Drops every row whose index is row or more. With rows 0, 1 and 4, truncate(2) leaves rowCount at
// 2. A row of 0 clears the sheet, and a negative one does nothing.
void Sheet::truncate(int row) {
    if (row < 0)
        return;
    rows_.erase(std::lower_bound(rows_.begin(), rows_.end(), row,
                                 [](const Row& r, int index) { return r.index < index; }),
                rows_.end());
}

static Format requireFormat(const QString& fileName) {
    const auto format = formatOf(fileName);
    if (!format)
        throw Error(QStringLiteral("El archivo %1 no es una hoja de cálculo .xls ni .ods.").arg(fileName));
    return *format;
}

// requireFormat runs before the two-argument overload's try, so its Error comes out as
// requireFormat threw it.
Sheet readFirstSheet(const QString& fileName) {
    return readFirstSheet(fileName, requireFormat(fileName));
}

// What the operator reads about a workbook that cannot be read: the reading libraries' own words
// (error codes, English) never reach this far.
static QString unreadableMessage(const QString& fileName, Format format, Error::Reason reason) {
    // Only the file name, without its folder, goes into the message. Damaged and Other share the
    // closing message.
    const QString name = QFileInfo(fileName).fileName();
    switch (reason) {
    case Error::Reason::Missing:
        return QStringLiteral("No existe el archivo \"%1\".").arg(name);
    case Error::Reason::Unreadable:
        return QStringLiteral("No se pudo leer el archivo \"%1\": compruebe que existe y que tiene permiso para "
                              "abrirlo.")
            .arg(name);
    case Error::Reason::NotAWorkbook:
        return format == Format::Xls
                   ? QStringLiteral("El archivo \"%1\" no es un libro de Excel 97 (.xls).").arg(name)
                   : QStringLiteral("El archivo \"%1\" no es un libro OpenDocument (.ods).").arg(name);
    case Error::Reason::Protected:
        return QStringLiteral("El libro \"%1\" está protegido con contraseña. Ábralo en la hoja de cálculo, "
                              "guárdelo sin contraseña y vuelva a intentarlo.")
            .arg(name);
    case Error::Reason::OutOfMemory:
        return QStringLiteral("No hay memoria suficiente para leer el libro \"%1\".").arg(name);
    case Error::Reason::Damaged:
    case Error::Reason::Other:
        break;
    }
    return QStringLiteral("El libro \"%1\" está dañado o incompleto y no se puede leer.").arg(name);
}

// Every Error is rethrown with the same reason but a message from unreadableMessage, which drops
// the reader's text. The existence check tells a missing file (Missing) from one that cannot be
// opened (readFile's Unreadable). Of other std exceptions, bad_alloc and length_error become
// OutOfMemory and the rest become Damaged.
Sheet readFirstSheet(const QString& fileName, Format format) {
    try {
        if (!QFileInfo::exists(fileName))
            throw Error(QString(), Error::Reason::Missing);
        const QByteArray bytes = detail::readFile(fileName);
        return format == Format::Xls ? detail::readXls(bytes) : detail::readOds(bytes);
    } catch (const Error& error) {
        throw Error(unreadableMessage(fileName, format, error.reason()), error.reason());
    } catch (const std::exception& other) {
        // The readers hold a workbook to memory of the order of its file: running out is a machine
        // short of that. Any other library's own words, in English, are no reason the operator
        // can act on.
        const bool memory =
            dynamic_cast<const std::bad_alloc*>(&other) || dynamic_cast<const std::length_error*>(&other);
        const Error::Reason reason = memory ? Error::Reason::OutOfMemory : Error::Reason::Damaged;
        throw Error(unreadableMessage(fileName, format, reason), reason);
    }
}

void write(const QString& fileName, const Sheet& sheet) {
    write(fileName, sheet, requireFormat(fileName));
}

// The builder finishes before replaceFile opens anything, so an Error thrown while building leaves
// the existing file as it was.
void write(const QString& fileName, const Sheet& sheet, Format format) {
    detail::replaceFile(fileName, format == Format::Xls ? detail::buildXls(sheet) : detail::buildOds(sheet));
}

namespace detail {

// The whole file is read into memory. An open failure carries Qt's errorString, which
// readFirstSheet replaces.
QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString(), Error::Reason::Unreadable);
    return file.readAll();
}

// QSaveFile writes to a temporary file and puts it in place of fileName only on commit. A failed
// open, a short write or a failed commit leaves the old file and throws with Qt's reason.
void replaceFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

} // namespace detail
} // namespace sheet
