/*
 * Wraps the Firebird OO client API in the program's own connection, transaction and statement
 * objects, and turns every engine failure into a db::Error whose text a clerk can read. A
 * Connection attaches to or creates a database and holds a shared detail::Link. Each Transaction
 * and Statement copies that link, so its requests go through the same attachment. Every call to
 * the server passes through request(), which refuses work on a connection known to be lost and
 * lets the attachment go when a call finds it lost. A Transaction starts lazily on first use; a
 * Statement prepares when built, binds values by name or position, writes them into an input
 * message shaped to their kinds, then executes or opens a cursor whose rows decodeRow turns into
 * QVariants. Prepares, executions and transaction starts are counted in file-wide counters, and an
 * optional observer receives each prepared statement's plan.
 */
#include "platform/db/database.h"
#include "platform/db/link.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QRegularExpression>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db {

namespace {

// Character set numbers written into the input message for text values and compared with each
// output column's character set: text in kWin1252 is converted, text in kOctets is kept as raw
// bytes.
constexpr unsigned kWin1252 = 53;
constexpr unsigned kOctets = 1;

// File-wide tallies of prepares, executions and transaction starts, returned by value through
// counters(); observadorPlanes, when set, receives each statement's text and plan during prepare.
Counters contadores;
PlanObserver observadorPlanes;

// The client's master interface, fetched once on first use and kept for the life of the program;
// every status, builder and provider in this file comes from it.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// Whether the status vector carries `code` among its error codes, primary or secondary.
bool carries(const intptr_t* vector, intptr_t code) {
    // The vector is a run of (kind, value) pairs ending in isc_arg_end, and an isc_arg_gds pair
    // holds an error code. A null vector reads as carrying nothing.
    while (vector && *vector != isc_arg_end) {
        const intptr_t kind = vector[0];
        if (kind == isc_arg_gds && vector[1] == code)
            return true;
        // A message-interpreted argument takes three slots, every other kind two.
        vector += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// A refusal raised by one of the database's own rules (an exception of db/schema.sql) carries a
// text written for the clerk: isc_except with the exception's number, then its name and its
// message as isc_random strings, then where it was raised. Only the message is for the clerk.
QString ruleMessage(const intptr_t* vector) {
    // Counts the isc_random strings met: the first is the exception's name, the second its
    // message. Example: isc_except, its number, random "NAME", random "text" returns "text",
    // decoded from WIN1252 and trimmed. With fewer than two such strings the result is empty, and
    // errorFrom then falls back to the engine's own text.
    int strings = 0;
    while (vector && *vector != isc_arg_end) {
        const intptr_t kind = vector[0];
        if (kind == isc_arg_gds && vector[1] == isc_random && vector[2] == isc_arg_string && ++strings == 2)
            return fromWin1252(QByteArray(reinterpret_cast<const char*>(vector[3]))).trimmed();
        vector += kind == isc_arg_cstring ? 3 : 2;
    }
    return QString();
}

// The text arguments (strings and numbers) that follow `code` in the status vector, up to the
// next error code: the host of a network error, the operation and file of an I/O error.
QStringList argumentsOf(const intptr_t* vector, intptr_t code) {
    // Example: isc_network_error followed by the string "server" and then another isc_arg_gds
    // gives ["server"]; collecting stops at that next code. A cstring carries its length in the
    // first slot and its pointer in the second.
    QStringList arguments;
    bool inside = false;
    while (vector && *vector != isc_arg_end) {
        const intptr_t kind = vector[0];
        if (kind == isc_arg_gds) {
            if (inside)
                break;
            inside = vector[1] == code;
        } else if (inside) {
            if (kind == isc_arg_cstring)
                arguments << QString::fromLocal8Bit(reinterpret_cast<const char*>(vector[2]),
                                                    static_cast<qsizetype>(vector[1]));
            else if (kind == isc_arg_string || kind == isc_arg_interpreted)
                arguments << QString::fromLocal8Bit(reinterpret_cast<const char*>(vector[1]));
            else if (kind == isc_arg_number)
                arguments << QString::number(vector[1]);
        }
        vector += kind == isc_arg_cstring ? 3 : 2;
    }
    return arguments;
}

// True as soon as any of `codes` appears anywhere in the vector; the order of `codes` only changes
// how soon the search stops.
bool carriesAny(const intptr_t* vector, std::initializer_list<intptr_t> codes) {
    for (const intptr_t code : codes)
        if (carries(vector, code))
            return true;
    return false;
}

// Once the client has learnt that the server cut the connection, its handle is dead too: the
// program uses no handle it did not attach, so that also means the connection was lost.
bool connectionLost(const intptr_t* vector) {
    // Used both to pick the clerk's text and to flag the Error as lost in errorFrom, so the text
    // and the flag always agree.
    return carriesAny(vector, {isc_lost_db_connection, isc_conn_lost, isc_net_read_err, isc_net_write_err,
                               isc_att_shutdown, isc_shutdown, isc_net_server_shutdown, isc_bad_db_handle});
}

// Shared by textForClerk and lostError, so a loss found in a server answer and one known before
// sending read the same.
QString lostConnectionText() {
    return QStringLiteral("Se perdió la conexión con el servidor de la base de datos.\n"
                          "Lo que no alcanzó a guardar no quedó guardado: cierre el programa, "
                          "verifique la red o el servidor y vuelva a ingresar.");
}

// The server failures a clerk meets in daily work and can do something about get a Spanish text
// of their own; the server's English text tells a clerk nothing. Every failure that reaches a
// clerk from the server passes here.
QString textForClerk(const intptr_t* vector, int gds) {
    // The checks run in order and the first match wins; an empty result makes errorFrom fall back
    // to the engine's formatted text. gds is only the first error code, so the later checks search
    // the whole vector instead.
    if (gds == isc_except)
        return ruleMessage(vector);
    // The same three codes Error::isLockConflict tests, so a caller that checks for a conflict and
    // the clerk's text agree.
    if (gds == isc_lock_conflict || gds == isc_deadlock || gds == isc_update_conflict)
        return QStringLiteral("Otro usuario está modificando el mismo registro en este momento.\n"
                              "Espere un momento y vuelva a intentarlo; si el aviso se repite, cancele y "
                              "vuelva a hacer sus cambios.");
    // A connection that breaks during work also carries the general network error: the codes of
    // a lost connection are looked for first.
    if (connectionLost(vector))
        return lostConnectionText();
    if (carriesAny(vector,
                   {isc_network_error, isc_connect_reject, isc_net_connect_err, isc_net_connect_listen_err,
                    isc_net_lookup_err, isc_net_init_error, isc_net_event_connect_err,
                    isc_net_event_listen_err, isc_net_event_connect_timeout, isc_unavailable})) {
        // The host comes only from the arguments of isc_network_error; when that code is absent or
        // has no argument, the name is left out of the sentence.
        const QStringList host = argumentsOf(vector, isc_network_error);
        return QStringLiteral("No se pudo establecer la conexión con el servidor de la base de datos%1.\n"
                              "Verifique que el servidor esté encendido y que la red funcione, y vuelva "
                              "a intentarlo.")
            .arg(host.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(host.first()));
    }
    if (carries(vector, isc_login))
        return QStringLiteral("El servidor de la base de datos no aceptó la cuenta (usuario o clave) con "
                              "la que se conectó el programa.");
    if (carries(vector, isc_already_opened))
        // The engine inside another program of this machine has the file and keeps it for itself.
        return QStringLiteral(
            "La base de datos está abierta en otro programa de esta computadora, que la usa "
            "directamente (sin servidor de base de datos); mientras ese programa la tenga "
            "abierta, ningún otro puede abrirla.\nCierre ese programa y vuelva a "
            "intentarlo. Para que varios programas usen la base a la vez, instálela en un "
            "servidor de base de datos.");
    if (carries(vector, isc_io_error)) {
        // Opening a file that is not there, or that the server may not read; other I/O failures
        // keep the engine's own detail.
        const QStringList arguments = argumentsOf(vector, isc_io_error);
        // Example: an I/O error with the arguments "open" and a path gives the Spanish sentence
        // naming that path. Any other operation, or fewer than two arguments, falls through to the
        // later checks and then to the engine text.
        if (arguments.size() >= 2 && arguments.at(0) == QLatin1String("open"))
            return QStringLiteral("No se pudo abrir el archivo de la base de datos \"%1\": no existe o el "
                                  "servidor no tiene permiso para leerlo.")
                .arg(arguments.at(1));
    }
    // The same code checkedDate gives its own refusal, so a caller testing gdsCode sees one code
    // whether the client or the server refused the date.
    if (carries(vector, isc_date_range_exceeded))
        return QStringLiteral("Una fecha está fuera del rango que admite la base de datos (del año 1 al "
                              "9999).");
    if (carries(vector, isc_numeric_out_of_range))
        return QStringLiteral("Un número es demasiado grande para el campo de la base de datos que debe "
                              "guardarlo.");
    return QString();
}

Error errorFrom(const IStatus* status) {
    // formatStatus writes the engine's full English text into this buffer, cut to its size; it is
    // used only when no clerk text applies.
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, const_cast<IStatus*>(status));
    const intptr_t* vector = status->getErrors();
    const int sqlCode = isc_sqlcode(vector);
    // gds is set only from a vector that opens with an error code; otherwise it stays 0, and
    // textForClerk relies on its searches through the vector.
    const int gds = (vector && vector[0] == isc_arg_gds) ? static_cast<int>(vector[1]) : 0;
    QString text = textForClerk(vector, gds);
    if (text.isEmpty())
        text = fromWin1252(QByteArray(buffer)).trimmed();
    Error error(text, sqlCode, gds);
    // The flag makes request() and the Transaction and Connection handlers treat this Error as a
    // loss rather than an ordinary failure.
    if (connectionLost(vector))
        error.setConnectionLost();
    return error;
}

// One status object per call; Firebird exceptions become db::Error with the server's message.
class Status {
public:
    // Each Status takes its own status object from the master and disposes of it once, which is
    // why copies are forbidden.
    Status() : wrapper_(master()->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    // Taking the address of a Status yields its ThrowStatusWrapper, so call(&status) in guarded
    // hands the API a wrapper that throws FbException on failure.
    ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    ThrowStatusWrapper wrapper_;
};

// Runs `call` with a fresh status and returns what it returns. Any FbException is rethrown as the
// db::Error that errorFrom builds; other exceptions pass unchanged.
template <typename F> auto guarded(F&& call) {
    Status status;
    try {
        return call(&status);
    } catch (const FbException& e) {
        throw errorFrom(e.getStatus());
    }
}

// The Error for work on a connection already known to be lost: sqlCode 0, the general network
// error code, and the loss flag set so isConnectionLost() holds.
Error lostError() {
    Error error(lostConnectionText(), 0, isc_network_error);
    error.setConnectionLost();
    return error;
}

// One request to the server on the attachment of `link`. Nothing is sent on a connection known to
// be lost; one that the request finds lost, or that the watch cut while it waited, is let go at
// once.
template <typename F> auto request(const std::shared_ptr<detail::Link>& link, F&& call) {
    if (link->lost)
        throw lostError();
    // Held for the whole call, including the handling of its failure, which is the span in which
    // the watch may cut the attachment.
    const detail::Waiting waiting(link);
    try {
        return guarded(std::forward<F>(call));
    } catch (const Error& e) {
        // An ordinary failure on a live connection is passed on untouched; only a loss or a cut
        // leads to letGo.
        if (!e.isConnectionLost() && !link->cut)
            throw;
        detail::letGo(*link);
        // A loss the server reported keeps its own Error; a failure after the watch's cut is
        // reported as the standard lost-connection Error instead of whatever the cut produced.
        if (e.isConnectionLost())
            throw;
        throw lostError();
    }
}

// Lets a handle of the attachment go. The client library may still tell the server about it, and
// that wait is watched like any request's.
template <typename Handle> void releaseOn(const std::shared_ptr<detail::Link>& link, Handle* handle) {
    const detail::Waiting waiting(link);
    handle->release();
}

// Ends a statement or a cursor on the server, or lets it go here: on a lost connection, or when
// the server already dropped it with its transaction or attachment (the end then fails).
template <typename Handle, typename End>
void endOrLetGo(const std::shared_ptr<detail::Link>& link, Handle* handle, End&& end) {
    // On a known loss nothing is sent, and the handle is only released locally.
    if (!link->lost) {
        try {
            // A successful end returns without a release, since the end call itself has finished
            // the handle. Any Error, a loss included, falls through to the local release.
            request(link, [&](ThrowStatusWrapper* st) { end(handle, st); });
            return;
        } catch (const Error&) {
            // Nothing is left of it on the server.
        }
    }
    releaseOn(link, handle);
}

// The attachment's number on the server (MON$ATTACHMENT_ID), by which the watch asks about it.
std::int64_t attachmentId(const std::shared_ptr<detail::Link>& link) {
    // Asks for one info item. The answer is the item tag, a two-byte length least significant
    // first, then the value in that many bytes: tag, 4, 0 and four bytes give an id read from
    // answer[3] on.
    const unsigned char items[] = {isc_info_attachment_id, isc_info_end};
    unsigned char answer[16] = {};
    request(link, [&](ThrowStatusWrapper* st) {
        link->attachment->getInfo(st, sizeof items, items, sizeof answer, answer);
    });
    // Lengths from 1 to 8 fit the 64-bit result and the 16-byte answer; any other length, or
    // another tag first, is refused.
    const int length = answer[1] | (answer[2] << 8);
    if (answer[0] != isc_info_attachment_id || length < 1 || length > 8)
        throw Error(QStringLiteral("El servidor no dio el número de la conexión."));
    return isc_portable_integer(answer + 3, static_cast<short>(length));
}

// Takes the attachment from the link, so that the watch no longer reaches it.
IAttachment* forget(detail::Link& link) {
    // The swap to null happens under the link's mutex, so it is serialised with any other code
    // that locks the same mutex to read the attachment.
    std::lock_guard lock(link.mutex);
    IAttachment* attachment = link.attachment;
    link.attachment = nullptr;
    return attachment;
}

// Builds the database parameter block with a scratch builder. Credentials go as UTF-8, the
// connection character set WIN1252 matches the toWin1252/fromWin1252 conversions used for all
// text, and dialect 3 matches the dialect passed to prepare.
QByteArray dpbFor(const ConnectOptions& options, bool creating, int pageSize, bool forcedWrites) {
    return guarded([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(st, isc_dpb_user_name, options.user.toUtf8().constData());
        // An empty password adds no item to the block.
        if (!options.password.isEmpty())
            dpb->insertString(st, isc_dpb_password, options.password.toUtf8().constData());
        dpb->insertString(st, isc_dpb_lc_ctype, "WIN1252");
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        // A server that does not answer the first packet is given up after this many seconds
        // (the client's own default is three minutes).
        dpb->insertInt(st, isc_dpb_connect_timeout, 15);
        // Character set, page size and forced writes only matter for a new database; attach passes
        // 0 and true, which are then never written.
        if (creating) {
            dpb->insertString(st, isc_dpb_set_db_charset, "WIN1252");
            dpb->insertInt(st, isc_dpb_page_size, pageSize);
            dpb->insertInt(st, isc_dpb_force_write, forcedWrites ? 1 : 0);
        }
        // The bytes are copied out before dispose(), because the builder's buffer goes with it.
        QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(st)),
                         static_cast<int>(dpb->getBufferLength(st)));
        dpb->dispose();
        return bytes;
    });
}

// Dates are counted in days from this day: encodeDate of 1858-11-18 is 1, and decodeDate(0) gives
// this day back.
const QDate kFirebirdEpoch(1858, 11, 17);

ISC_DATE encodeDate(const QDate& d) {
    return static_cast<ISC_DATE>(kFirebirdEpoch.daysTo(d));
}

// An invalid date would go in as the engine's day zero, a valid date nobody typed; one beyond the
// engine's years would come back as its English refusal.
QDate checkedDate(const QDate& d, unsigned parameter) {
    // parameter is zero-based and shown one-based to the clerk, so parameter 0 reads "parámetro
    // 1". kFirstDate and kLastDate bound what the engine stores.
    if (!d.isValid())
        throw Error(QStringLiteral("La fecha del parámetro %1 no es válida.").arg(parameter + 1));
    if (d < kFirstDate || d > kLastDate)
        throw Error(QStringLiteral("La fecha del parámetro %1 (año %2) está fuera del rango que admite la "
                                   "base de datos (del año 1 al 9999).")
                        .arg(parameter + 1)
                        .arg(d.year()),
                    0, isc_date_range_exceeded);
    return d;
}

// A text travels with a 16-bit length: a longer one would be cut to its length modulo 65,536.
void checkTextLength(const QByteArray& text, unsigned parameter) {
    // Example: a 70,000-byte text would travel as 70,000 − 65,536 = 4,464 bytes, so it is refused
    // with its size instead.
    constexpr qsizetype kLongest = 65535;
    if (text.size() > kLongest)
        throw Error(QStringLiteral("El texto del parámetro %1 mide %2 bytes; el máximo es 65.535.")
                        .arg(parameter + 1)
                        .arg(text.size()));
}
QDate decodeDate(ISC_DATE d) {
    return kFirebirdEpoch.addDays(d);
}
// Time of day in ten-thousandths of a second.
ISC_TIME encodeTime(const QTime& t) {
    // Example: 13:30:00.250 is 48,600,250 ms, sent as 486,002,500; decoding divides by 10, so any
    // finer part of a server value is dropped.
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}
QTime decodeTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

// Ten to the power n by repeated multiplication; n of 0 or less gives 1. Used to scale Numeric
// values.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Only the first word counts, after leading blanks and ignoring case; "set generator" is the one
// SET form treated as a schema statement.
bool isDdl(const QString& statement) {
    static const QRegularExpression ddl(
        QStringLiteral("^\\s*(create|alter|drop|recreate|set\\s+generator|comment|grant|revoke|declare)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(statement).hasMatch();
}

} // namespace

// ---------------------------------------------------------------------------------------------
Error::Error(const QString& message, int sqlCode, int gdsCode)
    : std::runtime_error(message.toStdString()), message_(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

// Both the constraint code and the duplicate-index code mean a key value already present.
bool Error::isUniqueViolation() const {
    return gdsCode_ == isc_unique_key_violation || gdsCode_ == isc_no_dup;
}
bool Error::isForeignKeyViolation() const {
    return gdsCode_ == isc_foreign_key;
}
bool Error::isLockConflict() const {
    return gdsCode_ == isc_lock_conflict || gdsCode_ == isc_deadlock || gdsCode_ == isc_update_conflict;
}

bool Error::isRuleRefusal() const {
    return gdsCode_ == isc_except;
}

// Also counts failed validations, check constraints, arithmetic overflows and truncated strings:
// refusals of a value, none of them a failure of the connection.
bool Error::isConstraintViolation() const {
    return isUniqueViolation() || isForeignKeyViolation() || gdsCode_ == isc_not_valid ||
           gdsCode_ == isc_check_constraint || gdsCode_ == isc_arith_except ||
           gdsCode_ == isc_string_truncation;
}

// raw divided by 10^scale: raw 12345 with scale 2 gives 123.45, within a double's rounding.
double Numeric::toDouble() const {
    return static_cast<double>(raw) / static_cast<double>(pow10(scale));
}

// Exact decimal text, built from integers so no double rounding enters it.
QString Numeric::toString() const {
    if (scale == 0)
        return QString::number(raw);
    const std::int64_t p = pow10(scale);
    const bool negative = raw < 0;
    // Work on the unsigned magnitude so the smallest int64 does not overflow.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const auto whole = magnitude / static_cast<std::uint64_t>(p);
    const auto fraction = magnitude % static_cast<std::uint64_t>(p);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(fraction, scale, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------
Connection::Connection() = default;

// detach() empties link_ before it can throw, so the object ends detached even when a server
// refusal is swallowed here.
Connection::~Connection() {
    try {
        detach();
    } catch (const Error&) {
        // Nothing can be reported from a destructor; the attachment is gone either way.
    }
}

void Connection::attach(const ConnectOptions& options) {
    // Neither attach nor create works on an open connection: open refuses a second attachment.
    open(options, dpbFor(options, false, 0, true), false);
}

void Connection::create(const ConnectOptions& options, int pageSize, bool forcedWrites) {
    open(options, dpbFor(options, true, pageSize, forcedWrites), true);
}

void Connection::open(const ConnectOptions& options, const QByteArray& dpb, bool creating) {
    if (isAttached())
        throw Error(QStringLiteral("La conexión ya está abierta."));
    // A new Link for each attachment. Transactions and statements hold shared copies, so each
    // keeps the link it started on even after this Connection detaches or opens another.
    auto link = std::make_shared<detail::Link>();
    link->options = options;
    link->throughServer = detail::goesThroughServer(options.location);
    link->attachment = guarded([&](ThrowStatusWrapper* st) {
        IProvider* provider = master()->getDispatcher();
        const QByteArray location = options.location.toUtf8();
        const auto* parameters = reinterpret_cast<const unsigned char*>(dpb.constData());
        IAttachment* a = creating ? provider->createDatabase(st, location.constData(),
                                                             static_cast<unsigned>(dpb.size()), parameters)
                                  : provider->attachDatabase(st, location.constData(),
                                                             static_cast<unsigned>(dpb.size()), parameters);
        // The dispatcher is needed only for this call and is released once the attachment is
        // obtained.
        provider->release();
        return a;
    });
    // link_ is set before attachmentId runs so that, if the id cannot be read, detach() finds and
    // ends the new attachment before the Error goes on.
    link_ = link;
    location_ = options.location;
    // A direct attachment, without a server, is never asked for an id.
    if (link->throughServer) {
        try {
            link->id = attachmentId(link);
        } catch (const Error&) {
            detach();
            throw;
        }
    }
}

void Connection::executeScript(const QString& script) {
    // One Transaction serves the whole script; after each commit it starts again by itself when
    // the next Statement calls ensureStarted.
    Transaction transaction(*this);
    for (const QString& statement : splitScript(script)) {
        const QString upper = statement.trimmed().toUpper();
        // A COMMIT in the script is carried out here, not sent as SQL; a commit with nothing
        // started is skipped.
        if (upper == QLatin1String("COMMIT") || upper == QLatin1String("COMMIT WORK")) {
            if (transaction.isActive())
                transaction.commit();
            continue;
        }
        // isql's own settings mean nothing here.
        if (upper.startsWith(QLatin1String("SET ")) && !upper.startsWith(QLatin1String("SET GENERATOR")))
            continue;
        try {
            Statement s(transaction, statement, false);
            s.execute();
        } catch (const Error& e) {
            // The new Error keeps the codes, so isUniqueViolation and the like still work, and
            // adds up to the first 200 characters of the failing statement.
            throw Error(QStringLiteral("%1\n(en: %2)").arg(e.message(), statement.left(200)), e.sqlCode(),
                        e.gdsCode());
        }
        // Later statements may use what this one defined, which exists only once committed.
        if (isDdl(statement))
            transaction.commit();
    }
    // Work done after the last COMMIT or schema statement is committed at the end; when a
    // statement failed, the throw skipped this and the Transaction's destructor rolls back.
    if (transaction.isActive())
        transaction.commit();
}

void Connection::detach() {
    // link_ is emptied first, so the Connection reads as detached whatever happens below, and a
    // second detach returns at once.
    const std::shared_ptr<detail::Link> link = std::move(link_);
    link_.reset();
    if (!link || link->attachment == nullptr)
        return;
    // A known-lost attachment is only ended locally, through release.
    if (link->lost) {
        release(link);
        return;
    }
    // The watch may cut the attachment while the server is asked to end it: the handle stays valid
    // until both are done (a detach that works releases one reference).
    IAttachment* a = link->attachment;
    a->addRef();
    try {
        // Two references are held now: the link's own and the one added above. A working detach
        // drops one and release(link) the other.
        request(link, [&](ThrowStatusWrapper* st) { a->detach(st); });
    } catch (const Error& e) {
        release(link);
        // A failure other than a loss reaches the caller after the link's reference is dropped.
        if (!e.isConnectionLost())
            throw;
        // On a loss the attachment is over, so the reference added above is dropped as well.
        a->release();
        return;
    }
    release(link);
}

void Connection::drop() {
    const std::shared_ptr<detail::Link> link = std::move(link_);
    link_.reset();
    if (!link || link->attachment == nullptr)
        return;
    // Unlike detach, a known loss is reported, because the database was not dropped.
    if (link->lost) {
        release(link);
        throw lostError();
    }
    IAttachment* a = link->attachment;
    a->addRef();
    try {
        request(link, [&](ThrowStatusWrapper* st) { a->dropDatabase(st); });
    } catch (const Error& e) {
        release(link);
        // Only on a loss is the added reference dropped; the failure then goes on to the caller
        // either way.
        if (e.isConnectionLost())
            a->release();
        throw;
    }
    release(link);
}

void Connection::release(const std::shared_ptr<detail::Link>& link) {
    // forget runs first so nothing else reaches the handle while it is ended; a second release of
    // the same link finds null and returns.
    IAttachment* a = forget(*link);
    if (a == nullptr)
        return;
    // A live attachment only loses a reference here; ending it on the server is the job of detach
    // or drop.
    if (!link->lost) {
        a->release();
        return;
    }
    // A lost attachment is ended by a detach all the same: its socket was shut when the loss was
    // found, so nothing reaches the server and the call returns at once, and it is what makes the
    // client library forget the attachment (a handle only released stays on the library's books,
    // and the library waits for it without end when the program exits). What the detach reports
    // is already known.
    CheckStatusWrapper status(master()->getStatus());
    // A CheckStatusWrapper keeps the failure instead of throwing it, so this detach never raises.
    a->detach(&status);
    status.dispose();
}

bool Connection::isAttached() const {
    return link_ && link_->attachment != nullptr;
}

bool Connection::isLost() const {
    return link_ && link_->lost;
}

IAttachment* Connection::handle() const {
    return link_ ? link_->attachment : nullptr;
}

QString Connection::serverVersion() {
    // A transaction of its own, rolled back by its destructor when the function returns.
    Transaction t(*this, {Isolation::ReadCommitted, true, 0});
    return queryValue(t,
                      QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"))
        .toString();
}

std::uint64_t Connection::pageFetches() {
    return engineCount(isc_info_fetches, QStringLiteral("cuántas páginas leyó"));
}

std::uint64_t Connection::pageWrites() {
    return engineCount(isc_info_writes, QStringLiteral("cuántas páginas escribió"));
}

// Shared by pageFetches and pageWrites: asks the attachment for one counter and reads the integer
// after it. `what` only fills the refusal text.
std::uint64_t Connection::engineCount(unsigned char item, const QString& what) {
    if (!isAttached())
        throw Error(QStringLiteral("No hay conexión con la base de datos."));
    const unsigned char items[] = {item, isc_info_end};
    unsigned char buffer[32] = {};
    request(link_, [&](ThrowStatusWrapper* st) {
        link_->attachment->getInfo(st, sizeof items, items, sizeof buffer, buffer);
    });
    // The item, its length in two bytes, then the count in that many bytes, least significant first.
    const short length =
        buffer[0] == item ? static_cast<short>(isc_vax_integer(reinterpret_cast<const char*>(buffer + 1), 2))
                          : 0;
    // Example: tag, then 4, 0, then four count bytes gives length 4, and 3 + 4 = 7 fits the 32
    // bytes; a length that would run past the buffer is refused instead of read.
    if (length <= 0 || 3 + length > static_cast<short>(sizeof buffer))
        throw Error(QStringLiteral("El motor no informó %1.").arg(what));
    return static_cast<std::uint64_t>(isc_portable_integer(buffer + 3, length));
}

// ---------------------------------------------------------------------------------------------
Transaction::Transaction(Connection& connection, TransactionOptions options)
    : connection_(connection), options_(options) {}

// A Transaction never committed is rolled back when it leaves scope; executeScript and
// serverVersion rely on this for failed or read-only work.
Transaction::~Transaction() {
    try {
        rollback();
    } catch (const Error&) {
        // The attachment may already be gone; the server rolls back what it was holding.
        transaction_ = nullptr;
    }
}

void Transaction::start() {
    // Starting is lazy and idempotent: a transaction already started is left as it is.
    if (transaction_)
        return;
    if (!connection_.handle())
        throw Error(QStringLiteral("No hay conexión con la base de datos."));
    // The link is copied before the request, so the transaction starts on the attachment the
    // Connection has now and keeps that link in link_ for every later commit or rollback.
    const std::shared_ptr<detail::Link> link = connection_.link_;
    transaction_ = request(link, [&](ThrowStatusWrapper* st) {
        IXpbBuilder* tpb = master()->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        // Read committed with record versions reads the last committed value; without them a read
        // meets a pending change and waits or fails, by the lock setting. Any other isolation is a
        // snapshot (concurrency).
        tpb->insertTag(st, options_.readOnly ? isc_tpb_read : isc_tpb_write);
        if (options_.isolation == Isolation::ReadCommitted) {
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_rec_version);
        } else if (options_.isolation == Isolation::ReadCommittedWaiting) {
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_no_rec_version);
        } else {
            tpb->insertTag(st, isc_tpb_concurrency);
        }
        // A positive timeout waits that many seconds for a lock. 0 or less makes a conflict fail
        // at once with the lock-conflict error the clerk text covers.
        if (options_.lockTimeoutSeconds > 0) {
            tpb->insertTag(st, isc_tpb_wait);
            tpb->insertInt(st, isc_tpb_lock_timeout, options_.lockTimeoutSeconds);
        } else {
            tpb->insertTag(st, isc_tpb_nowait);
        }
        ITransaction* t =
            link->attachment->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
        tpb->dispose();
        return t;
    });
    link_ = link;
    ++contadores.transactionStarts;
}

// Statements call this, so their first use opens the transaction.
ITransaction* Transaction::ensureStarted() {
    start();
    return transaction_;
}

// Forgets the handle and releases it through releaseOn, sending no commit or rollback to the
// server.
void Transaction::abandon() {
    ITransaction* t = transaction_;
    transaction_ = nullptr;
    if (t)
        releaseOn(link_, t);
}

void Transaction::commit() {
    if (!transaction_)
        return;
    try {
        request(link_, [&](ThrowStatusWrapper* st) { transaction_->commit(st); });
    } catch (const Error& e) {
        // On a loss the handle is released locally. On any other failure transaction_ stays set,
        // so the caller may retry or the destructor rolls back.
        if (e.isConnectionLost())
            abandon();
        throw;
    }
    transaction_ = nullptr;
}

// Commits the work but keeps the same handle open, so transaction_ is left as it was.
void Transaction::commitRetaining() {
    if (!transaction_)
        return;
    try {
        request(link_, [&](ThrowStatusWrapper* st) { transaction_->commitRetaining(st); });
    } catch (const Error& e) {
        if (e.isConnectionLost())
            abandon();
        throw;
    }
}

void Transaction::rollback() {
    undo(false);
}

void Transaction::rollbackRetaining() {
    undo(true);
}

// Shared by rollback and rollbackRetaining: a retaining rollback keeps the handle, a plain one
// clears it.
void Transaction::undo(bool retaining) {
    if (!transaction_)
        return;
    // Nothing is sent on a lost connection: the server undoes what it holds when it lets the
    // attachment go.
    if (link_->lost) {
        abandon();
        return;
    }
    try {
        request(link_, [&](ThrowStatusWrapper* st) {
            if (retaining)
                transaction_->rollbackRetaining(st);
            else
                transaction_->rollback(st);
        });
    } catch (const Error& e) {
        if (e.isConnectionLost()) {
            abandon();
            return;
        }
        // A failed plain rollback still forgets the handle, so the destructor does not try it
        // again.
        if (!retaining)
            transaction_ = nullptr;
        throw;
    }
    if (!retaining)
        transaction_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
TranslatedSql translateNamedParameters(const QString& sql) {
    // Turns ":name" markers into "?" and records one upper-cased entry per marker, in order; a
    // bare "?" adds an empty name so positions stay aligned. Example: "where a = :id and b = ':x'
    // and c = ?" gives "where a = ? and b = ':x' and c = ?" with names ["ID", ""].
    TranslatedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy a quoted literal or identifier whole; a doubled quote stays inside it.
            qsizetype j = i + 1;
            // An unclosed quote runs to the end of the text: j reaches n, and mid copies the rest.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment is copied through its newline, or to the end when there is none, so a
            // colon inside it is never taken for a marker.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            // A name runs through letters, digits, "_" and "$"; i is left on its last character
            // for the loop's increment. A colon before anything but a letter or "_" is copied as
            // it is.
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$')))
                ++j;
            out.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            out.sql += QLatin1Char('?');
            i = j - 1;
        } else if (c == QLatin1Char('?')) {
            out.names.append(QString());
            out.sql += c;
        } else {
            out.sql += c;
        }
    }
    return out;
}

// Splits a script at its terminator, outside quotes and comments; comments are dropped, and SET
// TERM lines change the terminator instead of becoming statements. Example: "SET TERM ^ ;" ends at
// ";" and sets "^", so a procedure body after it may hold ";" and ends only at "^".
QStringList splitScript(const QString& script) {
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Each statement is trimmed; blank pieces, such as a terminator right after a comment, are
    // skipped.
    auto flush = [&]() {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements.append(s);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Looks for the closing quote, skipping doubled quotes; an unclosed one takes the rest
            // of the script.
            qsizetype j = script.indexOf(c, i + 1);
            while (j >= 0 && j + 1 < n && script.at(j + 1) == c)
                j = script.indexOf(c, j + 2);
            if (j < 0)
                j = n - 1;
            current += script.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = script.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            // The comment is replaced by a newline, and a block comment by a blank, so the words
            // on either side stay apart.
            current += QLatin1Char('\n');
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n - 1 : j + 1;
            current += QLatin1Char(' ');
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size() - 1;
        } else {
            current += c;
        }
    }
    // A last statement without a terminator is kept too.
    flush();
    return statements;
}

// ---------------------------------------------------------------------------------------------
Statement::Statement(Transaction& transaction, const QString& sql, bool namedParameters)
    : transaction_(transaction), sql_(sql), namedParameters_(namedParameters) {
    // Prepared at once, so errors in the text surface when the statement is built, and its columns
    // are known before any execute.
    prepare();
}

Statement::~Statement() {
    // Any open cursor is ended first, then the metadata is released, then the statement is freed
    // on the server or, when the connection is gone, only locally.
    close();
    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
    if (statement_)
        endOrLetGo(link_, statement_, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
}

void Statement::prepare() {
    // With named parameters off, the text goes as written, and the parameter list is sized from
    // the server's input metadata rather than from names.
    const TranslatedSql translated =
        namedParameters_ ? translateNamedParameters(sql_) : TranslatedSql{sql_, {}};
    names_ = translated.names;
    inputs_.assign(static_cast<std::size_t>(names_.size()), QVariant());
    const QByteArray text = toWin1252(translated.sql);
    // Preparing needs a transaction, so this also starts one if nothing has yet; link_ is read
    // afterwards, once the transaction has its link.
    ITransaction* t = transaction_.ensureStarted();
    link_ = transaction_.link_;
    request(link_, [&](ThrowStatusWrapper* st) {
        // Dialect 3, as set in the connection's parameters; metadata is fetched with the prepare
        // so the calls below need no extra round trip.
        statement_ = link_->attachment->prepare(st, t, static_cast<unsigned>(text.size()), text.constData(),
                                                3, IStatement::PREPARE_PREFETCH_METADATA);
        outMeta_ = statement_->getOutputMetadata(st);
        const unsigned count = outMeta_->getCount(st);
        columns_.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo& c = columns_[i];
            c.name = QString::fromUtf8(outMeta_->getAlias(st, i)).trimmed().toUpper();
            c.relation = QString::fromUtf8(outMeta_->getRelation(st, i)).trimmed();
            c.field = QString::fromUtf8(outMeta_->getField(st, i)).trimmed();
            c.sqlType = static_cast<int>(outMeta_->getType(st, i));
            c.subType = outMeta_->getSubType(st, i);
            // The engine gives scale as a negative power of ten; it is kept positive, so a
            // NUMERIC(9,2) column has scale 2.
            c.scale = -outMeta_->getScale(st, i);
            c.length = static_cast<int>(outMeta_->getLength(st, i));
            c.nullable = outMeta_->isNullable(st, i);
        }
        // Records where each column's null flag and value lie in outBuffer_, with its character
        // set, so decodeRow reads rows without asking the metadata again.
        places_.resize(count);
        for (unsigned i = 0; i < count; ++i)
            places_[i] = {{outMeta_->getNullOffset(st, i), outMeta_->getOffset(st, i)},
                          outMeta_->getCharSet(st, i)};
        outBuffer_.assign(outMeta_->getMessageLength(st), 0);
        if (!namedParameters_) {
            // Text sent as it is may still hold "?" markers, bound by position.
            IMessageMetadata* entrada = statement_->getInputMetadata(st);
            inputs_.assign(entrada->getCount(st), QVariant());
            entrada->release();
        }
        // The plan is asked for only when an observer is set; a null plan is passed on as an empty
        // string.
        if (observadorPlanes) {
            const char* plan = statement_->getPlan(st, true);
            observadorPlanes(sql_, plan ? QString::fromUtf8(plan) : QString());
        }
    });
    // Counted only after a prepare that worked, since a failure throws out of request first.
    ++contadores.prepares;
    // row_ holds one null value per column until a row is decoded.
    row_.assign(columns_.size(), QVariant());
}

namespace {

// Whether `name` as a caller writes it names the parameter `upper` (kept upper-cased), told
// without a copy for names in plain ASCII letters. A statement run for every row of a file binds
// its few names again and again.
bool namesParameter(QStringView name, const QString& upper) {
    // Example: "idCliente" names "IDCLIENTE"; a name with a letter beyond ASCII fails here and is
    // left to bind's second pass.
    if (name.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const char16_t u = upper[i].unicode();
        if (c != u && !(c >= u'a' && c <= u'z' && c - (u'a' - u'A') == u))
            return false;
    }
    return true;
}

} // namespace

void Statement::bind(const QString& name, const QVariant& value) {
    // A leading ":" is accepted and ignored, so ":id" and "id" bind the same parameter.
    const QStringView wanted =
        name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name);
    bool found = false;
    // Every marker with the name is set, not only the first, since one name may appear several
    // times in the text.
    for (qsizetype i = 0; i < names_.size(); ++i) {
        if (namesParameter(wanted, names_.at(i))) {
            inputs_[static_cast<std::size_t>(i)] = value;
            found = true;
        }
    }
    if (found)
        return;
    // Letters beyond ASCII are compared as the names were kept.
    const QString upper = wanted.toString().toUpper();
    for (qsizetype i = 0; i < names_.size(); ++i) {
        if (names_.at(i) == upper) {
            inputs_[static_cast<std::size_t>(i)] = value;
            found = true;
        }
    }
    // A name that matches no marker is refused, not ignored.
    if (!found)
        throw Error(QStringLiteral("La consulta no tiene el parámetro %1.").arg(name));
}

// Positions are zero-based over all markers, named or "?".
void Statement::bind(int position, const QVariant& value) {
    if (position < 0 || static_cast<std::size_t>(position) >= inputs_.size())
        throw Error(QStringLiteral("La consulta no tiene el parámetro número %1.").arg(position + 1));
    inputs_[static_cast<std::size_t>(position)] = value;
}

void Statement::clearBindings() {
    // Every value becomes null, so the next execute sends nulls for all parameters.
    std::fill(inputs_.begin(), inputs_.end(), QVariant());
}

void Statement::writeInputs() {
    // With no parameters no input message is sent, and one left from an earlier run is released.
    if (inputs_.empty()) {
        if (inMeta_) {
            inMeta_->release();
            inMeta_ = nullptr;
        }
        return;
    }
    ITransaction* t = transaction_.ensureStarted();
    IAttachment* att = link_->attachment;
    request(link_, [&](ThrowStatusWrapper* st) {
        // The server's types are read once per statement and kept; they decide when a value goes
        // as a blob or a boolean.
        if (serverInputTypes_.empty()) {
            IMessageMetadata* serverMeta = statement_->getInputMetadata(st);
            for (unsigned i = 0; i < inputs_.size(); ++i)
                serverInputTypes_.push_back(serverMeta->getType(st, i));
            serverMeta->release();
        }
        // What each value is sent as. Text travels in its own length so the server, not the
        // client, decides what fits.
        std::vector<QByteArray> texts(inputs_.size());
        std::vector<InputShape> shapes(inputs_.size());
        for (unsigned i = 0; i < inputs_.size(); ++i) {
            const QVariant& v = inputs_[i];
            InputShape& shape = shapes[i];
            // A null value, or any value meant for a blob column, keeps the server's own type for
            // its slot.
            if (!v.isValid() || v.isNull() || serverInputTypes_[i] == SQL_BLOB)
                continue;
            switch (v.metaType().id()) {
            case QMetaType::QString:
                texts[i] = toWin1252(v.toString());
                checkTextLength(texts[i], i);
                // The declared length is the byte size but at least 1, so an empty text still has
                // a valid length while its value goes with length 0.
                shape = {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(texts[i].size(), 1)), 0,
                         kWin1252};
                break;
            case QMetaType::QByteArray:
                texts[i] = v.toByteArray();
                checkTextLength(texts[i], i);
                shape = {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(texts[i].size(), 1)), 0,
                         kOctets};
                break;
            case QMetaType::Bool:
                // A bool for a boolean column keeps the server's type; for any other column it
                // falls through and goes as the integer 1 or 0.
                if (serverInputTypes_[i] == SQL_BOOLEAN)
                    break;
                [[fallthrough]];
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                shape = {SQL_INT64, sizeof(ISC_INT64), 0, 0};
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                shape = {SQL_DOUBLE, sizeof(double), 0, 0};
                break;
            case QMetaType::QDate:
                shape = {SQL_TYPE_DATE, sizeof(ISC_DATE), 0, 0};
                break;
            case QMetaType::QTime:
                shape = {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0};
                break;
            case QMetaType::QDateTime:
                shape = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0};
                break;
            default:
                // Example: Numeric{12345, 2} goes as a 64-bit integer with scale −2, which the
                // server reads as 123.45.
                if (v.canConvert<Numeric>())
                    shape = {SQL_INT64, sizeof(ISC_INT64), -v.value<Numeric>().scale, 0};
                else
                    throw Error(QStringLiteral("Tipo de valor no admitido en el parámetro %1.").arg(i + 1));
            }
        }
        // A statement run again and again with values of the same kinds (a row of marks after
        // another) keeps the message it had: building one costs more than the values in it.
        if (!inMeta_ || shapes != inShapes_) {
            if (inMeta_) {
                inMeta_->release();
                inMeta_ = nullptr;
            }
            IMessageMetadata* serverMeta = statement_->getInputMetadata(st);
            IMetadataBuilder* builder = serverMeta->getBuilder(st);
            for (unsigned i = 0; i < inputs_.size(); ++i) {
                const InputShape& shape = shapes[i];
                if (shape.type == 0)
                    continue; // null, a blob, or a boolean: as the server has it
                builder->setType(st, i, shape.type);
                builder->setLength(st, i, shape.length);
                if (shape.type == SQL_VARYING)
                    builder->setCharSet(st, i, shape.charSet);
                else if (shape.type == SQL_INT64 || shape.type == SQL_DOUBLE)
                    builder->setScale(st, i, shape.scale);
            }
            inMeta_ = builder->getMetadata(st);
            builder->release();
            serverMeta->release();
            inShapes_ = std::move(shapes);
            inPlaces_.resize(inputs_.size());
            for (unsigned i = 0; i < inputs_.size(); ++i)
                inPlaces_[i] = {inMeta_->getNullOffset(st, i), inMeta_->getOffset(st, i)};
            inBuffer_.assign(inMeta_->getMessageLength(st), 0);
        }

