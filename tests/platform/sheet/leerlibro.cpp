// Reads one workbook the way the program does, in a process of its own held to a little more
// address space than it starts with, and says what came of it:
//   leerlibro <file> <megabytes allowed beyond the start>
// Exit 0 and "filas N columnas M primera T" (T the first cell's text) when read, 1 and the Spanish
// message when refused, 2 for anything else (a raw std::bad_alloc included). The last line is
// always "memoria KB", the peak resident size.
#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <new>

namespace {

// A figure of the kernel's account of this process ("VmSize:", "VmHWM:"), in kilobytes; -1 when
// it cannot be read. The peak is this program's own, not that of the process it was started
// from, which getrusage would also count.
long long statusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void limitAddressSpace(long long extraMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitiser reserves terabytes of shadow memory up front: only the peak resident size
    // tells there.
    (void)extraMegabytes;
#else
    const long long now = statusKb("VmSize:");
    if (now <= 0)
        return;
    const auto limit = static_cast<rlim_t>((now + extraMegabytes * 1024) * 1024);
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("uso: leerlibro <archivo> <megas>\n", stderr);
        return 2;
    }
    limitAddressSpace(QByteArray(argv[2]).toLongLong());
    int code = 2;
    QTextStream out(stdout);
    try {
        const sheet::Sheet read = sheet::readFirstSheet(QString::fromLocal8Bit(argv[1]));
        out << "filas " << read.rowCount() << " columnas " << read.columnCount();
        for (int row = 0; row < read.rowCount(); ++row)
            if (!read.row(row).empty()) {
                out << " primera " << read.row(row).front().cell.text();
                break;
            }
        out << '\n';
        code = 0;
    } catch (const sheet::Error& error) {
        out << error.message() << '\n';
        code = 1;
    } catch (const std::bad_alloc&) {
        out << "std::bad_alloc\n";
    } catch (const std::exception& error) {
        out << error.what() << '\n';
    }
    out << "memoria " << statusKb("VmHWM:") << '\n';
    return code;
}
