// The Firebird layer against a real engine: every column type survives a round trip, text the
// database cannot hold never reaches it, and a commit is seen at once by another attachment.
#include "tests/support/deadline.h"
#include "tests/support/tcprelay.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using testsupport::TestDatabase;

namespace {

// A server on a port of its own that turns away the first client, as a server in trouble or a
// broken link at the handshake does: it reads the connect request and answers with a refusal.
class RefusingServer {
public:
    // Binding to loopback port 0 lets the system pick a free port, which getsockname then reads
    // back. The backlog of 1 is enough for the single client this server answers.
    RefusingServer() {
        listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listening_, 1) != 0 ||
            ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("no listening socket for the refusing server");
        port_ = ntohs(address.sin_port);
        // The thread accepts one client only. It answers only if that client's first recv brings
        // any bytes, and then it closes the connection.
        thread_ = std::thread([this] {
            const int client = ::accept(listening_, nullptr, nullptr);
            // accept fails, for example, when the destructor shuts the socket down before any
            // client came. The thread then ends without answering.
            if (client < 0)
                return;
            char request[1024];
            if (::recv(client, request, sizeof request, 0) > 0) {
                // The wire protocol's "rejected" operation, a 32-bit big-endian 3.
                const unsigned char reject[] = {0, 0, 0, 3};
                (void)::send(client, reject, sizeof reject, 0);
            }
            ::close(client);
        });
    }
    // The socket is shut down and closed before the join so that a thread still waiting in accept
    // can return. The join keeps the thread from outliving the object whose members it reads.
    ~RefusingServer() {
        ::shutdown(listening_, SHUT_RDWR);
        ::close(listening_);
        thread_.join();
    }
    // The thread captures this, so a copy would hold a socket and port that belong to another
    // object's thread.
    RefusingServer(const RefusingServer&) = delete;
    RefusingServer& operator=(const RefusingServer&) = delete;
    int port() const { return port_; }

private:
    int listening_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace

class TestDatabaseLayer : public QObject {
    Q_OBJECT
private slots:
    void roundTripOfEveryType_data();
    void roundTripOfEveryType();
    void refusedValueWritesNothing_data();
    void refusedValueWritesNothing();
    void exactAmountsStayExact();
    void oneStatementTakesValuesOfOtherKindsInTurn();
    void commitIsSeenBySecondAttachment();
    void serverMessageReachesCaller();
    void attachFailureToldInSpanish_data();
    void attachFailureToldInSpanish();
    void fileOpenInAnotherProgramToldInSpanish();
    void rollbackLeavesNothing();
    void cutConnectionToldInSpanish();
    void lostConnectionSendsNothingMore_data();
    void lostConnectionSendsNothingMore();
    void serverVersion();
    void scriptKeepsProceduralVariables();

private:
    void makeTypesTable(TestDatabase& db);
};

// Uses one column for each column type the round trip covers: integers of three sizes, numeric,
// double, date, time, timestamp, varchar, char, and binary and text blobs.
void TestDatabaseLayer::makeTypesTable(TestDatabase& db) {
    db.exec(
        QStringLiteral("create table tipos (id integer not null primary key, s smallint, i integer, b bigint,"
                       " n numeric(18,4), d double precision, f date, h time, fh timestamp,"
                       " t varchar(40), c char(10), foto blob sub_type 0, nota blob sub_type 1)"));
}

// Each row gives the value bound and the value expected back. A double 1234.5678 or the text
// "-0.5" sent to numeric(18,4) must come back as a Numeric at scale 4: 12345678 and -5000.
void TestDatabaseLayer::roundTripOfEveryType_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("smallint") << "s" << QVariant(-32000) << QVariant(-32000);
    QTest::newRow("integer") << "i" << QVariant(2147483647) << QVariant(2147483647);
    QTest::newRow("bigint") << "b" << QVariant(qlonglong(9000000000000LL))
                            << QVariant(qlonglong(9000000000000LL));
    QTest::newRow("numeric from Numeric") << "n" << QVariant::fromValue(db::Numeric{123456789, 4})
                                          << QVariant::fromValue(db::Numeric{123456789, 4});
    QTest::newRow("numeric from double")
        << "n" << QVariant(1234.5678) << QVariant::fromValue(db::Numeric{12345678, 4});
    QTest::newRow("numeric from text")
        << "n" << QVariant(QStringLiteral("-0.5")) << QVariant::fromValue(db::Numeric{-5000, 4});
    QTest::newRow("double") << "d" << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("date") << "f" << QVariant(QDate(2026, 2, 28)) << QVariant(QDate(2026, 2, 28));
    QTest::newRow("old date") << "f" << QVariant(QDate(1850, 1, 1)) << QVariant(QDate(1850, 1, 1));
    QTest::newRow("time") << "h" << QVariant(QTime(13, 45, 7, 250)) << QVariant(QTime(13, 45, 7, 250));
    QTest::newRow("timestamp") << "fh" << QVariant(QDateTime(QDate(2026, 12, 14), QTime(8, 0)))
                               << QVariant(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    const QString spanish = QString::fromUtf8("Cálculo Año ñ €");
    QTest::newRow("varchar win1252") << "t" << QVariant(spanish) << QVariant(spanish);
    // CHAR(10) holds "AB" padded to ten places, but it must read back as "AB".
    QTest::newRow("char padding trimmed")
        << "c" << QVariant(QStringLiteral("AB")) << QVariant(QStringLiteral("AB"));
    // i * 7 wrapped to a byte runs through every value from 0 to 255, since 7 is odd. The 100,000
    // bytes therefore hold every byte value many times over.
    QByteArray picture(100000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7);
    QTest::newRow("binary blob") << "foto" << QVariant(picture) << QVariant(picture);
    QTest::newRow("text blob") << "nota" << QVariant(spanish) << QVariant(spanish);
    QTest::newRow("null") << "t" << QVariant() << QVariant();
}

// Every row gets a new database. The value is read through a second attachment, so it comes from
// the engine rather than from anything the writing connection holds.
void TestDatabaseLayer::roundTripOfEveryType() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    TestDatabase db;
    makeTypesTable(db);
    db.exec(QStringLiteral("insert into tipos (id, %1) values (1, :v)").arg(column), {{"v", value}});

