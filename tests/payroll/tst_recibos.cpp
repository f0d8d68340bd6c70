// The rules of a receipt against a real database, without a window: the road of one request
// (lines added, each computed by the formula engine and stored, the four totals), the lines the
// engine cannot compute, the lines that are never computed, and what may not be added twice.
#include "payroll/recibos.h"
#include "tests/payroll/liquidacionprueba.h"

#include <QtTest>

#include <tuple>

namespace {

const int Empresa = 1;
const int OtraEmpresa = 2;
const int Liquidacion = 20;
const int Ana = 10;
const int Luis = 11;
const TClaveRecibo ReciboAna{Ana, Liquidacion, Empresa};

TEntornoFormulas Entorno() {
    return BaseLiquidacion::Entorno();
}

data::Money Dinero(const char* texto) {
    return *data::Money::fromString(QString::fromLatin1(texto), QLocale::c());
}

} // namespace

class TestRecibos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void caminoDeUnaSolicitud();
    void unaFormulaErroneaNoDetieneLasDemas();
    void unImporteGuardadoSobreviveAlRecalculo();
    void cadaImporteEnSuLineaEnUnReciboLargo();
    void lineasQueNoSeCalculan();
    void loQueNoSeAgregaDosVeces();
    void textosLargosSeRecortanAlAnchoDeLaLinea();
    void totales_data();
    void totales();
    void blanquearBorraSoloEseRecibo();
    void unRecalculoFallidoNoDejaNada();
    void variosRecibosSeguidosDanLosImportesDeSiempre();
    void loEditadoEntreDosCalculosSeVe();
    void cincoAniosDeHistoriaCuestanLoQueUno();
    void listasDeLaVentana();
    void lecturas_data();
    void lecturas();

private:
    TConceptoRecibo Concepto(int id) const;
    // ID_RECIBOS of Ana's line with that item.
    int IdLinea(const QString& item);
    // A line whose item is its key; without a formula, FORMULA is null.
    void Linea(int id, int tipo, const QVariant& importe, const TClaveRecibo& recibo = ReciboAna,
               const QString& formula = QString());

    std::unique_ptr<BaseLiquidacion> base_;
    std::unique_ptr<TReglasRecibo> reglas_;
};

void TestRecibos::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestRecibos::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    base_->Empresa(Empresa);
    base_->Empresa(OtraEmpresa, QStringLiteral("N"));
    base_->Liquidacion(Liquidacion, Empresa);
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"), QVariant());
    // The salary tax has the lowest key, so the database's order would compute it before the
    // gross it is taken on.
    base_->Concepto(1, QStringLiteral("90"), QStringLiteral("IMPUESTO_SALARIO"), tipolinea::Descuento,
                    Empresa);
    base_->Concepto(2, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    base_->Concepto(3, QStringLiteral("11"), QStringLiteral("CAN * 100"), tipolinea::Remunerativo, Empresa);
    base_->Concepto(4, QStringLiteral("40"), QStringLiteral("IMP * 2"), tipolinea::Asignacion, Empresa);
    base_->Concepto(5, QStringLiteral("30"), QStringLiteral("10# / 10"), tipolinea::Descuento, Empresa);
    base_->Concepto(6, QStringLiteral("20"), QStringLiteral("100"), tipolinea::NoRemunerativo, Empresa);
    base_->Concepto(7, QStringLiteral("50"), QStringLiteral("HORAS_EXTRA * 2"), tipolinea::Remunerativo,
                    Empresa);
    base_->Concepto(8, QStringLiteral("60"), QStringLiteral("BASICO"), tipolinea::ParaCalculos, Empresa);
    base_->Concepto(9, QStringLiteral("1"), QStringLiteral("1"), tipolinea::Remunerativo, Empresa);
    base_->Concepto(10, QStringLiteral("5"), QStringLiteral("5"), tipolinea::Remunerativo, Empresa);
    reglas_ = std::make_unique<TReglasRecibo>(*base_->datos, Entorno());
}

void TestRecibos::cleanup() {
    reglas_.reset();
    base_.reset();
}

TConceptoRecibo TestRecibos::Concepto(int id) const {
    const auto concepto = reglas_->Concepto(id);
    if (!concepto)
        qFatal("No existe el concepto %d", id);
    return *concepto;
}

int TestRecibos::IdLinea(const QString& item) {
    db::Transaction lectura(base_->base.connection());
    return db::queryValue(
               lectura,
               QStringLiteral("select ID_RECIBOS from RECIBOS where ID_PERSONAL = :p and ITEM = :item"),
               {{QStringLiteral("p"), Ana}, {QStringLiteral("item"), item}})
        .toInt();
}

void TestRecibos::Linea(int id, int tipo, const QVariant& importe, const TClaveRecibo& recibo,
                        const QString& formula) {
    base_->base.exec(
        QStringLiteral(
            "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, TIPO, "
            "FORMULA, IMPORTE) values (:id, :p, :l, :e, :item, :tipo, :formula, :importe)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("p"), recibo.IdPersonal},
         {QStringLiteral("l"), recibo.IdLiquidacion},
         {QStringLiteral("e"), recibo.IdEmpresa},
         {QStringLiteral("item"), QString::number(id)},
         {QStringLiteral("tipo"), tipo},
         {QStringLiteral("formula"), formula.isEmpty() ? QVariant() : QVariant(formula)},
         {QStringLiteral("importe"), importe}});
}

