#include "platform/sheet/sheet.h"

#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

namespace sheet {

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

QString withExtension(const QString& fileName, Format format) {
    const QString extension = extensionOf(format);
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    return fileName + extension;
}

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

int Sheet::columnCount() const {
    size_t columns = 0;
    for (const auto& cells : rows_)
        columns = std::max(columns, cells.size());
    return static_cast<int>(columns);
}

const Cell& Sheet::cell(int row, int column) const {
    static const Cell empty;
    if (row < 0 || row >= rowCount() || column < 0)
        return empty;
    const auto& cells = rows_[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : empty;
}

const std::vector<Cell>& Sheet::row(int row) const {
    static const std::vector<Cell> empty;
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)] : empty;
}

Cell& Sheet::at(int row, int column) {
    if (row < 0 || column < 0)
        throw Error(QStringLiteral("Celda fuera de la hoja."));
    if (static_cast<size_t>(row) >= rows_.size())
        rows_.resize(static_cast<size_t>(row) + 1);
    auto& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size())
        cells.resize(static_cast<size_t>(column) + 1);
    return cells[static_cast<size_t>(column)];
}

void Sheet::setValue(int row, int column, const QVariant& value) {
    at(row, column).value = value;
}

void Sheet::setFill(int row, int column, const QColor& fill) {
    at(row, column).fill = fill;
}

void Sheet::truncate(int row) {
    if (row >= 0 && row < rowCount())
        rows_.resize(static_cast<size_t>(row));
}

static Format requireFormat(const QString& fileName) {
    const auto format = formatOf(fileName);
    if (!format)
        throw Error(QStringLiteral("El archivo %1 no es una hoja de cálculo .xls ni .ods.").arg(fileName));
    return *format;
}

Sheet readFirstSheet(const QString& fileName) {
    return readFirstSheet(fileName, requireFormat(fileName));
}

Sheet readFirstSheet(const QString& fileName, Format format) {
    if (!QFileInfo::exists(fileName))
        throw Error(QStringLiteral("No existe el archivo %1.").arg(fileName));
    return format == Format::Xls ? detail::readXls(fileName) : detail::readOds(detail::readFile(fileName));
}

void write(const QString& fileName, const Sheet& sheet) {
    write(fileName, sheet, requireFormat(fileName));
}

void write(const QString& fileName, const Sheet& sheet, Format format) {
    detail::replaceFile(fileName, format == Format::Xls ? detail::buildXls(sheet) : detail::buildOds(sheet));
}

namespace detail {

QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

void replaceFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

} // namespace detail
} // namespace sheet
