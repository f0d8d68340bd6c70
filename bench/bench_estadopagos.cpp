// What a clerk waits for in the garnishment and association status windows and their reports,
// on an office's history: 2,000 employees paid twice a month for two years, each with one
// garnishment payment and one association contribution per run (48,000 rows in each history).
// Showing one employee's rows, with and without a date range, and filling a report of twenty
// employees must not grow with the history of the others: a few milliseconds each.

#include "bench/escenario.h"
#include "core/udatos.h"
#include "payroll/pagoshistorico.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEmpleados = 2000;
constexpr int kLiquidaciones = 48;

// %1 hires employee :i, in the association.
const char* const kLlenado = R"(execute block as
  declare i integer = 1;
  declare l integer;
begin
  while (i <= 2000) do
  begin
    %1
    insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, IMPORTE_PAGO)
    values (:i, :i, 'Pensión', 1000000, 1000);
    l = 1;
    while (l <= 48) do
    begin
      insert into HISTORICO_PAGOS_EMBAR (ID_PERSONAL, ID_LIQUIDACION, MONTO, ID_EMBARGO, SALDO_ACTUAL, FECHA, HORA)
      values (:i, :l, 1000, :i, 1000000 - 1000 * :l, dateadd(15 * :l day to date '2023-01-01'), '10:00:00');
      insert into HISTORICO_PAGOS_ASO (ID_PERSONAL, PORC_APORTE_EMP, IMP_APORTE_EMP, PORC_APORTE_EMPRE,
        IMP_APORTE_EMPRE, COD_ASOCIACION, FECHA_HORA, ID_LIQUIDACION)
      values (:i, 5, 25000, 3, 15000, 'ASO1', dateadd(15 * :l day to timestamp '2023-01-01 10:00'), :l);
      l = l + 1;
    end
    i = i + 1;
  end
end)";

banco::Escenario& escenario() {
    // Wherever the database tests would make it: over the server when the environment names one.
    static banco::Escenario e(
        banco::HayServidor(), {banco::kAsociacion},
        QString::fromUtf8(kLlenado).arg(banco::AltaEmpleado(QStringLiteral("'Empleado ' || :i"), true)));
    return e;
}

// One employee after another, so no two iterations read the same rows.
int siguienteEmpleado() {
    static int empleado = 0;
    empleado = empleado % kEmpleados + 1;
    return empleado;
}

void MostrarHistorico(benchmark::State& state, bool embargos, bool conRango) {
    TdmSueldos& datos = *escenario().datos;
    const QDate desde = conRango ? QDate(2023, 6, 1) : QDate();
    const QDate hasta = conRango ? QDate(2023, 12, 31) : QDate();
    data::Table& tabla = embargos ? *datos.ibtbHistoricoAporteEmbago : *datos.ibtbHistoricoAporteAsiciacion;
    for (auto _ : state) {
        const int empleado = siguienteEmpleado();
        if (embargos)
            FiltrarHistoricoEmbargos(datos, empleado, desde, hasta);
        else
            FiltrarHistoricoAsociaciones(datos, empleado, desde, hasta);
        const int filas = tabla.rowCount();
        if (filas == 0 || filas > kLiquidaciones)
            state.SkipWithError("unexpected rows");
        benchmark::DoNotOptimize(filas);
    }
}

void LlenarReporte(benchmark::State& state, bool embargos) {
    TdmSueldos& datos = *escenario().datos;
    for (auto _ : state) {
        QList<qint32> ids;
        for (int i = 0; i < 20; ++i)
            ids << siguienteEmpleado();
        LlenarResumenEmpleadosPagos(datos, ids, QDate(2023, 1, 1), QDate(2023, 12, 31));
        if (embargos)
            LlenarDetallePagosEmbargos(datos, ids, RangoPagos{});
        else
            LlenarDetallePagosAsociaciones(datos, ids, RangoPagos{});
    }
}

} // namespace

BENCHMARK_CAPTURE(MostrarHistorico, embargos, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MostrarHistorico, embargos_con_rango, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MostrarHistorico, asociaciones, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MostrarHistorico, asociaciones_con_rango, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LlenarReporte, embargos, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LlenarReporte, asociaciones, false)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    return banco::Medir(argc, argv);
}
