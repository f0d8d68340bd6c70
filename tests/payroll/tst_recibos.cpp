// The rules of a receipt against a real database, without a window: the road of one request
// (lines added, each computed by the formula engine and stored, the four totals), the lines the
// engine cannot compute, the lines that are never computed, and what may not be added twice.
#include "payroll/recibos.h"
#include "tests/payroll/liquidacionprueba.h"

#include <QtTest>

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
    void lineasQueNoSeCalculan();
    void loQueNoSeAgregaDosVeces();
    void textosLargosSeRecortanAlAnchoDeLaLinea();
    void totales_data();
    void totales();
    void blanquearBorraSoloEseRecibo();
    void unRecalculoFallidoNoDejaNada();
    void listasDeLaVentana();
    void lecturas_data();
    void lecturas();

private:
    TConceptoRecibo Concepto(int id) const;
    // ID_RECIBOS of Ana's line with that item.
    int IdLinea(const QString& item);
    void Linea(int id, int tipo, const QVariant& importe, const TClaveRecibo& recibo = ReciboAna);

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

void TestRecibos::Linea(int id, int tipo, const QVariant& importe, const TClaveRecibo& recibo) {
    base_->base.exec(
        QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, "
                       "ITEM, TIPO, IMPORTE) values (:id, :p, :l, :e, :item, :tipo, :importe)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("p"), recibo.IdPersonal},
         {QStringLiteral("l"), recibo.IdLiquidacion},
         {QStringLiteral("e"), recibo.IdEmpresa},
         {QStringLiteral("item"), QString::number(id)},
         {QStringLiteral("tipo"), tipo},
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
