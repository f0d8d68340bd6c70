#pragma once

// A fresh database for one test, made from db/schema.sql (and, when asked, the data a new
// installation starts with). Embedded in a temporary folder by default; on the Firebird server
// named by VELTRAX_TEST_SERVER ("localhost/3051") when the test run names one, in the folder
// VELTRAX_TEST_SERVER_DIR that the server can write. The database is dropped when the object dies.

#include "platform/db/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

enum class Content { SchemaOnly, InitialData };

class TestDatabase {
public:
    explicit TestDatabase(Content content = Content::SchemaOnly);
    ~TestDatabase();

    // What a second attachment or the program's settings use to reach this database.
    db::ConnectOptions options() const { return options_; }
    // The attachment that created the database.
    db::Connection& connection() { return connection_; }
    // "servidor" and "ubicacion" as datos.ini would hold them.
    QString servidor() const;
    QString ubicacion() const;
    bool onServer() const;

    // Runs statements in one committed transaction (fixtures).
    void exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});

private:
    std::unique_ptr<QTemporaryDir> dir_;
    db::ConnectOptions options_;
    db::Connection connection_;
};

// Path of a file of the source tree (db/schema.sql, ...).
QString sourcePath(const QString& relative);

} // namespace testsupport