void TestRecibos::caminoDeUnaSolicitud() {
    // Added in an order that puts the tax and the reference before what they depend on.
    for (int id : {1, 5, 4, 6, 2})
        QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(id), 0, Dinero(id == 4 ? "250" : "0")) > 0);
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(3), 3, data::Money()) > 0);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("null"));

    const TResultadoCalculo calculo = reglas_->RecalcularRecibo(ReciboAna);
    QCOMPARE(calculo.Calculadas, 6);
    QVERIFY(calculo.Fallos.empty());

    const std::pair<const char*, const char*> esperados[] = {
        {"10", "5000.0000"}, // a plain formula: BASICO / 2
        {"11", "300.0000"},  // CAN: 3 * 100
        {"40", "500.0000"},  // IMP: 250 * 2
        {"30", "500.0000"},  // a reference: (BASICO / 2) / 10
        {"20", "100.0000"},  // non-remunerative, not part of the gross
        {"90", "30.0000"},   // 10 % of the gross above 5000: (5000 + 300 - 5000) * 10 %
    };
    for (const auto& [item, importe] : esperados)
        QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QString::fromLatin1(item)),
                 QString::fromLatin1(importe));

    const TTotalesRecibo totales = reglas_->CalcularTotales(ReciboAna);
    QCOMPARE(totales.Remuneracion, Dinero("5400"));
    QCOMPARE(totales.Descuentos, Dinero("530"));
    QCOMPARE(totales.Asignaciones, Dinero("500"));
    QCOMPARE(totales.Neto, Dinero("5370"));
}

void TestRecibos::unaFormulaErroneaNoDetieneLasDemas() {
    for (int id : {1, 7, 2})
        QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(id), 0, data::Money()) > 0);

    TResultadoCalculo calculo = reglas_->RecalcularRecibo(ReciboAna);
    QCOMPARE(calculo.Calculadas, 2);
    QCOMPARE(calculo.Fallos.size(), std::size_t(1));
    const TFalloCalculo fallo = calculo.Fallos.front();
    QCOMPARE(fallo.Item, QStringLiteral("50"));
    QCOMPARE(fallo.Mensaje, QStringLiteral("Idententificador no definido \"HORAS_EXTRA\""));
    QVERIFY(TReglasRecibo::MensajeFallos(calculo.Fallos).contains(QStringLiteral("50 - CONCEPTO 50: ")));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("50")), QStringLiteral("null"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("5000.0000"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("90")), QStringLiteral("0.0000"));

    // The next recalculation tries the line again, and only that one.
    calculo = reglas_->RecalcularRecibo(ReciboAna);
    QCOMPARE(calculo.Calculadas, 0);
    QCOMPARE(calculo.Fallos.size(), std::size_t(1));

    // On request the line fails the same way and stays without amount.
    const auto falloLinea = reglas_->CalcularLinea(IdLinea(QStringLiteral("50")));
    QVERIFY(falloLinea.has_value());
    QCOMPARE(falloLinea->Mensaje, fallo.Mensaje);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("50")), QStringLiteral("null"));
}

void TestRecibos::unImporteGuardadoSobreviveAlRecalculo() {
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(2), 0, data::Money()) > 0);
    reglas_->RecalcularRecibo(ReciboAna);
    base_->base.exec(QStringLiteral("update PERSONAL set BASICO = 20000 where ID_PERSONAL = 10"));

    QCOMPARE(reglas_->RecalcularRecibo(ReciboAna).Calculadas, 0);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("5000.0000"));

    QVERIFY(!reglas_->CalcularLinea(IdLinea(QStringLiteral("10"))).has_value());
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("10000.0000"));
}

void TestRecibos::cadaImporteEnSuLineaEnUnReciboLargo() {
    // More lines than one request writes, mixed with lines that keep their amounts: an embargo
    // line, and lines whose amount is already there. Luis's receipt and Ana's line of another
    // company in the same run are left alone.
    QStringList esperados;
    for (int n = 1; n <= 75; ++n) {
        const bool guardado = n % 5 == 0;
        Linea(3000 + n, tipolinea::Remunerativo, guardado ? Numero(QString::number(1000 + n)) : QVariant(),
              ReciboAna, QStringLiteral("%1 * 3").arg(n));
        esperados << QStringLiteral("%1 %2.0000").arg(3000 + n).arg(guardado ? 1000 + n : 3 * n);
    }
    Linea(3100, tipolinea::Embargo, Numero(QStringLiteral("75.5")), ReciboAna, QStringLiteral("101"));
    esperados << QStringLiteral("3100 75.5000");
    Linea(3101, tipolinea::Remunerativo, QVariant(), {Luis, Liquidacion, Empresa}, QStringLiteral("7"));
    Linea(3102, tipolinea::Remunerativo, QVariant(), {Ana, Liquidacion, OtraEmpresa}, QStringLiteral("8"));
    esperados << QStringLiteral("3101 null") << QStringLiteral("3102 null");

    const TResultadoCalculo calculo = reglas_->RecalcularRecibo(ReciboAna);
    QCOMPARE(calculo.Calculadas, 60);
    QVERIFY(calculo.Fallos.empty());

    QStringList importes;
    db::Transaction lectura(base_->base.connection());
    db::Statement leer(lectura,
                       QStringLiteral("select ID_RECIBOS, IMPORTE from RECIBOS order by ID_RECIBOS"));
    leer.open();
    while (leer.next())
        importes << leer.value(0).toString() + QLatin1Char(' ') +
                        (leer.value(1).isNull() ? QStringLiteral("null")
                                                : leer.value(1).value<db::Numeric>().toString());
    QCOMPARE(importes, esperados);
}

