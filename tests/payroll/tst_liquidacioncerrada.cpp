// A closed run stays closed, whoever writes and whenever: two clerks on one database, one closing
// the run while the other still has it open in the pay-run window and writes a receipt line
// through each of the window's paths. The database refuses every write into a closed run, or into
// one being closed, with a message for the clerk, and nothing is written; a line being written
// when the closing starts is recorded by it. The closing goes through while other clerks keep
// writing. Two new-run requests made on the same run close it once.
#include "core/esquema.h"
#include "core/liquidacioncerrada.h"
#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"
#include "payroll/copiarecibo.h"
#include "payroll/recibos.h"
#include "tests/payroll/cierreprueba.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const int Empresa = 1;
const int Febrero = 5;
const int Marzo = 20;
const int Ana = 10;
const int Luis = 11;
const int Eva = 12;              // her line is the one still being written when the closing starts
const int LineaSinImporte = 201; // Ana's "10", not yet computed
const TClaveRecibo ReciboAna{Ana, Marzo, Empresa};
const TDatosNuevaLiquidacion Abril{QStringLiteral("Pago Mensual ABRIL 2024"), QDate(2024, 4, 1),
                                   QDate(2024, 4, 30)};
const QDateTime Ahora(QDate(2024, 3, 31), QTime(17, 0));
const QString Cerrada = QStringLiteral(
    "La liquidación Pago Mensual MARZO 2024 ya fue cerrada: sus recibos no se pueden modificar.");

// A second clerk: another data module attached to the same database.
std::unique_ptr<TdmSueldos> OtroUsuario(const BaseLiquidacion& base) {
    auto datos = std::make_unique<TdmSueldos>(base.carpeta.path());
    datos->Conectar(base.base.options());
    datos->ActivarTablas();
    return datos;
}

// What the pay-run window writes through, one entry per path.
enum Camino {
    AgregarConcepto,
    AgregarParaCalculo,
    AgregarEmbargo,
    AgregarAsociacion,
    Recalcular,
    CalcularLinea,
    ExcluirLinea,
    Blanquear,
    CopiarDeEmpleado,
    ImportarDeLiquidacion,
    EditarEnLaGrilla,
};

const QString EnCierre = QStringLiteral(
    "La liquidación Pago Mensual MARZO 2024 se está cerrando: sus recibos no se pueden modificar.");

// The closing of March has told the clerks it is under way.
const QString MarcaDeMarzo =
    QStringLiteral("select count(*) from CIERRES_EN_CURSO where ID_LIQUIDACION = 20");
// Another attachment is running a statement on the receipt lines (the closing reading them, and
// waiting for a line being written).
const QString LeyendoRecibos =
    QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
                   "current_connection and MON$SQL_TEXT containing 'from RECIBOS'");

// Looks at the database from a connection of its own until `consulta` counts a row; false when
// `terminado` says the other side has ended without showing it (a closing that failed), or when a
// minute passes first. The pause between looks only paces the polling: the test goes on when the
// state is there, however long that takes.
bool EsperarEstado(const db::ConnectOptions& opciones, const QString& consulta,
                   const std::function<bool()>& terminado = {}) {
    db::Connection vigia;
    vigia.attach(opciones);
    const QDeadlineTimer limite(60000);
    while (!limite.hasExpired()) {
        {
            db::Transaction mira(vigia, {db::Isolation::ReadCommitted, true, 0});
            if (db::queryValue(mira, consulta).toInt() > 0)
                return true;
        }
        if (terminado && terminado())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Commits `transaccion` on another thread once each state of `estados` holds, in turn: a change
// of another clerk that is under way until this thread has reached the point the test is about.
// Abandonar tells it that the point will not come (the closing it waits for has failed): it stops
// waiting and commits at once.
class ConfirmacionAlLlegar {
public:
    ConfirmacionAlLlegar(db::Transaction& transaccion, const db::ConnectOptions& opciones,
                         const QStringList& estados)
        : hilo_([this, &transaccion, opciones, estados] {
              bool todos = true;
              for (const QString& estado : estados)
                  todos = todos && EsperarEstado(opciones, estado, [this] { return abandonada_.load(); });
              alcanzados_ = todos;
              transaccion.commit();
          }) {}
    ~ConfirmacionAlLlegar() {
        Abandonar();
        if (hilo_.joinable())
            hilo_.join();
    }
    void Abandonar() { abandonada_ = true; }
    // Waits for the commit; false when a state was never reached.
    bool Confirmada() {
        hilo_.join();
        return alcanzados_;
    }

private:
    std::atomic<bool> alcanzados_{false};
    std::atomic<bool> abandonada_{false};
    std::thread hilo_;
};

// A second clerk's "Nuevo Pago" that closes March, on a thread of its own.
class CierreEnOtroHilo {
public:
    explicit CierreEnOtroHilo(BaseLiquidacion& base)
        : hilo_([this, &base] {
              try {
                  std::unique_ptr<TdmSueldos> otro = OtroUsuario(base);
                  cerrada_ =
                      TCierreLiquidacion(*otro).NuevaLiquidacion(Marzo, Abril, Ahora).IdLiquidacionCerrada;
              } catch (const std::exception& e) {
                  error_ = QString::fromUtf8(e.what());
              }
              terminado_ = true;
          }) {}
    ~CierreEnOtroHilo() {
        if (hilo_.joinable())
            hilo_.join();
    }
    // The run it closed, once it has ended; 0 when it failed (Error).
    int Cerrada() {
        if (hilo_.joinable())
            hilo_.join();
        return cerrada_;
    }
    bool Terminado() const { return terminado_; }
    // Read once Terminado or Cerrada says it has ended.
    QString Error() const { return error_; }

private:
    int cerrada_ = 0;
    QString error_;
    std::atomic<bool> terminado_{false};
    std::thread hilo_;
};

// A clerk's program that closes March and does nothing else (cierrehijo), so that a test can end it
// in the middle of the closing.
class CierreEnOtroPrograma {
public:
    explicit CierreEnOtroPrograma(BaseLiquidacion& base) {
        programa_.setProcessChannelMode(QProcess::MergedChannels);
        // The account goes in the environment the tests already hold, never on the command line.
        programa_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/cierrehijo"),
                        {base.base.options().location, base.carpeta.path(), QString::number(Marzo)});
    }
    ~CierreEnOtroPrograma() {
        if (programa_.state() != QProcess::NotRunning) {
            programa_.kill();
            programa_.waitForFinished(30000);
        }
    }
    bool Terminado() const { return programa_.state() == QProcess::NotRunning; }
    qint64 Pid() const { return programa_.processId(); }
    // Ends it as a power cut or the task manager does: no chance to say goodbye to the server.
    void Matar() {
        programa_.kill();
        programa_.waitForFinished(30000);
    }
    QString Salida() { return QString::fromUtf8(programa_.readAll()); }

private:
    QProcess programa_;
};

} // namespace

