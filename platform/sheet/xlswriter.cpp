// Excel 97 (BIFF8) workbook of one sheet: the record stream of the "Workbook" stream of an OLE2
// compound file. Text goes into the shared string table; numbers, dates and times are NUMBER cells
// whose cell format tells a date from a number.
#include "platform/sheet/sheet_p.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstring>

namespace sheet::detail {
namespace {

// The most bytes a record's data part may hold; sharedStrings starts a CONTINUE record rather than
// let its records grow past it.
constexpr int kMaxRecordData = 8224;

// Builds records as a 2-byte type, a 2-byte data length and the data, all little-endian; the
// static helpers append the same field encodings to any byte array.
class Stream {
public:
    void record(quint16 type, const QByteArray& data) {
        u16(bytes_, type);
        // The length field holds 16 bits, so a record's data must stay below 65536 bytes; the
        // shared string table is the one record here whose size grows with the sheet, and
        // sharedStrings splits it.
        u16(bytes_, static_cast<quint16>(data.size()));
        bytes_.append(data);
    }
    qsizetype size() const { return bytes_.size(); }
    QByteArray& bytes() { return bytes_; }

    static void u8(QByteArray& b, quint8 v) { b.append(static_cast<char>(v)); }
    // Low byte first: 0x0809 is written as 09 08.
    static void u16(QByteArray& b, quint16 v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>(v >> 8));
    }
    static void u32(QByteArray& b, quint32 v) {
        u16(b, static_cast<quint16>(v & 0xFFFF));
        u16(b, static_cast<quint16>(v >> 16));
    }
    static void f64(QByteArray& b, double v) {
        char raw[8];
        std::memcpy(raw, &v, 8); // little-endian IEEE 754 on every machine we build for
        b.append(raw, 8);
    }
    // A string with a 1- or 2-byte length, always stored as UTF-16.
    static void text(QByteArray& b, const QString& s, bool shortLength) {
        // The short form counts at most 255 characters; the font and sheet names use it, and the
        // sheet name is cut to 31 before it gets here.
        if (shortLength)
            u8(b, static_cast<quint8>(s.size()));
        else
            u16(b, static_cast<quint16>(s.size()));
        // Flag 0x01 marks 16-bit characters, so the count is of UTF-16 code units, one per QChar
        // written below.
        u8(b, 0x01);
        for (QChar c : s)
            u16(b, c.unicode());
    }

private:
    QByteArray bytes_;
};

using S = Stream;

// The 56 colours of the default palette, indexes 8 to 63.
constexpr std::array<quint32, 56> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Picks the number format of a cell's XF; its value is the high byte of the key Styles uses.
enum class Kind : quint8 { General, Date, Time, DateTime };

// The three number formats written by writeGlobals; cell XFs start at 16 because writeGlobals
// first writes 15 style XFs and one plain cell XF.
constexpr quint16 kFormatDate = 164, kFormatTime = 165, kFormatDateTime = 166;
constexpr int kFirstCellXf = 16;

class Styles {
public:
    // A copy that paletteIndex may overwrite; writeGlobals compares it with the default to decide
    // whether a PALETTE record is needed.
    Styles() { palette_ = kDefaultPalette; }

    // The key packs the kind into the high byte and the palette index into the low one: a Date
    // cell filled with palette index 10 has key 1 << 8 | 10 = 266, while an unfilled one uses
    // index 0. Each new key gets the next XF index, 16, 17 and so on, in the order writeGlobals
    // writes them.
    quint16 xfFor(Kind kind, const QColor& fill) {
        const int colour = fill.isValid() ? paletteIndex(fill) : 0;
        const int key = static_cast<int>(kind) << 8 | colour;
        auto found = xfs_.constFind(key);
        if (found != xfs_.constEnd())
            return *found;
        const auto xf = static_cast<quint16>(kFirstCellXf + order_.size());
        xfs_.insert(key, xf);
        order_.push_back(key);
        return xf;
    }

