// The payments report per employee against a real database: the rows and grand totals it fills
// from the receipt lines of the runs paid in a range, and the report itself, rendered to PDF and
// read back with pdftotext.
#include "core/listavariables.h"
#include "core/udatos.h"
#include "payroll/reportepagos.h"
#include "platform/report/renderer.h"
#include "tests/payroll/historicoprueba.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace historico;

namespace {

// Fixes the pattern and the C locale so expected figures read the same under any default locale:
// 18500 becomes "18,500.00", with comma grouping and two decimals.
QString Texto(const data::Money& importe) {
    return importe.format(QStringLiteral("###,##0.00"), QLocale::c());
}

// Runs pdftotext with "-" as the output file, so the text comes back on standard output as UTF-8.
QString TextoPdf(const QString& ruta) {
    QProcess proceso;
    proceso.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), ruta, QStringLiteral("-")});
    // A run that is still going after 30 seconds, exits with a nonzero code, or never started
    // yields an empty string, so the caller's contains() checks fail instead of reading partial
    // output.
    if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0)
        return QString();
    return QString::fromUtf8(proceso.readAllStandardOutput());
}

// "idEmpleado|Item|Concepto|Remuneración|No remunerativo|Descuento|Asignación" of every detail row.
QStringList Detalle(data::Dataset& detalle) {
    // An empty cell gives an empty field, so the position of the one filled amount among the last
    // four fields shows its kind: "11|30|Seguro|||450.00|" is a discount.
    QStringList filas;
    for (int fila = 0; fila < detalle.rowCount(); ++fila) {
        QStringList columnas;
        for (int columna = 0; columna < detalle.columnCount(); ++columna)
            columnas << detalle.displayText(fila, columna);
        filas << columnas.join(QLatin1Char('|'));
    }
    return filas;
}

} // namespace

// Each test works on a fresh database built in init and released in cleanup, so no test sees
// another's rows, files or report variables.
class TestReportePagos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, calls init and cleanup around every test function, and runs
    // each _data slot before its test to supply the rows.
    void initTestCase();
    void init();
    void cleanup();

    void sumaPorConceptoYTipoDeCadaLinea();
    void cadaLineaCuentaComoSeMuestra();
    void embargosYAsociacionesNoCuentan();
    void pdfDeDosEmpleadosEnDosLiquidaciones();
    void elNombreVaConSuPrimeraLinea();
    void rangoDeFechas_data();
    void rangoDeFechas();
    void loQueDetieneElReporte_data();
    void loQueDetieneElReporte();

private:
    // Owns the whole fixture: the data module, the historic runs and the temporary folder that
    // holds the layout and the exported PDFs.
    std::unique_ptr<BaseLiquidacion> base_;
};

void TestReportePagos::initTestCase() {
    // Amounts are shown through the default locale, so the expected "8,500.00" style holds only
    // under C; the test that switches to Costa Rican Spanish is undone by cleanup.
    QLocale::setDefault(QLocale::c());
}

void TestReportePagos::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    // Preparar loads the shared history of employees, runs and receipt lines that the other tests'
    // expected figures come from.
    Preparar(*base_);
    QDir carpeta(base_->carpeta.path());
    carpeta.mkdir(QStringLiteral("reportes"));
    // The report looks for its layout in the reportes folder under the data folder; the "layout
    // missing" row of loQueDetieneElReporte deletes this copy.
    QVERIFY(QFile::copy(testsupport::sourcePath(QStringLiteral("reportes/reportePagosEmpleado.lrf")),
                        carpeta.filePath("reportes/reportePagosEmpleado.lrf")));
}

void TestReportePagos::cleanup() {
    QLocale::setDefault(QLocale::c());
    // Drops the global list that LlenarDetallePagos fills with the GRAN_ and FECHA_ values, so a
    // later test cannot pass on the values left by an earlier one.
    ListaVariables.reset();
    base_.reset();
}