    db::Connection other;
    other.attach(db.options());
    db::Transaction t(other, {db::Isolation::ReadCommitted, true, 0});
    const QVariant read =
        db::queryValue(t, QStringLiteral("select %1 from tipos where id = :id").arg(column), {{"id", 1}});
    // Nullness is checked first. Then the kind is checked, so a numeric read back as a double
    // fails even when the numbers agree.
    QCOMPARE(read.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(read.metaType(), expected.metaType());
        if (expected.metaType() == QMetaType::fromType<db::Numeric>())
            QCOMPARE(read.value<db::Numeric>(), expected.value<db::Numeric>());
        else
            QCOMPARE(read, expected);
    }
}

void TestDatabaseLayer::refusedValueWritesNothing_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("text outside WIN1252")
        << "t" << QVariant(QString::fromUtf8("Señal ✓"))
        << QString::fromUtf8("carácter \"✓\", que la base de datos no puede guardar");
    // Named whole, not as half of its surrogate pair.
    QTest::newRow("emoji") << "t" << QVariant(QString::fromUtf8("Hola 😀")) << QString::fromUtf8("\"😀\"");
    // Neither stored as the engine's day zero (17/11/1858).
    QTest::newRow("invalid date") << "f" << QVariant(QDate()) << "fecha";
    QTest::newRow("invalid timestamp") << "fh" << QVariant(QDateTime()) << "fecha";
    // Beyond the engine's own limits: told in Spanish, not in the engine's English.
    QTest::newRow("date after year 9999")
        << "f" << QVariant(QDate(12000, 1, 1)) << "fuera del rango que admite la base de datos";
    QTest::newRow("number too large for its column")
        << "s" << QVariant(40000) << "Un número es demasiado grande para el campo";
    // 65,539 bytes: cut modulo 65,536 it would fit the column as "xyz".
    QTest::newRow("text over 65535 bytes")
        << "t" << QVariant(QString(65536, QLatin1Char('x')) + QStringLiteral("xyz")) << "65.535";
}

