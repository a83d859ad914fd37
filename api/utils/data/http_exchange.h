#pragma once
// The engine's one HTTP exchange: one request's bytes out over a fresh TCP connection, one reply's
// text in. It serves the version check and the GPU-data submission, whose answers are written
// between square brackets.

#include <cstdint>
#include <string>

namespace tdn {

struct HttpExchange {
    std::string host;
    std::uint16_t port = 80;
    // The whole request, header and body, sent in one go.
    std::string request;
    // Slept after the send, whatever it gave: the server's time to answer.
    std::uint64_t wait_ms = 0;
    int connect_timeout_s = 4;
    // How long the reply is awaited after the wait, all pieces together.
    int reply_timeout_ms = 4000;
    // The most reply bytes kept.
    size_t limit = 8191;
};

// Whether a text bound for a request line or header holds a control character: a CR or LF would
// split the request into lines of the caller's making.
bool http_text_has_control(const char* text);

// The reply's bytes into `reply`: read until they hold an opening bracket and then a closing one,
// until the peer closes, until the limit or until the time limit. False, with the reason in
// `error`, when no connection was made or the send failed; a reply that is empty or cut short by
// the time limit is still a reply.
bool http_exchange(const HttpExchange& exchange, std::string* reply, std::string* error);

}  // namespace tdn