void TestReportePagos::sumaPorConceptoYTipoDeCadaLinea() {
    TdmSueldos& d = *base_->datos;
    TReportePagos reporte(d);
    QList<int> avances;
    // Fills vTabla1 with one row per chosen employee, and the report lists those rows; Luis is at
    // row 0 here because he was passed first.
    reporte.LlenarResumenEmpleados({Luis, Ana});
    const TTotalesPorTipo totales =
        reporte.LlenarDetallePagos({Luis, Ana}, QDate(2024, 2, 1), QDate(2024, 3, 31),
                                   [&avances](int hechos, int total) { avances << hechos * 10 + total; });
    QCOMPARE(avances, (QList<int>{12, 22}));

    QCOMPARE(d.vTabla1.rowCount(), 2);
    QCOMPARE(d.vTabla1.value(0, d.vTabla1.columnIndex("ID")).toInt(), Luis);
    QCOMPARE(d.vTabla1.displayText(1, d.vTabla1.columnIndex("fecha_ingreso")), "06/01/2020");
    // Company 2's concept "10" counts nothing; Ana's garnishment and association lines (750.00 in
    // all) are neither listed nor counted.
    QCOMPARE(
        Detalle(d.vtDetalleReporteGeneralPagos),
        (QStringList{"11|10|Salario|8,500.00|||", "11|30|Seguro|||450.00|", "11|20|Bono||||75.00",
                     "10|10|Salario|10,000.00|||", "10|40|Viáticos||50.00||", "10|30|Seguro|||500.00|"}));
    // Salaries only: 10,000.00 for Ana plus 8,500.00 for Luis.
    QCOMPARE(Texto(totales.Remuneracion), "18,500.00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_DESCUENTO"), "950.00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_NO_REMUNERATIVO"), "50.00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_ASIGNACION"), "75.00");
    // Remuneration plus non-remunerative items plus allowances, less discounts: 18,500 + 50 + 75 −
    // 950 = 17,675.00.
    QCOMPARE(ListaVariables->TraerValor("GRAN_TOTAL"), "17,675.00");
    QCOMPARE(ListaVariables->TraerValor("FECHA_DESDE"), "01/02/2024");
    QCOMPARE(ListaVariables->TraerValor("FECHA_HASTA"), "31/03/2024");

    // Both tables must come back empty, so the same object can be filled again for another
    // selection.
    reporte.LimpiarTablasReporte();
    QCOMPARE(d.vTabla1.rowCount(), 0);
    QCOMPARE(d.vtDetalleReporteGeneralPagos.rowCount(), 0);
}

// Each line counts as its receipt showed it, in cents: two bonuses of 0.005, in two runs paid in
// April, were paid as 0.01 each.
void TestReportePagos::cadaLineaCuentaComoSeMuestra() {
    // Adds a second April run, so two lines with the same item, concept and kind fall in one
    // range.
    base_->Liquidacion(103, Empresa, QStringLiteral("N"), QDate(2024, 4, 15));
    for (const int liquidacion : {Abril, 103})
        Linea(*base_,
              {liquidacion + 900, Luis, liquidacion, Empresa, QStringLiteral("20"), tipolinea::Asignacion,
               QStringLiteral("75"), Numero(QStringLiteral("0.005")), QStringLiteral("Bono")});
    TdmSueldos& d = *base_->datos;
    const TTotalesPorTipo totales =
        TReportePagos(d).LlenarDetallePagos({Luis}, QDate(2024, 4, 1), QDate(2024, 4, 30));
    // The two lines merge into one row of 0.02. Adding the raw 0.005 twice and rounding once would
    // give 0.01.
    QCOMPARE(Detalle(d.vtDetalleReporteGeneralPagos), QStringList{"11|20|Bono||||0.02"});
    QCOMPARE(Texto(totales.Asignacion), "0.02");
    QCOMPARE(ListaVariables->TraerValor("GRAN_TOTAL"), "0.02");
}

