// The run history's rules against a real database: reactivating a run, deleting a run and
// deleting a receipt each touch only what belongs to them, all in one transaction; the lists
// and the totals of a receipt.
#include "core/esquema.h"
#include "core/udatos.h"
#include "payroll/historicoreglas.h"
#include "tests/payroll/historicoprueba.h"

#include <QtTest>

using namespace historico;

namespace {

// Every row of the receipt-line and closing tables that does not satisfy `excluir` (a condition on
// ID_LIQUIDACION and ID_PERSONAL); with a run, also every other run and the companies' LIQ_ACTIVA.
QStringList Resto(BaseLiquidacion& b, const QString& excluir, int idLiquidacion = 0) {
    // The four tables are dumped in a fixed order, and each is sorted by its first three columns,
    // so two calls compare equal only when every row outside the exclusion is unchanged.
    QStringList todo;
    for (const char* tabla :
         {"RECIBOS", "CONCEPTOS_LIQUIDACION", "HISTORICO_PAGOS_EMBAR", "HISTORICO_PAGOS_ASO"}) {
        // `excluir` is pasted into the SQL text as it stands, so it must be a full condition over
        // columns that all four tables have.
        todo << Volcado(b.base, QStringLiteral("select * from %1 where not (%2) order by 1, 2, 3")
                                    .arg(QString::fromLatin1(tabla), excluir));
    }
    // With the default of 0, only the four line tables are compared; the receipt test checks
    // LIQUIDACIONES on its own.
    if (idLiquidacion == 0)
        return todo;
    // Only the given run is left out, so any change to another run's row shows up as a difference.
    todo << Volcado(b.base,
                    QStringLiteral("select * from LIQUIDACIONES where ID_LIQUIDACION <> %1 order by 1")
                        .arg(idLiquidacion));
    // LIQ_ACTIVA is compared because deleting a run must not move any company's active-run
    // pointer.
    todo << Volcado(b.base, QStringLiteral("select ID_EMPRESA, LIQ_ACTIVA from EMPRESAS order by 1"));
    return todo;
}

// The active run of company 1 without its one receipt line, as a run just opened.
void VaciarAbril(BaseLiquidacion& b) {
    // Without this line, reactivating an earlier run is refused, because the active run would
    // still have receipts (see the "the active run has lines" row).
    b.base.exec(QStringLiteral("delete from RECIBOS where ID_LIQUIDACION = 102"));
}

// Closed runs that lack what a closing records; none may exist.
QStringList CerradasSinRegistros(BaseLiquidacion& b) {
    // A closed run counts as recorded when it has at least one CONCEPTOS_LIQUIDACION row, so an
    // empty result means the rule holds.
    return Volcado(b.base,
                   QStringLiteral("select ID_LIQUIDACION from LIQUIDACIONES L where ACTIVA = 'N' and not "
                                  "exists (select 1 from CONCEPTOS_LIQUIDACION C where C.ID_LIQUIDACION = "
                                  "L.ID_LIQUIDACION) order by 1"));
}

// Returns the run's ACTIVA flag, or "missing" when the query returns no row, which is how the
// tests assert that a run was deleted.
QString Activa(BaseLiquidacion& b, int idLiquidacion) {
    return Volcado(b.base, QStringLiteral("select ACTIVA from LIQUIDACIONES where ID_LIQUIDACION = %1")
                               .arg(idLiquidacion))
        .value(0, QStringLiteral("missing"));
}

} // namespace

// Every slot runs on a fresh database built by init and dropped by cleanup, so no slot sees the
// changes of another.
class TestHistorico : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void elCierreDejoSuHistorico();
    void reactivarSoloTocaSuEmpresa();
    void reactivar_data();
    void reactivar();
    void reactivarYCerrarDeNuevoNoDuplica();
    void eliminarLaUltimaLiquidacion();
    void soloSeEliminaLaUltimaCerrada();
    void eliminarReciboSeLlevaSusCopias();
    void loQueNoSePuedeHacer_data();
    void loQueNoSePuedeHacer();
    void unaFallaAMitadNoCambiaNada_data();
    void unaFallaAMitadNoCambiaNada();
    void listas();
    void filtroDePersonal_data();
    void filtroDePersonal();
    void totalesPorTipo();
    void losTotalesSumanLoQueSeMuestra();
    void unaBaseAnteriorRecibeElIndice();

