// The run history and the payments report on an office's history: 1,000 employees with receipts
// of 20 lines in every run, two runs a month. The history's lists of one run (its employees, one
// receipt) and the payments report of 100 employees over one month are measured on a database
// with one month of runs and on one with a whole year: the cost must follow the month asked
// for, not the history kept.
//
// Embedded engine only; the database is filled once per size by an EXECUTE BLOCK loop (not
// measured).

#include "bench/escenario.h"
#include "core/udatos.h"
#include "payroll/historicoreglas.h"
#include "payroll/reportepagos.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kEmpleados = 1000;
constexpr int kLineas = 20;

// Runs 1..:runs, two a month (the 15th and the last day), the last two in December 2024, the
// month of the report; 20 concepts (%2 makes concept :j) and 1,000 employees (%3 hires employee :i).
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
    %2
    j = j + 1;
  end
  i = 1;
  while (i <= 1000) do
  begin
    %3
    i = i + 1;
  end
  while (l <= runs) do
  begin
    pago = dateadd(((24 - runs) + l - 1) / 2 month to date '2024-01-15');
    if (mod(l, 2) = 0) then
      pago = dateadd(-1 day to dateadd(1 month to dateadd(-14 day to pago)));
    insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA)
    values (:l, 'Quincena ' || :l, :pago, 'S', 1);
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
    -- Closed once its lines are in, as the program closes a run.
    update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = :l;
    l = l + 1;
  end
end)";

banco::Escenario Oficina(int liquidaciones) {
    return banco::Escenario(false, {},
                            QString::fromUtf8(kLlenado).arg(
                                QString::number(liquidaciones), banco::AltaConcepto(QStringLiteral("'1'")),
                                banco::AltaEmpleado(QStringLiteral("'Empleado ' || :i"), false)));
}

void ListasDelHistorico(benchmark::State& state) {
    try {
        const int ultima = static_cast<int>(state.range(0));
        banco::Escenario escenario = Oficina(ultima);
        THistoricoReglas reglas(*escenario.datos);
        for (auto _ : state) {
            reglas.MostrarLiquidacionesCerradas(1);
            reglas.FiltrarPersonal(ultima, {});
            reglas.MostrarRecibo(500, ultima);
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
        banco::Escenario escenario = Oficina(static_cast<int>(state.range(0)));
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
    return banco::Medir(argc, argv);
}