void TestRecibos::lineasQueNoSeCalculan() {
    base_->Asociacion(QStringLiteral("A1"), Empresa, 5, QStringLiteral("Asociación Uno"));
    base_->base.exec(
        QStringLiteral("update PERSONAL set COD_ASOCIACION_SOLID = 'A1' where ID_PERSONAL = 10"));
    base_->Embargo(3, Ana, QStringLiteral("75.50"), QStringLiteral("Pensión"));

    const int paraCalculo = reglas_->AgregarParaCalculo(ReciboAna, Concepto(8));
    QVERIFY(paraCalculo > 0);
    const TEmbargoRecibo embargo = reglas_->Embargos().front();
    const int lineaEmbargo = reglas_->AgregarEmbargo(ReciboAna, embargo);
    QVERIFY(lineaEmbargo > 0);
    const TAsociacionRecibo asociacion = reglas_->Asociaciones().front();
    QCOMPARE(asociacion.ImpAporte, Dinero("500"));
    QVERIFY(reglas_->AgregarAsociacion(ReciboAna, asociacion) > 0);

    QCOMPARE(reglas_->RecalcularRecibo(ReciboAna).Calculadas, 0);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("60")), QStringLiteral("0.0000"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("EMB")), QStringLiteral("75.5000"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("ASO")), QStringLiteral("500.0000"));
    QVERIFY(!reglas_->CalcularLinea(lineaEmbargo).has_value());
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("EMB")), QStringLiteral("75.5000"));

    TTotalesRecibo totales = reglas_->CalcularTotales(ReciboAna);
    QCOMPARE(totales.Descuentos, Dinero("575.5"));
    QCOMPARE(totales.Remuneracion, data::Money());
    QCOMPARE(totales.Neto, Dinero("-575.5"));

    // On request a line for calculations is computed, and still counts nowhere.
    QVERIFY(!reglas_->CalcularLinea(paraCalculo).has_value());
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("60")), QStringLiteral("10000.0000"));
    totales = reglas_->CalcularTotales(ReciboAna);
    QCOMPARE(totales.Neto, Dinero("-575.5"));

    db::Transaction lectura(base_->base.connection());
    QCOMPARE(db::queryValue(lectura,
                            QStringLiteral("select IMPRIMIR || '/' || TIPO || '/' || FORMULA from RECIBOS "
                                           "where ID_RECIBOS = :id"),
                            {{QStringLiteral("id"), paraCalculo}})
                 .toString(),
             QStringLiteral("N/5/BASICO"));
    QCOMPARE(db::queryValue(lectura,
                            QStringLiteral("select IMPRIMIR || '/' || TIPO || '/' || FORMULA || '/' || "
                                           "CONCEPTO from RECIBOS where ID_RECIBOS = :id"),
                            {{QStringLiteral("id"), lineaEmbargo}})
                 .toString(),
             QStringLiteral("S/6/3/Pensión"));
}

// A print title (150) and a garnishment description (200) are wider than the line's text (100).
void TestRecibos::textosLargosSeRecortanAlAnchoDeLaLinea() {
    const QString largo = QStringLiteral("Ñandú ").repeated(40).left(200);
    base_->Embargo(5, Ana, QStringLiteral("10"), largo);
    TConceptoRecibo concepto = Concepto(2);
    concepto.TituloImpresion = largo.left(150);
    const int lineaConcepto = reglas_->AgregarConcepto(ReciboAna, concepto, 0, data::Money());
    const int lineaEmbargo = reglas_->AgregarEmbargo(ReciboAna, reglas_->Embargos().front());
    QVERIFY(lineaConcepto > 0);
    QVERIFY(lineaEmbargo > 0);
    db::Transaction lectura(base_->base.connection());
    for (const int id : {lineaConcepto, lineaEmbargo})
        QCOMPARE(db::queryValue(lectura,
                                QStringLiteral("select CONCEPTO from RECIBOS where ID_RECIBOS = :id"),
                                {{QStringLiteral("id"), id}})
                     .toString(),
                 largo.left(100));
}

void TestRecibos::loQueNoSeAgregaDosVeces() {
    base_->Embargo(5, Ana, QStringLiteral("10"), QStringLiteral("Embargo cinco"));
    base_->Asociacion(QStringLiteral("A1"), Empresa, 5, QStringLiteral("Asociación Uno"));
    base_->base.exec(QStringLiteral("update PERSONAL set COD_ASOCIACION_SOLID = 'A1'"));

    // Code 1 is not code 10.
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(2), 0, data::Money()) > 0);
    QVERIFY(!reglas_->ExisteConcepto(ReciboAna, QStringLiteral("1")));
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(9), 0, data::Money()) > 0);
    QVERIFY(reglas_->ExisteConcepto(ReciboAna, QStringLiteral("10")));
    QCOMPARE(reglas_->AgregarConcepto(ReciboAna, Concepto(2), 0, data::Money()), 0);
    QCOMPARE(reglas_->AgregarParaCalculo(ReciboAna, Concepto(2)), 0);

    // A concept line whose formula is "5" is not garnishment 5.
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(10), 0, data::Money()) > 0);
    const TEmbargoRecibo embargo = reglas_->Embargos().front();
    QVERIFY(!reglas_->ExisteEmbargo(ReciboAna, 5));
    QVERIFY(reglas_->AgregarEmbargo(ReciboAna, embargo) > 0);
    QCOMPARE(reglas_->AgregarEmbargo(ReciboAna, embargo), 0);

    const TAsociacionRecibo asociacion = reglas_->Asociaciones().front();
    QVERIFY(reglas_->AgregarAsociacion(ReciboAna, asociacion) > 0);
    QCOMPARE(reglas_->AgregarAsociacion(ReciboAna, asociacion), 0);

    // Another employee's receipt is another receipt; no employee, no line.
    const TClaveRecibo reciboLuis{Luis, Liquidacion, Empresa};
    QVERIFY(reglas_->AgregarConcepto(reciboLuis, Concepto(2), 0, data::Money()) > 0);
    QCOMPARE(reglas_->AgregarConcepto({0, Liquidacion, Empresa}, Concepto(5), 0, data::Money()), 0);
    QCOMPARE(reglas_->CantidadLineas(ReciboAna), 5);
    QCOMPARE(reglas_->CantidadLineas(reciboLuis), 1);
}