// Eva is paid 100,00 and 150,00 of salary (kind 1) in two runs and 30,00 of insurance (kind 3),
// Tomás 40,00 of bonus (kind 4); the same runs hold garnishment and association lines of both,
// which have reports of their own: they are not listed and change none of the five totals.
void TestReportePagos::embargosYAsociacionesNoCuentan() {
    // From here on, displayed amounts and the GRAN_ values use a decimal comma, as "250,00" shows.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
    BaseLiquidacion& b = *base_;
    const int eva = 20;
    const int tomas = 21;
    b.Empleado(eva, Empresa, QStringLiteral("1000"), QStringLiteral("Eva"), QStringLiteral("Vargas"));
    b.Empleado(tomas, Empresa, QStringLiteral("1000"), QStringLiteral("Tomás"), QStringLiteral("Vargas"));
    b.Liquidacion(200, Empresa, QStringLiteral("N"), QDate(2025, 1, 31));
    b.Liquidacion(201, Empresa, QStringLiteral("N"), QDate(2025, 2, 28));
    // The counter is pre-incremented, so line ids run 901, 902 and onward without clashing with
    // the fixture's lines.
    int id = 900;
    const auto linea = [&b, &id](int liquidacion, int personal, const char* item, int tipo,
                                 const char* importe, const char* concepto) {
        Linea(b,
              {++id, personal, liquidacion, Empresa, QString::fromUtf8(item), tipo, QString::fromUtf8(item),
               Numero(QString::fromLatin1(importe)), QString::fromUtf8(concepto)});
    };
    linea(200, eva, "10", tipolinea::Remunerativo, "100", "Salario");
    // The garnishment amount is large on purpose: counting it even once would push every total far
    // from the expected figures.
    linea(200, eva, "EMB", tipolinea::Embargo, "60000.03", "Embargo Banco Nacional");
    linea(200, eva, "ASO", tipolinea::Asociacion, "12.50", "ASO1");
    linea(201, eva, "10", tipolinea::Remunerativo, "150", "Salario");
    linea(201, eva, "30", tipolinea::Descuento, "30", "Seguro");
    linea(201, eva, "EMB", tipolinea::Embargo, "60000.03", "Embargo Banco Nacional");
    linea(200, tomas, "EMB", tipolinea::Embargo, "15", "Embargo Banco Nacional");
    linea(201, tomas, "20", tipolinea::Asignacion, "40", "Bono");
    linea(201, tomas, "ASO", tipolinea::Asociacion, "7.25", "ASO1");

    TdmSueldos& d = *b.datos;
    TReportePagos reporte(d);
    reporte.LlenarResumenEmpleados({eva, tomas});
    // The range covers both runs 200 and 201. Eva's two salaries merge into one row of 100 + 150 =
    // 250,00, and the total is 250 + 40 − 30 = 260,00.
    reporte.LlenarDetallePagos({eva, tomas}, QDate(2025, 1, 1), QDate(2025, 2, 28));
    QCOMPARE(Detalle(d.vtDetalleReporteGeneralPagos),
             (QStringList{"20|10|Salario|250,00|||", "20|30|Seguro|||30,00|", "21|20|Bono||||40,00"}));
    QCOMPARE(ListaVariables->TraerValor("GRAN_REMUNERATIVO"), "250,00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_DESCUENTO"), "30,00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_ASIGNACION"), "40,00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_NO_REMUNERATIVO"), "0,00");
    QCOMPARE(ListaVariables->TraerValor("GRAN_TOTAL"), "260,00");

    // An employee whose only line in the range is a garnishment's has nothing to report.
    QVERIFY_THROWS_EXCEPTION(EReportePagos,
                             reporte.LlenarDetallePagos({tomas}, QDate(2025, 1, 31), QDate(2025, 1, 31)));
}

void TestReportePagos::pdfDeDosEmpleadosEnDosLiquidaciones() {
    TdmSueldos& d = *base_->datos;
    TReportePagos reporte(d);
    reporte.LlenarResumenEmpleados({Ana, Luis});
    reporte.LlenarDetallePagos({Ana, Luis}, QDate(2024, 2, 1), QDate(2024, 3, 31));
    // Loads the layout from the reportes folder and binds it to the tables filled above; it must
    // come after both fills.
    reporte.CargarReporte();
    const QString ruta = base_->carpeta.filePath("pagos.pdf");
    // The later test expects at least 2 from a report that runs past one page; 1 here means these
    // two employees fit on a single page.
    QCOMPARE(d.frRReporteGeneralPagos.ExportarPdf(ruta), 1);

    const QString texto = TextoPdf(ruta);
    QVERIFY2(texto.contains("Reporte de Pagos a Empleados"), qPrintable(texto));
    QVERIFY(texto.contains("Pagos del 01/02/2024 al 31/03/2024"));
    QVERIFY(texto.contains("E10 - Ana Mora Pérez"));
    QVERIFY(texto.contains("E11 - Luis Mora Solís"));
    // Every sum of receipt lines, and the grand totals.
    for (const char* cifra :
         {"10,000.00", "8,500.00", "500.00", "450.00", "50.00", "75.00", "18,500.00", "950.00", "17,675.00"})
        QVERIFY2(texto.contains(QString::fromLatin1(cifra)), cifra);
    // None of the texts below may appear in the PDF. The last one checks that no "{{" text appears
    // in the rendered pages.
    QVERIFY(!texto.contains("Pensión"));
    QVERIFY(!texto.contains("ASO1"));
    QVERIFY(!texto.contains("Salario de la otra"));
    QVERIFY(!texto.contains("20,000.00"));
    QVERIFY(!texto.contains("{{"));
}

