// A database made before the payroll's indexes existed gets them when the program opens it, and
// a new database already has every one of them.

#include "core/esquema.h"
#include "core/esquema_indices.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestEsquemaIndices : public QObject {
    Q_OBJECT

private slots:
    void unaBaseNuevaLosTiene();
    void unaBaseAnteriorLosRecibe();
};

void TestEsquemaIndices::unaBaseNuevaLosTiene() {
    testsupport::TestDatabase base;
    db::Transaction t(base.connection());
    QVERIFY(!esquema::FaltanIndicesHistorial(t));
}

// Over rows already there; a second opening changes nothing.
void TestEsquemaIndices::unaBaseAnteriorLosRecibe() {
    testsupport::TestDatabase base;
    db::Connection& c = base.connection();
    QStringList borrar;
    for (const esquema::Indice& indice : esquema::IndicesHistorial())
        borrar << QStringLiteral("drop index ") + indice.nombre;
    esquema::EjecutarDdl(c, borrar);
    base.exec(QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, ACTIVA) values (20, 'S')"));
    base.exec(
        QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION) values (1, 10, 20)"));

    for (int vez = 0; vez < 2; ++vez) {
        ActualizarEsquema(c);
        db::Transaction t(c);
        for (const esquema::Indice& indice : esquema::IndicesHistorial())
            QVERIFY2(esquema::ExisteIndice(t, indice.nombre), qPrintable(indice.nombre));
    }
    db::Transaction t(c);
    QCOMPARE(db::queryValue(t, QStringLiteral("select count(*) from RECIBOS where ID_PERSONAL = 10")).toInt(),
             1);
}

QTEST_GUILESS_MAIN(TestEsquemaIndices)
#include "tst_esquemaindices.moc"
