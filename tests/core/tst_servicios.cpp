// The services of the data module against a real database: the questions about the active
// company, run and concepts; the employee, attendance, absence and disability filters; the
// counters of the attendance reports, which must not narrow or move what other windows show;
// the report tables, their report datasets and report objects; and the report-value handler.

#include "core/listavariables.h"
#include "tests/core/fixturedatos.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using testsupport::TestDatabase;

namespace {

// Every test date falls in 2024, a leap year, so d(2, 29) is a valid day; marks 105 and leave 305
// rely on that to sit just before March.
QDate d(int mes, int dia) {
    return QDate(2024, mes, dia);
}

// Fills the other columns with fixed values, so only the id, the name and the EMPRESA_ACTIVA flag
// differ between companies; the tests pass "S" or "N" as the flag, and the questions about the
// active company look for "S".
void crearEmpresa(TestDatabase& base, int id, const QString& razonSocial, const QString& activa) {
    base.exec(QStringLiteral("insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, "
                             "NRO_INSCRIPCION, TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, "
                             "EMPRESA_ACTIVA) values (:id, :razon, 'Calle 1', 'San José', '3-101', '2222', "
                             "1, 1, 1, :activa)"),
              {{"id", id}, {"razon", razonSocial}, {"activa", activa}});
}

// Every employee belongs to company 1 and joins on 2020-01-15. Only the id, the names and the
// ACTIVO flag vary.
void crearEmpleado(TestDatabase& base, int id, const QString& nombres, const QString& apellido,
                   const QString& activo) {
    // The document number and internal code come from the id, so each employee's are distinct. Id
    // 10 gives DOC-10 and E10.
    base.exec(QStringLiteral("insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, NOMBRES, PRIMER_APELLIDO, "
                             "SEGUNDO_APELLIDO, ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, "
                             "FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, NUMERO_TELEFONO, "
                             "GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, "
                             "COD_REFERENCIA_BANCO, ACTIVO, ID_ESCALAFON, NRO_CATEGORIA, COD_INTERNO) values "
                             "(:id, 1, :nombres, :apellido, null, 1, 1, :doc, '2020-01-15', 1, '1990-05-05', "
                             "'Centro', '8888', 1, 12, 'N', 'N', 'R', :activo, 1, 1, :cod)"),
              {{"id", id},
               {"nombres", nombres},
               {"apellido", apellido},
               {"doc", QStringLiteral("DOC-%1").arg(id)},
               {"activo", activo},
               {"cod", QStringLiteral("E%1").arg(id)}});
}

// The pay date is what TraerFechaLiquidacionActual returns for the active run, written
// day/month/year: d(3, 5) comes back as "05/03/2024".
void crearLiquidacion(TestDatabase& base, int id, int empresa, const QString& activa, const QDate& pago) {
    base.exec(QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA, FECHA_DE_PAGO) "
                             "values (:id, :activa, :empresa, :pago)"),
              {{"id", id}, {"activa", activa}, {"empresa", empresa}, {"pago", pago}});
}

// Only the code and the company vary. Two companies can hold the same code, as HEX does in
// traerIdConcepto.
void crearConcepto(TestDatabase& base, int id, const QString& codigo, int empresa) {
    base.exec(QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, "
                             "ID_EMPRESA) values (:id, :codigo, 'Concepto', '1', 1, :empresa)"),
              {{"id", id}, {"codigo", codigo}, {"empresa", empresa}});
}

// Marks, absences, disability leaves and vacations of two employees around March 2024, with
// rows on both ends of the month and just outside it.
void cargarEventos(TestDatabase& base) {
    // Company 1 is active, and employees 10 and 12 are active while 11 is not. The personnel
    // filters therefore show 10 and 12, and showing all three needs the filter off.
    crearEmpresa(base, 1, QStringLiteral("Activa SA"), QStringLiteral("S"));
    crearEmpleado(base, 10, QStringLiteral("Ana"), QStringLiteral("Mora"), QStringLiteral("S"));
    crearEmpleado(base, 11, QStringLiteral("Luis"), QStringLiteral("Solano"), QStringLiteral("N"));
    crearEmpleado(base, 12, QStringLiteral("Eva"), QStringLiteral("Rojas"), QStringLiteral("S"));
    // In March, employee 10 has late entries 100 (01/03) and 102 (31/03). Mark 101 is a late exit,
    // 103 falls in April and 105 in February, so 10 has two late entries in March.
    struct Marca {
        int id, personal;
        QDate fecha;
        int estado;
    };
    // State 1 is a late entry, 3 a late exit.
    for (const Marca& m :
         {Marca{100, 10, d(3, 1), 1}, Marca{101, 10, d(3, 10), 3}, Marca{102, 10, d(3, 31), 1},
          Marca{103, 10, d(4, 1), 1}, Marca{104, 12, d(3, 15), 1}, Marca{105, 10, d(2, 29), 1},
          Marca{106, 11, d(3, 20), 1}})
        base.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, TIPO_MARCA, "
                                 "HORA_MARCA, ESTADO_MARCACION) values (:id, :p, :f, 1, '08:10:00', :e)"),
                  {{"id", m.id}, {"p", m.personal}, {"f", m.fecha}, {"e", m.estado}});
    // Employee 10 has 200 and 204 unjustified in March, 201 justified, and 202 unjustified in
    // April. The counters expect 2, 1 and 1 from these rows.
    struct Ausencia {
        int id, personal;
        QDate fecha;
        // Kept as a plain C string and turned into a QString with fromLatin1 when bound.
        const char* justificada;
    };
    for (const Ausencia& a :
         {Ausencia{200, 10, d(3, 1), "N"}, Ausencia{201, 10, d(3, 31), "S"}, Ausencia{202, 10, d(4, 1), "N"},
          Ausencia{203, 12, d(3, 5), "N"}, Ausencia{204, 10, d(3, 15), "N"}})
        base.exec(
            QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                           "values (:id, :p, :f, :j)"),
            {{"id", a.id}, {"p", a.personal}, {"f", a.fecha}, {"j", QString::fromLatin1(a.justificada)}});
    // A leave counts for a range when its FECHA_DESDE to FECHA_HASTA span overlaps the range; the
    // issue date does not decide it. Leave 301 was issued 20/02 but counts for March, and leave
    // 305 was issued 01/03 but covers only February, so it does not count.
    struct Licencia {
        int id, personal;
        QDate desde, hasta, emision;
    };
    for (const Licencia& l :
         {Licencia{300, 10, d(2, 25), d(3, 2), d(2, 25)}, Licencia{301, 10, d(3, 10), d(3, 19), d(2, 20)},
          Licencia{302, 10, d(3, 30), d(4, 5), d(4, 6)}, Licencia{303, 10, d(4, 2), d(4, 10), d(4, 2)},
          Licencia{304, 12, d(3, 5), d(3, 6), d(3, 5)}, Licencia{305, 10, d(2, 1), d(2, 29), d(3, 1)}})
        base.exec(QStringLiteral("insert into INCAPACIDADES (ID_INCAPACIDAD, ID_PERSONAL, NO_AVISO, "
                                 "CENTRO_ASISTENCIA, MEDICO_TRATANTE, CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, "
                                 "FECHA_DESDE, FECHA_HASTA, FECHA_EMISION) values (:id, :p, 'A', 'Clínica', "
                                 "'Dra. Ruiz', 'M1', 'SS1', :desde, :hasta, :emision)"),
                  {{"id", l.id},
                   {"p", l.personal},
                   {"desde", l.desde},
                   {"hasta", l.hasta},
                   {"emision", l.emision}});
    // FECHA_FINAL is bound as start plus DIAS, the day after the last day taken. For 400: 27/02
    // plus 5 is 03/03, while its last day is 02/03.
    struct Vacacion {
        int id, empleado;
        QDate inicio;
        int dias;
    };
    // 400 takes 27/02 to 02/03, 401 10/03 to 12/03, 402 30/03 to 02/04, 403 05/04 to 06/04.
    for (const Vacacion& v :
         {Vacacion{400, 10, d(2, 27), 5}, Vacacion{401, 10, d(3, 10), 3}, Vacacion{402, 10, d(3, 30), 4},
          Vacacion{403, 10, d(4, 5), 2}, Vacacion{404, 12, d(3, 1), 10}})
        base.exec(
            QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                           "DIAS, FECHA_FINAL, DIAS_RESTANTES) values (:id, :e, 1, :inicio, :dias, "
                           ":final, 0)"),
            {{"id", v.id},
             {"e", v.empleado},
             {"inicio", v.inicio},
             {"dias", v.dias},
             {"final", v.inicio.addDays(v.dias)}});
}

