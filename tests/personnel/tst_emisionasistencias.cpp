// The attendance reports against a real database: two employees with marks, absences, disability
// leave and vacations on both sides of the range's edges; each report rendered to PDF through the
// window and read back with pdftotext; the employee choice as the operator makes it.
#include "personnel/emisionasistencias.h"
#include "personnel/uemisionasistencias.h"
#include "platform/widgets/dateedit.h"
#include "tests/personnel/basepersonal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// March 2024 is a leap year, so the data dated 29 February and 1 April sits one day outside each
// edge of the range.
const QDate kDesde(2024, 3, 1);
const QDate kHasta(2024, 3, 31);
// Employee IDs used in the inserts and in the window's selection; the summary lists them in this
// order.
const int Ana = 10;
const int Pedro = 13;

// Runs pdftotext with -layout, writing to standard output, and waits up to 30 seconds. On a
// timeout or a non-zero exit it returns a marker text, so the contains checks fail while showing
// that text.
QString TextoPdf(const QString& ruta) {
    QProcess proceso;
    proceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0)
        return QStringLiteral("<pdftotext falló>");
    // One blank between words, whatever the layout's columns and line breaks.
    return QString::fromUtf8(proceso.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

} // namespace

class TestEmisionAsistencias : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resumenCuentaDentroDelRango();
    void cadaReporteEnPdf_data();
    void cadaReporteEnPdf();
    void vacacionQueCruzaElMes_data();
    void vacacionQueCruzaElMes();
    void todosLosEmpleadosSonLosActivosDeLaEmpresa();
    void elegirEmpleadosDesmarcaTodos();
    void sinDatosOSinEmpleadosLoDice_data();
    void sinDatosOSinEmpleadosLoDice();
    void formatoQueFaltaSeNombra();

private:
    // Opens a window on the test database with the March range set and its report output sent to
    // PDF. The caller then picks employees and emits.
    TfrmEmisionAsistencias* abrir();
    // Picks the report by its position in cbbFiltros and clicks Emitir. As the data rows use them:
    // 0 summary, 1 marking state, 2 absences, 3 leave, 4 vacations.
    void emitir(int reporte);

    // Collects the message boxes the window shows, read through textos() and vistas(). It is
    // created before the database and destroyed after it.
    std::unique_ptr<RespuestaCajas> cajas_;
    std::unique_ptr<BasePersonal> base_;
    // A QPointer lets cleanup tell whether a test opened a window, and a window already gone is
    // not deleted twice.
    QPointer<TfrmEmisionAsistencias> ventana_;
    // The PDFs are written here as reporte0.pdf, reporte1.pdf and so on, numbered by how many the
    // current test has taken.
    QTemporaryDir salida_;
    // The text of each PDF in emission order; cleared after each test.
    QStringList pdfs_;
};

