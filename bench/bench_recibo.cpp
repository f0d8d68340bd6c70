// Recalculating one employee's receipt of 30 lines, as "Recalcular Totales" does it: every line
// computed by its own formula engine, each amount stored by one statement, all in one transaction;
// then, as the window does, one read of the receipt lines and the grouped totals. The formulas mix
// what real concepts use: the basic salary, quantities and typed amounts, references to other
// concepts, the gross and the salary tax.
//
// Embedded always; over a Firebird server too when VELTRAX_TEST_SERVER names one ("localhost/3051",
// with VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the tests take them). The counter
// "por_linea" is the wall-clock time per receipt line: over a server most of it is waiting.

#include "core/udatos.h"
#include "payroll/recibos.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int Empresa = 1;
const int Liquidacion = 20;
const int Empleado = 10;
const int Lineas = 30;

QString LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(ruta));
    return QString::fromUtf8(archivo.readAll());
}

// The formula of line i: a third of them use the basic salary, quantities or typed amounts, the
// others refer to earlier concepts, and the last few are deductions on the gross.
struct Concepto {
    QString codigo;
    QString formula;
    int tipo;
};

std::vector<Concepto> Conceptos() {
    std::vector<Concepto> conceptos;
    for (int i = 0; i < Lineas; ++i) {
        const QString codigo = QString::number(101 + i);
        QString formula;
        int tipo = tipolinea::Remunerativo;
        switch (i % 6) {
        case 0:
            formula = QStringLiteral("BASICO / 30 * CAN");
            break;
        case 1:
            formula = QStringLiteral("IMP * 2 + CAN");
            tipo = tipolinea::Asignacion;
            break;
        case 2:
            formula = QStringLiteral("%1# * 0.1").arg(101 + i - 2);
            break;
        case 3:
            formula = QStringLiteral("(%1# + %2#) / 4").arg(101 + i - 3).arg(101 + i - 1);
            tipo = tipolinea::NoRemunerativo;
            break;
        case 4:
            formula = QStringLiteral("BRUTO * 0.0967");
            tipo = tipolinea::Descuento;
            break;
        default:
            formula = QStringLiteral("IMPUESTO_SALARIO / 6");
            tipo = tipolinea::Descuento;
            break;
        }
        conceptos.push_back({codigo, formula, tipo});
    }
    return conceptos;
}

class BaseRecibo {
public:
    explicit BaseRecibo(bool servidor) {
        const QString nombre = QStringLiteral("b%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128));
        if (servidor) {
            opciones_.location = qEnvironmentVariable("VELTRAX_TEST_SERVER") + QLatin1Char(':') +
                                 qEnvironmentVariable("VELTRAX_TEST_SERVER_DIR", QStringLiteral("/tmp")) +
                                 QLatin1Char('/') + nombre;
            opciones_.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
            opciones_.password = qEnvironmentVariable("ISC_PASSWORD");
        } else {
            opciones_.location = carpeta_.filePath(nombre);
        }
        creadora_.create(opciones_, 8192, false);
        creadora_.executeScript(LeerArchivo(testsupport::sourcePath(QStringLiteral("db/schema.sql"))));
        Llenar();
        datos_ = std::make_unique<TdmSueldos>(carpeta_.path());
        datos_->Conectar(opciones_);
        TEntornoFormulas entorno;
        entorno.Tramos = {10.0, 15.0, 941000.0, 1381000.0};
        entorno.Hoy = QDate(2024, 3, 15);
        entorno.SeparadorDecimal = QStringLiteral(".");
        reglas_ = std::make_unique<TReglasRecibo>(*datos_, entorno);
        datos_->ibtbPersonal->open();
        datos_->ibtbConceptos->open();
        datos_->ibtbRecibos->setCondition(
            QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem"),
            {{QStringLiteral("idper"), Empleado},
             {QStringLiteral("idliq"), Liquidacion},
             {QStringLiteral("idem"), Empresa}});
        datos_->ibtbRecibos->open();
    }

    ~BaseRecibo() {
        reglas_.reset();
        datos_.reset();
        creadora_.drop();
    }

    TReglasRecibo& Reglas() { return *reglas_; }
    TdmSueldos& Datos() { return *datos_; }
    TClaveRecibo Recibo() const { return {Empleado, Liquidacion, Empresa}; }

    // Every line without amount again, as it is before its first computation.
    void Vaciar() {
        db::Transaction t(creadora_);
        db::Statement s(t, QStringLiteral("update RECIBOS set IMPORTE = null where TIPO <> 5"));
        s.execute();
        t.commit();
    }

private:
    void Ejecutar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& parametros = {}) {
        db::Transaction t(creadora_);
        db::Statement s(t, sql);
        for (const auto& [nombre, valor] : parametros)
            s.bind(nombre, valor);
        s.execute();
        t.commit();
    }

