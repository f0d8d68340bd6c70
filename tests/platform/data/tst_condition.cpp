// Server-side conditions join the statement's own top-level WHERE, never a subquery's, a
// literal's or a comment's, and go before ORDER BY and its kind.
#include "platform/data/sqltext.h"
#include "platform/db/database.h"

#include <QtTest>

class TestCondition : public QObject {
    Q_OBJECT
private slots:
    void addedToTheStatement_data();
    void addedToTheStatement();
    void identifiers();
};

// Each row gives a select and its expected text after the condition "C" is added.
void TestCondition::addedToTheStatement_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no where") << "select * from ASISTENCIA"
                              << "select * from ASISTENCIA where (C)";
    // The statement's own condition is wrapped in parentheses. Without them, "A = 1 or B = 2 and
    // C" would read as A = 1 or (B = 2 and C).
    QTest::newRow("own where keeps its or apart") << "select * from T where A = 1 or B = 2"
                                                  << "select * from T where (A = 1 or B = 2) and (C)";
    QTest::newRow("before order by") << "select * from T order by ID desc"
                                     << "select * from T where (C) order by ID desc";
    // The subquery's where sits inside parentheses, so it is not top-level. The outer where gets
    // wrapped and joined instead.
    QTest::newRow("subquery's where is not the statement's")
        << "select * from AUSENCIAS where ID_PERSONAL in (select ID_PERSONAL from PERSONAL where ID_EMPRESA "
           "= 1)"
        << "select * from AUSENCIAS where (ID_PERSONAL in (select ID_PERSONAL from PERSONAL where ID_EMPRESA "
           "= 1)) "
           "and (C)";
    QTest::newRow("subquery in the columns")
        << "select (select max(x) from u where u.a = t.a) m from T"
        << "select (select max(x) from u where u.a = t.a) m from T where (C)";
    // The "order by" inside the literal and the words in both comments are ignored. The condition
    // goes after the line comment's newline and before the real order by 1.
    QTest::newRow("words inside literals and comments")
        << "select 'order by' as x from T /* where */ -- group by\n order by 1"
        << "select 'order by' as x from T /* where */ -- group by\n where (C) order by 1";
    // The closing parenthesis goes after the line comment's newline; placed before it, ") and (C)"
    // would become part of the comment.
    QTest::newRow("own where ending in a comment")
        << "select * from T where A = 1 -- activos\n order by A"
        << "select * from T where (A = 1 -- activos\n) and (C) order by A";
    // A trailing semicolon is dropped before the clause is appended.
    QTest::newRow("trailing semicolon") << "select * from T;"
                                        << "select * from T where (C)";
}

void TestCondition::addedToTheStatement() {
    QFETCH(QString, select);
    QFETCH(QString, expected);
    QCOMPARE(data::addWhereCondition(select, QStringLiteral("C")), expected);
    // With an empty condition the select comes back unchanged, except that a trailing semicolon is
    // still removed.
    QCOMPARE(data::addWhereCondition(select, QString()),
             select.endsWith(QLatin1Char(';')) ? select.chopped(1) : select);
}

void TestCondition::identifiers() {
    // Names are upper-cased and wrapped in double quotes.
    QCOMPARE(data::quoteIdentifier(QStringLiteral("asistencia")), QStringLiteral("\"ASISTENCIA\""));
    QCOMPARE(data::quoteIdentifier(QStringLiteral("GEN_PERSONAL_ID")), QStringLiteral("\"GEN_PERSONAL_ID\""));
    // Text that is not a plain name, such as one with a space and a semicolon or one already
    // quoted, throws db::Error instead of being quoted.
    QVERIFY_THROWS_EXCEPTION(db::Error, data::quoteIdentifier(QStringLiteral("T; drop table X")));
    QVERIFY_THROWS_EXCEPTION(db::Error, data::quoteIdentifier(QStringLiteral("\"x\"")));
}

QTEST_GUILESS_MAIN(TestCondition)
#include "tst_condition.moc"
