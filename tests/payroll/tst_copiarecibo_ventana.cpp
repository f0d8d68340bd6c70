// The copy and import shortcuts of the pay-run window on the offscreen platform, driven as the
// operator drives them: the list of other employees opened with "Copiar Recibo de Otro Empleado"
// and clicked, the import combo filled with the employee's earlier runs and chosen, and every way
// out that must leave the receipt as it was.
#include "tests/payroll/cierreprueba.h"
#include "tests/payroll/dialogosprueba.h"
#include "tests/payroll/ventanaprueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const int Empresa = 1;
const int Liquidacion = 20;
const int Ana = 10;
const int Luis = 11;
const int Pedro = 12;

// The columns of the receipt grid.
enum { ColCodigo, ColConcepto, ColCantidad, ColImporte, ColRemuneracion, ColDescuento, ColAsignacion };

// The ways out of a copy or an import that change nothing.
enum Salida { BotonOtraVez, Marcador, MismoEmpleado, SinLiquidacion, FallaLaBase };

QString Importe(const char* texto) {
    return data::Money::fromString(QString::fromLatin1(texto), QLocale::c())->format();
}

const QString kRecibos = QStringLiteral("select * from RECIBOS order by ID_RECIBOS");

// The messages as the clerk reads them.
const QString kMismoEmpleado =
    QStringLiteral("El recibo que se muestra es el de ese mismo empleado: elija otro empleado para "
                   "copiar su recibo.");
// The first entry of the earlier runs' list, once an employee is chosen.
const QString kLeerLiquidacion = QStringLiteral("              ----------Leer Liquidación----------");

} // namespace

class TestCopiaReciboVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copiaElReciboDeOtroEmpleado();
    void unaLineaQueNoSeCalculaSeInformaUnaVez();
    void empleadosDeIgualTextoSeDistinguenPorSuClave();
    void importaDeUnPagoAnterior();
    void laListaDePagosAnterioresSigueAlEmpleado();
    void laFlechaNoLeeLaHistoria();
    void salidasQueNoCambianElRecibo_data();
    void salidasQueNoCambianElRecibo();

private:
    void abrirEn(int idPersonal);
    void elegirEmpleado(int idPersonal);
    void elegirLiquidacion(int entrada);
    // A click on the import combo, as the clerk opens it; its list is closed again. Its entries.
    QStringList abrirPagosAnteriores();
    QListWidget* lista() const;
    void abrirLista();
    // Clicks the list entry of that employee; 0 for the placeholder.
    void clicEnLista(int idPersonal);
    QStringList codigosDelRecibo() const;
    QString celda(const QString& item, int columna) const;
    QString total(const char* nombre) const;

    std::unique_ptr<BaseLiquidacion> base_;
    std::unique_ptr<RespuestaDialogos> dialogos_;
    std::unique_ptr<TfrmLiquidacionesIndividuales> ventana_;
};

void TestCopiaReciboVentana::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
}