void TestEmisionAsistencias::init() {
    // Fixes the default locale so that locale-dependent formatting matches the expected texts.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica));
    cajas_ = std::make_unique<RespuestaCajas>();
    base_ = std::make_unique<BasePersonal>(false);
    BasePersonal& b = *base_;
    // The layouts as the program carries them.
    QDir(b.carpeta.path()).mkpath(QStringLiteral("reportes"));
    for (const QString& archivo : QDir(testsupport::sourcePath(QStringLiteral("reportes")))
                                      .entryList({QStringLiteral("*.lrf")}))
        QVERIFY(QFile::copy(testsupport::sourcePath(QStringLiteral("reportes/") + archivo),
                            b.carpeta.filePath(QStringLiteral("reportes/") + archivo)));

    // Inserts one mark of TIPO_MARCA 1 with the given state as ESTADO_MARCACION. The marking
    // report prints state 1 as "Entrada Tardia" and state 0 as "Entrada Temprana".
    auto marca = [&](int id, int empleado, const char* fecha, const char* hora, int estado) {
        b.base.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, TIPO_MARCA, "
                                   "HORA_MARCA, ESTADO_MARCACION) values (:id, :e, :f, 1, :h, :s)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("e"), empleado},
                     {QStringLiteral("f"), QDate::fromString(QString::fromLatin1(fecha), Qt::ISODate)},
                     {QStringLiteral("h"), QTime::fromString(QString::fromLatin1(hora))},
                     {QStringLiteral("s"), estado}});
    };
    // Inside March, Ana has state 1 on the 1st and 31st and state 0 on the 15th, so she counts 2
    // late marks. The 29 February and 1 April marks fall outside. Pedro's one late mark makes his
    // 1.
    marca(1, Ana, "2024-02-29", "08:20:00", 1);
    marca(2, Ana, "2024-03-01", "08:15:00", 1);
    marca(3, Ana, "2024-03-15", "07:55:00", 0);
    marca(4, Ana, "2024-03-31", "08:40:00", 1);
    marca(5, Ana, "2024-04-01", "08:30:00", 1);
    marca(6, Pedro, "2024-03-10", "09:05:00", 1);

    auto ausencia = [&](int id, int empleado, const char* fecha, const char* justificada) {
        b.base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                   "values (:id, :e, :f, :j)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("e"), empleado},
                     {QStringLiteral("f"), QDate::fromString(QString::fromLatin1(fecha), Qt::ISODate)},
                     {QStringLiteral("j"), QString::fromLatin1(justificada)}});
    };
    // Only the 1 March (justified) and 31 March (unjustified) absences fall inside, giving 1 and 1
    // in the summary.
    ausencia(1, Ana, "2024-02-29", "N");
    ausencia(2, Ana, "2024-03-01", "S");
    ausencia(3, Ana, "2024-03-31", "N");
    ausencia(4, Ana, "2024-04-01", "N");
    // Justifies absence 2, the 1 March one, with the comment the absence report prints beside it.
    b.base.exec(QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, COMENTARIOS, "
                               "ID_PERSONAL_JUSTIFI) values (1, 2, 'CITA MEDICA', 13)"));

    // Every certificate belongs to employee 10, and its emission date is its first day.
    auto incapacidad = [&](int id, const char* aviso, const char* desde, const char* hasta) {
        b.base.exec(QStringLiteral("insert into INCAPACIDADES (ID_INCAPACIDAD, ID_PERSONAL, NO_AVISO, "
                                   "CENTRO_ASISTENCIA, MEDICO_TRATANTE, CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, "
                                   "FECHA_DESDE, FECHA_HASTA, FECHA_EMISION) values (:id, 10, :aviso, 'Clínica', "
                                   "'Dra. Ruiz', 'M1', 'SS1', :desde, :hasta, :desde)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("aviso"), QString::fromLatin1(aviso)},
                     {QStringLiteral("desde"), QDate::fromString(QString::fromLatin1(desde), Qt::ISODate)},
                     {QStringLiteral("hasta"), QDate::fromString(QString::fromLatin1(hasta), Qt::ISODate)}});
    };
    // Across the start (3 days inside), inside (3) and across the end (2).
    incapacidad(1, "INC-A", "2024-02-25", "2024-03-03");
    incapacidad(2, "INC-B", "2024-03-10", "2024-03-12");
    incapacidad(3, "INC-C", "2024-03-30", "2024-04-02");

    // Every request belongs to employee 10 with DIAS_RESTANTES 3. FECHA_FINAL is the start plus
    // the days, so 28 March plus 6 gives 3 April, the end the report prints.
    auto vacacion = [&](int id, const char* inicio, int dias, const char* comentario) {
        const QDate salida = QDate::fromString(QString::fromLatin1(inicio), Qt::ISODate);
        b.base.exec(QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                                   "DIAS, FECHA_FINAL, DIAS_RESTANTES, COMENTARIOS) values (:id, 10, 1, :inicio, "
                                   ":dias, :final, 3, :comentario)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("inicio"), salida},
                     {QStringLiteral("dias"), dias},
                     {QStringLiteral("final"), salida.addDays(dias)},
                     {QStringLiteral("comentario"), QString::fromLatin1(comentario)}});
    };
    // 20 February plus 5 ends on 25 February, wholly before March, so this request stays out of
    // every March figure.
    vacacion(1, "2024-02-20", 5, "FEBRERO");
    // 28 March to 2 April: four of its days fall in March.
    vacacion(2, "2024-03-28", 6, "SEMANA SANTA");
}

void TestEmisionAsistencias::cleanup() {
    // The window is deleted before the database it was opened on.
    if (ventana_)
        delete ventana_.data();
    base_.reset();
    cajas_.reset();
    pdfs_.clear();
}