private:
    // Owned here and rebuilt for each slot; the helpers reach both the raw connection (`base`) and
    // the data module (`datos`) through it.
    std::unique_ptr<BaseLiquidacion> base_;
};

void TestHistorico::init() {
    // Preparar fills the new database with the runs, lines and balances that the slots below start
    // from.
    base_ = std::make_unique<BaseLiquidacion>();
    Preparar(*base_);
}

void TestHistorico::cleanup() {
    // Releasing the fixture after each slot makes the next init start from an untouched database.
    base_.reset();
}

// The fixture itself: what the actions below remove is there to begin with.
void TestHistorico::elCierreDejoSuHistorico() {
    // Two closed runs and one active run for company 1: the actions below depend on exactly this
    // order of runs.
    QCOMPARE(Activa(*base_, Febrero), "N");
    QCOMPARE(Activa(*base_, Marzo), "N");
    QCOMPARE(Activa(*base_, Abril), "S");
    // Marzo's four concept rows drop to two when one employee's receipt is deleted (see
    // eliminarReciboSeLlevaSusCopias).
    QCOMPARE(FilasDe(*base_, QStringLiteral("CONCEPTOS_LIQUIDACION"), Marzo).size(), 4);
    // Exactly one garnishment balance per closed run, runs 5 and 101; deleting both runs leaves a
    // count of 0.
    QCOMPARE(
        Volcado(base_->base, "select ID_LIQUIDACION, SALDO_ACTUAL from HISTORICO_PAGOS_EMBAR order by 1"),
        (QStringList{"5|750.0000", "101|500.0000"}));
    QCOMPARE(FilasDe(*base_, QStringLiteral("HISTORICO_PAGOS_ASO"), Febrero).size(), 1);
}

void TestHistorico::reactivarSoloTocaSuEmpresa() {
    // The active run must have no receipt lines, otherwise the reactivation is refused.
    VaciarAbril(*base_);
    // Company 2's runs are captured before the action so that any change to them shows up.
    const QStringList otros =
        Volcado(base_->base, "select * from LIQUIDACIONES where ID_EMPRESA = 2 order by 1");
    // The condition is negated inside Resto, so this keeps exactly run 5's rows: the earlier run
    // must come through untouched.
    const QStringList febrero = Resto(*base_, QStringLiteral("ID_LIQUIDACION <> 5"));
    // Marzo's receipt lines are saved because reactivation keeps them while it removes what the
    // closing recorded.
    const QStringList recibos = FilasDe(*base_, QStringLiteral("RECIBOS"), Marzo);

    // An empty ErrorRefresco is what the tests take as the action having gone through.
    QCOMPARE(THistoricoReglas(*base_->datos).ReactivarLiquidacion(Marzo).ErrorRefresco, QString());

    // The reactivated run becomes active again.
    QCOMPARE(Activa(*base_, Marzo), "S");
    // The company's empty active run goes; the other company keeps its own runs.
    QCOMPARE(Activa(*base_, Abril), "missing");
    // The other company's runs must be unchanged.
    QCOMPARE(Volcado(base_->base, "select * from LIQUIDACIONES where ID_EMPRESA = 2 order by 1"), otros);
    // The first row is company 1, whose LIQ_ACTIVA now points at run 101.
    QCOMPARE(Volcado(base_->base, "select ID_EMPRESA, LIQ_ACTIVA from EMPRESAS order by 1").value(0),
             "1|101");
    // The data module reports the reactivated run as active.
    QCOMPARE(base_->datos->TraerLiquidacionActiva(), Marzo);
    // What the closing recorded goes, the receipt lines stay, the earlier run is untouched.
    for (const char* tabla : {"CONCEPTOS_LIQUIDACION", "HISTORICO_PAGOS_EMBAR", "HISTORICO_PAGOS_ASO"})
        QVERIFY2(FilasDe(*base_, QString::fromLatin1(tabla), Marzo).isEmpty(), tabla);
    // Marzo's receipt lines are kept unchanged.
    QCOMPARE(FilasDe(*base_, QStringLiteral("RECIBOS"), Marzo), recibos);
    // The earlier run's rows are untouched.
    QCOMPARE(Resto(*base_, QStringLiteral("ID_LIQUIDACION <> 5")), febrero);
}