class TestLiquidacionCerrada : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cadaCaminoRechazado_data();
    void cadaCaminoRechazado();
    void elCierreEsperaLaLineaQueSeEstaEscribiendo();
    void loEscritoDespuesDeLeerSeRechaza();
    void cierreConVariosUsuariosEscribiendo();
    void cierreInterrumpido_data();
    void cierreInterrumpido();
    void laMarcaDeUnCierreNuevoSeVeEnLaMismaEscritura();
    void elCierreNoEsperaAlQueRechaza();
    void dosPedidosDeNuevoPago_data();
    void dosPedidosDeNuevoPago();
    void reglaDeLaBase_data();
    void reglaDeLaBase();
    void unaBaseAnteriorRecibeLaRegla_data();
    void unaBaseAnteriorRecibeLaRegla();

private:
    void Escribir(Camino camino);
    QStringList LineasDeMarzo() const;
    // A line of Eva's receipt in March, written in `transaccion` and left uncommitted.
    static void LineaDeEva(db::Transaction& transaccion);

    std::unique_ptr<BaseLiquidacion> base_;
    std::unique_ptr<TReglasRecibo> reglas_;
    std::unique_ptr<TCopiaRecibo> copia_;
};

void TestLiquidacionCerrada::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    b.base.exec(QStringLiteral("set generator GEN_ID_LIQUIDACION to 100"));
    b.Empresa(Empresa);
    b.Liquidacion(Febrero, Empresa, QStringLiteral("S"), QDate(2024, 2, 1));
    b.Liquidacion(Marzo, Empresa, QStringLiteral("S"), QDate(2024, 3, 1));
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    b.Empleado(Eva, Empresa, QStringLiteral("9000"), QStringLiteral("Eva"));
    b.Concepto(2, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    b.Concepto(3, QStringLiteral("20"), QStringLiteral("75"), tipolinea::Asignacion, Empresa);
    b.Concepto(4, QStringLiteral("60"), QStringLiteral("BASICO"), tipolinea::ParaCalculos, Empresa);
    b.Embargo(100, Ana, QStringLiteral("250"), QStringLiteral("Pensión"));
    b.Asociacion(QStringLiteral("ASO1"), Empresa, 5, QStringLiteral("Asociación"));
    Linea(b, {101, Ana, Febrero, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("5000")), QStringLiteral("Salario")});
    b.base.exec(
        QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N', PERIODO_LIQUIDADO = 'Pago Mensual FEBRERO "
                       "2024' where ID_LIQUIDACION = 5"));
    b.base.exec(QStringLiteral(
        "update LIQUIDACIONES set PERIODO_LIQUIDADO = 'Pago Mensual MARZO 2024' where ID_LIQUIDACION = 20"));
    Linea(b, {LineaSinImporte, Ana, Marzo, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), QVariant(), QStringLiteral("Salario")});
    Linea(b, {211, Luis, Marzo, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4000")), QStringLiteral("Salario")});
    b.Activar();
    reglas_ = std::make_unique<TReglasRecibo>(*b.datos, BaseLiquidacion::Entorno());
    copia_ = std::make_unique<TCopiaRecibo>(*b.datos, BaseLiquidacion::Entorno());
    // The pay-run window shows Ana's receipt of March before anyone closes the run.
    data::Table& recibos = *b.datos->ibtbRecibos;
    recibos.close();
    recibos.setStatement(
        QStringLiteral("select * from RECIBOS where ID_PERSONAL = :idper and ID_LIQUIDACION = "
                       ":idliq and ID_EMPRESA = :idem"),
        {{QStringLiteral("idper"), Ana},
         {QStringLiteral("idliq"), Marzo},
         {QStringLiteral("idem"), Empresa}});
    recibos.open();
}

void TestLiquidacionCerrada::cleanup() {
    copia_.reset();
    reglas_.reset();
    base_.reset();
}

void TestLiquidacionCerrada::Escribir(Camino camino) {
    const TConceptoRecibo asignacion = *reglas_->Concepto(3);
    switch (camino) {
    case AgregarConcepto:
        reglas_->AgregarConcepto(ReciboAna, asignacion, 0, data::Money());
        break;
    case AgregarParaCalculo:
        reglas_->AgregarParaCalculo(ReciboAna, *reglas_->Concepto(4));
        break;
    case AgregarEmbargo:
        reglas_->AgregarEmbargo(ReciboAna,
                                {Ana, 100, data::Money::fromInteger(250), QStringLiteral("Pensión")});
        break;
    case AgregarAsociacion:
        reglas_->AgregarAsociacion(ReciboAna, {Ana, QStringLiteral("ASO1"), 5, data::Money::fromInteger(500),
                                               QStringLiteral("Asociación")});
        break;
    case Recalcular:
        reglas_->RecalcularRecibo(ReciboAna);
        break;
    case CalcularLinea:
        reglas_->CalcularLinea(LineaSinImporte);
        break;
    case ExcluirLinea:
        reglas_->ExcluirLinea(LineaSinImporte);
        break;
    case Blanquear:
        reglas_->BlanquearRecibo(ReciboAna);
        break;
    case CopiarDeEmpleado:
        copia_->CopiarReciboDeEmpleado(ReciboAna, Luis);
        break;
    case ImportarDeLiquidacion:
        copia_->CopiarReciboDeLiquidacion(ReciboAna, Febrero);
        break;
    case EditarEnLaGrilla: {
        data::Table& recibos = *base_->datos->ibtbRecibos;
        QVERIFY(recibos.moveToKey(LineaSinImporte));
        recibos.edit();
        recibos.setValue(QStringLiteral("CANTIDAD"), 3);
        recibos.post();
        break;
    }
    }
}

QStringList TestLiquidacionCerrada::LineasDeMarzo() const {
    return Volcado(base_->base, QStringLiteral("select * from RECIBOS where ID_LIQUIDACION = 20 and "
                                               "ID_PERSONAL <> 12 order by 1"));
}

void TestLiquidacionCerrada::LineaDeEva(db::Transaction& transaccion) {
    db::Statement(
        transaccion,
        QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
                       "CONCEPTO, FORMULA, IMPORTE, TIPO, IMPRIMIR) values (212, 12, 20, 1, '20', 'Bono', "
                       "'75', 75, 4, 'S')"))
        .execute();
}

