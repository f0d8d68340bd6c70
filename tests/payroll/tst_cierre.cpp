// Closing a pay run and starting the next one against a real database: the run copies of the
// concepts, the garnishment balances and the association contributions of every employee of the
// run (also one deactivated while it was open), all or nothing, never twice, and the new run
// active for its own company only.
#include "payroll/cierreliquidacion.h"
#include "payroll/insercionporlotes.h"
#include "payroll/recibos.h"
#include "tests/payroll/cierreprueba.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Companies 1 and 2. Company 2 has its own active run 30, which no closing of company 1 may touch.
const int Empresa = 1;
const int OtraEmpresa = 2;
// An earlier, already closed run of company 1, in which Luis paid 300 of his garnishment.
const int Anterior = 5;
const int Liquidacion = 20;
const int LiquidacionOtraEmpresa = 30;
const int Ana = 10;
const int Luis = 11;
const int Eva = 12; // deactivated while the run was open
// Every history row records this moment: date 2024-04-02 and time 10:30.
const QDateTime Ahora(QDate(2024, 4, 2), QTime(10, 30));
// Period text and date range of the new run. PERIODO_DEPOSITADO keeps only its first 20
// characters, "Pago Mensual MARZO 2".
const TDatosNuevaLiquidacion Marzo{QStringLiteral("Pago Mensual MARZO 2024"), QDate(2024, 3, 1),
                                   QDate(2024, 3, 31)};

// Test literals use a dot as the decimal separator, so they are parsed in the C locale.
data::Money Dinero(const char* texto) {
    return *data::Money::fromString(QString::fromLatin1(texto), QLocale::c());
}

// True while a statement of another attachment is under way on the runs: the closing that waits
// for the row the other clerk holds (it waits already when it reads the run). Seen a moment early,
// the other clerk's commit only comes before the closing reads the run, with the same outcome.
bool EsperaUnaFila(db::Connection& monitor) {
    // Each call uses a fresh transaction that is committed at once. Firebird freezes the
    // monitoring tables for the life of a transaction, so every poll sees the current state.
    // current_connection excludes the monitor's own attachment.
    db::Transaction t(monitor);
    const int esperando =
        db::queryValue(t, QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 and "
                                         "MON$ATTACHMENT_ID <> current_connection and "
                                         "MON$SQL_TEXT containing 'LIQUIDACIONES'"))
            .toInt();
    t.commit();
    return esperando > 0;
}

} // namespace

class TestCierre : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cierraLaLiquidacionYCreaLaNueva();
    void elSaldoBajaDeLiquidacionEnLiquidacion();
    void elHistoricoRegistraLoQueMuestraElRecibo();
    void muchosEmpleadosPorLotes();
    void unaLiquidacionReactivadaSeReemplaza();
    void unCodigoRepetidoTomaElConceptoDeMenorClave();
    void unaLiquidacionCerradaNoSeCierraOtraVez();
    void otroUsuarioCierraLaMismaLiquidacion_data();
    void otroUsuarioCierraLaMismaLiquidacion();
    void sinLiquidacionActiva();
    void sinEmpresaActivaNoSeCreaNada();
    void unProblemaNoCambiaNada_data();
    void unProblemaNoCambiaNada();
    void textoPeriodo_data();
    void textoPeriodo();
    void anhosSinHuecos();
    void validarDatos_data();
    void validarDatos();
    void aporteEmpleador_data();
    void aporteEmpleador();

private:
    // Dumps one history table of a run in a stable order. "EMBAR" and "ASO" select their tables,
    // and any other text, such as "CONCEPTOS", dumps CONCEPTOS_LIQUIDACION.
    QStringList Historicos(const QString& tabla, int idLiquidacion);

    std::unique_ptr<BaseLiquidacion> base_;
};

