// The reads of the pay run, the payroll variables, the receipt copy and import, the closing and
// the run history reach the receipt lines, the runs and the run copies through indexes: a read
// that walks one of those tables whole gets slower with every run closed. Each path runs for real
// while the engine's plan of every statement it prepares is collected.

#include "core/liquidacioncerrada.h"
#include "payroll/cierreliquidacion.h"
#include "payroll/copiarecibo.h"
#include "payroll/recibos.h"
#include "tests/payroll/cierreprueba.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

using Camino = std::function<void(BaseLiquidacion&)>;
// Registered so that `addColumn<Camino>` and `QFETCH` can store and read a `std::function` as a
// data column.
Q_DECLARE_METATYPE(Camino)

namespace {

// Runs 15 and 16 are created closed ('N') and run 20 is left open ('S'), so every path has closed
// history to read past.
const int Empresa = 1;
const int Activa = 20;
// Ana gets no lines of her own, so her receipt in the active run starts empty; Luis gets every
// line.
const int Ana = 10;
const int Luis = 11;

// One prepared statement's text and the plan the engine reported for it.
struct PlanLeido {
    QString Sql;
    QString Plan;
};

// The statements of `accion` whose plan reads one of the history tables in natural order.
QStringList RecorridosCompletos(const std::function<void()>& accion) {
    // Matches a plan line that reads RECIBOS, LIQUIDACIONES or CONCEPTOS_LIQUIDACION in natural
    // order, with any alias clauses between the name and the scan, e.g. `Table "RECIBOS" as "R"
    // Full Scan`; a plan that reaches the table through an index does not say Full Scan.
    static const QRegularExpression completo(
        QStringLiteral("Table \"(RECIBOS|LIQUIDACIONES|CONCEPTOS_LIQUIDACION)\"( as \"[^\"]+\")* Full Scan"));
    std::vector<PlanLeido> planes;
    // Installed before the action runs so every statement it prepares is captured; the lambda
    // refers to the local `planes`, so it is removed on both exits below.
    db::setPlanObserver([&](const QString& sql, const QString& plan) { planes.push_back({sql, plan}); });
    try {
        accion();
    } catch (...) {
        // Removed before rethrowing so an observer that points at this frame's vector is not left
        // installed.
        db::setPlanObserver({});
        throw;
    }
    db::setPlanObserver({});
    QStringList recorridos;
    for (const PlanLeido& p : planes) {
        if (completo.match(p.Plan).hasMatch())
            recorridos << p.Sql + QStringLiteral("\n") + p.Plan;
    }
    // With nothing prepared, the empty list would let the row pass, so a line is added to fail it
    // instead.
    if (planes.empty())
        recorridos << QStringLiteral("(no statement was prepared: the path did not run)");
    return recorridos;
}

} // namespace

class TestPlanesConsultas : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sinRecorridosCompletos_data();
    void sinRecorridosCompletos();

private:
    // Rebuilt by `init` for each data row, so a path that writes (copy, close) never sees another
    // row's changes.
    std::unique_ptr<BaseLiquidacion> base_;
};