void TestLiquidacionCerrada::cadaCaminoRechazado_data() {
    QTest::addColumn<int>("camino");
    QTest::addColumn<bool>("enCurso"); // the closing is still under way when the line is written
    const std::vector<std::pair<const char*, Camino>> caminos = {
        {"add a concept", AgregarConcepto},
        {"add a line for calculations", AgregarParaCalculo},
        {"add a garnishment", AgregarEmbargo},
        {"add an association contribution", AgregarAsociacion},
        {"recalculate the receipt", Recalcular},
        {"compute one line", CalcularLinea},
        {"exclude a line", ExcluirLinea},
        {"blank the receipt", Blanquear},
        {"copy another employee's receipt", CopiarDeEmpleado},
        {"import an earlier run", ImportarDeLiquidacion},
        {"edit a line in the grid", EditarEnLaGrilla},
    };
    for (const auto& [nombre, camino] : caminos) {
        QTest::addRow("%s, run closed", nombre) << int(camino) << false;
        QTest::addRow("%s, closing under way", nombre) << int(camino) << true;
    }
}

void TestLiquidacionCerrada::cadaCaminoRechazado() {
    QFETCH(int, camino);
    QFETCH(bool, enCurso);
    // The refusal's text, marked when it is not the database's rule.
    const auto escribir = [&]() -> QString {
        try {
            Escribir(static_cast<Camino>(camino));
        } catch (const db::Error& e) {
            return e.isRuleRefusal() ? e.message() : QStringLiteral("(otro error) ") + e.message();
        } catch (const std::exception& e) {
            return QStringLiteral("(otro error) ") + QString::fromUtf8(e.what());
        }
        return QString();
    };
    if (enCurso) {
        // Another clerk's closing of March has told everyone and waits for Eva's line, still being
        // written: this write is refused at once, without waiting for the closing, and the
        // closing then goes through with Eva's line.
        db::Connection otro;
        otro.attach(base_->base.options());
        db::Transaction escribiendo(otro, TdmSueldos::OpcionesEscritura());
        LineaDeEva(escribiendo);
        const QStringList antes = LineasDeMarzo();
        CierreEnOtroHilo cierre(*base_);
        if (!EsperarEstado(base_->base.options(), MarcaDeMarzo, [&] { return cierre.Terminado(); })) {
            escribiendo.rollback();
            cierre.Cerrada();
            QFAIL(qPrintable(QStringLiteral("the closing ended without telling the clerks first: ") +
                             cierre.Error()));
        }
        const QString mensaje = escribir();
        escribiendo.commit();
        QVERIFY2(cierre.Cerrada() == Marzo,
                 qPrintable(QStringLiteral("the closing failed: ") + cierre.Error()));
        QCOMPARE(mensaje, EnCierre);
        QCOMPARE(LineasDeMarzo(), antes);
        QCOMPARE(Volcado(base_->base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION "
                                                     "where ID_LIQUIDACION = 20 and ID_PERSONAL = 12")),
                 QStringList{"12|20"});
        return;
    }
    std::unique_ptr<TdmSueldos> otro = OtroUsuario(*base_);
    QCOMPARE(TCierreLiquidacion(*otro).NuevaLiquidacion(Marzo, Abril, Ahora).IdLiquidacionCerrada, Marzo);
    const QStringList antes = VolcadoCompleto(base_->base);
    QCOMPARE(escribir(), Cerrada);
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

// A clerk's line is being written when the closing starts: the closing waits for it and records it
// with the rest, so the run's copies match its receipts.
void TestLiquidacionCerrada::elCierreEsperaLaLineaQueSeEstaEscribiendo() {
    db::Connection otro;
    otro.attach(base_->base.options());
    db::Transaction escribiendo(otro, TdmSueldos::OpcionesEscritura());
    LineaDeEva(escribiendo);
    TResultadoCierre hecho;
    QString error;
    bool alcanzado = false;
    {
        // Committed only once the closing has told the clerks and is reading the lines.
        ConfirmacionAlLlegar confirmacion(escribiendo, base_->base.options(), {MarcaDeMarzo, LeyendoRecibos});
        try {
            hecho = TCierreLiquidacion(*base_->datos).NuevaLiquidacion(Marzo, Abril, Ahora);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            confirmacion.Abandonar();
        }
        alcanzado = confirmacion.Confirmada();
    }
    QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("the closing failed: ") + error));
    QVERIFY2(alcanzado, "the closing went through without telling the clerks and reading the lines");
    QCOMPARE(hecho.ConceptosCopiados, 3);
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION where "
                                            "ID_LIQUIDACION = 20 order by 1, 2")),
        (QStringList{"10|10", "11|10", "12|20"}));
    QCOMPARE(Volcado(base_->base, QStringLiteral("select count(*) from CIERRES_EN_CURSO")), QStringList{"0"});
}