void TestCierre::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    b.Empresa(Empresa);
    b.Empresa(OtraEmpresa, QStringLiteral("N"));
    // Keys of new runs come after every run of the fixture, as the program's own runs do.
    b.base.exec(QStringLiteral("set generator GEN_ID_LIQUIDACION to 100"));
    // Run 5 is closed and run 20 is company 1's active run. Run 30 is active for company 2 and
    // must stay so.
    b.Liquidacion(Anterior, Empresa, QStringLiteral("N"), QDate(2024, 2, 29));
    b.Liquidacion(Liquidacion, Empresa, QStringLiteral("S"), QDate(2024, 3, 1));
    b.Liquidacion(LiquidacionOtraEmpresa, OtraEmpresa, QStringLiteral("S"), QDate(2024, 3, 1));
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    b.Empleado(Eva, Empresa, QStringLiteral("6000"), QStringLiteral("Eva"), QStringLiteral("Solís"),
               QVariant(), QStringLiteral("N"));
    b.Empleado(13, OtraEmpresa, QStringLiteral("1"), QStringLiteral("Otro"));
    // The other company's concept of the same code has the lowest key: the run copy must still
    // name the run company's own.
    b.Concepto(1, QStringLiteral("10"), QStringLiteral("1"), tipolinea::Remunerativo, OtraEmpresa);
    b.Concepto(2, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    b.Concepto(5, QStringLiteral("30"), QStringLiteral("10# / 10"), tipolinea::Descuento, Empresa);

    // Garnishment totals of 1000, 1000 and 500. A first payment takes its balance from the total;
    // Luis's takes it from run 5's 700.
    EmbargoConMonto(b, 100, Ana, QStringLiteral("1000"), QStringLiteral("Pensión"));
    EmbargoConMonto(b, 101, Luis, QStringLiteral("1000"), QStringLiteral("Banco"));
    EmbargoConMonto(b, 102, Eva, QStringLiteral("500"), QStringLiteral("Tienda"));
    // Luis already paid 300 of his garnishment in the earlier run.
    b.base.exec(
        QStringLiteral("insert into HISTORICO_PAGOS_EMBAR (ID_PERSONAL, ID_LIQUIDACION, MONTO, ID_EMBARGO, "
                       "SALDO_ACTUAL) values (11, 5, 300, 101, 700)"));
    // ASO1 is 5 % employee and 3 % employer; ASO2 is 4 % and 6 %. These give the employer amounts
    // checked below.
    AsociacionConPorcentajes(b, QStringLiteral("ASO1"), Empresa, 5, 3);
    AsociacionConPorcentajes(b, QStringLiteral("ASO2"), Empresa, 4, 6);

    // Adds a receipt line of run 20 for company 1.
    const auto linea = [&b](int id, int personal, const char* item, int tipo, const char* formula,
                            const char* importe, const char* concepto) {
        Linea(b,
              {id, personal, Liquidacion, Empresa, QString::fromUtf8(item), tipo, QString::fromUtf8(formula),
               Numero(QString::fromLatin1(importe)), QString::fromUtf8(concepto)});
    };
    linea(201, Ana, "10", tipolinea::Remunerativo, "BASICO / 2", "5000", "Básico");
    linea(202, Ana, "30", tipolinea::Descuento, "10# / 10", "500", "Deducción");
    linea(203, Ana, "EMB", tipolinea::Embargo, "100", "250", "Pensión");
    linea(204, Ana, "ASO", tipolinea::Asociacion, "ASO1", "250", "ASO1");
    linea(211, Luis, "10", tipolinea::Remunerativo, "BASICO / 2", "4000", "Básico");
    linea(212, Luis, "EMB", tipolinea::Embargo, "101", "100", "Banco");
    // No concept has code 77. The closing must still copy this line, with concept 0.
    linea(213, Luis, "77", tipolinea::Asignacion, "75", "75", "Concepto borrado");
    linea(221, Eva, "10", tipolinea::Remunerativo, "BASICO / 2", "3000", "Básico");
    linea(222, Eva, "EMB", tipolinea::Embargo, "102", "50", "Tienda");
    linea(223, Eva, "ASO", tipolinea::Asociacion, "ASO2", "120", "ASO2");
    // A line of the other company's run. Closing run 20 must not copy it.
    Linea(b, {301, 13, LiquidacionOtraEmpresa, OtraEmpresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("1"), Numero(QStringLiteral("1")), QStringLiteral("Otro")});
}

void TestCierre::cleanup() {
    base_.reset();
}

QStringList TestCierre::Historicos(const QString& tabla, int idLiquidacion) {
    if (tabla == QLatin1String("EMBAR"))
        return Volcado(base_->base,
                       QStringLiteral("select ID_PERSONAL, ID_EMBARGO, MONTO, SALDO_ACTUAL, FECHA, HORA "
                                      "from HISTORICO_PAGOS_EMBAR where ID_LIQUIDACION = %1 "
                                      "order by ID_PERSONAL, ID_EMBARGO")
                           .arg(idLiquidacion));
    if (tabla == QLatin1String("ASO"))
        return Volcado(
            base_->base,
            QStringLiteral("select ID_PERSONAL, COD_ASOCIACION, PORC_APORTE_EMP, IMP_APORTE_EMP, "
                           "PORC_APORTE_EMPRE, IMP_APORTE_EMPRE, FECHA_HORA from HISTORICO_PAGOS_ASO "
                           "where ID_LIQUIDACION = %1 order by ID_PERSONAL, COD_ASOCIACION")
                .arg(idLiquidacion));
    return Volcado(base_->base,
                   QStringLiteral("select ID_CONCEPTO, ID_EMPRESA, ID_PERSONAL, CODIGO, DESCRIPCION, "
                                  "FORMULA, TIPO, QUINCENA, TIPO_SIJP, IMPRIMIR, TITULO_IMPRESION from "
                                  "CONCEPTOS_LIQUIDACION where ID_LIQUIDACION = %1 "
                                  "order by ID_PERSONAL, CODIGO")
                       .arg(idLiquidacion));
}