    // Writes only the XFs and palette entries asked for so far, so every xfFor call must come
    // before this.
    void writeGlobals(Stream& out) const {
        for (int i = 0; i < 5; ++i)
            out.record(0x0031, font());
        const std::array<std::pair<quint16, const char*>, 3> formats = {
            {{kFormatDate, "dd/mm/yyyy"},
             {kFormatTime, "hh:mm:ss"},
             {kFormatDateTime, "dd/mm/yyyy hh:mm:ss"}}};
        for (const auto& [index, code] : formats) {
            QByteArray data;
            S::u16(data, index);
            S::text(data, QString::fromLatin1(code), false);
            out.record(0x041E, data);
        }
        // Style XFs 0 to 14, then cell XF 15, a General cell with no fill.
        for (int i = 0; i < 15; ++i)
            out.record(0x00E0, xf(Kind::General, 0, true));
        out.record(0x00E0, xf(Kind::General, 0, false));
        // order_ holds keys in the order their indexes were handed out, so the record at position
        // 16 + i is XF 16 + i.
        for (int key : order_)
            out.record(0x00E0, xf(static_cast<Kind>(key >> 8), key & 0xFF, false));
        QByteArray style;
        // Bit 0x8000 marks a built-in style bound to XF 0; the next bytes pick built-in style 0
        // and level 0xFF.
        S::u16(style, 0x8000);
        S::u8(style, 0);
        S::u8(style, 0xFF);
        out.record(0x0293, style);
        if (palette_ != kDefaultPalette) {
            QByteArray data;
            S::u16(data, static_cast<quint16>(palette_.size()));
            for (quint32 rgb : palette_) {
                // Each entry is red, green and blue, then a reserved zero byte.
                S::u8(data, static_cast<quint8>(rgb >> 16));
                S::u8(data, static_cast<quint8>(rgb >> 8));
                S::u8(data, static_cast<quint8>(rgb));
                S::u8(data, 0);
            }
            out.record(0x0092, data);
        }
    }

private:
    // The palette entry of the colour; a colour not in the palette takes over an entry from the end.
    int paletteIndex(const QColor& colour) {
        // The mask drops the alpha byte, so only red, green and blue are compared with the
        // palette.
        const quint32 rgb = colour.rgb() & 0xFFFFFF;
        for (size_t i = 0; i < palette_.size(); ++i)
            if (palette_[i] == rgb)
                return static_cast<int>(i) + 8;
        // Replacement runs from the last slot down: the first new colour takes slot 55 (index 63),
        // the second slot 54 (index 62); once all 56 slots have been taken, further new colours
        // fall back to index 9.
        if (replaced_ >= static_cast<int>(palette_.size()))
            return 8 + 1; // palette full: white
        const size_t slot = palette_.size() - 1 - static_cast<size_t>(replaced_++);
        palette_[slot] = rgb;
        return static_cast<int>(slot) + 8;
    }

    static QByteArray font() {
        QByteArray data;
        // The height is in twentieths of a point.
        S::u16(data, 200);    // 10 points
        S::u16(data, 0);      // plain
        S::u16(data, 0x7FFF); // automatic colour
        S::u16(data, 400);    // normal weight
        S::u16(data, 0);
        S::u8(data, 0);
        S::u8(data, 0);
        S::u8(data, 0);
        S::u8(data, 0);
        S::text(data, QStringLiteral("Arial"), true);
        return data;
    }

    // A style XF (styleXf) has no parent; a cell XF is locked and takes XF 0 as its parent style.
    static QByteArray xf(Kind kind, int colour, bool styleXf) {
        static constexpr std::array<quint16, 4> formatOf = {0, kFormatDate, kFormatTime, kFormatDateTime};
        QByteArray data;
        S::u16(data, 0);
        S::u16(data, formatOf[static_cast<size_t>(kind)]);
        S::u16(data, styleXf ? 0xFFF5 : 0x0001);
        S::u8(data, 0x20); // bottom aligned
        S::u8(data, 0);
        S::u8(data, 0);
        S::u8(data, styleXf ? 0x00 : 0xF8);
        S::u32(data, 0);
        // The fill pattern sits in the top six bits; pattern 1 is solid, 0 none.
        S::u32(data, colour ? 1u << 26 : 0u); // solid pattern when filled
        // The foreground palette index goes in bits 0 to 6 and the background in bits 7 to 13; an
        // unfilled cell gets 0x40 and 0x41, the automatic colours.
        S::u16(data, static_cast<quint16>((colour ? colour : 0x40) | (0x41 << 7)));
        return data;
    }