// The closing has read and recorded the lines when another clerk writes one more: a writer in a
// transaction of his own, which the database starts as the closing records the association
// contribution, its last record before the run is marked closed. His line is refused, and the
// run's receipts, its copies and its payment history agree.
void TestLiquidacionCerrada::loEscritoDespuesDeLeerSeRechaza() {
    BaseLiquidacion& b = *base_;
    Linea(b, {213, Luis, Marzo, Empresa, QStringLiteral("ASO1"), tipolinea::Asociacion,
              QStringLiteral("ASO1"), Numero(QStringLiteral("200")), QStringLiteral("Asociación")});
    // 335544517: a rule of the database refused the write (its exception).
    esquema::EjecutarDdl(
        b.base.connection(),
        {QStringLiteral("create table PRUEBA_ESCRITOR (RESULTADO varchar(40))"),
         QStringLiteral(
             "create trigger PRUEBA_ESCRITOR_TARDIO for HISTORICO_PAGOS_ASO active after insert position 0 "
             "as "
             "begin "
             "  in autonomous transaction do "
             "  begin "
             "    insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
             "      FORMULA, IMPORTE, TIPO, IMPRIMIR) values (214, 11, 20, 1, '20', 'Bono', '75', 75, 4, "
             "'S'); "
             "    insert into PRUEBA_ESCRITOR values ('escrita'); "
             "    when any do "
             "      insert into PRUEBA_ESCRITOR values (iif(gdscode = 335544517, 'rechazada', "
             "        'error ' || gdscode)); "
             "  end "
             "end")});

    const TResultadoCierre hecho = TCierreLiquidacion(*b.datos).NuevaLiquidacion(Marzo, Abril, Ahora);
    QCOMPARE(hecho.IdLiquidacionCerrada, Marzo);
    QCOMPARE(Volcado(b.base, QStringLiteral("select RESULTADO from PRUEBA_ESCRITOR")),
             QStringList{"rechazada"});
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_RECIBOS, ID_PERSONAL, ITEM, TIPO from RECIBOS where "
                                            "ID_LIQUIDACION = 20 order by 1")),
             (QStringList{"201|10|10|1", "211|11|10|1", "213|11|ASO1|7"}));
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION where "
                                            "ID_LIQUIDACION = 20 order by 1, 2")),
             (QStringList{"10|10", "11|10"}));
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_PERSONAL, COD_ASOCIACION, IMP_APORTE_EMP from "
                                            "HISTORICO_PAGOS_ASO where ID_LIQUIDACION = 20")),
             QStringList{"11|ASO1|200.0000"});
    QCOMPARE(Volcado(b.base, QStringLiteral("select ACTIVA from LIQUIDACIONES where ID_LIQUIDACION = 20")),
             QStringList{"N"});
}

// Month end in a busy office: clerks keep copying receipts of March, and of another company's run,
// while one of them closes March. The closing goes through; every copy of March acknowledged before
// it is in its run copies; a copy of March is refused with a message from the moment the closing
// starts, and always once it is done; the other company's clerks are never refused.
void TestLiquidacionCerrada::cierreConVariosUsuariosEscribiendo() {
    BaseLiquidacion& b = *base_;
    const int otraEmpresa = 2;
    const int otraLiquidacion = 30;
    const int olga = 40; // the other company's receipt that its clerks copy
    b.Empresa(otraEmpresa, QStringLiteral("N"));
    b.Liquidacion(otraLiquidacion, otraEmpresa, QStringLiteral("S"), QDate(2024, 3, 1));
    b.Concepto(6, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, otraEmpresa);
    b.Empleado(olga, otraEmpresa, QStringLiteral("9000"), QStringLiteral("Olga"));
    b.base.exec(QStringLiteral("set generator GEN_RECIBOS_ID to 1000"));
    Linea(b, {401, olga, otraLiquidacion, otraEmpresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4500")), QStringLiteral("Salario")});

    struct Escritor {
        TClaveRecibo recibo;
        int origen = 0;
        std::atomic<int> intentos{0};
        std::atomic<int> hechos{0};
        std::mutex cerrojo;
        QStringList rechazos;
        int aceptadosTrasCierre = 0;
    };
    std::vector<std::unique_ptr<Escritor>> escritores;
    for (int empleado : {21, 22, 23, 24, 41, 42}) {
        const int empresa = empleado < 40 ? Empresa : otraEmpresa;
        b.Empleado(empleado, empresa, QStringLiteral("7000"), QStringLiteral("Empleado %1").arg(empleado));
        auto escritor = std::make_unique<Escritor>();
        escritor->recibo = {empleado, empresa == Empresa ? Marzo : otraLiquidacion, empresa};
        escritor->origen = empresa == Empresa ? Luis : olga;
        escritores.push_back(std::move(escritor));
    }
    std::atomic<bool> basta{false};
    std::atomic<bool> cerrada{false};
    std::vector<std::thread> hilos;
    for (auto& e : escritores) {
        hilos.emplace_back([&b, &basta, &cerrada, escritor = e.get()] {
            std::unique_ptr<TdmSueldos> datos = OtroUsuario(b);
            TCopiaRecibo copia(*datos, BaseLiquidacion::Entorno());
            while (!basta) {
                const bool trasCierre = cerrada;
                try {
                    copia.CopiarReciboDeEmpleado(escritor->recibo, escritor->origen);
                    ++escritor->hechos;
                    if (trasCierre) {
                        std::lock_guard<std::mutex> guarda(escritor->cerrojo);
                        ++escritor->aceptadosTrasCierre;
                    }
                } catch (const std::exception& x) {
                    std::lock_guard<std::mutex> guarda(escritor->cerrojo);
                    escritor->rechazos << QString::fromUtf8(x.what());
                }
                ++escritor->intentos;
            }
        });
    }
    const auto todos = [&](auto&& condicion) {
        return std::all_of(escritores.begin(), escritores.end(),
                           [&](const auto& e) { return condicion(*e); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(todos([](const Escritor& e) { return e.hechos >= 2; }), 60000);

    QString error;
    TResultadoCierre hecho;
    try {
        hecho = TCierreLiquidacion(*b.datos).NuevaLiquidacion(Marzo, Abril, Ahora);
    } catch (const std::exception& x) {
        error = QString::fromUtf8(x.what());
    }
    cerrada = true;
    std::vector<int> vistos;
    for (const auto& e : escritores)
        vistos.push_back(e->intentos);
    // Every clerk tries at least twice more once the closing is done.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (std::size_t i = 0; i < escritores.size(); ++i) {
                if (escritores[i]->intentos < vistos[i] + 2)
                    return false;
            }
            return true;
        }(),
        60000);
    basta = true;
    for (std::thread& hilo : hilos)
        hilo.join();

    QCOMPARE(error, QString());
    QCOMPARE(hecho.IdLiquidacionCerrada, Marzo);
    for (const auto& e : escritores) {
        const QString quien = QStringLiteral("empleado %1").arg(e->recibo.IdPersonal);
        if (e->recibo.IdLiquidacion == Marzo) {
            QVERIFY2(!e->rechazos.isEmpty(), qPrintable(quien));
            for (const QString& rechazo : e->rechazos)
                QVERIFY2(rechazo == EnCierre || rechazo == Cerrada, qPrintable(quien + ": " + rechazo));
            QVERIFY2(e->aceptadosTrasCierre == 0, qPrintable(quien));
        } else {
            QVERIFY2(e->rechazos.isEmpty(), qPrintable(quien + ": " + e->rechazos.join(" / ")));
        }
    }
    const QStringList lineas = {"10|10", "11|10", "21|10", "22|10", "23|10", "24|10"};
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_PERSONAL, ITEM from RECIBOS where ID_LIQUIDACION = 20 "
                                            "order by 1, 2")),
             lineas);
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION where "
                                            "ID_LIQUIDACION = 20 order by 1, 2")),
             lineas);
}