void TestPlanesConsultas::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    b.Empresa(Empresa);
    b.Liquidacion(15, Empresa, QStringLiteral("N"), QDate(2024, 1, 31));
    b.Liquidacion(16, Empresa, QStringLiteral("N"), QDate(2024, 2, 29));
    b.Liquidacion(Activa, Empresa, QStringLiteral("S"), QDate(2024, 3, 1));
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"), QStringLiteral("Solís"),
               QStringLiteral("ASO1"));
    b.Embargo(101, Luis, QStringLiteral("100"), QStringLiteral("Pensión"));
    AsociacionConPorcentajes(b, QStringLiteral("ASO1"), Empresa, 4, 5);
    // Every payroll variable that reads the database, and a reference between concepts.
    const QStringList formulas = {QStringLiteral("BASICO / 2"),
                                  QStringLiteral("BRUTO * 0.1"),
                                  QStringLiteral("AGUINALDO"),
                                  QStringLiteral("VACACIONES"),
                                  QStringLiteral("IMPUESTO_SALARIO"),
                                  QStringLiteral("%CATEG%"),
                                  QStringLiteral("SUMAREM(CAN) + CAN + IMP"),
                                  QStringLiteral("10# + 1")};
    // For i = 0..7, concept i + 1 has code 10 + i, e.g. i = 7 gives code "17" with `10# + 1`. The
    // first two concepts are remunerative and the rest are deductions. Each concept gets a line in
    // runs 15, 16 and 20 with id run * 100 + i, e.g. run 16, i = 3 gives 1603.
    for (int i = 0; i < formulas.size(); ++i) {
        const QString codigo = QString::number(10 + i);
        const int tipo = i < 2 ? tipolinea::Remunerativo : tipolinea::Descuento;
        b.Concepto(i + 1, codigo, formulas.at(i), tipo, Empresa);
        for (int liquidacion : {15, 16, Activa}) {
            // Closed runs hold 1000 as history, while the active run's lines stay null so a
            // recalculation has to compute them.
            const QVariant importe = liquidacion == Activa ? QVariant() : Numero(QStringLiteral("1000"));
            Linea(b, {liquidacion * 100 + i, Luis, liquidacion, Empresa, codigo, tipo, formulas.at(i),
                      importe, QStringLiteral("Línea"), 2});
        }
    }
    // Garnishment and association lines carry fixed amounts, so they are never among the lines
    // computed.
    Linea(b, {2090, Luis, Activa, Empresa, QStringLiteral("EMB"), tipolinea::Embargo, QStringLiteral("101"),
              Numero(QStringLiteral("100"))});
    Linea(b, {2091, Luis, Activa, Empresa, QStringLiteral("ASO"), tipolinea::Asociacion,
              QStringLiteral("ASO1"), Numero(QStringLiteral("320"))});
    b.Activar();
}

void TestPlanesConsultas::cleanup() {
    base_.reset();
}

