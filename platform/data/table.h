#pragma once

// A table object: the rows of one table (or of a statement over it) read through the read
// transaction, fetched as they are needed, and written back row by row through the update
// transaction with statements whose WHERE names the key columns.
//
// Columns, their types, widths, required flags and simple defaults come from the database's own
// metadata, so a table object needs no column list of its own.

#include "platform/data/dataset.h"
#include "platform/db/database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace data {

using Parameters = std::vector<std::pair<QString, QVariant>>;

class Table : public Dataset {
    Q_OBJECT
public:
    // `update` null (or the read transaction itself) writes through the read transaction and
    // commits each write at once, keeping the open results.
    Table(db::Connection& connection, db::Transaction& read, db::Transaction* update,
          const QString& tableName, const QStringList& keyColumns, const QString& generator = QString(),
          QObject* parent = nullptr);
    ~Table() override;

    db::Connection& connection() const { return connection_; }
    QString tableName() const { return table_; }
    QStringList keyColumns() const { return keys_; }
    QString generator() const { return generator_; }

    void open() override;
    void close() override;
    void refresh() override;

    // The statement the object reads, with its parameters; an empty text restores
    // "select * from <table>". An open object reads again at once.
    void setStatement(const QString& sql, const Parameters& params = {});
    QString statement() const { return statement_; }
    // A condition the server applies, added to the statement's WHERE, with bound parameters
    // (":desde" in the text, {"desde", date} in params). Giving the same text and values again
    // changes nothing; another condition makes an open object read again.
    void setCondition(const QString& condition, const Parameters& params = {});
    void clearCondition() { setCondition(QString()); }
    QString condition() const { return condition_; }
    const Parameters& conditionParameters() const { return conditionParams_; }
    // The text sent to the server.
    QString effectiveStatement() const;

    // Shows these rows in place of those read, as a read of the object's statement would give
    // them, without asking the database: for a caller that has just read (and written) them itself
    // in its own request. `columns` names the values of each row; the current row stays on its
    // key. False, with nothing changed, when they lack one of the object's columns.
    bool showRows(const QStringList& columns, const std::vector<QVariantList>& rows);

    QVariantList currentKey() const;
    bool moveToKey(const QVariantList& keyValues);
    bool moveToKey(const QVariant& keyValue) { return moveToKey(QVariantList{keyValue}); }

protected:
    bool fetchRows(int count, std::vector<RowPtr>& out) override;
    bool hasPendingRows() const override;
    void writeInsert(Row& values) override;
    void writeUpdate(const Row& original, const Row& values, const std::vector<int>& changed) override;
    void writeDelete(const Row& values) override;
    void validate(const Row& values, bool inserting) const override;
    void checkColumnValue(int column, const QVariant& value, bool required,
                          const QString& label) const override;

private:
    struct FieldMeta {
        bool required = false;
        QVariant defaultValue;
        bool serverDefault = false; // a default the server computes (CURRENT_DATE and the like)
        bool computed = false;
        bool identity = false;
    };

    void loadMetadata();
    void prepare();
    void openCursor();
    std::vector<Column> describeColumns() const;
    int keyIndex(const QString& key) const;
    QString whereKey(const Row& values, db::Statement* bindTo) const;
    // The names of the compared fields whose stored values no longer match what the row was read
    // with; nothing when the row is gone.
    std::optional<QStringList> changedByOthers(const Row& original, const std::vector<int>& checked) const;
    db::Transaction& writer() const;
    void afterWrite();
    // Reads the statement again; with `given`, takes those rows instead.
    void reopen(bool keepRow, std::vector<RowPtr>* given = nullptr);

    db::Connection& connection_;
    db::Transaction& read_;
    db::Transaction* update_;
    QString table_;
    QStringList keys_;
    QString generator_;
    QString statement_;
    Parameters statementParams_;
    QString condition_;
    Parameters conditionParams_;
    std::unique_ptr<db::Statement> select_;
    bool exhausted_ = true;
    std::vector<RowPtr> given_; // rows showRows() gave, until they are taken
    bool metadataLoaded_ = false;
    QHash<QString, FieldMeta> fieldMeta_;
    std::vector<QString> fieldOf_; // per stored column: its column in the table, empty for others
    std::vector<bool> blob_;       // per stored column: a blob, which an update does not compare
};

} // namespace data
