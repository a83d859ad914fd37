/*
 * Sends one prepared request over a new TCP connection and gathers the reply piece by piece until
 * a bracketed text, the byte limit, the deadline or the peer ends it. The request goes out as
 * given, so callers test its parts with the control-character check before building it.
 */
#include "api/utils/data/http_exchange.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "os/socket.h"

namespace tdn {

namespace {

// Whether the text holds an opening bracket and a closing one after it.
bool holds_bracketed(const std::string& text) {
    const size_t open = text.find('[');
    return open != std::string::npos && text.find(']', open + 1) != std::string::npos;
}

}  // namespace

bool http_text_has_control(const char* text) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and count as
    // control characters.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c < 0x20 || *c == 0x7f) return true;
    return false;
}

bool http_exchange(const HttpExchange& exchange, std::string* reply, std::string* error) {
    reply->clear();
    os::TcpConnection connection =
        os::tcp_connect(exchange.host, exchange.port, exchange.connect_timeout_s, error);
    if (!connection.is_open()) return false;
    const bool sent = connection.send_all(exchange.request.data(), exchange.request.size());
    if (exchange.wait_ms) std::this_thread::sleep_for(std::chrono::milliseconds(exchange.wait_ms));
    if (!sent) {
        if (error) *error = "the request could not be sent";
        return false;
    }
    using clock = std::chrono::steady_clock;
    // Counted from after the wait; each receive gets the time still left.
    const auto deadline = clock::now() + std::chrono::milliseconds(exchange.reply_timeout_ms);
    char chunk[4096];
    while (reply->size() < exchange.limit && !holds_bracketed(*reply)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        // With a limit of 8191 and 4096 bytes held, the next receive asks for at most 4095.
        const size_t room = exchange.limit - reply->size();
        const long n =
            connection.receive(chunk, room < sizeof(chunk) ? room : sizeof(chunk), static_cast<int>(left));
        if (n <= 0) break;  // closed, failed or silent until the limit
        reply->append(chunk, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace tdn