    std::array<quint32, 56> palette_{};
    int replaced_ = 0;
    QHash<int, quint16> xfs_;
    std::vector<int> order_;
};

// Whole days from kSerialEpoch; the 1900 date system chosen by the DATE1904 record gives these
// numbers their meaning.
double serial(const QDate& date) {
    return static_cast<double>(kSerialEpoch.daysTo(date));
}
double serial(const QTime& time) {
    // The fraction of a day: 12:00:00 is 43,200,000 ms, giving 0.5.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// The shared string table, split into CONTINUE records as BIFF8 records are limited in size.
void sharedStrings(const std::vector<QString>& strings, quint32 total, Stream& out) {
    QByteArray current;
    quint16 type = 0x00FC;
    S::u32(current, total);
    S::u32(current, static_cast<quint32>(strings.size()));
    // The first flush writes the SST record; every later one writes a CONTINUE.
    auto flush = [&] {
        out.record(type, current);
        current.clear();
        type = 0x003C;
    };
    for (const QString& s : strings) {
        // Text that Latin-1 holds is stored a byte a character, as Excel does: half the size, and
        // long texts span fewer records, which some readers handle poorly.
        const bool wide = std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() > 0xFF; });
        const qsizetype width = wide ? 2 : 1;
        // Header and at least one character must share a record; the rest may run on.
        if (current.size() + 5 > kMaxRecordData)
            flush();
        S::u16(current, static_cast<quint16>(s.size()));
        S::u8(current, wide ? 0x01 : 0x00);
        qsizetype done = 0;
        while (done < s.size()) {
            // Room counts whole characters: a wide string with 3 bytes left gets room 1.
            const qsizetype room = (kMaxRecordData - current.size()) / width;
            if (room == 0) {
                flush();
                // After a break the continuation opens with the flag byte, and the loop then
                // recomputes room in the new record.
                S::u8(current, wide ? 0x01 : 0x00); // a string that runs on repeats its encoding flag
                continue;
            }
            const qsizetype take = std::min(room, s.size() - done);
            for (qsizetype k = 0; k < take; ++k) {
                const char16_t c = s[done + k].unicode();
                if (wide)
                    S::u16(current, c);
                else
                    S::u8(current, static_cast<quint8>(c));
            }
            done += take;
        }
    }
    flush();
}

} // namespace

