// Excel 97 (BIFF8) workbooks: the record stream of the "Workbook" stream of an OLE2 compound file,
// read here record by record. Only what a sheet of values needs is read: the shared strings, the
// cell formats that tell a date or a time from a number, the first worksheet's cells. Formula
// cells are left empty (their results are not read), as are error cells.
//
// Every count and position a record gives is held to what the sheet can hold (256 columns, 65,536
// rows) and to the bytes the records really have; a workbook that claims more is damaged.
//
// A general-purpose reading library was used before, and is not: it turns every date cell into
// text by walking the calendar one day at a time from 1900, some six hundred thousand steps a
// cell, which made a sheet of fifty thousand marks take seconds to open.
#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sheet::detail {
namespace {

quint16 u16(QByteArrayView b, qsizetype at) {
    return static_cast<quint16>(static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8));
}

quint32 u32(QByteArrayView b, qsizetype at) {
    return u16(b, at) | (static_cast<quint32>(u16(b, at + 2)) << 16);
}

double f64(QByteArrayView b, qsizetype at) {
    double v = 0;
    std::memcpy(&v, b.data() + at, 8); // little-endian IEEE 754 on every machine we build for
    return v;
}

Error damaged() {
    return Error(QStringLiteral("Registro BIFF incompleto."), Error::Reason::Damaged);
}

struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

// The records of the stream from an offset on.
class Records {
public:
    Records(QByteArrayView stream, qsizetype from) : stream_(stream), at_(from) {}
    bool next(Record& record) {
        if (at_ + 4 > stream_.size())
            return false;
        const quint16 length = u16(stream_, at_ + 2);
        if (at_ + 4 + length > stream_.size())
            throw damaged();
        record = {u16(stream_, at_), stream_.sliced(at_ + 4, length)};
        at_ += 4 + length;
        return true;
    }
    // The CONTINUE records that follow, if any.
    std::vector<QByteArrayView> continuations() {
        std::vector<QByteArrayView> parts;
        Record record;
        while (at_ + 4 <= stream_.size() && u16(stream_, at_) == 0x003C && next(record))
            parts.push_back(record.data);
        return parts;
    }

private:
    QByteArrayView stream_;
    qsizetype at_;
};

// Bytes that run on from one record into its CONTINUE records. A string's characters that cross
// into the next record start there with a new options byte saying whether they are 8 or 16 bits.
class Parts {
public:
    explicit Parts(std::vector<QByteArrayView> parts) : parts_(std::move(parts)) {}

    quint8 byte() {
        while (part_ < parts_.size() && at_ >= parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
        if (part_ >= parts_.size())
            throw damaged();
        return static_cast<quint8>(parts_[part_][at_++]);
    }
    quint16 word() {
        const quint8 low = byte();
        return static_cast<quint16>(low | (byte() << 8));
    }
    quint32 dword() {
        const quint16 low = word();
        return low | (static_cast<quint32>(word()) << 16);
    }
    void skip(quint32 count) {
        qint64 left = count;
        while (left > 0) {
            if (part_ >= parts_.size())
                throw damaged();
            const qint64 here = std::min<qint64>(left, parts_[part_].size() - at_);
            at_ += here;
            left -= here;
            if (left > 0) {
                ++part_;
                at_ = 0;
            }
        }
    }
    // Bytes not read yet.
    qint64 left() const {
        qint64 total = 0;
        for (size_t p = part_; p < parts_.size(); ++p)
            total += parts_[p].size() - (p == part_ ? at_ : 0);
        return total;
    }
    QString characters(int count, bool wide) {
        QString text;
        text.reserve(count);
        while (count > 0) {
            if (part_ < parts_.size() && at_ >= parts_[part_].size() && part_ + 1 < parts_.size()) {
                ++part_;
                at_ = 0;
                wide = (byte() & 0x01) != 0;
            }
            text += QChar(wide ? word() : byte());
            --count;
        }
        return text;
    }

private:
    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
};

// An XLUnicodeString: its length in `lengthBytes` bytes, an options byte, then the characters
// and, when the options say so, formatting runs and phonetic data, which are skipped.
QString unicodeString(Parts& in, int lengthBytes) {
    const int length = lengthBytes == 1 ? in.byte() : in.word();
    const quint8 options = in.byte();
    const quint16 runs = (options & 0x08) ? in.word() : 0;
    const quint32 phonetic = (options & 0x04) ? in.dword() : 0;
    QString text = in.characters(length, (options & 0x01) != 0);
    in.skip(4u * runs);
    in.skip(phonetic);
    return text;
}

QString unicodeString(QByteArrayView data, qsizetype at, int lengthBytes) {
    Parts in({data.sliced(at)});
    return unicodeString(in, lengthBytes);
}

double rkValue(quint32 rk) {
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<qint32>(rk) >> 2;
    } else {
        const quint64 bits = static_cast<quint64>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return (rk & 0x01) ? value / 100 : value;
}

enum class Kind { Number, Date, Time, DateTime };

// What a number format shows, told by its letters outside quoted text, brackets and escapes.
Kind kindOfFormat(const QString& format) {
    bool date = false;
    bool time = false;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i).toLower();
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            // [h], [mm] and [ss] are elapsed times; colours and conditions say nothing.
            if (c == QLatin1Char('h') || c == QLatin1Char('s'))
                time = true;
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        }
    }
    return date && time ? Kind::DateTime : date ? Kind::Date : time ? Kind::Time : Kind::Number;
}