void TestCopiaReciboVentana::init() {
    dialogos_ = std::make_unique<RespuestaDialogos>();
    base_ = std::make_unique<BaseLiquidacion>();
    BaseLiquidacion& b = *base_;
    b.Empresa(Empresa);
    b.Liquidacion(15, Empresa, QStringLiteral("N"), QDate(2024, 1, 31));
    b.Liquidacion(16, Empresa, QStringLiteral("N"), QDate(2024, 2, 29));
    b.Liquidacion(Liquidacion, Empresa);
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    b.Empleado(Luis, Empresa, QStringLiteral("8000"), QStringLiteral("Luis"));
    b.Empleado(Pedro, Empresa, QStringLiteral("6000"), QStringLiteral("Pedro"));
    b.Concepto(1, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa);
    b.Concepto(2, QStringLiteral("11"), QStringLiteral("CAN * 100"), tipolinea::Remunerativo, Empresa);

    // Luis's receipt as the window left it, amounts computed on his salary, with his garnishment
    // and his association contribution.
    Linea(b, {210, Luis, Liquidacion, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4000"))});
    Linea(b, {211, Luis, Liquidacion, Empresa, QStringLiteral("11"), tipolinea::Remunerativo,
              QStringLiteral("CAN * 100"), Numero(QStringLiteral("300")), QStringLiteral("Horas"), 3});
    Linea(b, {212, Luis, Liquidacion, Empresa, QStringLiteral("EMB"), tipolinea::Embargo,
              QStringLiteral("101"), Numero(QStringLiteral("100"))});
    Linea(b, {213, Luis, Liquidacion, Empresa, QStringLiteral("ASO"), tipolinea::Asociacion,
              QStringLiteral("A1"), Numero(QStringLiteral("400"))});
    // Ana's receipt before any copy, and her receipts of January and February.
    Linea(b, {201, Ana, Liquidacion, Empresa, QStringLiteral("40"), tipolinea::Asignacion,
              QStringLiteral("1"), Numero(QStringLiteral("999"))});
    Linea(b, {151, Ana, 15, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4500"))});
    Linea(b, {152, Ana, 15, Empresa, QStringLiteral("EMB"), tipolinea::Embargo, QStringLiteral("100"),
              QVariant()});
    Linea(b, {161, Ana, 16, Empresa, QStringLiteral("10"), tipolinea::Remunerativo,
              QStringLiteral("BASICO / 2"), Numero(QStringLiteral("4800"))});
}

void TestCopiaReciboVentana::cleanup() {
    ventana_.reset();
    base_.reset();
    dialogos_.reset();
}

void TestCopiaReciboVentana::abrirEn(int idPersonal) {
    ventana_ = AbrirLiquidacion(*base_);
    elegirEmpleado(idPersonal);
}

void TestCopiaReciboVentana::elegirEmpleado(int idPersonal) {
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    const int entrada = static_cast<int>(ventana_->IdsEmpleados().indexOf(idPersonal)) + 1;
    QVERIFY(entrada > 0);
    combo->setCurrentIndex(entrada);
    emit combo->activated(entrada);
    QCOMPARE(ventana_->IdPersonal(), idPersonal);
}

QStringList TestCopiaReciboVentana::abrirPagosAnteriores() {
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirLiquidacion"));
    QTest::mouseClick(combo, Qt::LeftButton);
    combo->hidePopup();
    QStringList entradas;
    for (int entrada = 0; entrada < combo->count(); ++entrada)
        entradas << combo->itemText(entrada);
    return entradas;
}

void TestCopiaReciboVentana::elegirLiquidacion(int entrada) {
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirLiquidacion"));
    abrirPagosAnteriores();
    combo->setCurrentIndex(entrada);
    emit combo->activated(entrada);
}

QListWidget* TestCopiaReciboVentana::lista() const {
    return ventana_->findChild<QListWidget*>(QStringLiteral("lstboxOtrosEmpleados"));
}

void TestCopiaReciboVentana::abrirLista() {
    QVERIFY(!lista()->isVisible());
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionOtroEmpleado")),
                      Qt::LeftButton);
    QVERIFY(lista()->isVisible());
}

void TestCopiaReciboVentana::clicEnLista(int idPersonal) {
    const int entrada = static_cast<int>(ventana_->IdsEmpleados().indexOf(idPersonal)) + 1;
    QListWidgetItem* item = lista()->item(entrada);
    QVERIFY(item != nullptr);
    QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, lista()->visualItemRect(item).center());
}

QStringList TestCopiaReciboVentana::codigosDelRecibo() const {
    const QAbstractItemModel* modelo = ventana_->findChild<QTableView*>(QStringLiteral("grdRecibo"))->model();
    QStringList codigos;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        codigos << modelo->index(fila, ColCodigo).data().toString();
    codigos.sort();
    return codigos;
}

QString TestCopiaReciboVentana::celda(const QString& item, int columna) const {
    const QAbstractItemModel* modelo = ventana_->findChild<QTableView*>(QStringLiteral("grdRecibo"))->model();
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        if (modelo->index(fila, ColCodigo).data().toString() == item)
            return modelo->index(fila, columna).data().toString();
    return QStringLiteral("missing");
}

QString TestCopiaReciboVentana::total(const char* nombre) const {
    return ventana_->findChild<QLineEdit*>(QLatin1String(nombre))->text();
}

void TestCopiaReciboVentana::copiaElReciboDeOtroEmpleado() {
    const QString reciboLuis =
        QStringLiteral("select * from RECIBOS where ID_PERSONAL = 11 order by ID_RECIBOS");
    const QStringList luisAntes = Volcado(base_->base, reciboLuis);
    abrirEn(Ana);
    abrirLista();

    // The combo's entries, placeholder included; only the employees carry a key.
    const auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirEmpleado"));
    QCOMPARE(lista()->count(), combo->count());
    for (int entrada = 0; entrada < combo->count(); ++entrada) {
        QCOMPARE(lista()->item(entrada)->text(), combo->itemText(entrada));
        const QVariant clave = lista()->item(entrada)->data(Qt::UserRole);
        QCOMPARE(clave.isValid(), entrada > 0);
        if (entrada > 0)
            QCOMPARE(clave.toInt(), ventana_->IdsEmpleados().at(entrada - 1));
    }
    // It lies over the window, above the button that opened it.
    const QPoint boton = ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionOtroEmpleado"))
                             ->mapTo(ventana_.get(), QPoint(0, 0));
    QVERIFY(ventana_->rect().contains(lista()->geometry()));
    QCOMPARE(lista()->x(), boton.x());
    QVERIFY(lista()->geometry().bottom() < boton.y());

    clicEnLista(Luis);
    QVERIFY(!lista()->isVisible());
    QVERIFY(dialogos_->mensajes().isEmpty());
    // His concept lines only, computed on Ana's salary; the quantity comes along. Ana's own line,
    // Luis's garnishment and contribution are not there.
    QCOMPARE(codigosDelRecibo(), QStringList({QStringLiteral("10"), QStringLiteral("11")}));
    QCOMPARE(celda(QStringLiteral("10"), ColRemuneracion), Importe("5000"));
    QCOMPARE(celda(QStringLiteral("11"), ColCantidad), Importe("3"));
    QCOMPARE(celda(QStringLiteral("11"), ColRemuneracion), Importe("300"));
    QCOMPARE(total("edTotalRemuneracion"), Importe("5300"));
    QCOMPARE(total("edTotalDescuento"), Importe("0"));
    QCOMPARE(total("edTotalAsignaciones"), Importe("0"));
    QCOMPARE(total("edTotalNeto"), Importe("5300"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("40")), QStringLiteral("missing"));
    QCOMPARE(Volcado(base_->base, reciboLuis), luisAntes);
}

void TestCopiaReciboVentana::unaLineaQueNoSeCalculaSeInformaUnaVez() {
    Linea(*base_, {214, Luis, Liquidacion, Empresa, QStringLiteral("50"), tipolinea::Remunerativo,
                   QStringLiteral("PREMIO * 2"), Numero(QStringLiteral("10"))});
    abrirEn(Ana);
    abrirLista();
    clicEnLista(Luis);
    // The others are computed; the operator reads once which line stayed without amount.
    QCOMPARE(dialogos_->mensajes().size(), 1);
    QCOMPARE(dialogos_->mensajes().first().icono, QMessageBox::Critical);
    QVERIFY(dialogos_->mensajes().first().texto.contains(QStringLiteral("50 - ")));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("50")), QStringLiteral("null"));
    QCOMPARE(celda(QStringLiteral("10"), ColRemuneracion), Importe("5000"));
    QCOMPARE(total("edTotalNeto"), Importe("5300"));
}

