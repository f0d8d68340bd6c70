// An export of a year of an office's marks must stay well under five seconds in either format:
// 50,000 rows of code, kind, date and time, built and written as the attendance export does, then
// read back as the import does. Measured too:
//   ImportarMarcas: the same 50,000 marks imported from each format into a grown database, as the
//     attendance window does (every code looked up in the active company, the state of every
//     mark, the check against marks already stored, one transaction). The database holds two
//     companies of 3,000 employees that share their codes E0 to E2999, a split-shift schedule, and
//     a year of marks of 1,000 employees of company 1 (about 520,000 rows, the same days as the
//     sheet's). Goal: under 3 s embedded (counter mediana_ms: the median of the three imports).
//     Each import is undone before the next one (not measured).
// Embedded always; over the Firebird server too when VELTRAX_TEST_SERVER names one.

#include "bench/escenario.h"
#include "personnel/hojacalculo.h"
#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;
constexpr int kEmpleados = 3000;

sheet::Sheet Marks() {
    sheet::Sheet s;
    s.reserveRows(kRows + 2);
    s.setValue(0, 0, QStringLiteral("MARCAS DE ASISTENCIA"));
    const QStringList encabezados{QStringLiteral("Código Empleado"), QStringLiteral("Tipo de Marca"),
                                  QStringLiteral("Fecha"), QStringLiteral("Hora")};
    for (int c = 0; c < 4; ++c) {
        s.setValue(1, c, encabezados.at(c));
        s.setFill(1, c, QColor(0x00, 0xFF, 0x00));
    }
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const int r = i + 2;
        s.setValue(r, 0, QStringLiteral("E%1").arg(i % kEmpleados));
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

// Employees 1 to 3000 of company 1 and 3001 to 6000 of company 2, codes E0 to E2999 in each; the
// first 1,000 of company 1 on the split shift with their marks of 2024. %1 and %2 hire employee
// :i of each company.
const char* const kLlenado = R"(execute block as
  declare i integer = 0;
  declare d date;
begin
  while (i < 3000) do
  begin
    %1
    %2
    i = i + 1;
  end
  %3
end)";

struct Escenario : banco::Escenario {
    explicit Escenario(bool servidor)
        : banco::Escenario(
              servidor,
              {QStringLiteral("insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, "
                              "TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) values (2, "
                              "'Otra', 'Calle 2', 'San José', '3-101-2', '2222-2222', 1, 1, 1, 'N')"),
               banco::kHorarioPartido},
              QString::fromUtf8(kLlenado)
                  .arg(banco::AltaEmpleadoEn(QStringLiteral(":i + 1"), 1, QStringLiteral("'E' || :i"),
                                             QStringLiteral("'Empleado'"), false),
                       banco::AltaEmpleadoEn(QStringLiteral(":i + 3001"), 2, QStringLiteral("'E' || :i"),
                                             QStringLiteral("'Empleado'"), false),
                       banco::kTurnoPartidoConMarcas)) {}
};

void ImportarMarcas(benchmark::State& state, bool servidor, sheet::Format formato) {
    try {
        Escenario escenario(servidor);
        const QString archivo =
            escenario.carpeta.filePath(QStringLiteral("marcas") + sheet::extensionOf(formato));
        sheet::write(archivo, Marks(), formato);
        HojaCalculo hoja(*escenario.datos);
        const auto siempre = [](const QString&) { return true; };
        banco::Tiempos tiempos;
        for (auto _ : state) {
            tiempos.Empezar();
            const HojaCalculo::Resultado hecho = hoja.ImportarMarcas(archivo, 1, siempre);
            tiempos.Parar();
            state.PauseTiming();
            if (hecho.guardadas + hecho.repetidas != kRows) {
                state.SkipWithError("the import did not take every row");
                break;
            }
            escenario.base->exec(QStringLiteral("delete from ASISTENCIA where HORA_MARCA not in ('07:58', '17:03')"));
            state.ResumeTiming();
        }
        state.counters["marcas"] = kRows;
        state.counters["mediana_ms"] = tiempos.MedianaMs();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void ImportarXls(benchmark::State& state, bool servidor) {
    ImportarMarcas(state, servidor, sheet::Format::Xls);
}

void ImportarOds(benchmark::State& state, bool servidor) {
    ImportarMarcas(state, servidor, sheet::Format::Ods);
}

} // namespace

BENCHMARK_CAPTURE(Write, xls, ".xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, ods, ".ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, xls, ".xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, ods, ".ods")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    banco::RegistrarEnCadaMotor("ImportarMarcas/xls", ImportarXls, 3);
    banco::RegistrarEnCadaMotor("ImportarMarcas/ods", ImportarOds, 3);
    return banco::Medir(argc, argv);
}
