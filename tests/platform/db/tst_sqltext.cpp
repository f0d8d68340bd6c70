// Named parameters, script splitting and WIN1252 conversion: the text handling that every
// statement goes through before it reaches the server.
#include "platform/db/database.h"

#include <QtTest>

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void namedParameters_data();
    void namedParameters();
    void scriptSplitting();
    void win1252_data();
    void win1252();
    void win1252Refusal();
    void numericText_data();
    void numericText();
};

void TestSqlText::namedParameters_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("translated");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("repeated name") << "select :a, :b from t where x = :a"
                                   << "select ?, ? from t where x = ?" << QStringList{"A", "B", "A"};
    QTest::newRow("literal untouched") << "select ':no' from t where c = :id"
                                       << "select ':no' from t where c = ?" << QStringList{"ID"};
    QTest::newRow("doubled quote") << "select 'it''s :x' from t where c=:y"
                                   << "select 'it''s :x' from t where c=?" << QStringList{"Y"};
    QTest::newRow("comments") << "select 1 -- :a\n from t /* :b */ where d = :fecha_desde"
                              << "select 1 -- :a\n from t /* :b */ where d = ?" << QStringList{"FECHA_DESDE"};
    QTest::newRow("time literal") << "select '10:30' from t"
                                  << "select '10:30' from t" << QStringList{};
    QTest::newRow("positional") << "insert into t values (?, :n)"
                                << "insert into t values (?, ?)" << QStringList{"", "N"};
}

void TestSqlText::namedParameters() {
    QFETCH(QString, sql);
    QFETCH(QString, translated);
    QFETCH(QStringList, names);
    const auto out = db::translateNamedParameters(sql);
    QCOMPARE(out.sql, translated);
    QCOMPARE(out.names, names);
}

void TestSqlText::scriptSplitting() {
    const QString script = QStringLiteral("create table a (x integer); -- a comment; with a semicolon\n"
                                          "insert into a values (';');\n"
                                          "SET TERM ^ ;\n"
                                          "create trigger t for a before insert as begin new.x = 1; end^\n"
                                          "SET TERM ; ^\n"
                                          "/* block; comment */ commit;");
    const QStringList parts = db::splitScript(script);
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[0], QStringLiteral("create table a (x integer)"));
    QCOMPARE(parts[1], QStringLiteral("insert into a values (';')"));
    QVERIFY(parts[2].startsWith(QStringLiteral("create trigger t")));
    QVERIFY(parts[2].endsWith(QStringLiteral("new.x = 1; end")));
    QCOMPARE(parts[3], QStringLiteral("commit"));
}

void TestSqlText::win1252_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Planilla" << QByteArray("Planilla");
    QTest::newRow("spanish") << QString::fromUtf8("Año ñ á") << QByteArray("A\xF1o \xF1 \xE1");
    QTest::newRow("euro and quotes") << QString::fromUtf8("€ “x” — œ Ÿ")
                                     << QByteArray("\x80 \x93x\x94 \x97 \x9C \x9F");
}

void TestSqlText::win1252() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(db::toWin1252(text), bytes);
    QCOMPARE(db::fromWin1252(bytes), text);
}

void TestSqlText::win1252Refusal() {
    QString bad;
    QVERIFY(!db::fitsWin1252(QString::fromUtf8("Cálculo ✓"), &bad));
    QCOMPARE(bad, QString(QChar(0x2713)));
    QVERIFY(!db::fitsWin1252(QString::fromUtf8("Nombre 😀 y más"), &bad));
    QCOMPARE(bad, QString::fromUtf8("😀"));
    try {
        db::toWin1252(QString::fromUtf8("Nombre 日本"));
        QFAIL("expected a refusal");
    } catch (const db::Error& e) {
        QVERIFY(e.message().contains(QString::fromUtf8("日")));
        QVERIFY(e.message().contains(QStringLiteral("no puede guardar")));
    }
}

void TestSqlText::numericText_data() {
    QTest::addColumn<qlonglong>("raw");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 1234567LL << 4 << "123.4567";
    QTest::newRow("small negative") << -5LL << 4 << "-0.0005";
    QTest::newRow("whole") << 42LL << 0 << "42";
    QTest::newRow("int64 min") << std::numeric_limits<qlonglong>::min() << 4 << "-922337203685477.5808";
}

void TestSqlText::numericText() {
    QFETCH(qlonglong, raw);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QCOMPARE((db::Numeric{raw, scale}.toString()), text);
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