void TestRecibos::totales_data() {
    QTest::addColumn<QList<int>>("tipos");
    QTest::addColumn<QStringList>("importes");  // "" for a line without amount
    QTest::addColumn<QStringList>("esperados"); // remuneration, deductions, allowances, net

    QTest::newRow("empty receipt") << QList<int>{} << QStringList{} << QStringList{"0", "0", "0", "0"};
    QTest::newRow("only non-remunerative lines")
        << QList<int>{2, 2} << QStringList{"100.25", "50"} << QStringList{"150.25", "0", "0", "150.25"};
    QTest::newRow("every kind") << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                << QStringList{"1000", "200", "100", "50", "999", "30", "20"}
                                << QStringList{"1200", "150", "50", "1100"};
    QTest::newRow("a line without amount counts 0")
        << QList<int>{1, 1, 3} << QStringList{"1000", "", ""} << QStringList{"1000", "0", "0", "1000"};
    QTest::newRow("unknown kinds count nowhere")
        << QList<int>{1, 8, 0} << QStringList{"10", "500", "500"} << QStringList{"10", "0", "0", "10"};
    QTest::newRow("cents add exactly") << QList<int>{1, 1, 1, 3} << QStringList{"0.1", "0.2", "0.0001", "0.3"}
                                       << QStringList{"0.3", "0.3", "0", "0"};
    // Each line counts as the grid shows it, so the net is what the parts on screen give:
    // 461,251.03 - 49,215.48 + 20,500.05, not the 432,535.59 of the four-decimal sums.
    QTest::newRow("the parts as shown add up to the net")
        << QList<int>{1, 3, 4} << QStringList{"461251.025", "49215.4849", "20500.045"}
        << QStringList{"461251.03", "49215.48", "20500.05", "432535.6"};
    QTest::newRow("halves of a cent away from zero")
        << QList<int>{1, 1, 3} << QStringList{"0.005", "-0.005", "0.0049"} << QStringList{"0", "0", "0", "0"};
}

void TestRecibos::totales() {
    QFETCH(QList<int>, tipos);
    QFETCH(QStringList, importes);
    QFETCH(QStringList, esperados);
    base_->Liquidacion(Liquidacion + 1, Empresa);
    for (qsizetype i = 0; i < tipos.size(); ++i)
        Linea(static_cast<int>(i) + 1, tipos[i], importes[i].isEmpty() ? QVariant() : Numero(importes[i]));
    // Another employee's and another run's lines never count.
    Linea(100, 1, Numero(QStringLiteral("7777")), {Luis, Liquidacion, Empresa});
    Linea(101, 1, Numero(QStringLiteral("7777")), {Ana, Liquidacion + 1, Empresa});

    const TTotalesRecibo t = reglas_->CalcularTotales(ReciboAna);
    QCOMPARE(t.Remuneracion, Dinero(esperados[0].toLatin1().constData()));
    QCOMPARE(t.Descuentos, Dinero(esperados[1].toLatin1().constData()));
    QCOMPARE(t.Asignaciones, Dinero(esperados[2].toLatin1().constData()));
    QCOMPARE(t.Neto, Dinero(esperados[3].toLatin1().constData()));
}

void TestRecibos::blanquearBorraSoloEseRecibo() {
    base_->Liquidacion(Liquidacion + 1, Empresa);
    Linea(1, 1, Numero(QStringLiteral("10")));
    Linea(2, 3, QVariant());
    Linea(3, 1, Numero(QStringLiteral("10")), {Luis, Liquidacion, Empresa});
    Linea(4, 1, Numero(QStringLiteral("10")), {Ana, Liquidacion + 1, Empresa});
    reglas_->BlanquearRecibo(ReciboAna);
    QCOMPARE(reglas_->CantidadLineas(ReciboAna), 0);
    QCOMPARE(reglas_->CantidadLineas({Luis, Liquidacion, Empresa}), 1);
    QCOMPARE(reglas_->CantidadLineas({Ana, Liquidacion + 1, Empresa}), 1);
    QCOMPARE(reglas_->CalcularTotales(ReciboAna).Neto, data::Money());
}

void TestRecibos::unRecalculoFallidoNoDejaNada() {
    for (int id : {2, 3})
        QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(id), 2, data::Money()) > 0);
    // Another clerk holds the second line, so storing its amount fails after the first was
    // computed: neither may stay.
    db::Transaction otro(base_->base.connection());
    db::Statement bloquear(otro, QStringLiteral("update RECIBOS set CANTIDAD = 4 where ITEM = '11'"));
    bloquear.execute();
    QVERIFY_THROWS_EXCEPTION(db::Error, reglas_->RecalcularRecibo(ReciboAna));
    otro.rollback();
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("null"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("11")), QStringLiteral("null"));

    QCOMPARE(reglas_->RecalcularRecibo(ReciboAna).Calculadas, 2);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("11")), QStringLiteral("200.0000"));
}

