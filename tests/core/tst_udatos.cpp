// The data module against a real database: the tables open in their order, every write is
// committed before the caller gets control back (and a failed one leaves nothing behind), the
// computed columns read their lookups, the configuration record is positioned, and the start-up
// services check the server and bring the generators up to their tables.
#include "core/udatos.h"
#include "core/esquema.h"

#include "tests/support/deadline.h"
#include "tests/support/tcprelay.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::Content;
using testsupport::TestDatabase;

namespace {

// Expected order in which ActivarTablas first brings each table object to Browse: 37 names,
// checked against the recorded opening order. ibtbConfCSV is not listed because AbrirConfiguracion
// opens it; it is the 38th object in Tablas(). The list also supplies the rows of
// postVisibleParaOtraConexion_data.
const QStringList kOrdenApertura{"ibtbEmpresas",
                                 "ibtbDepartamentos",
                                 "ibtbTiposEmpresa",
                                 "ibtbProvincias",
                                 "ibtbActividades",
                                 "ibtbCCostos",
                                 "ibtbEstadoCivil",
                                 "ibtbCategorias",
                                 "ibtbCategoriasDos",
                                 "ibtbCategoriasTres",
                                 "ibtbTipoDocumento",
                                 "ibtbNacionalidades",
                                 "ibtbPersonal",
                                 "ibtbConceptos",
                                 "ibtbLiquidaciones",
                                 "ibtbRecibos",
                                 "ibtbConceptosLiquidacion",
                                 "ibtbHistoricoRecibos",
                                 "ibtbUsuarios",
                                 "ibtbJustifiAsis",
                                 "ibtbAsistencia",
                                 "ibtbDiasFestivos",
                                 "ibtbJustifiAusencias",
                                 "ibtbAusencias",
                                 "ibtbVacaciones",
                                 "ibtbIncapacidades",
                                 "ibtbPeriodos",
                                 "ibtbHorarios",
                                 "ibtbDiasHorario",
                                 "ibtbHorariosEmpleados",
                                 "ibtbAsociacionesSolid",
                                 "ibtbEmbargoEmpleado",
                                 "ibtbPefiles",
                                 "ibtbPolizasEmpresas",
                                 "ibtbNumerosPatronales",
                                 "ibtbHistoricoAporteAsiciacion",
                                 "ibtbHistoricoAporteEmbago"};

// Rows every table that the computed columns read from gets: an active and a departed
// employee, a concept, a run with receipt lines, schedules with their periods, attendance.
const char* const kFilas[] = {
    "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, TELEFONO, "
    "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA, ACTIVA) values "
    "(1, 'Activa SA', 'Calle 1', 'San José', '1', '2222', 1, 1, 1, 'S', 'S')",
    "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, TELEFONO, "
    "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA, ACTIVA) values "
    "(2, 'Apagada SA', 'Calle 2', 'Cartago', '2', '3333', 1, 1, 1, 'N', 'N')",
    "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO, "
    "ID_ESTADO_CIVIL, "
    "ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, "
    "NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, "
    "COD_REFERENCIA_BANCO, ACTIVO, ID_ESCALAFON, NRO_CATEGORIA, COD_INTERNO, BASICO) values "
    "(10, 1, 'Ana', 'Mora', null, 1, 1, '1-111', '2020-01-01', 1, '1990-05-05', 'Centro', '8888', 1, 12, "
    "'N', "
    "'N', 'R1', 'S', 1, 1, 'E10', 500000)",
    "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO, "
    "ID_ESTADO_CIVIL, "
    "ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, "
    "NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, "
    "COD_REFERENCIA_BANCO, ACTIVO, ID_ESCALAFON, NRO_CATEGORIA) values "
    "(11, 1, 'Luis', 'Solano', 'Vega', 1, 1, '2-222', '2020-01-01', 1, '1991-06-06', 'Norte', '7777', 1, 12, "
    "'N', "
    "'N', 'R2', 'N', 1, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, IMPRIMIR, QUINCENA, ID_EMPRESA) "
    "values "
    "(5, 'HEX', 'Horas extra', 'BASICO*CAN/30', 2, 'S', 3, 1)",
    "insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA, FECHA_DE_PAGO) values (7, 'S', 1, "
    "'2024-03-05')",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, CONCEPTO, FORMULA, IMPORTE, TIPO) "
    "values "
    "(100, 10, 7, 'HEX', 'Horas extra', 'BASICO*CAN/30', -150.5, 2)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, CONCEPTO, FORMULA, IMPORTE, TIPO) "
    "values "
    "(101, 11, 7, 'EMB', 'Embargo', '3', 20, 6)",
    "insert into PERIODOS (ID_PERIODO, DESCRIPCION, HORA_ENTRADA, HORA_SALIDA, MINUTOS_TARDE, "
    "MINUTOS_TEMPRANO) "
    "values (3, 'Diurno', '08:00:00', '17:30:00', 5, 5)",
    "insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, NUMEROS_CICLOS, "
    "UNIDAD_CICLOS) "
    "values (4, 'Oficina', '2024-01-01', '2024-12-31', 1, 0)",
    "insert into DIAS_HORARIOS (ID_HORARIO, DIA, ID_PERIODO) values (4, 0, 3)",
    "insert into DIAS_HORARIOS (ID_HORARIO, DIA, ID_PERIODO) values (4, 1, 99)",
    "insert into HORARIOS_EMPLEADOS (ID_EMPLEADO, ID_HORARIO, ORDEN) values (10, 4, 1)",
    "insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, TIPO_MARCA, HORA_MARCA, ESTADO_MARCACION) "
    "values "
    "(20, 10, '2024-03-04', 1, '08:10:00', 1)",
    "insert into JUSTIFI_ASIS (ID_JUSTIFI_ASIS, FECHA, ID_ASISTENCIA, COMENTARIOS, ID_PERSONAL_JUSTIFI) "
    "values "
    "(1, '2024-03-04', 20, 'Presa', 10)",
    "insert into INCAPACIDADES (ID_INCAPACIDAD, ID_PERSONAL, NO_AVISO, CENTRO_ASISTENCIA, MEDICO_TRATANTE, "
    "CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, FECHA_DESDE, FECHA_HASTA, FECHA_EMISION) values "
    "(1, 10, 'A1', 'Clínica', 'Dra. Ruiz', 'M1', 'SS1', '2024-03-01', '2024-03-03', '2024-03-01')",
};

} // namespace

// Qt Test fixture for the data module. init and cleanup run around every test, so each test gets a
// new temporary folder, a new database and a new TdmSueldos. Most tests call preparar. Tests that
// must change the database before the module attaches call crearBase and conectarModulo
// separately.
class TestUdatos : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test; the es_CR default locale is what the text checks expect, such
    // as "150,50" from displayText.
    void initTestCase();
    void init();
    void cleanup();

    void activarTablasAbreEnOrden_data();
    void activarTablasAbreEnOrden();
    void camposCalculadosYBusquedas();
    void horasDelDiaNoMuevenLosPeriodos();
    void postVisibleParaOtraConexion_data();
    void postVisibleParaOtraConexion();
    void cometerTransaccionConservaLaFila();
    void postFallidoNoDejaNada_data();
    void postFallidoNoDejaNada();
    void commitFallidoSeDeshaceYSeRelee();
    void ibsqlEscribeConfirmaAlEjecutar();
    void abrirConfiguracion();
    void abrirConfiguracionSinArchivo();
    void versionAlMenos_data();
    void versionAlMenos();
    void verificarVersionServidor();
    void resetearGeneradores();
    void resetearGeneradoresSigueTrasUnFallo();
    void actualizarEsquemaTraeLaClaveNueva();
    void conexionCortadaDejaCerrar_data();
    void conexionCortadaDejaCerrar();

