// Closing a pay run and starting the next one on an office's database: N employees (1,000 and
// 10,000), each with thirty receipt lines in the active run (28 concepts, a garnishment instalment
// and an association contribution) and a year of history: twelve closed runs with their lines,
// run copies, garnishment payments and association contributions. A closing of 10,000 writes in
// one transaction 280,000 run copies, 10,000 payments and 10,000 contributions, and the table
// objects the windows show read them again.
//
// The closings follow one another on the same database, as the months of an office do: before
// each one (not measured) the clerk's receipts of the run the previous closing opened are entered,
// so the history grows by a month each time. Besides the mean time per closing, the benchmark
// reports each closing ("ms_1" to "ms_6") and the ratio of the last to the first ("crecimiento"),
// measured in the same run: a closing must not get slower as the history grows.
//
// Embedded always; over the Firebird server too when VELTRAX_TEST_SERVER names one (with
// VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the database tests use them). The grown
// embedded database is kept in VELTRAX_BENCH_CACHE and each run closes on a copy of it; the
// server's is made again and dropped at the end.

#include "bench/escenario.h"
#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kConceptos = 28;
constexpr int kLineasPorEmpleado = kConceptos + 2;
constexpr int kMesesCerrados = 12;
// The active run; the closed ones are 1 to 12.
constexpr int kLiquidacionActiva = kMesesCerrados + 1;
constexpr int kCierres = 6;
// Part of the kept databases' names: raise it when Llenar() changes.
constexpr int kVersionDatos = 1;

// The run paid in month `n` (1 to 12 closed, 13 active) of 2024 and 2025.
QDate Pago(int n) {
    return QDate(2024, 1, 1).addMonths(n).addDays(-1);
}

void Ejecutar(db::Transaction& t, const QString& sql, bool parametros = true) {
    db::Statement s(t, sql, parametros);
    s.execute();
}

// The lines of one run for every employee: the 28 concepts, the garnishment and the contribution.
void LineasDeLaLiquidacion(db::Transaction& t, int idLiquidacion) {
    Ejecutar(t,
             QStringLiteral(
                 "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
                 "FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP) "
                 "select gen_id(GEN_RECIBOS_ID, 1), P.ID_PERSONAL, %1, 1, C.CODIGO, C.DESCRIPCION, "
                 "C.FORMULA, 0, 0, 1000 + C.ID_CONCEPTO, C.TIPO, 'S', 0 from PERSONAL P cross join "
                 "CONCEPTOS C order by P.ID_PERSONAL, C.ID_CONCEPTO")
                 .arg(idLiquidacion));
    Ejecutar(t, QStringLiteral(
                    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
                    "CONCEPTO, FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP) "
                    "select gen_id(GEN_RECIBOS_ID, 1), ID_PERSONAL, %1, 1, 'EMB', 'Pensión', ID_PERSONAL, "
                    "0, 0, 1000, 6, 'S', 0 from PERSONAL")
                    .arg(idLiquidacion));
    Ejecutar(t, QStringLiteral(
                    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
                    "CONCEPTO, FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP) "
                    "select gen_id(GEN_RECIBOS_ID, 1), ID_PERSONAL, %1, 1, 'ASO', 'Asociación', 'ASO1', "
                    "0, 0, 25000, 7, 'S', 0 from PERSONAL")
                    .arg(idLiquidacion));
}