void TestCierre::cierraLaLiquidacionYCreaLaNueva() {
    // Activates the data first, so the test can see that the datasets the windows use are read
    // again after the closing.
    base_->Activar();
    TCierreLiquidacion cierre(*base_->datos);
    const TResultadoCierre hecho = cierre.NuevaLiquidacion(Liquidacion, Marzo, Ahora);

    QCOMPARE(hecho.IdLiquidacionCerrada, Liquidacion);
    QCOMPARE(hecho.IdLiquidacionNueva, 101);
    // Five copies: Ana's 10 and 30, Luis's 10 and 77, Eva's 10. Garnishment and association lines
    // are not copied as concepts; they become the 3 payments and 2 contributions counted below.
    QCOMPARE(hecho.ConceptosCopiados, 5);
    QCOMPARE(hecho.PagosEmbargo, 3);
    QCOMPARE(hecho.AportesAsociacion, 2);
    QVERIFY2(hecho.ErrorRefresco.isEmpty(), qPrintable(hecho.ErrorRefresco));

    // One copy per concept line of every employee, Eva's too; the concept of a code that is gone
    // is 0 with its period and kind 0.
    QCOMPARE(Historicos(QStringLiteral("CONCEPTOS"), Liquidacion),
             QStringList({QStringLiteral("2|1|10|10|Básico|BASICO / 2|1|2|3|S|Básico"),
                          QStringLiteral("5|1|10|30|Deducción|10# / 10|3|2|3|S|Deducción"),
                          QStringLiteral("2|1|11|10|Básico|BASICO / 2|1|2|3|S|Básico"),
                          QStringLiteral("0|1|11|77|Concepto borrado|75|4|0|0|S|Concepto borrado"),
                          QStringLiteral("2|1|12|10|Básico|BASICO / 2|1|2|3|S|Básico")}));
    // Each balance goes down by exactly the line's amount: from the total for a first payment,
    // from the earlier run's balance for Luis.
    QCOMPARE(Historicos(QStringLiteral("EMBAR"), Liquidacion),
             QStringList({QStringLiteral("10|100|250.0000|750.0000|2024-04-02|10:30:00.000"),
                          QStringLiteral("11|101|100.0000|600.0000|2024-04-02|10:30:00.000"),
                          QStringLiteral("12|102|50.0000|450.0000|2024-04-02|10:30:00.000")}));
    // 250 at 5 % was taken from 5000, the employer pays 3 % of it; 120 at 4 % from 3000, 6 % of it.
    QCOMPARE(Historicos(QStringLiteral("ASO"), Liquidacion),
             QStringList({QStringLiteral("10|ASO1|5|250.0000|3|150.0000|2024-04-02T10:30:00"),
                          QStringLiteral("12|ASO2|4|120.0000|6|180.0000|2024-04-02T10:30:00")}));

    // Closing run 20 sets its pay date to Ahora's date. Run 30 keeps everything. The new run gets
    // the Marzo range, its texts and identifier 0.
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ID_LIQUIDACION, ACTIVA, FECHA_DE_PAGO, FECHA_DESDE, "
                                            "FECHA_HASTA, PERIODO_LIQUIDADO, PERIODO_DEPOSITADO, "
                                            "COD_IDENTIFICADOR, ID_EMPRESA from LIQUIDACIONES "
                                            "where ID_LIQUIDACION in (20, 30, 101) order by ID_LIQUIDACION")),
        QStringList({QStringLiteral("20|N|2024-04-02|2024-03-01|2024-03-31|Marzo 2024|null|null|1"),
                     QStringLiteral("30|S|2024-03-01|2024-03-01|2024-03-31|Marzo 2024|null|null|2"),
                     QStringLiteral("101|S|2024-03-01|2024-03-01|2024-03-31|Pago Mensual MARZO 2024|"
                                    "Pago Mensual MARZO 2|0|1")}));
    // The new run is the active run of its company only.
    QCOMPARE(Volcado(base_->base, QStringLiteral("select ID_EMPRESA, LIQ_ACTIVA from EMPRESAS order by 1")),
             QStringList({QStringLiteral("1|101"), QStringLiteral("2|null")}));
    // The program's own lookup of the active run agrees with the EMPRESAS row.
    QCOMPARE(base_->datos->TraerLiquidacionActiva(), 101);
    // The receipt lines stay where they were.
    QCOMPARE(Volcado(base_->base, QStringLiteral("select count(*) from RECIBOS where ID_LIQUIDACION = 20")),
             QStringList(QStringLiteral("10")));
    // What the windows show was read again.
    QVERIFY(base_->datos->ibtbLiquidaciones->moveToKey(101));
    QCOMPARE(base_->datos->ibtbLiquidaciones->value(QStringLiteral("ACTIVA")).toString(),
             QStringLiteral("S"));
}