private:
    // Creates the database and attaches the module in one step, for tests that need nothing in
    // between.
    void preparar(Content contenido);
    // The Content value picks a bare schema or the schema with its initial rows. Assigning
    // replaces any database left from an earlier call.
    void crearBase(Content contenido);
    // Builds the module on the temporary folder, which is where its configuration file is read and
    // written, and connects it with the test database's options. No table is opened here; tests
    // call ActivarTablas for that.
    void conectarModulo();
    // Runs each statement of kFilas through the test database directly, in array order, so the
    // rows exist before the table objects open.
    void cargarFilas();
    // Linear search of dm_->Tablas() by objectName. Returns nullptr when no object has that name,
    // and callers check for it with QVERIFY.
    data::Table* tabla(const QString& nombre) const;
    // Opens a second attachment, as another clerk's program would, for one query.
    QVariant otraConexion(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});
    QString contenidoTabla(const QString& tabla);

    // Each test gets a new folder holding a copy of conf.cfg; it is released last in cleanup,
    // after the module built on its path.
    std::unique_ptr<QTemporaryDir> carpeta_;
    // The database under test. It must outlive dm_, which is attached to it.
    std::unique_ptr<TestDatabase> db_;
    // The module under test. It is rebuilt per test and reset first in cleanup.
    std::unique_ptr<TdmSueldos> dm_;
};

void TestUdatos::initTestCase() {
    QLocale::setDefault(QLocale(QStringLiteral("es_CR")));
}

