#pragma once
// A plain TCP client over the system's sockets: a name looked up with getaddrinfo (safe on any
// thread), a connection awaited with a time limit, every byte sent, replies received with a time
// limit. Each connection is the caller's own; nothing is shared between calls but the test seam.

#include <cstddef>
#include <cstdint>
#include <string>

namespace os {

// An open connection; closes itself.
class TcpConnection {
public:
    TcpConnection() = default;
    explicit TcpConnection(int fd) : fd_(fd) {}
    TcpConnection(TcpConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection();

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Every byte, or false.
    bool send_all(const void* data, size_t size);
    // Waits up to timeout_ms for bytes and reads what came, at most `capacity`: the count, 0 when
    // the peer closed, -1 on a time-out or an error.
    long receive(void* data, size_t capacity, int timeout_ms);

private:
    int fd_ = -1;
};

// Connects to the first IPv4 address of the host, waiting at most timeout_s whole seconds (at
// least 1). A closed connection and the reason in `error` on failure; a host that the loopback seam
// refuses is never looked up.
TcpConnection tcp_connect(const std::string& host, std::uint16_t port, int timeout_s, std::string* error);

// Test seam: while on, every host but a numeric 127.x address and "localhost" is refused before
// any lookup, so that no test reaches another machine. Process-wide; off by default.
void set_loopback_only(bool on);
bool loopback_only();
// What the seam lets through: "localhost" and a numeric 127.x address.
bool is_loopback_host(const std::string& host);

}  // namespace os