TfrmEmisionAsistencias* TestEmisionAsistencias::abrir() {
    ventana_ = new TfrmEmisionAsistencias(*base_->datos);
    ventana_->ModoEmision = 1;
    ventana_->show();
    ventana_->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaDesde"))->setDate(kDesde);
    ventana_->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaHasta"))->setDate(kHasta);
    // Each emission exports its report to the next numbered PDF and stores that PDF's text. The
    // test fails if ExportarPdf returns 0 or less.
    ventana_->SalidaReporte = [this](TdmSueldos::TObjetoReporte& reporte) {
        const QString ruta = salida_.filePath(QStringLiteral("reporte%1.pdf").arg(pdfs_.size()));
        QVERIFY(reporte.ExportarPdf(ruta) > 0);
        pdfs_ << TextoPdf(ruta);
    };
    return ventana_;
}

void TestEmisionAsistencias::emitir(int reporte) {
    ventana_->findChild<QComboBox*>(QStringLiteral("cbbFiltros"))->setCurrentIndex(reporte);
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("btnEmitir")), Qt::LeftButton);
}

// LlenarResumenEmpleados runs without the window and fills vTabla1 with one row per listed
// employee, in the order given.
void TestEmisionAsistencias::resumenCuentaDentroDelRango() {
    TReglasEmisionAsistencias reglas(*base_->datos);
    reglas.LlenarResumenEmpleados({Ana, Pedro}, kDesde, kHasta);
    data::MemTable& resumen = base_->datos->vTabla1;
    QCOMPARE(resumen.rowCount(), 2);
    resumen.first();
    QCOMPARE(resumen.asInt(QStringLiteral("ID")), Ana);
    // Ana's counts from the inserts: 2 late marks, 1 justified absence and 1 unjustified one.
    QCOMPARE(resumen.asInt(QStringLiteral("cantTardias")), 2);
    QCOMPARE(resumen.asInt(QStringLiteral("cantAusenJustifica")), 1);
    QCOMPARE(resumen.asInt(QStringLiteral("cantAusenInjust")), 1);
    // Days of leave inside March, not certificates.
    QCOMPARE(resumen.asInt(QStringLiteral("cantDiasIncapa")), 8);
    // Only 28 to 31 March of the Semana Santa request count; the February request counts nothing.
    QCOMPARE(resumen.asInt(QStringLiteral("cantDiasVacaci")), 4);
    resumen.next();
    QCOMPARE(resumen.asInt(QStringLiteral("ID")), Pedro);
    QCOMPARE(resumen.asInt(QStringLiteral("cantTardias")), 1);
    QCOMPARE(resumen.asInt(QStringLiteral("cantDiasIncapa")), 0);
    QCOMPARE(resumen.asInt(QStringLiteral("cantDiasVacaci")), 0);

    // A backwards range counts nothing.
    reglas.LlenarResumenEmpleados({Ana}, kHasta, kDesde);
    resumen.first();
    QCOMPARE(resumen.asInt(QStringLiteral("cantTardias")), 0);
    QCOMPARE(resumen.asInt(QStringLiteral("cantDiasIncapa")), 0);
}

