// Closing a pay run of a thousand employees with thirty receipt lines each (28 concepts, one
// garnishment, one association contribution) and starting the next run: one transaction with
// 28,000 run copies, 1,000 garnishment payments and 1,000 contributions, and the table objects
// the windows show read again. The goal is well under two seconds on the embedded engine.
//
// Embedded always; over the Firebird server too when VELTRAX_TEST_SERVER names one (with
// VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the database tests use them). The
// database is filled once by an EXECUTE BLOCK loop on the server (not measured); before each
// closing the lines move to the run the previous closing opened (not measured), so every
// iteration closes a run that has no history yet.

#include "bench/escenario.h"
#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kEmpleados = 1000;
constexpr int kLineasPorEmpleado = 30;

// 28 concepts and 1,000 employees in the association, each with a garnishment and the 30 lines of
// run 1 (%1 makes concept :j, %2 hires employee :i).
const char* const kLlenado = R"(execute block as
  declare i integer = 1;
  declare j integer;
  declare r integer = 1;
begin
  j = 1;
  while (j <= 28) do
  begin
    %1
    j = j + 1;
  end
  while (i <= 1000) do
  begin
    %2
    insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, IMPORTE_PAGO)
    values (:i, :i, 'Pensión', 1000000, 1000);
    j = 1;
    while (j <= 28) do
    begin
      insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, FORMULA,
        CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP)
      values (:r, :i, 1, 1, :j, 'Concepto ' || :j, 'BASICO / ' || :j, 0, 0, 1000 + :j, mod(:j, 4) + 1, 'S', 0);
      r = r + 1;
      j = j + 1;
    end
    insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, FORMULA,
      CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP)
    values (:r, :i, 1, 1, 'EMB', 'Pensión', :i, 0, 0, 1000, 6, 'S', 0);
    insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, FORMULA,
      CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP)
    values (:r + 1, :i, 1, 1, 'ASO', 'Asociación', 'ASO1', 0, 0, 25000, 7, 'S', 0);
    r = r + 2;
    i = i + 1;
  end
end)";

// A database with the run to close and the data module the program would have on it.
struct Escenario : banco::Escenario {
    explicit Escenario(bool servidor)
        : banco::Escenario(
              servidor,
              {QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, "
                              "ACTIVA, ID_EMPRESA) values (1, 'Enero', '2024-01-01', 'S', 1)"),
               QStringLiteral("set generator GEN_ID_LIQUIDACION to 1"), banco::kAsociacion},
              QString::fromUtf8(kLlenado).arg(banco::AltaConcepto(QStringLiteral("'BASICO / ' || :j")),
                                              banco::AltaEmpleado(QStringLiteral("'Empleado'"), true))) {}

    // The lines of the closed run become the lines of the new one. The database takes no line out
    // of a closed run, so the run is open again while they move, in the same transaction. Reading
    // them all once lets the engine collect the old versions the update left, which a clerk's
    // receipts do not carry.
    void PasarLineas(int desde, int hasta) {
        db::Transaction t(base->connection());
        for (const QString& sql :
             {QStringLiteral("update LIQUIDACIONES set ACTIVA = 'S' where ID_LIQUIDACION = :desde"),
              QStringLiteral("update RECIBOS set ID_LIQUIDACION = :hasta where ID_LIQUIDACION = :desde"),
              QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = :desde")}) {
            db::Statement s(t, sql);
            s.bind(QStringLiteral("desde"), desde);
            if (s.parameterNames().contains(QStringLiteral("HASTA")))
                s.bind(QStringLiteral("hasta"), hasta);
            s.execute();
        }
        t.commit();
        db::Transaction lectura(base->connection());
        db::queryValue(lectura, QStringLiteral("select count(*) from RECIBOS"));
        lectura.commit();
    }
};

void CerrarLiquidacion(benchmark::State& state, bool servidor) {
    try {
        Escenario escenario(servidor);
        TCierreLiquidacion cierre(*escenario.datos);
        const TDatosNuevaLiquidacion nueva{QStringLiteral("Pago Mensual FEBRERO 2024"), QDate(2024, 2, 1),
                                           QDate(2024, 2, 29)};
        int activa = 1;
        for (auto _ : state) {
            const TResultadoCierre hecho = cierre.NuevaLiquidacion(activa, nueva);
            state.PauseTiming();
            if (hecho.ConceptosCopiados != kEmpleados * 28 || hecho.PagosEmbargo != kEmpleados ||
                hecho.AportesAsociacion != kEmpleados || !hecho.ErrorRefresco.isEmpty()) {
                state.SkipWithError("the closing did not record every line");
                break;
            }
            escenario.PasarLineas(hecho.IdLiquidacionCerrada, hecho.IdLiquidacionNueva);
            activa = hecho.IdLiquidacionNueva;
            state.ResumeTiming();
        }
        state.counters["lineas"] = kEmpleados * kLineasPorEmpleado;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    banco::RegistrarEnCadaMotor("CerrarLiquidacion", CerrarLiquidacion, 5);
    return banco::Medir(argc, argv);
}
