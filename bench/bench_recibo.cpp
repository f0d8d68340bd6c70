// Recalculating receipts of 30 lines, as "Recalcular Totales" does it, on a database grown to an
// office's size: N employees (100, 1,000, 10,000) of one company, each with 12 (or 60) closed
// monthly runs of 30 lines (and their run copies) and a receipt of 30 lines in the active run. The
// formulas mix what real concepts use: the basic salary, quantities and typed amounts, references
// between concepts, the gross, the salary tax, the year-end bonus, vacations, the earlier runs and
// the category; the formula-variable names are the installation's. The runs are those of the months
// before the current one and the active run started on its first day, so the pay-run window, which
// computes with today's date, reads the same history as the rules. The second argument is the
// number of closed months: a receipt must cost the same after five years as after one. The third
// is 1 when the database file waits for the disk at every page written (forced writes), as the
// program makes a clerk's database and as an office's server should keep it, and 0 when the engine
// leaves its writes to the system: the difference is what the clerk's disk adds to each commit.
//
// "Recibo" times one receipt recomputed again and again; "Veinte" twenty different employees,
// each recomputed once; "Liquidacion" every receipt of the run, one after the other, through the
// rules the window uses; "Ventana" the receipts as a clerk computes them in the pay-run window: the
// next employee with the arrow, which shows his receipt and his totals (his earlier runs are read
// when the clerk opens their list), then "Recalcular Totales", which computes the receipt and shows
// its lines and totals as it read and wrote them; "RecalcularEnVentana" the same,
// timing only "Recalcular Totales", and "FlechaEnVentana" timing only the arrow. A window pass
// visits every receipt of the run, at most the first 1,000. Each window measure comes twice:
// "...Pintada" lets the window paint after every click, as it does when a handler returns to the
// event loop, and waits until the display has drawn it, which is what the clerk waits for; the plain
// one times the clicks alone. The label names the platform painted on: offscreen by default, the X
// server's with QT_QPA_PLATFORM=xcb and DISPLAY (under Xvfb, with a window manager running). For
// medians, run with --benchmark_repetitions=3.
//
// What a clerk meets: the first pass of a measure in the process runs once untimed, so caches are
// warm; before each pass only the receipts it visits lose their amounts, and the old versions that
// leaves are collected before the clock starts, as a clerk's receipts come from lines added without
// amount, not from a run blanked a moment ago.
//
// Each reports per receipt the pages the engine fetched ("paginas") and wrote to the file
// ("escrituras", each a wait for the disk with forced writes), the statements prepared and
// run, the transactions started and, over a server, the requests sent to it (TCP segments with
// data, read from the kernel): a cost that grows with N or with the months is a read that walks the
// history, a cost per line that should be per receipt is a statement prepared too often. The whole
// runs also report the sum of the amounts they gave, which must not change when the engine does.
//
// Embedded always; over a Firebird server too when VELTRAX_TEST_SERVER names one ("localhost/3051",
// with VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the tests take them). The embedded
// databases are kept between runs in VELTRAX_BENCH_CACHE (default /tmp/veltrax-bench-cache), named
// after the schema they were made with, the months and the current month; the server's are made
// again in its folder and dropped at the end.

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
#include <set>
#include <string>