void TestCierre::elSaldoBajaDeLiquidacionEnLiquidacion() {
    TCierreLiquidacion cierre(*base_->datos);
    // The first closing creates run 101. It then gets garnishment lines and is closed in turn two
    // weeks later.
    const int nueva = cierre.NuevaLiquidacion(Liquidacion, Marzo, Ahora).IdLiquidacionNueva;
    Linea(*base_, {401, Ana, nueva, Empresa, QStringLiteral("EMB"), tipolinea::Embargo, QStringLiteral("100"),
                   Numero(QStringLiteral("250")), QStringLiteral("Pensión")});
    Linea(*base_, {402, Luis, nueva, Empresa, QStringLiteral("EMB"), tipolinea::Embargo,
                   QStringLiteral("101"), Numero(QStringLiteral("100")), QStringLiteral("Banco")});
    cierre.NuevaLiquidacion(nueva, Marzo, Ahora.addDays(15));

    // Ana's pension goes from 1000 to 750 in run 20 and to 500 in run 101. Each closing starts
    // from the balance of the previous run.
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ID_LIQUIDACION, SALDO_ACTUAL from HISTORICO_PAGOS_EMBAR "
                                            "where ID_EMBARGO = 100 order by ID_LIQUIDACION")),
        QStringList({QStringLiteral("20|750.0000"), QStringLiteral("101|500.0000")}));
    // Luis goes 1000, then 700 after run 5, 600 after run 20 and 500 after run 101.
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ID_LIQUIDACION, SALDO_ACTUAL from HISTORICO_PAGOS_EMBAR "
                                            "where ID_EMBARGO = 101 order by ID_LIQUIDACION")),
        QStringList(
            {QStringLiteral("5|700.0000"), QStringLiteral("20|600.0000"), QStringLiteral("101|500.0000")}));
}

// A receipt shows its lines in cents, and the history records what it showed: the garnishment's
// 250.005 was paid as 250.01, the contribution of 250.006 as 250.01 (taken from 5,000.20, so the
// employer's 3 % is 150.01), while the receipt lines keep their four decimals.
void TestCierre::elHistoricoRegistraLoQueMuestraElRecibo() {
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 250.005 where ID_RECIBOS = 203"));
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 250.006 where ID_RECIBOS = 204"));
    TCierreLiquidacion(*base_->datos).NuevaLiquidacion(Liquidacion, Marzo, Ahora);
    // 1000 minus the rounded 250.01 leaves a balance of 749.99.
    QCOMPARE(Historicos(QStringLiteral("EMBAR"), Liquidacion).value(0),
             QStringLiteral("10|100|250.0100|749.9900|2024-04-02|10:30:00.000"));
    QCOMPARE(Historicos(QStringLiteral("ASO"), Liquidacion).value(0),
             QStringLiteral("10|ASO1|5|250.0100|3|150.0100|2024-04-02T10:30:00"));
    QCOMPARE(Volcado(base_->base, QStringLiteral("select IMPORTE from RECIBOS where ID_RECIBOS in (203, 204) "
                                                 "order by ID_RECIBOS")),
             (QStringList{"250.0050", "250.0060"}));
}