// The keys of every row a table object shows now, in ascending order.
QList<int> claves(data::Table& tabla) {
    // Takes the first key column only, so the table must declare at least one. rowCount honours
    // the current filter, so only visible rows are read.
    QList<int> ids;
    const int columna = tabla.columnIndex(tabla.keyColumns().first());
    for (int fila = 0; fila < tabla.rowCount(); ++fila)
        ids.append(tabla.value(fila, columna).toInt());
    // Sorting makes the result independent of the table's row order, so tests can compare against
    // literal ascending lists.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What another window would see of a table object.
struct Vista {
    // The defaulted == compares all six fields. Any change by a counter to the condition, the
    // filter text, the filter switch, the row count, the current row or the current key therefore
    // fails the comparison.
    QString condicion;
    QString filtro;
    bool filtrado = false;
    int filas = 0;
    // -1 matches no row, so a table positioned nowhere still compares equal only to another table
    // positioned nowhere.
    int filaActual = -1;
    QVariantList clave;
    bool operator==(const Vista&) const = default;
};

Vista vista(data::Table& tabla) {
    return Vista{tabla.condition(), tabla.filter(),     tabla.isFiltered(),
                 tabla.rowCount(),  tabla.currentRow(), tabla.currentKey()};
}

// Runs the pdftotext tool with -layout, UTF-8 output and "-" as the target, so the text arrives on
// standard output. If the tool cannot start, does not finish within 30 seconds or exits non-zero,
// the result is an empty list, which the callers' size and emptiness checks reject.
QStringList textoPaginasPdf(const QString& ruta) {
    QProcess proceso;
    proceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), ruta, QStringLiteral("-")});
    if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0)
        return {};
    // Pages are separated by form feeds. A final form feed leaves a trailing blank element, which
    // is dropped so the count equals the number of pages.
    QStringList paginas = QString::fromUtf8(proceso.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

void escribir(const QString& ruta, const QString& texto) {
    // Creates missing parent folders, such as the fixture's reportes folder, before the file is
    // opened.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    // Truncate replaces any earlier layout written under the same name.
    QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(texto.toUtf8());
}

} // namespace

// QtTest runs the private slots in the order declared here. initTestCase runs first,
// cleanupTestCase last, and cleanup after each test function. Every slot ending in _data supplies
// the rows for the slot of the same name.
class TestServicios : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void preguntasEmpresaYLiquidacion_data();
    void preguntasEmpresaYLiquidacion();
    void preguntasSiguenLosCambios();
    void preguntasNoTocanLaConsultaDeOtro();
    void traerIdConcepto_data();
    void traerIdConcepto();

    void filtrosDePersonal();
    void filtrosDeReporte_data();
    void filtrosDeReporte();
    void contadores_data();
    void contadores();

    void traerValor_data();
    void traerValor();

    void tablasDeReporte_data();
    void tablasDeReporte();
    void descripcionDelEmbargoNoDependeDeOtraVentana();
    void reporteMaestroDetalleEnPdf();
    void reporteSinManejadorNoLeeVariables();
    void cadaFormatoNombraLaEmpresa_data();
    void cadaFormatoNombraLaEmpresa();
    void formatoFaltanteOConError();

private:
    // Read-only data shared by the filter and counter tests: nothing there writes.
    std::unique_ptr<FixtureDatos> eventos_;
};

void TestServicios::initTestCase() {
    // Sets the default locale to es_CR so any formatting that follows the default locale matches
    // the expected texts, which use day/month/year dates and a comma before the decimals, such as
    // "260,00".
    QLocale::setDefault(QLocale(QStringLiteral("es_CR")));
    eventos_ = std::make_unique<FixtureDatos>();
    // Rows go in before ActivarTablas runs. The filter tests then expect full tables of 7 marks, 5
    // absences and 6 leaves, exactly the rows cargarEventos inserts.
    cargarEventos(*eventos_->base);
    eventos_->datos->ActivarTablas();
}

void TestServicios::cleanupTestCase() {
    // Releases the shared fixture and its database after the last test.
    eventos_.reset();
}

void TestServicios::cleanup() {
    // ListaVariables is global. Clearing it after every test function keeps the variables one test
    // assigned from reaching the next, such as the "ninguna lista todavía" row of traerValor.
    ListaVariables.reset();
}

// ---- questions

void TestServicios::preguntasEmpresaYLiquidacion_data() {
    QTest::addColumn<QStringList>("activas");      // RAZON_SOCIAL of the companies marked "S"
    QTest::addColumn<QList<int>>("liquidaciones"); // runs of companies 1 and 2 marked active
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("liquidacion");
    QTest::addColumn<QString>("razonSocial");
    QTest::addColumn<QString>("fecha");

    // With no company active, all four answers are empty even though run 7 is active: a run is
    // reported only when it belongs to the active company.
    QTest::newRow("ninguna empresa activa") << QStringList{} << QList<int>{7} << 0 << 0 << ""
                                            << "";
    QTest::newRow("empresa activa sin liquidación")
        << QStringList{"Uno SA"} << QList<int>{} << 1 << 0 << "Uno SA"
        << "";
    // Runs 7 and 8 are both active, but only 7 belongs to company 1, so the run is 7 and the date
    // is its pay date, 05/03/2024.
    QTest::newRow("empresa y liquidación activas")
        << QStringList{"Uno SA"} << QList<int>{7, 8} << 1 << 7 << "Uno SA"
        << "05/03/2024";
    // Run 7 is active but belongs to company 1, while company 2 is the active one, so the run
    // answer is 0 and the date is empty.
    QTest::newRow("la liquidación activa es de otra empresa")
        << QStringList{"Dos SA"} << QList<int>{7} << 2 << 0 << "Dos SA"
        << "";
}

