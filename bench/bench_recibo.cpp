// Recalculating receipts of 30 lines, as "Recalcular Totales" does it, on a database grown to an
// office's size: N employees (100, 1,000, 10,000) of one company, each with 12 closed monthly runs
// of 30 lines (and their run copies) and a receipt of 30 lines in the active run. The formulas
// mix what real concepts use: the basic salary, quantities and typed amounts, references between
// concepts, the gross, the salary tax, the year-end bonus, vacations, the earlier runs and the
// category; the formula-variable names are the installation's.
//
// "Recibo" times one receipt recomputed; "Liquidacion" every receipt of the run, one after the
// other, through the rules the window uses. Both report per receipt the statements prepared and
// run, the transactions started and, over a server, the requests sent to it (TCP segments with
// data, read from the kernel): a cost that grows with N is a missing index, a cost per line that
// should be per receipt is a statement prepared too often.
//
// Embedded always; over a Firebird server too when VELTRAX_TEST_SERVER names one ("localhost/3051",
// with VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the tests take them). The embedded
// databases are kept between runs in VELTRAX_BENCH_CACHE (default /tmp/veltrax-bench-cache), named
// after the schema they were made with; the server's are made again in its folder.

#include "bench/escenario.h"
#include "core/esquema.h"
#include "core/udatos.h"
#include "payroll/recibos.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>
#include <memory>

namespace {

const int Empresa = 1;
const int LiquidacionActiva = 100;
const int Lineas = 30;
const int MesesCerrados = 12;
// Part of the cached databases' names: raise it when Llenar() or the concepts change.
const int VersionDatos = 1;

QByteArray LeerArchivo(const QString& relativo) {
    QFile archivo(testsupport::sourcePath(relativo));
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(relativo));
    return archivo.readAll();
}

struct Concepto {
    QString codigo;
    QString formula;
    int tipo;
};

std::vector<Concepto> Conceptos() {
    std::vector<Concepto> conceptos;
    for (int i = 0; i < Lineas; ++i) {
        const auto codigo = [](int j) { return QString::number(101 + j); };
        QString formula;
        int tipo = tipolinea::Remunerativo;
        switch (i % 10) {
        case 0:
            formula = QStringLiteral("BASICO / 30 * CAN");
            break;
        case 1:
            formula = QStringLiteral("IMP * 2 + CAN");
            tipo = tipolinea::Asignacion;
            break;
        case 2:
            formula = QStringLiteral("%1# * 0.1").arg(codigo(i - 2));
            break;
        case 3:
            formula = QStringLiteral("(%1# + %2#) / 4").arg(codigo(i - 3), codigo(i - 1));
            tipo = tipolinea::NoRemunerativo;
            break;
        case 4:
            formula = QStringLiteral("BRUTO * 0.0967");
            tipo = tipolinea::Descuento;
            break;
        case 5:
            formula = QStringLiteral("IMPUESTO_SALARIO / 6");
            tipo = tipolinea::Descuento;
            break;
        case 6:
            formula = QStringLiteral("AGUINALDO / 12");
            break;
        case 7:
            formula = QStringLiteral("VACACIONES");
            break;
        case 8:
            formula = QStringLiteral("SUMAREM(CAN) / 100");
            break;
        default:
            formula = QStringLiteral("%CATEG% + %1#").arg(codigo(i - 9));
            break;
        }
        conceptos.push_back({codigo(i), formula, tipo});
    }
    return conceptos;
}

// The requests this process has sent to Firebird servers: TCP segments carrying data, over every
// TCP socket it holds (only the benchmark's connections).
std::uint64_t SegmentosEnviados() {
    std::uint64_t total = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return 0;
    while (const dirent* entrada = readdir(dir)) {
        bool ok = false;
        const int fd = QByteArray(entrada->d_name).toInt(&ok);
        if (!ok)
            continue;
        tcp_info info{};
        socklen_t largo = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &largo) == 0)
            total += info.tcpi_data_segs_out;
    }
    closedir(dir);
    return total;
}

