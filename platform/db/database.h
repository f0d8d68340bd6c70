#pragma once

// A thin RAII layer over the Firebird client's own C++ interface: one attachment, several
// transactions on it, prepared statements with named parameters and typed values. Text crosses
// the boundary as WIN1252; the rest of the program only sees QString.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace db {

namespace detail {
// What a connection, its transactions and its statements share about the attachment: whether it
// is lost, and the watch over requests that wait on a server (database.cpp).
struct Link;
} // namespace detail

// Every failure of this layer. `what()` holds the server's own message (UTF-8), so a
// window can show it as it is.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int sqlCode = 0, int gdsCode = 0);
    QString message() const { return message_; }
    int sqlCode() const { return sqlCode_; }
    // The primary Firebird error code (isc_...), 0 when the error did not come from the server.
    int gdsCode() const { return gdsCode_; }
    bool isUniqueViolation() const;
    bool isForeignKeyViolation() const;
    bool isLockConflict() const;
    // One of the database's own rules refused the change (an exception its triggers raise); the
    // message is the rule's text for the clerk.
    bool isRuleRefusal() const;
    // The server refused the values themselves: a required column empty, a check, a key that
    // exists or is missing, a text or number that does not fit.
    bool isConstraintViolation() const;
    // The connection to the server broke (network, server stopped, attachment cut, or a request
    // that the server no longer answered): nothing more can be done on it.
    bool isConnectionLost() const { return connectionLost_; }
    void setConnectionLost() { connectionLost_ = true; }

private:
    QString message_;
    int sqlCode_;
    int gdsCode_;
    bool connectionLost_ = false;
};

// An exact scaled number as the server stores NUMERIC/DECIMAL: raw / 10^scale.
struct Numeric {
    std::int64_t raw = 0;
    int scale = 0; // digits after the point, 0..18
    double toDouble() const;
    QString toString() const; // "-12.3400" with `scale` decimals, '.' as separator
    friend bool operator==(const Numeric&, const Numeric&) = default;
};

// Parameter and column values travel as QVariant:
//   null QVariant        -> SQL NULL
//   int, qlonglong, bool -> integer types (bool as 1/0)
//   double               -> floating point (converted to the column's scale when exact)
//   db::Numeric          -> exact scaled number
//   QString              -> text (WIN1252 checked before it reaches the server)
//   QDate, QTime, QDateTime
//   QByteArray           -> binary large object or octets
// Columns come back as: SMALLINT/INTEGER -> int, BIGINT -> qlonglong, NUMERIC with scale ->
// db::Numeric, FLOAT/DOUBLE -> double, CHAR/VARCHAR -> QString (CHAR padding trimmed),
// DATE -> QDate, TIME -> QTime, TIMESTAMP -> QDateTime, BLOB text -> QString, other BLOB ->
// QByteArray, BOOLEAN -> bool, NULL -> null QVariant.

// The days a DATE or TIMESTAMP column can hold.
inline const QDate kFirstDate{1, 1, 1};
inline const QDate kLastDate{9999, 12, 31};

// Converts text to WIN1252. Throws db::Error with a Spanish message naming the first character
// that WIN1252 cannot hold.
QByteArray toWin1252(const QString& text);
QString fromWin1252(const QByteArray& bytes);
QString fromWin1252(const char* bytes, qsizetype size);
// True when every character of `text` has a WIN1252 code; otherwise `offending` gets the first
// character that has none, whole (both halves of a surrogate pair).
bool fitsWin1252(const QString& text, QString* offending = nullptr);

// ReadCommittedWaiting reads the latest committed version too, but waits (within the lock
// timeout) for a row another transaction has changed and not yet committed, and then reads what
// that transaction left: a check made on it cannot slip past a change under way.
enum class Isolation { ReadCommitted, ReadCommittedWaiting, Snapshot };

struct TransactionOptions {
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    // Seconds to wait for a row locked by another attachment; 0 means no wait.
    int lockTimeoutSeconds = 5;
};

struct ConnectOptions {
    // A bare path opens the file with the embedded engine; "host:path" or "host/port:path"
    // goes through a server.
    QString location;
    QString user = QStringLiteral("SYSDBA");
    QString password; // ignored by the embedded engine
};

class Transaction;
class Statement;

// Once a connection is known to be lost, nothing more is sent on it: new requests fail at once
// with the lost-connection error, and its transactions, statements and the attachment itself are
// let go here without asking the server (which already dropped what they held). A request that
// waits on a server is watched: when the server, asked on a second attachment, no longer holds
// this one, or keeps failing to say that it is working on it, the connection is cut on this side
// and the request ends as lost. Nothing waits on a server without a limit.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void attach(const ConnectOptions& options);
    // Creates a new WIN1252, dialect 3 database and stays attached to it. Forced writes keep a
    // clerk's data safe from a power cut; throw-away test databases turn them off for speed.
    void create(const ConnectOptions& options, int pageSize = 8192, bool forcedWrites = true);
    // Runs a script of statements separated by ';' (with "SET TERM x ;" switching the
    // terminator for procedural bodies) in one transaction, committing DDL as it goes.
    void executeScript(const QString& script);
    // On a lost connection, lets the attachment go without asking the server, and does not throw.
    void detach();
    // Drops the attached database (tests clean up with it).
    void drop();
    bool isAttached() const;
    // True once the connection is known to be lost (see above).
    bool isLost() const;
    QString location() const { return location_; }

    // "3.0.11" as the engine reports it.
    QString serverVersion();
    // The pages the engine has fetched for this database since it opened it, for every attachment
    // of that engine: what reads and writes cost, whatever its cache held. Benchmarks and tests
    // compare two readings of it.
    std::uint64_t pageFetches();
    // The pages it has written to the file: with forced writes, each waits for the disk.
    std::uint64_t pageWrites();

    Firebird::IAttachment* handle() const;