    void Llenar() {
        Ejecutar(QStringLiteral(
                     "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, NOMBRES, PRIMER_APELLIDO, "
                     "ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, "
                     "FECHA_NACIMIENTO, DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, "
                     "EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, COD_REFERENCIA_BANCO, ID_ESCALAFON, "
                     "NRO_CATEGORIA, BASICO) values (:id, :empresa, 'Ana', 'Mora', 1, 1, '1', "
                     "'2020-01-06 08:00:00', 1, '1990-05-17', 'San José', '2222-2222', 2, 12, 'N', 'N', "
                     "'0', 1, 1, 850000)"),
                 {{QStringLiteral("id"), Empleado}, {QStringLiteral("empresa"), Empresa}});
        Ejecutar(
            QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA) "
                           "values (:id, '2024-03-15', 'S', :empresa)"),
            {{QStringLiteral("id"), Liquidacion}, {QStringLiteral("empresa"), Empresa}});
        int id = 1;
        for (const Concepto& c : Conceptos()) {
            Ejecutar(QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, "
                                    "ID_EMPRESA, IMPRIMIR) values (:id, :codigo, :codigo, :formula, :tipo, "
                                    ":empresa, 'S')"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("codigo"), c.codigo},
                      {QStringLiteral("formula"), c.formula},
                      {QStringLiteral("tipo"), c.tipo},
                      {QStringLiteral("empresa"), Empresa}});
            // Lines in the reverse order of their concepts, so the database's order is not the
            // order the recalculation needs.
            Ejecutar(QStringLiteral(
                         "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
                         "CONCEPTO, FORMULA, CANTIDAD, IMPPARCIAL, TIPO, IMPRIMIR) values (:id, :p, :l, "
                         ":e, :codigo, :codigo, :formula, 3, 12500, :tipo, 'S')"),
                     {{QStringLiteral("id"), 1000 - id},
                      {QStringLiteral("p"), Empleado},
                      {QStringLiteral("l"), Liquidacion},
                      {QStringLiteral("e"), Empresa},
                      {QStringLiteral("codigo"), c.codigo},
                      {QStringLiteral("formula"), c.formula},
                      {QStringLiteral("tipo"), c.tipo}});
            ++id;
        }
    }

    QTemporaryDir carpeta_{QStringLiteral("/tmp/bench_recibo-XXXXXX")};
    db::ConnectOptions opciones_;
    db::Connection creadora_;
    std::unique_ptr<TdmSueldos> datos_;
    std::unique_ptr<TReglasRecibo> reglas_;
};

// Made at the first benchmark that needs one, dropped before the application object goes.
std::unique_ptr<BaseRecibo> bases[2];

BaseRecibo& Base(bool servidor) {
    auto& base = bases[servidor ? 1 : 0];
    if (!base)
        base = std::make_unique<BaseRecibo>(servidor);
    return *base;
}

void Contar(benchmark::State& estado) {
    estado.counters["por_linea"] = benchmark::Counter(Lineas, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The rules alone: 30 engines, 30 stored amounts, one commit.
void BM_RecalcularRecibo(benchmark::State& estado, bool servidor) {
    BaseRecibo& base = Base(servidor);
    for (auto _ : estado) {
        estado.PauseTiming();
        base.Vaciar();
        estado.ResumeTiming();
        const TResultadoCalculo calculo = base.Reglas().RecalcularRecibo(base.Recibo());
        if (calculo.Calculadas != Lineas || !calculo.Fallos.empty()) {
            estado.SkipWithError("the receipt did not compute");
            break;
        }
    }
    Contar(estado);
}

// What "Recalcular Totales" costs the operator: the recalculation, one read of the receipt lines
// for the grid and the grouped totals.
void BM_RecalcularReciboEnVentana(benchmark::State& estado, bool servidor) {
    BaseRecibo& base = Base(servidor);
    for (auto _ : estado) {
        estado.PauseTiming();
        base.Vaciar();
        estado.ResumeTiming();
        base.Reglas().RecalcularRecibo(base.Recibo());
        base.Datos().ibtbRecibos->refresh();
        benchmark::DoNotOptimize(base.Datos().ibtbRecibos->rowCount());
        benchmark::DoNotOptimize(base.Reglas().CalcularTotales(base.Recibo()).Neto);
    }
    Contar(estado);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    benchmark::RegisterBenchmark("RecalcularRecibo/embebido", BM_RecalcularRecibo, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("RecalcularReciboEnVentana/embebido", BM_RecalcularReciboEnVentana, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (!qEnvironmentVariable("VELTRAX_TEST_SERVER").isEmpty()) {
        benchmark::RegisterBenchmark("RecalcularRecibo/servidor", BM_RecalcularRecibo, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("RecalcularReciboEnVentana/servidor", BM_RecalcularReciboEnVentana, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& base : bases)
        base.reset();
    return 0;
}
