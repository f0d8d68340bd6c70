// Recalculating receipts of 30 lines, as "Recalcular Totales" does it, on a database grown to an
// office's size: N employees (100, 1,000, 10,000) of one company, each with 12 closed monthly runs
// of 30 lines (and their run copies) and a receipt of 30 lines in the active run. The formulas
// mix what real concepts use: the basic salary, quantities and typed amounts, references between
// concepts, the gross, the salary tax, the year-end bonus, vacations, the earlier runs and the
// category; the formula-variable names are the installation's. The runs are those of the year
// before the current month and the active run started on its first day, so the pay-run window,
// which computes with today's date, reads the same history as the rules.
//
// "Recibo" times one receipt recomputed again and again; "Veinte" twenty different employees,
// each recomputed once; "Liquidacion" every receipt of the run, one after the other, through the
// rules the window uses; "Ventana" every receipt of the run as a clerk computes it in the pay-run
// window: the next employee with the arrow, which shows his receipt, his totals and his earlier
// runs, then "Recalcular Totales", which reads the lines and the totals again;
// "RecalcularEnVentana" the same, timing only "Recalcular Totales", and "FlechaEnVentana" timing
// only the arrow. Each window measure comes twice: "...Pintada" lets the window paint after every
// click, as it does when a handler returns to the event loop, which is what the clerk waits for;
// the plain one times the clicks alone. The label names the platform painted on: offscreen by
// default, the X server's with QT_QPA_PLATFORM=xcb and DISPLAY (under Xvfb, with a window manager
// running). For medians, run with --benchmark_repetitions=3. Each reports per receipt the
// statements prepared and run, the transactions started and, over a server, the requests sent to
// it (TCP segments with data, read from the kernel): a cost that grows with N is a missing index, a
// cost per line that should be per receipt is a statement prepared too often. The whole runs also
// report the sum of the amounts they gave, which must not change when the engine does.
//
// Embedded always; over a Firebird server too when VELTRAX_TEST_SERVER names one ("localhost/3051",
// with VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the tests take them). The embedded
// databases are kept between runs in VELTRAX_BENCH_CACHE (default /tmp/veltrax-bench-cache), named
// after the schema they were made with and the month; the server's are made again in its folder
// and dropped at the end.

#include "bench/escenario.h"
#include "core/esquema.h"
#include "core/udatos.h"
#include "payroll/recibos.h"
#include "payroll/uliquidacionesindividuales.h"
#include "tests/support/testdatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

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
const int VersionDatos = 2;