        unsigned char* buf = inBuffer_.data();
        for (unsigned i = 0; i < inputs_.size(); ++i) {
            const QVariant& v = inputs_[i];
            // Offsets come from the message layout, worked out again only when the message is
            // rebuilt.
            auto* nullFlag = reinterpret_cast<short*>(buf + inPlaces_[i].nullOffset);
            unsigned char* data = buf + inPlaces_[i].offset;
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            // A slot with shape type 0 is written in the server's own type, which is how booleans
            // and blobs reach their cases.
            switch (inShapes_[i].type != 0 ? inShapes_[i].type : serverInputTypes_[i]) {
            case SQL_VARYING: {
                // checkTextLength already ensured the size fits this 16-bit length.
                const auto len = static_cast<unsigned short>(texts[i].size());
                std::memcpy(data, &len, sizeof len);
                std::memcpy(data + sizeof len, texts[i].constData(), len);
                break;
            }
            case SQL_INT64: {
                ISC_INT64 raw = 0;
                // Only a value that really holds a Numeric sends its raw digits; other kinds
                // convert with toLongLong, so true becomes 1.
                if (v.canConvert<Numeric>() && v.metaType() == QMetaType::fromType<Numeric>())
                    raw = v.value<Numeric>().raw;
                else
                    raw = v.toLongLong();
                std::memcpy(data, &raw, sizeof raw);
                break;
            }
            case SQL_DOUBLE: {
                const double d = v.toDouble();
                // NaN and the infinities are refused before anything is written.
                if (!std::isfinite(d))
                    throw Error(
                        QStringLiteral("El valor numérico del parámetro %1 no es válido.").arg(i + 1));
                std::memcpy(data, &d, sizeof d);
                break;
            }
            case SQL_BOOLEAN: {
                const unsigned char b = v.toBool() ? 1 : 0;
                *data = b;
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE d = encodeDate(checkedDate(v.toDate(), i));
                std::memcpy(data, &d, sizeof d);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME t2 = encodeTime(v.toTime());
                std::memcpy(data, &t2, sizeof t2);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts{encodeDate(checkedDate(dt.date(), i)), encodeTime(dt.time())};
                std::memcpy(data, &ts, sizeof ts);
                break;
            }
            case SQL_BLOB: {
                // A QString goes as WIN1252 bytes, any other value as its byte-array form. The
                // blob is created in the statement's transaction and written in 32 KiB segments;
                // its id is what goes into the message.
                const QByteArray bytes =
                    v.metaType().id() == QMetaType::QString ? toWin1252(v.toString()) : v.toByteArray();
                ISC_QUAD id{};
                IBlob* blob = att->createBlob(st, t, &id, 0, nullptr);
                constexpr int kSegment = 32 * 1024;
                for (qsizetype off = 0; off < bytes.size(); off += kSegment) {
                    const auto len = static_cast<unsigned>(std::min<qsizetype>(kSegment, bytes.size() - off));
                    blob->putSegment(st, len, bytes.constData() + off);
                }
                blob->close(st);
                std::memcpy(data, &id, sizeof id);
                break;
            }
            default:
                throw Error(QStringLiteral("Tipo de valor no admitido en el parámetro %1.").arg(i + 1));
            }
        }
    });
}