// However many lines the employee before her has, Elena's name is printed on the page of her first
// line: never alone at the foot of the page before.
void TestReportePagos::elNombreVaConSuPrimeraLinea() {
    TdmSueldos& d = *base_->datos;
    TReportePagos reporte(d);
    // Writes vTabla1 directly instead of calling LlenarResumenEmpleados, so the test can give Rosa
    // any number of lines without building receipts.
    const auto empleado = [&d](int id, const QString& nombre) {
        d.vTabla1.append();
        d.vTabla1.setValue(QStringLiteral("ID"), id);
        d.vTabla1.setValue(QStringLiteral("cod_interno"), QStringLiteral("E%1").arg(id));
        d.vTabla1.setValue(QStringLiteral("nombres"), nombre);
        d.vTabla1.setValue(QStringLiteral("primer_apellido"), QStringLiteral("Mora"));
        d.vTabla1.setValue(QStringLiteral("segundo_apellido"), QStringLiteral("Solís"));
        d.vTabla1.setValue(QStringLiteral("numero_documento"), QString::number(id));
        d.vTabla1.post();
    };
    // Every line carries a remuneration of 100, so only the number of lines changes how far the
    // report runs down the page.
    const auto linea = [&d](int id, const QString& item, const QString& concepto) {
        d.vtDetalleReporteGeneralPagos.append();
        d.vtDetalleReporteGeneralPagos.setValue(QStringLiteral("idEmpleado"), id);
        d.vtDetalleReporteGeneralPagos.setValue(QStringLiteral("Item"), item);
        d.vtDetalleReporteGeneralPagos.setValue(QStringLiteral("Concepto"), concepto);
        d.vtDetalleReporteGeneralPagos.setValue(QStringLiteral("ImporteRemuneracion"),
                                                QVariant::fromValue(data::Money::fromInteger(100)));
        d.vtDetalleReporteGeneralPagos.post();
    };
    // Rosa with `filas` lines, then Elena with three.
    const auto llenar = [&](int filas) {
        // Clearing first stops the rows of the previous count from staying ahead of the new ones.
        reporte.LimpiarTablasReporte();
        empleado(4, QStringLiteral("Rosa"));
        empleado(5, QStringLiteral("Elena"));
        for (int i = 1; i <= filas; ++i)
            linea(4, QString::number(i), QStringLiteral("Concepto %1 de Rosa").arg(i));
        for (const char* concepto : {"Salario de Elena", "Bono de Elena", "Seguro de Elena"})
            linea(5, QStringLiteral("9"), QString::fromUtf8(concepto));
    };
    // The other reports' tables the employees' rows link to, as the report object opens them.
    for (data::MemTable* tabla : {&d.vTablaDetalles, &d.vtDetallePagosEmbargos, &d.vtDetallePagosAsociacion})
        tabla->open();
    // Built once from the copied layout. Each find after llenar must see the refilled tables
    // through these datasets, and the loop depends on that.
    report::Renderer reporteArmado(report::Layout::load(TReportePagos::ArchivoReporte,
                                                        base_->carpeta.filePath(QStringLiteral("reportes"))));
    reporteArmado.addDataset(QStringLiteral("frDSReportes"), d.frDSReportes);
    reporteArmado.addDataset(QStringLiteral("frDetalleReporteGeneralPagos"), d.frDetalleReporteGeneralPagos);

    const QString nombre = QStringLiteral("E5 - Elena Mora Solís");
    QList<int> paginasDelNombre;
    int primeraEnLaSegunda = 0; // Rosa's lines when Elena first starts page 2
    // value() on an empty list returns 0, so the first pass always runs. The loop then stops after
    // 90 lines or once the name has reached page 3.
    for (int filas = 20; filas <= 90 && paginasDelNombre.value(paginasDelNombre.size() - 1) < 3; ++filas) {
        llenar(filas);
        const int paginaNombre = reporteArmado.find(nombre).page;
        const int paginaLinea = reporteArmado.find(QStringLiteral("Salario de Elena")).page;
        // A page of 0 means the name was not found. The name and Elena's first line must share a
        // page at every line count tried.
        QVERIFY2(paginaNombre > 0 && paginaNombre == paginaLinea,
                 qPrintable(QStringLiteral(
                                "con %1 líneas de Rosa: el nombre en la página %2, su primera línea en la %3")
                                .arg(filas)
                                .arg(paginaNombre)
                                .arg(paginaLinea)));
        // Records the smallest count of Rosa's lines that moves Elena to page 2, where the page
        // break falls right before her block.
        if (paginaNombre == 2 && primeraEnLaSegunda == 0)
            primeraEnLaSegunda = filas;
        paginasDelNombre << paginaNombre;
    }
    // Elena's name went from the first page to the second on the way: the foot of the page was met.
    QVERIFY(paginasDelNombre.contains(1));
    QVERIFY(primeraEnLaSegunda > 0);

    // The PDF agrees: where Elena first starts page 2, page 1 does not hold her name.
    llenar(primeraEnLaSegunda);
    reporte.CargarReporte();
    const QString ruta = base_->carpeta.filePath("pagos.pdf");
    QVERIFY(d.frRReporteGeneralPagos.ExportarPdf(ruta) >= 2);
    // pdftotext separates pages with a form feed, so entry 0 is page 1 and entry 1 is page 2.
    const QStringList paginas = TextoPdf(ruta).split(QLatin1Char('\f'));
    QVERIFY2(!paginas.at(0).contains(nombre), qPrintable(paginas.at(0)));
    QVERIFY(paginas.at(1).contains(nombre));
    QVERIFY(paginas.at(1).contains(QStringLiteral("Salario de Elena")));
}