// A closing that dies halfway, its connection cut by the server or its program ended while it
// waits for a line being written: the server undoes what it did, its mark stops nobody from then
// on, nothing of the run is left half closed, and the next closing goes through, whether a clerk
// wrote the run before it or not.
void TestLiquidacionCerrada::cierreInterrumpido_data() {
    QTest::addColumn<bool>("programaTerminado"); // else its attachment is deleted
    QTest::addColumn<bool>("escribeAntes");      // a clerk writes the run before the next closing
    QTest::newRow("connection cut") << false << true;
    QTest::newRow("connection cut, closed again at once") << false << false;
    QTest::newRow("program ended") << true << true;
}

void TestLiquidacionCerrada::cierreInterrumpido() {
    QFETCH(bool, programaTerminado);
    QFETCH(bool, escribeAntes);
    BaseLiquidacion& b = *base_;
    if (programaTerminado && !b.base.onServer())
        QSKIP("The embedded engine runs inside the closing's own program.");
    const QStringList antes = VolcadoCompleto(b.base);
    db::Connection otro;
    otro.attach(b.base.options());
    db::Transaction escribiendo(otro, TdmSueldos::OpcionesEscritura());
    LineaDeEva(escribiendo);

    std::unique_ptr<CierreEnOtroHilo> hilo;
    std::unique_ptr<CierreEnOtroPrograma> programa;
    if (programaTerminado)
        programa = std::make_unique<CierreEnOtroPrograma>(b);
    else
        hilo = std::make_unique<CierreEnOtroHilo>(b);
    const auto terminado = [&] { return programa ? programa->Terminado() : hilo->Terminado(); };
    if (!EsperarEstado(b.base.options(), MarcaDeMarzo, terminado) ||
        !EsperarEstado(b.base.options(), LeyendoRecibos, terminado)) {
        escribiendo.rollback();
        QFAIL(qPrintable(QStringLiteral("the closing ended before it was reading the lines: ") +
                         (programa ? programa->Salida() : (hilo->Cerrada(), hilo->Error()))));
    }
    // The attachment that holds the closing's transaction, the one its mark names.
    const QString deLaMarca =
        QStringLiteral("select T.MON$ATTACHMENT_ID from MON$TRANSACTIONS T join CIERRES_EN_CURSO C on "
                       "C.TRANSACCION = T.MON$TRANSACTION_ID where C.ID_LIQUIDACION = 20");
    const int conexionDelCierre = Volcado(b.base, deLaMarca).value(0).toInt();
    QVERIFY(conexionDelCierre > 0);
    if (programa) {
        programa->Matar();
    } else {
        b.base.exec(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :id"),
                    {{QStringLiteral("id"), conexionDelCierre}});
        QCOMPARE(hilo->Cerrada(), 0);
        QVERIFY2(hilo->Error().startsWith(QStringLiteral("Se perdió la conexión")),
                 qPrintable(hilo->Error()));
    }
    // Once the server has let the closing go, which it does as soon as it notices.
    QVERIFY(EsperarEstado(b.base.options(),
                          QStringLiteral("select count(*) from RDB$DATABASE where not exists (select 1 from "
                                         "MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1)")
                              .arg(conexionDelCierre)));
    escribiendo.rollback();

    // Nothing of the closing is left but its mark, which names a transaction that is gone.
    QCOMPARE(VolcadoCompleto(b.base), antes + QStringList{QStringLiteral("20")});
    // The clerks write March at once, and the first of them takes the dead mark away.
    if (escribeAntes) {
        try {
            reglas_->AgregarConcepto(ReciboAna, *reglas_->Concepto(3), 0, data::Money());
            reglas_->RecalcularRecibo(ReciboAna);
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("the run is still locked: ") + QString::fromUtf8(e.what())));
        }
        QCOMPARE(Volcado(b.base, MarcaDeMarzo), QStringList{"0"});
    }
    try {
        QCOMPARE(TCierreLiquidacion(*b.datos).NuevaLiquidacion(Marzo, Abril, Ahora).IdLiquidacionCerrada,
                 Marzo);
    } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("the next closing failed: ") + QString::fromUtf8(e.what())));
    }
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION where "
                                            "ID_LIQUIDACION = 20 order by 1, 2")),
             escribeAntes ? QStringList({"10|10", "10|20", "11|10"}) : QStringList({"10|10", "11|10"}));
    QCOMPARE(Volcado(b.base, QStringLiteral("select count(*) from CIERRES_EN_CURSO")), QStringList{"0"});
}