void Statement::execute() {
    // A cursor left open by an earlier run is closed before the statement runs again.
    close();
    writeInputs();
    ITransaction* t = transaction_.ensureStarted();
    ++contadores.executions;
    try {
        request(link_, [&](ThrowStatusWrapper* st) {
            // Output buffers are passed only when the statement returns columns; the returned row
            // then sits in outBuffer_ at once.
            statement_->execute(st, t, inMeta_, inputs_.empty() ? nullptr : inBuffer_.data(),
                                columns_.empty() ? nullptr : outMeta_,
                                columns_.empty() ? nullptr : outBuffer_.data());
        });
    } catch (const Error& e) {
        // Never returns: it throws either a loss found by a ping or the original Error.
        throwWithConnectionState(e);
    }
    // The returned row is decoded right away, so value() works after execute.
    if (!columns_.empty())
        decodeRow();
}

void Statement::open() {
    close();
    writeInputs();
    ITransaction* t = transaction_.ensureStarted();
    ++contadores.executions;
    try {
        // The cursor's rows are read one at a time by next().
        cursor_ = request(link_, [&](ThrowStatusWrapper* st) {
            return statement_->openCursor(st, t, inMeta_, inputs_.empty() ? nullptr : inBuffer_.data(),
                                          outMeta_, 0);
        });
    } catch (const Error& e) {
        throwWithConnectionState(e);
    }
}

