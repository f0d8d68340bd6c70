// A database of an earlier version, without the clock files' date and time layouts and the
// attendance indexes, gets them when the program opens it, keeps its layout row, and is left
// alone on the next opening.

#include "core/esquema.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TstEsquemaAsistencia : public QObject {
    Q_OBJECT
private slots:
    void baseAnteriorSeActualiza();
};

void TstEsquemaAsistencia::baseAnteriorSeActualiza() {
    testsupport::TestDatabase base(testsupport::Content::InitialData);
    db::Connection& c = base.connection();
    esquema::EjecutarDdl(c, {QStringLiteral("drop index IX_ASISTENCIA_FECHA"),
                             QStringLiteral("drop index IX_ASISTENCIA_PERSONAL_FECHA"),
                             QStringLiteral("drop index IX_JUSTIFI_ASIS_ASISTENCIA"),
                             QStringLiteral("alter table CONF_CSV drop FORMATO_FECHA"),
                             QStringLiteral("alter table CONF_CSV drop FORMATO_HORA")});

    for (int vez = 0; vez < 2; ++vez) {
        ActualizarEsquema(c);
        db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
        for (const char* indice : {"IX_ASISTENCIA_FECHA", "IX_ASISTENCIA_PERSONAL_FECHA", "IX_JUSTIFI_ASIS_ASISTENCIA"})
            QVERIFY2(esquema::ExisteIndice(t, QLatin1String(indice)), indice);
        QVERIFY(esquema::ExisteColumna(t, QStringLiteral("CONF_CSV"), QStringLiteral("FORMATO_FECHA")));
        QVERIFY(esquema::ExisteColumna(t, QStringLiteral("CONF_CSV"), QStringLiteral("FORMATO_HORA")));
        QCOMPARE(db::queryValue(t, QStringLiteral("select CARACTER_SEPARADOR || coalesce(FORMATO_HORA, '-') "
                                                  "from CONF_CSV")),
                 QVariant(QStringLiteral(";-")));
    }
}

QTEST_GUILESS_MAIN(TstEsquemaAsistencia)
#include "tst_esquema_asistencia.moc"
