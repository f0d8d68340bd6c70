/*
 * Relays TCP connections to a Firebird server, with one background thread doing all the socket
 * work. The constructor opens a loopback listening socket and starts `run`, which polls that
 * socket, a wake pipe and both ends of every pair. `accept` adds pairs, `pass` moves one chunk
 * between the ends, and the destructor sets `stop_` and writes to the pipe to end the thread.
 * `pairs_` is shared with `countFromNow` and `silence` under `mutex_`, and the byte count is
 * atomic so `counted` reads it without the lock.
 */
#include "tests/support/tcprelay.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// Returns a connected socket to the first IPv4 address of `host` that accepts, or -1 when the name
// does not resolve or no address connects.
int connectTo(const QString& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int s = -1;
    for (addrinfo* a = found; a != nullptr && s < 0; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s >= 0 && ::connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(s);
            s = -1;
        }
    }
    ::freeaddrinfo(found);
    return s;
}

// Loops because `send` may take only part of the buffer; MSG_NOSIGNAL turns a closed peer into a
// failed send instead of a SIGPIPE.
bool sendAll(int socket, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

TcpRelay::TcpRelay(const QString& host, std::uint16_t port) : host_(host), port_(port) {
    // The port is left at zero so the kernel picks a free one; `getsockname` then reads back which
    // one it chose.
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, 16) != 0 ||
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("the relay could not listen");
    ownPort_ = ntohs(address.sin_port);
    // The thread starts last, once every descriptor it watches exists.
    thread_ = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
    stop_ = true;
    const char byte = 0;
    // The byte is never read: it only makes the blocking `poll` return so the loop sees `stop_`.
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    thread_.join();
    for (const Pair& pair : pairs_) {
        ::close(pair.client);
        ::close(pair.server);
    }
    ::close(listening_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

QString TcpRelay::location(const QString& path) const {
    // With a relay port of 40123 and path "/tmp/a.fdb" this gives "localhost/40123:/tmp/a.fdb".
    return QStringLiteral("localhost/%1:%2").arg(ownPort_).arg(path);
}

void TcpRelay::countFromNow() {
    std::lock_guard lock(mutex_);
    for (Pair& pair : pairs_)
        pair.counted = true;
}

void TcpRelay::silence() {
    std::lock_guard lock(mutex_);
    for (Pair& pair : pairs_)
        pair.silent = true;
}

void TcpRelay::accept() {
    const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    const int server = connectTo(host_, port_);
    if (server < 0) {
        ::close(client);
        return;
    }
    std::lock_guard lock(mutex_);
    pairs_.push_back(Pair{client, server});
}

bool TcpRelay::pass(Pair& pair, bool fromClient) {
    char buffer[16384];
    // Bytes are counted even when the pair is silent, so `counted` includes what `silence` drops.
    const ssize_t got = ::recv(fromClient ? pair.client : pair.server, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    if (fromClient && pair.counted)
        counted_ += got;
    if (pair.silent)
        return true;
    return sendAll(fromClient ? pair.server : pair.client, buffer, got);
}

void TcpRelay::run() {
    while (!stop_) {
        std::vector<pollfd> watched{{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            for (const Pair& pair : pairs_) {
                watched.push_back({pair.client, POLLIN, 0});
                watched.push_back({pair.server, POLLIN, 0});
            }
        }
        // No timeout, so the loop wakes only on socket activity or the wake pipe.
        if (::poll(watched.data(), watched.size(), -1) <= 0)
            continue;
        if (watched[0].revents != 0)
            accept();
        std::lock_guard lock(mutex_);
        for (std::size_t i = 2; i < watched.size(); i += 2) {
            // Entries 2 and 3 of `watched` belong to pair 0, entries 4 and 5 to pair 1, and so on,
            // in the order of `pairs_` when the snapshot was taken.
            Pair& pair = pairs_[(i - 2) / 2];
            const bool clientReady = watched[i].revents != 0;
            const bool serverReady = watched[i + 1].revents != 0;
            if ((clientReady && !pass(pair, true)) || (serverReady && !pass(pair, false))) {
                ::close(pair.client);
                ::close(pair.server);
                pair.client = pair.server = -1;
            }
        }
        // Closed pairs are only marked inside the loop and removed here, which keeps the indices
        // valid during the loop.
        std::erase_if(pairs_, [](const Pair& pair) { return pair.client < 0; });
    }
}

std::unique_ptr<TcpRelay> relayToTestServer() {
    // "host/port" or "host" (the server's own port 3050).
    const QString server = qEnvironmentVariable("VELTRAX_TEST_SERVER");
    if (server.isEmpty())
        return nullptr;
    const qsizetype slash = server.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? server : server.left(slash);
    // "localhost/3051" gives host "localhost" and port 3051; a plain "db1" gives port 3050.
    const auto port = static_cast<std::uint16_t>(slash < 0 ? 3050 : server.mid(slash + 1).toUInt());
    return std::make_unique<TcpRelay>(host, port);
}

} // namespace testsupport