// The first request on a connection the server has cut may fail with a complaint of its own (a
// cursor the server never got to close is "open", told when the first row is asked for): when the connection
// is gone, that is what the clerk is told. The server is asked only after a failure, so a working connection
// pays nothing.
void Statement::throwWithConnectionState(const Error& e) {
    IAttachment* attachment = link_->attachment;
    // A ping is sent only after an ordinary failure on a connection still thought alive. A loss
    // found this way replaces the original Error; any other ping failure is ignored and the
    // original goes on.
    if (!e.isConnectionLost() && !link_->lost && attachment != nullptr) {
        try {
            request(link_, [&](ThrowStatusWrapper* st) { attachment->ping(st); });
        } catch (const Error& ping) {
            if (ping.isConnectionLost())
                throw ping;
        }
    }
    throw e;
}

bool Statement::next() {
    if (!cursor_)
        return false;
    int result = IStatus::RESULT_NO_DATA;
    try {
        // fetchNext fills outBuffer_ with the next row and answers RESULT_OK, or RESULT_NO_DATA
        // after the last row.
        result =
            request(link_, [&](ThrowStatusWrapper* st) { return cursor_->fetchNext(st, outBuffer_.data()); });
    } catch (const Error& e) {
        throwWithConnectionState(e);
    }
    if (result != IStatus::RESULT_OK) {
        // The cursor is closed when the rows run out, so further calls return false at once
        // without a request.
        close();
        return false;
    }
    decodeRow();
    return true;
}

