// A database made before the payroll's indexes existed gets them when the program opens it, and
// a new database already has every one of them: each on its table, over its columns in order.
// The indexes are named here, not taken from the code under test, so an index the upgrade forgets
// is caught.

#include "core/esquema.h"
#include "core/esquema_indices.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <memory>

namespace {

struct IndiceEsperado {
    const char* nombre;
    const char* tabla;
    QStringList columnas;
    bool descendente = false;
};

const IndiceEsperado Esperados[] = {
    {"IX_RECIBOS_PERSONAL_LIQ", "RECIBOS", {"ID_PERSONAL", "ID_LIQUIDACION"}},
    {"IX_RECIBOS_LIQUIDACION", "RECIBOS", {"ID_LIQUIDACION", "ID_PERSONAL"}},
    {"IX_RECIBOS_PERSONAL_TIPO", "RECIBOS", {"ID_PERSONAL", "TIPO", "ID_LIQUIDACION"}},
    {"IX_LIQUIDACIONES_EMPRESA", "LIQUIDACIONES", {"ID_EMPRESA", "ACTIVA"}},
    {"IX_LIQUIDACIONES_FECHA_PAGO", "LIQUIDACIONES", {"FECHA_DE_PAGO"}},
    {"IX_LIQUIDACIONES_ID_DESC", "LIQUIDACIONES", {"ID_LIQUIDACION"}, true},
    {"IX_CONCEPTOS_EMPRESA_CODIGO", "CONCEPTOS", {"ID_EMPRESA", "CODIGO"}},
    {"IX_PERSONAL_COD_INTERNO", "PERSONAL", {"COD_INTERNO"}},
    {"IX_HIST_PAGOS_EMBAR_EMBARGO", "HISTORICO_PAGOS_EMBAR", {"ID_EMBARGO", "ID_LIQUIDACION"}, true},
};

QString Definicion(const QString& tabla, const QStringList& columnas, bool descendente) {
    return tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) + QLatin1Char(')') +
           (descendente ? QStringLiteral(" descending") : QString());
}

// "RECIBOS (ID_PERSONAL, ID_LIQUIDACION)" as the database holds the index, with " descending" for
// one read newest first; empty when it has none of that name.
QString Definicion(db::Transaction& t, const QString& nombre) {
    db::Statement consulta(t,
                           QStringLiteral("select trim(i.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME), "
                                          "coalesce(i.RDB$INDEX_TYPE, 0) "
                                          "from RDB$INDICES i join RDB$INDEX_SEGMENTS s on "
                                          "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                                          "where i.RDB$INDEX_NAME = :nombre order by s.RDB$FIELD_POSITION"));
    consulta.bind(QStringLiteral("nombre"), nombre);
    consulta.open();
    QString tabla;
    QStringList columnas;
    bool descendente = false;
    while (consulta.next()) {
        tabla = consulta.value(0).toString();
        columnas << consulta.value(1).toString();
        descendente = consulta.value(2).toInt() == 1;
    }
    return tabla.isEmpty() ? QString() : Definicion(tabla, columnas, descendente);
}

} // namespace

class TestEsquemaIndices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void indice_data();
    void indice();
    void laActualizacionConservaLasFilas();

private:
    std::unique_ptr<testsupport::TestDatabase> nueva_;
    std::unique_ptr<testsupport::TestDatabase> anterior_;
};

void TestEsquemaIndices::initTestCase() {
    nueva_ = std::make_unique<testsupport::TestDatabase>();
    // A database of an earlier version: none of the indexes, rows already in the tables. It is
    // opened twice; the second opening finds nothing left to do.
    anterior_ = std::make_unique<testsupport::TestDatabase>();
    db::Connection& c = anterior_->connection();
    QStringList borrar;
    for (const IndiceEsperado& indice : Esperados)
        borrar << QStringLiteral("drop index ") + QString::fromLatin1(indice.nombre);
    esquema::EjecutarDdl(c, borrar);
    anterior_->exec(QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA) values (20, 'S')"));
    anterior_->exec(
        QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION) values (1, 10, 20)"));
    for (int vez = 0; vez < 2; ++vez)
        ActualizarEsquema(c);
}

void TestEsquemaIndices::cleanupTestCase() {
    anterior_.reset();
    nueva_.reset();
}

void TestEsquemaIndices::indice_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("definicion");
    for (const IndiceEsperado& indice : Esperados)
        QTest::newRow(indice.nombre) << QString::fromLatin1(indice.nombre)
                                     << Definicion(QString::fromLatin1(indice.tabla), indice.columnas,
                                                   indice.descendente);
}

void TestEsquemaIndices::indice() {
    QFETCH(QString, nombre);
    QFETCH(QString, definicion);
    {
        db::Transaction t(nueva_->connection());
        QCOMPARE(Definicion(t, nombre), definicion);
        QVERIFY(!esquema::FaltanIndicesHistorial(t));
    }
    db::Transaction t(anterior_->connection());
    QCOMPARE(Definicion(t, nombre), definicion);
}

void TestEsquemaIndices::laActualizacionConservaLasFilas() {
    db::Transaction t(anterior_->connection());
    QCOMPARE(db::queryValue(t, QStringLiteral("select count(*) from RECIBOS where ID_PERSONAL = 10")).toInt(),
             1);
}

QTEST_GUILESS_MAIN(TestEsquemaIndices)
#include "tst_esquemaindices.moc"