// The history rows go to the server many at a time: more employees than one batch holds, and a
// last batch that is not full, all recorded with their own amounts.
void TestCierre::muchosEmpleadosPorLotes() {
    BaseLiquidacion& b = *base_;
    // Two full batches plus a last batch of 7, on top of the fixture's own rows.
    const int empleados = 2 * TInsercionPorLotes::FilasPorLote + 7;
    for (int i = 0; i < empleados; ++i) {
        const int id = 1000 + i;
        b.Empleado(id, Empresa, QStringLiteral("1000"), QStringLiteral("Empleado %1").arg(i));
        EmbargoConMonto(b, id, id, QStringLiteral("1000"), QStringLiteral("Embargo"));
        // Employee number i pays i + 1 of a garnishment of 1000 keyed by his own key.
        Linea(b, {2 * id, id, Liquidacion, Empresa, QStringLiteral("EMB"), tipolinea::Embargo,
                  QString::number(id), Numero(QString::number(i + 1)), QStringLiteral("Embargo")});
        Linea(b, {2 * id + 1, id, Liquidacion, Empresa, QStringLiteral("ASO"), tipolinea::Asociacion,
                  QStringLiteral("ASO1"), Numero(QStringLiteral("50")), QStringLiteral("ASO1")});
    }
    const TResultadoCierre hecho = TCierreLiquidacion(*b.datos).NuevaLiquidacion(Liquidacion, Marzo, Ahora);
    // The new employees plus the fixture's 3 garnishment payments and 2 contributions.
    QCOMPARE(hecho.PagosEmbargo, empleados + 3);
    QCOMPARE(hecho.AportesAsociacion, empleados + 2);

    const QStringList embargos = Historicos(QStringLiteral("EMBAR"), Liquidacion);
    QCOMPARE(embargos.size(), empleados + 3);
    // Rows are ordered by employee. Keys 10, 11 and 12 come first, so index 3 is employee 1000,
    // paying 1 and leaving 999.
    QCOMPARE(embargos.at(3), QStringLiteral("1000|1000|1.0000|999.0000|2024-04-02|10:30:00.000"));
    // The last employee, key 1000 + n - 1, pays n and leaves 1000 - n.
    QCOMPARE(embargos.last(), QStringLiteral("%1|%1|%2.0000|%3.0000|2024-04-02|10:30:00.000")
                                  .arg(1000 + empleados - 1)
                                  .arg(empleados)
                                  .arg(1000 - empleados));
    const QStringList aportes = Historicos(QStringLiteral("ASO"), Liquidacion);
    QCOMPARE(aportes.size(), empleados + 2);
    // 50 at 5 % comes from 1000, and the employer's 3 % of it is 30.
    QCOMPARE(aportes.last(),
             QStringLiteral("%1|ASO1|5|50.0000|3|30.0000|2024-04-02T10:30:00").arg(1000 + empleados - 1));
}

void TestCierre::unaLiquidacionReactivadaSeReemplaza() {
    TCierreLiquidacion cierre(*base_->datos);
    cierre.NuevaLiquidacion(Liquidacion, Marzo, Ahora);
    // The run history reactivates run 20 (only the flags change) and the clerk corrects Ana's
    // garnishment line before closing it again.
    base_->base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N'"));
    base_->base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'S' where ID_LIQUIDACION = 20"));
    base_->base.exec(QStringLiteral("update RECIBOS set IMPORTE = 300 where ID_RECIBOS = 203"));

    // The second closing of run 20 happens a day later, so its history rows carry 2024-04-03.
    const TResultadoCierre hecho = cierre.NuevaLiquidacion(Liquidacion, Marzo, Ahora.addDays(1));
    QCOMPARE(hecho.IdLiquidacionCerrada, Liquidacion);
    // The copies and contributions of the first closing are replaced, not added to: still 5 and 2.
    QCOMPARE(Historicos(QStringLiteral("CONCEPTOS"), Liquidacion).size(), 5);
    QCOMPARE(Historicos(QStringLiteral("ASO"), Liquidacion).size(), 2);
    // One payment per garnishment, from the balance before this run: the first closing's payment
    // is not counted again.
    QCOMPARE(Historicos(QStringLiteral("EMBAR"), Liquidacion),
             QStringList({QStringLiteral("10|100|300.0000|700.0000|2024-04-03|10:30:00.000"),
                          QStringLiteral("11|101|100.0000|600.0000|2024-04-03|10:30:00.000"),
                          QStringLiteral("12|102|50.0000|450.0000|2024-04-03|10:30:00.000")}));
}

void TestCierre::unCodigoRepetidoTomaElConceptoDeMenorClave() {
    // Two more company 1 concepts with code 30, keys 3 and 7, besides key 5. Key 3 is the lowest,
    // and the duplicates do not multiply the copies.
    base_->Concepto(3, QStringLiteral("30"), QStringLiteral("1"), tipolinea::Descuento, Empresa);
    base_->Concepto(7, QStringLiteral("30"), QStringLiteral("2"), tipolinea::Descuento, Empresa);
    QCOMPARE(TCierreLiquidacion(*base_->datos).NuevaLiquidacion(Liquidacion, Marzo, Ahora).ConceptosCopiados,
             5);
    QCOMPARE(Volcado(base_->base,
                     QStringLiteral("select ID_CONCEPTO from CONCEPTOS_LIQUIDACION where CODIGO = '30'")),
             QStringList(QStringLiteral("3")));
}