// Only the company's latest closed run comes back, and only while its active run has no lines
// (an empty one is removed, and the question and the outcome say so): no run is ever left closed
// without what its closing records, and no balance recorded later loses the payments it counted.
void TestHistorico::reactivar_data() {
    // Each row's SQL statements, separated by ';', run before the snapshot.
    QTest::addColumn<QString>("preparacion");
    // The run that the row tries to reactivate.
    QTest::addColumn<int>("liquidacion");
    QTest::addColumn<QString>("rechazo"); // empty when the run is reactivated
    QTest::addColumn<QString>("aviso");   // what the question and the outcome add
    QTest::addColumn<int>("eliminada");   // the empty active run that goes, 0 for none

    // The same statement VaciarAbril runs, kept as text so that rows can join further statements
    // to it.
    const QString vaciar = QStringLiteral("delete from RECIBOS where ID_LIQUIDACION = 102");
    QTest::newRow("latest closed, the active run is empty") << vaciar << Marzo << ""
                                                            << "Pago Mensual ABRIL 2024" << Abril;
    // The active run itself is deleted too, so nothing is removed and neither the question nor the
    // outcome carries a notice.
    QTest::newRow("latest closed, no active run")
        << vaciar + QStringLiteral(";delete from LIQUIDACIONES where ID_LIQUIDACION = 102") << Marzo << ""
        << "" << 0;
    // With no preparation, the other company's active run is removed, so for company 2 it must
    // already be empty.
    QTest::newRow("another company's latest closed run") << "" << CerradaOtra << ""
                                                         << "Marzo 2024" << ActivaOtra;
    // No preparation, so the active run keeps its line and the refusal names both runs.
    QTest::newRow("the active run has lines")
        << "" << Marzo
        << "No se puede reactivar la liquidación Pago Mensual MARZO 2024 mientras la liquidación activa Pago "
           "Mensual ABRIL 2024 tenga recibos: quedaría cerrada sin el registro de sus pagos."
        << "" << 0;
    // The active run is emptied here, so the refusal comes from the "latest closed only" rule
    // alone.
    QTest::newRow("an earlier closed run")
        << vaciar << Febrero
        << "Solo se puede reactivar la última liquidación cerrada de la empresa (Pago Mensual MARZO 2024): "
           "los "
           "saldos de los embargos pagados después se calcularon con sus pagos."
        << "" << 0;
    // An active run is refused.
    QTest::newRow("the active run") << "" << Abril
                                    << "La liquidación seleccionada ya es la liquidación activa."
                                    << "" << 0;
    // 999 stands for a run that does not exist, and is refused.
    QTest::newRow("a run that is gone") << "" << 999 << "La liquidación seleccionada ya no existe."
                                        << "" << 0;
}