void TestPlanesConsultas::sinRecorridosCompletos_data() {
    QTest::addColumn<Camino>("camino");
    // Both keys are in the active run: Luis's receipt has the ten lines above and Ana's has none.
    const TClaveRecibo luis{Luis, Activa, Empresa};
    const TClaveRecibo ana{Ana, Activa, Empresa};

    QTest::newRow("recalcular recibo") << Camino([=](BaseLiquidacion& b) {
        TReglasRecibo reglas(*b.datos, BaseLiquidacion::Entorno());
        const TResultadoCalculo calculo = reglas.RecalcularRecibo(luis);
        // The eight formula lines of the active run, which are the ones whose amount is null.
        QCOMPARE(calculo.Calculadas, 8);
        // Id 2002 is Luis's AGUINALDO line in the active run (20 * 100 + 2).
        reglas.CalcularLinea(Activa * 100 + 2);
        reglas.CalcularTotales(luis);
        reglas.ExisteConcepto(luis, QStringLiteral("10"));
        reglas.ExisteEmbargo(luis, 101);
        reglas.ExisteAsociacion(luis, QStringLiteral("ASO1"));
        reglas.CantidadLineas(luis);
        reglas.DatosLiquidacion(Activa, Empresa);
    });
    QTest::newRow("ventana de recibos") << Camino([=](BaseLiquidacion& b) {
        QCOMPARE(b.datos->TraerLiquidacionActiva(), Activa);
        // Filters the receipt table to one receipt by its three key parts before opening it, so
        // the read that is planned is the filtered one.
        b.datos->ibtbRecibos->setCondition(
            QStringLiteral("ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq and ID_EMPRESA = :idem"),
            {{QStringLiteral("idper"), Luis},
             {QStringLiteral("idliq"), Activa},
             {QStringLiteral("idem"), Empresa}});
        b.datos->ibtbRecibos->open();
        b.datos->ibtbRecibos->refresh();
    });
    QTest::newRow("copiar e importar") << Camino([=](BaseLiquidacion& b) {
        TCopiaRecibo copia(*b.datos, BaseLiquidacion::Entorno());
        // The two other runs are the closed runs 15 and 16.
        QCOMPARE(copia.OtrasLiquidaciones(luis).size(), std::size_t{2});
        copia.CopiarReciboDeEmpleado(ana, Luis);
        copia.CopiarReciboDeLiquidacion(luis, 16);
    });
    QTest::newRow("cerrar") << Camino([=](BaseLiquidacion& b) {
        // The active run's lines get their amounts before it is closed.
        TReglasRecibo(*b.datos, BaseLiquidacion::Entorno()).RecalcularRecibo(luis);
        TCierreLiquidacion cierre(*b.datos);
        const TResultadoCierre hecho =
            cierre.NuevaLiquidacion(Activa, {QStringLiteral("Abril"), QDate(2024, 4, 1), QDate(2024, 4, 30)},
                                    QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        // The run that was active, 20, is the one reported as closed.
        QCOMPARE(hecho.IdLiquidacionCerrada, Activa);
    });
    // What the run history reads and deletes: the closed runs of the company, those paid in a
    // range, the employees and the receipt of one run, and a run deleted with its copies.
    QTest::newRow("historial") << Camino([=](BaseLiquidacion& b) {
        // Every statement runs in one transaction, which is rolled back at the end, so the deletes
        // never reach the fixture.
        db::Transaction t(b.base.connection());
        // Run 15 is closed, so the deletes of its rows are enabled for this transaction only.
        PermitirEscrituraLiquidacionCerrada(t, EscrituraLiquidacionCerrada::Borrar);
        const auto leer = [&](const QString& sql, const std::vector<std::pair<QString, QVariant>>& valores) {
            db::Statement s(t, sql);
            for (const auto& [nombre, valor] : valores)
                s.bind(nombre, valor);
            // Selects are opened and read to the end so every fetch runs; any other statement is
            // executed once.
            if (sql.startsWith(QStringLiteral("select"))) {
                s.open();
                while (s.next()) {
                }
            } else {
                s.execute();
            }
        };
        leer(QStringLiteral("select * from LIQUIDACIONES where ACTIVA = 'N' and ID_EMPRESA = :idem "
                            "order by FECHA_DE_PAGO"),
             {{QStringLiteral("idem"), Empresa}});
        leer(QStringLiteral("select * from LIQUIDACIONES where ACTIVA = 'N' and ID_EMPRESA = :idem and "
                            "FECHA_DE_PAGO between :desde and :hasta order by FECHA_DE_PAGO"),
             {{QStringLiteral("idem"), Empresa},
              {QStringLiteral("desde"), QDate(2024, 1, 1)},
              {QStringLiteral("hasta"), QDate(2024, 2, 1)}});
        leer(QStringLiteral("select P.ID_PERSONAL from PERSONAL P where exists (select 1 from RECIBOS R "
                            "where R.ID_PERSONAL = P.ID_PERSONAL and R.ID_LIQUIDACION = :idliq)"),
             {{QStringLiteral("idliq"), 15}});
        leer(QStringLiteral("select * from RECIBOS where ID_PERSONAL = :idper and ID_LIQUIDACION = :idliq"),
             {{QStringLiteral("idper"), Luis}, {QStringLiteral("idliq"), 15}});
        leer(QStringLiteral("select distinct ID_PERSONAL from RECIBOS where ID_LIQUIDACION = :idliq"),
             {{QStringLiteral("idliq"), 15}});
        // Removes a run in this order: its concept copies, one employee's lines, all its lines,
        // then the run row.
        leer(QStringLiteral("delete from CONCEPTOS_LIQUIDACION where ID_LIQUIDACION = :idliq"),
             {{QStringLiteral("idliq"), 15}});
        leer(QStringLiteral("delete from RECIBOS where ID_LIQUIDACION = :idliq and ID_PERSONAL = :idper"),
             {{QStringLiteral("idliq"), 15}, {QStringLiteral("idper"), Luis}});
        leer(QStringLiteral("delete from RECIBOS where ID_LIQUIDACION = :idliq"),
             {{QStringLiteral("idliq"), 15}});
        leer(QStringLiteral("delete from LIQUIDACIONES where ID_LIQUIDACION = :idliq"),
             {{QStringLiteral("idliq"), 15}});
        t.rollback();
    });
}

void TestPlanesConsultas::sinRecorridosCompletos() {
    QFETCH(Camino, camino);
    // The path runs under the observer on this row's fresh database.
    const QStringList recorridos = RecorridosCompletos([&] { camino(*base_); });
    // A failure message lists each offending statement with its plan, separated by blank lines.
    QVERIFY2(recorridos.isEmpty(), qPrintable(recorridos.join(QStringLiteral("\n\n"))));
}

QTEST_GUILESS_MAIN(TestPlanesConsultas)
#include "tst_planesconsultas.moc"
