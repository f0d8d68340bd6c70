// Reads the first table of an OpenDocument spreadsheet's content.xml.
//
// What the file declares (how many times a row or a cell repeats, how many spaces stand in one
// element, how long content.xml is) is a claim a damaged or crafted file can make as large as it
// likes. Positions are kept in 64 bits and never grow past the sheet's limits, repeated empty
// cells are counted, not stored, and what repeats may cost beyond the bytes of the file itself
// is bounded: past it the workbook is refused as damaged.
#include "platform/sheet/odsnames_p.h"
#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace sheet::detail {
namespace {

// Office suites pad a sheet with huge runs of empty rows and cells; those never become cells here,
// nor do runs of more than a few cells that only carry a fill (a row or column painted whole).
constexpr qint64 kMaxFilledRun = 64;
// What repeated cells and spaces may cost beyond what the file spells out. A clerk's sheet repeats
// a few identical neighbours; this is tens of thousands of times that.
constexpr qint64 kRepeatBudgetBytes = 64 * 1024 * 1024;

Error damaged() {
    return Error(QStringLiteral("El contenido del libro OpenDocument está dañado."), Error::Reason::Damaged);
}

class Budget {
public:
    void spend(qint64 bytes) {
        left_ -= bytes;
        if (left_ < 0)
            throw damaged();
    }

private:
    qint64 left_ = kRepeatBudgetBytes;
};

// Past any sheet's rows and columns: a larger count means the same, and sums of such counts stay
// far from overflowing.
constexpr qint64 kMostRepeats = qint64(1) << 24;

// A repeat count: absent or unreadable is one; a huge one is held at kMostRepeats.
qint64 repeatOf(const QXmlStreamAttributes& a, QLatin1StringView name) {
    const auto text = a.value(kTable, name);
    qint64 n = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            return 1;
        n = std::min(n * 10 + c.digitValue(), kMostRepeats);
    }
    return n > 0 ? n : 1;
}

// Digits at `at`, their value kept modulo `modulo` so no count of hours, minutes or seconds can
// overflow. False when there are none.
bool digits(QStringView text, qsizetype& at, qint64 modulo, qint64& value) {
    const qsizetype from = at;
    value = 0;
    while (at < text.size() && text[at].isDigit()) {
        value = (value * 10 + text[at].digitValue()) % modulo;
        ++at;
    }
    return at > from;
}

bool expect(QStringView text, qsizetype& at, char c) {
    if (at < text.size() && text[at] == QLatin1Char(c)) {
        ++at;
        return true;
    }
    return false;
}

// "PT08H30M15S", as suites write a time of day (days and a sign are ignored, a time of day is
// what a cell of a time holds); none for any other text.
QTime timeFromDuration(QStringView text) {
    constexpr qint64 kDaySeconds = 86400;
    qsizetype at = 0;
    expect(text, at, '-');
    if (!expect(text, at, 'P'))
        return {};
    qint64 days = 0;
    const qsizetype beforeDays = at;
    if (!(digits(text, at, 1, days) && expect(text, at, 'D')))
        at = beforeDays;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    if (!expect(text, at, 'T') || !digits(text, at, 24, hours) || !expect(text, at, 'H') ||
        !digits(text, at, 24 * 60, minutes) || !expect(text, at, 'M') || !digits(text, at, kDaySeconds, seconds))
        return {};
    // Fractions of a second rounded to the millisecond.
    qint64 milliseconds = 0;
    if (expect(text, at, '.')) {
        qint64 scale = 10000;
        const qsizetype from = at;
        while (at < text.size() && text[at].isDigit()) {
            if (scale > 1) {
                scale /= 10;
                milliseconds += text[at].digitValue() * scale;
            }
            ++at;
        }
        if (at == from)
            return {};
        milliseconds = (milliseconds + 5) / 10;
    }
    if (!expect(text, at, 'S') || at != text.size())
        return {};
    const qint64 total = ((hours * 3600 + minutes * 60 + seconds) * 1000 + milliseconds) % (kDaySeconds * 1000);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(total));
}