// Receipts computed one after the other by the same rules, with formulas that read every payroll
// variable, references between concepts, and lines computed earlier in a receipt that count in
// the gross, the tax, the year-end bonus and the vacations of later ones. The amounts are those
// the rules have always given; the run's other company's line counts where runs of any company
// do, and nowhere else.
void TestRecibos::variosRecibosSeguidosDanLosImportesDeSiempre() {
    const int Eva = 12;
    base_->Empleado(Eva, Empresa, QStringLiteral("12345.67"), QStringLiteral("Eva"));
    base_->base.exec(
        QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, ID_EMPRESA, VALOR) values (5, 1, 321.5)"));
    base_->base.exec(QStringLiteral("update PERSONAL set ID_CATEGORIA = 5 where ID_PERSONAL in (10, 12)"));
    // Today is 15 March 2024 and the active run was paid on the 1st: it falls in the ranges of
    // the bonus and the vacations. Run 14 is the month's earlier run, which the tax adds.
    base_->base.exec(QStringLiteral("update LIQUIDACIONES set FECHA_DE_PAGO = '2024-03-01' where "
                                    "ID_LIQUIDACION = 20"));
    const std::tuple<int, const char*, const char*> corridas[] = {
        {11, "N", "2023-12-20"}, {12, "N", "2024-01-31"}, {13, "N", "2024-02-29"}, {14, "N", "2024-03-05"}};
    // Open while their lines go in (the database takes no line into a closed run), closed after.
    for (const auto& [id, activa, pago] : corridas)
        base_->Liquidacion(id, Empresa, QStringLiteral("S"),
                           QDate::fromString(QString::fromLatin1(pago), Qt::ISODate));
    base_->Liquidacion(30, OtraEmpresa, QStringLiteral("S"), QDate(2024, 2, 15));
    int siguiente = 5000;
    const auto historia = [&](int personal, int liquidacion, int empresa, int tipo, const char* importe) {
        Linea(siguiente++, tipo, Numero(QString::fromLatin1(importe)), {personal, liquidacion, empresa});
    };
    for (const int personal : {Ana, Luis, Eva}) {
        historia(personal, 11, Empresa, tipolinea::Remunerativo, "9000");
        historia(personal, 12, Empresa, tipolinea::Remunerativo, "9100.5");
        historia(personal, 12, Empresa, tipolinea::NoRemunerativo, "444");
        historia(personal, 13, Empresa, tipolinea::Remunerativo, "9200.25");
    }
    historia(Ana, 14, Empresa, tipolinea::Remunerativo, "3000");
    historia(Eva, 14, Empresa, tipolinea::Remunerativo, "12000");
    historia(Ana, 30, OtraEmpresa, tipolinea::Remunerativo, "777");
    historia(Ana, Liquidacion, OtraEmpresa, tipolinea::Remunerativo, "70");
    // A line of Luis's receipt that already has its amount.
    historia(Luis, Liquidacion, Empresa, tipolinea::Remunerativo, "1500");
    for (const auto& corrida : corridas)
        base_->base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = :activa where ID_LIQUIDACION = :id"),
                         {{QStringLiteral("activa"), QString::fromLatin1(std::get<1>(corrida))},
                          {QStringLiteral("id"), std::get<0>(corrida)}});

    const std::tuple<int, const char*, const char*, int> conceptos[] = {
        {100, "100", "BASICO / 2", tipolinea::Remunerativo},
        {101, "101", "100# + CAN * 10", tipolinea::Remunerativo},
        {102, "102", "BRUTO * 0.05", tipolinea::Descuento},
        {103, "103", "IMPUESTO_SALARIO", tipolinea::Descuento},
        {104, "104", "AGUINALDO / 12", tipolinea::Remunerativo},
        {105, "105", "VACACIONES", tipolinea::Remunerativo},
        {106, "106", "SUMAREM(CAN) / 100", tipolinea::Remunerativo},
        {107, "107", "%CATEG% + 101#", tipolinea::Asignacion},
        {108, "108", "IMP * 2 - BRUTO / 10", tipolinea::NoRemunerativo},
        {109, "109", "(104# + 105#) / 3", tipolinea::Descuento},
        {110, "110", "VACACIONES + AGUINALDO", tipolinea::Remunerativo},
    };
    for (const auto& [id, codigo, formula, tipo] : conceptos)
        base_->Concepto(id, QString::fromLatin1(codigo), QString::fromLatin1(formula), tipo, Empresa);
    for (const int personal : {Ana, Luis, Eva}) {
        // The tax and the deductions first, so their keys come before what they are taken on.
        for (const int id : {103, 102, 109, 100, 101, 104, 105, 106, 107, 108, 110}) {
            const int cantidad = id == 101 ? 4 : id == 105 || id == 110 ? 3 : id == 106 ? 2 : 0;
            const data::Money importe = id == 108 ? Dinero("250.75") : data::Money();
            QVERIFY(reglas_->AgregarConcepto({personal, Liquidacion, Empresa}, Concepto(id), cantidad,
                                             importe) > 0);
        }
    }

    for (const int personal : {Ana, Luis, Eva}) {
        const TResultadoCalculo calculo = reglas_->RecalcularRecibo({personal, Liquidacion, Empresa});
        QCOMPARE(calculo.Calculadas, 11);
        QVERIFY(calculo.Fallos.empty());
    }

    QStringList importes;
    db::Transaction lectura(base_->base.connection());
    db::Statement leer(lectura, QStringLiteral("select ID_PERSONAL, ITEM, IMPORTE from RECIBOS where "
                                               "ID_LIQUIDACION = 20 and ID_EMPRESA = 1 and ITEM starting '1' "
                                               "order by ID_PERSONAL, ITEM"));
    leer.open();
    while (leer.next())
        importes << QStringLiteral("%1 %2 %3")
                        .arg(leer.value(0).toString(), leer.value(1).toString(),
                             leer.value(2).value<db::Numeric>().toString());
    // Worked by hand. Remunerative lines go first (100, 101, 104, 105, 106, 110), then the rest
    // by key (103, 102, 109, 107, 108). A variable enters a formula as a whole number (halves away
    // from zero); a line's own CAN and IMP also serve the concepts it names (101# in 107 has CAN 0).
    // S is the remunerative pay of 1 Dec 2023 to today, any company, this run's lines so far
    // included: AGUINALDO = S / 12, VACACIONES = S / 180 * CAN. SUMAREM(2) adds the two newest
    // closed runs. The tax is 10 % of the gross between 5000 and 10000 plus 15 % above, on this
    // run's gross plus run 14's.
    // Ana, BASICO 10000: 100 = 5000; 101 = 5000 + 4 * 10 = 5040;
    //   S = 9000 + 9100.5 + 9200.25 + 3000 + 777 + 70 + 5000 + 5040 = 41187.75: 104 = 3432 / 12 = 286;
    //   S + 286 = 41473.75: 105 = 691.23 -> 691; 106 = (3000 + 9200.25 -> 12200) / 100 = 122;
    //   S = 41473.75 + 691 + 122 = 42286.75: 110 = 704.78 -> 705 + 3523.90 -> 3524 = 4229;
    //   gross 5000 + 5040 + 286 + 691 + 122 + 4229 = 15368: 103 = 500 + (18368 - 10000) * 0.15
    //   = 1755.2 -> 1755; 102 = 15368 * 0.05 = 768.4; S = 46515.75: 109 = (3876 / 12 + 0) / 3
    //   = 107.6667; 107 = 321.5 -> 322 + 5000 = 5322; 108 = 251 * 2 - 15368 / 10 = -1034.8.
    // Luis, BASICO 8000, no category, 1500 already in this run: 100 = 4000; 101 = 4040;
    //   S = 9000 + 9100.5 + 9200.25 + 1500 + 4000 + 4040 = 36840.75: 104 = 3070 / 12 = 255.8333;
    //   S = 37096.5833: 105 = 618.28 -> 618; 106 = (9200.25 + 9100.5 -> 18301) / 100 = 183.01;
    //   S = 37897.5933: 110 = 631.63 -> 632 + 3158.13 -> 3158 = 3790; gross 14386.8433, no run in
    //   March before: 103 = 500 + 4386.8433 * 0.15 = 1158.03 -> 1158; 102 = 14387 * 0.05 = 719.35;
    //   S = 41687.5933: 109 = 3474 / 12 / 3 = 96.5; 107 = 0 + 4000; 108 = 502 - 1438.7 = -936.7.
    // Eva, BASICO 12345.67 -> 12346: 100 = 6173; 101 = 6213;
    //   S = 9000 + 9100.5 + 9200.25 + 12000 + 6173 + 6213 = 51686.75: 104 = 4307 / 12 = 358.9167;
    //   S = 52045.6667: 105 = 867.43 -> 867; 106 = (12000 + 9200.25 -> 21200) / 100 = 212;
    //   S = 53124.6667: 110 = 885.41 -> 885 + 4427.06 -> 4427 = 5312; gross 19135.9167 + 12000:
    //   103 = 500 + 21135.9167 * 0.15 = 3670.39 -> 3670; 102 = 19136 * 0.05 = 956.8;
    //   S = 58436.6667: 109 = 4870 / 12 / 3 = 135.2778; 107 = 322 + 6173 = 6495;
    //   108 = 502 - 1913.6 = -1411.6.
    const QStringList esperados{
        "10 100 5000.0000",  "10 101 5040.0000", "10 102 768.4000",  "10 103 1755.0000",  "10 104 286.0000",
        "10 105 691.0000",   "10 106 122.0000",  "10 107 5322.0000", "10 108 -1034.8000", "10 109 107.6667",
        "10 110 4229.0000",  "11 100 4000.0000", "11 101 4040.0000", "11 102 719.3500",   "11 103 1158.0000",
        "11 104 255.8333",   "11 105 618.0000",  "11 106 183.0100",  "11 107 4000.0000",  "11 108 -936.7000",
        "11 109 96.5000",    "11 110 3790.0000", "12 100 6173.0000", "12 101 6213.0000",  "12 102 956.8000",
        "12 103 3670.0000",  "12 104 358.9167",  "12 105 867.0000",  "12 106 212.0000",   "12 107 6495.0000",
        "12 108 -1411.6000", "12 109 135.2778",  "12 110 5312.0000",
    };
    QCOMPARE(importes, esperados);
}