// The active run started on the first day of the current month.
QDate InicioMes() {
    const QDate hoy = QDate::currentDate();
    return QDate(hoy.year(), hoy.month(), 1);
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
    BaseCrecida(int empleados, bool servidor)
        : empleados_(empleados), base_(QStringLiteral("recibo-v%1-%2-%3")
                                           .arg(VersionDatos)
                                           .arg(empleados)
                                           .arg(InicioMes().toString(QStringLiteral("yyyyMM"))),
                                       servidor, false, [this](db::Connection& c) { Llenar(c); }) {
        // The installation's configuration file: the brackets below are its own.
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         QDir(carpeta_.path()).filePath(QStringLiteral("conf.cfg"))))
            qFatal("No se pudo copiar conf.cfg");
        datos_ = std::make_unique<TdmSueldos>(carpeta_.path());
        datos_->Conectar(base_.opciones());
        TEntornoFormulas entorno;
        entorno.Tramos = {10.0, 15.0, 941000.0, 1381000.0};
        entorno.SeparadorDecimal = QStringLiteral(".");
        reglas_ = std::make_unique<TReglasRecibo>(*datos_, entorno);
    }

    ~BaseCrecida() {
        ventana_.reset();
        if (dmSueldos == datos_.get())
            dmSueldos = nullptr;
        reglas_.reset();
        datos_.reset();
    }

    TReglasRecibo& Reglas() { return *reglas_; }
    int Empleados() const { return empleados_; }
    // An employee in the middle of the keys, so neither end of an index helps.
    TClaveRecibo Recibo() const { return {empleados_ / 2 + 1, LiquidacionActiva, Empresa}; }
    // Twenty employees spread over the keys.
    std::vector<int> Veinte() const {
        std::vector<int> claves;
        for (int i = 0; i < 20; ++i)
            claves.push_back(1 + i * empleados_ / 20);
        return claves;
    }

    // The active run's lines of these employees (none: of every employee) without amount again.
    void Vaciar(const std::vector<int>& empleados = {}) {
        QStringList claves;
        for (int id : empleados)
            claves << QString::number(id);
        db::Transaction t(base_.conexion());
        db::Statement s(
            t, QStringLiteral("update RECIBOS set IMPORTE = null where ID_LIQUIDACION = :l and "
                              "TIPO <> 5") +
                   (claves.isEmpty()
                        ? QString()
                        : QStringLiteral(" and ID_PERSONAL in (%1)").arg(claves.join(QLatin1Char(',')))));
        s.bind(QStringLiteral("l"), LiquidacionActiva);
        s.execute();
        t.commit();
    }

    // The active run's lines still without amount, and the sum of all of them (ten-thousandths).
    std::pair<int, std::int64_t> Resultado() {
        db::Transaction t(base_.conexion());
        db::Statement s(t, QStringLiteral("select count(*) - count(IMPORTE), sum(IMPORTE) from RECIBOS "
                                          "where ID_LIQUIDACION = :l and TIPO <> 5"));
        s.bind(QStringLiteral("l"), LiquidacionActiva);
        s.open();
        s.next();
        return {s.value(0).toInt(), s.value(1).value<db::Numeric>().raw};
    }

    // The pay-run window on the active run, as the main window opens it for the current run.
    TfrmLiquidacionesIndividuales& Ventana() {
        if (!ventana_) {
            datos_->ActivarTablas();
            datos_->AbrirConfiguracion();
            dmSueldos = datos_.get();
            ventana_ = std::make_unique<TfrmLiquidacionesIndividuales>(*datos_);
            ventana_->resize(1185, 640);
            ventana_->show();
            ventana_->CargarDatosFijos();
            ventana_->MostrarDatosLiquidacion(ventana_->IdLiquidacion(), ventana_->IdEmpresa());
            ventana_->CargarDatos();
            ventana_->MostrarPeriodoLiquidado();
            // On a real display the window manager maps it some time after show().
            QElapsedTimer espera;
            espera.start();
            while ((ventana_->windowHandle() == nullptr || !ventana_->windowHandle()->isExposed()) &&
                   espera.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QCoreApplication::processEvents();
        }
        return *ventana_;
    }

private:
    void Ejecutar(db::Transaction& t, const QString& sql, bool parametros = true) {
        db::Statement s(t, sql, parametros);
        s.execute();
    }

    // Everything is made by the engine itself from a few statements, so even 10,000 employees with
    // a year of history take a minute, not an hour of round trips.
    void Llenar(db::Connection& conexion) {
        db::Transaction t(conexion);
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
        // The twelve months before the current one, each paid on its last day; the active run
        // started on the first day of this month.
        for (int mes = 0; mes < MesesCerrados; ++mes) {
            const QDate inicio = InicioMes().addMonths(mes - MesesCerrados);
            db::Statement s(
                t, QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, "
                                  "ID_EMPRESA, FECHA_DESDE, FECHA_HASTA) values (:id, :hasta, 'S', "
                                  "1, :desde, :hasta)"));
            s.bind(QStringLiteral("id"), LiquidacionActiva - MesesCerrados + mes);
            s.bind(QStringLiteral("desde"), inicio);
            s.bind(QStringLiteral("hasta"), inicio.addMonths(1).addDays(-1));
            s.execute();
        }
        {
            db::Statement s(
                t, QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, "
                                  "ID_EMPRESA, FECHA_DESDE, FECHA_HASTA) values (:id, :desde, 'S', 1, "
                                  ":desde, :hasta)"));
            s.bind(QStringLiteral("id"), LiquidacionActiva);
            s.bind(QStringLiteral("desde"), InicioMes());
            s.bind(QStringLiteral("hasta"), InicioMes().addMonths(1).addDays(-1));
            s.execute();
        }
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
    banco::BaseGuardada base_;
    QTemporaryDir carpeta_{QStringLiteral("/tmp/bench_recibo-XXXXXX")};
    std::unique_ptr<TdmSueldos> datos_;
    std::unique_ptr<TReglasRecibo> reglas_;
    std::unique_ptr<TfrmLiquidacionesIndividuales> ventana_;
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
        b.Vaciar({b.Recibo().IdPersonal});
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

// Twenty different employees, each receipt computed once: none of them found warm.
void BM_Veinte(benchmark::State& estado, bool servidor) {
    BaseCrecida& b = Base(static_cast<int>(estado.range(0)), servidor);
    const std::vector<int> empleados = b.Veinte();
    Medida medida;
    for (auto _ : estado) {
        estado.PauseTiming();
        b.Vaciar(empleados);
        medida.Empezar();
        estado.ResumeTiming();
        int calculadas = 0;
        for (const int id : empleados)
            calculadas += b.Reglas().RecalcularRecibo({id, LiquidacionActiva, Empresa}).Calculadas;
        estado.PauseTiming();
        medida.Terminar();
        estado.ResumeTiming();
        if (calculadas != Lineas * static_cast<int>(empleados.size())) {
            estado.SkipWithError("the receipts did not compute");
            break;
        }
    }
    medida.Informar(estado, static_cast<double>(empleados.size()), servidor);
}

// The sum of the run's amounts, and a failure when a line was left without one.
bool Comprobar(benchmark::State& estado, BaseCrecida& b) {
    const auto [sinImporte, suma] = b.Resultado();
    if (sinImporte != 0) {
        estado.SkipWithError("the run did not compute");
        return false;
    }
    estado.counters["suma_importes"] = static_cast<double>(suma) / 10000.0;
    return true;
}