void TestCopiaReciboVentana::empleadosDeIgualTextoSeDistinguenPorSuClave() {
    // Pedro reads exactly as Luis in the list, and comes after him.
    base_->base.exec(QStringLiteral("update PERSONAL set COD_INTERNO = 'E11', NOMBRES = 'Luis' where "
                                    "ID_PERSONAL = :id"),
                     {{QStringLiteral("id"), Pedro}});
    Linea(*base_, {220, Pedro, Liquidacion, Empresa, QStringLiteral("11"), tipolinea::Remunerativo,
                   QStringLiteral("CAN * 100"), Numero(QStringLiteral("500")), QStringLiteral("Horas"), 5});
    abrirEn(Ana);
    abrirLista();
    const int entradaLuis = static_cast<int>(ventana_->IdsEmpleados().indexOf(Luis)) + 1;
    const int entradaPedro = static_cast<int>(ventana_->IdsEmpleados().indexOf(Pedro)) + 1;
    QCOMPARE(lista()->item(entradaPedro)->text(), lista()->item(entradaLuis)->text());

    clicEnLista(Pedro);
    QCOMPARE(codigosDelRecibo(), QStringList(QStringLiteral("11")));
    QCOMPARE(celda(QStringLiteral("11"), ColCantidad), Importe("5"));
    QCOMPARE(celda(QStringLiteral("11"), ColRemuneracion), Importe("500"));
}