void TestServicios::preguntasEmpresaYLiquidacion() {
    QFETCH(QStringList, activas);
    QFETCH(QList<int>, liquidaciones);
    FixtureDatos f;
    // Each company's flag comes from whether its name appears in the row's list.
    crearEmpresa(*f.base, 1, QStringLiteral("Uno SA"), activas.contains("Uno SA") ? "S" : "N");
    crearEmpresa(*f.base, 2, QStringLiteral("Dos SA"), activas.contains("Dos SA") ? "S" : "N");
    // Run 7 of company 1 paid 05/03, run 8 of company 2 paid 20/03; 6 is a closed run of company 1.
    crearLiquidacion(*f.base, 6, 1, QStringLiteral("N"), d(2, 5));
    crearLiquidacion(*f.base, 7, 1, liquidaciones.contains(7) ? "S" : "N", d(3, 5));
    crearLiquidacion(*f.base, 8, 2, liquidaciones.contains(8) ? "S" : "N", d(3, 20));

    // QTEST compares each answer with the column of the same name in the current data row.
    QTEST(f.datos->TraerEmpresaActiva(), "empresa");
    QTEST(f.datos->TraerLiquidacionActiva(), "liquidacion");
    QTEST(f.datos->TraerRazonSocialEmpresaActiva(), "razonSocial");
    QTEST(f.datos->TraerFechaLiquidacionActual(), "fecha");
}

// The answers follow database changes made after earlier questions, so none of them may be kept
// from a previous call.
void TestServicios::preguntasSiguenLosCambios() {
    FixtureDatos f;
    crearEmpresa(*f.base, 1, QStringLiteral("Uno SA"), QStringLiteral("S"));
    crearEmpresa(*f.base, 2, QStringLiteral("Dos SA"), QStringLiteral("N"));
    crearLiquidacion(*f.base, 7, 1, QStringLiteral("S"), d(3, 5));
    crearLiquidacion(*f.base, 8, 2, QStringLiteral("S"), d(3, 20));
    QCOMPARE(f.datos->TraerEmpresaActiva(), 1);
    QCOMPARE(f.datos->TraerLiquidacionActiva(), 7);

    // Another clerk makes the second company the active one and closes its run for a new one.
    f.base->exec(QStringLiteral("update EMPRESAS set EMPRESA_ACTIVA = iif(ID_EMPRESA = 2, 'S', 'N')"));
    f.base->exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 8"));
    // The new active run 9 belongs to company 2 and is paid 02/04, which is the expected date
    // below.
    crearLiquidacion(*f.base, 9, 2, QStringLiteral("S"), d(4, 2));

    QCOMPARE(f.datos->TraerEmpresaActiva(), 2);
    QCOMPARE(f.datos->TraerLiquidacionActiva(), 9);
    QCOMPARE(f.datos->TraerRazonSocialEmpresaActiva(), QStringLiteral("Dos SA"));
    QCOMPARE(f.datos->TraerFechaLiquidacionActual(), QStringLiteral("02/04/2024"));
}

void TestServicios::preguntasNoTocanLaConsultaDeOtro() {
    FixtureDatos f;
    crearEmpresa(*f.base, 1, QStringLiteral("Uno SA"), QStringLiteral("S"));
    crearEmpresa(*f.base, 2, QStringLiteral("Dos SA"), QStringLiteral("N"));
    crearLiquidacion(*f.base, 7, 1, QStringLiteral("S"), d(3, 5));
    // A window walking the companies on the first read query asks the questions on the way.
    ConsultaGeneral& lee = f.datos->ibsqlLee;
    // The query is closed before its text changes, then reopened on the new statement.
    lee.close();
    lee.setSql(QStringLiteral("select RAZON_SOCIAL from EMPRESAS order by ID_EMPRESA"));
    lee.open();
    QCOMPARE(f.datos->TraerEmpresaActiva(), 1);
    QCOMPARE(f.datos->TraerLiquidacionActiva(), 7);
    // Still on the first company after both questions. The next() below must reach the second,
    // which shows the result set is the one opened above.
    QCOMPARE(lee.value(0).toString(), QStringLiteral("Uno SA"));
    lee.next();
    QCOMPARE(lee.value(0).toString(), QStringLiteral("Dos SA"));
}

void TestServicios::traerIdConcepto_data() {
    QTest::addColumn<int>("empresaActiva");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("id");

    // Codes are looked up only among the active company's concepts. HEX exists in both companies,
    // so the id depends on which company is active: 5 for company 1, 6 for company 2.
    QTest::newRow("código de la empresa activa") << 1 << "HEX" << 5;
    QTest::newRow("mismo código, la otra empresa activa") << 2 << "HEX" << 6;
    QTest::newRow("código solo de otra empresa") << 1 << "BON" << 0;
    // A code containing a quote is matched as text and finds concept 8.
    QTest::newRow("código con comilla") << 1 << "O'NE" << 8;
    // The match respects case and surrounding blanks: "hex" and " HEX" both give 0.
    QTest::newRow("otras mayúsculas") << 1 << "hex" << 0;
    QTest::newRow("con blancos") << 1 << " HEX" << 0;
    // A code containing quotes and an OR clause is compared as a literal code and matches nothing,
    // so the answer stays 0.
    QTest::newRow("texto que cambiaría la sentencia") << 1 << "X' OR '1'='1" << 0;
    // A code longer than any stored one gives 0 rather than an error.
    QTest::newRow("más largo que la columna") << 1 << "HEXAGONAL-EXTRA" << 0;
    QTest::newRow("vacío") << 1 << "" << 0;
    // With no active company, even a code present in both companies gives 0.
    QTest::newRow("ninguna empresa activa") << 0 << "HEX" << 0;
}

void TestServicios::traerIdConcepto() {
    QFETCH(int, empresaActiva);
    QFETCH(QString, codigo);
    FixtureDatos f;
    crearEmpresa(*f.base, 1, QStringLiteral("Uno SA"), empresaActiva == 1 ? "S" : "N");
    crearEmpresa(*f.base, 2, QStringLiteral("Dos SA"), empresaActiva == 2 ? "S" : "N");
    // Concepts 5 and 8 belong to company 1, and 6 and 7 to company 2. BON exists only in company
    // 2.
    crearConcepto(*f.base, 5, QStringLiteral("HEX"), 1);
    crearConcepto(*f.base, 6, QStringLiteral("HEX"), 2);
    crearConcepto(*f.base, 7, QStringLiteral("BON"), 2);
    crearConcepto(*f.base, 8, QStringLiteral("O'NE"), 1);
    QTEST(f.datos->TraerIdConcepto(codigo), "id");
}

// ---- filters and counters

void TestServicios::filtrosDePersonal() {
    // Works on the shared fixture, so the test leaves the personnel filter as initTestCase left it
    // before returning.
    TdmSueldos& dm = *eventos_->datos;
    data::Table& personal = *dm.ibtbPersonal;

    // A window left a condition of its own on the employees.
    personal.setCondition(QStringLiteral("ID_PERSONAL = :id"), {{QStringLiteral("id"), 12}});
    // Restoring clears the condition and shows the active employees, 10 and 12, filtered and
    // positioned on the first row.
    dm.RestaurarFiltroPersonal();
    QCOMPARE(personal.condition(), QString());
    QVERIFY(personal.isFiltered());
    QCOMPARE(dm.ListaIdsPersonal(), (QList<int>{10, 12}));
    QCOMPARE(personal.currentRow(), 0);

    // An inactive employee alone, and the counters count for it.
    dm.FiltrarPersonalPorId(11);
    QCOMPARE(claves(personal), QList<int>{11});
    QCOMPARE(personal.asInt(QStringLiteral("ID_PERSONAL")), 11);
    // The two-argument overload counts for the current employee. Employee 11's only mark, 106 on
    // 20/03, is a late entry, so the count is 1.
    QCOMPARE(dm.CantidadTardias(d(3, 1), d(3, 31)), 1);
    QCOMPARE(dm.ListaIdsPersonal(), QList<int>{11});

    dm.FiltrarPersonalActivo();
    // The active filter is a plain filter on the flag, not a condition.
    QCOMPARE(personal.filter(), QStringLiteral("ACTIVO='S'"));
    QCOMPARE(dm.ListaIdsPersonal(), (QList<int>{10, 12}));

    // With the filter switched off all three employees are listed.
    personal.setFiltered(false);
    QCOMPARE(dm.ListaIdsPersonal(), (QList<int>{10, 11, 12}));
    // Starting from the last row, a call to ListaIdsPersonal leaves the current row at 0.
    personal.last();
    dm.ListaIdsPersonal();
    QCOMPARE(personal.currentRow(), 0);
    // Returns the shared table to the state the filter and counter tests start from.
    dm.RestaurarFiltroPersonal();
}

