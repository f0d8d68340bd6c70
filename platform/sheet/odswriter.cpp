// OpenDocument spreadsheet of one sheet: a zip holding the mimetype, the manifest and content.xml.
#include "platform/sheet/odsnames_p.h"
#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QMap>
#include <QTime>
#include <QXmlStreamWriter>

namespace sheet::detail {
namespace {

// Kind doubles as an index into kDataStyle, so the two must stay in step: General has no data
// style (nullptr), while Date, Time and DateTime name N1, N2 and N3, the styles writeNumberStyles
// declares.
enum Kind { General, Date, Time, DateTime };
const char* const kDataStyle[] = {nullptr, "N1", "N2", "N3"};

// Gives one automatic cell style per pair of kind and fill, so equal cells share it. For example,
// a Date cell filled #ff0000 gets "ce1ff0000" and an unfilled Time cell gets "ce2". content() uses
// it to collect styles and writeCell uses it to refer to them, so the names always match.
QString styleName(int kind, const QColor& fill) {
    return QStringLiteral("ce%1%2").arg(kind).arg(fill.isValid() ? fill.name().mid(1) : QString());
}

// Declares N1 (day/month/year), N2 (hours:minutes:seconds) and N3 (the date, a space, then the
// time), each part in long form. They are written at the head of automatic-styles, ahead of the
// cell styles whose data-style-name points at them.
void writeNumberStyles(QXmlStreamWriter& x) {
    auto part = [&](const char* element, bool longForm) {
        x.writeStartElement(kNumber, QString::fromLatin1(element));
        if (longForm)
            x.writeAttribute(kNumber, QStringLiteral("style"), QStringLiteral("long"));
        x.writeEndElement();
    };
    auto separator = [&](const char* text) {
        x.writeTextElement(kNumber, QStringLiteral("text"), QString::fromLatin1(text));
    };
    auto date = [&] {
        part("day", true);
        separator("/");
        part("month", true);
        separator("/");
        part("year", true);
    };
    auto time = [&] {
        part("hours", true);
        separator(":");
        part("minutes", true);
        separator(":");
        part("seconds", true);
    };
    x.writeStartElement(kNumber, QStringLiteral("date-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N1"));
    date();
    x.writeEndElement();
    x.writeStartElement(kNumber, QStringLiteral("time-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N2"));
    time();
    x.writeEndElement();
    x.writeStartElement(kNumber, QStringLiteral("date-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N3"));
    date();
    separator(" ");
    time();
    x.writeEndElement();
}

// A time of day goes out as a duration from midnight, so 09:05:30 becomes "PT09H05M30S".
// Milliseconds are dropped.
QString duration(const QTime& time) {
    return QStringLiteral("PT%1H%2M%3S")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

// Writes one table-cell, repeated over `repeat` adjacent columns when repeat is above 1. An empty
// cell ends right after its style, with no value-type, so a repeated run of blanks still keeps its
// fill.
void writeCell(QXmlStreamWriter& x, const Cell& cell, int repeat) {
    x.writeStartElement(kTable, QStringLiteral("table-cell"));
    if (repeat > 1)
        x.writeAttribute(kTable, QStringLiteral("number-columns-repeated"), QString::number(repeat));
    // This choice of kind must match the one in content(), or a cell would name a style that was
    // never declared. An invalid date fails hasValue, so it stays General and gets no date style.
    int kind = General;
    if (cell.hasValue()) {
        switch (cell.value.typeId()) {
        case QMetaType::QDate:
            kind = Date;
            break;
        case QMetaType::QTime:
            kind = Time;
            break;
        case QMetaType::QDateTime:
            kind = DateTime;
            break;
        default:
            break;
        }
    }
    if (kind != General || cell.fill.isValid())
        x.writeAttribute(kTable, QStringLiteral("style-name"), styleName(kind, cell.fill));
    if (!cell.hasValue()) {
        x.writeEndElement();
        return;
    }
    const QVariant& v = cell.value;
    const QString type = QStringLiteral("value-type");
    switch (v.typeId()) {
    case QMetaType::QDate:
        x.writeAttribute(kOffice, type, QStringLiteral("date"));
        x.writeAttribute(kOffice, QStringLiteral("date-value"), v.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QTime:
        x.writeAttribute(kOffice, type, QStringLiteral("time"));
        x.writeAttribute(kOffice, QStringLiteral("time-value"), duration(v.toTime()));
        break;
    // Both a date and a date-time use value-type date. The date-time is written as local time with
    // no zone and no fraction of a second.
    case QMetaType::QDateTime:
        x.writeAttribute(kOffice, type, QStringLiteral("date"));
        x.writeAttribute(kOffice, QStringLiteral("date-value"),
                         v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        break;
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        x.writeAttribute(kOffice, type, QStringLiteral("float"));
        x.writeAttribute(kOffice, QStringLiteral("value"), QString::number(v.toDouble(), 'g', 17));
        break;
    default:
        x.writeAttribute(kOffice, type, QStringLiteral("string"));
        x.writeTextElement(kText, QStringLiteral("p"), v.toString());
    }
    x.writeEndElement();
}

// Neighbouring cells merge into one repeated element only when both are empty and share a fill.
// Cells with values are never merged, even when they are equal.
bool sameEmpty(const Cell& a, const Cell& b) {
    return !a.hasValue() && !b.hasValue() && a.fill == b.fill;
}

// Makes two passes over the rows. The first gathers the distinct styles. The second writes the
// table body, and both passes read the same rows through Sheet::row.
QByteArray content(const Sheet& sheet) {
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.writeStartDocument();
    x.writeNamespace(kOffice, QStringLiteral("office"));
    x.writeNamespace(kStyle, QStringLiteral("style"));
    x.writeNamespace(kText, QStringLiteral("text"));
    x.writeNamespace(kTable, QStringLiteral("table"));
    x.writeNamespace(kFo, QStringLiteral("fo"));
    x.writeNamespace(kNumber, QStringLiteral("number"));
    x.writeStartElement(kOffice, QStringLiteral("document-content"));
    x.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));

    // Keyed by style name, so a pair seen in many cells is declared once, and styles come out
    // ordered by name. Inserting a name again stores the same pair.
    QMap<QString, std::pair<int, QColor>> styles;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (const auto& [column, cell] : sheet.row(r)) {
            int kind = General;
            if (cell.hasValue()) {
                const auto t = cell.value.typeId();
                kind = t == QMetaType::QDate       ? Date
                       : t == QMetaType::QTime     ? Time
                       : t == QMetaType::QDateTime ? DateTime
                                                   : General;
            }
            if (kind != General || cell.fill.isValid())
                styles.insert(styleName(kind, cell.fill), {kind, cell.fill});
        }
    }
    x.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    writeNumberStyles(x);
    for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
        x.writeStartElement(kStyle, QStringLiteral("style"));
        x.writeAttribute(kStyle, QStringLiteral("name"), it.key());
        x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        if (it->first != General)
            x.writeAttribute(kStyle, QStringLiteral("data-style-name"),
                             QString::fromLatin1(kDataStyle[it->first]));
        if (it->second.isValid()) {
            x.writeStartElement(kStyle, QStringLiteral("table-cell-properties"));
            x.writeAttribute(kFo, QStringLiteral("background-color"), it->second.name());
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();

    x.writeStartElement(kOffice, QStringLiteral("body"));
    x.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    x.writeStartElement(kTable, QStringLiteral("table"));
    x.writeAttribute(kTable, QStringLiteral("name"), sheet.name);
    // A single column element repeated across the sheet's width. The floor of 1 still declares a
    // column for an empty sheet.
    x.writeEmptyElement(kTable, QStringLiteral("table-column"));
    x.writeAttribute(kTable, QStringLiteral("number-columns-repeated"),
                     QString::number(std::max(1, sheet.columnCount())));
    // Rows with no cells are counted rather than written, then emitted as one table-row with
    // number-rows-repeated and a single empty cell. If rows 0 and 4 hold cells, rows 1 to 3 go out
    // as one row repeated 3 times just before row 4. No row past the last one with cells is
    // counted, since rowCount ends there.
    int emptyRows = 0;
    auto flushEmptyRows = [&] {
        if (emptyRows == 0)
            return;
        x.writeStartElement(kTable, QStringLiteral("table-row"));
        if (emptyRows > 1)
            x.writeAttribute(kTable, QStringLiteral("number-rows-repeated"), QString::number(emptyRows));
        x.writeEmptyElement(kTable, QStringLiteral("table-cell"));
        x.writeEndElement();
        emptyRows = 0;
    };
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const auto& cells = sheet.row(r);
        if (cells.empty()) {
            ++emptyRows;
            continue;
        }
        flushEmptyRows();
        x.writeStartElement(kTable, QStringLiteral("table-row"));
        // Entries come sorted by column, because Sheet::at keeps them so. Suppose cells sit at
        // columns 2 and 3 (both empty, same fill) and at column 5. First a blank repeated 2 times
        // covers columns 0 and 1. Next, the run at column 2 covers 3 and moves next to 4. Finally,
        // a blank covers column 4 before column 5. Nothing is padded after the last cell.
        int next = 0; // the column the next cell element stands for
        for (size_t i = 0; i < cells.size();) {
            const int column = cells[i].column;
            if (column > next)
                writeCell(x, Cell(), column - next);
            size_t run = 1;
            while (i + run < cells.size() && cells[i + run].column == column + static_cast<int>(run) &&
                   sameEmpty(cells[i].cell, cells[i + run].cell))
                ++run;
            writeCell(x, cells[i].cell, static_cast<int>(run));
            i += run;
            next = column + static_cast<int>(run);
        }
        x.writeEndElement();
    }
    // With no rows at all, one empty row still goes out, so the table is never left without a row.
    if (sheet.rowCount() == 0) {
        emptyRows = 1;
        flushEmptyRows();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return bytes;
}

// Lists only the package root and content.xml, the members buildOds puts in the zip besides the
// mimetype.
const char* const kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n";

} // namespace

// The mimetype comes first in the member list and is stored uncompressed, as ZipMember's note asks
// of OpenDocument.
QByteArray buildOds(const Sheet& sheet) {
    return buildZip({{"mimetype", QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet"), true},
                     {"META-INF/manifest.xml", QByteArray(kManifest), false},
                     {"content.xml", content(sheet), false}});
}

} // namespace sheet::detail
