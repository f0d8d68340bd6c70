// conceptfix against a real database: the kinds renumbered once, carried into each company's
// receipt lines and run copies, a second run refused, a failure leaving everything as it was; and
// its window, answered as an operator would.

#include "conceptfix/renumeracion.h"
#include "conceptfix/ufrmprincipal.h"
#include "tests/support/testdatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using testsupport::Content;
using testsupport::TestDatabase;

namespace {

// Concepts of every kind in company 1, and code 102 again in company 2 with another kind.
const char* const kFixture[] = {
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(1, '101', 'Salario', 'BASICO', 1, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(2, '102', 'Seguro', '10', 2, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(3, '103', 'Viaticos', '20', 3, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(4, '104', 'Bono', '30', 4, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(5, '105', 'Base', '40', 5, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(6, '106', 'Sin tipo', '50', null, 1)",
    "insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) values "
    "(7, '102', 'Bono', '60', 4, 2)",
    // Receipt lines of both companies (kinds as the earlier numbering left them), a garnishment
    // and an association line; company 1's run is closed once its lines are in, so the
    // renumbering reaches the lines of a closed run too.
    "insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA) values (1, 'S', 1)",
    "insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA) values (2, 'S', 2)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, TIPO, ID_EMPRESA) values "
    "(1, 10, 1, '101', 1, 1)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, TIPO, ID_EMPRESA) values "
    "(2, 10, 1, '102', 2, 1)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, TIPO, ID_EMPRESA) values "
    "(3, 10, 1, '105', 9, 1)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, TIPO, ID_EMPRESA) values "
    "(4, 10, 1, '106', 2, 1)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, TIPO, ID_EMPRESA) values "
    "(5, 20, 2, '102', 4, 2)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, FORMULA, TIPO, ID_EMPRESA) values "
    "(6, 10, 1, 'EMB', '3', 6, 1)",
    "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, FORMULA, TIPO, ID_EMPRESA) values "
    "(7, 10, 1, 'ASO', 'ASO01', 7, 1)",
    // Run copies, one of a concept that no longer exists (key 0).
    "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, CODIGO, DESCRIPCION, FORMULA, TIPO, "
    "ID_EMPRESA, ID_PERSONAL) values (3, 1, '103', 'Viaticos', '20', 3, 1, 10)",
    "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, CODIGO, DESCRIPCION, FORMULA, TIPO, "
    "ID_EMPRESA, ID_PERSONAL) values (7, 2, '102', 'Bono', '60', 4, 2, 20)",
    "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, CODIGO, DESCRIPCION, FORMULA, TIPO, "
    "ID_EMPRESA, ID_PERSONAL) values (0, 1, '199', 'Borrado', '1', 2, 1, 10)",
    "update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 1",
};

// Runs the query in its own ReadCommitted transaction and joins the first column of every row with
// single spaces, writing "-" for a null, so a whole table's kinds compare as one string: kinds 1,
// null and 4 give "1 - 4"; an empty result gives an empty string.
QString Tipos(db::Connection& c, const QString& sql) {
    db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
    db::Statement s(t, sql);
    s.open();
    QStringList tipos;
    while (s.next())
        tipos << (s.isNull(0) ? QStringLiteral("-") : s.value(0).toString());
    return tipos.join(QLatin1Char(' '));
}

// Ordered by key, so each position in the string is one fixture concept: the sixth entry is
// concept 6, whose kind is null.
QString TiposConceptos(db::Connection& c) {
    return Tipos(c, QStringLiteral("select TIPO from CONCEPTOS order by ID_CONCEPTO"));
}
QString TiposRecibos(db::Connection& c) {
    return Tipos(c, QStringLiteral("select TIPO from RECIBOS order by ID_RECIBOS"));
}
// Ordered by run, then code: the fixture gives run 1 code 103 (concept 3), then run 1 code 199
// (concept 0), then run 2 code 102 (concept 7); after renumbering that reads 4, then 3 (its own 2
// moved on), then 2 (concept 7's new kind).
QString TiposCopias(db::Connection& c) {
    return Tipos(c, QStringLiteral("select TIPO from CONCEPTOS_LIQUIDACION order by ID_LIQUIDACION, CODIGO"));
}

// Answers each message box with the next button of the queue (OK when the queue is empty) and
// keeps what it said.
class Operador : public QObject {
public:
    // Polls every 5 ms, so a box shown while the code under test is waiting gets answered. The
    // operator must exist before the click that raises the box, and polling stops when it is
    // destroyed at the end of its block.
    explicit Operador(QList<QMessageBox::StandardButton> respuestas = {}) : respuestas_(std::move(respuestas)) {
        connect(&reloj_, &QTimer::timeout, this, &Operador::revisar);
        reloj_.start(5);
    }
    // The three lists grow together, one entry per box answered, so index i of each describes the
    // same box.
    QStringList textos;
    QStringList titulos;
    QList<QMessageBox::StandardButtons> botones;

private:
    // Every visible message box found is recorded and then clicked. A queued answer is used up
    // even when the box lacks that button, and the box's first button is clicked instead.
    void revisar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            // A box that was already answered and is now hidden is skipped, so it is not recorded
            // twice.
            if (!caja || !caja->isVisible())
                continue;
            textos << caja->text();
            titulos << caja->windowTitle();
            botones << caja->standardButtons();
            QAbstractButton* boton = nullptr;
            if (!respuestas_.isEmpty())
                boton = caja->button(respuestas_.takeFirst());
            if (!boton)
                boton = caja->buttons().first();
            boton->click();
        }
    }
    // A member of the operator, so its lifetime bounds how long boxes keep being answered.
    QTimer reloj_;
    QList<QMessageBox::StandardButton> respuestas_;
};

} // namespace

// QtTest runs the slots in declaration order; each _data slot fills the rows for the slot of the
// same name.
class TestConceptfix : public QObject {
    Q_OBJECT
private slots:
    void nuevoTipo_data();
    void nuevoTipo();
    void renumeraUnaVezPorEmpresa();
    void sinConceptoPorSuPropioTipo_data();
    void sinConceptoPorSuPropioTipo();
    void fallaAMitadNoCambiaNada();
    void baseNuevaNoSeRenumera();
    void baseAnteriorSinTablaDeRegistro();
    void rutaBaseDatos_data();
    void rutaBaseDatos();
    void rutaBaseDatosSinUbicacion();
    void ventanaPreguntaYRenumera();
    void ventanaHallaLaBaseDelPrograma();
    void ventanaSinBaseDatos_data();
    void ventanaSinBaseDatos();

private:
    // Each call builds a fresh schema-only database, so no test sees another test's renumbering.
    // The statements run in array order: run 1 is closed only by the last one, after its lines and
    // copies are inserted.
    std::unique_ptr<TestDatabase> baseConDatos() {
        auto base = std::make_unique<TestDatabase>(Content::SchemaOnly);
        for (const char* sql : kFixture)
            base->exec(QString::fromUtf8(sql));
        return base;
    }
};

// Kinds 2, 3 and 4 rotate (2→3, 3→4, 4→2); kinds 1 and 5 keep their value, and 0 stays 0.
void TestConceptfix::nuevoTipo_data() {
    QTest::addColumn<int>("leido");
    QTest::addColumn<int>("escrito");
    QTest::newRow("remunerativo") << 1 << 1;
    QTest::newRow("2 pasa a 3") << 2 << 3;
    QTest::newRow("3 pasa a 4") << 3 << 4;
    QTest::newRow("4 pasa a 2") << 4 << 2;
    QTest::newRow("solo para cálculo") << 5 << 5;
    QTest::newRow("vacío") << 0 << 0;
}

void TestConceptfix::nuevoTipo() {
    QFETCH(int, leido);
    QFETCH(int, escrito);
    QCOMPARE(conceptfix::NuevoTipo(leido), escrito);
}

void TestConceptfix::renumeraUnaVezPorEmpresa() {
    auto base = baseConDatos();
    db::Connection& c = base->connection();

    // The count covers all seven fixture concepts, including concept 6, which has no kind, and
    // concept 7, which belongs to company 2.
    const conceptfix::Resultado r = conceptfix::ActualizarTipos(c);
    QCOMPARE(r.conceptos, 7);
    // Fixture kinds 1 2 3 4 5 null 4 traced through the mapping: 2→3, 3→4, 4→2, and concept 6's
    // null is written as 0.
    QCOMPARE(TiposConceptos(c), QStringLiteral("1 3 4 2 5 0 2"));
    // Code 102 takes the kind of its own company's concept in each company; lines of kind 1 and 5
    // take their concept's kind too; garnishment and association lines keep theirs.
    QCOMPARE(TiposRecibos(c), QStringLiteral("1 3 5 0 2 6 7"));
    // Run copies by their concept; a copy of a deleted concept by its own kind.
    QCOMPARE(TiposCopias(c), QStringLiteral("4 3 2"));

    // A second run is refused and changes nothing.
    QVERIFY_THROWS_EXCEPTION(conceptfix::YaRenumerada, conceptfix::ActualizarTipos(c));
    // The refusal is the YaRenumerada exception, and both tables must still read as they did after
    // the first run.
    QCOMPARE(TiposConceptos(c), QStringLiteral("1 3 4 2 5 0 2"));
    QCOMPARE(TiposRecibos(c), QStringLiteral("1 3 5 0 2 6 7"));
}

void TestConceptfix::sinConceptoPorSuPropioTipo_data() {
    // Each row inserts one extra line and reads back only its kind.
    QTest::addColumn<bool>("copia"); // a run copy, not a receipt line
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<QString>("esperado"); // "-" for an empty kind
    const QVariant vacio;
    // Code 199 names no concept: its concept was deleted.
    QTest::newRow("descuento de un concepto borrado") << false << "199" << 1 << QVariant(2) << "3";
    // With no concept to copy, the line's own kind goes through the mapping: 3 becomes 4.
    QTest::newRow("asignación de un concepto borrado") << false << "199" << 1 << QVariant(3) << "4";
    QTest::newRow("no remunerativo de un concepto borrado") << false << "199" << 1 << QVariant(4) << "2";
    QTest::newRow("remunerativo de un concepto borrado") << false << "199" << 1 << QVariant(1) << "1";
    QTest::newRow("para cálculos de un concepto borrado") << false << "199" << 1 << QVariant(5) << "5";
    QTest::newRow("sin tipo, de un concepto borrado") << false << "199" << 1 << vacio << "-";
    // Code 101 is a concept of company 1 only.
    QTest::newRow("código de un concepto de otra empresa") << false << "101" << 2 << QVariant(2) << "3";
    // Concept 102 of company 1 is now 3, so the line reads 3, where mapping its own kind 4 would
    // have given 2.
    QTest::newRow("con su concepto, el tipo del concepto") << false << "102" << 1 << QVariant(4) << "3";
    // Garnishment and association lines keep their kind whatever it is, as the next two rows show
    // with kinds a concept could have.
    QTest::newRow("embargo") << false << "EMB" << 1 << QVariant(6) << "6";
    QTest::newRow("embargo con un tipo de concepto") << false << "EMB" << 1 << QVariant(3) << "3";
    QTest::newRow("asociación con un tipo de concepto") << false << "ASO" << 1 << QVariant(2) << "2";
    // A run copy names its concept by key; 0 once the concept is gone.
    QTest::newRow("copia de un concepto borrado") << true << "0" << 1 << QVariant(3) << "4";
    // Key 2 is concept 102 of company 1: the copy takes its new kind 3 instead of mapping its own
    // 4.
    QTest::newRow("copia con su concepto") << true << "2" << 1 << QVariant(4) << "3";
}

// A line whose concept no longer exists holds the earlier numbering like its concept did: it is
// renumbered by its own kind, so the reports count it where it belongs.
void TestConceptfix::sinConceptoPorSuPropioTipo() {
    QFETCH(bool, copia);
    QFETCH(QString, item);
    QFETCH(int, empresa);
    QFETCH(QVariant, tipo);
    QFETCH(QString, esperado);
    auto base = baseConDatos();
    // A separate open run 3 of company 1 holds the extra line, so the final query reads that row
    // alone.
    base->exec(
        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA, ID_EMPRESA) values (3, 'S', 1)"));
    // Gives the empty case a null of int type, so TIPO is bound as a null integer.
    const QVariant tipoLeido = tipo.isValid() ? tipo : QVariant(QMetaType::fromType<int>());
    // For a run copy the item text is the concept key, turned into a number, and the copy's code
    // is fixed at 900.
    if (copia)
        base->exec(
            QStringLiteral("insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, CODIGO, "
                           "DESCRIPCION, FORMULA, TIPO, ID_EMPRESA, ID_PERSONAL) values (:concepto, 3, "
                           "'900', 'Prueba', '1', :tipo, :empresa, 30)"),
            {{QStringLiteral("concepto"), item.toInt()},
             {QStringLiteral("tipo"), tipoLeido},
             {QStringLiteral("empresa"), empresa}});
    else
        base->exec(QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, TIPO, "
                                  "ID_EMPRESA) values (100, 30, 3, :item, :tipo, :empresa)"),
                   {{QStringLiteral("item"), item},
                    {QStringLiteral("tipo"), tipoLeido},
                    {QStringLiteral("empresa"), empresa}});
    // The returned counts are not checked here; only the one inserted row is.
    conceptfix::ActualizarTipos(base->connection());
    // Selects run 3 for a copy or receipt key 100 for a line, which are exactly the rows this test
    // inserted.
    QCOMPARE(Tipos(base->connection(),
                   copia ? QStringLiteral("select TIPO from CONCEPTOS_LIQUIDACION where ID_LIQUIDACION = 3")
                         : QStringLiteral("select TIPO from RECIBOS where ID_RECIBOS = 100")),
             esperado);
}

// A statement refused half way leaves every table as it was, and the database can still be
// renumbered once the cause is gone.
void TestConceptfix::fallaAMitadNoCambiaNada() {
    auto base = baseConDatos();
    db::Connection& c = base->connection();
    // Created through the helper before the trigger, because the trigger's body refers to this
    // exception.
    base->exec(QStringLiteral("create exception E_PRUEBA 'copias bloqueadas'"));
    db::Transaction ddl(c);
    // Any update of a run copy raises E_PRUEBA, so the renumbering fails when it reaches that
    // table.
    db::Statement(ddl,
                  QStringLiteral("create trigger CL_BU for CONCEPTOS_LIQUIDACION before update as "
                                 "begin exception E_PRUEBA; end"),
                  false)
        .execute();
    // Committed, so the trigger is in force for the transactions the renumbering opens on the same
    // connection.
    ddl.commit();
    // Snapshot of all three tables taken after the trigger exists and before the attempt.
    const QString conceptos = TiposConceptos(c), recibos = TiposRecibos(c), copias = TiposCopias(c);

    try {
        conceptfix::ActualizarTipos(c);
        QFAIL("the renumbering went through a refused update");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("copias bloqueadas")), qPrintable(e.message()));
    }
    // All three tables must match the snapshot, whatever the renumbering had already changed
    // before the refused update.
    QCOMPARE(TiposConceptos(c), conceptos);
    QCOMPARE(TiposRecibos(c), recibos);
    QCOMPARE(TiposCopias(c), copias);