// db.exec must throw db::Error with the expected fragment. The count of 0 read afterwards shows
// that no row was stored alongside the refusal.
void TestDatabaseLayer::refusedValueWritesNothing() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    TestDatabase db;
    makeTypesTable(db);
    try {
        db.exec(QStringLiteral("insert into tipos (id, %1) values (1, :v)").arg(column), {{"v", value}});
        QFAIL("the value should have been refused");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    db::Transaction t(db.connection());
    QCOMPARE(db::queryValue(t, QStringLiteral("select count(*) from tipos")).toInt(), 0);
}

// A statement run again keeps the message it sent while its values are of the same kinds; a value
// of another kind, a longer text or a null in between must still arrive whole. Its parameters are
// named in any case, with or without the colon, in letters beyond ASCII too.
void TestDatabaseLayer::oneStatementTakesValuesOfOtherKindsInTurn() {
    TestDatabase db;
    makeTypesTable(db);
    const QString longer = QString::fromUtf8("un texto más largo que el de antes, ñ €");
    // From row to row, n is given as a Numeric, a double, an int, text, and a Numeric at scale 0.
    // Row 2 has a longer text and a 70,000-byte blob, and row 3 has nulls in text and blob.
    const std::vector<std::vector<QVariant>> rows{
        {1, QStringLiteral("abc"), QVariant::fromValue(db::Numeric{12345, 4}), QDate(2026, 1, 31),
         QByteArray("ab")},
        {2, longer, 2.5, QVariant(), QByteArray(70000, 'z')},
        {3, QVariant(), 7, QDate(2026, 2, 1), QVariant()},
        {4, QStringLiteral("x"), QStringLiteral("-0.5"), QDate(2026, 2, 2), QByteArray("c")},
        {5, QStringLiteral("y"), QVariant::fromValue(db::Numeric{-3, 0}), QDate(2026, 2, 3), QByteArray("d")},
    };
    {
        db::Transaction t(db.connection(), {db::Isolation::ReadCommitted, false, 0});
        db::Statement insert(
            t, QString::fromUtf8("insert into tipos (id, t, n, f, foto) values (:id, :TEXTO, :monto, "
                                 ":DÍA, :foto)"));
        for (const auto& row : rows) {
            int at = 0;
            // The bind names differ from the statement's placeholders in case and in the colon:
            // "ID" for :id, ":texto" for :TEXTO, "día" for :DÍA.
            for (const char* name : {"ID", ":texto", "Monto", "día", ":Foto"})
                insert.bind(QString::fromUtf8(name), row[static_cast<std::size_t>(at++)]);
            insert.execute();
        }
        t.commit();
    }
    db::Transaction t(db.connection(), {db::Isolation::ReadCommitted, true, 0});
    db::Statement read(t, QStringLiteral("select t, n, f, foto from tipos order by id"));
    read.open();
    // Every amount reads back at the column's scale 4. For example, 2.5 becomes 25000, 7 becomes
    // 70000, and -3 at scale 0 becomes -30000.
    const std::vector<std::vector<QVariant>> expected{
        {QStringLiteral("abc"), QVariant::fromValue(db::Numeric{12345, 4}), QDate(2026, 1, 31),
         QByteArray("ab")},
        {longer, QVariant::fromValue(db::Numeric{25000, 4}), QVariant(), QByteArray(70000, 'z')},
        {QVariant(), QVariant::fromValue(db::Numeric{70000, 4}), QDate(2026, 2, 1), QVariant()},
        {QStringLiteral("x"), QVariant::fromValue(db::Numeric{-5000, 4}), QDate(2026, 2, 2), QByteArray("c")},
        {QStringLiteral("y"), QVariant::fromValue(db::Numeric{-30000, 4}), QDate(2026, 2, 3),
         QByteArray("d")},
    };
    for (const auto& want : expected) {
        QVERIFY(read.next());
        for (int c = 0; c < 4; ++c) {
            const QVariant got = read.value(c);
            QCOMPARE(got.isNull(), want[static_cast<std::size_t>(c)].isNull());
            if (want[static_cast<std::size_t>(c)].metaType() == QMetaType::fromType<db::Numeric>())
                QCOMPARE(got.value<db::Numeric>(), want[static_cast<std::size_t>(c)].value<db::Numeric>());
            else if (!got.isNull())
                QCOMPARE(got, want[static_cast<std::size_t>(c)]);
        }
    }
    // Exactly five rows were written, so there must be no sixth.
    QVERIFY(!read.next());
}