// The copy of conf.cfg from the sources lets a test change or delete the file without touching the
// original. abrirConfiguracion checks what the module writes back, and
// abrirConfiguracionSinArchivo removes it.
void TestUdatos::init() {
    carpeta_ = std::make_unique<QTemporaryDir>();
    QVERIFY(carpeta_->isValid());
    QVERIFY(QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")), carpeta_->filePath("conf.cfg")));
}

void TestUdatos::cleanup() {
    // The module detaches before the database is dropped.
    dm_.reset();
    db_.reset();
    // QTemporaryDir deletes the folder and the copied file when it is destroyed.
    carpeta_.reset();
}

void TestUdatos::preparar(Content contenido) {
    crearBase(contenido);
    conectarModulo();
}

void TestUdatos::crearBase(Content contenido) {
    db_ = std::make_unique<TestDatabase>(contenido);
}

void TestUdatos::conectarModulo() {
    dm_ = std::make_unique<TdmSueldos>(carpeta_->path());
    dm_->Conectar(db_->options());
}

void TestUdatos::cargarFilas() {
    for (const char* sql : kFilas)
        db_->exec(QString::fromUtf8(sql));
}

data::Table* TestUdatos::tabla(const QString& nombre) const {
    for (data::Table* t : dm_->Tablas())
        if (t->objectName() == nombre)
            return t;
    return nullptr;
}

// Runs one query on its own db::Connection with a read-committed transaction, then commits.
// Because this is a separate attachment, it sees only what the module has already committed. Tests
// use it to check that a write was committed, and not just sent, by the time the module's call
// returned. Parameters are bound by name.
QVariant TestUdatos::otraConexion(const QString& sql,
                                  const std::vector<std::pair<QString, QVariant>>& params) {
    db::Connection otra;
    otra.attach(db_->options());
    db::Transaction t(otra, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    const QVariant v = db::queryValue(t, sql, params);
    t.commit();
    return v;
}

// Every row of a table as one text, as a second attachment reads it.
QString TestUdatos::contenidoTabla(const QString& nombreTabla) {
    db::Connection otra;
    otra.attach(db_->options());
    db::Transaction t(otra, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
    db::Statement s(t, QStringLiteral("select * from ") + nombreTabla);
    s.open();
    QStringList filas;
    // Each row becomes its values joined by '|'. A null is shown as "<null>", so it stays distinct
    // from empty text. For example, the rows (1, 'A') and (2, null) give "1|A" and "2|<null>".
    for (const auto& fila : s.fetchAll()) {
        QStringList valores;
        for (const QVariant& v : fila)
            valores.append(v.isNull() ? QStringLiteral("<null>") : data::keyText(v));
        filas.append(valores.join(QLatin1Char('|')));
    }
    s.close();
    t.commit();
    // Sorting makes two snapshots compare equal whatever order the server returns the rows in, so
    // only the content counts.
    filas.sort();
    return filas.join(QLatin1Char('\n'));
}

void TestUdatos::activarTablasAbreEnOrden_data() {
    QTest::addColumn<bool>("conFilas");
    QTest::newRow("base vacía") << false;
    QTest::newRow("base con filas") << true;
}

// Records each table object the first time it reaches Browse, then runs ActivarTablas and compares
// that order with kOrdenApertura. It runs once on an empty schema and once with kFilas loaded, so
// the order cannot depend on the data.
void TestUdatos::activarTablasAbreEnOrden() {
    QFETCH(bool, conFilas);
    preparar(conFilas ? Content::InitialData : Content::SchemaOnly);
    if (conFilas)
        cargarFilas();

    QStringList abiertas;
    for (data::Table* t : dm_->Tablas())
        connect(t, &data::Dataset::stateChanged, this, [&abiertas, t](data::Dataset::State s) {
            if (s == data::Dataset::State::Browse && !abiertas.contains(t->objectName()))
                abiertas.append(t->objectName());
        });
    dm_->ActivarTablas();
    QCOMPARE(abiertas, kOrdenApertura);
    // ActivarTablas leaves ibtbConfCSV closed; it is the last of the 38 objects.
    QVERIFY(!dm_->ibtbConfCSV->isOpen());
    QCOMPARE(dm_->Tablas().size(), std::size_t(38));
    QCOMPARE(dm_->Tablas().back(), dm_->ibtbConfCSV);

    for (data::Table* t : dm_->Tablas()) {
        if (t == dm_->ibtbConfCSV)
            continue;
        // Row counts are only asserted for the empty schema, where every opened table must have
        // zero rows.
        const int filas = t->rowCount();
        if (!conFilas)
            QVERIFY2(filas == 0, qPrintable(t->objectName()));
    }
    if (conFilas) {
        // The company switched off and the departed employee are hidden from the start.
        QCOMPARE(dm_->ibtbEmpresas->rowCount(), 1);
        QCOMPARE(dm_->ibtbPersonal->rowCount(), 1);
        QCOMPARE(dm_->ibtbRecibos->rowCount(), 2);
        QVERIFY(dm_->ibtbProvincias->rowCount() > 0);
    }
}

// Loads kFilas, opens everything, then reads the computed and lookup columns of several table
// objects against the values those rows produce.
void TestUdatos::camposCalculadosYBusquedas() {
    preparar(Content::InitialData);
    cargarFilas();
    dm_->ActivarTablas();

    // The full name is NOMBRES, a space, PRIMER_APELLIDO, a space and SEGUNDO_APELLIDO, with null
    // read as empty: "Ana" + " " + "Mora" + " " + "" gives "Ana Mora ".
    QCOMPARE(dm_->ibtbPersonal->asString("NombreCompleto"), QStringLiteral("Ana Mora "));

    QVERIFY(dm_->ibtbRecibos->moveToKey(100));
    // The receipt's ITEM 'HEX' matches the CODIGO of concept 5, so the lookup brings its ID.
    QCOMPARE(dm_->ibtbRecibos->asInt("ID_CONCEPTO"), 5);
    QCOMPARE(dm_->ibtbRecibos->asString("NombreCompleto"), QStringLiteral("Ana Mora "));
    // The line has TIPO 2 and IMPORTE -150.5. The object shows 150.5 under ImporteRemuneracion and
    // leaves ImporteDescuento null. The money text carries four decimals.
    QCOMPARE(dm_->ibtbRecibos->asMoney("ImporteRemuneracion").toString(), QStringLiteral("150.5000"));
    QVERIFY(dm_->ibtbRecibos->isNull("ImporteDescuento"));
    // For this line, whose formula is BASICO*CAN/30, the test expects TieneCant set and TieneImp
    // clear.
    QVERIFY(dm_->ibtbRecibos->asBool("TieneCant"));
    QVERIFY(!dm_->ibtbRecibos->asBool("TieneImp"));
    // The departed employee is not among the personnel rows: blanks for a name, no concept
    // for "EMB".
    QVERIFY(dm_->ibtbRecibos->moveToKey(101));
    // With no employee found, each name part is empty, leaving only the two separating spaces.
    QCOMPARE(dm_->ibtbRecibos->asString("NombreCompleto"), QStringLiteral("  "));
    QVERIFY(dm_->ibtbRecibos->isNull("ID_CONCEPTO"));
    // The TIPO 6 line of 20 lands in ImporteDescuento.
    QCOMPARE(dm_->ibtbRecibos->asMoney("ImporteDescuento").toString(), QStringLiteral("20.0000"));

    QVERIFY(dm_->ibtbHistoricoRecibos->moveToKey(100));
    // The historic object places the same type-2 amount under ImporteNoRemunerativo instead, and
    // leaves ImporteRemuneracion null.
    QVERIFY(dm_->ibtbHistoricoRecibos->isNull("ImporteRemuneracion"));
    QCOMPARE(dm_->ibtbHistoricoRecibos->asMoney("ImporteNoRemunerativo").toString(),
             QStringLiteral("150.5000"));
    // displayText uses the es_CR locale set in initTestCase and two decimals, so 150.5 reads
    // "150,50".
    QCOMPARE(dm_->ibtbHistoricoRecibos->displayText("ImporteNoRemunerativo"), QStringLiteral("150,50"));

    // Concept 5 has TIPO 2, QUINCENA 3 and IMPRIMIR 'S'; these are the descriptions expected for
    // those codes.
    QCOMPARE(dm_->ibtbConceptos->asString("Tipo_Descrip"), QStringLiteral("No Remunerativo"));
    QCOMPARE(dm_->ibtbConceptos->asString("Quincena_Descrip"), QStringLiteral("2º Quincena / Mes"));
    QCOMPARE(dm_->ibtbConceptos->asString("Imprime_Descrip"), QStringLiteral("Si"));
    QVERIFY(dm_->ibtbConceptos->asBool("TieneCantindad"));
    // FECHA_DE_PAGO 2024-03-05 is shown day first: 05/03/2024.
    QCOMPARE(dm_->ibtbLiquidaciones->asString("DescripcionFecha"),
             QStringLiteral("Fecha de Pago : 05/03/2024"));
    QCOMPARE(dm_->ibtbHorarios->asString("DescUnidadCiclo"), QStringLiteral("Semanal"));
    QCOMPARE(dm_->ibtbHorariosEmpleados->asString("DESCRIPCION"), QStringLiteral("Oficina"));
    // The mark has TIPO_MARCA 1 and ESTADO_MARCACION 1. The comment comes from JUSTIFI_ASIS
    // through ID_ASISTENCIA 20, and COD_INTERNO from employee 10.
    QCOMPARE(dm_->ibtbAsistencia->asString("DescripcionTipoMarca"), QStringLiteral("Entrada"));
    QCOMPARE(dm_->ibtbAsistencia->asString("DescripcionEstadoMarca"), QStringLiteral("Entrada Tardia"));
    QCOMPARE(dm_->ibtbAsistencia->asString("COMENTARIOS"), QStringLiteral("Presa"));
    QCOMPARE(dm_->ibtbAsistencia->asString("COD_INTERNO"), QStringLiteral("E10"));
    // From 2024-03-01 to 2024-03-03 counts both ends: 3 days.
    QCOMPARE(dm_->ibtbIncapacidades->asInt("DiasIncapacidad"), 3);
    QCOMPARE(dm_->ibtbIncapacidades->asString("NombreCompleto"), QStringLiteral("Ana Mora "));

    // A schedule day's key has three values (ID_HORARIO, DIA, ID_PERIODO), given as a list.
    QVERIFY(dm_->ibtbDiasHorario->moveToKey(QVariantList{4, 0, 3}));
    QCOMPARE(dm_->ibtbDiasHorario->asString("DescripcionDia"), QStringLiteral("Lunes"));
    QCOMPARE(dm_->ibtbDiasHorario->asString("DESCRIPCION"), QStringLiteral("Diurno"));
    // Period 3 holds 08:00:00 and 17:30:00; the computed columns show hours and minutes only.
    QCOMPARE(dm_->ibtbDiasHorario->asString("HORA_ENTRADA_CALCULADO"), QStringLiteral("08:00"));
    QCOMPARE(dm_->ibtbDiasHorario->asString("HORA_SALIDA_CALCULADO"), QStringLiteral("17:30"));
    // A day whose period is gone: empty lookups, midnight in the computed times.
    QVERIFY(dm_->ibtbDiasHorario->moveToKey(QVariantList{4, 1, 99}));
    QVERIFY(dm_->ibtbDiasHorario->isNull("HORA_ENTRADA"));
    QCOMPARE(dm_->ibtbDiasHorario->asString("HORA_ENTRADA_CALCULADO"), QStringLiteral("00:00"));
    QCOMPARE(dm_->ibtbDiasHorario->asString("HORA_SALIDA_CALCULADO"), QStringLiteral("00:00"));
}

// A window that filters the periods neither changes the times of the schedule days nor gets
// its periods filtered or moved by them.
void TestUdatos::horasDelDiaNoMuevenLosPeriodos() {
    preparar(Content::InitialData);
    cargarFilas();
    // A second period, 2, is added so the filter below leaves a visible set without period 3,
    // which schedule day (4, 0, 3) uses.
    db_->exec(QStringLiteral(
        "insert into PERIODOS (ID_PERIODO, DESCRIPCION, HORA_ENTRADA, HORA_SALIDA, "
        "MINUTOS_TARDE, MINUTOS_TEMPRANO) values (2, 'Nocturno', '22:00:00', '06:00:00', 5, 5)"));
    dm_->ActivarTablas();

    // The filter is set, switched on, and the cursor moved to its first row, as a window would do.
    dm_->ibtbPeriodos->setFilter(QStringLiteral("ID_PERIODO=2"));
    dm_->ibtbPeriodos->setFiltered(true);
    dm_->ibtbPeriodos->first();

    // Period 3 is hidden by the filter, yet the day still gets its times, so the computed columns
    // do not read through the filtered object.
    QVERIFY(dm_->ibtbDiasHorario->moveToKey(QVariantList{4, 0, 3}));
    QCOMPARE(dm_->ibtbDiasHorario->asString("HORA_ENTRADA_CALCULADO"), QStringLiteral("08:00"));
    // This reads by row and column index instead of through the current row, so the computed value
    // must also be there on direct access.
    QCOMPARE(
        dm_->ibtbDiasHorario->value(0, dm_->ibtbDiasHorario->columnIndex("HORA_SALIDA_CALCULADO")).toString(),
        QStringLiteral("17:30"));
    // After those reads the periods object still has its filter and still stands on period 2.
    QVERIFY(dm_->ibtbPeriodos->isFiltered());
    QCOMPARE(dm_->ibtbPeriodos->filter(), QStringLiteral("ID_PERIODO=2"));
    QCOMPARE(dm_->ibtbPeriodos->asInt("ID_PERIODO"), 2);

    // A period changed through its table object shows at once in the schedule days.
    dm_->ibtbPeriodos->setFiltered(false);
    QVERIFY(dm_->ibtbPeriodos->moveToKey(3));
    dm_->ibtbPeriodos->edit();
    dm_->ibtbPeriodos->setValue("HORA_ENTRADA", QTime(7, 45));
    dm_->ibtbPeriodos->post();
    QVERIFY(dm_->ibtbDiasHorario->moveToKey(QVariantList{4, 0, 3}));
    QCOMPARE(dm_->ibtbDiasHorario->asString("HORA_ENTRADA_CALCULADO"), QStringLiteral("07:45"));
}

// One row per table object in opening order, except ibtbDiasHorario, plus ibtbConfCSV.
void TestUdatos::postVisibleParaOtraConexion_data() {
    QTest::addColumn<QString>("objeto");
    // Every column of a schedule day is part of its key: a day is added and deleted, never changed.
    for (const QString& nombre : kOrdenApertura)
        if (nombre != QStringLiteral("ibtbDiasHorario"))
            QTest::newRow(qPrintable(nombre)) << nombre;
    // ibtbConfCSV is only opened by AbrirConfiguracion, so it is not in kOrdenApertura; for it the
    // test runs only the change step.
    QTest::newRow("ibtbConfCSV") << QStringLiteral("ibtbConfCSV");
}

// Insert, change and delete a row through the table object; after each call returns, another
// attachment already sees it.
void TestUdatos::postVisibleParaOtraConexion() {
    QFETCH(QString, objeto);
    preparar(Content::InitialData);
    dm_->ActivarTablas();
    dm_->AbrirConfiguracion();
    data::Table* t = tabla(objeto);
    QVERIFY(t);
    const QString nombreTabla = t->tableName();
    // Counts the rows through a second attachment, so only committed rows are counted.
    auto filas = [&] { return otraConexion(QStringLiteral("select count(*) from ") + nombreTabla).toInt(); };

    // The column the test changes: the first one the operator can edit that is not part of the key.
    QString columnaCambio;
    QVariant valorCambio;
    // The loop stops at the first match because its condition tests whether columnaCambio is still
    // empty. Text is "Cambio" cut to the column size: with size 4 it is "Camb", and with no size
    // the full 6 characters. Numbers and any other type get 77.
    for (int i = 0; i < t->columnCount() && columnaCambio.isEmpty(); ++i) {
        const data::Column& c = t->column(i);
        if (c.kind != data::ColumnKind::Stored || c.readOnly || t->keyColumns().contains(c.name) ||
            c.type == data::ColumnType::Binary)
            continue;
        columnaCambio = c.name;
        switch (c.type) {
        case data::ColumnType::Text:
            valorCambio = QStringLiteral("Cambio").left(c.size > 0 ? c.size : 6);
            break;
        case data::ColumnType::Date:
            valorCambio = QDate(2025, 1, 2);
            break;
        case data::ColumnType::Time:
            valorCambio = QTime(9, 15);
            break;
        case data::ColumnType::DateTime:
            valorCambio = QDateTime(QDate(2025, 1, 2), QTime(9, 15));
            break;
        default:
            valorCambio = 77;
            break;
        }
    }
    // Each object tested must have at least one such column, or there is nothing to change.
    QVERIFY(!columnaCambio.isEmpty());

    // A receipt line belongs to an active run: the database refuses it otherwise.
    const bool recibos = nombreTabla == QStringLiteral("RECIBOS");
    if (recibos)
        db_->exec(QStringLiteral(
            "insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA) values (1, 'S', 1)"));

    // ibtbConfCSV is neither inserted into nor deleted from; its one row, opened by
    // AbrirConfiguracion, is the row changed below.
    if (t != dm_->ibtbConfCSV) {
        const int antes = filas();
        // Only stored, writable columns that are still null get a value. Among those, only
        // required columns, key columns and one-character text columns are filled. The first key
        // column is left out when the table has a generator.
        t->append();
        // Points the new receipt line at run 1, inserted above as active.
        if (recibos)
            t->setValue(QStringLiteral("ID_LIQUIDACION"), 1);
        for (int i = 0; i < t->columnCount(); ++i) {
            const data::Column& c = t->column(i);
            if (c.kind != data::ColumnKind::Stored || c.readOnly || !t->isNull(c.name))
                continue;
            const bool clave = t->keyColumns().contains(c.name);
            if (clave && !t->generator().isEmpty() && c.name == t->keyColumns().first())
                continue; // the generator gives it
            if (!c.required && !clave && !(c.type == data::ColumnType::Text && c.size == 1))
                continue;
            switch (c.type) {
            case data::ColumnType::Text:
                // One-character text columns get "S" and other text "K1"; dates, times and
                // date-times get fixed 2024-03-01 / 08:00 values, and any other type gets 1.
                t->setValue(c.name, c.size == 1 ? QStringLiteral("S") : QStringLiteral("K1"));
                break;
            case data::ColumnType::Date:
                t->setValue(c.name, QDate(2024, 3, 1));
                break;
            case data::ColumnType::Time:
                t->setValue(c.name, QTime(8, 0));
                break;
            case data::ColumnType::DateTime:
                t->setValue(c.name, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
                break;
            default:
                t->setValue(c.name, 1);
                break;
            }
        }
        // After post the object is back in Browse, the other attachment sees one more row, and the
        // write transaction is no longer active. The post has committed and ended it.
        t->post();
        QCOMPARE(t->state(), data::Dataset::State::Browse);
        QCOMPARE(filas(), antes + 1);
        QVERIFY(!dm_->ibtrEscribe.isActive());
    }

    // The current key after the insert belongs to the new row, or to the single configuration row
    // for ibtbConfCSV.
    const QVariantList clave = t->currentKey();
    QVERIFY(t->moveToKey(clave));
    t->edit();
    t->setValue(columnaCambio, valorCambio);
    t->post();
    // The changed value is bound as a parameter, so any type is compared by the server. The count
    // is 1 only if the changed row was committed with the new value and no other row holds it.
    QCOMPARE(otraConexion(QStringLiteral("select count(*) from ") + nombreTabla + QStringLiteral(" where ") +
                              columnaCambio + QStringLiteral(" = :valor"),
                          {{QStringLiteral("valor"), valorCambio}})
                 .toInt(),
             1);
    QVERIFY(!dm_->ibtrEscribe.isActive());

    if (t != dm_->ibtbConfCSV) {
        const int antes = filas();
        // The delete must also be committed when remove returns, leaving one row fewer.
        QVERIFY(t->moveToKey(clave));
        t->remove();
        QCOMPARE(filas(), antes - 1);
        QVERIFY(!dm_->ibtrEscribe.isActive());
    }
}

void TestUdatos::cometerTransaccionConservaLaFila() {
    preparar(Content::InitialData);
    dm_->ActivarTablas();
    data::Table* t = dm_->ibtbProvincias;
    const int antes = t->rowCount();
    // The test moves to the third row by index, so at least three provinces are needed from the
    // initial data.
    QVERIFY(antes >= 3);
    QVERIFY(t->moveTo(2));
    const QVariant clave = t->value("ID_PROVINCIA");

    // Another clerk adds a province meanwhile; the re-read after the post brings it in.
    db_->exec(QStringLiteral("insert into PROVINCIAS (ID_PROVINCIA, NOMBRE) values (900, 'Nueva')"));
    t->edit();
    t->setValue("NOMBRE", QStringLiteral("Cambiada"));
    t->post();
    // After the re-read the object keeps the same row current, shows the new name, and also holds
    // the row added by the other connection.
    QCOMPARE(t->value("ID_PROVINCIA"), clave);
    QCOMPARE(t->asString("NOMBRE"), QStringLiteral("Cambiada"));
    QCOMPARE(t->rowCount(), antes + 1);
    QVERIFY(t->locate("ID_PROVINCIA", 900));

    // A new row stays current after its post, with the key the generator gave it.
    t->append();
    t->setValue("NOMBRE", QStringLiteral("Otra"));
    t->post();
    QCOMPARE(t->asString("NOMBRE"), QStringLiteral("Otra"));
    QVERIFY(!t->isNull("ID_PROVINCIA"));
}

// Columns per row: the table object, its database table for the before and after snapshot, SQL run
// before opening, and the key to edit or null to append. Then come the values to type and text the
// error message must contain.
void TestUdatos::postFallidoNoDejaNada_data() {
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("tablaBase");
    QTest::addColumn<QStringList>("fixture");
    QTest::addColumn<QVariant>("claveExistente"); // null: a new row
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<QString>("mensaje");

    // kFilas[0] and kFilas[2] are the active company 1 and employee 10, which rows with key 10
    // edit.
    const QStringList empleado{QString::fromUtf8(kFilas[0]), QString::fromUtf8(kFilas[2])};
    const QStringList horario{QStringLiteral(
        "insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, NUMEROS_CICLOS, "
        "UNIDAD_CICLOS) values (4, 'Oficina', '2024-01-01', '2024-12-31', 1, 0)")};
    // A valid holiday. con takes the map by value and returns a copy with one column replaced, so
    // feriado stays unchanged for the next row.
    const QVariantMap feriado{{"ID_EMPRESA", 1}, {"DESCRIPCION", "Navidad"}, {"FECHA", QDate(2024, 12, 25)}};
    const auto con = [](QVariantMap valores, const QString& columna, const QVariant& valor) {
        valores.insert(columna, valor);
        return valores;
    };

    QTest::newRow("columna requerida vacía")
        << "ibtbProvincias"
        << "PROVINCIAS" << QStringList() << QVariant() << QVariantMap{{"NOMBRE", QVariant()}}
        << "El campo NOMBRE debe tener un valor.";
    QTest::newRow("clave repetida") << "ibtbPolizasEmpresas"
                                    << "POLIZAS_EMPRESAS"
                                    << QStringList{"insert into POLIZAS_EMPRESAS (ID_EMPRESA, NRO_POLIZA, "
                                                   "DESCRIPCION) values (1, 'P-1', 'Uno')"}
                                    << QVariant()
                                    << QVariantMap{{"ID_EMPRESA", 1},
                                                   {"NRO_POLIZA", "P-1"},
                                                   {"DESCRIPCION", "Dos"}}
                                    << "PK_POLIZAS_EMPRESAS";
    QTest::newRow("usuario repetido")
        << "ibtbUsuarios"
        << "USUARIOS" << QStringList{"insert into USUARIOS (ID_USUARIO, USUARIO) values (50, 'ana')"}
        << QVariant() << QVariantMap{{"USUARIO", "ana"}} << "UQ_USUARIOS_USUARIO";
    QTest::newRow("día de horario repetido")
        << "ibtbDiasHorario"
        << "DIAS_HORARIOS"
        << QStringList{"insert into DIAS_HORARIOS (ID_HORARIO, DIA, ID_PERIODO) values (4, 0, 3)"}
        << QVariant() << QVariantMap{{"ID_HORARIO", 4}, {"DIA", 0}, {"ID_PERIODO", 3}} << "PK_DIAS_HORARIOS";
    // Row 1 from kFilas[0] is edited with 0, below the column's minimum of 1.
    QTest::newRow("consecutivo bancario 0") << "ibtbEmpresas"
                                            << "EMPRESAS" << QStringList{QString::fromUtf8(kFilas[0])}
                                            << QVariant(1) << QVariantMap{{"CONSECUTIVO_BANCARIO", 0}}
                                            << "El campo CONSECUTIVO_BANCARIO admite valores desde 1.";

    // Values that fit their columns but that no clerk means.
    QTest::newRow("básico negativo") << "ibtbPersonal"
                                     << "PERSONAL" << empleado << QVariant(10) << QVariantMap{{"BASICO", -1}}
                                     << "El campo BASICO no admite valores negativos.";
    // Both sides of the range, -3 and 32768 (one past the upper end), give the same message naming
    // 0 to 32767.
    QTest::newRow("saldo de vacaciones negativo")
        << "ibtbPersonal"
        << "PERSONAL" << empleado << QVariant(10) << QVariantMap{{"DIAS_VACACIONES_HABILES", -3}}
        << "El campo DIAS_VACACIONES_HABILES admite valores de 0 a 32767.";
    QTest::newRow("saldo de vacaciones mayor que su columna")
        << "ibtbPersonal"
        << "PERSONAL" << empleado << QVariant(10) << QVariantMap{{"DIAS_VACACIONES_HABILES", 32768}}
        << "El campo DIAS_VACACIONES_HABILES admite valores de 0 a 32767.";
    QTest::newRow("ciclos negativos")
        << "ibtbHorarios"
        << "HORARIOS" << horario << QVariant(4) << QVariantMap{{"NUMEROS_CICLOS", -1}}
        << "El campo NUMEROS_CICLOS no admite valores negativos.";
    // QStringLiteral keeps the embedded NUL as a fourth character, so the name is "Ana" followed
    // by code 0, not just "Ana".
    QTest::newRow("nombre con un carácter nulo")
        << "ibtbPersonal"
        << "PERSONAL" << empleado << QVariant(10) << QVariantMap{{"NOMBRES", QStringLiteral("Ana\0")}}
        << "El campo NOMBRES contiene caracteres de control (código 0)";
    // The literal is split because a hex escape takes every hex digit after it, and "\x07dad"
    // would swallow the d. Split, it is code 7 followed by "dad".
    QTest::newRow("descripción con un carácter de control")
        << "ibtbDiasFestivos"
        << "DIAS_FESTIVOS" << QStringList() << QVariant()
        << con(feriado, "DESCRIPCION",
               QStringLiteral("Navi\x07"
                              "dad"))
        << "El campo DESCRIPCION contiene caracteres de control (código 7)";
    // Text made only of spaces, or of spaces and a tab, counts as empty and gets the message for a
    // missing value.
    QTest::newRow("descripción de feriado en blanco")
        << "ibtbDiasFestivos"
        << "DIAS_FESTIVOS" << QStringList() << QVariant()
        << con(feriado, "DESCRIPCION", QStringLiteral("   ")) << "El campo DESCRIPCION debe tener un valor.";
    QTest::newRow("descripción de horario en blanco")
        << "ibtbHorarios"
        << "HORARIOS" << horario << QVariant(4) << QVariantMap{{"DESCRIPCION", QStringLiteral(" \t ")}}
        << "El campo DESCRIPCION debe tener un valor.";
    QTest::newRow("teléfono en blanco")
        << "ibtbPersonal"
        << "PERSONAL" << empleado << QVariant(10) << QVariantMap{{"NUMERO_TELEFONO", QStringLiteral("   ")}}
        << "El campo NUMERO_TELEFONO debe tener un valor.";
    // Dates outside 01/01/1900 to 31/12/2100 are refused on both sides, for appended and edited
    // rows alike. The values include year 1, the last day of 1899, the first of 2101 and year
    // 9999.
    QTest::newRow("ausencia en el año 1")
        << "ibtbAusencias"
        << "AUSENCIAS" << empleado << QVariant()
        << QVariantMap{{"ID_PERSONAL", 10}, {"FECHA", QDate(1, 1, 1)}, {"JUSTIFICADA", "N"}}
        << "El campo FECHA admite fechas del 01/01/1900 al 31/12/2100.";
    QTest::newRow("marca en el año 9999") << "ibtbAsistencia"
                                          << "ASISTENCIA" << empleado << QVariant()
                                          << QVariantMap{{"ID_PERSONAL", 10},
                                                         {"FECHA", QDate(9999, 12, 31)},
                                                         {"TIPO_MARCA", 1},
                                                         {"HORA_MARCA", QTime(8, 0)},
                                                         {"ESTADO_MARCACION", 1}}
                                          << "El campo FECHA admite fechas del 01/01/1900 al 31/12/2100.";
    QTest::newRow("feriado en el año 1")
        << "ibtbDiasFestivos"
        << "DIAS_FESTIVOS" << QStringList() << QVariant() << con(feriado, "FECHA", QDate(1, 1, 1))
        << "El campo FECHA admite fechas del 01/01/1900 al 31/12/2100.";
    QTest::newRow("nacimiento en 1899")
        << "ibtbPersonal"
        << "PERSONAL" << empleado << QVariant(10) << QVariantMap{{"FECHA_NACIMIENTO", QDate(1899, 12, 31)}}
        << "El campo FECHA_NACIMIENTO admite fechas del 01/01/1900 al 31/12/2100.";
    // The same range check applies when the value comes as a QDateTime instead of a QDate.
    QTest::newRow("ingreso en el año 1")
        << "ibtbPersonal"
        << "PERSONAL" << empleado << QVariant(10)
        << QVariantMap{{"FECHA_INGRESO", QDateTime(QDate(1, 1, 1), QTime(0, 0))}}
        << "El campo FECHA_INGRESO admite fechas del 01/01/1900 al 31/12/2100.";
    QTest::newRow("ingreso en 2101") << "ibtbPersonal"
                                     << "PERSONAL" << empleado << QVariant(10)
                                     << QVariantMap{{"FECHA_INGRESO", QDate(2101, 1, 1)}}
                                     << "El campo FECHA_INGRESO admite fechas del 01/01/1900 al 31/12/2100.";
    // The row's name places year 12000 beyond what the database holds; the expected text is still
    // the range message.
    QTest::newRow("fecha más allá de la base de datos")
        << "ibtbHorarios"
        << "HORARIOS" << horario << QVariant(4) << QVariantMap{{"FECHA_INICIO", QDate(12000, 1, 1)}}
        << "El campo FECHA_INICIO admite fechas del 01/01/1900 al 31/12/2100.";
}

void TestUdatos::postFallidoNoDejaNada() {
    QFETCH(QString, objeto);
    QFETCH(QString, tablaBase);
    QFETCH(QStringList, fixture);
    QFETCH(QVariant, claveExistente);
    QFETCH(QVariantMap, valores);
    QFETCH(QString, mensaje);
    preparar(Content::InitialData);
    for (const QString& sql : fixture)
        db_->exec(sql);
    dm_->ActivarTablas();
    data::Table* t = tabla(objeto);
    QVERIFY(t);
    // Snapshot of the database table through a second attachment, and the object's own row count,
    // to compare after the refused post.
    const QString antes = contenidoTabla(tablaBase);
    const int filas = t->rowCount();

    // A null key means a new row is appended; otherwise the existing row is edited.
    if (claveExistente.isNull()) {
        t->append();
    } else {
        QVERIFY(t->moveToKey(claveExistente));
        t->edit();
    }
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        t->setValue(it.key(), it.value());
    // The state is taken after typing: Insert or Edit, which a refused post must not change.
    const auto estado = t->state();
    // The post must throw db::Error; reaching QFAIL means the row was saved.
    try {
        t->post();
        QFAIL("el registro se guardó");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(mensaje), qPrintable(e.message()));
    }
    // The row stays in edit with what was typed, and the database is as it was.
    QCOMPARE(t->state(), estado);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        QCOMPARE(data::keyText(t->value(it.key())), data::keyText(it.value()));
    QCOMPARE(contenidoTabla(tablaBase), antes);
    // cancel drops an appended row, bringing the count back to where it started.
    t->cancel();
    QCOMPARE(t->rowCount(), filas);

    // The next write goes through and is committed on its own.
    if (t == dm_->ibtbProvincias) {
        t->append();
        t->setValue("NOMBRE", QStringLiteral("Bien"));
        t->post();
        QCOMPARE(otraConexion("select count(*) from PROVINCIAS where NOMBRE = 'Bien'").toInt(), 1);
    }
}

// A commit the server refuses is rolled back, the table object shows the database again and
// the caller gets the server's message.
void TestUdatos::commitFallidoSeDeshaceYSeRelee() {
    // The database is built without the module so that the exception and the commit trigger exist
    // before the module attaches.
    crearBase(Content::InitialData);
    db_->exec(QStringLiteral("create exception E_RECHAZO 'Compromiso rechazado por la prueba'"));
    // The trigger fires at commit and raises E_RECHAZO whenever a type named 'RECHAZADA' exists.
    // The statements run, and only the commit is refused.
    db_->exec(QStringLiteral("create trigger RECHAZA_COMMIT on transaction commit as begin "
                             "if (exists(select 1 from TIPO_EMPRESAS where DESCRIPCION = 'RECHAZADA')) then "
                             "exception E_RECHAZO; end"));
    conectarModulo();
    dm_->ActivarTablas();
    data::Table* t = dm_->ibtbTiposEmpresa;
    const QString antes = contenidoTabla(QStringLiteral("TIPO_EMPRESAS"));
    const int filas = t->rowCount();

    t->append();
    t->setValue("DESCRIPCION", QStringLiteral("RECHAZADA"));
    try {
        // The post must report the server's refusal, and the caught error must carry the
        // exception's text.
        t->post();
        QFAIL("el commit rechazado llegó como guardado");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Compromiso rechazado por la prueba")),
                 qPrintable(e.message()));
    }
    // Unlike a refused statement in postFallidoNoDejaNada, which leaves the row in Insert, a
    // refused commit ends the transaction. The object goes back to Browse and is re-read from the
    // database, so the new row is gone.
    QVERIFY(!dm_->ibtrEscribe.isActive());
    QCOMPARE(contenidoTabla(QStringLiteral("TIPO_EMPRESAS")), antes);
    QCOMPARE(t->state(), data::Dataset::State::Browse);
    QCOMPARE(t->rowCount(), filas);
    QVERIFY(!t->locate("DESCRIPCION", QStringLiteral("RECHAZADA")));

    // An edit refused at commit shows the value the database still holds.
    QVERIFY(t->moveTo(0));
    const QVariant clave = t->value("ID_TIPOEMPRESA");
    const QString original = t->asString("DESCRIPCION");
    t->edit();
    t->setValue("DESCRIPCION", QStringLiteral("RECHAZADA"));
    // The refused edit's transaction is rolled back, so the row read again holds its original
    // description.
    QVERIFY_THROWS_EXCEPTION(db::Error, t->post());
    QVERIFY(!dm_->ibtrEscribe.isActive());
    QVERIFY(t->moveToKey(clave));
    QCOMPARE(t->asString("DESCRIPCION"), original);
    QCOMPARE(contenidoTabla(QStringLiteral("TIPO_EMPRESAS")), antes);

    // The write query is held to the same rule.
    dm_->ibsqlEscribe.close();
    dm_->ibsqlEscribe.setSql(
        QStringLiteral("insert into TIPO_EMPRESAS (ID_TIPOEMPRESA, DESCRIPCION) values (:id, :d)"));
    dm_->ibsqlEscribe.bind("id", 700);
    dm_->ibsqlEscribe.bind("d", QStringLiteral("RECHAZADA"));
    // execute on the write query also commits, and here the trigger refuses that commit; the table
    // stays as it was.
    QVERIFY_THROWS_EXCEPTION(db::Error, dm_->ibsqlEscribe.execute());
    QVERIFY(!dm_->ibtrEscribe.isActive());
    QCOMPARE(contenidoTabla(QStringLiteral("TIPO_EMPRESAS")), antes);

    // Once the cause is gone, writes commit again.
    t->append();
    t->setValue("DESCRIPCION", QStringLiteral("Aceptada"));
    t->post();
    QCOMPARE(otraConexion("select count(*) from TIPO_EMPRESAS where DESCRIPCION = 'Aceptada'").toInt(), 1);
}

void TestUdatos::ibsqlEscribeConfirmaAlEjecutar() {
    // Only Conectar has run: the general queries can be used without opening any table object.
    preparar(Content::SchemaOnly);
    dm_->ibsqlEscribe.close();
    dm_->ibsqlEscribe.setSql(
        QStringLiteral("insert into PROVINCIAS (ID_PROVINCIA, NOMBRE) values (:id, :nombre)"));
    dm_->ibsqlEscribe.bind("id", 1);
    // The text with quotes and a semicolon is bound as a parameter, so it is stored and read back
    // exactly as given.
    dm_->ibsqlEscribe.bind("nombre", QStringLiteral("O'Higgins'; drop table X"));
    dm_->ibsqlEscribe.execute();
    // execute has already committed: the write transaction is idle and another attachment reads
    // the row.
    QVERIFY(!dm_->ibtrEscribe.isActive());
    QCOMPARE(otraConexion("select NOMBRE from PROVINCIAS where ID_PROVINCIA = 1").toString(),
             QStringLiteral("O'Higgins'; drop table X"));

    // A general read query: a whole statement, its values, then open.
    dm_->ibsqlLee.close();
    dm_->ibsqlLee.setSql(QStringLiteral("select NOMBRE from PROVINCIAS where ID_PROVINCIA = :id"));
    dm_->ibsqlLee.bind("id", 1);
    dm_->ibsqlLee.open();
    // After open the query stands on the one row; next moves past it, after which eof is set and
    // the column reads null.
    QVERIFY(!dm_->ibsqlLee.eof());
    QCOMPARE(dm_->ibsqlLee.value("NOMBRE").toString(), QStringLiteral("O'Higgins'; drop table X"));
    dm_->ibsqlLee.next();
    QVERIFY(dm_->ibsqlLee.eof());
    QVERIFY(dm_->ibsqlLee.value("NOMBRE").isNull());

    // A query made for one computation commits its own writes too.
    auto consulta = dm_->NuevaConsultaEscritura();
    consulta->setSql(QStringLiteral("delete from PROVINCIAS where ID_PROVINCIA = :id"));
    consulta->bind("id", 1);
    consulta->execute();
    QCOMPARE(consulta->affectedRows(), 1);
    QCOMPARE(otraConexion("select count(*) from PROVINCIAS").toInt(), 0);

    // The read transaction writes nothing.
    dm_->ibsqlLee.close();
    dm_->ibsqlLee.setSql(QStringLiteral("insert into PROVINCIAS (ID_PROVINCIA, NOMBRE) values (2, 'X')"));
    // An insert through the read query must throw db::Error.
    QVERIFY_THROWS_EXCEPTION(db::Error, dm_->ibsqlLee.execute());
}

void TestUdatos::abrirConfiguracion() {
    preparar(Content::InitialData);
    dm_->ActivarTablas();
    // After opening, the configuration dataset stands on its first row; dsConfiguracion points at
    // that same object. ibtbConfCSV is opened too, with one row from conf_csv.
    dm_->AbrirConfiguracion();
    QVERIFY(dm_->sdfConfiguracion.isOpen());
    QCOMPARE(dm_->sdfConfiguracion.currentRow(), 0);
    QCOMPARE(dm_->sdfConfiguracion.asString("MUESTRA_INTRODUCCION"), QStringLiteral("S"));
    // Numero returns an optional double, here the number stored under that column.
    QCOMPARE(dm_->sdfConfiguracion.Numero("IMP_SALARIO_CANT_DOS"), std::optional<double>(1381000));
    QCOMPARE(dm_->dsConfiguracion, static_cast<data::Dataset*>(&dm_->sdfConfiguracion));
    QVERIFY(dm_->ibtbConfCSV->isOpen());
    QCOMPARE(dm_->ibtbConfCSV->rowCount(), 1);
    QCOMPARE(dm_->ibtbConfCSV->statement(), QStringLiteral("select * from conf_csv"));

    // The welcome window's tick box: written to the file at the post.
    dm_->sdfConfiguracion.edit();
    dm_->sdfConfiguracion.setValue("MUESTRA_INTRODUCCION", QStringLiteral("N"));
    dm_->sdfConfiguracion.post();
    QFile f(carpeta_->filePath("conf.cfg"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // After the post, the file ends with the edited record as one comma-separated line, with its
    // newline.
    QVERIFY(f.readAll().endsWith("\nN,N,N,N,N,N,10,15,941000,1381000\n"));
}

void TestUdatos::abrirConfiguracionSinArchivo() {
    preparar(Content::InitialData);
    // Without its file, AbrirConfiguracion throws an error whose text starts with the given
    // message, and the dataset stays closed.
    QVERIFY(QFile::remove(carpeta_->filePath("conf.cfg")));
    try {
        dm_->AbrirConfiguracion();
        QFAIL("se abrió sin archivo de configuración");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("No se encontró el archivo de configuración")),
                 qPrintable(e.message()));
    }
    QVERIFY(!dm_->sdfConfiguracion.isOpen());
}

// Each version is checked against the minimum 2.5. "2.10" is accepted, so parts compare as
// numbers, not as text ("2.10" would sort before "2.5"). "2" alone, "2.1.x" and "1.5.6" fall
// short. An empty string is refused, and a "-rc1" suffix does not stop "4.0.5" from passing.
void TestUdatos::versionAlMenos_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("acepta");
    QTest::newRow("2.5") << "2.5" << true;
    QTest::newRow("2.5.0") << "2.5.0" << true;
    QTest::newRow("2.5.9") << "2.5.9" << true;
    QTest::newRow("3.0.11") << "3.0.11" << true;
    QTest::newRow("10.0") << "10.0" << true;
    QTest::newRow("2.10") << "2.10" << true;
    QTest::newRow("2.1.5") << "2.1.5" << false;
    QTest::newRow("2.1.7") << "2.1.7" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("1.5.6") << "1.5.6" << false;
    QTest::newRow("vacía") << "" << false;
    QTest::newRow("con sufijo") << "4.0.5-rc1" << true;
}

void TestUdatos::versionAlMenos() {
    QFETCH(QString, version);
    QFETCH(bool, acepta);
    // VersionAlMenos is static; these rows need no database.
    QCOMPARE(TdmSueldos::VersionAlMenos(version, QStringLiteral("2.5")), acepta);
}

// The test server must report at least 2.5 and less than 99.0.
void TestUdatos::verificarVersionServidor() {
    preparar(Content::SchemaOnly);
    QVERIFY(dm_->VerificarVersionServidor(QStringLiteral("2.5")));
    QVERIFY(!dm_->VerificarVersionServidor(QStringLiteral("99.0")));
}

void TestUdatos::resetearGeneradores() {
    preparar(Content::SchemaOnly);
    // gen_id with an increment of 0 reads a generator's current value without moving it.
    auto generador = [this](const char* nombre) {
        return otraConexion(
                   QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(nombre)))
            .toLongLong();
    };
    // NACIONALIDADES, first of the eight, is empty; PROVINCIAS ends at 57; a generator another
    // client already moved past its table stays where it is.
    db_->exec(
        QStringLiteral("insert into PROVINCIAS (ID_PROVINCIA, NOMBRE) values (57, 'Cincuenta y siete')"));
    db_->exec(QStringLiteral("insert into PROVINCIAS (ID_PROVINCIA, NOMBRE) values (3, 'Tres')"));
    db_->exec(QStringLiteral("insert into ACTIVIDADES (ID_ACTIVIDAD, DESCRIPCION) values (12, 'Doce')"));
    db_->exec(QStringLiteral("insert into ESTADO_CIVIL (ID_ESTADOCIVIL, DESCRIPCION) values (4, 'Cuatro')"));
    // ESTADO_CIVIL's generator is put ahead of its highest key, 4.
    db_->exec(QStringLiteral("set generator GEN_ESTADO_CIVIL_ID to 40"));

    QVERIFY(dm_->ResetearGeneradores());
    QVERIFY(!dm_->ibtrEscribe.isActive());
    // Provinces 3 was inserted after 57, so the generator is set from the highest key, not the
    // last row added. ACTIVIDADES gets 12 and ESTADO_CIVIL keeps 40.
    QCOMPARE(generador("GEN_NACIONALIDADES_ID"), 0);
    QCOMPARE(generador("GEN_PROVINCIAS_ID"), 57);
    QCOMPARE(generador("GEN_ACTIVIDADES_ID"), 12);
    QCOMPARE(generador("GEN_ESTADO_CIVIL_ID"), 40);

    dm_->ActivarTablas();
    dm_->ibtbProvincias->append();
    dm_->ibtbProvincias->setValue("NOMBRE", QStringLiteral("Nueva"));
    dm_->ibtbProvincias->post();
    // The next province takes the generator's next value: 57 + 1 = 58.
    QCOMPARE(dm_->ibtbProvincias->asInt("ID_PROVINCIA"), 58);
}

