/*
 * Makes outgoing IPv4 TCP connections with a time limit and moves bytes over them. tcp_connect
 * checks the host, resolves it, connects in non-blocking mode and returns a blocking socket inside
 * a TcpConnection, which owns the descriptor and closes it. A process-wide switch can restrict new
 * connections to loopback hosts.
 */
#include "os/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace os {

namespace {

// Consulted only when a connection is made; connections already open are not affected.
std::atomic<bool> g_loopback_only{false};

// Returns false so that callers can report and return in one statement; error may be null.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool set_blocking(int fd, bool blocking) {
    // The present flags are read first so that only O_NONBLOCK changes.
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// One poll for the events, restarted after a signal within the same deadline.
int poll_for(int fd, short events, int timeout_ms) {
    // The steady clock is not moved by changes of the system time. With 500 ms allowed and a
    // signal after 200, the next round waits about 300. The result is positive when ready, 0 on
    // timeout and negative on failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pollfd p{fd, events, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        const int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

}  // namespace

// Closes the descriptor held so far, then takes the other's and leaves -1 there, so each
// descriptor is closed once. The self check keeps a connection from closing its own socket.
TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

TcpConnection::~TcpConnection() {
    if (fd_ >= 0) ::close(fd_);
}

// send may accept only part of the data, so the loop continues with the rest. After false, some
// bytes may already have been sent.
bool TcpConnection::send_all(const void* data, size_t size) {
    if (fd_ < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error here; otherwise SIGPIPE
        // could end the process.
        const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Returns the bytes read, which may be fewer than capacity, 0 when the peer has closed its side,
// and -1 on timeout or error. A capacity of 0 is refused because its result of 0 would look like a
// close.
long TcpConnection::receive(void* data, size_t capacity, int timeout_ms) {
    if (fd_ < 0 || capacity == 0) return -1;
    if (poll_for(fd_, POLLIN, timeout_ms) <= 0) return -1;
    for (;;) {
        const ssize_t n = ::recv(fd_, data, capacity, 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

TcpConnection tcp_connect(const std::string& host, std::uint16_t port, int timeout_s, std::string* error) {
    if (host.empty()) return fail(error, "no host name"), TcpConnection();
    // Checked before the lookup, so a refused host name causes no name query.
    if (g_loopback_only.load() && !is_loopback_host(host))
        return fail(error, "the host " + host + " is not a loopback address"), TcpConnection();
    addrinfo hints{};
    // Asking for IPv4 only is what makes copying the result into a sockaddr_in valid below. The
    // first address found is the only one tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (looked != 0 || !found)
        return fail(error, "cannot resolve " + host + ": " + gai_strerror(looked)), TcpConnection();
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    ::freeaddrinfo(found);
    address.sin_port = htons(port);

    // Owned from here on, so every early return below closes the socket.
    TcpConnection connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    const int fd = connection.fd();
    if (fd < 0) return fail(error, std::string("no socket: ") + std::strerror(errno)), TcpConnection();
    // A blocking connect could wait far longer than timeout_s; this way it returns at once with
    // EINPROGRESS and the wait is done by poll_for.
    if (!set_blocking(fd, false)) return fail(error, "cannot make the socket non-blocking"), TcpConnection();
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno != EINPROGRESS)
            return fail(error, std::string("cannot connect: ") + std::strerror(errno)), TcpConnection();
        // Zero and negative limits become one second.
        const int seconds = timeout_s < 1 ? 1 : timeout_s;
        if (poll_for(fd, POLLOUT, seconds * 1000) <= 0)
            return fail(error, "no connection within the time limit"), TcpConnection();
        // A failed attempt also makes the socket writable, so readiness alone proves nothing;
        // SO_ERROR holds the outcome.
        int status = 0;
        socklen_t length = sizeof(status);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &length) != 0 || status != 0)
            return fail(error, std::string("cannot connect: ") + std::strerror(status)), TcpConnection();
    }
    // send_all treats EAGAIN as a failure, so it needs a blocking socket.
    if (!set_blocking(fd, true)) return fail(error, "cannot make the socket blocking"), TcpConnection();
    return connection;
}

bool is_loopback_host(const std::string& host) {
    if (host == "localhost") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

void set_loopback_only(bool on) { g_loopback_only.store(on); }
bool loopback_only() { return g_loopback_only.load(); }

}  // namespace os