void TestEmisionAsistencias::cadaReporteEnPdf_data() {
    QTest::addColumn<int>("reporte");
    QTest::addColumn<QStringList>("presente");
    QTest::addColumn<QStringList>("ausente");
    // Each employee's line holds the code, the name and two fields from the employee record. Then
    // come late marks, justified and unjustified absences, leave days and vacation days, so Ana's
    // ends "2 1 1 8 4". Employees not chosen must not appear.
    QTest::newRow("Todos") << 0
                           << QStringList{QStringLiteral("Control de Asistencia"),
                                          QStringLiteral("Del 01/03/2024 al 31/03/2024"),
                                          QStringLiteral("E10 Mora Rojas, Ana 1-111 01/01/2020 2 1 1 8 4"),
                                          QStringLiteral("E13 Ramírez Anaya, Pedro 1-111 01/01/2020 1 0 0 0 0")}
                           << QStringList{QStringLiteral("Luis"), QStringLiteral("Mariana")};
    // Only the marks inside the range show, each with its date, time and state text; 29 February
    // and 1 April must not show.
    QTest::newRow("Estado de Marcación")
        << 1
        << QStringList{QStringLiteral("Estado de Marcación"), QStringLiteral("01/03/2024 08:15:00 Entrada Tardia"),
                       QStringLiteral("15/03/2024 07:55:00 Entrada Temprana"),
                       QStringLiteral("31/03/2024 08:40:00 Entrada Tardia"),
                       QStringLiteral("10/03/2024 09:05:00 Entrada Tardia")}
        << QStringList{QStringLiteral("29/02/2024"), QStringLiteral("01/04/2024")};
    // The justified absence shows its "S" and comment. Pedro has none, so his part says so.
    QTest::newRow("Ausencias") << 2
                               << QStringList{QStringLiteral("01/03/2024 S CITA MEDICA"),
                                              QStringLiteral("31/03/2024 N"),
                                              QStringLiteral("Sin ausencias en el período.")}
                               << QStringList{QStringLiteral("29/02/2024"), QStringLiteral("01/04/2024")};
    // Every leave with a day in March, with its days inside March: the summary's 8.
    QTest::newRow("Incapacidades") << 3
                                   << QStringList{QStringLiteral("INC-A 25/02/2024 03/03/2024 3"),
                                                  QStringLiteral("INC-B 10/03/2024 12/03/2024 3"),
                                                  QStringLiteral("INC-C 30/03/2024 02/04/2024 2"),
                                                  QStringLiteral("Días de incapacidad: 8")}
                                   << QStringList{};
    // The request keeps its dates; its row counts the days it has in March, as the summary does.
    QTest::newRow("Vacaciones") << 4
                                << QStringList{QStringLiteral("28/03/2024 03/04/2024 4 3 SEMANA SANTA"),
                                               QStringLiteral("Días de vacaciones: 4")}
                                << QStringList{QStringLiteral("FEBRERO")};
}

void TestEmisionAsistencias::cadaReporteEnPdf() {
    QFETCH(int, reporte);
    QFETCH(QStringList, presente);
    QFETCH(QStringList, ausente);
    abrir();
    // The label is what the window shows for the choice; the IDs decide who is reported.
    ventana_->AsignarEmpleados({Ana, Pedro}, QStringLiteral("2 seleccionado/s"));
    emitir(reporte);
    // A successful emission shows no message box.
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(pdfs_.size(), 1);
    const QString texto = pdfs_.first();
    for (const QString& t : presente)
        QVERIFY2(texto.contains(t), qPrintable(QStringLiteral("falta «%1» en:\n%2").arg(t, texto)));
    for (const QString& t : ausente)
        QVERIFY2(!texto.contains(t), qPrintable(QStringLiteral("sobra «%1» en:\n%2").arg(t, texto)));
}

void TestEmisionAsistencias::vacacionQueCruzaElMes_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("resumen");
    QTest::addColumn<QString>("detalle");
    // Ten days from 24 December 2026, back on 3 January: 8 days in December and 2 in January, in
    // the summary and in the detail alike, so the two months add up to the 10 days taken.
    QTest::newRow("diciembre") << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                               << QStringLiteral("Días de vacaciones: 8")
                               << QStringLiteral("24/12/2026 03/01/2027 8 0 NAVIDAD");
    QTest::newRow("enero") << QDate(2027, 1, 1) << QDate(2027, 1, 31)
                           << QStringLiteral("Días de vacaciones: 2")
                           << QStringLiteral("24/12/2026 03/01/2027 2 0 NAVIDAD");
}

void TestEmisionAsistencias::vacacionQueCruzaElMes() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QString, resumen);
    QFETCH(QString, detalle);
    // A third request for employee 10: 24 December 2026, for 10 days, with none left.
    base_->base.exec(
        QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                       "DIAS, FECHA_FINAL, DIAS_RESTANTES, COMENTARIOS) values (3, 10, 1, "
                       "'2026-12-24', 10, '2027-01-03', 0, 'NAVIDAD')"));
    // abrir sets March 2024; the month under test overrides it below.
    abrir();
    ventana_->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaDesde"))->setDate(desde);
    ventana_->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaHasta"))->setDate(hasta);
    ventana_->AsignarEmpleados({Ana}, QStringLiteral("1 seleccionado/s"));
    emitir(4);
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(pdfs_.size(), 1);
    const QString texto = pdfs_.first();
    QVERIFY2(texto.contains(resumen), qPrintable(texto));
    QVERIFY2(texto.contains(detalle), qPrintable(texto));
    // One request, one row.
    QCOMPARE(texto.count(QStringLiteral("NAVIDAD")), 1);
}

