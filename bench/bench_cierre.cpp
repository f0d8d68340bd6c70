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

#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kEmpleados = 1000;
constexpr int kLineasPorEmpleado = 30;

const char* const kLlenado = R"(execute block as
  declare i integer = 1;
  declare j integer;
  declare r integer = 1;
begin
  j = 1;
  while (j <= 28) do
  begin
    insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, TITULO_IMPRESION, ID_EMPRESA,
      IMPRIMIR, QUINCENA, TIPO_SIJP)
    values (:j, :j, 'Concepto ' || :j, 'BASICO / ' || :j, mod(:j, 4) + 1, 'Concepto ' || :j, 1, 'S', 1, 1);
    j = j + 1;
  end
  while (i <= 1000) do
  begin
    insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO,
      ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO,
      DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION,
      COD_ASOCIACION_SOLID, COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, BASICO, ACTIVO)
    values (:i, 1, 'E' || :i, 'Empleado', 'Mora', 'Solís', 1, 1, :i, timestamp '2020-01-06 08:00', 1,
      date '1990-05-17', 'San José', '2222-2222', 2, 12, 'N', 'S', 'ASO1', '0', 1, 1, 500000, 'S');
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
struct Escenario {
    explicit Escenario(bool servidor) {
        // The test database goes to the server whenever the environment names one: the embedded
        // run hides it for as long as the database is made.
        const QByteArray nombreServidor = qgetenv("VELTRAX_TEST_SERVER");
        if (!servidor)
            qunsetenv("VELTRAX_TEST_SERVER");
        base = std::make_unique<testsupport::TestDatabase>(testsupport::Content::InitialData);
        if (!servidor && !nombreServidor.isEmpty())
            qputenv("VELTRAX_TEST_SERVER", nombreServidor);

        base->exec(QStringLiteral(
            "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, "
            "TELEFONO, "
            "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) values (1, 'Empresa', 'Calle 1', "
            "'San José', '3-101-1', '2222-2222', 1, 1, 1, 'S')"));
        base->exec(
            QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, "
                           "ACTIVA, ID_EMPRESA) values (1, 'Enero', '2024-01-01', 'S', 1)"));
        base->exec(QStringLiteral("set generator GEN_ID_LIQUIDACION to 1"));
        base->exec(
            QStringLiteral("insert into ASOCIACIONES_SOLIDARISTAS (ID_EMPRESA, COD_ASOCIACION, NOMBRE, "
                           "PORC_APORTE_EMPRE, PORC_APORTE_EMP) values (1, 'ASO1', 'Asociación', 3, 5)"));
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
        datos->Conectar(base->options());
        datos->ActivarTablas();
    }

    ~Escenario() {
        datos.reset();
        base.reset();
    }
    Escenario(const Escenario&) = delete;
    Escenario& operator=(const Escenario&) = delete;

    // The lines of the closed run become the lines of the new one. Reading them all once lets the
    // engine collect the old versions the update left, which a clerk's receipts do not carry.
    void PasarLineas(int desde, int hasta) {
        base->exec(QStringLiteral("update RECIBOS set ID_LIQUIDACION = :hasta where ID_LIQUIDACION = :desde"),
                   {{QStringLiteral("hasta"), hasta}, {QStringLiteral("desde"), desde}});
        db::Transaction lectura(base->connection());
        db::queryValue(lectura, QStringLiteral("select count(*) from RECIBOS"));
        lectura.commit();
    }

    std::unique_ptr<testsupport::TestDatabase> base;
    QTemporaryDir carpeta;
    std::unique_ptr<TdmSueldos> datos;
};

void CerrarLiquidacion(benchmark::State& state, bool servidor) {
    try {
        Escenario escenario(servidor);
        TCierreLiquidacion cierre(*escenario.datos);
        const TDatosNuevaLiquidacion nueva{QStringLiteral("Pago Mensual FEBRERO 2024"), QDate(2024, 2, 1),
                                           QDate(2024, 2, 29)};
        for (auto _ : state) {
            const TResultadoCierre hecho = cierre.NuevaLiquidacion(nueva);
            state.PauseTiming();
            if (hecho.ConceptosCopiados != kEmpleados * 28 || hecho.PagosEmbargo != kEmpleados ||
                hecho.AportesAsociacion != kEmpleados || !hecho.ErrorRefresco.isEmpty()) {
                state.SkipWithError("the closing did not record every line");
                break;
            }
            escenario.PasarLineas(hecho.IdLiquidacionCerrada, hecho.IdLiquidacionNueva);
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
    benchmark::RegisterBenchmark("CerrarLiquidacion/embebido", CerrarLiquidacion, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    if (!qEnvironmentVariableIsEmpty("VELTRAX_TEST_SERVER")) {
        benchmark::RegisterBenchmark("CerrarLiquidacion/servidor", CerrarLiquidacion, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