// Throws Error when the sheet has more rows or columns than a BIFF8 sheet holds.
QByteArray buildXls(const Sheet& sheet) {
    const int rows = sheet.rowCount();
    const int columns = sheet.columnCount();
    if (rows > kXlsMaxRows)
        throw Error(QStringLiteral("Una hoja de Excel 97 admite a lo sumo %L1 filas; hay %L2.")
                        .arg(kXlsMaxRows)
                        .arg(rows));
    if (columns > kXlsMaxColumns)
        throw Error(QStringLiteral("Una hoja de Excel 97 admite a lo sumo %1 columnas; hay %2.")
                        .arg(kXlsMaxColumns)
                        .arg(columns));

    Styles styles;
    std::vector<QString> strings;
    QHash<QString, quint32> stringIndex;
    quint32 stringUses = 0;
    Stream cells;
    // Cell records are built first so the string table and every XF are known before the globals
    // are written.
    for (int r = 0; r < rows; ++r) {
        for (const auto& [c, cell] : sheet.row(r)) {
            // A cell with only a fill becomes a BLANK record carrying just its XF.
            if (!cell.hasValue() && !cell.fill.isValid())
                continue;
            QByteArray data;
            S::u16(data, static_cast<quint16>(r));
            S::u16(data, static_cast<quint16>(c));
            if (!cell.hasValue()) {
                S::u16(data, styles.xfFor(Kind::General, cell.fill));
                cells.record(0x0201, data);
                continue;
            }
            const QVariant& v = cell.value;
            // Dates, times and numbers become NUMBER records; every other type is stored as its
            // toString text.
            switch (v.typeId()) {
            case QMetaType::QDate:
                S::u16(data, styles.xfFor(Kind::Date, cell.fill));
                S::f64(data, serial(v.toDate()));
                cells.record(0x0203, data);
                break;
            case QMetaType::QTime:
                S::u16(data, styles.xfFor(Kind::Time, cell.fill));
                S::f64(data, serial(v.toTime()));
                cells.record(0x0203, data);
                break;
            case QMetaType::QDateTime: {
                const QDateTime moment = v.toDateTime();
                S::u16(data, styles.xfFor(Kind::DateTime, cell.fill));
                S::f64(data, serial(moment.date()) + serial(moment.time()));
                cells.record(0x0203, data);
                break;
            }
            case QMetaType::Double:
            case QMetaType::Int:
            case QMetaType::LongLong:
                S::u16(data, styles.xfFor(Kind::General, cell.fill));
                S::f64(data, v.toDouble());
                cells.record(0x0203, data);
                break;
            default: {
                // Excel keeps at most 32,767 characters in a cell.
                const QString text = v.toString().left(32767);
                auto found = stringIndex.constFind(text);
                quint32 index;
                // The first use of a text appends it and gets the next index; repeats reuse the
                // index but still count in stringUses.
                if (found == stringIndex.constEnd()) {
                    index = static_cast<quint32>(strings.size());
                    stringIndex.insert(text, index);
                    strings.push_back(text);
                } else {
                    index = *found;
                }
                ++stringUses;
                S::u16(data, styles.xfFor(Kind::General, cell.fill));
                S::u32(data, index);
                cells.record(0x00FD, data);
            }
            }
        }
    }

    // BIFF8 BOF record; the kind argument is 0x0005 for the workbook globals and 0x0010 for the
    // worksheet.
    auto bof = [](quint16 kind) {
        QByteArray data;
        S::u16(data, 0x0600);
        S::u16(data, kind);
        S::u16(data, 0x0DBB);
        S::u16(data, 0x07CC);
        S::u32(data, 0);
        S::u32(data, 0x06);
        return data;
    };

    Stream globals;
    globals.record(0x0809, bof(0x0005));
    {
        QByteArray codepage;
        // Code page 1200 marks the text as UTF-16.
        S::u16(codepage, 1200);
        globals.record(0x0042, codepage);
        QByteArray window;
        for (quint16 v : {0, 0, 0x3000, 0x1E00, 0x0038, 0, 0, 1, 0x0258})
            S::u16(window, v);
        globals.record(0x003D, window);
        QByteArray date1904;
        S::u16(date1904, 0);
        globals.record(0x0022, date1904);
    }
    styles.writeGlobals(globals);
    // Where BOUNDSHEET's position field will sit: past the 4-byte record header that record()
    // writes before it.
    const qsizetype sheetOffsetAt = globals.size() + 4;
    {
        QByteArray boundSheet;
        S::u32(boundSheet, 0); // patched below, once the globals' length is known
        S::u8(boundSheet, 0);
        S::u8(boundSheet, 0);
        S::text(boundSheet, sheet.name.left(31), true);
        globals.record(0x0085, boundSheet);
    }
    sharedStrings(strings, stringUses, globals);
    // EOF ends the globals; the worksheet's BOF starts right after it, so globals.size() below is
    // that BOF's offset.
    globals.record(0x000A, {});

    const auto sheetOffset = static_cast<quint32>(globals.size());
    QByteArray& g = globals.bytes();
    for (int i = 0; i < 4; ++i)
        g[sheetOffsetAt + i] = static_cast<char>((sheetOffset >> (8 * i)) & 0xFF);

    globals.record(0x0809, bof(0x0010));
    QByteArray dimensions;
    S::u32(dimensions, 0);
    // The last row and column are stored as one past the end, so the counts go in as they are.
    S::u32(dimensions, static_cast<quint32>(rows));
    S::u16(dimensions, 0);
    S::u16(dimensions, static_cast<quint16>(columns));
    S::u16(dimensions, 0);
    globals.record(0x0200, dimensions);
    // The cell bytes are already framed as records, so they are appended directly.
    g.append(cells.bytes());
    QByteArray window2;
    S::u16(window2, 0x06B6);
    for (int i = 0; i < 8; ++i)
        S::u16(window2, i == 2 ? 0x40 : 0);
    globals.record(0x023E, window2);
    globals.record(0x000A, {});
    // The whole record stream becomes the "Workbook" stream of the compound file.
    return buildCompoundFile("Workbook", g);
}

} // namespace sheet::detail