    // The renumbering succeeds once the trigger is gone, which also shows the failed attempt
    // recorded nothing that would make it throw YaRenumerada.
    base->exec(QStringLiteral("drop trigger CL_BU"));
    conceptfix::ActualizarTipos(c);
    QCOMPARE(TiposConceptos(c), QStringLiteral("1 3 4 2 5 0 2"));
}

// A database the program made already uses the program's numbering.
void TestConceptfix::baseNuevaNoSeRenumera() {
    TestDatabase base(Content::InitialData);
    // Only fixture concept 2, of kind 2, is added to the InitialData database.
    base.exec(QString::fromUtf8(kFixture[1]));
    QVERIFY_THROWS_EXCEPTION(conceptfix::YaRenumerada, conceptfix::ActualizarTipos(base.connection()));
    // Reading "2" shows the concept kept its kind and that CONCEPTOS holds just that row.
    QCOMPARE(TiposConceptos(base.connection()), QStringLiteral("2"));
}

void TestConceptfix::baseAnteriorSinTablaDeRegistro() {
    auto base = baseConDatos();
    // A database without this table is still renumbered.
    base->exec(QStringLiteral("drop table ACTUALIZACIONES_DATOS"));
    conceptfix::ActualizarTipos(base->connection());
    QCOMPARE(TiposConceptos(base->connection()), QStringLiteral("1 3 4 2 5 0 2"));
    // The table was absent before the first run, yet the second run is still refused.
    QVERIFY_THROWS_EXCEPTION(conceptfix::YaRenumerada, conceptfix::ActualizarTipos(base->connection()));
}

