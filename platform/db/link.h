#pragma once

// What a connection, its transactions and its statements share about one attachment, and the watch
// over the requests that wait on a server. Used by database.cpp only.

#include "platform/db/database.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace db::detail {

using Clock = std::chrono::steady_clock;

// How long a request may wait on a server before the server is asked, on a second attachment,
// whether it still works on it; how long that question may go unanswered; and how many doubtful
// answers in a row (the attachment idle, or no answer) cut the connection. An attachment the server
// no longer holds is cut at the first answer.
inline constexpr std::chrono::seconds kSilenceBeforeAsking{10};
inline constexpr std::chrono::seconds kAnswerLimit{15};
inline constexpr int kDoubtsBeforeCutting = 3;

struct Question;

struct Link {
    // Guards `attachment` and `closed` against a cut made from the watch's thread.
    std::mutex mutex;
    Firebird::IAttachment* attachment = nullptr;
    bool closed = false; // this side of the attachment was shut
    // What the watch's second attachment needs to ask about this one.
    ConnectOptions options;
    bool throughServer = false;
    std::int64_t id = 0; // MON$ATTACHMENT_ID
    std::atomic<bool> lost{false};
    // The watch cut it: whatever the request then fails with, the connection was lost.
    std::atomic<bool> cut{false};

    // Kept by the watch, under its own lock.
    int waiting = 0;
    Clock::time_point since;
    int doubts = 0;
    std::shared_ptr<Question> question;
    Clock::time_point asked;
};

// The connection is lost: this side of it is closed at once (a remote attachment's socket is shut
// without a word to the server), so that nothing more is sent on it and no later call on its
// handles waits for an answer.
void letGo(Link& link);

// A request to the server on `link`, watched for as long as this object lives (only for
// attachments through a server: the embedded engine answers in this process).
class Waiting {
public:
    explicit Waiting(const std::shared_ptr<Link>& link);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    std::shared_ptr<Link> link_;
};

// Whether Firebird reaches `location` through a server ("host:path", "host/port:path",
// "inet://...") rather than opening the file with the engine in this process ("/path", "C:\path").
bool goesThroughServer(const QString& location);

} // namespace db::detail