// A fixed number of digits at `at`, or -1.
int number(QStringView text, qsizetype at, int count) {
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// "2024-05-12" or "2024-05-12T08:30:00", as suites write them, read without Qt's general
// parser (which costs more than the rest of the cell); anything else is left to it.
QVariant dateValue(QStringView text) {
    const int year = number(text, 0, 4);
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    if (year >= 0 && month >= 0 && day >= 0 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const QDate date(year, month, day);
        if (text.size() == 10)
            return date;
        const int hour = number(text, 11, 2);
        const int minute = number(text, 14, 2);
        const int second = number(text, 17, 2);
        if (text[10] == QLatin1Char('T') && hour >= 0 && minute >= 0 && second >= 0 &&
            text[13] == QLatin1Char(':') && text[16] == QLatin1Char(':') && date.isValid()) {
            const QTime time(hour, minute, second);
            if (time.isValid())
                return QDateTime(date, time);
        }
    }
    const QString whole = text.toString();
    if (whole.contains(QLatin1Char('T'))) {
        QDateTime moment = QDateTime::fromString(whole.left(19), Qt::ISODate);
        if (moment.isValid())
            return moment;
    }
    return QDate::fromString(whole.left(10), Qt::ISODate);
}

// The text of a cell: its paragraphs, one a line, with the spaces, tabs and breaks they hold.
QString readCellText(QXmlStreamReader& x, Budget& budget) {
    QString text;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (x.namespaceUri() == kText) {
                const auto name = x.name();
                if (name == QLatin1String("p") && paragraphs++ > 0) {
                    text += QLatin1Char('\n');
                } else if (name == QLatin1String("s")) {
                    const qint64 spaces =
                        std::max<qint64>(1, x.attributes().value(kText, QLatin1StringView("c")).toLongLong());
                    budget.spend(spaces * static_cast<qint64>(sizeof(QChar)));
                    text += QString(static_cast<qsizetype>(spaces), QLatin1Char(' '));
                } else if (name == QLatin1String("tab")) {
                    text += QLatin1Char('\t');
                } else if (name == QLatin1String("line-break")) {
                    text += QLatin1Char('\n');
                }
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

// The table being read: where the next row and cell go, and what is kept of them.
class TableReader {
public:
    explicit TableReader(Sheet& sheet) : sheet_(sheet) {}

    void startRow(qint64 repeat) {
        rowRepeat_ = repeat;
        column_ = 0;
    }
    void endRow() { row_ = std::min<qint64>(row_ + rowRepeat_, kOdsMaxRows + 1); }

    void cell(qint64 repeat, const QVariant& value, const QColor& fill) {
        const bool keep = value.isValid() || (fill.isValid() && repeat * rowRepeat_ <= kMaxFilledRun);
        if (keep) {
            // A cell that holds something lies inside the sheet, or the file is damaged.
            if (row_ + rowRepeat_ > kOdsMaxRows || column_ + repeat > kOdsMaxColumns)
                throw damaged();
            budget_.spend((rowRepeat_ * repeat - 1) * static_cast<qint64>(sizeof(Sheet::Entry)));
            const int lastRow = static_cast<int>(row_ + rowRepeat_);
            const int lastColumn = static_cast<int>(column_ + repeat);
            for (int r = static_cast<int>(row_); r < lastRow; ++r) {
                for (int c = static_cast<int>(column_); c < lastColumn; ++c) {
                    if (value.isValid())
                        sheet_.setValue(r, c, value);
                    if (fill.isValid())
                        sheet_.setFill(r, c, fill);
                }
            }
        }
        column_ = std::min<qint64>(column_ + repeat, kOdsMaxColumns + 1);
    }

    Budget& budget() { return budget_; }

private:
    Sheet& sheet_;
    Budget budget_;
    qint64 row_ = 0;
    qint64 column_ = 0;
    qint64 rowRepeat_ = 1;
};

} // namespace

Sheet readOds(const QByteArray& bytes) {
    // A workbook saved with a password keeps its manifest in the clear and says there which
    // members are encrypted; content.xml is then no XML at all.
    const std::optional<QByteArray> manifest = zipMember(bytes, "META-INF/manifest.xml");
    if (manifest && manifest->contains("encryption-data"))
        throw Error(QStringLiteral("El libro está cifrado."), Error::Reason::Protected);
    const std::unique_ptr<QIODevice> xml = zipMemberStream(bytes, "content.xml");
    if (!xml)
        throw Error(QStringLiteral("El libro no contiene content.xml."), Error::Reason::NotAWorkbook);
    QXmlStreamReader x(xml.get());
    QHash<QString, QColor> fills;
    QString currentStyle;
    Sheet sheet;
    TableReader table(sheet);
    bool inTable = false;
    // Most cells of a sheet share a handful of styles: the last one looked up is kept.
    QString lastStyle;
    QColor lastFill;

    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && inTable && x.namespaceUri() == kTable) {
            if (x.name() == QLatin1String("table"))
                break;
            if (x.name() == QLatin1String("table-row"))
                table.endRow();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto& a = x.attributes();
        if (!inTable) {
            if (x.namespaceUri() == kStyle && x.name() == QLatin1String("style")) {
                currentStyle = a.value(kStyle, QLatin1StringView("name")).toString();
            } else if (x.namespaceUri() == kStyle && x.name() == QLatin1String("table-cell-properties")) {
                const QColor fill(a.value(kFo, QLatin1StringView("background-color")).toString());
                // "transparent" is no fill.
                if (fill.isValid() && fill.alpha() > 0 && !currentStyle.isEmpty())
                    fills.insert(currentStyle, fill);
            } else if (x.namespaceUri() == kTable && x.name() == QLatin1String("table")) {
                inTable = true;
                const auto name = a.value(kTable, QLatin1StringView("name"));
                if (!name.isEmpty())
                    sheet.name = name.toString();
            }
            continue;
        }
        if (x.namespaceUri() != kTable)
            continue;
        if (x.name() == QLatin1String("table-row")) {
            table.startRow(repeatOf(a, QLatin1StringView("number-rows-repeated")));
            continue;
        }
        const bool covered = x.name() == QLatin1String("covered-table-cell");
        if (!covered && x.name() != QLatin1String("table-cell"))
            continue;

        const qint64 repeat = repeatOf(a, QLatin1StringView("number-columns-repeated"));
        const auto type = a.value(kOffice, QLatin1StringView("value-type"));
        const bool isString = type == QLatin1String("string");
        QVariant value;
        QString stringValue = a.value(kOffice, QLatin1StringView("string-value")).toString();
        bool needsText = type.isEmpty() || (isString && stringValue.isEmpty());
        if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
            type == QLatin1String("currency")) {
            const double number = a.value(kOffice, QLatin1StringView("value")).toDouble();
            // No suite writes an infinite or undefined number: such a cell is a damaged one.
            if (!std::isfinite(number))
                throw damaged();
            value = number;
        } else if (type == QLatin1String("date")) {
            value = dateValue(a.value(kOffice, QLatin1StringView("date-value")));
        } else if (type == QLatin1String("time")) {
            value = timeFromDuration(a.value(kOffice, QLatin1StringView("time-value")));
        } else if (type == QLatin1String("boolean")) {
            value = a.value(kOffice, QLatin1StringView("boolean-value")) == QLatin1String("true") ? 1.0 : 0.0;
        } else if (isString && !stringValue.isEmpty()) {
            value = stringValue;
        }
        const auto style = a.value(kTable, QLatin1StringView("style-name"));
        if (style != lastStyle) {
            lastStyle = style.toString();
            lastFill = fills.value(lastStyle);
        }
        const QColor fill = lastFill;
        // The attributes are gone once the reader moves on into the cell.
        if (needsText) {
            const QString text = readCellText(x, table.budget());
            if (isString || !text.isEmpty())
                value = stringValue.isEmpty() ? text : stringValue;
        } else {
            x.skipCurrentElement();
        }
        table.cell(repeat, value, fill);
    }
    if (x.hasError())
        throw damaged();
    return sheet;
}

} // namespace sheet::detail