void TestCierre::unaLiquidacionCerradaNoSeCierraOtraVez() {
    TCierreLiquidacion cierre(*base_->datos);
    // CerrarLiquidacion closes the run without creating a new one. Its first call records the 3
    // garnishment payments.
    QCOMPARE(cierre.CerrarLiquidacion(Liquidacion, Ahora).PagosEmbargo, 3);
    const QStringList antes = VolcadoCompleto(base_->base);
    try {
        // Closing the same run again must throw, and the full dump shows it changed nothing.
        cierre.CerrarLiquidacion(Liquidacion, Ahora.addDays(1));
        QFAIL("a closed run was closed again");
    } catch (const ECierreLiquidacion& e) {
        QCOMPARE(e.Mensaje(),
                 QStringLiteral("La liquidación Marzo 2024 ya fue cerrada; no se modificó nada."));
    }
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

// Another clerk's closing holds the run while this one closes it too: when his closing is
// committed meanwhile, this one says the run was closed by another clerk; while it is still
// under way, that another clerk is working with it. Nothing of this closing is written.
void TestCierre::otroUsuarioCierraLaMismaLiquidacion_data() {
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("committed meanwhile")
        << true << "La liquidación Marzo 2024 ya fue cerrada; no se modificó nada.";
    QTest::newRow("still under way")
        << false
        << "Otro usuario está trabajando con las liquidaciones de la empresa en este momento; no se "
           "modificó nada.\nEspere a que termine y vuelva a intentarlo.";
}

void TestCierre::otroUsuarioCierraLaMismaLiquidacion() {
    QFETCH(bool, confirma);
    QFETCH(QString, mensaje);
    // A second attachment updates run 20 without committing, so it holds that row's lock.
    db::Connection otro;
    otro.attach(base_->base.options());
    db::Transaction cerrando(otro);
    db::Statement(cerrando, QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 20"))
        .execute();
    const QStringList antes = Historicos(QStringLiteral("CONCEPTOS"), Liquidacion);
    // The other clerk commits while this closing waits for the run's row, not before it has got
    // there, however long the closing takes on a busy machine.
    std::atomic<bool> terminado = false;
    // When confirma is set, the thread polls until the closing is seen waiting on the runs, then
    // commits. When it is not set, the thread returns at once, and the lock stays held until after
    // the closing returns, so the closing has to end on its own. terminado stops the polling if
    // the closing finished without ever waiting.
    std::thread otroUsuario([&] {
        if (!confirma)
            return;
        db::Connection monitor;
        monitor.attach(base_->base.options());
        // The pause paces the polling only: the commit follows the state, however long it takes.
        while (!terminado && !EsperaUnaFila(monitor))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cerrando.commit();
    });
    QString obtenido;
    try {
        TCierreLiquidacion(*base_->datos).CerrarLiquidacion(Liquidacion, Ahora);
    } catch (const ECierreLiquidacion& e) {
        obtenido = e.Mensaje();
    }
    terminado = true;
    otroUsuario.join();
    // In the row that does not commit, the other transaction is still open and is rolled back
    // here, after join, once no thread uses it.
    if (cerrando.isActive())
        cerrando.rollback();
    QCOMPARE(obtenido, mensaje);
    QCOMPARE(Historicos(QStringLiteral("CONCEPTOS"), Liquidacion), antes);
}

void TestCierre::sinLiquidacionActiva() {
    base_->base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 20"));
    // A key of 0 means there is no run to close. Only the new run is created, with nothing copied
    // for run 20.
    const TResultadoCierre hecho = TCierreLiquidacion(*base_->datos).NuevaLiquidacion(0, Marzo, Ahora);
    QCOMPARE(hecho.IdLiquidacionCerrada, 0);
    QCOMPARE(hecho.IdLiquidacionNueva, 101);
    QCOMPARE(Historicos(QStringLiteral("CONCEPTOS"), Liquidacion), QStringList());
    QCOMPARE(
        Volcado(base_->base, QStringLiteral("select ACTIVA from LIQUIDACIONES where ID_LIQUIDACION = 101")),
        QStringList(QStringLiteral("S")));
}

void TestCierre::sinEmpresaActivaNoSeCreaNada() {
    // With no active company, nothing may be created, not even the new run.
    base_->base.exec(QStringLiteral("update EMPRESAS set EMPRESA_ACTIVA = 'N'"));
    const QStringList antes = VolcadoCompleto(base_->base);
    QVERIFY_THROWS_EXCEPTION(ECierreLiquidacion,
                             TCierreLiquidacion(*base_->datos).NuevaLiquidacion(Liquidacion, Marzo, Ahora));
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

void TestCierre::unProblemaNoCambiaNada_data() {
    QTest::addColumn<QString>("preparacion");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("association with a zero employee percentage")
        << "update ASOCIACIONES_SOLIDARISTAS set PORC_APORTE_EMP = 0 where COD_ASOCIACION = 'ASO2';"
        << "Empleado E12 Eva Mora Solís: la asociación solidarista \"ASO2\" (código ASO2) no tiene un "
           "porcentaje "
           "de aporte del empleado mayor que cero.";
    QTest::newRow("association that is gone")
        << "delete from ASOCIACIONES_SOLIDARISTAS where COD_ASOCIACION = 'ASO1';"
        << "Empleado E10 Ana Mora Solís: la asociación solidarista \"ASO1\" (código ASO1) ya no existe.";
    QTest::newRow("garnishment key that is not a number")
        << "update RECIBOS set FORMULA = 'cien' where ID_RECIBOS = 212;"
        << "Empleado E11 Luis Mora Solís: la línea de embargo \"Banco\" no indica qué embargo paga (\"cien\" "
           "no es "
           "una clave de embargo).";
    QTest::newRow("garnishment line without amount")
        << "update RECIBOS set IMPORTE = null where ID_RECIBOS = 222;"
        << "Empleado E12 Eva Mora Solís: la línea de embargo \"Tienda\" no tiene importe.";
    QTest::newRow("garnishment without total or payments")
        << "delete from EMBARGOS_EMPLEADOS where ID_EMBARGO = 100;"
        << "Empleado E10 Ana Mora Solís: el embargo \"Pensión\" (clave 100) ya no existe y no tiene pagos "
           "anteriores "
           "de los que tomar el saldo.";
    // Receipts an earlier version let double: the database's rule, which refuses them now, is set
    // aside while they are written.
    const QString doblar = QStringLiteral("alter trigger RECIBOS_LIQUIDACION_ACTIVA inactive;\n%1\n"
                                          "alter trigger RECIBOS_LIQUIDACION_ACTIVA active;");
    // The same concept is inserted twice for Ana, with key 205 next to the fixture's 202.
    QTest::newRow("concept twice in one receipt")
        << doblar.arg(
               "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, "
               "CONCEPTO, FORMULA, IMPORTE, TIPO) values (205, 10, 20, 1, '30', 'Deducción', '1', 1, 3);")
        << "no se modificó nada.\n\nEmpleado E10 Ana Mora Solís: el concepto 30 está 2 veces en el recibo.";
    // One line for the receipt, not one per concept.
    QTest::newRow("a receipt copied twice over itself")
        << doblar.arg(
               "set term ^ ;\n"
               "execute block as declare i integer = 1; begin while (i <= 7) do begin "
               "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
               "FORMULA, IMPORTE, TIPO) select 600 + 10 * :i + r, 11, 20, 1, 'C' || :i, 'Copia', '1', 1, 3 "
               "from (select 1 as r from rdb$database union all select 2 from rdb$database); "
               "i = i + 1; end end^\nset term ; ^")
        << "no se modificó nada.\n\nEmpleado E11 Luis Mora Solís: 7 conceptos están más de una vez en el "
           "recibo (C1, C2, C3, C4, C5 y 2 más); quite las líneas repetidas.";
    // Past the first receipts the message counts the rest.
    QTest::newRow("twenty doubled receipts")
        << doblar.arg(
               "set term ^ ;\n"
               "execute block as declare i integer = 1; begin while (i <= 20) do begin "
               "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, CONCEPTO, "
               "FORMULA, IMPORTE, TIPO) select 700 + 2 * :i + r, 1000 + :i, 20, 1, '10', 'Básico', '1', 1, 1 "
               "from (select 0 as r from rdb$database union all select 1 from rdb$database); "
               "i = i + 1; end end^\nset term ; ^")
        << "no se modificó nada.\n\nEmpleado con clave 1001: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1002: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1003: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1004: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1005: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1006: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1007: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1008: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1009: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1010: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1011: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1012: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1013: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1014: el concepto 10 está 2 veces en el recibo.\n"
           "Empleado con clave 1015: el concepto 10 está 2 veces en el recibo.\n"
           "… y 5 problemas más.";
    // The last write of the closing fails in the database: everything before it is undone too.
    QTest::newRow("database failure while writing")
        << "create exception E_PRUEBA 'El disco está lleno';\n"
           "set term ^ ;\n"
           "create trigger HISTORICO_PAGOS_ASO_PRUEBA for HISTORICO_PAGOS_ASO before insert as "
           "begin exception E_PRUEBA; end^\n"
           "set term ; ^"
        << "El disco está lleno";
}

void TestCierre::unProblemaNoCambiaNada() {
    QFETCH(QString, preparacion);
    QFETCH(QString, esperado);
    // The scripts change the statement terminator with set term, so they go through the script
    // runner rather than exec.
    base_->base.connection().executeScript(preparacion);
    // The snapshot is taken after the preparation, so only the closing's own changes would differ.
    const QStringList antes = VolcadoCompleto(base_->base);

    QString mensaje;
    try {
        TCierreLiquidacion(*base_->datos).NuevaLiquidacion(Liquidacion, Marzo, Ahora);
        QFAIL("the closing went through");
    } catch (const ECierreLiquidacion& e) {
        mensaje = e.Mensaje();
        // A refusal of the closing starts with this fixed sentence and ends with the problems. A
        // failure from the database arrives as db::Error with the server's message.
        QVERIFY(mensaje.startsWith(
            QStringLiteral("No se puede cerrar la liquidación actual; no se modificó nada.")));
    } catch (const db::Error& e) {
        mensaje = e.message();
    }
    QVERIFY2(mensaje.endsWith(esperado), qPrintable(mensaje));
    QCOMPARE(VolcadoCompleto(base_->base), antes);
    // Run 20 is still the active run after the failure.
    QCOMPARE(base_->datos->TraerLiquidacionActiva(), Liquidacion);
}

void TestCierre::textoPeriodo_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("texto");

    // Months are zero-based: 0 is ENERO and 11 is DICIEMBRE.
    QTest::newRow("weekly, January") << int(TCierreLiquidacion::PagoSemanal) << 0
                                     << "Pago Semanal ENERO 2024";
    QTest::newRow("monthly, March") << int(TCierreLiquidacion::PagoMensual) << 2 << "Pago Mensual MARZO 2024";
    QTest::newRow("other, September")
        << int(TCierreLiquidacion::OtrosPagos) << 8 << "Otro Tipo de Pago SEPTIEMBRE 2024";
    QTest::newRow("fortnightly, December")
        << int(TCierreLiquidacion::PagoQuincenal) << 11 << "Pago Quincenal DICIEMBRE 2024";
    // -1 leaves the month text empty, which leaves two spaces between the kind and the year.
    QTest::newRow("no month chosen") << int(TCierreLiquidacion::PagoBisemanal) << -1
                                     << "Pago Bisemanal  2024";
}

void TestCierre::textoPeriodo() {
    QFETCH(int, tipo);
    QFETCH(int, mes);
    QFETCH(QString, texto);
    QCOMPARE(TCierreLiquidacion::TextoPeriodo(tipo, mes, QStringLiteral("2024")), texto);
}

void TestCierre::anhosSinHuecos() {
    // From five years before the given year to one after it, with no year missing.
    QCOMPARE(TCierreLiquidacion::AnhosPeriodo(2025),
             QStringList({QStringLiteral("2020"), QStringLiteral("2021"), QStringLiteral("2022"),
                          QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025"),
                          QStringLiteral("2026")}));
}

void TestCierre::validarDatos_data() {
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("anho");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("mensaje");

    const QDate desde(2024, 3, 1);
    // An empty string means the data are accepted.
    QTest::newRow("good") << 2 << "2024" << desde << QString();
    // Hasta is valid here (2024-03-31), so only the missing month can cause the message.
    QTest::newRow("no month") << -1 << "2024" << desde.addDays(30)
                              << "Elija el mes del período pagado, de 01 a 12.";
    QTest::newRow("year with letters")
        << 2 << "20x4" << desde << "Escriba el año del período pagado con sus cuatro cifras.";
    QTest::newRow("short year") << 2 << "24" << desde
                                << "Escriba el año del período pagado con sus cuatro cifras.";
    QTest::newRow("to before from") << 2 << "2024" << desde.addDays(-1)
                                    << "La fecha Hasta no puede ser anterior a la fecha Desde.";
}

void TestCierre::validarDatos() {
    QFETCH(int, mes);
    QFETCH(QString, anho);
    QFETCH(QDate, hasta);
    QFETCH(QString, mensaje);
    // Desde is fixed at 2024-03-01 for every row.
    QCOMPARE(TCierreLiquidacion::ValidarDatos(mes, anho, QDate(2024, 3, 1), hasta), mensaje);
}

void TestCierre::aporteEmpleador_data() {
    QTest::addColumn<QString>("aporte");
    QTest::addColumn<int>("empleado");
    QTest::addColumn<int>("empleador");
    QTest::addColumn<QString>("esperado");

    // 5000 at 5 % comes from 100000, and 3 % of that is 3000.
    QTest::newRow("5000 at 5 %, employer 3 %") << "5000" << 5 << 3 << "3000";
    // 333.33 / 0.07 = 4761.857142... is 4761.8571; 3 % of it is 142.855713, 142.8557.
    QTest::newRow("each step rounded") << "333.33" << 7 << 3 << "142.8557";
    // A zero employer percentage gives 0 whatever the employee's contribution.
    QTest::newRow("employer pays nothing") << "250" << 5 << 0 << "0";
}

void TestCierre::aporteEmpleador() {
    QFETCH(QString, aporte);
    QFETCH(int, empleado);
    QFETCH(int, empleador);
    QFETCH(QString, esperado);
    // Both sides are Money values, so the comparison is between amounts and not between texts.
    QCOMPARE(TCierreLiquidacion::AporteEmpleador(Dinero(qPrintable(aporte)), empleado, empleador),
             Dinero(qPrintable(esperado)));
}

// No widgets are needed here: the closing and the datasets run without a GUI.
QTEST_GUILESS_MAIN(TestCierre)
#include "tst_cierre.moc"