// Employees with their garnishments, the concepts, a year of closed runs with everything their
// closing wrote, and the active run's receipts.
void Llenar(db::Connection& c, int empleados) {
    db::Transaction t(c);
    Ejecutar(t, banco::kEmpresa);
    Ejecutar(t, banco::kAsociacion);
    Ejecutar(t,
             QStringLiteral("execute block as declare i integer = 1; declare j integer = 1; begin "
                            "while (j <= %1) do begin %2 j = j + 1; end "
                            "while (i <= %3) do begin %4 "
                            "insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, "
                            "IMPORTE_PAGO) values (:i, :i, 'Pensión', 1000000, 1000); i = i + 1; end end")
                 .arg(kConceptos)
                 .arg(banco::AltaConcepto(QStringLiteral("'BASICO / ' || :j")))
                 .arg(empleados)
                 .arg(banco::AltaEmpleado(QStringLiteral("'Empleado'"), true)),
             false);
    for (int n = 1; n <= kLiquidacionActiva; ++n) {
        db::Statement s(t,
                        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, "
                                       "FECHA_DE_PAGO, ACTIVA, ID_EMPRESA, FECHA_DESDE, FECHA_HASTA) values "
                                       "(:id, :periodo, :pago, :activa, 1, :desde, :pago)"));
        s.bind(QStringLiteral("id"), n);
        s.bind(QStringLiteral("periodo"), QStringLiteral("Mes %1").arg(n));
        s.bind(QStringLiteral("pago"), Pago(n));
        s.bind(QStringLiteral("activa"), n == kLiquidacionActiva ? QStringLiteral("S") : QStringLiteral("N"));
        s.bind(QStringLiteral("desde"), Pago(n - 1).addDays(1));
        s.execute();
        LineasDeLaLiquidacion(t, n);
    }
    Ejecutar(t, QStringLiteral("set generator GEN_ID_LIQUIDACION to %1").arg(kLiquidacionActiva));
    Ejecutar(
        t,
        QStringLiteral("update EMPRESAS set LIQ_ACTIVA = %1 where ID_EMPRESA = 1").arg(kLiquidacionActiva));
    Ejecutar(t,
             QStringLiteral(
                 "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, ID_PERSONAL, CODIGO, "
                 "DESCRIPCION, "
                 "FORMULA, TIPO, TITULO_IMPRESION, ID_EMPRESA, IMPRIMIR, QUINCENA, TIPO_SIJP) "
                 "select C.ID_CONCEPTO, L.ID_LIQUIDACION, P.ID_PERSONAL, C.CODIGO, C.DESCRIPCION, C.FORMULA, "
                 "C.TIPO, C.TITULO_IMPRESION, 1, 'S', 1, 1 "
                 "from LIQUIDACIONES L cross join PERSONAL P cross join CONCEPTOS C where L.ACTIVA = 'N'"));
    Ejecutar(t, QStringLiteral(
                    "insert into HISTORICO_PAGOS_EMBAR (ID_PERSONAL, ID_LIQUIDACION, MONTO, ID_EMBARGO, "
                    "SALDO_ACTUAL, FECHA, HORA) select P.ID_PERSONAL, L.ID_LIQUIDACION, 1000, "
                    "P.ID_PERSONAL, 1000000 - 1000 * L.ID_LIQUIDACION, L.FECHA_DE_PAGO, '10:00' "
                    "from LIQUIDACIONES L cross join PERSONAL P where L.ACTIVA = 'N'"));
    Ejecutar(t, QStringLiteral(
                    "insert into HISTORICO_PAGOS_ASO (ID_PERSONAL, PORC_APORTE_EMP, IMP_APORTE_EMP, "
                    "PORC_APORTE_EMPRE, IMP_APORTE_EMPRE, COD_ASOCIACION, FECHA_HORA, ID_LIQUIDACION) "
                    "select P.ID_PERSONAL, 5, 25000, 3, 15000, 'ASO1', L.FECHA_DE_PAGO, L.ID_LIQUIDACION "
                    "from LIQUIDACIONES L cross join PERSONAL P where L.ACTIVA = 'N'"));
    t.commit();
}

// The grown database and the data module the program would have on it.
struct Oficina {
    Oficina(int empleados, bool servidor)
        : base(QStringLiteral("cierre-v%1-%2").arg(kVersionDatos).arg(empleados), servidor, true,
               [empleados](db::Connection& c) { Llenar(c, empleados); }) {
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         QDir(carpeta.path()).filePath(QStringLiteral("conf.cfg"))))
            throw std::runtime_error("conf.cfg could not be copied");
        datos = std::make_unique<TdmSueldos>(carpeta.path());
        datos->Conectar(base.opciones());
        datos->ActivarTablas();
    }

    // The receipts of the run the last closing opened, as the clerk leaves them before the next.
    void LlenarRecibos(int idLiquidacion) {
        db::Transaction t(base.conexion());
        LineasDeLaLiquidacion(t, idLiquidacion);
        t.commit();
    }

    // Declared in this order so the data module lets go of the database before it is dropped.
    banco::BaseGuardada base;
    QTemporaryDir carpeta;
    std::unique_ptr<TdmSueldos> datos;
};

void CerrarLiquidacion(benchmark::State& state, bool servidor) {
    const int empleados = static_cast<int>(state.range(0));
    try {
        Oficina oficina(empleados, servidor);
        TCierreLiquidacion cierre(*oficina.datos);
        std::vector<double> segundos;
        int mes = kLiquidacionActiva + 1;
        for (auto _ : state) {
            const TDatosNuevaLiquidacion nueva{QStringLiteral("Pago Mensual MES %1").arg(mes),
                                               Pago(mes - 1).addDays(1), Pago(mes)};
            QElapsedTimer reloj;
            reloj.start();
            const TResultadoCierre hecho = cierre.NuevaLiquidacion(nueva);
            const double transcurrido = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
            state.SetIterationTime(transcurrido);
            segundos.push_back(transcurrido);
            if (hecho.ConceptosCopiados != empleados * kConceptos || hecho.PagosEmbargo != empleados ||
                hecho.AportesAsociacion != empleados || !hecho.ErrorRefresco.isEmpty()) {
                state.SkipWithError("the closing did not record every line");
                break;
            }
            oficina.LlenarRecibos(hecho.IdLiquidacionNueva);
            ++mes;
        }
        for (std::size_t i = 0; i < segundos.size(); ++i)
            state.counters["ms_" + std::to_string(i + 1)] = segundos[i] * 1000;
        if (segundos.size() >= 2)
            state.counters["crecimiento"] = segundos.back() / segundos.front();
        state.counters["lineas"] = empleados * kLineasPorEmpleado;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    for (const bool servidor : {false, true}) {
        if (servidor && !banco::HayServidor())
            continue;
        for (const int empleados : {1000, 10000})
            benchmark::RegisterBenchmark(servidor ? "CerrarLiquidacion/servidor"
                                                  : "CerrarLiquidacion/embebido",
                                         CerrarLiquidacion, servidor)
                ->Arg(empleados)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kCierres)
                ->UseManualTime();
    }
    return banco::Medir(argc, argv);
}