namespace {

const int Empresa = 1;
const int LiquidacionActiva = 100;
const int Lineas = 30;
// A window pass visits at most this many receipts: enough for a figure per receipt, and a pass over
// 10,000 employees would take minutes.
const int RecibosPorPasada = 1000;
// Part of the cached databases' names: raise it when Llenar() or the concepts change.
const int VersionDatos = 3;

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
    BaseCrecida(int empleados, int meses, bool servidor, bool escrituraForzada)
        : empleados_(empleados), meses_(meses),
          base_(
              QStringLiteral("recibo-v%1-%2-m%3-%4")
                  .arg(VersionDatos)
                  .arg(empleados)
                  .arg(meses)
                  .arg(InicioMes().toString(QStringLiteral("yyyyMM"))),
              servidor, false, [this](db::Connection& c) { Llenar(c); }, escrituraForzada) {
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
    // The pages the engine has fetched for the database so far, by every attachment.
    std::uint64_t Paginas() { return datos_->ibDbSueldos.pageFetches(); }
    // The pages it has written to the file so far.
    std::uint64_t Escrituras() { return datos_->ibDbSueldos.pageWrites(); }
    // True the first time a measure asks: that pass runs untimed.
    bool PrimeraVez(const std::string& medida) { return calentadas_.insert(medida).second; }
    // An employee in the middle of the keys, so neither end of an index helps.
    TClaveRecibo Recibo() const { return {empleados_ / 2 + 1, LiquidacionActiva, Empresa}; }
    // Twenty employees spread over the keys.
    std::vector<int> Veinte() const {
        std::vector<int> claves;
        for (int i = 0; i < 20; ++i)
            claves.push_back(1 + i * empleados_ / 20);
        return claves;
    }

    // The active run's lines of these employees (none: of every employee) without amount again, and
    // the old versions that leaves collected at once: a clerk's receipt starts from lines added
    // without amount, and the engine should not be timed clearing what the benchmark did.
    void Vaciar(const std::vector<int>& empleados = {}) {
        const QString deEmpleados = EnEmpleados(empleados);
        {
            db::Transaction t(base_.conexion());
            db::Statement s(t,
                            QStringLiteral("update RECIBOS set IMPORTE = null where ID_LIQUIDACION = :l and "
                                           "TIPO <> 5") +
                                deEmpleados);
            s.bind(QStringLiteral("l"), LiquidacionActiva);
            s.execute();
            t.commit();
        }
        db::Transaction t(base_.conexion(), {db::Isolation::ReadCommitted, true, 0});
        db::Statement leer(
            t, QStringLiteral("select count(*) from RECIBOS where ID_LIQUIDACION = :l and IMPORTE is null") +
                   deEmpleados);
        leer.bind(QStringLiteral("l"), LiquidacionActiva);
        leer.open();
        leer.next();
    }

    // The active run's lines of these employees (none: of every employee) still without amount, and
    // the sum of all of them (ten-thousandths).
    std::pair<int, std::int64_t> Resultado(const std::vector<int>& empleados = {}) {
        db::Transaction t(base_.conexion());
        db::Statement s(t, QStringLiteral("select count(*) - count(IMPORTE), sum(IMPORTE) from RECIBOS "
                                          "where ID_LIQUIDACION = :l and TIPO <> 5") +
                               EnEmpleados(empleados));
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
    // The keys are the benchmark's own numbers, never typed by anyone.
    static QString EnEmpleados(const std::vector<int>& empleados) {
        if (empleados.empty())
            return QString();
        QStringList claves;
        for (int id : empleados)
            claves << QString::number(id);
        return QStringLiteral(" and ID_PERSONAL in (%1)").arg(claves.join(QLatin1Char(',')));
    }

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
        // The months before the current one, each paid on its last day; the active run started on
        // the first day of this month.
        for (int mes = 0; mes < meses_; ++mes) {
            const QDate inicio = InicioMes().addMonths(mes - meses_);
            db::Statement s(
                t, QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, "
                                  "ID_EMPRESA, FECHA_DESDE, FECHA_HASTA) values (:id, :hasta, 'S', "
                                  "1, :desde, :hasta)"));
            s.bind(QStringLiteral("id"), LiquidacionActiva - meses_ + mes);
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
    int meses_;
    banco::BaseGuardada base_;
    QTemporaryDir carpeta_{QStringLiteral("/tmp/bench_recibo-XXXXXX")};
    std::unique_ptr<TdmSueldos> datos_;
    std::unique_ptr<TReglasRecibo> reglas_;
    std::unique_ptr<TfrmLiquidacionesIndividuales> ventana_;
    std::set<std::string> calentadas_;
};

// One grown database at a time: the next size, or the other mode, replaces it.
std::unique_ptr<BaseCrecida> base;
std::tuple<int, int, bool, bool> clave{0, 0, false, false};

BaseCrecida& Base(const benchmark::State& estado, bool servidor) {
    const std::tuple<int, int, bool, bool> pedida{
        static_cast<int>(estado.range(0)), static_cast<int>(estado.range(1)), servidor, estado.range(2) != 0};
    if (!base || clave != pedida) {
        base.reset();
        base = std::make_unique<BaseCrecida>(std::get<0>(pedida), std::get<1>(pedida), servidor,
                                             std::get<3>(pedida));
        clave = pedida;
    }
    return *base;
}

// What the client asked of the engine across the timed part, per receipt.
class Medida {
public:
    explicit Medida(BaseCrecida& grande) : base_(grande) {}
    // Each reading of the pages is a request of its own: it is made before the segments are
    // counted, and after they are.
    void Empezar() {
        paginas_ = base_.Paginas();
        escrituras_ = base_.Escrituras();
        antes_ = db::counters();
        segmentos_ = SegmentosEnviados();
    }
    void Terminar() {
        segmentosTotal_ += SegmentosEnviados() - segmentos_;
        const db::Counters despues = db::counters();
        preparadas_ += despues.prepares - antes_.prepares;
        ejecutadas_ += despues.executions - antes_.executions;
        transacciones_ += despues.transactionStarts - antes_.transactionStarts;
        paginasTotal_ += base_.Paginas() - paginas_;
        escriturasTotal_ += base_.Escrituras() - escrituras_;
    }
    void Informar(benchmark::State& estado, double recibos, bool servidor) const {
        const double n = recibos * static_cast<double>(estado.iterations());
        estado.counters["paginas"] = static_cast<double>(paginasTotal_) / n;
        estado.counters["escrituras"] = static_cast<double>(escriturasTotal_) / n;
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
    BaseCrecida& base_;
    db::Counters antes_;
    std::uint64_t paginas_ = 0;
    std::uint64_t escrituras_ = 0;
    std::uint64_t segmentos_ = 0;
    std::uint64_t preparadas_ = 0;
    std::uint64_t ejecutadas_ = 0;
    std::uint64_t transacciones_ = 0;
    std::uint64_t segmentosTotal_ = 0;
    std::uint64_t paginasTotal_ = 0;
    std::uint64_t escriturasTotal_ = 0;
};

// One receipt of 30 lines recomputed: what the operator waits for after "Recalcular Totales".
void BM_Recibo(benchmark::State& estado, bool servidor) {
    BaseCrecida& b = Base(estado, servidor);
    Medida medida(b);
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
    BaseCrecida& b = Base(estado, servidor);
    const std::vector<int> empleados = b.Veinte();
    Medida medida(b);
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

// The sum of the amounts of these employees' receipts, and a failure when a line was left without
// one.
bool Comprobar(benchmark::State& estado, BaseCrecida& b, const std::vector<int>& empleados) {
    const auto [sinImporte, suma] = b.Resultado(empleados);
    if (sinImporte != 0) {
        estado.SkipWithError("the run did not compute");
        return false;
    }
    estado.counters["suma_importes"] = static_cast<double>(suma) / 10000.0;
    return true;
}

// Every receipt of the run recomputed, one employee after the other.
void BM_Liquidacion(benchmark::State& estado, bool servidor) {
    BaseCrecida& b = Base(estado, servidor);
    std::vector<int> empleados;
    for (const TEmpleadoRecibo& empleado : b.Reglas().EmpleadosActivos(Empresa))
        empleados.push_back(empleado.IdPersonal);
    const auto pasada = [&] {
        for (const int id : empleados)
            b.Reglas().RecalcularRecibo({id, LiquidacionActiva, Empresa});
    };
    if (b.PrimeraVez("Liquidacion")) {
        b.Vaciar();
        pasada();
    }
    Medida medida(b);
    for (auto _ : estado) {
        estado.PauseTiming();
        b.Vaciar();
        medida.Empezar();
        estado.ResumeTiming();
        pasada();
        estado.PauseTiming();
        medida.Terminar();
        const bool bien = Comprobar(estado, b, {});
        estado.ResumeTiming();
        if (!bien)
            break;
    }
    medida.Informar(estado, static_cast<double>(empleados.size()), servidor);
}

// What a window measure times of each receipt.
enum class Tramo { Todo, Recalcular, Flecha };

// A click as the clerk makes it: the handler runs and, with `pintar`, the window then handles
// what the handler left for the event loop, its repaint first of all, and the display draws it (on
// an X server, a round trip returns once it has done what it was sent).
void Clic(QAbstractButton& boton, bool pintar) {
    boton.click();
    if (pintar) {
        QCoreApplication::processEvents();
        QGuiApplication::sync();
    }
}

// The receipts of the run as the clerk computes them in the window: the next employee with the
// arrow, then "Recalcular Totales"; `tramo` says which of the two clicks is timed.
void Ventana(benchmark::State& estado, bool servidor, Tramo tramo, bool pintar, const std::string& nombre) {
    BaseCrecida& b = Base(estado, servidor);
    TfrmLiquidacionesIndividuales& ventana = b.Ventana();
    auto* adelante = ventana.findChild<QAbstractButton*>(QStringLiteral("btnEmpleadoAdelante"));
    auto* recalcular = ventana.findChild<QAbstractButton*>(QStringLiteral("spbtnCompletarLiquidacion"));
    auto* combo = ventana.findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    if (adelante == nullptr || recalcular == nullptr || combo == nullptr) {
        estado.SkipWithError("the window has no arrow, recalculation button or employee list");
        return;
    }
    estado.SetLabel(QGuiApplication::platformName().toStdString());
    // The combo lists the employees in the order the rules give them.
    std::vector<int> visitados;
    for (const TEmpleadoRecibo& empleado : b.Reglas().EmpleadosActivos(Empresa)) {
        if (static_cast<int>(visitados.size()) == std::min(combo->count() - 1, RecibosPorPasada))
            break;
        visitados.push_back(empleado.IdPersonal);
    }
    Medida medida(b);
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
    // A pass from the first employee, with the clock stopped (as the loop leaves it).
    const auto pasada = [&](bool medir) {
        b.Vaciar(visitados);
        combo->setCurrentIndex(0);
        if (pintar)
            QCoreApplication::processEvents();
        for (std::size_t i = 0; i < visitados.size(); ++i) {
            clic(*adelante, medir && tramo == Tramo::Flecha);
            clic(*recalcular, medir && tramo == Tramo::Recalcular);
        }
    };
    if (b.PrimeraVez(nombre))
        pasada(false);
    for (auto _ : estado) {
        estado.PauseTiming();
        if (tramo == Tramo::Todo) {
            b.Vaciar(visitados);
            combo->setCurrentIndex(0);
            if (pintar)
                QCoreApplication::processEvents();
            medida.Empezar();
            estado.ResumeTiming();
            for (std::size_t i = 0; i < visitados.size(); ++i) {
                Clic(*adelante, pintar);
                Clic(*recalcular, pintar);
            }
            estado.PauseTiming();
            medida.Terminar();
        } else {
            pasada(true);
        }
        const bool bien = Comprobar(estado, b, visitados);
        estado.ResumeTiming();
        if (!bien)
            break;
    }
    medida.Informar(estado, static_cast<double>(visitados.size()), servidor);
}

void Registrar(bool servidor) {
    const std::string modo = servidor ? "/servidor" : "/embebido";
    // Grouped by database, so that one is grown (or attached) once for all its measures. Five years
    // of history only up to 1,000 employees: 10,000 would make a database of 36 million lines.
    for (const int forzada : {0, 1})
        for (const auto& [empleados, meses] : {std::pair{100, 12}, std::pair{1000, 12}, std::pair{10000, 12},
                                               std::pair{100, 60}, std::pair{1000, 60}}) {
            benchmark::RegisterBenchmark(("Recibo" + modo).c_str(), BM_Recibo, servidor)
                ->Args({empleados, meses, forzada})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("Veinte" + modo).c_str(), BM_Veinte, servidor)
                ->Args({empleados, meses, forzada})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("Liquidacion" + modo).c_str(), BM_Liquidacion, servidor)
                ->Args({empleados, meses, forzada})
                ->Unit(benchmark::kSecond)
                ->UseRealTime()
                ->Iterations(1);
            for (const auto& [nombre, tramo] :
                 {std::pair<std::string, Tramo>{"Ventana", Tramo::Todo},
                  std::pair<std::string, Tramo>{"RecalcularEnVentana", Tramo::Recalcular},
                  std::pair<std::string, Tramo>{"FlechaEnVentana", Tramo::Flecha}})
                for (const bool pintar : {true, false}) {
                    const std::string completo = nombre + (pintar ? "Pintada" : "");
                    benchmark::RegisterBenchmark((completo + modo).c_str(), Ventana, servidor, tramo, pintar,
                                                 completo)
                        ->Args({empleados, meses, forzada})
                        ->Unit(benchmark::kSecond)
                        ->UseRealTime()
                        ->Iterations(1);
                }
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