void TestHistorico::reactivar() {
    QFETCH(QString, preparacion);
    QFETCH(int, liquidacion);
    QFETCH(QString, rechazo);
    QFETCH(QString, aviso);
    QFETCH(int, eliminada);
    // Empty pieces are skipped, so a blank preparation runs no statement.
    for (const QString& sql : preparacion.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        base_->base.exec(sql);
    // A dump of the whole database, so a refused action can be shown to change nothing at all.
    const QStringList antes = VolcadoCompleto(base_->base);
    THistoricoReglas reglas(*base_->datos);

    if (!rechazo.isEmpty()) {
        // The window tells the refusal instead of asking; the action, asked all the same, refuses too.
        QVERIFY_THROWS_EXCEPTION(EHistorico, reglas.PreguntaReactivar(liquidacion));
        // Called directly, the action must refuse with the same message.
        try {
            reglas.ReactivarLiquidacion(liquidacion);
            QFAIL("the run was reactivated");
        } catch (const EHistorico& e) {
            QCOMPARE(e.Mensaje(), rechazo);
        }
        // The refusal happens before any write, or the whole database would differ from the
        // snapshot.
        QCOMPARE(VolcadoCompleto(base_->base), antes);
        return;
    }

    // Every accepted case ends with the same confirmation sentence; only a prefix can vary.
    const QString pregunta = reglas.PreguntaReactivar(liquidacion);
    QVERIFY2(pregunta.endsWith("¿Esta seguro que desea reactivar la liquidación seleccionada?"),
             qPrintable(pregunta));
    const TResultadoHistorico hecho = reglas.ReactivarLiquidacion(liquidacion);
    // No empty active run was removed, so both the question and the outcome are bare.
    if (aviso.isEmpty()) {
        QCOMPARE(pregunta, "¿Esta seguro que desea reactivar la liquidación seleccionada?");
        QCOMPARE(hecho.Aviso, QString());
    } else {
        // The prefix names the active run that will be removed, and the outcome then reports that
        // it was removed.
        QCOMPARE(pregunta, QStringLiteral("La liquidación activa %1 no tiene recibos y se eliminará.\n\n"
                                          "¿Esta seguro que desea reactivar la liquidación seleccionada?")
                               .arg(aviso));
        QCOMPARE(hecho.Aviso,
                 QStringLiteral("Se eliminó la liquidación activa %1, que no tenía recibos.").arg(aviso));
    }
    // In every accepted case the requested run becomes active, and the removed run is gone.
    QCOMPARE(Activa(*base_, liquidacion), "S");
    if (eliminada != 0)
        QCOMPARE(Activa(*base_, eliminada), "missing");
    // After each accepted case, no closed run may lack its closing records.
    QCOMPARE(CerradasSinRegistros(*base_), QStringList());
}

void TestHistorico::reactivarYCerrarDeNuevoNoDuplica() {
    // Compared by employee, code and type only, so new row ids or a new closing date do not
    // matter.
    const QStringList copias = Volcado(
        base_->base, "select ID_PERSONAL, CODIGO, TIPO from CONCEPTOS_LIQUIDACION where ID_LIQUIDACION = 101 "
                     "order by 1, 2");
    VaciarAbril(*base_);
    // Reactivation removes Marzo's closing records, and closing again must write them once, not
    // add a second copy.
    THistoricoReglas(*base_->datos).ReactivarLiquidacion(Marzo);
    // A fixed closing time keeps the test independent of the clock.
    TCierreLiquidacion(*base_->datos).CerrarLiquidacion(Marzo, QDateTime(QDate(2024, 4, 2), QTime(9, 0)));

    QCOMPARE(Volcado(base_->base, "select ID_PERSONAL, CODIGO, TIPO from CONCEPTOS_LIQUIDACION where "
                                  "ID_LIQUIDACION = 101 order by 1, 2"),
             copias);
    // Still one balance per run with the same values: the second closing neither duplicates nor
    // changes them.
    QCOMPARE(
        Volcado(base_->base, "select ID_LIQUIDACION, SALDO_ACTUAL from HISTORICO_PAGOS_EMBAR order by 1"),
        (QStringList{"5|750.0000", "101|500.0000"}));
}

void TestHistorico::eliminarLaUltimaLiquidacion() {
    const QString deMarzo = QStringLiteral("ID_LIQUIDACION = 101");
    // With the run given, Resto also captures the other runs and the companies' LIQ_ACTIVA.
    const QStringList resto = Resto(*base_, deMarzo, Marzo);

    // Marzo is company 1's latest closed run, so it can be deleted.
    QCOMPARE(THistoricoReglas(*base_->datos).EliminarLiquidacion(Marzo).ErrorRefresco, QString());

    // The deleted run is gone.
    QCOMPARE(Activa(*base_, Marzo), "missing");
    // Each of the four tables loses all of Marzo's rows.
    for (const char* tabla :
         {"RECIBOS", "CONCEPTOS_LIQUIDACION", "HISTORICO_PAGOS_EMBAR", "HISTORICO_PAGOS_ASO"})
        QVERIFY2(FilasDe(*base_, QString::fromLatin1(tabla), Marzo).isEmpty(), tabla);
    // Nothing outside Marzo changes, including the other runs and the companies' active-run
    // pointers.
    QCOMPARE(Resto(*base_, deMarzo, Marzo), resto);
    // February is the latest closed run now.
    QCOMPARE(THistoricoReglas(*base_->datos).EliminarLiquidacion(Febrero).ErrorRefresco, QString());
    // Runs 5 and 101 held the only two balance rows, so none remain after both deletions.
    QCOMPARE(Volcado(base_->base, "select count(*) from HISTORICO_PAGOS_EMBAR"), QStringList{"0"});
}

void TestHistorico::soloSeEliminaLaUltimaCerrada() {
    // Whole-database snapshot taken before the refused deletion.
    const QStringList antes = VolcadoCompleto(base_->base);
    try {
        // Febrero is refused because Marzo was closed after it.
        THistoricoReglas(*base_->datos).EliminarLiquidacion(Febrero);
        QFAIL("an earlier run was deleted");
    } catch (const EHistorico& e) {
        // Only the start is checked; the rest of the message varies with the run.
        QVERIFY2(e.Mensaje().startsWith("Solo se puede eliminar la última liquidación cerrada de la empresa"),
                 qPrintable(e.Mensaje()));
    }
    // The refusal writes nothing.
    QCOMPARE(VolcadoCompleto(base_->base), antes);
    // The latest closed run of the other company is its own matter.
    QCOMPARE(THistoricoReglas(*base_->datos).EliminarLiquidacion(CerradaOtra).ErrorRefresco, QString());
}

void TestHistorico::eliminarReciboSeLlevaSusCopias() {
    // Employee 10's rows in run 101: exactly the rows one receipt owns.
    const QString deAna = QStringLiteral("ID_LIQUIDACION = 101 and ID_PERSONAL = 10");
    // Everything else in the four line tables is captured.
    const QStringList resto = Resto(*base_, deAna);
    // Deleting a receipt must leave every run row as it was.
    const QStringList liquidaciones = Volcado(base_->base, "select * from LIQUIDACIONES order by 1");

    QCOMPARE(THistoricoReglas(*base_->datos).EliminarReciboEmpleado(Marzo, Ana).ErrorRefresco, QString());

    // The receipt's rows go from all four tables, including the garnishment and association
    // payment history.
    for (const char* tabla :
         {"RECIBOS", "CONCEPTOS_LIQUIDACION", "HISTORICO_PAGOS_EMBAR", "HISTORICO_PAGOS_ASO"}) {
        QVERIFY2(Volcado(base_->base,
                         QStringLiteral("select * from %1 where %2").arg(QString::fromLatin1(tabla), deAna))
                     .isEmpty(),
                 tabla);
    }
    // Other employees' rows and other runs' rows are unchanged.
    QCOMPARE(Resto(*base_, deAna), resto);
    QCOMPARE(Volcado(base_->base, "select * from LIQUIDACIONES order by 1"), liquidaciones);
    // Of Marzo's four concept rows, the two left belong to the other employee.
    QCOMPARE(FilasDe(*base_, QStringLiteral("CONCEPTOS_LIQUIDACION"), Marzo).size(), 2);
}

void TestHistorico::loQueNoSePuedeHacer_data() {
    // 1 calls EliminarLiquidacion, 2 calls EliminarReciboEmpleado; `personal` is ignored for 1.
    QTest::addColumn<int>("accion");
    QTest::addColumn<int>("liquidacion");
    QTest::addColumn<int>("personal");
    QTest::addColumn<QString>("mensaje");
    // Active runs cannot be deleted.
    QTest::newRow("delete the active run")
        << 1 << Abril << 0
        << "La liquidación seleccionada está activa: solo se eliminan liquidaciones cerradas.";
    // An employee without a receipt in the run.
    QTest::newRow("delete a receipt the employee does not have")
        << 2 << Marzo << Otro << "El empleado seleccionado no tiene recibo en la liquidación seleccionada.";
    // A receipt of a closed run that is not the latest.
    QTest::newRow("delete a receipt of an earlier run")
        << 2 << Febrero << Ana
        << "Solo se pueden eliminar recibos de la última liquidación cerrada de la empresa: los saldos de "
           "los "
           "embargos pagados después se calcularon con sus pagos.";
    // A receipt of the active run.
    QTest::newRow("delete a receipt of the active run")
        << 2 << Abril << Ana
        << "La liquidación seleccionada está activa: sus recibos se modifican en los recibos de pago.";
}

void TestHistorico::loQueNoSePuedeHacer() {
    QFETCH(int, accion);
    QFETCH(int, liquidacion);
    QFETCH(int, personal);
    QFETCH(QString, mensaje);
    // Each refusal must leave the whole database as it was.
    const QStringList antes = VolcadoCompleto(base_->base);
    THistoricoReglas reglas(*base_->datos);
    try {
        // Both actions are expected to throw EHistorico before they write anything.
        if (accion == 1)
            reglas.EliminarLiquidacion(liquidacion);
        else
            reglas.EliminarReciboEmpleado(liquidacion, personal);
        QFAIL("the action went through");
    } catch (const EHistorico& e) {
        QCOMPARE(e.Mensaje(), mensaje);
    }
    // The database must be unchanged after each refusal.
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

// The last statement of each action fails in the database: what the statements before it did
// is undone with it.
void TestHistorico::unaFallaAMitadNoCambiaNada_data() {
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("momento");
    // The action's code, the table its failing statement touches, and the trigger timing;
    // `momento` goes straight into the trigger DDL.
    QTest::newRow("reactivate") << 0 << "HISTORICO_PAGOS_EMBAR"
                                << "before delete";
    // Run deletion fails in LIQUIDACIONES.
    QTest::newRow("delete run") << 1 << "LIQUIDACIONES"
                                << "before delete";
    // Receipt deletion fails in RECIBOS.
    QTest::newRow("delete receipt") << 2 << "RECIBOS"
                                    << "before delete";
}

void TestHistorico::unaFallaAMitadNoCambiaNada() {
    QFETCH(int, accion);
    QFETCH(QString, tabla);
    QFETCH(QString, momento);
    // Emptying the active run lets reactivation pass its checks and reach the statement that
    // fails.
    VaciarAbril(*base_);
    // The trigger raises a user-defined exception whenever the chosen table is written at that
    // moment; the `set term` lines change the statement end so that the semicolon inside the
    // trigger body stays part of it.
    base_->base.connection().executeScript(
        QStringLiteral("create exception E_PRUEBA 'El disco está lleno';\n"
                       "set term ^ ;\n"
                       "create trigger PRUEBA_FALLA for %1 %2 as begin exception E_PRUEBA; end^\n"
                       "set term ; ^")
            .arg(tabla, momento));
    // The snapshot comes after the DDL, so the comparison covers only what the action changes.
    const QStringList antes = VolcadoCompleto(base_->base);
    THistoricoReglas reglas(*base_->datos);
    try {
        // Each action goes through its own earlier statements before it reaches the failing one.
        if (accion == 0)
            reglas.ReactivarLiquidacion(Marzo); // the empty active run goes first
        else if (accion == 1)
            reglas.EliminarLiquidacion(Marzo);
        else
            reglas.EliminarReciboEmpleado(Marzo, Ana);
        QFAIL("the action went through");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains("El disco está lleno"), qPrintable(e.message()));
    }
    // The statements that ran before the failure are undone with it.
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

void TestHistorico::listas() {
    // The rules fill the data module's grids, which the test then reads back.
    TdmSueldos& d = *base_->datos;
    THistoricoReglas reglas(d);
    // Company 1 has two closed runs; the current row is Febrero, and its date column is formatted
    // for display.
    reglas.MostrarLiquidacionesCerradas(Empresa);
    QCOMPARE(d.ibtbLiquidaciones->rowCount(), 2);
    QCOMPARE(d.ibtbLiquidaciones->asInt("ID_LIQUIDACION"), Febrero);
    QCOMPARE(d.ibtbLiquidaciones->asString("DescripcionFecha"), "Fecha de Pago : 29/02/2024");

    // Both ends of the range count.
    reglas.FiltrarLiquidaciones(Empresa, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(d.ibtbLiquidaciones->rowCount(), 1);
    QCOMPARE(d.ibtbLiquidaciones->asInt("ID_LIQUIDACION"), Marzo);
    reglas.FiltrarLiquidaciones(Empresa, QDate(2024, 2, 29), QDate(2024, 3, 30));
    QCOMPARE(d.ibtbLiquidaciones->asInt("ID_LIQUIDACION"), Febrero);
    QCOMPARE(d.ibtbLiquidaciones->rowCount(), 1);

    // Ana's Febrero receipt has four lines.
    reglas.MostrarRecibo(Ana, Febrero);
    QCOMPARE(d.ibtbHistoricoRecibos->rowCount(), 4);
    // VaciarRecibo empties the receipt grid.
    reglas.VaciarRecibo();
    QCOMPARE(d.ibtbHistoricoRecibos->rowCount(), 0);
    // Lists every employee of company 1; the fixture has two.
    reglas.MostrarTodoPersonal(Empresa);
    QCOMPARE(d.ibtbPersonal->rowCount(), 2);
}

void TestHistorico::filtroDePersonal_data() {
    // 0 means no run, which lists nobody.
    QTest::addColumn<int>("liquidacion");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("nombres");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<QString>("codigo");
    // Expected first names in grid order, joined with commas; an empty string means no rows.
    QTest::addColumn<QString>("listados");

    // Results come sorted by first name.
    QTest::newRow("no filter, by first name") << int(Marzo) << QDate() << QDate() << ""
                                              << ""
                                              << ""
                                              << "Ana,Luis";
    // Only employees with lines in the chosen run are listed.
    QTest::newRow("only employees of the run") << int(Abril) << QDate() << QDate() << ""
                                               << ""
                                               << ""
                                               << "Ana";
    // No run lists nobody.
    QTest::newRow("no run") << 0 << QDate() << QDate() << ""
                            << ""
                            << ""
                            << "";
    // Ana Mora Pérez, Luis Mora Solís: "ez" is in Ana's second surname only, in any case.
    QTest::newRow("either surname, any case") << int(Marzo) << QDate() << QDate() << ""
                                              << "EZ"
                                              << ""
                                              << "Ana";
    // Matches on part of the first name.
    QTest::newRow("first name") << int(Marzo) << QDate() << QDate() << "ui"
                                << ""
                                << ""
                                << "Luis";
    // Matches on part of the code.
    QTest::newRow("code") << int(Marzo) << QDate() << QDate() << ""
                          << ""
                          << "e11"
                          << "Luis";
    // Both entered on 06/01/2020 at 08:00: the day counts, the time does not.
    QTest::newRow("entry date") << int(Marzo) << QDate(2020, 1, 6) << QDate(2020, 1, 6) << ""
                                << ""
                                << ""
                                << "Ana,Luis";
    // An entry-date range that nobody falls in.
    QTest::newRow("entry date outside") << int(Marzo) << QDate(2021, 1, 1) << QDate(2021, 1, 31) << ""
                                        << ""
                                        << ""
                                        << "";
    // A date range with one end empty applies no date condition at all.
    QTest::newRow("one entry date empty drops the condition")
        << int(Marzo) << QDate(2021, 1, 1) << QDate() << ""
        << ""
        << ""
        << "Ana,Luis";
    // The quote and the comment marker are taken as literal name text and match nobody.
    QTest::newRow("a quote is just text") << int(Marzo) << QDate() << QDate() << "' or 1=1 --"
                                          << ""
                                          << ""
                                          << "";
}

void TestHistorico::filtroDePersonal() {
    QFETCH(int, liquidacion);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QString, nombres);
    QFETCH(QString, apellidos);
    QFETCH(QString, codigo);
    QFETCH(QString, listados);
    TdmSueldos& d = *base_->datos;
    // The filter's fields go in order: from, to, first names, surnames, code.
    THistoricoReglas(d).FiltrarPersonal(liquidacion, {desde, hasta, nombres, apellidos, codigo});
    QStringList nombresListados;
    // Reads NOMBRES row by row in the grid's own order, so the order of the rows is checked too.
    for (int fila = 0; fila < d.ibtbPersonal->rowCount(); ++fila)
        nombresListados << d.ibtbPersonal->value(fila, d.ibtbPersonal->columnIndex("NOMBRES")).toString();
    QCOMPARE(nombresListados.join(','), listados);
}

void TestHistorico::totalesPorTipo() {
    BaseLiquidacion& b = *base_;
    // The inserted lines get ids 901 and up, and each gets its own code X<id>.
    int id = 900;
    // By type: 1 goes to Remuneracion (1000), 2 to NoRemunerativo (50), and 3 and 6 to Descuento
    // (100 + 25 = 125); the amounts of types 5 and 9 (7 and 3) appear in none of the checked
    // totals.
    for (const auto& [tipo, importe] : std::initializer_list<std::pair<int, const char*>>{
             {1, "1000"}, {2, "50"}, {3, "100"}, {5, "7"}, {6, "25"}, {9, "3"}})
        Linea(b, {++id, Luis, Abril, Empresa, QStringLiteral("X%1").arg(id), tipo, QString(),
                  Numero(QString::fromLatin1(importe))});
    // A line with no amount adds nothing: Remuneracion stays 1000.00.
    Linea(b, {++id, Luis, Abril, Empresa, QStringLiteral("SIN"), 1, QString(), QVariant()});
    THistoricoReglas reglas(*b.datos);
    reglas.MostrarRecibo(Luis, Abril);
    // The totals are worked out from the grid that MostrarRecibo filled, not from the database.
    const TTotalesPorTipo totales = THistoricoReglas::CalcularTotalesRecibo(*b.datos->ibtbHistoricoRecibos);
    QCOMPARE(totales.Remuneracion.format(QStringLiteral("###,##0.00"), QLocale::c()), "1,000.00");
    QCOMPARE(totales.NoRemunerativo.format(QStringLiteral("###,##0.00"), QLocale::c()), "50.00");
    QCOMPARE(totales.Descuento.format(QStringLiteral("###,##0.00"), QLocale::c()), "125.00");
    QCOMPARE(totales.Asignacion.format(QStringLiteral("###,##0.00"), QLocale::c()), "0.00");
    // Total = 1000 + 50 − 125 = 925, with no Asignacion in this receipt.
    QCOMPARE(totales.Total().format(QStringLiteral("###,##0.00"), QLocale::c()), "925.00");
}

// Each line counts as the grid shows it, so the parts and the total read on screen agree: the
// stored lines carry four decimals, and summing those first would show a total a cent off.
void TestHistorico::losTotalesSumanLoQueSeMuestra() {
    BaseLiquidacion& b = *base_;
    int id = 900;
    // Type 4 counts as Asignacion and is added to the total.
    for (const auto& [tipo, importe] : std::initializer_list<std::pair<int, const char*>>{
             {1, "461251.0250"}, {3, "49215.4849"}, {4, "20500.0450"}})
        Linea(b, {++id, Luis, Abril, Empresa, QStringLiteral("X%1").arg(id), tipo, QString(),
                  Numero(QString::fromLatin1(importe))});
    THistoricoReglas(*b.datos).MostrarRecibo(Luis, Abril);
    const TTotalesPorTipo totales = THistoricoReglas::CalcularTotalesRecibo(*b.datos->ibtbHistoricoRecibos);
    const auto texto = [](data::Money m) { return m.format(QStringLiteral("###,##0.00"), QLocale::c()); };
    // Each part is rounded as shown: .0250 becomes .03, .4849 becomes .48 and .0450 becomes .05.
    QCOMPARE(texto(totales.Remuneracion), "461,251.03");
    QCOMPARE(texto(totales.Descuento), "49,215.48");
    QCOMPARE(texto(totales.Asignacion), "20,500.05");
    // 461,251.03 − 49,215.48 + 20,500.05 = 432,535.60; summing the four-decimal values first gives
    // 432,535.5851, which would show as .59.
    QCOMPARE(texto(totales.Total()), "432,535.60");
}

// A database made before the history read receipts by run gets the index when it is opened.
void TestHistorico::unaBaseAnteriorRecibeElIndice() {
    db::Connection& c = base_->base.connection();
    // Dropping the index recreates a database from before the index existed.
    esquema::EjecutarDdl(c, {QStringLiteral("drop index IX_RECIBOS_LIQUIDACION")});
    // A second pass checks that updating a database that already has the index still succeeds.
    for (int vez = 0; vez < 2; ++vez) {
        ActualizarEsquema(c);
        // The index lookup runs inside a transaction on the same connection.
        db::Transaction t(c);
        QVERIFY(esquema::ExisteIndice(t, QStringLiteral("IX_RECIBOS_LIQUIDACION")));
    }
}

// Builds a main without a GUI application; the moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHistorico)
#include "tst_historico.moc"
