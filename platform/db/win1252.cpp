#include "platform/db/database.h"

#include <array>

namespace db {

namespace {

// WIN1252 differs from Latin-1 only in 0x80-0x9F. The five holes of the code page are read as the
// C1 control of the same number, as Windows does, and never written.
constexpr std::array<char16_t, 32> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHole(char16_t unit) {
    return unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
}

// The byte for one UTF-16 unit, or -1 when WIN1252 has none.
int byteFor(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == unit && !isHole(unit))
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

bool fitsWin1252(const QString& text, QString* offending) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteFor(text.at(i).unicode()) < 0) {
            // The whole character, not half of a surrogate pair.
            if (offending)
                *offending = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
            return false;
        }
    }
    return true;
}

QByteArray toWin1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text.at(i).unicode());
        if (b < 0) {
            // Show the whole character, not half of a surrogate pair.
            QString shown = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
            throw Error(QStringLiteral("El texto contiene el carácter \"%1\", que la base de datos no "
                                       "puede guardar. Quítelo o reemplácelo e intente de nuevo.")
                            .arg(shown));
        }
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

QString fromWin1252(const QByteArray& bytes) {
    return fromWin1252(bytes.constData(), bytes.size());
}

QString fromWin1252(const char* bytes, qsizetype size) {
    // Every row read passes here: the units are written in place, not appended one by one.
    QString text(size, Qt::Uninitialized);
    char16_t* unit = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        *unit++ = b >= 0x80 && b <= 0x9F ? kHighHalf[b - 0x80] : char16_t{b};
    }
    return text;
}

} // namespace db