void TestUdatos::resetearGeneradoresSigueTrasUnFallo() {
    preparar(Content::SchemaOnly);
    db_->exec(QStringLiteral("insert into ACTIVIDADES (ID_ACTIVIDAD, DESCRIPCION) values (9, 'Nueve')"));
    // The second of the eight cannot be read.
    db_->exec(QStringLiteral("drop table USUARIOS"));
    // With USUARIOS gone, ResetearGeneradores reports false. It still sets ACTIVIDADES to its
    // highest key, 9, and leaves no write transaction open.
    QVERIFY(!dm_->ResetearGeneradores());
    QVERIFY(!dm_->ibtrEscribe.isActive());
    QCOMPARE(otraConexion("select gen_id(GEN_ACTIVIDADES_ID, 0) from rdb$database").toLongLong(), 9);
}

// A database made when a weekday held one period gets the key that allows split shifts, keeping
// its rows; running the upgrade again changes nothing.
void TestUdatos::actualizarEsquemaTraeLaClaveNueva() {
    crearBase(Content::SchemaOnly);
    db::Connection& c = db_->connection();
    // Rebuilds the key on two columns, giving the older shape that allowed one period per weekday.
    esquema::EjecutarDdl(c, {QStringLiteral("alter table DIAS_HORARIOS drop constraint PK_DIAS_HORARIOS"),
                             QStringLiteral("alter table DIAS_HORARIOS add constraint PK_DIAS_HORARIOS "
                                            "primary key (ID_HORARIO, DIA)")});
    db_->exec(QStringLiteral("insert into DIAS_HORARIOS (ID_HORARIO, DIA, ID_PERIODO) values (1, 0, 1)"));

    // The upgrade runs twice; each time the key must be the three columns.
    for (int vez = 0; vez < 2; ++vez) {
        ActualizarEsquema(c);
        db::Transaction t(c);
        QCOMPARE(esquema::ColumnasClavePrimaria(t, QStringLiteral("DIAS_HORARIOS")),
                 QStringList({QStringLiteral("ID_HORARIO"), QStringLiteral("DIA"), QStringLiteral("ID_PERIODO")}));
    }
    // A second period on the same schedule day is now accepted, and the count of 2 shows the
    // earlier row was kept.
    db_->exec(QStringLiteral("insert into DIAS_HORARIOS (ID_HORARIO, DIA, ID_PERIODO) values (1, 0, 2)"));
    db::Transaction t(c);
    QCOMPARE(db::queryValue(t, QStringLiteral("select count(*) from DIAS_HORARIOS")).toInt(), 2);
}