void Statement::close() {
    if (!cursor_)
        return;
    // cursor_ is cleared before the end is tried, so this cursor is never ended twice.
    IResultSet* c = cursor_;
    cursor_ = nullptr;
    endOrLetGo(link_, c, [](IResultSet* r, ThrowStatusWrapper* st) { r->close(st); });
}

void Statement::decodeRow() {
    // Blobs are read in the statement's current transaction. The whole row is decoded inside one
    // request, so a failure on any column reports like any server call.
    ITransaction* t = transaction_.handle();
    IAttachment* att = link_->attachment;
    request(link_, [&](ThrowStatusWrapper* st) {
        const unsigned char* buf = outBuffer_.data();
        for (unsigned i = 0; i < columns_.size(); ++i) {
            const ColumnInfo& c = columns_[i];
            const Place& place = places_[i];
            short nullFlag = 0;
            std::memcpy(&nullFlag, buf + place.nullOffset, sizeof nullFlag);
            const unsigned char* data = buf + place.offset;
            if (nullFlag) {
                row_[i] = QVariant();
                continue;
            }
            const unsigned charSet = place.charSet;
            // Scaled integers become Numeric, 64-bit ones qlonglong, smaller ones int. Example: a
            // NUMERIC(4,2) held as the short 1999 becomes Numeric{1999, 2}, which prints "19.99".
            auto integer = [&](std::int64_t raw) {
                if (c.scale > 0)
                    row_[i] = QVariant::fromValue(Numeric{raw, c.scale});
                else if (c.sqlType == SQL_INT64)
                    row_[i] = QVariant(static_cast<qlonglong>(raw));
                else
                    row_[i] = QVariant(static_cast<int>(raw));
            };
            switch (c.sqlType) {
            case SQL_TEXT: {
                const auto* text = reinterpret_cast<const char*>(data);
                // Fixed-length CHAR: octets are kept whole with their padding, while other text
                // loses its trailing blanks, so "ABC  " in a CHAR(5) reads as "ABC".
                if (charSet == kOctets) {
                    row_[i] = QByteArray(text, c.length);
                } else {
                    qsizetype length = c.length;
                    while (length > 0 && text[length - 1] == ' ')
                        --length;
                    row_[i] = fromWin1252(text, length);
                }
                break;
            }
            case SQL_VARYING: {
                unsigned short len = 0;
                std::memcpy(&len, data, sizeof len);
                const auto* text = reinterpret_cast<const char*>(data + sizeof len);
                // The two-byte length gives the real size; octets come back as bytes, any other
                // text decoded from WIN1252.
                row_[i] =
                    charSet == kOctets ? QVariant(QByteArray(text, len)) : QVariant(fromWin1252(text, len));
                break;
            }
            case SQL_SHORT: {
                short v = 0;
                std::memcpy(&v, data, sizeof v);
                integer(v);
                break;
            }
            case SQL_LONG: {
                ISC_LONG v = 0;
                std::memcpy(&v, data, sizeof v);
                integer(v);
                break;
            }
            case SQL_INT64: {
                ISC_INT64 v = 0;
                std::memcpy(&v, data, sizeof v);
                integer(v);
                break;
            }
            case SQL_FLOAT: {
                float v = 0;
                std::memcpy(&v, data, sizeof v);
                row_[i] = static_cast<double>(v);
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double v = 0;
                std::memcpy(&v, data, sizeof v);
                row_[i] = v;
                break;
            }
            case SQL_BOOLEAN:
                row_[i] = *data != 0;
                break;
            case SQL_TYPE_DATE: {
                ISC_DATE v = 0;
                std::memcpy(&v, data, sizeof v);
                row_[i] = decodeDate(v);
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME v = 0;
                std::memcpy(&v, data, sizeof v);
                row_[i] = decodeTime(v);
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP v{};
                std::memcpy(&v, data, sizeof v);
                row_[i] = QDateTime(decodeDate(v.timestamp_date), decodeTime(v.timestamp_time));
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id{};
                std::memcpy(&id, data, sizeof id);
                IBlob* blob = att->openBlob(st, t, &id, 0, nullptr);
                QByteArray bytes;
                char chunk[32 * 1024];
                for (;;) {
                    unsigned got = 0;
                    // RESULT_SEGMENT means a segment did not fit the chunk and its rest comes on
                    // the next call; RESULT_OK means a whole segment. Both keep the bytes read,
                    // and any other answer ends the blob.
                    const int r = blob->getSegment(st, sizeof chunk, chunk, &got);
                    if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                        bytes.append(chunk, static_cast<qsizetype>(got));
                    else
                        break;
                }
                blob->close(st);
                // Subtype 1 is a text blob, decoded from WIN1252; any other subtype comes back as
                // raw bytes.
                row_[i] = c.subType == 1 ? QVariant(fromWin1252(bytes)) : QVariant(bytes);
                break;
            }
            default:
                // A column of any other type reads as null.
                row_[i] = QVariant();
            }
        }
    });
}

