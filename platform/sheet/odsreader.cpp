// Reads the first table of an OpenDocument spreadsheet's content.xml.
//
// What the file declares (how many times a row or a cell repeats, how many spaces stand in one
// element, how long content.xml is) is a claim a damaged or crafted file can make as large as it
// likes. Positions are kept in 64 bits and never grow past the sheet's limits, repeated empty
// cells are counted, not stored, and what repeats may cost beyond the bytes of the file itself
// is bounded: past it the workbook is refused as damaged.
//
// So is what content.xml inflates to, which can be a thousand times the file: it is read as it is
// inflated, never held whole; a cell's text is held to what a suite keeps, and a row or a cell
// past the last one a sheet may have ends the reading as damaged rather than going on to the end.
#include "platform/sheet/sheet_p.h"
#include "platform/sheet/xmlscanner_p.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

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

// The most content.xml may inflate to. A sheet as tall as the format allows, of a few columns of
// text, dates and times, is about half of it; reading this much takes a few seconds, reading what
// a crafted file of some megabytes inflates to would take minutes.
constexpr qint64 kMostContentBytes = qint64(1) << 30;
// The manifest lists a workbook's members: some kilobytes.
constexpr qint64 kMostManifestBytes = 1024 * 1024;

// Past any sheet's rows and columns: a larger count means the same, and sums of such counts stay
// far from overflowing.
constexpr qint64 kMostRepeats = qint64(1) << 24;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A count: absent or unreadable is `absent`; a huge one is held at `most`.
qint64 countOf(QByteArrayView text, qint64 absent, qint64 most = kMostRepeats) {
    qint64 n = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return absent;
        n = std::min<qint64>(n * 10 + (c - '0'), most);
    }
    return n > 0 ? n : absent;
}

// Digits at `at`, their value kept modulo `modulo` so no count of hours, minutes or seconds can
// overflow. False when there are none.
bool digits(QByteArrayView text, qsizetype& at, qint64 modulo, qint64& value) {
    const qsizetype from = at;
    value = 0;
    while (at < text.size() && isDigit(text[at])) {
        value = (value * 10 + (text[at] - '0')) % modulo;
        ++at;
    }
    return at > from;
}

bool expect(QByteArrayView text, qsizetype& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// "PT08H30M15S", as suites write a time of day (days and a sign are ignored, a time of day is
// what a cell of a time holds); none for any other text.
QTime timeFromDuration(QByteArrayView text) {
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
        !digits(text, at, 24 * 60, minutes) || !expect(text, at, 'M') ||
        !digits(text, at, kDaySeconds, seconds))
        return {};
    // Fractions of a second rounded to the millisecond.
    qint64 milliseconds = 0;
    if (expect(text, at, '.')) {
        qint64 scale = 10000;
        const qsizetype from = at;
        while (at < text.size() && isDigit(text[at])) {
            if (scale > 1) {
                scale /= 10;
                milliseconds += (text[at] - '0') * scale;
            }
            ++at;
        }
        if (at == from)
            return {};
        milliseconds = (milliseconds + 5) / 10;
    }
    if (!expect(text, at, 'S') || at != text.size())
        return {};
    const qint64 total =
        ((hours * 3600 + minutes * 60 + seconds) * 1000 + milliseconds) % (kDaySeconds * 1000);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(total));
}

// A fixed number of digits at `at`, or -1.
int number(QByteArrayView text, qsizetype at, int count) {
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!isDigit(text[at + i]))
            return -1;
        value = value * 10 + (text[at + i] - '0');
    }
    return value;
}