void TestCopiaReciboVentana::importaDeUnPagoAnterior() {
    ventana_ = AbrirLiquidacion(*base_);
    const auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirLiquidacion"));
    // Before an employee is chosen it invites to read an earlier payment.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("            ----------Leer de Pago Anterior----------"));
    elegirEmpleado(Ana);
    // Her earlier runs, newest first, once the clerk opens the list; not the current one.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), kLeerLiquidacion);
    QCOMPARE(abrirPagosAnteriores(),
             QStringList({kLeerLiquidacion, QStringLiteral("Liquidación : 29/02/2024"),
                          QStringLiteral("Liquidación : 31/01/2024")}));
    QCOMPARE(ventana_->IdsLiquidaciones(), QList<int>({16, 15}));

    elegirLiquidacion(2);
    QVERIFY(dialogos_->mensajes().isEmpty());
    // Her January receipt with its amounts, the garnishment without amount at 0; her line of this
    // run is gone.
    QCOMPARE(codigosDelRecibo(), QStringList({QStringLiteral("10"), QStringLiteral("EMB")}));
    QCOMPARE(celda(QStringLiteral("10"), ColRemuneracion), Importe("4500"));
    QCOMPARE(celda(QStringLiteral("EMB"), ColDescuento), Importe("0"));
    QCOMPARE(base_->ImporteLinea(Ana, Liquidacion, QStringLiteral("EMB")), QStringLiteral("0.0000"));
    QCOMPARE(total("edTotalRemuneracion"), Importe("4500"));
    QCOMPARE(total("edTotalAsignaciones"), Importe("0"));
    QCOMPARE(total("edTotalNeto"), Importe("4500"));

    // Luis has no earlier run: only the first entry.
    elegirEmpleado(Luis);
    QCOMPARE(abrirPagosAnteriores(), QStringList(kLeerLiquidacion));
}

// Each employee's own earlier runs, read when the clerk reaches for the list (a click, a key, the
// wheel) and not as he moves from one employee to the next: an arrow costs the same whatever the
// history. The list left as it was is not emptied and filled (and painted) again.
void TestCopiaReciboVentana::laListaDePagosAnterioresSigueAlEmpleado() {
    abrirEn(Ana);
    auto* combo = ventana_->findChild<QComboBox*>(QStringLiteral("cbbElegirLiquidacion"));
    QCOMPARE(abrirPagosAnteriores().size(), 3);
    elegirEmpleado(Luis);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), kLeerLiquidacion);
    QVERIFY(ventana_->IdsLiquidaciones().isEmpty());

    QSignalSpy llenada(combo->model(), &QAbstractItemModel::rowsInserted);
    elegirEmpleado(Pedro);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(llenada.count(), 0);

    // Ana again, her list reached for by the keyboard: Down moves to her newest run and imports it.
    elegirEmpleado(Ana);
    QCOMPARE(combo->count(), 1);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(1), QStringLiteral("Liquidación : 29/02/2024"));
    QCOMPARE(ventana_->IdsLiquidaciones(), QList<int>({16, 15}));
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(codigosDelRecibo(), QStringList(QStringLiteral("10")));
    QCOMPARE(celda(QStringLiteral("10"), ColRemuneracion), Importe("4800"));

    // Her list again after Luis's, by the wheel.
    elegirEmpleado(Luis);
    elegirEmpleado(Ana);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentIndex(), 0);
    QWheelEvent rueda(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &rueda);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(ventana_->IdsLiquidaciones(), QList<int>({16, 15}));
    QVERIFY(dialogos_->mensajes().isEmpty());
}

// Going from one employee to the next costs as many page fetches (counted by the engine itself)
// with five more years of closed runs as with two runs: the earlier runs of the import list are
// read when the clerk opens it, and then all of them are there.
void TestCopiaReciboVentana::laFlechaNoLeeLaHistoria() {
    abrirEn(Ana);
    auto* adelante = ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAdelante"));
    auto* atras = ventana_->findChild<QToolButton*>(QStringLiteral("btnEmpleadoAtras"));
    const auto paginas = [&]() -> std::uint64_t {
        // Once before counting: the statements are prepared and the pages in the cache.
        QTest::mouseClick(adelante, Qt::LeftButton);
        QTest::mouseClick(atras, Qt::LeftButton);
        const std::uint64_t antes = base_->base.connection().pageFetches();
        QTest::mouseClick(adelante, Qt::LeftButton);
        QTest::mouseClick(atras, Qt::LeftButton);
        return base_->base.connection().pageFetches() - antes;
    };
    const std::uint64_t conDos = paginas();
    QCOMPARE(ventana_->IdPersonal(), Ana);
    // Sixty monthly runs before them, from January 2019, each with a line of every employee; open
    // while the lines go in.
    db::Transaction escritura(base_->base.connection());
    db::Statement historia(escritura, QStringLiteral(R"(execute block as
        declare variable L integer = 100;
        begin
            while (L < 160) do
            begin
                insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA)
                values (:L, dateadd(-1 day to dateadd(:L - 99 month to date '2019-01-01')), 'S', 1);
                insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, ITEM, TIPO, IMPORTE)
                select 1000 + 3 * :L + ID_PERSONAL - 10, ID_PERSONAL, :L, 1, '10', 1, 100 from PERSONAL;
                L = L + 1;
            end
            update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION between 100 and 159;
        end)"),
                           false);
    historia.execute();
    escritura.commit();
    const std::uint64_t conSesenta = paginas();
    QVERIFY2(conSesenta <= conDos + conDos / 10,
             qPrintable(QStringLiteral("2 runs: %1 pages, 62 runs: %2").arg(conDos).arg(conSesenta)));

    const QStringList entradas = abrirPagosAnteriores();
    QCOMPARE(entradas.size(), 63);
    QCOMPARE(entradas.at(1), QStringLiteral("Liquidación : 29/02/2024"));
    QCOMPARE(entradas.at(3), QStringLiteral("Liquidación : 31/12/2023"));
    QCOMPARE(entradas.last(), QStringLiteral("Liquidación : 31/01/2019"));
}

