// Reads the first table of an OpenDocument spreadsheet's content.xml.
#include "platform/sheet/odsnames_p.h"
#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

namespace sheet::detail {
namespace {

// Office suites pad a sheet with huge runs of empty rows and cells; those never become cells here.
constexpr int kMaxFilledRun = 1024;

int repeatOf(const QXmlStreamAttributes& a, const QString& name) {
    bool ok = false;
    const int n = a.value(kTable, name).toInt(&ok);
    return ok && n > 0 ? n : 1;
}

QTime timeFromDuration(QStringView text) {
    static const QRegularExpression pattern(
        QStringLiteral("^-?P(?:\\d+D)?T(\\d+)H(\\d+)M(\\d+(?:\\.\\d+)?)S$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    const double seconds = m.captured(3).toDouble();
    const int msecs =
        static_cast<int>(((m.captured(1).toLongLong() % 24) * 3600 + m.captured(2).toInt() * 60) * 1000 +
                         qRound(seconds * 1000));
    return QTime::fromMSecsSinceStartOfDay(msecs % 86400000);
}

QVariant dateValue(const QString& text) {
    if (text.contains(QLatin1Char('T'))) {
        QDateTime moment = QDateTime::fromString(text.left(19), Qt::ISODate);
        if (moment.isValid())
            return moment;
    }
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// The text of a cell: its paragraphs, one a line, with the spaces, tabs and breaks they hold.
QString readCellText(QXmlStreamReader& x) {
    QString text;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (x.namespaceUri() == kText) {
                const auto name = x.name();
                if (name == QLatin1String("p") && paragraphs++ > 0)
                    text += QLatin1Char('\n');
                else if (name == QLatin1String("s"))
                    text += QString(std::max(1, x.attributes().value(kText, QStringLiteral("c")).toInt()),
                                    QLatin1Char(' '));
                else if (name == QLatin1String("tab"))
                    text += QLatin1Char('\t');
                else if (name == QLatin1String("line-break"))
                    text += QLatin1Char('\n');
            } else if (x.namespaceUri() == kOffice && x.name() == QLatin1String("annotation")) {
                x.skipCurrentElement();
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += x.text();
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace

Sheet readOds(const QByteArray& bytes) {
    // A workbook saved with a password keeps its manifest in the clear and says there which
    // members are encrypted; content.xml is then no XML at all.
    const std::optional<QByteArray> manifest = zipMember(bytes, "META-INF/manifest.xml");
    if (manifest && manifest->contains("encryption-data"))
        throw Error(QStringLiteral("El libro está cifrado."), Error::Reason::Protected);
    const std::optional<QByteArray> xml = zipMember(bytes, "content.xml");
    if (!xml)
        throw Error(QStringLiteral("El libro no contiene content.xml."), Error::Reason::NotAWorkbook);
    QXmlStreamReader x(*xml);
    QHash<QString, QColor> fills;
    QString currentStyle;
    Sheet sheet;
    bool inTable = false;
    int row = 0;
    int column = 0;
    int rowRepeat = 1;

    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && inTable && x.namespaceUri() == kTable) {
            if (x.name() == QLatin1String("table"))
                break;
            if (x.name() == QLatin1String("table-row"))
                row += rowRepeat;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = x.attributes();
        if (!inTable) {
            if (x.namespaceUri() == kStyle && x.name() == QLatin1String("style")) {
                currentStyle = a.value(kStyle, QStringLiteral("name")).toString();
            } else if (x.namespaceUri() == kStyle && x.name() == QLatin1String("table-cell-properties")) {
                const QColor fill(a.value(kFo, QStringLiteral("background-color")).toString());
                // "transparent" is no fill.
                if (fill.isValid() && fill.alpha() > 0 && !currentStyle.isEmpty())
                    fills.insert(currentStyle, fill);
            } else if (x.namespaceUri() == kTable && x.name() == QLatin1String("table")) {
                inTable = true;
                const auto name = a.value(kTable, QStringLiteral("name"));
                if (!name.isEmpty())
                    sheet.name = name.toString();
            }
            continue;
        }
        if (x.namespaceUri() != kTable)
            continue;
        if (x.name() == QLatin1String("table-row")) {
            rowRepeat = repeatOf(a, QStringLiteral("number-rows-repeated"));
            column = 0;
            continue;
        }
        const bool covered = x.name() == QLatin1String("covered-table-cell");
        if (!covered && x.name() != QLatin1String("table-cell"))
            continue;

        const int repeat = repeatOf(a, QStringLiteral("number-columns-repeated"));
        const QString type = a.value(kOffice, QStringLiteral("value-type")).toString();
        QVariant value;
        if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
            type == QLatin1String("currency")) {
            value = a.value(kOffice, QStringLiteral("value")).toDouble();
        } else if (type == QLatin1String("date")) {
            value = dateValue(a.value(kOffice, QStringLiteral("date-value")).toString());
        } else if (type == QLatin1String("time")) {
            value = timeFromDuration(a.value(kOffice, QStringLiteral("time-value")));
        } else if (type == QLatin1String("boolean")) {
            value = a.value(kOffice, QStringLiteral("boolean-value")) == QLatin1String("true") ? 1.0 : 0.0;
        }
        const QString text = readCellText(x);
        if (type == QLatin1String("string") || (type.isEmpty() && !text.isEmpty())) {
            const auto stringValue = a.value(kOffice, QStringLiteral("string-value"));
            value = stringValue.isEmpty() ? text : stringValue.toString();
        }
        const QColor fill = fills.value(a.value(kTable, QStringLiteral("style-name")).toString());
        const bool keep =
            value.isValid() || (fill.isValid() && repeat <= kMaxFilledRun && rowRepeat <= kMaxFilledRun);
        if (keep) {
            for (int r = row; r < row + rowRepeat; ++r) {
                for (int c = column; c < column + repeat; ++c) {
                    if (value.isValid())
                        sheet.setValue(r, c, value);
                    if (fill.isValid())
                        sheet.setFill(r, c, fill);
                }
            }
        }
        column += repeat;
    }
    if (x.hasError())
        throw Error(QStringLiteral("El contenido del libro OpenDocument está dañado."), Error::Reason::Damaged);
    return sheet;
}

} // namespace sheet::detail