// A concept or a formula-variable name changed between two computations of the same rules is what
// the second one uses, as when each computation made an engine of its own.
void TestRecibos::loEditadoEntreDosCalculosSeVe() {
    // 30 is 10# / 10, and 10 is BASICO / 2.
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(5), 0, data::Money()) > 0);
    QVERIFY(reglas_->AgregarConcepto(ReciboAna, Concepto(7), 0, data::Money()) > 0);
    TResultadoCalculo calculo = reglas_->RecalcularRecibo(ReciboAna);
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("30")), QStringLiteral("500.0000"));
    QCOMPARE(calculo.Fallos.size(), std::size_t(1));
    QCOMPARE(calculo.Fallos.front().Mensaje, QStringLiteral("Idententificador no definido \"HORAS_EXTRA\""));

    base_->base.exec(QStringLiteral("update CONCEPTOS set FORMULA = 'BASICO / 4' where CODIGO = '10'"));
    base_->base.exec(QStringLiteral("insert into VARIABLES_CONCEPTOS (\"VARIABLE\") values ('HORAS_EXTRA')"));
    const TClaveRecibo reciboLuis{Luis, Liquidacion, Empresa};
    QVERIFY(reglas_->AgregarConcepto(reciboLuis, Concepto(5), 0, data::Money()) > 0);
    QCOMPARE(reglas_->RecalcularRecibo(reciboLuis).Calculadas, 1);
    QCOMPARE(base_->ImporteLinea(Luis, Liquidacion, QStringLiteral("30")), QStringLiteral("200.0000"));
    // The name is known now, and has no value.
    const auto fallo = reglas_->CalcularLinea(IdLinea(QStringLiteral("50")));
    QVERIFY(fallo.has_value());
    QCOMPARE(fallo->Mensaje, QStringLiteral("La variable HORAS_EXTRA no tiene un valor definido."));

    base_->base.exec(QStringLiteral("update CONCEPTOS set FORMULA = 'BASICO' where CODIGO = '10'"));
    QVERIFY(!reglas_->CalcularLinea(IdLinea(QStringLiteral("30"))).has_value());
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("30")), QStringLiteral("1000.0000"));
}