// Runs the tests without a GUI application object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestUdatos)
#include "tst_udatos.moc"

void TestUdatos::conexionCortadaDejaCerrar_data() {
    // silencioso makes the relay stop passing traffic after the cut; leeAntes makes the clerk try
    // a read before closing.
    QTest::addColumn<bool>("silencioso");
    QTest::addColumn<bool>("leeAntes");
    QTest::newRow("the server says so, the clerk reads, then closes") << false << true;
    QTest::newRow("the server says so, the clerk closes at once") << false << false;
    // As the server was seen doing after an attachment was deleted: it keeps the socket and never
    // answers.
    QTest::newRow("the server falls silent, the clerk reads, then closes") << true << true;
    QTest::newRow("the server falls silent, the clerk closes at once") << true << false;
}

// The module's connection is cut while its write transaction holds work that was not committed:
// the next read tells the clerk in Spanish, and closing the program (which rolls back and
// detaches) ends instead of waiting on the server; the work is not kept. The deadline only stops a
// hang.
void TestUdatos::conexionCortadaDejaCerrar() {
    QFETCH(bool, silencioso);
    QFETCH(bool, leeAntes);
    // The relay may be absent when the test database is not reached through a server; only the
    // silent cases need it.
    const std::unique_ptr<testsupport::TcpRelay> relevo = testsupport::relayToTestServer();
    if (silencioso && !relevo)
        QSKIP("Only a connection through a server can fall silent.");
    // If closing hangs, the deadline ends the test after 150 seconds instead of letting it wait
    // forever.
    const testsupport::Deadline limite(std::chrono::seconds(150), "closing the program on a cut connection");
    // The database is created alone so the module can connect with options routed through the
    // relay.
    crearBase(Content::SchemaOnly);
    db::ConnectOptions opciones = db_->options();
    if (relevo)
        opciones.location = relevo->location(db_->ubicacion());
    dm_ = std::make_unique<TdmSueldos>(carpeta_->path());
    dm_->Conectar(opciones);
    {
        // An insert left uncommitted in the module's write transaction. The statement is scoped so
        // it is destroyed before the next query.
        db::Statement alta(dm_->ibtrEscribe, QStringLiteral("insert into PROVINCIAS (ID_PROVINCIA, NOMBRE) "
                                                            "values (1, 'San José')"));
        alta.execute();
    }
    // current_connection on the module's own transaction gives the module's attachment id.
    const int adjunto =
        db::queryValue(dm_->ibtrEscribe, QStringLiteral("select current_connection from rdb$database"))
            .toInt();
    // Deleting the module's row from mon$attachments through the test connection cuts that
    // attachment.
    db_->exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = :id"), {{"id", adjunto}});
    if (silencioso)
        relevo->silence();

    // The read through the cut connection must throw, and its message must be exactly this Spanish
    // text.
    if (leeAntes) {
        try {
            dm_->ibsqlLee.close();
            dm_->ibsqlLee.setSql(QStringLiteral("select count(*) from PROVINCIAS"));
            dm_->ibsqlLee.open();
            QFAIL("a cut connection must not give rows");
        } catch (const db::Error& e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Se perdió la conexión con el servidor de la base de datos.\nLo que no "
                               "alcanzó a guardar no quedó guardado: cierre el programa, verifique la red "
                               "o el servidor y vuelva a ingresar."));
        }
    }
    // Desconectar must return and leave the database detached, whether or not the read was tried.
    dm_->Desconectar();
    QVERIFY(!dm_->ibDbSueldos.isAttached());
    dm_.reset();
    // The province inserted before the cut was never committed, so another attachment sees no
    // rows.
    QCOMPARE(otraConexion(QStringLiteral("select count(*) from PROVINCIAS")).toInt(), 0);
}