class BaseCrecida {
public:
    BaseCrecida(int empleados, bool servidor) : empleados_(empleados) {
        QCryptographicHash huella(QCryptographicHash::Sha1);
        huella.addData(LeerArchivo(QStringLiteral("db/schema.sql")));
        huella.addData(LeerArchivo(QStringLiteral("db/datos_iniciales.sql")));
        const QString nombre = QStringLiteral("recibo-v%1-%2-%3.fdb")
                                   .arg(VersionDatos)
                                   .arg(empleados)
                                   .arg(QString::fromLatin1(huella.result().toHex().left(12)));
        if (servidor) {
            opciones_.location = qEnvironmentVariable("VELTRAX_TEST_SERVER") + QLatin1Char(':') +
                                 qEnvironmentVariable("VELTRAX_TEST_SERVER_DIR", QStringLiteral("/tmp")) +
                                 QLatin1Char('/') + nombre;
            opciones_.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
            opciones_.password = qEnvironmentVariable("ISC_PASSWORD");
        } else {
            const QString cache =
                qEnvironmentVariable("VELTRAX_BENCH_CACHE", QStringLiteral("/tmp/veltrax-bench-cache"));
            QDir().mkpath(cache);
            opciones_.location = QDir(cache).filePath(nombre);
        }
        if (!servidor && QFile::exists(opciones_.location)) {
            creadora_.attach(opciones_);
        } else {
            // A half-made file of an interrupted run is not reused: the name appears only at the end.
            QFile::remove(opciones_.location + QStringLiteral(".tmp"));
            const QString definitiva = opciones_.location;
            if (!servidor)
                opciones_.location += QStringLiteral(".tmp");
            creadora_.create(opciones_, 8192, false);
            creadora_.executeScript(QString::fromUtf8(LeerArchivo(QStringLiteral("db/schema.sql"))));
            creadora_.executeScript(QString::fromUtf8(LeerArchivo(QStringLiteral("db/datos_iniciales.sql"))));
            Llenar();
            if (!servidor) {
                creadora_.detach();
                QFile::rename(opciones_.location, definitiva);
                opciones_.location = definitiva;
                creadora_.attach(opciones_);
            }
        }
        ActualizarEsquema(creadora_);
        datos_ = std::make_unique<TdmSueldos>(carpeta_.path());
        datos_->Conectar(opciones_);
        TEntornoFormulas entorno;
        entorno.Tramos = {10.0, 15.0, 941000.0, 1381000.0};
        entorno.Hoy = QDate(2024, 12, 20);
        entorno.SeparadorDecimal = QStringLiteral(".");
        reglas_ = std::make_unique<TReglasRecibo>(*datos_, entorno);
    }

    ~BaseCrecida() {
        reglas_.reset();
        datos_.reset();
        creadora_.detach();
    }

    TReglasRecibo& Reglas() { return *reglas_; }
    int Empleados() const { return empleados_; }
    // An employee in the middle of the keys, so neither end of an index helps.
    TClaveRecibo Recibo() const { return {empleados_ / 2 + 1, LiquidacionActiva, Empresa}; }

    // The active run's lines of one employee (0: of every employee) without amount again.
    void Vaciar(int idPersonal) {
        db::Transaction t(creadora_);
        db::Statement s(t, QStringLiteral("update RECIBOS set IMPORTE = null where ID_LIQUIDACION = :l and "
                                          "TIPO <> 5") +
                               (idPersonal > 0 ? QStringLiteral(" and ID_PERSONAL = :p") : QString()));
        s.bind(QStringLiteral("l"), LiquidacionActiva);
        if (idPersonal > 0)
            s.bind(QStringLiteral("p"), idPersonal);
        s.execute();
        t.commit();
    }

private:
    void Ejecutar(db::Transaction& t, const QString& sql, bool parametros = true) {
        db::Statement s(t, sql, parametros);
        s.execute();
    }