void TestServicios::filtrosDeReporte_data() {
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("empleado");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QList<int>>("filas");

    const QDate marzo1 = d(3, 1), marzo31 = d(3, 31);
    // Both ends of the range are included: marks 100 on 01/03 and 102 on 31/03 appear, while 105
    // on 29/02 and 103 on 01/04 do not.
    QTest::newRow("marcas por fechas")
        << "FiltrarAsistenciaPorFechas" << 0 << marzo1 << marzo31 << QList<int>{100, 101, 102, 104, 106};
    // AplicarFiltroAsistencia must give the same rows as FiltrarAsistenciaPorFechas for the same
    // range.
    QTest::newRow("marcas, otro nombre")
        << "AplicarFiltroAsistencia" << 0 << marzo1 << marzo31 << QList<int>{100, 101, 102, 104, 106};
    QTest::newRow("marcas de un empleado")
        << "FiltrarAsistenciaEmpleado" << 10 << marzo1 << marzo31 << QList<int>{100, 101, 102};
    QTest::newRow("marcas de un día")
        << "FiltrarAsistenciaEmpleado" << 10 << d(4, 1) << d(4, 1) << QList<int>{103};
    // A range whose start is after its end is not swapped; it shows no rows.
    QTest::newRow("marcas, rango al revés")
        << "FiltrarAsistenciaEmpleado" << 10 << marzo31 << marzo1 << QList<int>{};
    QTest::newRow("ausencias por fechas")
        << "FiltrarAusenciasPorFechas" << 0 << marzo1 << marzo31 << QList<int>{200, 201, 203, 204};
    QTest::newRow("ausencias de un empleado")
        << "FiltrarAusenciasEmpleado" << 10 << marzo1 << marzo31 << QList<int>{200, 201, 204};
    // Leaves are included when their span overlaps the range. 300 (25/02 to 02/03) and 302 (30/03
    // to 05/04) cross the edges, while 303 (April) and 305 (February) stay out.
    QTest::newRow("licencias que tocan el rango")
        << "FiltrarIncapacidadesPorFechas" << 0 << marzo1 << marzo31 << QList<int>{300, 301, 302, 304};
    QTest::newRow("licencias de un empleado")
        << "FiltrarIncapacidadesEmpleado" << 10 << marzo1 << marzo31 << QList<int>{300, 301, 302};
    // The last day of a leave is inside it: 02/03 alone still finds leave 300.
    QTest::newRow("último día de una licencia")
        << "FiltrarIncapacidadesEmpleado" << 10 << d(3, 2) << d(3, 2) << QList<int>{300};
    // 03/03 to 09/03 falls after 300 ends and before 301 starts on 10/03, so no leave shows.
    QTest::newRow("entre dos licencias")
        << "FiltrarIncapacidadesEmpleado" << 10 << d(3, 3) << d(3, 9) << QList<int>{};
    QTest::newRow("licencias, rango al revés")
        << "FiltrarIncapacidadesEmpleado" << 10 << d(3, 19) << d(3, 10) << QList<int>{};
}

void TestServicios::filtrosDeReporte() {
    QFETCH(QString, operacion);
    QFETCH(int, empleado);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    TdmSueldos& dm = *eventos_->datos;

    // Stays null when the row names an operation not listed, and the QVERIFY below then fails the
    // row.
    data::Table* tabla = nullptr;
    if (operacion == "FiltrarAsistenciaPorFechas") {
        dm.FiltrarAsistenciaPorFechas(desde, hasta);
        tabla = dm.ibtbAsistencia;
    } else if (operacion == "AplicarFiltroAsistencia") {
        dm.AplicarFiltroAsistencia(desde, hasta);
        tabla = dm.ibtbAsistencia;
    } else if (operacion == "FiltrarAsistenciaEmpleado") {
        dm.FiltrarAsistenciaEmpleado(empleado, desde, hasta);
        tabla = dm.ibtbAsistencia;
    } else if (operacion == "FiltrarAusenciasPorFechas") {
        dm.FiltrarAusenciasPorFechas(desde, hasta);
        tabla = dm.ibtbAusencias;
    } else if (operacion == "FiltrarAusenciasEmpleado") {
        dm.FiltrarAusenciasEmpleado(empleado, desde, hasta);
        tabla = dm.ibtbAusencias;
    } else if (operacion == "FiltrarIncapacidadesPorFechas") {
        dm.FiltrarIncapacidadesPorFechas(desde, hasta);
        tabla = dm.ibtbIncapacidades;
    } else if (operacion == "FiltrarIncapacidadesEmpleado") {
        dm.FiltrarIncapacidadesEmpleado(empleado, desde, hasta);
        tabla = dm.ibtbIncapacidades;
    }
    QVERIFY(tabla != nullptr);
    QTEST(claves(*tabla), "filas");
    // Every filter operation must leave its table marked as filtered, not just narrowed by a
    // condition.
    QVERIFY(tabla->isFiltered());

    // Clearing shows every row again.
    dm.QuitarFiltroAsistencia();
    dm.QuitarFiltroAusencias();
    dm.QuitarFiltroIncapacidades();
    QCOMPARE(tabla->condition(), QString());
    QVERIFY(!tabla->isFiltered());
    // 7, 5 and 6 are every mark, absence and leave that cargarEventos inserts.
    QCOMPARE(dm.ibtbAsistencia->rowCount(), 7);
    QCOMPARE(dm.ibtbAusencias->rowCount(), 5);
    QCOMPARE(dm.ibtbIncapacidades->rowCount(), 6);
}