// Ticking chkTodosEmpleados makes the emission take the company's active employees, here Ana and
// Pedro in that order, so the summary gets two rows.
void TestEmisionAsistencias::todosLosEmpleadosSonLosActivosDeLaEmpresa() {
    abrir();
    auto* todos = ventana_->findChild<QCheckBox*>(QStringLiteral("chkTodosEmpleados"));
    todos->setChecked(true);
    emitir(0);
    QCOMPARE(ventana_->IdsEmpleadosSeleccionados, QList<int>({Ana, Pedro}));
    QCOMPARE(base_->datos->vTabla1.rowCount(), 2);

    // Unticking takes the choice away: the next emission asks for employees.
    todos->setChecked(false);
    QVERIFY(ventana_->IdsEmpleadosSeleccionados.isEmpty());
    emitir(0);
    QCOMPARE(pdfs_.size(), 1);
    // The second emission shows one message box and makes no PDF, so the count stays at the first
    // emission's 1.
    QCOMPARE(cajas_->textos().size(), 1);
}

void TestEmisionAsistencias::elegirEmpleadosDesmarcaTodos() {
    abrir();
    auto* todos = ventana_->findChild<QCheckBox*>(QStringLiteral("chkTodosEmpleados"));
    auto* texto = ventana_->findChild<QLineEdit*>(QStringLiteral("edNombreEmpleado"));
    QCOMPARE(texto->text(), QStringLiteral("Seleccione el personal a listar..."));
    todos->setChecked(true);
    QVERIFY(texto->text().isEmpty());

    ventana_->AsignarEmpleados({Pedro}, QStringLiteral("1 seleccionado/s"));
    QVERIFY(!todos->isChecked());
    QCOMPARE(ventana_->IdsEmpleadosSeleccionados, QList<int>({Pedro}));
    QCOMPARE(texto->text(), QStringLiteral("1 seleccionado/s"));
    emitir(0);
    QCOMPARE(base_->datos->vTabla1.rowCount(), 1);
}

void TestEmisionAsistencias::sinDatosOSinEmpleadosLoDice_data() {
    QTest::addColumn<QList<int>>("empleados");
    QTest::addColumn<int>("reporte");
    QTest::addColumn<QString>("mensaje");
    // The message shown when the range or the employee has nothing to report.
    const QString sinDatos =
        QStringLiteral("No hay datos para mostrar intente con otro empleado o con fechas diferentes.");
    // Pedro has no vacations or leave in March. With no employees chosen at all, the window asks
    // for them instead.
    QTest::newRow("vacaciones de quien no tiene") << QList<int>{Pedro} << 4 << sinDatos;
    QTest::newRow("incapacidades de quien no tiene") << QList<int>{Pedro} << 3 << sinDatos;
    QTest::newRow("sin empleados")
        << QList<int>{} << 1 << QStringLiteral("Seleccione el personal a listar o marque \"Todos los empleados\".");
}

void TestEmisionAsistencias::sinDatosOSinEmpleadosLoDice() {
    QFETCH(QList<int>, empleados);
    QFETCH(int, reporte);
    QFETCH(QString, mensaje);
    abrir();
    // An empty list means no choice is made, rather than an empty one.
    if (!empleados.isEmpty())
        ventana_->AsignarEmpleados(empleados, QStringLiteral("1 seleccionado/s"));
    emitir(reporte);
    QVERIFY(pdfs_.isEmpty());
    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    // Both messages carry the title "Atencion".
    QCOMPARE(cajas_->vistas().first().titulo, QStringLiteral("Atencion"));
}

void TestEmisionAsistencias::formatoQueFaltaSeNombra() {
    // Removing the vacations layout from the copied set makes emission 4 stop before any PDF; its
    // one message must name the missing file.
    QVERIFY(QFile::remove(base_->carpeta.filePath(QStringLiteral("reportes/reporteVacaciones.lrf"))));
    abrir();
    ventana_->AsignarEmpleados({Ana}, QStringLiteral("1 seleccionado/s"));
    emitir(4);
    QVERIFY(pdfs_.isEmpty());
    QCOMPARE(cajas_->textos().size(), 1);
    QVERIFY2(cajas_->textos().first().contains(QStringLiteral("reporteVacaciones.lrf")),
             qPrintable(cajas_->textos().first()));
}

QTEST_MAIN(TestEmisionAsistencias)
#include "tst_emisionasistencias.moc"