void TestDatabaseLayer::exactAmountsStayExact() {
    TestDatabase db;
    makeTypesTable(db);
    // Three amounts whose binary floating-point sum is not exact.
    db.exec(QStringLiteral("insert into tipos (id, n) values (1, :n)"),
            {{"n", QVariant::fromValue(db::Numeric{1, 4})}});
    db.exec(QStringLiteral("insert into tipos (id, n) values (2, :n)"),
            {{"n", QVariant::fromValue(db::Numeric{2, 4})}});
    db.exec(QStringLiteral("insert into tipos (id, n) values (3, :n)"),
            {{"n", QVariant::fromValue(db::Numeric{999999999999, 4})}});
    db::Transaction t(db.connection());
    const auto sum = db::queryValue(t, QStringLiteral("select sum(n) from tipos")).value<db::Numeric>();
    // Comparing as text checks every digit with no rounding.
    QCOMPARE(sum.toString(), QStringLiteral("100000000.0002"));
}

void TestDatabaseLayer::commitIsSeenBySecondAttachment() {
    TestDatabase db;
    makeTypesTable(db);
    db::Connection other;
    other.attach(db.options());
    // The reader starts before the write and stays open through it.
    db::Transaction reader(other, {db::Isolation::ReadCommitted, true, 0});
    QCOMPARE(db::queryValue(reader, QStringLiteral("select count(*) from tipos")).toInt(), 0);

    db::Transaction writer(db.connection());
    db::Statement insert(writer, QStringLiteral("insert into tipos (id, t) values (:id, :t)"));
    insert.bind("id", 7);
    insert.bind("t", QStringLiteral("visible"));
    insert.execute();
    QCOMPARE(insert.affectedRows(), 1);
    // The row is not committed yet, so the reader must not see it.
    QCOMPARE(db::queryValue(reader, QStringLiteral("select count(*) from tipos")).toInt(), 0);
    writer.commit();
    // The reader's transaction is still the same one: read committed sees the row at once.
    QCOMPARE(db::queryValue(reader, QStringLiteral("select t from tipos where id = 7")).toString(),
             QStringLiteral("visible"));
}

// The duplicate must come back classified as a unique violation, with the engine's text kept in
// the message.
void TestDatabaseLayer::serverMessageReachesCaller() {
    TestDatabase db;
    makeTypesTable(db);
    db.exec(QStringLiteral("insert into tipos (id) values (1)"));
    try {
        db.exec(QStringLiteral("insert into tipos (id) values (1)"));
        QFAIL("a duplicate key must fail");
    } catch (const db::Error& e) {
        QVERIFY(e.isUniqueViolation());
        QVERIFY2(e.message().contains(QStringLiteral("PRIMARY")) ||
                     e.message().contains(QStringLiteral("unique")),
                 qPrintable(e.message()));
    }
    try {
        db::Transaction t(db.connection());
        // The unknown column fails when the Statement is constructed, before any execute, so QFAIL
        // is reached only if the statement is accepted.
        db::Statement s(t, QStringLiteral("select no_such_column from tipos"));
        QFAIL("an unknown column must fail");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("NO_SUCH_COLUMN")), qPrintable(e.message()));
    }
}