void TestServicios::contadores_data() {
    QTest::addColumn<QString>("contador");
    QTest::addColumn<int>("empleado");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("cantidad");

    const QDate marzo1 = d(3, 1), marzo31 = d(3, 31);
    // Employee 10 has late entries on 01/03 and 31/03. Mark 101 on 10/03 has state 3, a late exit,
    // so the count is 2.
    QTest::newRow("tardías del mes, no las salidas tardías")
        << "CantidadTardias" << 10 << marzo1 << marzo31 << 2;
    QTest::newRow("tardías de un día") << "CantidadTardias" << 10 << marzo1 << marzo1 << 1;
    // A reversed range counts nothing for every counter, as in the rows below.
    QTest::newRow("tardías, rango al revés") << "CantidadTardias" << 10 << marzo31 << marzo1 << 0;
    // Employee 12 has a single late entry, mark 104 on 15/03.
    QTest::newRow("tardías de otro empleado") << "CantidadTardias" << 12 << marzo1 << marzo31 << 1;
    QTest::newRow("ausencias injustificadas")
        << "CantidadAusenciasInjustificadas" << 10 << marzo1 << marzo31 << 2;
    // April's single unjustified absence is 202 on 01/04.
    QTest::newRow("ausencias injustificadas de abril")
        << "CantidadAusenciasInjustificadas" << 10 << d(4, 1) << d(4, 30) << 1;
    QTest::newRow("ausencias justificadas")
        << "CantidadAusenciasJustificadas" << 10 << marzo1 << marzo31 << 1;
    QTest::newRow("ausencias, rango al revés")
        << "CantidadAusenciasInjustificadas" << 10 << marzo31 << marzo1 << 0;
    // 300 starts in February, 301 was issued before the range, 302 ends in April.
    QTest::newRow("licencias que tocan el mes") << "CantidadIncapacidades" << 10 << marzo1 << marzo31 << 3;
    // Leave 301 runs 10/03 to 19/03, so a one-day range on 12/03 counts it once.
    QTest::newRow("una licencia de diez días") << "CantidadIncapacidades" << 10 << d(3, 12) << d(3, 12) << 1;
    QTest::newRow("entre dos licencias") << "CantidadIncapacidades" << 10 << d(3, 3) << d(3, 9) << 0;
    QTest::newRow("licencias, rango al revés") << "CantidadIncapacidades" << 10 << d(3, 19) << d(3, 10) << 0;
    // 2 days of 400, 3 of 401 and 2 of 402; none of 403.
    QTest::newRow("días de vacaciones del mes") << "TotalDiasVacaciones" << 10 << marzo1 << marzo31 << 7;
    // Of 400, only 02/03 falls in the range, and of 401 only 10/03: 1 + 1 = 2.
    QTest::newRow("vacaciones en los bordes") << "TotalDiasVacaciones" << 10 << d(3, 2) << d(3, 10) << 2;
    // Vacation 404 of employee 12 starts 01/03 for 10 days, all inside March.
    QTest::newRow("vacaciones de otro empleado") << "TotalDiasVacaciones" << 12 << marzo1 << marzo31 << 10;
    QTest::newRow("vacaciones, rango al revés") << "TotalDiasVacaciones" << 10 << d(3, 12) << d(3, 10) << 0;
    // 401 ends with 12/03 and 402 starts on 30/03, so 13/03 to 29/03 holds no vacation day.
    QTest::newRow("sin vacaciones en el rango") << "TotalDiasVacaciones" << 10 << d(3, 13) << d(3, 29) << 0;
}

void TestServicios::contadores() {
    QFETCH(QString, contador);
    QFETCH(int, empleado);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    TdmSueldos& dm = *eventos_->datos;

    // What the windows show before the count: the marks of March from the fourth on, every
    // absence and leave on some row, vacations with a filter of their own switched off.
    dm.FiltrarPersonalPorId(empleado);
    dm.FiltrarAsistenciaPorFechas(d(3, 1), d(3, 31));
    // On the March marks the table shows, row 3 is the fourth. Together with the other positions
    // and filters below, this gives the counters a state they must neither depend on nor change.
    dm.ibtbAsistencia->moveTo(3);
    dm.QuitarFiltroAusencias();
    dm.ibtbAusencias->moveTo(1);
    dm.QuitarFiltroIncapacidades();
    dm.ibtbIncapacidades->moveTo(2);
    // The filter text is set but switched off, so the Vista comparison also catches a counter that
    // turns it on or replaces it.
    dm.ibtbVacaciones->setFilter(QStringLiteral("DIAS > 2"));
    dm.ibtbVacaciones->setFiltered(false);
    dm.ibtbVacaciones->last();
    // Every table a counter might read. Their Vista snapshots are taken before the count and
    // compared after it.
    const QList<data::Table*> compartidas{dm.ibtbPersonal, dm.ibtbAsistencia, dm.ibtbAusencias,
                                          dm.ibtbIncapacidades, dm.ibtbVacaciones};
    QList<Vista> antes;
    for (data::Table* t : compartidas)
        antes.append(vista(*t));

    // -1 stays if the row names an unknown counter, which fails both QTEST checks.
    int porFilaActual = -1;
    int porClave = -1;
    if (contador == "CantidadTardias") {
        // The current-row and the explicit-employee overloads must both give the row's number.
        porFilaActual = dm.CantidadTardias(desde, hasta);
        porClave = dm.CantidadTardias(empleado, desde, hasta);
    } else if (contador == "CantidadAusenciasInjustificadas") {
        porFilaActual = dm.CantidadAusenciasInjustificadas(desde, hasta);
        porClave = dm.CantidadAusenciasInjustificadas(empleado, desde, hasta);
    } else if (contador == "CantidadAusenciasJustificadas") {
        porFilaActual = dm.CantidadAusenciasJustificadas(desde, hasta);
        porClave = dm.CantidadAusenciasJustificadas(empleado, desde, hasta);
    } else if (contador == "CantidadIncapacidades") {
        porFilaActual = dm.CantidadIncapacidades(desde, hasta);
        porClave = dm.CantidadIncapacidades(empleado, desde, hasta);
    } else if (contador == "TotalDiasVacaciones") {
        porFilaActual = dm.TotalDiasVacaciones(desde, hasta);
        porClave = dm.TotalDiasVacaciones(empleado, desde, hasta);
    }
    QTEST(porFilaActual, "cantidad");
    QTEST(porClave, "cantidad");

    for (int i = 0; i < compartidas.size(); ++i)
        QVERIFY2(vista(*compartidas[i]) == antes[i], qPrintable(compartidas[i]->objectName()));

    // Removes what this row set up on the shared tables before the next row runs.
    dm.QuitarFiltroAsistencia();
    dm.ibtbVacaciones->setFilter(QString());
    dm.RestaurarFiltroPersonal();
}

// ---- report variables

void TestServicios::traerValor_data() {
    QTest::addColumn<bool>("conLista");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valor");

    // The handler writes the stored text of a matching variable into the value it is given.
    QTest::newRow("nombre exacto") << true << "FECHA_DESDE"
                                   << "01/03/2024";
    // The name is trimmed before it is looked up, so "  GRAN_TOTAL " finds GRAN_TOTAL.
    QTest::newRow("nombre con blancos") << true << "  GRAN_TOTAL "
                                        << "260,00";
    // The lookup respects case: "fecha_desde" does not match, and the value keeps its previous
    // text.
    QTest::newRow("otras mayúsculas") << true << "fecha_desde"
                                      << "sin cambio";
    QTest::newRow("nombre que no está") << true << "FECHA_HASTA"
                                        << "sin cambio";
    // A variable whose value is empty leaves the value as it was.
    QTest::newRow("variable sin valor") << true << "VACIA"
                                        << "sin cambio";
    // With no list assigned, which cleanup guarantees, the value is left as it was.
    QTest::newRow("ninguna lista todavía") << false << "FECHA_DESDE"
                                           << "sin cambio";
}

void TestServicios::traerValor() {
    QFETCH(bool, conLista);
    QFETCH(QString, nombre);
    if (conLista) {
        // Four slots are made, and slot 3 is left unassigned.
        ListaVariables = std::make_unique<TListaVariablesReportes>(4);
        ListaVariables->AsignarVariable({QStringLiteral("FECHA_DESDE"), QStringLiteral("01/03/2024")}, 0);
        ListaVariables->AsignarVariable({QStringLiteral("GRAN_TOTAL"), QStringLiteral("260,00")}, 1);
        ListaVariables->AsignarVariable({QStringLiteral("VACIA"), QString()}, 2);
    }
    // The value starts with a known text, so the handler leaving it alone can be told apart from
    // it writing an empty text.
    QVariant valor = QStringLiteral("sin cambio");
    eventos_->datos->reporteAsistenciaGetValue(nombre, valor);
    QTEST(valor.toString(), "valor");
}

