// The run history and the payments report on an office's history: 1,000 employees with receipts
// of 20 lines in every run, two runs a month. The history's lists of one run (its employees, one
// receipt) and the payments report of 100 employees over one month are measured on a database
// with one month of runs and on one with a whole year: the cost must follow the month asked
// for, not the history kept.
//
// Embedded engine only; the database is filled once per size by an EXECUTE BLOCK loop (not
// measured).

#include "core/udatos.h"
#include "payroll/historicoreglas.h"
#include "payroll/reportepagos.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kEmpleados = 1000;
constexpr int kLineas = 20;

// Runs 1..:runs, two a month (the 15th and the last day), the last two in December 2024, the
// month of the report.
const char* const kLlenado = R"(execute block as
  declare runs integer = %1;
  declare l integer = 1;
  declare i integer;
  declare j integer;
  declare r integer = 1;
  declare pago date;
begin
  j = 1;
  while (j <= 20) do
  begin
    insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, TITULO_IMPRESION, ID_EMPRESA,
      IMPRIMIR, QUINCENA, TIPO_SIJP)
    values (:j, :j, 'Concepto ' || :j, '1', mod(:j, 4) + 1, 'Concepto ' || :j, 1, 'S', 1, 1);
    j = j + 1;
  end
  i = 1;
  while (i <= 1000) do
  begin
    insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO,
      ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO,
      DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION,
      COD_ASOCIACION_SOLID, COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, BASICO, ACTIVO)
    values (:i, 1, 'E' || :i, 'Empleado ' || :i, 'Mora', 'Solís', 1, 1, :i, timestamp '2020-01-06 08:00', 1,
      date '1990-05-17', 'San José', '2222-2222', 2, 12, 'N', 'N', null, '0', 1, 1, 500000, 'S');
    i = i + 1;
  end
  while (l <= runs) do
  begin
    pago = dateadd(((24 - runs) + l - 1) / 2 month to date '2024-01-15');
    if (mod(l, 2) = 0) then
      pago = dateadd(-1 day to dateadd(1 month to dateadd(-14 day to pago)));
    insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA)
    values (:l, 'Quincena ' || :l, :pago, 'N', 1);
    i = 1;
    while (i <= 1000) do
    begin
      j = 1;
      while (j <= 20) do
      begin
        insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, FORMULA,
          CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP)
        values (:r, :i, :l, 1, :j, 'Concepto ' || :j, '1', 0, 0, 1000 + :j, mod(:j, 4) + 1, 'S', 0);
        r = r + 1;
        j = j + 1;
      end
      i = i + 1;
    end
    l = l + 1;
  end
end)";

struct Escenario {
    explicit Escenario(int liquidaciones) {
        qunsetenv("VELTRAX_TEST_SERVER");
        base = std::make_unique<testsupport::TestDatabase>(testsupport::Content::InitialData);
        base->exec(QStringLiteral(
            "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, "
            "TELEFONO, "
            "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) values (1, 'Empresa', 'Calle 1', "
            "'San José', '3-101-1', '2222-2222', 1, 1, 1, 'S')"));
        {
            db::Transaction llenado(base->connection());
            db::Statement bloque(llenado, QString::fromUtf8(kLlenado).arg(liquidaciones), false);
            bloque.execute();
            llenado.commit();
        }
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         carpeta.filePath(QStringLiteral("conf.cfg"))))
            throw std::runtime_error("conf.cfg could not be copied");
        datos = std::make_unique<TdmSueldos>(carpeta.path());
        datos->Conectar(base->options());
        datos->ActivarTablas();
        ultima = liquidaciones;
    }

    std::unique_ptr<testsupport::TestDatabase> base;
    QTemporaryDir carpeta;
    std::unique_ptr<TdmSueldos> datos;
    int ultima = 0;
};

void ListasDelHistorico(benchmark::State& state) {
    try {
        Escenario escenario(static_cast<int>(state.range(0)));
        THistoricoReglas reglas(*escenario.datos);
        for (auto _ : state) {
            reglas.MostrarLiquidacionesCerradas(1);
            reglas.FiltrarPersonal(escenario.ultima, {});
            reglas.MostrarRecibo(500, escenario.ultima);
            const TTotalesPorTipo totales =
                THistoricoReglas::CalcularTotalesRecibo(*escenario.datos->dsHistoricoRecibos);
            if (escenario.datos->ibtbPersonal->rowCount() != kEmpleados || totales.Total().isZero()) {
                state.SkipWithError("the lists are not what the history holds");
                break;
            }
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void ReporteDePagos(benchmark::State& state) {
    try {
        Escenario escenario(static_cast<int>(state.range(0)));
        TReportePagos reporte(*escenario.datos);
        QList<qint32> ids;
        for (int id = 1; id <= 100; ++id)
            ids << id;
        const QDate desde(2024, 12, 1);
        const QDate hasta(2024, 12, 31);
        for (auto _ : state) {
            reporte.LlenarResumenEmpleados(ids);
            reporte.LlenarDetallePagos(ids, desde, hasta);
            if (escenario.datos->vtDetalleReporteGeneralPagos.rowCount() != 100 * kLineas) {
                state.SkipWithError("the report does not hold every concept");
                break;
            }
            reporte.LimpiarTablasReporte();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    for (const auto& [nombre, funcion] : {std::pair{"ListasDelHistorico", &ListasDelHistorico},
                                          std::pair{"ReporteDePagos", &ReporteDePagos}}) {
        benchmark::RegisterBenchmark(nombre, funcion)
            ->ArgName("liquidaciones")
            ->Arg(2)
            ->Arg(24)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