// A clerk's write meets the mark of a closing that is gone and, before it commits, the mark of a
// closing that began after it: that one is alive and refuses the write. The engine shows one
// transaction the server's running transactions as they were the first time it looked.
void TestLiquidacionCerrada::laMarcaDeUnCierreNuevoSeVeEnLaMismaEscritura() {
    BaseLiquidacion& b = *base_;
    const QString importe = QStringLiteral("update RECIBOS set IMPORTE = %1 where ID_RECIBOS = 211");
    b.base.exec(QStringLiteral("insert into CIERRES_EN_CURSO (ID_LIQUIDACION, TRANSACCION) values (20, 1)"));
    db::Connection oficinista;
    oficinista.attach(b.base.options());
    db::Transaction escritura(oficinista, TdmSueldos::OpcionesEscritura());
    db::Statement(escritura, importe.arg(2)).execute();
    QCOMPARE(Volcado(b.base, MarcaDeMarzo), QStringList{"0"});

    db::Connection deOtro;
    deOtro.attach(b.base.options());
    db::Transaction cierre(deOtro, TdmSueldos::OpcionesEscritura());
    const qlonglong numero =
        db::queryValue(cierre, QStringLiteral("select current_transaction from rdb$database")).toLongLong();
    b.base.exec(QStringLiteral("insert into CIERRES_EN_CURSO (ID_LIQUIDACION, TRANSACCION) values (20, :tr)"),
                {{QStringLiteral("tr"), numero}});
    QString mensaje;
    try {
        db::Statement(escritura, importe.arg(3)).execute();
    } catch (const db::Error& e) {
        mensaje = e.message();
    }
    escritura.rollback();
    QCOMPARE(mensaje, EnCierre);
    QCOMPARE(Volcado(b.base, MarcaDeMarzo), QStringList{"1"});
    cierre.rollback();
}

// A clerk's line of March reaches the closing's check while another writer is asking the engine
// whether the closing is alive, so he waits for that answer: the closing reads the lines meanwhile.
// He has written nothing while he waits, so the closing does not wait for him: it goes through,
// and he is refused. (Under load every writer the closing refuses waits so, for a question that
// takes long.)
void TestLiquidacionCerrada::elCierreNoEsperaAlQueRechaza() {
    BaseLiquidacion& b = *base_;
    db::Connection conexionMarca, conexionOficinista, conexionEva;
    for (db::Connection* c : {&conexionMarca, &conexionOficinista, &conexionEva})
        c->attach(b.base.options());
    db::Transaction marca(conexionMarca, TdmSueldos::OpcionesEscritura());
    db::Transaction escritura(conexionOficinista, TdmSueldos::OpcionesEscritura());
    const qlonglong oficinista =
        db::queryValue(escritura, QStringLiteral("select current_connection from rdb$database")).toLongLong();
    // Eva's line keeps the closing reading the lines until the clerk is held in the check.
    db::Transaction eva(conexionEva, TdmSueldos::OpcionesEscritura());
    LineaDeEva(eva);

    std::atomic<bool> retenida{false}, terminado{false};
    QString rechazo = QStringLiteral("no se intentó");
    std::thread oficinistaRetenido([&] {
        if (!EsperarEstado(b.base.options(), MarcaDeMarzo, [&] { return terminado.load(); }))
            return;
        // The other writer, in the middle of his question.
        db::Statement(marca,
                      QStringLiteral("insert into CIERRES_VIGILADOS select ID_LIQUIDACION, TRANSACCION, "
                                     "current_timestamp from CIERRES_EN_CURSO where ID_LIQUIDACION = 20"))
            .execute();
        retenida = true;
        std::thread escribe([&] {
            try {
                db::Statement(escritura,
                              QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, "
                                             "ID_EMPRESA, ITEM, CONCEPTO, FORMULA, IMPORTE, TIPO, IMPRIMIR) "
                                             "values (215, 11, 20, 1, '20', 'Bono', '75', 75, 4, 'S')"))
                    .execute();
                rechazo.clear();
            } catch (const db::Error& e) {
                rechazo = e.message();
            }
        });
        // His answer comes once the closing has ended.
        while (!terminado)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        marca.rollback();
        escribe.join();
    });
    ConfirmacionAlLlegar confirmacion(
        eva, b.base.options(),
        {QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID = %1")
             .arg(oficinista)});
    QString error;
    try {
        TCierreLiquidacion(*b.datos).NuevaLiquidacion(Marzo, Abril, Ahora);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    terminado = true;
    confirmacion.Abandonar();
    oficinistaRetenido.join();
    if (escritura.isActive())
        escritura.rollback();
    QVERIFY2(retenida, "the clerk was never held in the closing's check");
    QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("the closing failed: ") + error));
    QVERIFY2(rechazo == EnCierre || rechazo == Cerrada, qPrintable(rechazo));
    QCOMPARE(Volcado(b.base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION where "
                                            "ID_LIQUIDACION = 20 order by 1, 2")),
             (QStringList{"10|10", "11|10", "12|20"}));
    QCOMPARE(Volcado(b.base, QStringLiteral("select IMPORTE from RECIBOS where ID_RECIBOS = 211")),
             QStringList{"4000.0000"});
}

// Two clerks open "Nuevo Pago" on the same state and both accept: the first closes the run he saw
// and makes the new one, the second is told and changes nothing, so the run just made stays open.
void TestLiquidacionCerrada::dosPedidosDeNuevoPago_data() {
    QTest::addColumn<bool>("conActiva");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("both saw the March run")
        << true << "La liquidación Pago Mensual MARZO 2024 ya fue cerrada; no se modificó nada.";
    QTest::newRow("both saw no active run")
        << false
        << "Otro usuario creó la liquidación Pago Mensual ABRIL 2024 mientras usted preparaba este pago; "
           "no se creó el pago nuevo.\nSi quiere cerrarla, vuelva a pedir un pago nuevo.";
}