// The digits of a format that writes whole numbers with leading zeros ("000" shows 1 as "001", as
// codes are often kept); 0 for any other format, whose numbers are read as they are.
int zeroPaddedDigits(const QString& format) {
    if (format.size() < 2 || format.size() > 15)
        return 0;
    for (const QChar c : format)
        if (c != QLatin1Char('0'))
            return 0;
    return static_cast<int>(format.size());
}

// The formats Excel knows by number alone.
Kind kindOfBuiltIn(quint16 format) {
    if ((format >= 14 && format <= 17) || (format >= 27 && format <= 31) || (format >= 34 && format <= 36) ||
        (format >= 50 && format <= 58))
        return Kind::Date;
    if ((format >= 18 && format <= 21) || (format >= 32 && format <= 33) || (format >= 45 && format <= 47))
        return Kind::Time;
    if (format == 22)
        return Kind::DateTime;
    return Kind::Number;
}

// One past the serial day of 31 December 9999.
constexpr double kLastSerial = 2958466;

// What the globals say that the cells need.
struct Workbook {
    QDate epoch = kSerialEpoch;
    std::vector<QString> strings;
    std::vector<Kind> kinds; // by cell format (XF)
    std::vector<int> padding; // by cell format (XF): zeroPaddedDigits of its number format
    QHash<quint16, Kind> formats;
    QHash<quint16, int> paddedFormats;
    qint64 firstSheet = -1;
    QString sheetName;

    // A number as its cell format shows it: a date, a time of day, both, or the number.
    QVariant value(double number, quint16 xf) const {
        // Excel stores no infinite or undefined number: such a cell is a damaged one.
        if (!std::isfinite(number))
            throw damaged();
        const Kind kind = xf < kinds.size() ? kinds[xf] : Kind::Number;
        // Outside Excel's calendar (to 31/12/9999) a date cell shows no date: the number is what
        // it holds.
        if (kind == Kind::Number || number < 0 || number >= kLastSerial)
            return number;
        const double whole = std::floor(number);
        const auto seconds = static_cast<qint64>(std::llround((number - whole) * 86400));
        const QDate date = epoch.addDays(static_cast<qint64>(whole) + seconds / 86400);
        const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
        switch (kind) {
        case Kind::Date:
            return date;
        case Kind::Time:
            return time;
        default:
            return QDateTime(date, time);
        }
    }

    // What the cell shows, when its format writes the number otherwise than its digits.
    QString shown(double number, quint16 xf) const {
        const int digits = xf < padding.size() ? padding[xf] : 0;
        if (digits == 0 || number < 0 || number >= 1e15 || number != std::floor(number))
            return {};
        const QString text = QString::number(static_cast<qint64>(number));
        return text.size() < digits ? text.rightJustified(digits, QLatin1Char('0')) : QString();
    }
};