private:
    std::uint64_t engineCount(unsigned char item, const QString& what);
    friend class Transaction;
    friend class Statement;
    void open(const ConnectOptions& options, const QByteArray& dpb, bool creating);
    void release(const std::shared_ptr<detail::Link>& link);

    std::shared_ptr<detail::Link> link_;
    QString location_;
};

class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionOptions options = {});
    ~Transaction(); // rolls back what was not committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const { return transaction_ != nullptr; }
    // On a lost connection the work is not saved: the lost-connection error, and the transaction
    // is no longer active.
    void commit();
    void commitRetaining();
    // On a lost connection the server already dropped the work: the transaction is let go
    // without asking it, and these do not throw.
    void rollback();
    void rollbackRetaining();

    Connection& connection() const { return connection_; }
    const TransactionOptions& options() const { return options_; }
    Firebird::ITransaction* handle() const { return transaction_; }
    // Starts the transaction when it is not active, and returns it.
    Firebird::ITransaction* ensureStarted();

private:
    friend class Statement;
    // Rolls back, or only undoes and goes on when `retaining`.
    void undo(bool retaining);
    // Lets the transaction go without asking the server.
    void abandon();

    Connection& connection_;
    TransactionOptions options_;
    Firebird::ITransaction* transaction_ = nullptr;
    std::shared_ptr<detail::Link> link_; // of the attachment it was started on
};

// The shape of one column of a result.
struct ColumnInfo {
    QString name;     // alias, upper case as the server gives it
    QString relation; // table name, empty for expressions
    QString field;    // column name in its table
    int sqlType = 0;  // SQL_* of the Firebird API, without the null flag
    int subType = 0;
    int scale = 0;  // 0 or the positive number of decimals
    int length = 0; // bytes; for text, characters under WIN1252
    bool nullable = true;
};

// A prepared statement with named parameters (":name"; the same name may appear more than once).
// Preparing translates names to positions; literals and comments are left alone.
class Statement {
public:
    // `namedParameters` false sends the text as it is: procedural bodies (EXECUTE BLOCK, triggers)
    // use ":variable" for their own variables; its "?" markers are bound by position.
    Statement(Transaction& transaction, const QString& sql, bool namedParameters = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    QString sql() const { return sql_; }
    QStringList parameterNames() const { return names_; }

    void bind(const QString& name, const QVariant& value);
    void bind(int position, const QVariant& value);
    void clearBindings();

    // Runs a statement that returns no rows (or a single row for EXECUTE PROCEDURE / RETURNING).
    void execute();
    // Opens the cursor of a SELECT.
    void open();
    // Fetches the next row; false at the end (and the cursor is closed).
    bool next();
    void close();
    bool isOpen() const { return cursor_ != nullptr; }

    int columnCount() const;
    const ColumnInfo& column(int index) const;
    int columnIndex(const QString& name) const; // -1 when missing; case-insensitive
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(int index) const;
    // Rows changed by the last execute (insert, update, delete).
    qint64 affectedRows() const;

    // Reads all rows of an opened cursor into memory (small results only).
    std::vector<std::vector<QVariant>> fetchAll();

private:
    void prepare();
    void writeInputs();
    void decodeRow();
    [[noreturn]] void throwWithConnectionState(const Error& e);

    Transaction& transaction_;
    std::shared_ptr<detail::Link> link_; // of the attachment it was prepared on
    QString sql_;
    bool namedParameters_ = true;
    QStringList names_;            // one per '?' in order
    std::vector<QVariant> inputs_; // one per position
    std::vector<ColumnInfo> columns_;
    // Where a value lies in a message, asked of the metadata once, not per row.
    struct Offsets {
        unsigned nullOffset = 0;
        unsigned offset = 0;
    };
    struct Place : Offsets {
        unsigned charSet = 0;
    };
    std::vector<Place> places_; // of the columns
    // What each parameter was last sent as (type 0: as the server has it), and where it lies in
    // that message.
    struct InputShape {
        unsigned type = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charSet = 0;
        bool operator==(const InputShape&) const = default;
    };
    std::vector<unsigned> serverInputTypes_;
    std::vector<InputShape> inShapes_;
    std::vector<Offsets> inPlaces_;
    std::vector<QVariant> row_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    std::vector<unsigned char> inBuffer_;
    std::vector<unsigned char> outBuffer_;
};

// Splits "select :a, ':b' from t where x = :a" into "select ?, ':b' from t where x = ?" and
// the names ["A", "A"] (upper case, as Firebird names are case-insensitive).
struct TranslatedSql {
    QString sql;
    QStringList names;
};
TranslatedSql translateNamedParameters(const QString& sql);

// Splits a script into statements, honouring "SET TERM".
QStringList splitScript(const QString& script);

// What this program has asked of the engine since it started, for the benchmarks that watch
// how many requests an operation costs.
struct Counters {
    std::uint64_t prepares = 0;          // statements prepared
    std::uint64_t executions = 0;        // statements run (execute, or a cursor opened)
    std::uint64_t transactionStarts = 0; // transactions started
};
Counters counters();

// While set, receives the text and the engine's detailed plan of every statement prepared, so a
// test can see which reads walk a whole table. Unset (the default) costs nothing.
using PlanObserver = std::function<void(const QString& sql, const QString& plan)>;
void setPlanObserver(PlanObserver observer);

// Convenience for one-off reads: the first column of the first row, or a null QVariant.
QVariant queryValue(Transaction& transaction, const QString& sql,
                    const std::vector<std::pair<QString, QVariant>>& params = {});

} // namespace db

Q_DECLARE_METATYPE(db::Numeric)
