// The attendance of an office: 1,000 employees with a split-shift schedule and a year of marks
// (two a working day, about 520,000 rows). Measured:
//   ImportarReloj: a delimited clock file of 100,000 marks (1,000 employees, 50 working days of
//     the next year, entry and exit) imported in one transaction, with the state of every mark
//     and the duplicate check. Goal: under 10 s embedded, under 30 s over the server.
//   ImportarRelojGrande: a delimited clock file of 2,000,000 marks (about 50 MB: 1,000 employees,
//     1,000 working days from 2025 on, entry and exit) read as a stream into one transaction.
//     Goal: under 30 s embedded, and a peak of the whole process under 300 MB (counters: pico_MB,
//     the process's peak resident memory; antes_MB, before the import began).
//   FiltrarSemana: the attendance window filtered to one week and its rows read (about 10,000).
//     Goal: under 0.2 s.
// Measured here (8 cores shared with other builds, load about 20): import 3.1 s embedded and
// 4.7 s over a localhost server; the week 43 ms embedded and 47 ms over the server. The
// 2,000,000-mark file with every mark judged against the schedule: 36 to 42 s embedded (load 20 to
// 25, about 34 to 39 s of it on the processor), peak 92 MB.
// Embedded always; over the Firebird server too when VELTRAX_TEST_SERVER names one (with
// VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the database tests use them). The database
// is filled once by an EXECUTE BLOCK loop on the server (not measured); each import is undone
// before the next one (not measured).

#include "bench/escenario.h"
#include "core/udatos.h"
#include "personnel/importacionreloj.h"
#include "personnel/uasistencia.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <stdexcept>

namespace {

constexpr int kEmpleados = 1000;
constexpr int kDiasArchivo = 50;

// Employees E1..E1000 of company 1 on the split shift, with their marks of 2024.
const char* const kLlenado = R"(execute block as
  declare i integer = 1;
  declare d date;
begin
  while (i <= 1000) do
  begin
    %1
    i = i + 1;
  end
  %2
end)";

// A year of marks of 1,000 employees on their split shift.
struct Escenario : banco::Escenario {
    explicit Escenario(bool servidor)
        : banco::Escenario(
              servidor,
              {banco::kHorarioPartido},
              QString::fromUtf8(kLlenado).arg(banco::AltaEmpleado(QStringLiteral("'Empleado'"), false),
                                              banco::kTurnoPartidoConMarcas)) {
        dmSueldos = datos.get();
    }