void TestLiquidacionCerrada::dosPedidosDeNuevoPago() {
    QFETCH(bool, conActiva);
    QFETCH(QString, mensaje);
    if (!conActiva) {
        base_->base.exec(QStringLiteral("delete from RECIBOS where ID_LIQUIDACION = 20"));
        base_->base.exec(QStringLiteral("delete from LIQUIDACIONES where ID_LIQUIDACION = 20"));
    }
    const int vista = conActiva ? Marzo : 0;
    std::unique_ptr<TdmSueldos> otro = OtroUsuario(*base_);
    const TResultadoCierre primero = TCierreLiquidacion(*base_->datos).NuevaLiquidacion(vista, Abril, Ahora);
    QCOMPARE(primero.IdLiquidacionNueva, 101);
    const QStringList antes = VolcadoCompleto(base_->base);
    try {
        TCierreLiquidacion(*otro).NuevaLiquidacion(vista, Abril, Ahora.addSecs(1));
        QFAIL("the second request went through");
    } catch (const ECierreLiquidacion& e) {
        QCOMPARE(e.Mensaje(), mensaje);
    }
    QCOMPARE(VolcadoCompleto(base_->base), antes);
    QCOMPARE(base_->datos->TraerLiquidacionActiva(), 101);
}

// The rule itself, as the database applies it to any statement: only the run history's deletions
// and the renumbering of kinds reach a closed run's lines, each announced in its own transaction.
void TestLiquidacionCerrada::reglaDeLaBase_data() {
    QTest::addColumn<int>("permiso"); // -1 none, else EscrituraLiquidacionCerrada
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("mensaje"); // empty when the statement goes through

    const int ninguno = -1;
    const int borrar = int(EscrituraLiquidacionCerrada::Borrar);
    const int renumerar = int(EscrituraLiquidacionCerrada::Renumerar);
    const QString febrero = QStringLiteral(
        "La liquidación Pago Mensual FEBRERO 2024 ya fue cerrada: sus recibos no se pueden modificar.");
    const QString insertar = QStringLiteral(
        "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, IMPORTE, TIPO) "
        "values (900, 10, %1, 1, '20', 75, 4)");

    QTest::newRow("insert into a closed run") << ninguno << insertar.arg(Febrero) << febrero;
    QTest::newRow("change an amount of a closed run")
        << ninguno << "update RECIBOS set IMPORTE = 1 where ID_RECIBOS = 101" << febrero;
    QTest::newRow("delete a line of a closed run")
        << ninguno << "delete from RECIBOS where ID_RECIBOS = 101" << febrero;
    QTest::newRow("move a line into a closed run")
        << ninguno << "update RECIBOS set ID_LIQUIDACION = 5 where ID_RECIBOS = 211" << febrero;
    QTest::newRow("move a line out of a closed run")
        << ninguno << "update RECIBOS set ID_LIQUIDACION = 20 where ID_RECIBOS = 101" << febrero;
    QTest::newRow("a run that does not exist")
        << ninguno << insertar.arg(999)
        << "La liquidación de este recibo ya no existe: sus líneas no se pueden modificar.";
    QTest::newRow("insert into the active run") << ninguno << insertar.arg(Marzo) << "";
    QTest::newRow("change the active run")
        << ninguno << "update RECIBOS set IMPORTE = 1 where ID_RECIBOS = 211"
        << "";
    QTest::newRow("delete from the active run") << ninguno << "delete from RECIBOS where ID_RECIBOS = 211"
                                                << "";
    QTest::newRow("the history deletes a closed run's line")
        << borrar << "delete from RECIBOS where ID_RECIBOS = 101"
        << "";
    QTest::newRow("the history's permission changes nothing")
        << borrar << "update RECIBOS set IMPORTE = 1 where ID_RECIBOS = 101" << febrero;
    QTest::newRow("the renumbering changes a kind")
        << renumerar << "update RECIBOS set TIPO = 4 where ID_RECIBOS = 101"
        << "";
    QTest::newRow("the renumbering changes nothing but the kind")
        << renumerar << "update RECIBOS set TIPO = 4, IMPORTE = 1 where ID_RECIBOS = 101" << febrero;
    QTest::newRow("the renumbering deletes nothing")
        << renumerar << "delete from RECIBOS where ID_RECIBOS = 101" << febrero;

    // One concept once in a receipt, whoever writes it.
    const QString repetido = QStringLiteral("El recibo de %1 ya tiene el concepto %2: un recibo no lleva dos "
                                            "veces el mismo concepto.");
    const QString dosLineas = QStringLiteral(
        "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, FORMULA, "
        "IMPORTE, TIPO) select 900 + R, 10, 20, 1, '%1', '%2', iif(R = 1, '%3', '%4'), 75, %5 from (select "
        "1 as R from RDB$DATABASE union all select 2 from RDB$DATABASE)");
    QTest::newRow("a concept the receipt holds") << ninguno
                                                 << "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, "
                                                    "ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, IMPORTE, "
                                                    "TIPO) values (900, 11, 20, 1, '10', 'Salario', 1, 1)"
                                                 << repetido.arg("E11 Luis Mora Solís", "10 (Salario)");
    QTest::newRow("the concept in another employee's receipt")
        << ninguno
        << "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
           "IMPORTE, "
           "TIPO) values (900, 12, 20, 1, '10', 'Salario', 1, 1)"
        << "";
    QTest::newRow("a line moved into a receipt that holds its concept")
        << ninguno << "update RECIBOS set ID_PERSONAL = 10 where ID_RECIBOS = 211"
        << repetido.arg("E10 Ana Mora Solís", "10 (Salario)");
    QTest::newRow("one garnishment twice")
        << ninguno << dosLineas.arg("EMB", "Pensión", "100", "100").arg(tipolinea::Embargo)
        << repetido.arg("E10 Ana Mora Solís", "EMB (Pensión)");
    QTest::newRow("two garnishments")
        << ninguno << dosLineas.arg("EMB", "Pensión", "100", "101").arg(tipolinea::Embargo) << "";
    QTest::newRow("one association twice")
        << ninguno << dosLineas.arg("ASO", "Asociación", "ASO1", "ASO1").arg(tipolinea::Asociacion)
        << repetido.arg("E10 Ana Mora Solís", "ASO (Asociación)");
    QTest::newRow("a line for calculations twice")
        << ninguno << dosLineas.arg("60", "Base", "BASICO", "BASICO").arg(tipolinea::ParaCalculos)
        << repetido.arg("E10 Ana Mora Solís", "60 (Base)");
}