    // Everything is made by the engine itself from a few statements, so even 10,000 employees with
    // a year of history take a minute, not an hour of round trips.
    void Llenar() {
        db::Transaction t(creadora_);
        Ejecutar(t, banco::kEmpresa);
        Ejecutar(t,
                 QStringLiteral(
                     "execute block as declare i integer = 1; begin while (i <= %1) do begin "
                     "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, "
                     "ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, "
                     "FECHA_NACIMIENTO, DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, "
                     "EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, COD_REFERENCIA_BANCO, ID_ESCALAFON, "
                     "NRO_CATEGORIA, BASICO, ACTIVO) values (:i, 1, 'E' || :i, 'Ana', 'Mora', 1, 1, :i, "
                     "'2020-01-06 08:00:00', 1, '1990-05-17', 'San José', '2222-2222', 2, 12, 'N', 'N', '0', "
                     "1, 1, 600000 + mod(:i, 50) * 10000, 'S'); i = i + 1; end end")
                     .arg(empleados_),
                 false);
        int id = 1;
        for (const Concepto& c : Conceptos()) {
            db::Statement s(
                t, QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, "
                                  "TIPO, TITULO_IMPRESION, ID_EMPRESA, IMPRIMIR) values (:id, "
                                  ":codigo, :codigo, :formula, :tipo, :codigo, 1, 'S')"));
            s.bind(QStringLiteral("id"), id++);
            s.bind(QStringLiteral("codigo"), c.codigo);
            s.bind(QStringLiteral("formula"), c.formula);
            s.bind(QStringLiteral("tipo"), c.tipo);
            s.execute();
        }
        // December 2023 to November 2024, each paid on its last day; the active run started on
        // 1 December 2024.
        for (int mes = 0; mes < MesesCerrados; ++mes) {
            const QDate inicio = QDate(2023, 12, 1).addMonths(mes);
            db::Statement s(
                t, QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, "
                                  "ID_EMPRESA, FECHA_DESDE, FECHA_HASTA) values (:id, :hasta, 'S', "
                                  "1, :desde, :hasta)"));
            s.bind(QStringLiteral("id"), LiquidacionActiva - MesesCerrados + mes);
            s.bind(QStringLiteral("desde"), inicio);
            s.bind(QStringLiteral("hasta"), inicio.addMonths(1).addDays(-1));
            s.execute();
        }
        Ejecutar(
            t, QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA, "
                              "FECHA_DESDE, FECHA_HASTA) values (%1, '2024-12-01', 'S', 1, '2024-12-01', "
                              "'2024-12-31')")
                   .arg(LiquidacionActiva));
        // Lines by employee and run, as a year of pay days leaves them.
        Ejecutar(
            t,
            QStringLiteral(
                "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
                "FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, TIPOSIJP) "
                "select gen_id(GEN_RECIBOS_ID, 1), P.ID_PERSONAL, L.ID_LIQUIDACION, 1, C.CODIGO, "
                "C.DESCRIPCION, C.FORMULA, 3, 12500, case when L.ID_LIQUIDACION <> %1 then 1000 + "
                "mod(P.ID_PERSONAL * C.ID_CONCEPTO, 997) end, C.TIPO, 'S', 0 "
                "from LIQUIDACIONES L cross join PERSONAL P cross join CONCEPTOS C "
                "order by L.ID_LIQUIDACION, P.ID_PERSONAL, C.ID_CONCEPTO")
                .arg(LiquidacionActiva));
        // The past runs close once their lines are in, as the program closes a run.
        Ejecutar(t, QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION <> %1")
                        .arg(LiquidacionActiva));
        Ejecutar(
            t, QStringLiteral(
                   "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, CODIGO, DESCRIPCION, "
                   "FORMULA, TIPO, TITULO_IMPRESION, ID_EMPRESA, IMPRIMIR, QUINCENA, TIPO_SIJP, ID_PERSONAL) "
                   "select C.ID_CONCEPTO, L.ID_LIQUIDACION, C.CODIGO, C.DESCRIPCION, C.FORMULA, C.TIPO, "
                   "C.TITULO_IMPRESION, 1, 'S', 0, 0, P.ID_PERSONAL "
                   "from LIQUIDACIONES L cross join PERSONAL P cross join CONCEPTOS C "
                   "where L.ACTIVA = 'N'"));
        t.commit();
    }

    int empleados_;
    QTemporaryDir carpeta_{QStringLiteral("/tmp/bench_recibo-XXXXXX")};
    db::ConnectOptions opciones_;
    db::Connection creadora_;
    std::unique_ptr<TdmSueldos> datos_;
    std::unique_ptr<TReglasRecibo> reglas_;
};

// One grown database at a time: the next size, or the other mode, replaces it.
std::unique_ptr<BaseCrecida> base;
std::pair<int, bool> clave{0, false};