    // 1,000 employees, entry and exit on the first `diasArchivo` working days of 2025 on; dates
    // as dd/mm/yyyy.
    QString EscribirArchivo(int diasArchivo = kDiasArchivo) {
        const QString ruta = carpeta.filePath(QStringLiteral("reloj.csv"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("the clock file could not be written");
        QDate dia(2025, 1, 1);
        for (int dias = 0; dias < diasArchivo; dia = dia.addDays(1)) {
            if (dia.dayOfWeek() > 5)
                continue;
            const QByteArray fecha = dia.toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
            for (int e = 1; e <= kEmpleados; ++e) {
                const QByteArray codigo = "E" + QByteArray::number(e);
                f.write(codigo + ";" + fecha + ";08:0" + QByteArray::number(e % 10) + ";E\r\n");
                f.write(codigo + ";" + fecha + ";17:0" + QByteArray::number(e % 7) + ";S\r\n");
            }
            ++dias;
        }
        return ruta;
    }
};

void ImportarReloj(benchmark::State& state, bool servidor) {
    try {
        Escenario escenario(servidor);
        const QString archivo = escenario.EscribirArchivo();
        reloj::ConfiguracionReloj configuracion;
        configuracion.formatoFecha = QStringLiteral("dd/mm/yyyy");
        for (auto _ : state) {
            reloj::TImportadorReloj importador(escenario.datos->ibDbSueldos, TdmSueldos::OpcionesEscritura(),
                                               1);
            const reloj::ResultadoImportacion hecho = importador.ImportarArchivo(archivo, configuracion);
            state.PauseTiming();
            if (hecho.importadas != kEmpleados * kDiasArchivo * 2 || !hecho.rechazadas.isEmpty()) {
                state.SkipWithError("the import did not store every mark");
                break;
            }
            escenario.base->exec(QStringLiteral("delete from ASISTENCIA where FECHA >= '2025-01-01'"));
            state.ResumeTiming();
        }
        state.counters["marcas"] = kEmpleados * kDiasArchivo * 2;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

double MegasResidentesPico() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void ImportarRelojGrande(benchmark::State& state) {
    constexpr int kDiasGrande = 1000;
    try {
        Escenario escenario(false);
        // The file runs to late 2028: the assignment is stretched over it, so every mark is
        // judged against the split shift, as an office's would be, not waved through unscheduled.
        escenario.base->exec(
            QStringLiteral("update HORARIOS_EMPLEADOS set FECHA_FINAL = '2029-12-31' where ID_HORARIO = 1"));
        const QString archivo = escenario.EscribirArchivo(kDiasGrande);
        reloj::ConfiguracionReloj configuracion;
        configuracion.formatoFecha = QStringLiteral("dd/mm/yyyy");
        state.counters["antes_MB"] = MegasResidentesPico();
        for (auto _ : state) {
            reloj::TImportadorReloj importador(escenario.datos->ibDbSueldos, TdmSueldos::OpcionesEscritura(), 1);
            const reloj::ResultadoImportacion hecho = importador.ImportarArchivo(archivo, configuracion);
            if (hecho.importadas != kEmpleados * kDiasGrande * 2 || hecho.lineasRechazadas != 0) {
                state.SkipWithError("the import did not store every mark");
                break;
            }
        }
        state.counters["pico_MB"] = MegasResidentesPico();
        state.counters["marcas"] = kEmpleados * kDiasGrande * 2;
        // Entries at 08:01 to 08:09 (nine employees in ten) are late and every exit at 17:00 or
        // after is on time, on every day of the file; a mark judged without a schedule would be
        // neither.
        db::Transaction lectura(escenario.base->connection(), {db::Isolation::ReadCommitted, true, 0});
        const auto contar = [&](int tipo, int estado) {
            return db::queryValue(
                       lectura,
                       QStringLiteral("select count(*) from ASISTENCIA where FECHA >= '2025-01-01' "
                                      "and TIPO_MARCA = :tipo and ESTADO_MARCACION = :estado"),
                       {{QStringLiteral("tipo"), tipo}, {QStringLiteral("estado"), estado}})
                .toInt();
        };
        const int tardias = contar(1, 1);
        const int salidasATiempo = contar(2, 3);
        if (tardias != kEmpleados / 10 * 9 * kDiasGrande || salidasATiempo != kEmpleados * kDiasGrande)
            state.SkipWithError("some marks were not judged against the employee's schedule");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void FiltrarSemana(benchmark::State& state, bool servidor) {
    try {
        Escenario escenario(servidor);
        for (auto _ : state) {
            TfrmAsistencia ventana(*escenario.datos);
            ventana.findChild<QRadioButton*>(QStringLiteral("rdnFechaManual"))->setChecked(true);
            ventana.findChild<QSpinBox*>(QStringLiteral("spedAnho"))->setValue(2024);
            ventana.findChild<QSpinBox*>(QStringLiteral("spedMes"))->setValue(6);
            ventana.findChild<QSpinBox*>(QStringLiteral("spedSemana"))->setValue(2);
            ventana.AplicarFiltro();
            const int filas = escenario.datos->ibtbAsistencia->rowCount();
            if (filas != kEmpleados * 10) {
                state.SkipWithError("the week did not list every mark");
                break;
            }
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    banco::RegistrarEnCadaMotor("ImportarReloj", ImportarReloj, 2);
    banco::RegistrarEnCadaMotor("FiltrarSemana", FiltrarSemana, 5);
    // Embedded only: over loopback TCP the same file takes minutes, and one run of it is enough.
    benchmark::RegisterBenchmark("ImportarRelojGrande/embebido", ImportarRelojGrande)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    return banco::Medir(argc, argv);
}