// Two employees whose last year is the same, one with four more years before it: their receipts,
// whose concepts take the year-end bonus, the vacations, the earlier runs and the tax, get the same
// amounts, and the engine fetches about as many pages for the longer history (page fetches are
// counted by the engine itself, whatever its cache holds): a read that walks every run the employee
// was ever paid in would fetch several times more.
void TestRecibos::cincoAniosDeHistoriaCuestanLoQueUno() {
    const int Uno = 30;
    const int Cinco = 31;
    const int Antes = 32; // computed before anything is counted
    for (const int id : {Uno, Cinco, Antes})
        base_->Empleado(id, Empresa, QStringLiteral("10000"), QStringLiteral("Empleado"));
    {
        // Runs 100 to 159 paid on the last day of each month from March 2019 to February 2024,
        // three remunerative lines and a deduction a run; open while the lines go in.
        db::Transaction t(base_->base.connection());
        db::Statement historia(t, QStringLiteral(R"(execute block as
            declare variable L integer = 100;
            declare variable P integer;
            declare variable R integer = 9000;
            begin
                while (L <= 159) do
                begin
                    insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA)
                    values (:L, dateadd(-1 day to dateadd(:L - 99 month to date '2019-03-01')), 'S', 1);
                    for select ID_PERSONAL from PERSONAL where ID_PERSONAL in (30, 31, 32) into :P do
                        if (P = 31 or L >= 148) then
                        begin
                            insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, TIPO, IMPORTE)
                            values (:R, :P, :L, 1, 'A', 1, 5000 + :L);
                            insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, TIPO, IMPORTE)
                            values (:R + 1, :P, :L, 1, 'B', 1, 1200.5);
                            insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, TIPO, IMPORTE)
                            values (:R + 2, :P, :L, 1, 'C', 1, 300);
                            insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, TIPO, IMPORTE)
                            values (:R + 3, :P, :L, 1, 'D', 3, 700);
                            R = R + 4;
                        end
                    L = L + 1;
                end
                update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION between 100 and 159;
            end)"),
                               false);
        historia.execute();
        t.commit();
    }
    const std::tuple<int, const char*, const char*, int> conceptos[] = {
        {100, "100", "BASICO / 2", tipolinea::Remunerativo},
        {101, "101", "AGUINALDO / 12", tipolinea::Remunerativo},
        {102, "102", "VACACIONES", tipolinea::Remunerativo},
        {103, "103", "SUMAREM(CAN) / 100", tipolinea::Remunerativo},
        {104, "104", "IMPUESTO_SALARIO", tipolinea::Descuento},
    };
    for (const auto& [id, codigo, formula, tipo] : conceptos)
        base_->Concepto(id, QString::fromLatin1(codigo), QString::fromLatin1(formula), tipo, Empresa);
    for (const int personal : {Uno, Cinco, Antes})
        for (const auto& concepto : conceptos) {
            const int id = std::get<0>(concepto);
            QVERIFY(reglas_->AgregarConcepto({personal, Liquidacion, Empresa}, Concepto(id),
                                             id == 102 || id == 103 ? 3 : 0, data::Money()) > 0);
        }

    // The first receipts of a run prepare the statements and learn what the variables read: one is
    // computed twice before anything is counted.
    for (int vez = 0; vez < 2; ++vez) {
        base_->base.exec(
            QStringLiteral(
                "update RECIBOS set IMPORTE = null where ID_PERSONAL = :p and ID_LIQUIDACION = :l"),
            {{QStringLiteral("p"), Antes}, {QStringLiteral("l"), Liquidacion}});
        QCOMPARE(reglas_->RecalcularRecibo({Antes, Liquidacion, Empresa}).Calculadas, 5);
    }
    db::Connection& conexion = base_->base.connection();
    std::uint64_t paginas[2] = {};
    QStringList importes[2];
    for (const int i : {0, 1}) {
        const int personal = i == 0 ? Uno : Cinco;
        const std::uint64_t antes = conexion.pageFetches();
        QCOMPARE(reglas_->RecalcularRecibo({personal, Liquidacion, Empresa}).Calculadas, 5);
        paginas[i] = conexion.pageFetches() - antes;
        for (const auto& concepto : conceptos)
            importes[i] << base_->ImporteLinea(personal, Liquidacion,
                                               QString::fromLatin1(std::get<1>(concepto)));
    }
    // Today is 15 March 2024 and the active run is paid on another day. Run L's remunerative lines
    // hold 6500.5 + L. 101: December to February, runs 157 to 159, 3 * 6500.5 + 474 = 19975.5 / 12
    // = 1664.63 -> 1665 / 12 = 138.75; 102: from 15 September, runs 154 to 159, 6 * 6500.5 + 939 =
    // 39942 / 180 * 3 = 665.7 -> 666; 103: runs 159, 158 and 157, 19975.5 -> 19976 / 100 = 199.76;
    // 104: 10 % of the gross above 5000, 5000 + 138.75 + 666 + 199.76 = 6004.51 -> 100.45 -> 100.
    const QStringList esperados{"5000.0000", "138.7500", "666.0000", "199.7600", "100.0000"};
    QCOMPARE(importes[0], esperados);
    QCOMPARE(importes[1], esperados);
    QVERIFY2(
        paginas[1] <= paginas[0] + paginas[0] / 10,
        qPrintable(QStringLiteral("one year: %1 pages, five years: %2").arg(paginas[0]).arg(paginas[1])));
}