// "<refusing>" is replaced by the port of a RefusingServer made for that row alone. The
// unreachable case names the host in its message, and the refused case does not.
void TestDatabaseLayer::attachFailureToldInSpanish_data() {
    QTest::addColumn<QString>("location"); // "<dir>" is a folder of the test's own
    QTest::addColumn<QString>("message");
    // Nothing listens on port 1 of this machine.
    QTest::newRow("server unreachable")
        << "localhost/1:/datos/veltrax.fdb"
        << "No se pudo establecer la conexión con el servidor de la base de datos \"localhost\".\nVerifique "
           "que "
           "el servidor esté encendido y que la red funcione, y vuelva a intentarlo.";
    QTest::newRow("server refuses the connection")
        << "localhost/<refusing>:/datos/veltrax.fdb"
        << "No se pudo establecer la conexión con el servidor de la base de datos.\nVerifique que el "
           "servidor esté encendido y que la red funcione, y vuelva a intentarlo.";
    QTest::newRow("file missing")
        << "<dir>/no-existe.fdb"
        << "No se pudo abrir el archivo de la base de datos \"<dir>/no-existe.fdb\": no "
           "existe o el servidor no tiene permiso para leerlo.";
    // This row is added only when an environment variable names a server. It then checks the same
    // message for a file on that server.
    const QString server = qEnvironmentVariable("VELTRAX_TEST_SERVER");
    if (!server.isEmpty())
        QTest::newRow("file missing on the server") << server + ":<dir>/no-existe.fdb"
                                                    << "No se pudo abrir el archivo de la base de datos "
                                                       "\"<dir>/no-existe.fdb\": no existe o el servidor "
                                                       "no tiene permiso para leerlo.";
}

void TestDatabaseLayer::attachFailureToldInSpanish() {
    QFETCH(QString, location);
    QFETCH(QString, message);
    // The folder exists but holds no such file. It lies under a server-side folder when one is
    // named in the environment, and under the temp path otherwise.
    QTemporaryDir dir(qEnvironmentVariable("VELTRAX_TEST_SERVER_DIR", QDir::tempPath()) +
                      QStringLiteral("/faltaXXXXXX"));
    std::optional<RefusingServer> refusing;
    if (location.contains(QLatin1String("<refusing>")))
        location.replace(QStringLiteral("<refusing>"), QString::number(refusing.emplace().port()));
    db::ConnectOptions options;
    // replace changes location in place before it is copied into options. message gets the same
    // folder substituted before the comparison.
    options.location = location.replace(QStringLiteral("<dir>"), dir.path());
    options.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    options.password = qEnvironmentVariable("ISC_PASSWORD");
    db::Connection connection;
    try {
        connection.attach(options);
        QFAIL("the attachment should have failed");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), message.replace(QStringLiteral("<dir>"), dir.path()));
    }
    QVERIFY(!connection.isAttached());
}