// "2024-05-12" or "2024-05-12T08:30:00", as suites write them, read without Qt's general
// parser (which costs more than the rest of the cell); anything else is left to it.
QVariant dateValue(QByteArrayView text) {
    const int year = number(text, 0, 4);
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    if (year >= 0 && month >= 0 && day >= 0 && text[4] == '-' && text[7] == '-') {
        const QDate date(year, month, day);
        if (text.size() == 10)
            return date;
        const int hour = number(text, 11, 2);
        const int minute = number(text, 14, 2);
        const int second = number(text, 17, 2);
        if (text[10] == 'T' && hour >= 0 && minute >= 0 && second >= 0 && text[13] == ':' &&
            text[16] == ':' && date.isValid()) {
            const QTime time(hour, minute, second);
            if (time.isValid())
                return QDateTime(date, time);
        }
    }
    const QString whole = QString::fromUtf8(text);
    if (whole.contains(QLatin1Char('T'))) {
        QDateTime moment = QDateTime::fromString(whole.left(19), Qt::ISODate);
        if (moment.isValid())
            return moment;
    }
    return QDate::fromString(whole.left(10), Qt::ISODate);
}

// A number as the file writes it; an unreadable one is 0, as it always was.
double numberOf(QByteArrayView text) {
    text = text.trimmed();
    if (text.startsWith('+'))
        text = text.sliced(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    // No suite writes an infinite or undefined number: such a cell is a damaged one.
    if (!std::isfinite(value))
        throw damaged();
    return value;
}

// A cell's text, refused when it is longer than a suite keeps.
QString cellText(QString text) {
    if (text.size() > kMaxCellText)
        throw damaged();
    return text;
}

// The text of a cell: its paragraphs, one a line, with the spaces, tabs and breaks they hold.
QString readCellText(XmlScanner& x, Budget& budget) {
    std::string text;
    // In UTF-8 no character takes more than three bytes for each of its UTF-16 units: past this
    // the text is longer than any cell holds, however it is written.
    constexpr size_t kMostBytes = 3 * static_cast<size_t>(kMaxCellText);
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0) {
        if (text.size() > kMostBytes)
            throw damaged();
        switch (x.next()) {
        case XmlScanner::Token::StartElement:
            ++depth;
            if (x.ns() == XmlScanner::Text) {
                if (x.is(XmlScanner::Text, "p") && paragraphs++ > 0) {
                    text += '\n';
                } else if (x.is(XmlScanner::Text, "s")) {
                    const qint64 spaces = countOf(x.attribute(XmlScanner::Text, "c"), 1, kRepeatBudgetBytes);
                    if (spaces > kMaxCellText)
                        throw damaged();
                    budget.spend(spaces * static_cast<qint64>(sizeof(QChar)));
                    text.append(static_cast<size_t>(spaces), ' ');
                } else if (x.is(XmlScanner::Text, "tab")) {
                    text += '\t';
                } else if (x.is(XmlScanner::Text, "line-break")) {
                    text += '\n';
                }
            } else if (x.is(XmlScanner::Office, "annotation")) {
                x.skipElement();
                --depth;
            }
            break;
        case XmlScanner::Token::EndElement:
            --depth;
            break;
        case XmlScanner::Token::Characters:
            text.append(x.text().data(), static_cast<size_t>(x.text().size()));
            break;
        case XmlScanner::Token::EndOfDocument:
            throw damaged();
        }
    }
    return cellText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// The table being read: where the next row and cell go, and what is kept of them.
class TableReader {
public:
    explicit TableReader(Sheet& sheet) : sheet_(sheet) {}

    // A row or a cell that starts past the sheet's last one is no part of any sheet: whatever
    // follows is not read.
    void startRow(qint64 repeat) {
        if (row_ >= kOdsMaxRows)
            throw damaged();
        rowRepeat_ = repeat;
        column_ = 0;
    }
    void endRow() { row_ = std::min<qint64>(row_ + rowRepeat_, kOdsMaxRows + 1); }

    void cell(qint64 repeat, const QVariant& value, const QColor& fill, const QString& shown = {}) {
        if (column_ >= kOdsMaxColumns)
            throw damaged();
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
                    if (!shown.isEmpty())
                        sheet_.setShown(r, c, shown);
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
    const std::optional<QByteArray> manifest = zipMember(bytes, "META-INF/manifest.xml", kMostManifestBytes);
    if (manifest && manifest->contains("encryption-data"))
        throw Error(QStringLiteral("El libro está cifrado."), Error::Reason::Protected);
    const std::unique_ptr<QIODevice> xml = zipMemberStream(bytes, "content.xml", kMostContentBytes);
    if (!xml)
        throw Error(QStringLiteral("El libro no contiene content.xml."), Error::Reason::NotAWorkbook);
    XmlScanner x(*xml);
    QHash<QByteArray, QColor> fills;
    QByteArray currentStyle;
    Sheet sheet;
    TableReader table(sheet);
    bool inTable = false;
    // Most cells of a sheet share a handful of styles: the last one looked up is kept.
    QByteArray lastStyle;
    QColor lastFill;

    for (;;) {
        const auto token = x.next();
        if (token == XmlScanner::Token::EndOfDocument)
            break;
        if (token == XmlScanner::Token::EndElement && inTable && x.ns() == XmlScanner::Table) {
            if (x.is(XmlScanner::Table, "table"))
                break;
            if (x.is(XmlScanner::Table, "table-row"))
                table.endRow();
            continue;
        }
        if (token != XmlScanner::Token::StartElement)
            continue;
        if (!inTable) {
            if (x.is(XmlScanner::Style, "style")) {
                currentStyle = x.attribute(XmlScanner::Style, "name").toByteArray();
            } else if (x.is(XmlScanner::Style, "table-cell-properties")) {
                const QColor fill(QString::fromUtf8(x.attribute(XmlScanner::Fo, "background-color")));
                // "transparent" is no fill.
                if (fill.isValid() && fill.alpha() > 0 && !currentStyle.isEmpty())
                    fills.insert(currentStyle, fill);
            } else if (x.is(XmlScanner::Table, "table")) {
                inTable = true;
                const QByteArrayView name = x.attribute(XmlScanner::Table, "name");
                if (!name.isEmpty())
                    sheet.name = QString::fromUtf8(name);
            }
            continue;
        }
        if (x.ns() != XmlScanner::Table)
            continue;
        if (x.is(XmlScanner::Table, "table-row")) {
            table.startRow(countOf(x.attribute(XmlScanner::Table, "number-rows-repeated"), 1));
            continue;
        }
        if (!x.is(XmlScanner::Table, "table-cell") && !x.is(XmlScanner::Table, "covered-table-cell"))
            continue;

        const qint64 repeat = countOf(x.attribute(XmlScanner::Table, "number-columns-repeated"), 1);
        const QByteArrayView type = x.attribute(XmlScanner::Office, "value-type");
        const bool isString = type == "string";
        QVariant value;
        const QString stringValue =
            cellText(QString::fromUtf8(x.attribute(XmlScanner::Office, "string-value")));
        const bool needsText = type.isEmpty() || (isString && stringValue.isEmpty());
        const bool isFloat = type == "float";
        if (type == "float" || type == "percentage" || type == "currency")
            value = numberOf(x.attribute(XmlScanner::Office, "value"));
        else if (type == "date")
            value = dateValue(x.attribute(XmlScanner::Office, "date-value"));
        else if (type == "time")
            value = timeFromDuration(x.attribute(XmlScanner::Office, "time-value"));
        else if (type == "boolean")
            value = x.attribute(XmlScanner::Office, "boolean-value") == "true" ? 1.0 : 0.0;
        else if (isString && !stringValue.isEmpty())
            value = stringValue;
        const QByteArrayView style = x.attribute(XmlScanner::Table, "style-name");
        if (style != lastStyle) {
            lastStyle = style.toByteArray();
            lastFill = fills.value(lastStyle);
        }
        const QColor fill = lastFill;
        QString shown;
        // The attributes are gone once the reader moves on into the cell.
        if (needsText) {
            const QString text = readCellText(x, table.budget());
            if (isString || !text.isEmpty())
                value = stringValue.isEmpty() ? text : stringValue;
        } else if (isFloat) {
            // Suites write a number as its format shows it too: "001" for a code kept as 1.
            const QString text = readCellText(x, table.budget());
            if (text != QString::number(value.toDouble(), 'g', 15))
                shown = text;
        } else {
            x.skipElement();
        }
        table.cell(repeat, value, fill, shown);
    }
    return sheet;
}

} // namespace sheet::detail