void TestConceptfix::rutaBaseDatos_data() {
    QTest::addColumn<QString>("iniPrograma"); // empty: no datos.ini there
    QTest::addColumn<QString>("iniDatos");
    QTest::addColumn<QString>("esperada"); // "<programa>": the folder of the utility

    // With a server named, the expected path is server, colon, location.
    const QString servidor =
        QStringLiteral("[BaseDatos]\nservidor=servidor1\nubicacion=/datos/veltrax.fdb\n");
    // An empty server gives the location alone.
    const QString embebida = QStringLiteral("[BaseDatos]\nservidor=\nubicacion=/home/ana/veltrax.fdb\n");
    QTest::newRow("en la carpeta del programa") << servidor << QString() << "servidor1:/datos/veltrax.fdb";
    QTest::newRow("en la carpeta de datos") << QString() << embebida << "/home/ana/veltrax.fdb";
    // When both folders have a datos.ini, the program folder's file wins.
    QTest::newRow("la del programa primero") << servidor << embebida << "servidor1:/datos/veltrax.fdb";
    // With no file anywhere the path is localhost plus a fixed file under db in the program
    // folder, in native separators.
    QTest::newRow("sin datos.ini") << QString() << QString()
                                   << "localhost:<programa>" +
                                          QDir::toNativeSeparators(QStringLiteral("/db/VELTRAXDB.FDB"));
}

