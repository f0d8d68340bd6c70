#pragma once

// A general query of the data module (`ibsqlLee`, `ibsqlLee2`, `ibsqlEscribe`): whoever uses it
// closes it, gives it its whole statement, binds every value and then opens or executes it. It
// keeps nothing from one use to the next but the prepared statement of the same text.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ConsultaGeneral {
public:
    explicit ConsultaGeneral(db::Transaction& transaccion);
    ~ConsultaGeneral();
    ConsultaGeneral(const ConsultaGeneral&) = delete;
    ConsultaGeneral& operator=(const ConsultaGeneral&) = delete;

    // Closes the cursor; the statement and its values stay.
    void close();
    // Closes the query and drops the values bound to the previous statement.
    void setSql(const QString& sql);
    void clearSql() { setSql(QString()); }
    QString sql() const { return sql_; }

    // ":nombre" in the statement; bound as its type (dates as dates).
    void bind(const QString& nombre, const QVariant& valor);

    // Opens a SELECT and stands on its first row (eof() when there is none).
    void open();
    bool isOpen() const;
    bool eof() const { return eof_; }
    void next();
    // Values of the current row; a null QVariant past the end.
    QVariant value(const QString& columna) const;
    QVariant value(int columna) const;
    int columnCount();

    // Runs a statement that returns no rows, then the after-execute handler (the write query
    // commits there).
    void execute();
    qint64 affectedRows() const;
    void setAfterExecute(std::function<void()> handler) { afterExecute_ = std::move(handler); }

    db::Transaction& transaction() const { return transaccion_; }

private:
    db::Statement& statement();

    db::Transaction& transaccion_;
    QString sql_;
    std::unique_ptr<db::Statement> statement_;
    std::vector<std::pair<QString, QVariant>> valores_;
    bool eof_ = true;
    std::function<void()> afterExecute_;
};
