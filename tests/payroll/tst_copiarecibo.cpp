// Copying another employee's receipt and importing one's own from an earlier run, against a real
// database: what is copied, what is computed again for the employee shown, what is refused, and
// that a failure leaves the receipt as it was.
#include "payroll/copiarecibo.h"
#include "tests/payroll/cierreprueba.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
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

const QString kReciboAna =
    QStringLiteral("select ITEM, TIPO, FORMULA, CANTIDAD, IMPORTE, ID_EMPRESA from RECIBOS "
                   "where ID_PERSONAL = 10 and ID_LIQUIDACION = 20 order by ITEM");

// The messages as the clerk reads them.
const QString kMismoEmpleado =
    QStringLiteral("El recibo que se muestra es el de ese mismo empleado: elija otro empleado para "
                   "copiar su recibo.");
const QString kMismaLiquidacion =
    QStringLiteral("Ese es el pago actual del empleado: elija un pago anterior para importar su recibo.");

} // namespace

class TestCopiaRecibo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copiaSoloConceptosCalculadosParaElEmpleado();
    void unaLineaQueNoSeCalculaQuedaSinImporte();
    void copiasRechazadas();
    void unaCopiaFallidaNoCambiaElRecibo();
    void copiaALiquidacionQuitada();
    void importaConSusImportes();
    void liquidacionesAnteriores();
    void unReciboDobladoNoSeCopia_data();
    void unReciboDobladoNoSeCopia();
    void variosCopianAlMismoRecibo();

private:
    void LineaLuis(int id, const char* item, int tipo, const char* formula, const char* importe,
                   int cantidad = 0);

    std::unique_ptr<BaseLiquidacion> base_;
    std::unique_ptr<TCopiaRecibo> copia_;
};