// Another program of this machine (here the engine's own command-line tool) holds a database file
// with the engine inside it: the engine keeps the file for that process alone, and the clerk is
// told so in Spanish, with what to do, instead of the engine's "lock" failure in English.
void TestDatabaseLayer::fileOpenInAnotherProgramToldInSpanish() {
    // The test is skipped on machines without the tool, since only another process can hold the
    // file.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("The engine's command-line tool (isql-fb) is not installed.");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("abierta.fdb"));
    db::ConnectOptions options;
    options.location = path;
    options.user = QStringLiteral("SYSDBA");
    {
        db::Connection creating;
        // The creating connection goes out of scope before the tool starts, so the test's own
        // process no longer holds the file.
        creating.create(options);
    }
    QProcess other;
    other.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    QVERIFY(other.waitForStarted());
    // Once it answers a query, it holds the file.
    other.write("select 'ABIERTA' from rdb$database;\n");
    QString said;
    // Output is read in rounds of up to one second until the marker appears or the tool exits. The
    // check below then tells the two cases apart.
    while (!said.contains(QLatin1String("ABIERTA")) && other.state() == QProcess::Running) {
        other.waitForReadyRead(1000);
        said += QString::fromUtf8(other.readAllStandardOutput() + other.readAllStandardError());
    }
    QVERIFY2(said.contains(QLatin1String("ABIERTA")), qPrintable(said));

    db::Connection connection;
    try {
        connection.attach(options);
        QFAIL("a file another program holds must not open");
    } catch (const db::Error& e) {
        QCOMPARE(
            e.message(),
            QStringLiteral("La base de datos está abierta en otro programa de esta computadora, que la "
                           "usa directamente (sin servidor de base de datos); mientras ese programa la "
                           "tenga abierta, ningún otro puede abrirla.\nCierre ese programa y vuelva a "
                           "intentarlo. Para que varios programas usen la base a la vez, instálela en un "
                           "servidor de base de datos."));
    }
    QVERIFY(!connection.isAttached());
    // Closing the tool's input lets it end, so waitForFinished can return.
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished());
}

void TestDatabaseLayer::rollbackLeavesNothing() {
    TestDatabase db;
    makeTypesTable(db);
    {
        db::Transaction t(db.connection());
        db::Statement s(t, QStringLiteral("insert into tipos (id) values (1)"));
        // The insert runs but is never committed.
        s.execute();
        // Leaving the scope without commit rolls back.
    }
    db::Transaction t(db.connection());
    QCOMPARE(db::queryValue(t, QStringLiteral("select count(*) from tipos")).toInt(), 0);
}

// A connection the server cuts (an administrator deleting its attachment, a server restart) while a
// statement still has rows to give: every later use of that connection, the very first one too,
// says the connection was lost, never the engine's own text about a cursor.
void TestDatabaseLayer::cutConnectionToldInSpanish() {
    TestDatabase db;
    makeTypesTable(db);
    // Three IDs are taken from the first rows of rdb$relations, so the cursor opened below still
    // has rows to give after its first fetch.
    db.exec(QStringLiteral("insert into tipos (id) select first 3 rdb$relation_id from rdb$relations"));
    db::Connection cortada;
    cortada.attach(db.options());
    db::Transaction lectura(cortada, {db::Isolation::ReadCommitted, true, 0});
    db::Statement filas(lectura, QStringLiteral("select id from tipos"));
    filas.open();
    QVERIFY(filas.next());
    const int adjunto =
        db::queryValue(lectura, QStringLiteral("select current_connection from rdb$database")).toInt();
    // The attachment is deleted through db's own connection, which cuts cortada from the server's
    // side.
    db.exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = :id"), {{"id", adjunto}});

    const QString perdida = QStringLiteral(
        "Se perdió la conexión con el servidor de la base de datos.\nLo que no alcanzó a guardar no quedó "
        "guardado: cierre el programa, verifique la red o el servidor y vuelva a ingresar.");
    // The message must be the same on the first use after the cut and on a later one.
    for (int vez = 1; vez <= 2; ++vez) {
        try {
            filas.open();
            while (filas.next()) {
            }
            QFAIL("a cut connection must not give rows");
        } catch (const db::Error& e) {
            QCOMPARE(e.message(), perdida);
        }
    }
    // A new transaction on the same cut connection must fail the same way.
    try {
        db::Transaction otra(cortada);
        db::queryValue(otra, QStringLiteral("select count(*) from tipos"));
        QFAIL("a cut connection must not give rows");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), perdida);
    }
}

void TestDatabaseLayer::lostConnectionSendsNothingMore_data() {
    QTest::addColumn<bool>("silent");
    QTest::newRow("the server tells the attachment was cut") << false;
    // As the server was seen doing after an attachment was deleted: it keeps the socket and never
    // answers the next request.
    QTest::newRow("the server falls silent") << true;
}