void TestCopiaReciboVentana::salidasQueNoCambianElRecibo_data() {
    QTest::addColumn<int>("salida");
    QTest::addColumn<bool>("listaVisible");
    QTest::addColumn<int>("icono"); // of the one message shown; NoIcon when none
    QTest::addColumn<QString>("mensaje");

    QTest::newRow("the button again closes the list")
        << int(BotonOtraVez) << false << int(QMessageBox::NoIcon) << QString();
    QTest::newRow("the placeholder copies nothing")
        << int(Marcador) << true << int(QMessageBox::NoIcon) << QString();
    QTest::newRow("the employee shown is refused")
        << int(MismoEmpleado) << false << int(QMessageBox::Information) << kMismoEmpleado;
    QTest::newRow("the import combo's first entry imports nothing")
        << int(SinLiquidacion) << false << int(QMessageBox::NoIcon) << QString();
    QTest::newRow("a failed write is shown and undone")
        << int(FallaLaBase) << false << int(QMessageBox::Critical) << QString();
}

void TestCopiaReciboVentana::salidasQueNoCambianElRecibo() {
    QFETCH(int, salida);
    QFETCH(bool, listaVisible);
    QFETCH(int, icono);
    QFETCH(QString, mensaje);

    if (salida == FallaLaBase) {
        base_->base.connection().executeScript(QStringLiteral(
            "create exception E_PRUEBA 'Sin espacio';\n"
            "set term ^ ;\n"
            "create trigger RECIBOS_PRUEBA for RECIBOS before insert as begin exception E_PRUEBA; end^\n"
            "set term ; ^"));
    }
    const QStringList antes = Volcado(base_->base, kRecibos);
    abrirEn(Ana);

    switch (salida) {
    case BotonOtraVez:
        abrirLista();
        QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("spbtnLiquidacionOtroEmpleado")),
                          Qt::LeftButton);
        break;
    case Marcador:
        abrirLista();
        clicEnLista(0);
        break;
    case MismoEmpleado:
        abrirLista();
        clicEnLista(Ana);
        break;
    case SinLiquidacion:
        elegirLiquidacion(0);
        break;
    case FallaLaBase:
        abrirLista();
        clicEnLista(Luis);
        break;
    }

    QCOMPARE(lista()->isVisible(), listaVisible);
    if (icono == QMessageBox::NoIcon) {
        QVERIFY(dialogos_->mensajes().isEmpty());
    } else {
        QCOMPARE(dialogos_->mensajes().size(), 1);
        QCOMPARE(int(dialogos_->mensajes().first().icono), icono);
        QCOMPARE(dialogos_->mensajes().first().titulo, QStringLiteral("Atención"));
        if (!mensaje.isEmpty())
            QCOMPARE(dialogos_->mensajes().first().texto, mensaje);
    }
    QCOMPARE(Volcado(base_->base, kRecibos), antes);
    QCOMPARE(codigosDelRecibo(), QStringList(QStringLiteral("40")));
    QCOMPARE(total("edTotalAsignaciones"), Importe("999"));
    QCOMPARE(total("edTotalNeto"), Importe("999"));
}

QTEST_MAIN(TestCopiaReciboVentana)
#include "tst_copiarecibo_ventana.moc"