void TestCopiaRecibo::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestCopiaRecibo::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    b.Empresa(Empresa);
    b.Empresa(OtraEmpresa, QStringLiteral("N"));
    b.Liquidacion(15, Empresa, QStringLiteral("N"), QDate(2024, 1, 31));
    b.Liquidacion(16, Empresa, QStringLiteral("N"), QDate(2024, 2, 29));
    b.Liquidacion(17, OtraEmpresa, QStringLiteral("N"), QDate(2024, 3, 10));
    b.Liquidacion(Liquidacion, Empresa);
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    b.Concepto(1, QStringLiteral("90"), QStringLiteral("IMPUESTO_SALARIO"), tipolinea::Descuento, Empresa);
    b.Concepto(2, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    b.Concepto(3, QStringLiteral("11"), QStringLiteral("CAN * 100"), tipolinea::Remunerativo, Empresa);
    b.Concepto(8, QStringLiteral("60"), QStringLiteral("BASICO"), tipolinea::ParaCalculos, Empresa);

    // Luis's receipt, computed on his salary; the tax line comes first by key.
    LineaLuis(210, "90", tipolinea::Descuento, "IMPUESTO_SALARIO", "0");
    LineaLuis(211, "10", tipolinea::Remunerativo, "BASICO / 2", "4000");
    LineaLuis(212, "11", tipolinea::Remunerativo, "CAN * 100", "300", 3);
    LineaLuis(213, "60", tipolinea::ParaCalculos, "BASICO", "0");
    LineaLuis(214, "EMB", tipolinea::Embargo, "101", "100");
    LineaLuis(215, "ASO", tipolinea::Asociacion, "ASO1", "400");
    // Ana's receipt before the copy, and her lines of other runs.
    Linea(b, {201, Ana, Liquidacion, Empresa, QStringLiteral("40"), tipolinea::Asignacion,
              QStringLiteral("1"), Numero(QStringLiteral("999"))});
    Linea(b, {151, Ana, 15, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4500"))});
    Linea(b, {152, Ana, 15, Empresa, QStringLiteral("EMB"), tipolinea::Embargo, QStringLiteral("100"),
              QVariant()});
    Linea(b, {153, Ana, 15, Empresa, QStringLiteral("11"), tipolinea::Remunerativo,
              QStringLiteral("CAN * 100"), Numero(QStringLiteral("200")), QStringLiteral("Horas"), 2});
    Linea(b, {161, Ana, 16, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4800"))});
    Linea(b, {171, Ana, 17, OtraEmpresa, QStringLiteral("10"), tipolinea::Remunerativo, QStringLiteral("1"),
              Numero(QStringLiteral("1"))});

    copia_ = std::make_unique<TCopiaRecibo>(*b.datos, Entorno());
}

void TestCopiaRecibo::cleanup() {
    copia_.reset();
    base_.reset();
}

void TestCopiaRecibo::LineaLuis(int id, const char* item, int tipo, const char* formula, const char* importe,
                                int cantidad) {
    Linea(*base_,
          {id, Luis, Liquidacion, Empresa, QString::fromLatin1(item), tipo, QString::fromLatin1(formula),
           Numero(QString::fromLatin1(importe)), QStringLiteral("Línea"), cantidad});
}

void TestCopiaRecibo::copiaSoloConceptosCalculadosParaElEmpleado() {
    const QString reciboLuis =
        QStringLiteral("select * from RECIBOS where ID_PERSONAL = 11 order by ID_RECIBOS");
    const QStringList luisAntes = Volcado(base_->base, reciboLuis);

    const TResultadoCalculo hecho = copia_->CopiarReciboDeEmpleado(ReciboAna, Luis);
    QCOMPARE(hecho.Calculadas, 3);
    QVERIFY(hecho.Fallos.empty());
    // No garnishment or contribution of Luis; amounts on Ana's salary (5000, and 10 % of the
    // gross above 5000 for the tax); the quantity copied; the line for calculations at 0.
    QCOMPARE(Volcado(base_->base, kReciboAna),
             QStringList({QStringLiteral("10|1|BASICO / 2|0.0000|5000.0000|1"),
                          QStringLiteral("11|1|CAN * 100|3.0000|300.0000|1"),
                          QStringLiteral("60|5|BASICO|0.0000|0.0000|1"),
                          QStringLiteral("90|3|IMPUESTO_SALARIO|0.0000|30.0000|1")}));
    QCOMPARE(Volcado(base_->base, reciboLuis), luisAntes);
    QCOMPARE(Volcado(base_->base, QStringLiteral("select count(*) from RECIBOS where ID_PERSONAL = 10 and "
                                                 "ID_LIQUIDACION <> 20")),
             QStringList(QStringLiteral("5")));
}

void TestCopiaRecibo::unaLineaQueNoSeCalculaQuedaSinImporte() {
    LineaLuis(216, "50", tipolinea::Remunerativo, "HORAS_EXTRA * 2", "10");
    const TResultadoCalculo hecho = copia_->CopiarReciboDeEmpleado(ReciboAna, Luis);
    QCOMPARE(hecho.Calculadas, 3);
    QCOMPARE(hecho.Fallos.size(), std::size_t(1));
    QCOMPARE(hecho.Fallos.front().Item, QStringLiteral("50"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("50")), QStringLiteral("null"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("10")), QStringLiteral("5000.0000"));
}

void TestCopiaRecibo::copiasRechazadas() {
    const QStringList antes = VolcadoCompleto(base_->base);
    try {
        copia_->CopiarReciboDeEmpleado(ReciboAna, Ana);
        QFAIL("the receipt was copied onto itself");
    } catch (const ECopiaRecibo& e) {
        QCOMPARE(e.Mensaje(), kMismoEmpleado);
    }
    try {
        copia_->CopiarReciboDeLiquidacion(ReciboAna, Liquidacion);
        QFAIL("the receipt was imported from its own run");
    } catch (const ECopiaRecibo& e) {
        QCOMPARE(e.Mensaje(), kMismaLiquidacion);
    }
    // Without an employee shown there is nothing to replace.
    QVERIFY(copia_->CopiarReciboDeEmpleado({0, Liquidacion, Empresa}, Luis).Calculadas == 0);
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

void TestCopiaRecibo::unaCopiaFallidaNoCambiaElRecibo() {
    base_->base.connection().executeScript(QStringLiteral(
        "create exception E_PRUEBA 'Sin espacio';\n"
        "set term ^ ;\n"
        "create trigger RECIBOS_PRUEBA for RECIBOS before insert as begin exception E_PRUEBA; end^\n"
        "set term ; ^"));
    const QStringList antes = VolcadoCompleto(base_->base);
    QVERIFY_THROWS_EXCEPTION(db::Error, copia_->CopiarReciboDeEmpleado(ReciboAna, Luis));
    QVERIFY_THROWS_EXCEPTION(db::Error, copia_->CopiarReciboDeLiquidacion(ReciboAna, 15));
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

// The window still shows a run that another clerk's reactivation removed (it was empty): copying
// into it, even when there is nothing to copy, is refused in words and writes nothing.
void TestCopiaRecibo::copiaALiquidacionQuitada() {
    const TClaveRecibo reciboQuitado{Ana, 30, Empresa};
    const QStringList antes = VolcadoCompleto(base_->base);
    const QString quitada =
        QStringLiteral("La liquidación de este recibo ya no existe: sus líneas no se pueden modificar.");
    try {
        copia_->CopiarReciboDeEmpleado(reciboQuitado, Luis);
        QFAIL("a copy into a removed run was taken");
    } catch (const ECopiaRecibo& e) {
        QCOMPARE(e.Mensaje(), quitada);
    }
    try {
        copia_->CopiarReciboDeLiquidacion({Luis, 30, Empresa}, 15);
        QFAIL("an import into a removed run was taken");
    } catch (const ECopiaRecibo& e) {
        QCOMPARE(e.Mensaje(), quitada);
    }
    QCOMPARE(VolcadoCompleto(base_->base), antes);
}

void TestCopiaRecibo::importaConSusImportes() {
    copia_->CopiarReciboDeLiquidacion(ReciboAna, 15);
    // Her own lines of January, garnishment included, with the amounts they had (an empty one
    // becomes 0), not computed again.
    QCOMPARE(Volcado(base_->base, kReciboAna),
             QStringList({QStringLiteral("10|1|BASICO / 2|0.0000|4500.0000|1"),
                          QStringLiteral("11|1|CAN * 100|2.0000|200.0000|1"),
                          QStringLiteral("EMB|6|100|0.0000|0.0000|1")}));
}

void TestCopiaRecibo::liquidacionesAnteriores() {
    // Runs 16 and 15 of her company, newest first; not run 17 of the other company, not the
    // current run.
    const std::vector<TLiquidacionAnterior> anteriores = copia_->OtrasLiquidaciones(ReciboAna);
    QCOMPARE(anteriores.size(), std::size_t(2));
    QCOMPARE(anteriores[0].IdLiquidacion, 16);
    QCOMPARE(anteriores[1].IdLiquidacion, 15);
    QCOMPARE(TCopiaRecibo::TextoLiquidacion(anteriores[0].FechaPago),
             QStringLiteral("Liquidación : 29/02/2024"));
    QVERIFY(copia_->OtrasLiquidaciones({Luis, Liquidacion, Empresa}).empty());
    QCOMPARE(TCopiaRecibo::TextoSinLiquidacion(),
             QStringLiteral("              ----------Leer Liquidación----------"));
}

// A receipt an earlier version let double (the database's rule set aside while it is written) is
// not copied: the database refuses the second line of the concept, names it, and the receipt shown
// stays as it was.
void TestCopiaRecibo::unReciboDobladoNoSeCopia_data() {
    QTest::addColumn<bool>("deOtroEmpleado"); // else imported from an earlier run
    QTest::addColumn<QString>("mensaje");
    const QString mensaje = QStringLiteral(
        "El recibo de E10 Ana Mora Solís ya tiene el concepto 10 (Línea): un recibo no lleva dos veces el "
        "mismo concepto.");
    QTest::newRow("another employee's receipt") << true << mensaje;
    QTest::newRow("an earlier run") << false << mensaje;
}

void TestCopiaRecibo::unReciboDobladoNoSeCopia() {
    QFETCH(bool, deOtroEmpleado);
    QFETCH(QString, mensaje);
    BaseLiquidacion& b = *base_;
    b.base.exec(QStringLiteral("alter trigger RECIBOS_LIQUIDACION_ACTIVA inactive"));
    Linea(b, {deOtroEmpleado ? 219 : 162, deOtroEmpleado ? Luis : Ana, deOtroEmpleado ? Liquidacion : 16,
              Empresa, QStringLiteral("10"), tipolinea::Remunerativo, QStringLiteral("BASICO / 2"),
              Numero(QStringLiteral("4800"))});
    b.base.exec(QStringLiteral("alter trigger RECIBOS_LIQUIDACION_ACTIVA active"));
    const QStringList antes = VolcadoCompleto(b.base);
    try {
        if (deOtroEmpleado)
            copia_->CopiarReciboDeEmpleado(ReciboAna, Luis);
        else
            copia_->CopiarReciboDeLiquidacion(ReciboAna, 16);
        QFAIL("the doubled receipt was copied");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), mensaje);
    }
    QCOMPARE(VolcadoCompleto(b.base), antes);
}

// Five clerks replace Ana's receipt at the same time, over and over, each on a connection of his
// own: three copy another employee's receipt, one imports her January, one blanks it. Whatever the
// order, every state of the receipt anyone can read is one of those whole receipts, each concept
// once, and every clerk's replacement goes through after the ones before it. Any refusal is named
// with its Spanish text.
void TestCopiaRecibo::variosCopianAlMismoRecibo() {
    BaseLiquidacion& b = *base_;
    const int eva = 12, olga = 13;
    b.Empleado(eva, Empresa, QStringLiteral("6000"), QStringLiteral("Eva"));
    b.Empleado(olga, Empresa, QStringLiteral("7000"), QStringLiteral("Olga"));
    // The copies' keys come after every line of the fixture.
    b.base.exec(QStringLiteral("set generator GEN_RECIBOS_ID to 1000"));
    for (const auto& [id, personal, item, formula] :
         std::vector<std::tuple<int, int, const char*, const char*>>{{231, eva, "10", "BASICO / 2"},
                                                                     {232, eva, "60", "BASICO"},
                                                                     {241, olga, "11", "CAN * 100"},
                                                                     {242, olga, "60", "BASICO"}})
        Linea(b, {id, personal, Liquidacion, Empresa, QString::fromLatin1(item), tipolinea::Remunerativo,
                  QString::fromLatin1(formula), QVariant()});
    // What the receipt may hold: as it was, each clerk's whole receipt, or nothing.
    const QSet<QString> posibles = {"40", "10 11 60 90", "10 60", "11 60", "10 11 EMB/100", ""};
    const auto clave = [](db::Statement& fila) {
        const QString item = fila.value(0).toString();
        return fila.value(1).toInt() == tipolinea::Embargo
                   ? item + QLatin1Char('/') + fila.value(2).toString()
                   : item;
    };

    enum Accion { CopiaLuis, CopiaEva, CopiaOlga, ImportaEnero, Blanquea };
    constexpr int kVueltas = 15;
    std::mutex cerrojo;
    QStringList faltas;
    // The first fault ends the rounds: a broken ordering is told at once, not after every wait.
    std::atomic<bool> fallo{false};
    const auto falta = [&](const QString& texto) {
        std::lock_guard<std::mutex> guarda(cerrojo);
        faltas << texto;
        fallo = true;
    };
    std::atomic<int> hechas{0}, terminados{0};
    std::vector<std::thread> oficinistas;
    for (const Accion accion : {CopiaLuis, CopiaEva, CopiaOlga, ImportaEnero, Blanquea}) {
        oficinistas.emplace_back([&, accion] {
            TdmSueldos datos(b.carpeta.path());
            try {
                datos.Conectar(b.base.options());
                datos.ActivarTablas();
                TCopiaRecibo copia(datos, Entorno());
                TReglasRecibo reglas(datos, Entorno());
                for (int vuelta = 0; vuelta < kVueltas && !fallo; ++vuelta) {
                    switch (accion) {
                    case CopiaLuis:
                        copia.CopiarReciboDeEmpleado(ReciboAna, Luis);
                        break;
                    case CopiaEva:
                        copia.CopiarReciboDeEmpleado(ReciboAna, eva);
                        break;
                    case CopiaOlga:
                        copia.CopiarReciboDeEmpleado(ReciboAna, olga);
                        break;
                    case ImportaEnero:
                        copia.CopiarReciboDeLiquidacion(ReciboAna, 15);
                        break;
                    case Blanquea:
                        reglas.BlanquearRecibo(ReciboAna);
                        break;
                    }
                    ++hechas;
                }
            } catch (const std::exception& e) {
                falta(QStringLiteral("oficinista %1 rechazado: %2")
                          .arg(int(accion))
                          .arg(QString::fromUtf8(e.what())));
            }
            ++terminados;
        });
    }
    // Every committed state, read whole: a snapshot sees one moment of the receipt.
    int lecturas = 0;
    db::Connection vigia;
    vigia.attach(b.base.options());
    const auto leer = [&] {
        db::Transaction foto(vigia, {db::Isolation::Snapshot, true, 0});
        db::Statement lineas(foto,
                             QStringLiteral("select ITEM, TIPO, FORMULA from RECIBOS where ID_PERSONAL = 10 "
                                            "and ID_LIQUIDACION = 20 order by ITEM"));
        lineas.open();
        QStringList claves;
        while (lineas.next())
            claves << clave(lineas);
        ++lecturas;
        const QString estado = claves.join(QLatin1Char(' '));
        if (!posibles.contains(estado))
            falta(QStringLiteral("el recibo quedó con: %1").arg(estado));
    };
    while (terminados < 5)
        leer();
    for (std::thread& oficinista : oficinistas)
        oficinista.join();
    leer();
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    // Each clerk waits at most for the other four's replacements, far less than the seconds a
    // write waits for a lock: none is refused.
    QCOMPARE(hechas.load(), 5 * kVueltas);
    QVERIFY(lecturas > 0);
}

QTEST_GUILESS_MAIN(TestCopiaRecibo)
#include "tst_copiarecibo.moc"