int Statement::columnCount() const {
    return static_cast<int>(columns_.size());
}

const ColumnInfo& Statement::column(int index) const {
    // at() throws std::out_of_range on a bad index instead of reading past the vector.
    return columns_.at(static_cast<std::size_t>(index));
}

int Statement::columnIndex(const QString& name) const {
    // Column names were upper-cased at prepare, so the name is upper-cased to match; -1 means no
    // such column.
    const QString upper = name.toUpper();
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == upper)
            return static_cast<int>(i);
    return -1;
}

QVariant Statement::value(int index) const {
    return row_.at(static_cast<std::size_t>(index));
}

QVariant Statement::value(const QString& name) const {
    const int i = columnIndex(name);
    // A missing name is refused, as value(int) refuses a bad index by throwing out_of_range.
    if (i < 0)
        throw Error(QStringLiteral("La consulta no tiene la columna %1.").arg(name));
    return row_[static_cast<std::size_t>(i)];
}

bool Statement::isNull(int index) const {
    return row_.at(static_cast<std::size_t>(index)).isNull();
}

qint64 Statement::affectedRows() const {
    // The server's count of records changed by the last execution, asked for again on each call.
    return request(link_, [&](ThrowStatusWrapper* st) {
        return static_cast<qint64>(statement_->getAffectedRecords(st));
    });
}

std::vector<std::vector<QVariant>> Statement::fetchAll() {
    std::vector<std::vector<QVariant>> rows;
    // Each row is copied out of row_, which the next fetch overwrites; next() closes the cursor
    // when the rows run out.
    while (next())
        rows.push_back(row_);
    return rows;
}

Counters counters() {
    // A copy, so the caller's figures stay still while work goes on.
    return contadores;
}

void setPlanObserver(PlanObserver observer) {
    // An empty observer turns plan reporting off.
    observadorPlanes = std::move(observer);
}

QVariant queryValue(Transaction& transaction, const QString& sql,
                    const std::vector<std::pair<QString, QVariant>>& params) {
    // Returns the first column of the first row, or an invalid QVariant when the query gives no
    // row; the cursor is closed right after that row.
    Statement s(transaction, sql);
    for (const auto& [name, value] : params)
        s.bind(name, value);
    s.open();
    QVariant result;
    if (s.next())
        result = s.value(0);
    s.close();
    return result;
}

} // namespace db
