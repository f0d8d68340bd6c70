#pragma once

// A TCP relay on localhost between a test's program and the Firebird server: what the program
// sends after a given moment can be counted, and a connection can be made to fall silent the way
// a server that stops answering it does, while new connections pass as before and the server every
// test shares is left alone.

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class TcpRelay {
public:
    // Forwards every connection made to the relay's own port to `host`:`port`.
    TcpRelay(const QString& host, std::uint16_t port);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    std::uint16_t port() const { return ownPort_; }
    // "localhost/<relay port>:<path>" for a database of the server the relay leads to.
    QString location(const QString& path) const;

    // From now on, the bytes the clients of the connections open now send are counted.
    void countFromNow();
    std::int64_t counted() const { return counted_; }
    // The connections open now pass nothing more either way: what their clients send is dropped,
    // and they wait for an answer that never comes.
    void silence();

private:
    struct Pair {
        int client = -1;
        int server = -1;
        bool counted = false;
        bool silent = false;
    };
    void run();
    void accept();
    // False when the pair is over.
    bool pass(Pair& pair, bool fromClient);

    QString host_;
    std::uint16_t port_;
    std::uint16_t ownPort_ = 0;
    int listening_ = -1;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<Pair> pairs_;
    std::atomic<std::int64_t> counted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A relay to the server the test run names (VELTRAX_TEST_SERVER), or none on an embedded run.
std::unique_ptr<TcpRelay> relayToTestServer();

} // namespace testsupport