void readGlobals(QByteArrayView stream, Workbook& book) {
    Records records(stream, 0);
    Record record;
    if (!records.next(record) || record.type != 0x0809 || record.data.size() < 4)
        throw Error(QStringLiteral("El libro no empieza con un registro BOF."), Error::Reason::NotAWorkbook);
    if (u16(record.data, 0) != 0x0600)
        throw Error(QStringLiteral("El libro no es BIFF8."), Error::Reason::NotAWorkbook);
    while (records.next(record)) {
        const QByteArrayView d = record.data;
        switch (record.type) {
        case 0x000A: // EOF
            return;
        case 0x002F: // FILEPASS
            throw Error(QStringLiteral("El libro está cifrado."), Error::Reason::Protected);
        case 0x0022: // DATEMODE
            if (d.size() >= 2 && u16(d, 0) == 1)
                book.epoch = QDate(1904, 1, 1);
            break;
        case 0x041E: // FORMAT
            if (d.size() >= 5) {
                const QString format = unicodeString(d, 2, 2);
                book.formats.insert(u16(d, 0), kindOfFormat(format));
                if (const int digits = zeroPaddedDigits(format))
                    book.paddedFormats.insert(u16(d, 0), digits);
            }
            break;
        case 0x00E0: { // XF
            if (d.size() < 4)
                throw damaged();
            const quint16 format = u16(d, 2);
            book.kinds.push_back(book.formats.value(format, kindOfBuiltIn(format)));
            book.padding.push_back(book.paddedFormats.value(format, 0));
            break;
        }
        case 0x0085: // BOUNDSHEET: the first worksheet is the one read
            if (d.size() < 8)
                throw damaged();
            if (book.firstSheet < 0 && static_cast<quint8>(d[5]) == 0) {
                book.firstSheet = u32(d, 0);
                book.sheetName = unicodeString(d, 6, 1);
            }
            break;
        case 0x00FC: { // SST
            std::vector<QByteArrayView> parts{d};
            for (const QByteArrayView part : records.continuations())
                parts.push_back(part);
            Parts in(std::move(parts));
            in.skip(4);
            const quint32 count = in.dword();
            // Each string takes at least three bytes: the count cannot ask for more room than that.
            book.strings.reserve(static_cast<size_t>(std::min<qint64>(count, in.left() / 3)));
            for (quint32 i = 0; i < count; ++i)
                book.strings.push_back(unicodeString(in, 2));
            break;
        }
        default:
            break;
        }
    }
}

void readCells(QByteArrayView stream, const Workbook& book, Sheet& sheet) {
    Records records(stream, book.firstSheet);
    Record record;
    if (!records.next(record) || record.type != 0x0809)
        throw damaged();
    const auto set = [&sheet](int row, int column, const QVariant& value) {
        if (column >= kXlsMaxColumns)
            throw damaged();
        sheet.setValue(row, column, value);
    };
    const auto cell = [&set](QByteArrayView d, const QVariant& value) { set(u16(d, 0), u16(d, 2), value); };
    const auto number = [&set, &book, &sheet](int row, int column, double value, quint16 xf) {
        set(row, column, book.value(value, xf));
        const QString shown = book.shown(value, xf);
        if (!shown.isEmpty())
            sheet.setShown(row, column, shown);
    };
    while (records.next(record)) {
        const QByteArrayView d = record.data;
        switch (record.type) {
        case 0x000A: // EOF
            return;
        case 0x0203: // NUMBER
            if (d.size() < 14)
                throw damaged();
            number(u16(d, 0), u16(d, 2), f64(d, 6), u16(d, 4));
            break;
        case 0x027E: // RK
            if (d.size() < 10)
                throw damaged();
            number(u16(d, 0), u16(d, 2), rkValue(u32(d, 6)), u16(d, 4));
            break;
        case 0x00BD: { // MULRK
            if (d.size() < 6)
                throw damaged();
            const int row = u16(d, 0);
            const int first = u16(d, 2);
            for (qsizetype i = 0; 4 + 6 * i + 6 <= d.size() - 2; ++i)
                number(row, first + static_cast<int>(i), rkValue(u32(d, 4 + 6 * i + 2)), u16(d, 4 + 6 * i));
            break;
        }
        case 0x00FD: { // LABELSST
            if (d.size() < 10)
                throw damaged();
            const quint32 index = u32(d, 6);
            if (index >= book.strings.size())
                throw damaged();
            cell(d, book.strings[index]);
            break;
        }
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            if (d.size() < 9)
                throw damaged();
            cell(d, unicodeString(d, 6, 2));
            break;
        case 0x0205: // BOOLERR: a true or false value reads as 1 or 0; an error as nothing
            if (d.size() < 8)
                throw damaged();
            if (d[7] == 0)
                cell(d, d[6] != 0 ? 1.0 : 0.0);
            break;
        default:
            break;
        }
    }
}

} // namespace

Sheet readXls(const QByteArray& bytes) {
    const std::optional<QByteArray> stream = compoundStream(bytes, "Workbook");
    if (!stream)
        throw Error(QStringLiteral("El documento no tiene el flujo Workbook."), Error::Reason::NotAWorkbook);
    Workbook book;
    readGlobals(*stream, book);
    Sheet sheet;
    if (book.firstSheet < 0)
        return sheet;
    if (!book.sheetName.isEmpty())
        sheet.name = book.sheetName;
    readCells(*stream, book, sheet);
    return sheet;
}

} // namespace sheet::detail