void TestRecibos::listasDeLaVentana() {
    base_->Empleado(12, Empresa, QStringLiteral("1"), QStringLiteral("Eva"), QStringLiteral("Rojas"),
                    QVariant(), QStringLiteral("N"));
    base_->Empleado(13, OtraEmpresa, QStringLiteral("1"), QStringLiteral("Otro"));
    const std::vector<TEmpleadoRecibo> empleados = reglas_->EmpleadosActivos(Empresa);
    QCOMPARE(empleados.size(), std::size_t(2));
    QCOMPARE(empleados[0].IdPersonal, Ana);
    QCOMPARE(empleados[0].Texto, QStringLiteral("E10 Ana Mora Solís"));
    // Without a second surname the employee is still named.
    QCOMPARE(empleados[1].Texto, QStringLiteral("E11 Luis Mora"));

    // Every employee with an association, of any company; the contribution is a share of BASICO.
    base_->Asociacion(QStringLiteral("A1"), Empresa, 3, QStringLiteral("Asociación Uno"));
    base_->base.exec(QStringLiteral("update PERSONAL set BASICO = 8333.33, COD_ASOCIACION_SOLID = 'A1' "
                                    "where ID_PERSONAL in (11, 13)"));
    const std::vector<TAsociacionRecibo> asociaciones = reglas_->Asociaciones();
    QCOMPARE(asociaciones.size(), std::size_t(2));
    QCOMPARE(asociaciones[0].IdPersonal, Luis);
    QCOMPARE(asociaciones[0].PorcAporte, 3);
    QCOMPARE(asociaciones[0].ImpAporte, Dinero("249.9999"));
    QCOMPARE(asociaciones[0].Descripcion, QStringLiteral("Asociación Uno"));
    QCOMPARE(asociaciones[1].IdPersonal, 13);

    const auto liquidacion = reglas_->DatosLiquidacion(Liquidacion, Empresa);
    QVERIFY(liquidacion.has_value());
    QCOMPARE(liquidacion->PeriodoLiquidado, QStringLiteral("Marzo 2024"));
    QCOMPARE(liquidacion->FechaDesde, QDate(2024, 3, 1));
    QVERIFY(!reglas_->DatosLiquidacion(Liquidacion, OtraEmpresa).has_value());
    QCOMPARE(reglas_->TraerQuincenaConcepto(2), 2);
    QCOMPARE(reglas_->TraerTipoSijpConcepto(2), 3);
    QCOMPARE(reglas_->TraerQuincenaConcepto(999), 0);
}

void TestRecibos::lecturas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariant>("cantidad"); // int, or invalid
    QTest::addColumn<QString>("importe");   // raw ten-thousandths, or empty
    QTest::addColumn<QString>("resultado"); // read as the engine writes with ",", or empty

    QTest::newRow("whole number") << "12" << QVariant(12) << "120000"
                                  << "120000";
    QTest::newRow("blanks around") << " 7 " << QVariant(7) << "70000"
                                   << "";
    QTest::newRow("letters") << "abc" << QVariant() << ""
                             << "";
    QTest::newRow("empty") << "" << QVariant() << ""
                           << "";
    QTest::newRow("decimal comma") << "250,5" << QVariant() << "2505000"
                                   << "2505000";
    QTest::newRow("negative") << "-0,6667" << QVariant() << "-6667"
                              << "-6667";
    QTest::newRow("a point is not the engine's separator") << "1.5" << QVariant() << ""
                                                           << "";
    QTest::newRow("the engine's message") << "Idententificador no definido \"X\"" << QVariant() << ""
                                          << "";
}

void TestRecibos::lecturas() {
    QFETCH(QString, texto);
    QFETCH(QVariant, cantidad);
    QFETCH(QString, importe);
    QFETCH(QString, resultado);
    const auto c = TReglasRecibo::LeerCantidad(texto);
    QCOMPARE(c.has_value(), cantidad.isValid());
    if (c)
        QCOMPARE(*c, cantidad.toInt());
    const auto i = TReglasRecibo::LeerImporte(texto);
    QCOMPARE(i ? QString::number(i->raw()) : QString(), importe);
    const auto r = TReglasRecibo::ImporteDeResultado(texto, QStringLiteral(","));
    QCOMPARE(r ? QString::number(r->raw()) : QString(), resultado);
}

QTEST_GUILESS_MAIN(TestRecibos)
#include "tst_recibos.moc"