void TestReportePagos::rangoDeFechas_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("remuneracion");

    // Both ends of the range are inclusive: a run paid on 31/03 falls in the range from 31/03 to
    // 31/03.
    QTest::newRow("a run paid on the last day counts")
        << QDate(2024, 3, 31) << QDate(2024, 3, 31) << "9,500.00";
    QTest::newRow("the day before it does not") << QDate(2024, 2, 1) << QDate(2024, 3, 30) << "9,000.00";
    // A run that is not yet closed still counts if its payment date falls in the range.
    QTest::newRow("the active run counts") << QDate(2024, 3, 1) << QDate(2024, 4, 30) << "10,500.00";
}

void TestReportePagos::rangoDeFechas() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QString, remuneracion);
    TReportePagos reporte(*base_->datos);
    QCOMPARE(Texto(reporte.LlenarDetallePagos({Ana, Luis}, desde, hasta).Remuneracion), remuneracion);
}

void TestReportePagos::loQueDetieneElReporte_data() {
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("sinFormato");
    // The text includes a CR-LF line break, and the comparison is exact, so the expected string
    // must keep it.
    const QString sinDatos = QStringLiteral("No hay datos para el empleado seleccionado intente cambiando el "
                                            "rango de fechas\r\nO bien cambiando el o "
                                            "los empleados seleccionados");
    QTest::newRow("no employee") << QList<qint32>{} << QDate(2024, 2, 1) << "No hay empleados seleccionados"
                                 << false;
    // A start date after the end date is not reported as its own error. It simply finds no runs
    // and gives the no-data message.
    QTest::newRow("start after end") << QList<qint32>{Ana} << QDate(2024, 4, 1) << sinDatos << false;
    QTest::newRow("no chosen employee was paid")
        << QList<qint32>{Otro} << QDate(2024, 2, 1) << sinDatos << false;
    // An empty expected message means nothing may be thrown: Otro has no lines in these dates, but
    // Ana still fills the report.
    QTest::newRow("one without lines does not stop the others")
        << QList<qint32>{Otro, Ana} << QDate(2024, 2, 1) << QString() << false;
    // Only this row sets sinFormato; the fill steps still succeed, and the failure has to come
    // from the missing layout.
    QTest::newRow("layout missing") << QList<qint32>{Ana} << QDate(2024, 2, 1)
                                    << "El archivo de reporte no existe en la carpeta de reportes" << true;
}

void TestReportePagos::loQueDetieneElReporte() {
    QFETCH(QList<qint32>, ids);
    QFETCH(QDate, desde);
    QFETCH(QString, mensaje);
    QFETCH(bool, sinFormato);
    if (sinFormato)
        QVERIFY(QFile::remove(base_->carpeta.filePath("reportes/reportePagosEmpleado.lrf")));
    TReportePagos reporte(*base_->datos);
    // Stays empty unless one of the two exception types is caught, which is how the empty-message
    // row checks that nothing failed.
    QString recibido;
    try {
        reporte.LlenarResumenEmpleados(ids);
        // Otro, of company 2, has a run paid on 31/03/2024 but not in these dates.
        reporte.LlenarDetallePagos(ids, desde, QDate(2024, 3, 30));
        reporte.CargarReporte();
    } catch (const EReportePagos& e) {
        recibido = e.Mensaje();
    } catch (const report::Error& e) {
        recibido = e.message();
    }
    QCOMPARE(recibido, mensaje);
}

// Builds main to run every private slot in order, with init and cleanup around each test function.
QTEST_MAIN(TestReportePagos)
#include "tst_reportepagos.moc"
