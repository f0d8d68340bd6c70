#include "platform/db/link.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <condition_variable>
#include <thread>
#include <vector>

using namespace Firebird;

namespace db::detail {

namespace {

// A second attachment's answer about the one a request waits on.
enum class Answer { Pending, Working, Idle, Gone, None };

// The questions run on threads of their own: a request of theirs is never watched, or a server
// that does not answer would have the watch waiting on itself.
thread_local bool asking = false;

} // namespace

struct Question {
    std::atomic<Answer> answer{Answer::Pending};
};

namespace {

void ask(ConnectOptions options, std::int64_t id, std::shared_ptr<Question> question) {
    asking = true;
    Answer answer = Answer::None;
    try {
        Connection second;
        second.attach(options);
        Transaction reading(second, {Isolation::ReadCommitted, true, 0});
        // MON$STATE is 1 while the attachment runs a request (or waits for a lock), 0 when idle.
        Statement state(reading, QStringLiteral("select mon$state from mon$attachments "
                                                "where mon$attachment_id = :id"));
        state.bind(QStringLiteral("id"), static_cast<qlonglong>(id));
        state.open();
        if (!state.next())
            answer = Answer::Gone;
        else
            answer = state.value(0).toInt() == 1 ? Answer::Working : Answer::Idle;
        state.close();
    } catch (const Error&) {
        // A server that cannot be asked is a doubt, like one that does not answer.
        answer = Answer::None;
    }
    question->answer = answer;
}

// Shuts this side of the attachment (the caller holds its lock). A remote attachment's socket is
// closed without a word to the server; the engine's own attachment may already be gone, and then
// there is nothing to tell anyone.
void close(Link& link) {
    if (link.attachment == nullptr || link.closed)
        return;
    link.closed = true;
    CheckStatusWrapper status(fb_get_master_interface()->getStatus());
    link.attachment->cancelOperation(&status, fb_cancel_abort);
    status.dispose();
}

// Cuts the connection of a request the server no longer works on.
void cut(Link& link) {
    std::lock_guard lock(link.mutex);
    if (link.lost)
        return;
    link.cut = true;
    link.lost = true;
    close(link);
}

class Watch {
public:
    // Never destroyed: its thread may be waiting on it when the program ends.
    static Watch& instance() {
        static Watch* watch = new Watch;
        return *watch;
    }

    void begin(const std::shared_ptr<Link>& link) {
        std::lock_guard lock(mutex_);
        if (link->waiting++ > 0)
            return;
        link->since = Clock::now();
        link->doubts = 0;
        link->question.reset();
        waiting_.push_back(link);
        if (!running_) {
            running_ = true;
            std::thread([this] { run(); }).detach();
        }
        if (waiting_.size() == 1)
            wake_.notify_one();
    }

    void end(Link& link) {
        std::lock_guard lock(mutex_);
        if (--link.waiting > 0)
            return;
        link.question.reset();
        std::erase_if(waiting_, [&](const std::shared_ptr<Link>& l) { return l.get() == &link; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !waiting_.empty(); });
            wake_.wait_for(lock, std::chrono::seconds(1));
            const Clock::time_point now = Clock::now();
            for (const std::shared_ptr<Link>& link : waiting_)
                look(*link, now);
        }
    }

    static void look(Link& link, Clock::time_point now) {
        if (link.lost)
            return;
        if (!link.question) {
            if (now - link.since < kSilenceBeforeAsking)
                return;
            link.question = std::make_shared<Question>();
            link.asked = now;
            std::thread(ask, link.options, link.id, link.question).detach();
            return;
        }
        const Answer answer = link.question->answer;
        if (answer == Answer::Pending && now - link.asked < kAnswerLimit)
            return;
        link.question.reset();
        link.since = now;
        if (answer == Answer::Working) {
            link.doubts = 0;
            return;
        }
        if (answer == Answer::Gone || ++link.doubts >= kDoubtsBeforeCutting)
            cut(link);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<Link>> waiting_;
    bool running_ = false;
};

} // namespace

void letGo(Link& link) {
    std::lock_guard lock(link.mutex);
    link.lost = true;
    close(link);
}

Waiting::Waiting(const std::shared_ptr<Link>& link) {
    if (!link->throughServer || asking)
        return;
    link_ = link;
    Watch::instance().begin(link_);
}

Waiting::~Waiting() {
    if (link_)
        Watch::instance().end(*link_);
}

bool goesThroughServer(const QString& location) {
    if (location.startsWith(QLatin1String("inet"), Qt::CaseInsensitive) ||
        location.startsWith(QLatin1String("\\\\")))
        return true;
    // A colon after a single letter is a Windows drive.
    return location.indexOf(QLatin1Char(':')) > 1;
}

} // namespace db::detail