void TestConceptfix::rutaBaseDatos() {
    QFETCH(QString, iniPrograma);
    QFETCH(QString, iniDatos);
    QFETCH(QString, esperada);
    // Two empty temporary folders stand in for the program folder and the data folder, and both
    // are removed when the test ends.
    QTemporaryDir programa, datos;
    const auto escribir = [](const QTemporaryDir& carpeta, const QString& texto) {
        // An empty text writes no file at all, so the folder has no datos.ini.
        if (texto.isEmpty())
            return;
        QFile ini(carpeta.filePath(QStringLiteral("datos.ini")));
        // Inside the void lambda, a failed QVERIFY returns from the lambda only; the failure is
        // still recorded.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(texto.toUtf8());
    };
    escribir(programa, iniPrograma);
    escribir(datos, iniDatos);
    // Replaces the placeholder with the native form of the real temporary path.
    esperada.replace(QStringLiteral("<programa>"), QDir::toNativeSeparators(programa.path()));
    QCOMPARE(TfrmPrincipal::RutaBaseDatos(programa.path(), datos.path()), esperada);
}

// A datos.ini that names no database is reported, not passed over for another database.
void TestConceptfix::rutaBaseDatosSinUbicacion() {
    QTemporaryDir programa, datos;
    QFile ini(datos.filePath(QStringLiteral("datos.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The file has no [BaseDatos] section and therefore no location.
    ini.write("[Conf]\nRegion=CR\n");
    ini.close();
    try {
        // It must throw rather than fall back to the default path under the program folder.
        TfrmPrincipal::RutaBaseDatos(programa.path(), datos.path());
        QFAIL("a datos.ini without a database was taken");
    } catch (const db::Error& e) {
        // The message names the file in native separators.
        QCOMPARE(e.message(),
                 QStringLiteral("El archivo \"%1\" no indica dónde está la base de datos (sección "
                                "[BaseDatos], clave \"ubicacion\").")
                     .arg(QDir::toNativeSeparators(ini.fileName())));
    }
}

void TestConceptfix::ventanaPreguntaYRenumera() {
    auto base = baseConDatos();
    TfrmPrincipal ventana;
    // Points the window at the test database instead of one found through datos.ini.
    ventana.setOpcionesConexion(base->options());
    ventana.show();
    QCOMPARE(ventana.windowTitle(), QStringLiteral("conceptfix"));
    // The button is found by object name, so renaming it in the form breaks this test.
    auto* iniciar = ventana.findChild<QPushButton*>(QStringLiteral("btnIniciar"));
    QVERIFY(iniciar);

    {
        // "No" changes nothing.
        Operador operador({QMessageBox::No});
        // The first box is the confirmation question; answering No must end the process with no
        // further box.
        iniciar->click();
        QCOMPARE(operador.textos.size(), 1);
        QVERIFY(operador.textos.first().startsWith(QStringLiteral("Antes de continuar asegurese")));
        QCOMPARE(operador.titulos.first(), QStringLiteral("Atencion"));
    }
    // Still the fixture kinds, with concept 6's null shown as "-".
    QCOMPARE(TiposConceptos(base->connection()), QStringLiteral("1 2 3 4 5 - 4"));
    {
        // Yes confirms; Ok closes the box that follows.
        Operador operador({QMessageBox::Yes, QMessageBox::Ok});
        iniciar->click();
        // The first text is whatever the confirmation says; the second must be the success
        // message.
        QCOMPARE(operador.textos, QStringList({operador.textos.first(), QStringLiteral("Completado con exito!!!")}));
    }
    QCOMPARE(TiposConceptos(base->connection()), QStringLiteral("1 3 4 2 5 0 2"));
    {
        Operador operador({QMessageBox::Yes, QMessageBox::Ok});
        // The repeated run is refused as a second box after the confirmation, not as an exception
        // out of the click.
        iniciar->click();
        QCOMPARE(operador.textos.size(), 2);
        QVERIFY2(operador.textos.last().contains(QStringLiteral("ya se renumeraron")),
                 qPrintable(operador.textos.last()));
    }
    QCOMPARE(TiposConceptos(base->connection()), QStringLiteral("1 3 4 2 5 0 2"));
}

// An installed system: the database is the one the data folder's datos.ini names, with the
// account the program uses.
void TestConceptfix::ventanaHallaLaBaseDelPrograma() {
    auto base = baseConDatos();
    QTemporaryDir datos;
    // datos.ini goes one folder below the data home, where the window looks for it.
    QVERIFY(QDir().mkpath(datos.filePath(QStringLiteral("veltrax5"))));
    QFile ini(datos.filePath(QStringLiteral("veltrax5/datos.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Writes the test database's own server and location, so the window reaches it with no options
    // set.
    ini.write(QStringLiteral("[BaseDatos]\nservidor=%1\nubicacion=%2\n")
                  .arg(base->servidor(), base->ubicacion())
                  .toUtf8());
    ini.close();
    // Saves the variable so it can be restored once Procesar returns.
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    // Points the data-home lookup at the temporary folder.
    qputenv("XDG_DATA_HOME", datos.path().toUtf8());
    // Built after the variable is set and given no connection options, so the path must come from
    // the file.
    TfrmPrincipal ventana;
    Operador operador({QMessageBox::Ok});
    // Procesar returns whether the renumbering was done.
    const bool hecho = ventana.Procesar();
    // Restored before any check, so a failed check cannot leave the variable changed for later
    // tests.
    if (antes.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", antes);
    // On failure, every message the window showed is printed as the reason.
    QVERIFY2(hecho, qPrintable(operador.textos.join(QLatin1Char('\n'))));
    QCOMPARE(TiposConceptos(base->connection()), QStringLiteral("1 3 4 2 5 0 2"));
}

void TestConceptfix::ventanaSinBaseDatos_data() {
    QTest::addColumn<QString>("ubicacion");
    QTest::addColumn<QString>("causa");
    // Nothing listens on port 1 of this machine.
    QTest::newRow("servidor inalcanzable")
        << "localhost/1:/datos/veltrax.fdb"
        << "No se pudo establecer la conexión con el servidor de la base de datos \"localhost\".\nVerifique "
           "que "
           "el servidor esté encendido y que la red funcione, y vuelva a intentarlo.";
    // The placeholder is replaced with a real temporary folder, so the file is certainly missing.
    QTest::newRow("archivo inexistente") << "<carpeta>/no-existe.fdb"
                                         << "No se pudo abrir el archivo de la base de datos "
                                            "\"<carpeta>/no-existe.fdb\": no existe o el servidor "
                                            "no tiene permiso para leerlo.";
}

void TestConceptfix::ventanaSinBaseDatos() {
    QFETCH(QString, ubicacion);
    QFETCH(QString, causa);
    QTemporaryDir carpeta;
    TfrmPrincipal ventana;
    db::ConnectOptions opciones;
    // Modifies ubicacion in place, so the location holds the real path.
    opciones.location = ubicacion.replace(QStringLiteral("<carpeta>"), carpeta.path());
    ventana.setOpcionesConexion(opciones);
    // It opens in the middle of the screen, not in a corner.
    const QPoint desvio = ventana.geometry().center() - ventana.screen()->availableGeometry().center();
    // Allows one pixel, since halving an odd width or height rounds.
    QVERIFY(desvio.manhattanLength() <= 1);
    // No queued answers, so every box is closed with its first button.
    Operador operador;
    // A failed connection makes Procesar return false.
    QVERIFY(!ventana.Procesar());
    QCOMPARE(operador.textos.size(), 1);
    // A failure is told with OK alone: there is nothing to answer.
    QCOMPARE(operador.botones.first(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // The step that failed, then why, in the operator's language.
    QCOMPARE(operador.textos.first(),
             QStringLiteral("Se ha producido un error al tratar de conectar la base de datos\n\n") +
                 causa.replace(QStringLiteral("<carpeta>"), carpeta.path()));
}

// QTEST_MAIN builds the application object the windows and message boxes need; the .moc include is
// required because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestConceptfix)
#include "tst_conceptfix.moc"
