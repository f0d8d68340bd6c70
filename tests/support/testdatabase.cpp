/*
 * Builds a throwaway database, either as an embedded file in a temporary folder or on the server
 * the run names, and drops it on destruction. The location string is built once in the constructor
 * and kept in `options_`. `servidor` and `ubicacion` split it back into its server and path parts.
 */
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QUuid>

namespace testsupport {

namespace {

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("No se pudo leer %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString sourcePath(const QString& relative) {
    // The environment variable, when set, wins over the path fixed at build time.
    QString root = qEnvironmentVariable("VELTRAX_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(VELTRAX_SOURCE_DIR);
    return root + QLatin1Char('/') + relative;
}

TestDatabase::TestDatabase(Content content) {
    // Id128 gives the UUID as bare hex digits, so each test's file name is unique and has no
    // braces.
    const QString name = QStringLiteral("t%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString server = qEnvironmentVariable("VELTRAX_TEST_SERVER");
    if (server.isEmpty()) {
        dir_ = std::make_unique<QTemporaryDir>();
        options_.location = dir_->filePath(name);
    } else {
        const QString dir = qEnvironmentVariable("VELTRAX_TEST_SERVER_DIR", QStringLiteral("/tmp"));
        // For example, "localhost/3051" with the default folder gives
        // "localhost/3051:/tmp/t<hex>.fdb".
        options_.location = server + QLatin1Char(':') + dir + QLatin1Char('/') + name;
        options_.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
        options_.password = qEnvironmentVariable("ISC_PASSWORD");
    }
    connection_.create(options_, 8192, false);
    // The schema is loaded before the initial data, which is written against it.
    connection_.executeScript(readText(sourcePath(QStringLiteral("db/schema.sql"))));
    if (content == Content::InitialData)
        connection_.executeScript(readText(sourcePath(QStringLiteral("db/datos_iniciales.sql"))));
}

TestDatabase::~TestDatabase() {
    // Errors are caught so the destructor never throws.
    try {
        connection_.drop();
    } catch (const db::Error& e) {
        // Another attachment a test forgot to close keeps the file; the temporary folder goes anyway.
        qWarning("No se pudo borrar la base de prueba: %s", e.what());
    }
}

QString TestDatabase::servidor() const {
    const QString server = qEnvironmentVariable("VELTRAX_TEST_SERVER");
    return server;
}

QString TestDatabase::ubicacion() const {
    const QString loc = options_.location;
    // Skips the server name and the colon: "localhost/3051:/tmp/t1.fdb" becomes "/tmp/t1.fdb".
    return onServer() ? loc.mid(servidor().size() + 1) : loc;
}

bool TestDatabase::onServer() const { return !qEnvironmentVariable("VELTRAX_TEST_SERVER").isEmpty(); }

void TestDatabase::exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params) {
    db::Transaction t(connection_);
    db::Statement s(t, sql);
    // Parameters are bound by name, in the order given.
    for (const auto& [name, value] : params)
        s.bind(name, value);
    s.execute();
    t.commit();
}

} // namespace testsupport
