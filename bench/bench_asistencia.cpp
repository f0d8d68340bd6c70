// The attendance of an office: 1,000 employees with a split-shift schedule and a year of marks
// (two a working day, about 520,000 rows). Measured:
//   ImportarReloj: a delimited clock file of 100,000 marks (1,000 employees, 50 working days of
//     the next year, entry and exit) imported in one transaction, with the state of every mark
//     and the duplicate check. Goal: under 10 s embedded, under 30 s over the server.
//   FiltrarSemana: the attendance window filtered to one week and its rows read (about 10,000).
//     Goal: under 0.2 s.
// Measured here (8 cores shared with other builds, load about 20): import 3.1 s embedded and
// 4.7 s over a localhost server; the week 43 ms embedded and 47 ms over the server.
// Embedded always; over the Firebird server too when VELTRAX_TEST_SERVER names one (with
// VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the database tests use them). The database
// is filled once by an EXECUTE BLOCK loop on the server (not measured); each import is undone
// before the next one (not measured).

#include "core/udatos.h"
#include "personnel/importacionreloj.h"
#include "personnel/uasistencia.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kEmpleados = 1000;
constexpr int kDiasArchivo = 50;

// Employees E1..E1000 of company 1 on schedule 1 (Monday to Friday, 08:00-12:00 and
// 13:00-17:00), and their marks of every working day of 2024.
const char* const kLlenado = R"(execute block as
  declare i integer = 1;
  declare d date;
begin
  insert into PERIODOS values (1, 'Mañana', '08:00', '12:00', 0, 0);
  insert into PERIODOS values (2, 'Tarde', '13:00', '17:00', 0, 0);
  d = date '2024-01-01';
  while (i <= 5) do
  begin
    insert into DIAS_HORARIOS values (1, :i - 1, 1);
    insert into DIAS_HORARIOS values (1, :i - 1, 2);
    i = i + 1;
  end
  i = 1;
  while (i <= 1000) do
  begin
    insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO,
      ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO,
      DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION,
      COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, BASICO, ACTIVO)
    values (:i, 1, 'E' || :i, 'Empleado', 'Mora', 'Solís', 1, 1, :i, timestamp '2020-01-06 08:00', 1,
      date '1990-05-17', 'San José', '2222-2222', 2, 12, 'N', 'N', '0', 1, 1, 500000, 'S');
    insert into HORARIOS_EMPLEADOS values (:i, 1, 1, date '2024-01-01', date '2026-12-31', date '2024-01-01');
    i = i + 1;
  end
  while (d <= date '2024-12-31') do
  begin
    if (extract(weekday from d) between 1 and 5) then
    begin
      i = 1;
      while (i <= 1000) do
      begin
        insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, ESTADO_MARCACION)
        values (:i, :d, '07:58', 1, 0);
        insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, ESTADO_MARCACION)
        values (:i, :d, '17:03', 2, 3);
        i = i + 1;
      end
    end
    d = d + 1;
  end
end)";

struct Escenario {
    explicit Escenario(bool servidor) {
        const QByteArray nombreServidor = qgetenv("VELTRAX_TEST_SERVER");
        if (!servidor)
            qunsetenv("VELTRAX_TEST_SERVER");
        base = std::make_unique<testsupport::TestDatabase>(testsupport::Content::InitialData);
        if (!servidor && !nombreServidor.isEmpty())
            qputenv("VELTRAX_TEST_SERVER", nombreServidor);

        base->exec(QStringLiteral(
            "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, TELEFONO, "
            "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) values (1, 'Empresa', 'Calle 1', "
            "'San José', '3-101-1', '2222-2222', 1, 1, 1, 'S')"));
        base->exec(QStringLiteral("insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, "
                                  "NUMEROS_CICLOS, UNIDAD_CICLOS) values (1, 'Partido', '2024-01-01', "
                                  "'2026-12-31', 3, 2)"));
        {
            db::Transaction llenado(base->connection());
            db::Statement bloque(llenado, QString::fromUtf8(kLlenado), false);
            bloque.execute();
            llenado.commit();
        }
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         carpeta.filePath(QStringLiteral("conf.cfg"))))
            throw std::runtime_error("conf.cfg could not be copied");
        datos = std::make_unique<TdmSueldos>(carpeta.path());
        dmSueldos = datos.get();
        datos->Conectar(base->options());
        datos->ActivarTablas();
    }

    ~Escenario() {
        dmSueldos = nullptr;
        datos.reset();
        base.reset();
    }
    Escenario(const Escenario&) = delete;
    Escenario& operator=(const Escenario&) = delete;

    // 1,000 employees, entry and exit on the first 50 working days of 2025; dates as dd/mm/yyyy.
    QString EscribirArchivo() {
        const QString ruta = carpeta.filePath(QStringLiteral("reloj.csv"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("the clock file could not be written");
        QDate dia(2025, 1, 1);
        for (int dias = 0; dias < kDiasArchivo; dia = dia.addDays(1)) {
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

    std::unique_ptr<testsupport::TestDatabase> base;
    QTemporaryDir carpeta;
    std::unique_ptr<TdmSueldos> datos;
};

void ImportarReloj(benchmark::State& state, bool servidor) {
    try {
        Escenario escenario(servidor);
        const QString archivo = escenario.EscribirArchivo();
        reloj::ConfiguracionReloj configuracion;
        configuracion.formatoFecha = QStringLiteral("dd/mm/yyyy");
        for (auto _ : state) {
            reloj::TImportadorReloj importador(escenario.datos->ibDbSueldos, TdmSueldos::OpcionesEscritura(), 1);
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
    const bool conServidor = !qEnvironmentVariableIsEmpty("VELTRAX_TEST_SERVER");
    for (const bool servidor : {false, true}) {
        if (servidor && !conServidor)
            continue;
        const char* donde = servidor ? "/servidor" : "/embebido";
        benchmark::RegisterBenchmark((std::string("ImportarReloj") + donde).c_str(), ImportarReloj, servidor)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("FiltrarSemana") + donde).c_str(), FiltrarSemana, servidor)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
