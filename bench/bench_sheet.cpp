// An export of a year of an office's marks must stay well under five seconds in either format:
// 50,000 rows of code, kind, date and time, built and written as the attendance export does, then
// read back as the import does.

#include "platform/sheet/sheet.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;

sheet::Sheet Marks() {
    sheet::Sheet s;
    s.reserveRows(kRows + 2);
    s.setValue(0, 0, QStringLiteral("MARCAS DE ASISTENCIA"));
    for (int c = 0; c < 4; ++c)
        s.setFill(1, c, QColor(0x00, 0xFF, 0x00));
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int r = i + 2;
        s.setValue(r, 0, QStringLiteral("E%1").arg(i % 3000));
        s.setValue(r, 1, i % 2 ? QStringLiteral("SALIDA") : QStringLiteral("ENTRADA"));
        s.setValue(r, 2, first.addDays(i / 150));
        s.setValue(r, 3, QTime(7, 0).addSecs((i * 37) % 36000));
    }
    return s;
}

void Write(benchmark::State& state, const char* extension) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("marcas") + QString::fromLatin1(extension));
    for (auto _ : state) {
        sheet::Sheet s = Marks();
        sheet::write(file, s);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Read(benchmark::State& state, const char* extension) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("marcas") + QString::fromLatin1(extension));
    sheet::write(file, Marks());
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet::readFirstSheet(file).rowCount());
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK_CAPTURE(Write, xls, ".xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, ods, ".ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, xls, ".xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, ods, ".ods")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