BaseCrecida& Base(int empleados, bool servidor) {
    if (!base || clave != std::pair{empleados, servidor}) {
        base.reset();
        base = std::make_unique<BaseCrecida>(empleados, servidor);
        clave = {empleados, servidor};
    }
    return *base;
}

// What the client asked of the engine across the timed part, per receipt.
class Medida {
public:
    void Empezar() {
        antes_ = db::counters();
        segmentos_ = SegmentosEnviados();
    }
    void Terminar() {
        const db::Counters despues = db::counters();
        preparadas_ += despues.prepares - antes_.prepares;
        ejecutadas_ += despues.executions - antes_.executions;
        transacciones_ += despues.transactionStarts - antes_.transactionStarts;
        segmentosTotal_ += SegmentosEnviados() - segmentos_;
    }
    void Informar(benchmark::State& estado, double recibos, bool servidor) const {
        const double n = recibos * static_cast<double>(estado.iterations());
        estado.counters["preparadas"] = static_cast<double>(preparadas_) / n;
        estado.counters["ejecutadas"] = static_cast<double>(ejecutadas_) / n;
        estado.counters["transacciones"] = static_cast<double>(transacciones_) / n;
        if (servidor)
            estado.counters["idas_servidor"] = static_cast<double>(segmentosTotal_) / n;
        // Seconds per receipt, printed with its prefix: "5.4m" is 5.4 ms.
        estado.counters["seg_por_recibo"] = benchmark::Counter(
            recibos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

private:
    db::Counters antes_;
    std::uint64_t segmentos_ = 0;
    std::uint64_t preparadas_ = 0;
    std::uint64_t ejecutadas_ = 0;
    std::uint64_t transacciones_ = 0;
    std::uint64_t segmentosTotal_ = 0;
};

// One receipt of 30 lines recomputed: what the operator waits for after "Recalcular Totales".
void BM_Recibo(benchmark::State& estado, bool servidor) {
    BaseCrecida& b = Base(static_cast<int>(estado.range(0)), servidor);
    Medida medida;
    for (auto _ : estado) {
        estado.PauseTiming();
        b.Vaciar(b.Recibo().IdPersonal);
        medida.Empezar();
        estado.ResumeTiming();
        const TResultadoCalculo calculo = b.Reglas().RecalcularRecibo(b.Recibo());
        estado.PauseTiming();
        medida.Terminar();
        estado.ResumeTiming();
        if (calculo.Calculadas != Lineas || !calculo.Fallos.empty()) {
            estado.SkipWithError("the receipt did not compute");
            break;
        }
    }
    medida.Informar(estado, 1, servidor);
}

// Every receipt of the run recomputed, one employee after the other.
void BM_Liquidacion(benchmark::State& estado, bool servidor) {
    BaseCrecida& b = Base(static_cast<int>(estado.range(0)), servidor);
    Medida medida;
    for (auto _ : estado) {
        estado.PauseTiming();
        b.Vaciar(0);
        medida.Empezar();
        estado.ResumeTiming();
        int calculadas = 0;
        for (const TEmpleadoRecibo& empleado : b.Reglas().EmpleadosActivos(Empresa))
            calculadas +=
                b.Reglas().RecalcularRecibo({empleado.IdPersonal, LiquidacionActiva, Empresa}).Calculadas;
        estado.PauseTiming();
        medida.Terminar();
        estado.ResumeTiming();
        if (calculadas != Lineas * b.Empleados()) {
            estado.SkipWithError("the run did not compute");
            break;
        }
    }
    medida.Informar(estado, b.Empleados(), servidor);
}

void Registrar(bool servidor) {
    const char* modo = servidor ? "servidor" : "embebido";
    for (int empleados : {100, 1000, 10000}) {
        benchmark::RegisterBenchmark((std::string("Recibo/") + modo).c_str(), BM_Recibo, servidor)
            ->Arg(empleados)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // The whole run of 10,000 receipts is left out: it only repeats 1,000 ten times.
        if (empleados <= 1000)
            benchmark::RegisterBenchmark((std::string("Liquidacion/") + modo).c_str(), BM_Liquidacion,
                                         servidor)
                ->Arg(empleados)
                ->Unit(benchmark::kSecond)
                ->UseRealTime()
                ->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    Registrar(false);
    if (banco::HayServidor())
        Registrar(true);
    const int resultado = banco::Medir(argc, argv);
    base.reset();
    return resultado;
}