// ---- report tables and report objects

void TestServicios::tablasDeReporte_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<bool>("abierta");
    QTest::addColumn<QStringList>("columnas");

    // The column lists are compared in order, so they also fix each report table's column order.
    QTest::newRow("vTabla1") << "vTabla1" << true
                             << QStringList{"ID",
                                            "cod_interno",
                                            "nombres",
                                            "primer_apellido",
                                            "segundo_apellido",
                                            "numero_documento",
                                            "fecha_ingreso",
                                            "cantTardias",
                                            "cantAusenInjust",
                                            "cantAusenJustifica",
                                            "cantDiasIncapa",
                                            "cantDiasVacaci",
                                            "totalPagos"};
    QTest::newRow("vTablaDetalles") << "vTablaDetalles" << true
                                    << QStringList{"ID_PERSONAL",
                                                   "incapacidadesNoAviso",
                                                   "incapacidadesFechaEntrada",
                                                   "incapacidadesFechaSalida",
                                                   "incapacidadesDias",
                                                   "vacacionesFechaSalida",
                                                   "vacacionesFechaEntrada",
                                                   "vacacionesDias",
                                                   "vacacionesDiasRestantes",
                                                   "vacacionesComentarios",
                                                   "ausenciasFecha",
                                                   "ausenciasJustificada",
                                                   "ausenciasComentarios",
                                                   "asistenciaFecha",
                                                   "asistenciaHora",
                                                   "asistenciaEstadoMarcacion"};
    QTest::newRow("vtDetallePagosEmbargos")
        << "vtDetallePagosEmbargos" << true
        << QStringList{"idPersonal", "iIdLiquidacion", "currMonto",         "Saldo_Actual",
                       "Fecha",      "idEmbargo",      "PERIODO_LIQUIDADO", "DESCRIPCION"};
    // Only this table is closed in a freshly made module. The window that uses it opens it, as
    // tablasDeReporte does below.
    QTest::newRow("vtDetallePagosAsociacion")
        << "vtDetallePagosAsociacion" << false
        << QStringList{"idPersonal", "Fecha_Pago", "Asociacion", "Monto", "PERIODO_LIQUIDADO"};
    QTest::newRow("vtDetalleReporteGeneralPagos")
        << "vtDetalleReporteGeneralPagos" << true << QStringList{"idEmpleado",
                                                                 "Item",
                                                                 "Concepto",
                                                                 "ImporteRemuneracion",
                                                                 "ImporteNoRemunerativo",
                                                                 "ImporteDescuento",
                                                                 "ImporteAsignacion"};
}

void TestServicios::tablasDeReporte() {
    QFETCH(QString, tabla);
    // A module just made, as the report windows find it.
    FixtureDatos f;
    data::MemTable* t = nullptr;
    // Finds the table by objectName, so the row's name must equal the table object's name.
    for (data::MemTable* m : {&f.datos->vTabla1, &f.datos->vTablaDetalles, &f.datos->vtDetallePagosEmbargos,
                              &f.datos->vtDetallePagosAsociacion, &f.datos->vtDetalleReporteGeneralPagos})
        if (m->objectName() == tabla)
            t = m;
    QVERIFY(t != nullptr);
    QTEST(t->isOpen(), "abierta");
    // The window that uses a closed one opens it.
    t->open();
    QTEST(t->columnNames(), "columnas");
    // A freshly made module's report tables hold no rows.
    QVERIFY(t->isEmpty());
    if (t == &f.datos->vtDetalleReporteGeneralPagos) {
        // A concept code keeps all its ten characters in the payments report, and its description
        // all the hundred of a receipt line.
        const QString descripcion = QStringLiteral("Horas extra").leftJustified(100, QLatin1Char('x'));
        t->append();
        t->setValue(QStringLiteral("Item"), QStringLiteral("SALARIO123"));
        t->setValue(QStringLiteral("Concepto"), descripcion);
        t->post();
        QCOMPARE(t->asString(QStringLiteral("Item")), QStringLiteral("SALARIO123"));
        QCOMPARE(t->asString(QStringLiteral("Concepto")), descripcion);
    }
}

void TestServicios::descripcionDelEmbargoNoDependeDeOtraVentana() {
    FixtureDatos f;
    // A fresh fixture, because this test writes rows and changes table statements.
    cargarEventos(*f.base);
    f.base->exec(
        QStringLiteral("insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, "
                       "IMPORTE_PAGO) values (10, 50, 'Pensión alimentaria', 1000, 100)"));
    f.base->exec(
        QStringLiteral("insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, "
                       "IMPORTE_PAGO) values (12, 51, 'Embargo judicial', 500, 50)"));
    TdmSueldos& dm = *f.datos;
    dm.ActivarTablas();
    // The employee window shows the garnishments of another employee.
    dm.ibtbEmbargoEmpleado->setStatement(
        QStringLiteral("select * from EMBARGOS_EMPLEADOS where ID_EMPLEADO = 12"));

    data::MemTable& pagos = dm.vtDetallePagosEmbargos;
    pagos.clear();
    // Garnishment 50 exists and 99 does not; the row for 99 tests the missing case.
    for (int embargo : {50, 99}) {
        pagos.append();
        pagos.setValue(QStringLiteral("idPersonal"), 10);
        pagos.setValue(QStringLiteral("iIdLiquidacion"), 7);
        pagos.setValue(QStringLiteral("idEmbargo"), embargo);
        pagos.setValue(QStringLiteral("currMonto"), QVariant::fromValue(data::Money::fromInteger(100)));
        pagos.setValue(QStringLiteral("Fecha"), d(3, 5));
        pagos.post();
    }
    QCOMPARE(pagos.displayText(0, pagos.columnIndex(QStringLiteral("DESCRIPCION"))),
             QStringLiteral("Pensión alimentaria"));
    // The garnishment was deleted since its payment was recorded.
    QCOMPARE(pagos.displayText(1, pagos.columnIndex(QStringLiteral("DESCRIPCION"))), QString());
    // What the layout reads: the same texts, the date and the amount as the reports write them.
    QCOMPARE(dm.fsDSDetallePagosEmbargo.value(0, QStringLiteral("DESCRIPCION")),
             QStringLiteral("Pensión alimentaria"));
    // The dataset gives dates as day/month/year and amounts with the ###,##0.00 pattern of
    // data::Money.
    QCOMPARE(dm.fsDSDetallePagosEmbargo.value(0, QStringLiteral("Fecha")), QStringLiteral("05/03/2024"));
    QCOMPARE(dm.fsDSDetallePagosEmbargo.value(0, QStringLiteral("currMonto")),
             data::Money::fromInteger(100).format(QStringLiteral("###,##0.00")));
    // Saldo_Actual was never set on row 1 and reads as an empty string.
    QCOMPARE(dm.fsDSDetallePagosEmbargo.value(1, QStringLiteral("Saldo_Actual")), QString());

    // Renamed meanwhile: the next report, which empties the table first, reads the new text.
    f.base->exec(
        QStringLiteral("update EMBARGOS_EMPLEADOS set DESCRIPCION = 'Pensión' where ID_EMBARGO = 50"));
    // Clearing comes before the next report's rows. The description is then read again after the
    // rename rather than kept from the earlier rows.
    pagos.clear();
    pagos.append();
    pagos.setValue(QStringLiteral("idEmbargo"), 50);
    pagos.post();
    QCOMPARE(dm.fsDSDetallePagosEmbargo.value(0, QStringLiteral("DESCRIPCION")), QStringLiteral("Pensión"));
}

