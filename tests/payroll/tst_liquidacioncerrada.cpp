// A closed run stays closed, whoever writes and whenever: two clerks on one database, one closing
// the run while the other still has it open in the pay-run window and writes a receipt line
// through each of the window's paths. The database refuses every write into a closed run with a
// message for the clerk, and nothing is written; a line being written while the run is closed is
// either recorded by the closing or refused. Two new-run requests made on the same run close it
// once.
#include "core/esquema.h"
#include "core/liquidacioncerrada.h"
#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"
#include "payroll/copiarecibo.h"
#include "payroll/recibos.h"
#include "tests/payroll/cierreprueba.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <thread>

namespace {

const int Empresa = 1;
const int Febrero = 5;
const int Marzo = 20;
const int Ana = 10;
const int Luis = 11;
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

// Waits `espera` on another thread, then commits `transaccion`: a change of another clerk that is
// under way while this thread writes.
class Confirmacion {
public:
    Confirmacion(db::Transaction& transaccion, std::chrono::milliseconds espera)
        : hilo_([&transaccion, espera] {
              std::this_thread::sleep_for(espera);
              transaccion.commit();
          }) {}
    ~Confirmacion() { hilo_.join(); }

private:
    std::thread hilo_;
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
    void dosPedidosDeNuevoPago_data();
    void dosPedidosDeNuevoPago();
    void reglaDeLaBase_data();
    void reglaDeLaBase();
    void unaBaseAnteriorRecibeLaRegla();

private:
    void Escribir(Camino camino);
    QStringList LineasDeMarzo() const;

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
    return Volcado(base_->base, QStringLiteral("select * from RECIBOS where ID_LIQUIDACION = 20 order by 1"));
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
        }
        return QString();
    };
    if (enCurso) {
        // The closing has marked the run closed, its first step, and is still recording the rest:
        // the write waits for it and then finds the run closed.
        db::Connection otro;
        otro.attach(base_->base.options());
        db::Transaction cerrando(otro, TdmSueldos::OpcionesEscritura());
        db::Statement(cerrando,
                      QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 20"))
            .execute();
        const QStringList antes = LineasDeMarzo();
        QString mensaje;
        {
            Confirmacion confirmacion(cerrando, std::chrono::milliseconds(300));
            mensaje = escribir();
        }
        QCOMPARE(mensaje, Cerrada);
        QCOMPARE(LineasDeMarzo(), antes);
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
    db::Statement(
        escribiendo,
        QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
                       "CONCEPTO, FORMULA, IMPORTE, TIPO, IMPRIMIR) values (212, 11, 20, 1, '20', 'Bono', "
                       "'75', 75, 4, 'S')"))
        .execute();
    TResultadoCierre hecho;
    {
        Confirmacion confirmacion(escribiendo, std::chrono::milliseconds(300));
        hecho = TCierreLiquidacion(*base_->datos).NuevaLiquidacion(Marzo, Abril, Ahora);
    }
    QCOMPARE(hecho.ConceptosCopiados, 3);
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ID_PERSONAL, CODIGO from CONCEPTOS_LIQUIDACION where "
                                            "ID_LIQUIDACION = 20 order by 1, 2")),
        (QStringList{"10|10", "11|10", "11|20"}));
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

// A database made before the rule existed gets it when the program opens it, the same as a new one.
void TestLiquidacionCerrada::unaBaseAnteriorRecibeLaRegla() {
    db::Connection& c = base_->base.connection();
    esquema::EjecutarDdl(c, {QStringLiteral("drop trigger RECIBOS_LIQUIDACION_ACTIVA"),
                             QStringLiteral("drop exception LIQUIDACION_CERRADA")});
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 1 where ID_RECIBOS = 101"));
    for (int vez = 0; vez < 2; ++vez)
        ActualizarEsquema(c);
    try {
        base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 2 where ID_RECIBOS = 101"));
        QFAIL("a closed run's line was changed");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("La liquidación Pago Mensual FEBRERO 2024 ya fue cerrada: sus recibos no "
                                "se pueden modificar."));
    }
    QCOMPARE(Volcado(base_->base, QStringLiteral("select IMPORTE from RECIBOS where ID_RECIBOS = 101")),
             QStringList{"1.0000"});
}

QTEST_GUILESS_MAIN(TestLiquidacionCerrada)
#include "tst_liquidacioncerrada.moc"