// A connection cut while a transaction holds uncommitted work: the request that finds it out says
// so in Spanish, and from then on nothing is sent on it and nothing waits on the server; rolling
// back, ending the statement and detaching all return. The deadline is a hang's limit, not a speed.
void TestDatabaseLayer::lostConnectionSendsNothingMore() {
    QFETCH(bool, silent);
    // Fails the test if it runs longer than 120 seconds, so a request that waits forever on a
    // silent server shows up as a failure.
    const testsupport::Deadline deadline(std::chrono::seconds(120), "a request on a cut connection");
    TestDatabase db;
    makeTypesTable(db);
    // The relay may not exist. In that case the connection goes straight to the database, and only
    // the case where the server tells of the cut can run.
    const std::unique_ptr<testsupport::TcpRelay> relay = testsupport::relayToTestServer();
    if (silent && !relay)
        QSKIP("Only a connection through a server can fall silent.");
    db::ConnectOptions options = db.options();
    if (relay)
        options.location = relay->location(db.ubicacion());
    db::Connection cut;
    cut.attach(options);
    db::Transaction writing(cut);
    auto insert =
        std::make_unique<db::Statement>(writing, QStringLiteral("insert into tipos (id) values (1)"));
    insert->execute();
    const int attachment =
        db::queryValue(writing, QStringLiteral("select current_connection from rdb$database")).toInt();
    db.exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = :id"),
            {{"id", attachment}});
    // Once the attachment is deleted, the relay stops passing replies, as a server that keeps the
    // socket but never answers.
    if (silent)
        relay->silence();

    const QString lost = QStringLiteral(
        "Se perdió la conexión con el servidor de la base de datos.\nLo que no alcanzó a guardar no quedó "
        "guardado: cierre el programa, verifique la red o el servidor y vuelva a ingresar.");
    try {
        insert->execute();
        QFAIL("a cut connection must not take a write");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), lost);
        QVERIFY(e.isConnectionLost());
    }
    QVERIFY(cut.isLost());
    // Bytes are counted from here on. A count of 0 at the end shows that rollback, start, ending
    // the statement and detaching sent nothing to the server.
    if (relay)
        relay->countFromNow();
    writing.rollback();
    QVERIFY(!writing.isActive());
    try {
        db::Transaction again(cut);
        again.start();
        QFAIL("a lost connection must not start a transaction");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), lost);
    }
    // The statement is ended before the detach and after the failed start. Neither may wait on the
    // server.
    insert.reset();
    cut.detach();
    QVERIFY(!cut.isAttached());
    if (relay)
        QCOMPARE(relay->counted(), 0);
    // The uncommitted insert on the cut connection must not have reached the table.
    db::Transaction reading(db.connection());
    QCOMPARE(db::queryValue(reading, QStringLiteral("select count(*) from tipos")).toInt(), 0);
}

void TestDatabaseLayer::serverVersion() {
    TestDatabase db;
    const QString version = db.connection().serverVersion();
    QVERIFY2(version.startsWith(QStringLiteral("3.")), qPrintable(version));
}

void TestDatabaseLayer::scriptKeepsProceduralVariables() {
    TestDatabase db;
    // SET TERM makes ^ the statement terminator, so the semicolons inside the block stay part of
    // one statement. :i inside the block is the block's own variable.
    db.connection().executeScript(QStringLiteral(
        "create table n (x integer);\n"
        "SET TERM ^ ;\n"
        "execute block as declare i integer = 0; begin while (i < 5) do begin insert into n values (:i); "
        "i = i + 1; end end^\n"
        "SET TERM ; ^\n"));
    db::Transaction t(db.connection());
    // 0 + 1 + 2 + 3 + 4 = 10 only if all five inserts took the loop variable's values.
    QCOMPARE(db::queryValue(t, QStringLiteral("select sum(x) from n")).toInt(), 10);
}

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