namespace {

// A layout over the payments report's tables: the header with both dates on every page, each
// employee with the lines of its own, the total at the end, and the default page numbers.
const char* const kFormatoPagos = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="margins" content="15"></head>
<body>
<header><p><b>Pagos del {{FECHA_DESDE}} al {{FECHA_HASTA}}</b></p><hr></header>
{{#frDSReportes}}
<h3>Empleado {{cod_interno}}: {{nombres}} {{primer_apellido}} (ingreso {{fecha_ingreso}})</h3>
<table border="1" cellspacing="0" width="100%">
{{#frDetalleReporteGeneralPagos}}<tr><td>{{cod_interno}}-{{Item}}</td><td>{{Concepto}}</td><td align="right">{{ImporteRemuneracion}}</td></tr>
{{/frDetalleReporteGeneralPagos}}
</table>
{{/frDSReportes}}
<p>Total general: {{GRAN_TOTAL}}</p>
</body></html>
)";

// Adds a master row to vTabla1, whose rows the frDSReportes section of a layout walks. The
// cod_interno follows the same E-plus-id pattern as crearEmpleado.
void agregarEmpleado(TdmSueldos& dm, int id, const QString& nombres, const QString& apellido) {
    dm.vTabla1.append();
    dm.vTabla1.setValue(QStringLiteral("ID"), id);
    dm.vTabla1.setValue(QStringLiteral("cod_interno"), QStringLiteral("E%1").arg(id));
    dm.vTabla1.setValue(QStringLiteral("nombres"), nombres);
    dm.vTabla1.setValue(QStringLiteral("primer_apellido"), apellido);
    dm.vTabla1.setValue(QStringLiteral("fecha_ingreso"), QDate(2020, 1, 15));
    dm.vTabla1.post();
}

// Adds a detail row to the payments report table, tied to its master by idEmpleado. The item is
// stored as text, the concept reads like "Concepto 3 de 12", and the amount is a data::Money.
void agregarLinea(TdmSueldos& dm, int empleado, int item, qint64 importe) {
    data::MemTable& lineas = dm.vtDetalleReporteGeneralPagos;
    lineas.append();
    lineas.setValue(QStringLiteral("idEmpleado"), empleado);
    lineas.setValue(QStringLiteral("Item"), QString::number(item));
    lineas.setValue(QStringLiteral("Concepto"), QStringLiteral("Concepto %1 de %2").arg(item).arg(empleado));
    lineas.setValue(QStringLiteral("ImporteRemuneracion"),
                    QVariant::fromValue(data::Money::fromInteger(importe)));
    lineas.post();
}

} // namespace

void TestServicios::reporteMaestroDetalleEnPdf() {
    FixtureDatos f;
    TdmSueldos& dm = *f.datos;
    // The layout goes into the fixture folder's reportes subfolder, and CargarDesdeArchivo later
    // takes only the file name.
    escribir(f.carpeta.filePath(QStringLiteral("reportes/reportePagosEmpleado.lrf")),
             QString::fromUtf8(kFormatoPagos));

    // Lines of both employees interleaved, as a window filling by concept would leave them;
    // enough of them for more than one page.
    agregarEmpleado(dm, 10, QStringLiteral("Ana"), QStringLiteral("Mora"));
    agregarEmpleado(dm, 12, QStringLiteral("Eva"), QStringLiteral("Rojas"));
    // 80 lines are added, employee 12's first at each item. The report must still group each
    // employee's 40 lines under that employee's heading, in item order.
    for (int item = 1; item <= 40; ++item) {
        agregarLinea(dm, 12, item, 2);
        agregarLinea(dm, 10, item, 5);
    }
    // Ten slots, of which only 0, 1 and 6 are assigned. Unassigned slots must not disturb the
    // named variables.
    ListaVariables = std::make_unique<TListaVariablesReportes>(10);
    ListaVariables->AsignarVariable({QStringLiteral("FECHA_DESDE"), QStringLiteral("01/03/2024")}, 0);
    ListaVariables->AsignarVariable({QStringLiteral("FECHA_HASTA"), QStringLiteral("31/03/2024")}, 1);
    // 280,00 matches the lines: 40 × 5 for employee 10 plus 40 × 2 for employee 12 is 200 + 80 =
    // 280.
    ListaVariables->AsignarVariable({QStringLiteral("GRAN_TOTAL"), QStringLiteral("280,00")}, 6);

    // The second argument is the message raised when the file is not found, as
    // formatoFaltanteOConError checks.
    dm.frRReporteGeneralPagos.CargarDesdeArchivo(
        QStringLiteral("reportePagosEmpleado.lrf"),
        QStringLiteral("El archivo de reporte no existe en la carpeta de reportes"));
    const QString pdf = f.carpeta.filePath(QStringLiteral("pagos.pdf"));
    // ExportarPdf returns the number of pages it wrote. 80 table lines must spread over at least
    // two.
    const int paginas = dm.frRReporteGeneralPagos.ExportarPdf(pdf);
    QVERIFY(paginas >= 2);

    const QStringList textos = textoPaginasPdf(pdf);
    // The page count pdftotext sees must equal the one ExportarPdf reported.
    QCOMPARE(textos.size(), paginas);
    for (int i = 0; i < textos.size(); ++i) {
        QVERIFY2(textos[i].contains(QStringLiteral("Pagos del 01/03/2024 al 31/03/2024")),
                 qPrintable(textos[i]));
        // Every page carries a "Página i de n" footer with the full count, even though the layout
        // itself defines none.
        QVERIFY2(textos[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas)),
                 qPrintable(textos[i]));
    }
    // Every employee with its own lines, in order, under its heading.
    const QString todo = textos.join(QLatin1Char('\n'));
    const qsizetype ana = todo.indexOf(QStringLiteral("Empleado E10: Ana Mora (ingreso 15/01/2020)"));
    const qsizetype eva = todo.indexOf(QStringLiteral("Empleado E12: Eva Rojas (ingreso 15/01/2020)"));
    // Masters print in vTabla1 order, so employee 10's heading comes before employee 12's.
    QVERIFY(ana >= 0 && eva > ana);
    // The captures are the master's code, the item, the item within the concept text, the employee
    // within the concept text, and the amount. The {{cod_interno}} inside the detail section is
    // filled from the master row, because the detail table has no such column.
    static const QRegularExpression linea(
        QStringLiteral("(E\\d+)-(\\d+)\\s+Concepto (\\d+) de (\\d+)\\s+(\\S+)"));
    int lineasAna = 0;
    int lineasEva = 0;
    for (auto m = linea.globalMatch(todo); m.hasNext();) {
        const auto r = m.next();
        // A line printed before employee 12's heading belongs to employee 10.
        const bool deAna = r.capturedStart() < eva;
        QCOMPARE(r.captured(1), deAna ? QStringLiteral("E10") : QStringLiteral("E12"));
        QCOMPARE(r.captured(4), deAna ? QStringLiteral("10") : QStringLiteral("12"));
        // The item and the number in its concept text must agree, so no line's fields got mixed
        // with another's.
        QCOMPARE(r.captured(2), r.captured(3));
        QCOMPARE(r.captured(5), data::Money::fromInteger(deAna ? 5 : 2).format(QStringLiteral("###,##0.00")));
        ++(deAna ? lineasAna : lineasEva);
    }
    QCOMPARE(lineasAna, 40);
    QCOMPARE(lineasEva, 40);
    // The total comes after employee 12's heading, at the end of the report.
    QVERIFY(todo.indexOf(QStringLiteral("Total general: 280,00")) > eva);
}

void TestServicios::reporteSinManejadorNoLeeVariables() {
    FixtureDatos f;
    TdmSueldos& dm = *f.datos;
    // {{^FECHA_DESDE}} prints "(sin fecha)" only when the variable has no value, so the output
    // shows whether the report object read the variable list.
    escribir(f.carpeta.filePath(QStringLiteral("reportes/variables.lrf")),
             QStringLiteral("<p>Desde {{FECHA_DESDE}}{{^FECHA_DESDE}}(sin fecha){{/FECHA_DESDE}}</p>"
                            "{{#frDSReportes}}<p>{{nombres}} tiene {{cantTardias}}</p>{{/frDSReportes}}"));
    ListaVariables = std::make_unique<TListaVariablesReportes>(2);
    ListaVariables->AsignarVariable({QStringLiteral("FECHA_DESDE"), QStringLiteral("01/03/2024")}, 0);
    agregarEmpleado(dm, 10, QStringLiteral("Ana"), QStringLiteral("Mora"));
    agregarEmpleado(dm, 12, QStringLiteral("Eva"), QStringLiteral("Rojas"));
    // The report shows the rows the table shows.
    dm.vTabla1.setFilter(QStringLiteral("ID=12"));
    dm.vTabla1.setFiltered(true);

    dm.reporteAsistencia.CargarDesdeArchivo(QStringLiteral("variables.lrf"));
    // PrepararReporte returns the filled text without exporting it.
    const QString conVariables = dm.reporteAsistencia.PrepararReporte();
    QVERIFY2(conVariables.contains(QStringLiteral("Desde 01/03/2024")), qPrintable(conVariables));
    QVERIFY(conVariables.contains(QStringLiteral("Eva tiene")));
    QVERIFY(!conVariables.contains(QStringLiteral("Ana")));

    // frReport1 loads the same layout but does not read the variable list, so FECHA_DESDE counts
    // as absent for it.
    dm.frReport1.CargarDesdeArchivo(QStringLiteral("variables.lrf"));
    const QString sinVariables = dm.frReport1.PrepararReporte();
    QVERIFY2(sinVariables.contains(QStringLiteral("Desde (sin fecha)")), qPrintable(sinVariables));
}

void TestServicios::cadaFormatoNombraLaEmpresa_data() {
    QTest::addColumn<QString>("archivo");
    // Reads the layouts from the source tree's reportes folder, sorted by name, one data row each.
    // An empty folder fails the data function.
    const QDir reportes(testsupport::sourcePath(QStringLiteral("reportes")));
    const QStringList archivos = reportes.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
    QVERIFY(!archivos.isEmpty());
    for (const QString& archivo : archivos)
        QTest::newRow(qPrintable(archivo)) << archivo;
}

// Whatever window fills it, and whether its report object reads the windows' variables or not,
// a report says at the top of each page which company it is about.
void TestServicios::cadaFormatoNombraLaEmpresa() {
    QFETCH(QString, archivo);
    FixtureDatos f;
    // Only company 2 is active; its accented name must survive the PDF's UTF-8 text, and the
    // inactive company must never appear.
    crearEmpresa(*f.base, 1, QStringLiteral("Otra Compañía SA"), QStringLiteral("N"));
    crearEmpresa(*f.base, 2, QStringLiteral("Café del Valle SA"), QStringLiteral("S"));
    QDir().mkpath(f.carpeta.filePath(QStringLiteral("reportes")));
    // Each layout is copied into the fixture folder, where CargarDesdeArchivo looks.
    QVERIFY(QFile::copy(testsupport::sourcePath(QStringLiteral("reportes/") + archivo),
                        f.carpeta.filePath(QStringLiteral("reportes/") + archivo)));
    ListaVariables = std::make_unique<TListaVariablesReportes>(1);
    ListaVariables->AsignarVariable({QStringLiteral("FECHA_DESDE"), QStringLiteral("01/03/2024")}, 0);
    // Both report objects are tried: reporteAsistencia, which reads the variable list, and
    // frReport1, which does not.
    for (TdmSueldos::TObjetoReporte* reporte : {&f.datos->reporteAsistencia, &f.datos->frReport1}) {
        reporte->CargarDesdeArchivo(archivo);
        // Both exports write the same path, so each one replaces the previous PDF before it is
        // read.
        const QString pdf = f.carpeta.filePath(QStringLiteral("empresa.pdf"));
        QVERIFY(reporte->ExportarPdf(pdf) >= 1);
        const QStringList paginas = textoPaginasPdf(pdf);
        QVERIFY(!paginas.isEmpty());
        // The first line of the trimmed first page must name the active company.
        const QString primeraLinea = paginas.first().trimmed().section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(primeraLinea.contains(QStringLiteral("Café del Valle SA")), qPrintable(paginas.first()));
        QVERIFY(!paginas.first().contains(QStringLiteral("Otra Compañía")));
    }
}

void TestServicios::formatoFaltanteOConError() {
    FixtureDatos f;
    TdmSueldos& dm = *f.datos;
    const QString falta = QStringLiteral("El archivo de reporte no existe en la carpeta de reportes");
    escribir(f.carpeta.filePath(QStringLiteral("reportes/bueno.lrf")), QStringLiteral("<p>bien</p>"));
    // A layout loads first, so the failed load below starts from a loaded report object.
    dm.frReportePagosEmbargo.CargarDesdeArchivo(QStringLiteral("bueno.lrf"));
    QVERIFY(dm.frReportePagosEmbargo.Cargado());

    try {
        // A missing layout raises report::Error carrying exactly the message passed in.
        dm.frReportePagosEmbargo.CargarDesdeArchivo(QStringLiteral("reportePagosEmbargoSalarial.lrf"), falta);
        QFAIL("a missing layout was loaded");
    } catch (const report::Error& e) {
        QCOMPARE(e.message(), falta);
    }
    // Nothing of the earlier layout is printed in its place.
    QVERIFY(!dm.frReportePagosEmbargo.Cargado());
    QVERIFY_THROWS_EXCEPTION(report::Error, dm.frReportePagosEmbargo.PrepararReporte());

    // The section opened on the third line is never closed. The error must name the file and
    // "línea 3", the line where the unclosed section starts.
    escribir(f.carpeta.filePath(QStringLiteral("reportes/roto.lrf")),
             QStringLiteral("<p>uno</p>\n<p>dos</p>\n{{#frDSReportes}}<p>{{nombres}}</p>\n"));
    try {
        dm.frReportePagosEmbargo.CargarDesdeArchivo(QStringLiteral("roto.lrf"), falta);
        QFAIL("a layout with an unclosed section was loaded");
    } catch (const report::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("roto.lrf")) &&
                     e.message().contains(QStringLiteral("línea 3")),
                 qPrintable(e.message()));
    }
}

// QTEST_MAIN supplies main, which creates the application object and runs the test class.
QTEST_MAIN(TestServicios)
#include "tst_servicios.moc"