void TestLiquidacionCerrada::reglaDeLaBase() {
    QFETCH(int, permiso);
    QFETCH(QString, sentencia);
    QFETCH(QString, mensaje);
    const QStringList antes = VolcadoCompleto(base_->base);
    db::Transaction t(base_->base.connection(), TdmSueldos::OpcionesEscritura());
    if (permiso >= 0)
        PermitirEscrituraLiquidacionCerrada(t, static_cast<EscrituraLiquidacionCerrada>(permiso));
    QString obtenido;
    try {
        db::Statement(t, sentencia).execute();
        t.commit();
    } catch (const db::Error& e) {
        obtenido = e.message();
        t.rollback();
    }
    QCOMPARE(obtenido, mensaje);
    if (!mensaje.isEmpty())
        QCOMPARE(VolcadoCompleto(base_->base), antes);
}

// A database made before the rule existed, or with the rule of an earlier version (one that let a
// writer wait for a closing instead of refusing him, or that trusted every closing's mark and let
// two writers add one concept to a receipt), gets the rule when the program opens it, the same as
// a new database.
void TestLiquidacionCerrada::unaBaseAnteriorRecibeLaRegla_data() {
    QTest::addColumn<QStringList>("ddl");
    // Earlier versions looked at the closing's mark only once the line was written.
    const QStringList sinMiradaPrevia = {QStringLiteral("drop trigger RECIBOS_CIERRE_EN_CURSO"),
                                         QStringLiteral("drop procedure COMPROBAR_CIERRE_EN_CURSO"),
                                         QStringLiteral("drop table CIERRES_VIGILADOS")};
    const QStringList sinTurnos = {QStringLiteral("drop procedure TOMAR_TURNO_RECIBO"),
                                   QStringLiteral("drop table TURNOS_RECIBOS"),
                                   QStringLiteral("drop exception RECIBO_CONCEPTO_REPETIDO")};
    QTest::newRow("no rule") << QStringList{QStringLiteral("drop trigger RECIBOS_LIQUIDACION_ACTIVA")} +
                                    sinMiradaPrevia + sinTurnos +
                                    QStringList{QStringLiteral("drop exception LIQUIDACION_CERRADA"),
                                                QStringLiteral("drop table CIERRES_EN_CURSO")};
    QTest::newRow("the rule without the closing's mark")
        << QStringList{QStringLiteral("alter trigger RECIBOS_LIQUIDACION_ACTIVA as begin end")} +
               sinMiradaPrevia + sinTurnos + QStringList{QStringLiteral("drop table CIERRES_EN_CURSO")};
    const QString confiada = QStringLiteral(
        "alter trigger RECIBOS_LIQUIDACION_ACTIVA as begin if (exists(select 1 from CIERRES_EN_CURSO where "
        "ID_LIQUIDACION = new.ID_LIQUIDACION)) then exception LIQUIDACION_CERRADA; end");
    QTest::newRow("the rule that trusted every mark") << QStringList{confiada} + sinMiradaPrevia + sinTurnos;
    // An upgrade cut off after the receipts' turns were made, before the trigger was replaced.
    QTest::newRow("only the trigger left to replace") << QStringList{confiada} + sinMiradaPrevia;
}

void TestLiquidacionCerrada::unaBaseAnteriorRecibeLaRegla() {
    QFETCH(QStringList, ddl);
    db::Connection& c = base_->base.connection();
    esquema::EjecutarDdl(c, ddl);
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 1 where ID_RECIBOS = 101"));
    for (int vez = 0; vez < 2; ++vez)
        ActualizarEsquema(c);
    const auto rechazo = [&](const QString& sentencia) {
        try {
            base_->base.exec(sentencia);
        } catch (const db::Error& e) {
            return e.message();
        }
        return QString();
    };
    const QString importe211 = QStringLiteral("update RECIBOS set IMPORTE = %1 where ID_RECIBOS = 211");
    QCOMPARE(
        rechazo(QStringLiteral("update RECIBOS set IMPORTE = 2 where ID_RECIBOS = 101")),
        QStringLiteral("La liquidación Pago Mensual FEBRERO 2024 ya fue cerrada: sus recibos no se pueden "
                       "modificar."));
    // A mark naming a transaction that is not running stops nobody, and the first writer removes it.
    base_->base.exec(
        QStringLiteral("insert into CIERRES_EN_CURSO (ID_LIQUIDACION, TRANSACCION) values (20, 1)"));
    QCOMPARE(rechazo(importe211.arg(2)), QString());
    QCOMPARE(Volcado(base_->base, MarcaDeMarzo), QStringList{"0"});
    // One naming a transaction that runs stops every writer of the run, for as long as it runs.
    {
        db::Connection otra;
        otra.attach(base_->base.options());
        db::Transaction viva(otra, TdmSueldos::OpcionesEscritura());
        const qlonglong numero =
            db::queryValue(viva, QStringLiteral("select current_transaction from rdb$database")).toLongLong();
        base_->base.exec(QStringLiteral("insert into CIERRES_EN_CURSO (ID_LIQUIDACION, TRANSACCION) values "
                                        "(20, :tr)"),
                         {{QStringLiteral("tr"), numero}});
        QCOMPARE(rechazo(importe211.arg(5)), EnCierre);
        viva.rollback();
    }
    QCOMPARE(rechazo(importe211.arg(3)), QString());
    QCOMPARE(Volcado(base_->base, MarcaDeMarzo), QStringList{"0"});
    QCOMPARE(
        rechazo(QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, "
                               "ITEM, TIPO) values (900, 11, 20, 1, '10', 1)")),
        QStringLiteral("El recibo de E11 Luis Mora Solís ya tiene el concepto 10: un recibo no lleva dos "
                       "veces el mismo concepto."));
    QCOMPARE(Volcado(base_->base,
                     QStringLiteral("select IMPORTE from RECIBOS where ID_RECIBOS in (101, 211) order by 1")),
             (QStringList{"1.0000", "3.0000"}));
}

QTEST_GUILESS_MAIN(TestLiquidacionCerrada)
#include "tst_liquidacioncerrada.moc"