// Every receipt of the run recomputed, one employee after the other.
void BM_Liquidacion(benchmark::State& estado, bool servidor) {
    BaseCrecida& b = Base(static_cast<int>(estado.range(0)), servidor);
    Medida medida;
    for (auto _ : estado) {
        estado.PauseTiming();
        b.Vaciar();
        medida.Empezar();
        estado.ResumeTiming();
        for (const TEmpleadoRecibo& empleado : b.Reglas().EmpleadosActivos(Empresa))
            b.Reglas().RecalcularRecibo({empleado.IdPersonal, LiquidacionActiva, Empresa});
        estado.PauseTiming();
        medida.Terminar();
        const bool bien = Comprobar(estado, b);
        estado.ResumeTiming();
        if (!bien)
            break;
    }
    medida.Informar(estado, b.Empleados(), servidor);
}

// What a window measure times of each receipt.
enum class Tramo { Todo, Recalcular, Flecha };

// A click as the clerk makes it: the handler runs and, with `pintar`, the window then handles
// what the handler left for the event loop, its repaint first of all.
void Clic(QAbstractButton& boton, bool pintar) {
    boton.click();
    if (pintar)
        QCoreApplication::processEvents();
}

// Every receipt of the run as the clerk computes it in the window: the next employee with the
// arrow, then "Recalcular Totales"; `tramo` says which of the two clicks is timed.
void Ventana(benchmark::State& estado, bool servidor, Tramo tramo, bool pintar) {
    BaseCrecida& b = Base(static_cast<int>(estado.range(0)), servidor);
    TfrmLiquidacionesIndividuales& ventana = b.Ventana();
    auto* adelante = ventana.findChild<QAbstractButton*>(QStringLiteral("btnEmpleadoAdelante"));
    auto* recalcular = ventana.findChild<QAbstractButton*>(QStringLiteral("spbtnCompletarLiquidacion"));
    auto* empleados = ventana.findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    if (adelante == nullptr || recalcular == nullptr || empleados == nullptr) {
        estado.SkipWithError("the window has no arrow, recalculation button or employee list");
        return;
    }
    estado.SetLabel(QGuiApplication::platformName().toStdString());
    Medida medida;
    // One click, timed or not: the timer and the counters run across the timed ones only.
    const auto clic = [&](QAbstractButton& boton, bool medido) {
        if (!medido || tramo == Tramo::Todo) {
            Clic(boton, pintar);
            return;
        }
        medida.Empezar();
        estado.ResumeTiming();
        Clic(boton, pintar);
        estado.PauseTiming();
        medida.Terminar();
    };
    for (auto _ : estado) {
        estado.PauseTiming();
        b.Vaciar();
        empleados->setCurrentIndex(0);
        if (pintar)
            QCoreApplication::processEvents();
        if (tramo == Tramo::Todo) {
            medida.Empezar();
            estado.ResumeTiming();
        }
        for (int i = 1; i < empleados->count(); ++i) {
            clic(*adelante, tramo == Tramo::Flecha);
            clic(*recalcular, tramo == Tramo::Recalcular);
        }
        if (tramo == Tramo::Todo) {
            estado.PauseTiming();
            medida.Terminar();
        }
        const bool bien = Comprobar(estado, b);
        estado.ResumeTiming();
        if (!bien)
            break;
    }
    medida.Informar(estado, b.Empleados(), servidor);
}

void Registrar(bool servidor) {
    const std::string modo = servidor ? "/servidor" : "/embebido";
    for (int empleados : {100, 1000, 10000}) {
        benchmark::RegisterBenchmark(("Recibo" + modo).c_str(), BM_Recibo, servidor)
            ->Arg(empleados)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Veinte" + modo).c_str(), BM_Veinte, servidor)
            ->Arg(empleados)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Liquidacion" + modo).c_str(), BM_Liquidacion, servidor)
            ->Arg(empleados)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(1);
        for (const auto& [nombre, tramo] :
             {std::pair<std::string, Tramo>{"Ventana", Tramo::Todo},
              std::pair<std::string, Tramo>{"RecalcularEnVentana", Tramo::Recalcular},
              std::pair<std::string, Tramo>{"FlechaEnVentana", Tramo::Flecha}})
            for (const bool pintar : {true, false})
                benchmark::RegisterBenchmark((nombre + (pintar ? "Pintada" : "") + modo).c_str(), Ventana,
                                             servidor, tramo, pintar)
                    ->Arg(empleados)
                    ->Unit(benchmark::kSecond)
                    ->UseRealTime()
                    ->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The window is measured without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    Registrar(false);
    if (banco::HayServidor())
        Registrar(true);
    const int resultado = banco::Medir(argc, argv);
    base.reset();
    return resultado;
}
