// The version check over the engine's HTTP exchange, and the server of the engine's own check.

#include "tdn/version_check.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "api/utils/data/http_exchange.h"
#include "api/utils/data/version_check.h"
#include "engine/facade_values.h"
#include "engine/failure_trace.h"

namespace tdn {

namespace {

// The longest wait slept after a send; a longer one would only block the thread.
constexpr unsigned long long kMaxWaitMs = 60000;
// The request areas count the terminator: a GET may have up to 511 characters and a POST header up
// to 1023. A POST body is outside this limit.
constexpr size_t kGetArea = 512, kPostHeaderArea = 1024, kReplyLimit = 8191;

// The lock guards the other three fields. While `set` is false, host and port are not used and the
// environment variable decides.
struct VersionServer {
    std::mutex lock;
    bool set = false;
    std::string host;
    std::uint16_t port = kVersionCheckPort;
};

VersionServer& version_server() {
    static VersionServer server;
    return server;
}

// One integer as %d reads it (leading blanks, a sign), held to int's range; false without digits.
bool read_component(const char** at, int* value) {
    char* end = nullptr;
    errno = 0;
    // Out-of-range text makes strtol give LONG_MAX or LONG_MIN, and the clamp brings that down to
    // int's limits instead of letting the cast wrap it.
    const long v = std::strtol(*at, &end, 10);
    // No digits were consumed; both the position and the value stay as they were.
    if (end == *at) return false;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    *at = end;
    return true;
}

// "[%d.%d.%d.%d]" from the opening bracket: the components read until the first mismatch.
void read_version(const char* open, int* out) {
    // Components after the first mismatch keep the caller's values: "[2.10.x]" sets the first two
    // to 2 and 10 and leaves the others alone. The scan needs no length because the text ends in a
    // zero byte, which is neither a dot nor a digit.
    const char* at = open + 1;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*at != '.') return;
            ++at;
        }
        if (!read_component(&at, &out[i])) return;
    }
}

int compare_versions(const int* a, const int* b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// The request of the check, or false (traced under the caller's name) when it does not fit its area.
bool build_request(const char* host, const char* path, const char* agent, bool post, const char* data,
                   std::string* request, const CallSite& site = CallSite::current()) {
    // One area serves both forms; `size` sets the limit that applies.
    char area[kPostHeaderArea];
    // A post without data, or with an empty text, is sent as a GET.
    const bool posting = post && data && *data;
    const size_t size = posting ? kPostHeaderArea : kGetArea;
    // The body is counted here for Content-Length but appended later, so its length is not bound
    // by the area. The two must come from the same `data`, or the server would wait for missing
    // bytes or cut the body.
    const int n = posting ? std::snprintf(area, size,
                                          "POST %s HTTP/1.1\r\nHost: %s\r\nUser-Agent: %s\r\nReferer: %s\r\n"
                                          "Content-Type: application/x-www-form-urlencoded\r\n"
                                          "Content-Length: %zu\r\n\r\n",
                                          path, host, agent, agent, std::strlen(data))
                          : std::snprintf(area, size, "GET %s HTTP/1.1\r\nHost: %s\r\nUser-Agent: %s\r\n\r\n",
                                          path, host, agent);
    // snprintf returns the length it wanted to write, so n >= size means the text was cut: a GET
    // of 511 characters passes and one of 512 is refused. A cut header must not be sent, as it
    // would lack its closing blank line.
    if (n < 0 || static_cast<size_t>(n) >= size)
        return fail_at(site, "the request does not fit its %zu bytes", size);
    request->assign(area, static_cast<size_t>(n));
    if (posting) request->append(data);
    return true;
}

// The server of the engine's own check: the set one, else the environment's; false without one.
bool own_server(std::string* host, std::uint16_t* port) {
    VersionServer& server = version_server();
    {
        // Host and port are copied out under the lock, so they belong to the same set call; the
        // lock is released before the environment is read.
        std::lock_guard<std::mutex> hold(server.lock);
        if (server.set) {
            *host = server.host;
            *port = server.port;
            return true;
        }
    }
    // Looked up on each call without a set server, so nothing is cached between checks.
    const char* text = std::getenv(kVersionCheckServerVariable);
    if (!text || !*text) return false;
    if (version_check_server_parse(text, host, port)) return true;
    // exchange() gives the old value, so one thread alone sees false and a bad variable is traced
    // once per process, not at each check.
    static std::atomic<bool> traced{false};
    if (!traced.exchange(true))
        TDN_FAIL("%s holds \"%s\", which is no HOST[:PORT]; it is ignored", kVersionCheckServerVariable,
                 text);
    return false;
}

}  // namespace

// Refuses a missing or empty host and port 0, and then leaves the earlier server in place. An
// accepted server takes precedence over the environment until the reset.
bool version_check_server_set(const char* host, std::uint16_t port) {
    if (!host || !*host || port == 0) return false;
    VersionServer& server = version_server();
    std::lock_guard<std::mutex> hold(server.lock);
    server.set = true;
    server.host = host;
    server.port = port;
    return true;
}

// Hands the choice back to the environment variable; it does not switch the check off.
void version_check_server_reset() {
    VersionServer& server = version_server();
    std::lock_guard<std::mutex> hold(server.lock);
    server.set = false;
    server.host.clear();
    server.port = kVersionCheckPort;
}

// Splits at the last colon: "myhost:8080" gives "myhost" and 8080, while "myhost" alone gets the
// default port. ":80", "myhost:" and "myhost:0" are refused. The outputs are written on success
// alone, so a caller's values survive a refusal.
bool version_check_server_parse(const std::string& text, std::string* host, std::uint16_t* port) {
    const size_t colon = text.rfind(':');
    const std::string name = colon == std::string::npos ? text : text.substr(0, colon);
    if (name.empty() || http_text_has_control(name.c_str())) return false;
    unsigned long number = kVersionCheckPort;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // strtoul would accept blanks and a sign, so digits are required first. Five of them at
        // most keep the number to 99999, which cannot overflow; the range test then refuses 0 and
        // 65536 to 99999.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        number = std::strtoul(digits.c_str(), nullptr, 10);
        if (number < 1 || number > 65535) return false;
    }
    *host = name;
    *port = static_cast<std::uint16_t>(number);
    return true;
}

}  // namespace tdn

int tdn_utils_check_for_new_version_func_v3(const char* host, unsigned short port, const char* path,
                                            const char* user_agent, bool post, const char* post_data,
                                            int* current_version, int* server_version,
                                            unsigned long long wait_ms, int connect_timeout_s,
                                            bool /*flag*/) {
    if (!host || !*host || !path || !user_agent || !current_version || !server_version) {
        TDN_FAIL("a version check needs a host, a path, a user agent and both versions");
        return -1;
    }
    if (tdn::http_text_has_control(host) || tdn::http_text_has_control(path) ||
        tdn::http_text_has_control(user_agent)) {
        TDN_FAIL("the host, path or user agent holds a control character");
        return -1;
    }
    tdn::HttpExchange exchange;
    // No trace here: build_request has already written one with the reason.
    if (!tdn::build_request(host, path, user_agent, post, post_data, &exchange.request)) return -1;
    if (wait_ms > tdn::kMaxWaitMs) {
        TDN_FAIL("a wait of %llu ms is longer than %llu ms; the check waits that long", wait_ms,
                 tdn::kMaxWaitMs);
        // An overlong wait is shortened and the check goes on: 75000 ms becomes 60000.
        wait_ms = tdn::kMaxWaitMs;
    }
    exchange.host = host;
    exchange.port = port;
    exchange.wait_ms = wait_ms;
    // At least one second, and the reply gets the same time in milliseconds: 4 gives 4000, 0 or
    // less gives 1000. The reply's time starts after the wait.
    exchange.connect_timeout_s = connect_timeout_s < 1 ? 1 : connect_timeout_s;
    exchange.reply_timeout_ms = exchange.connect_timeout_s * 1000;
    exchange.limit = tdn::kReplyLimit;
    std::string reply, error;
    if (!tdn::http_exchange(exchange, &reply, &error)) {
        TDN_FAIL("%s:%u: %s", host, static_cast<unsigned>(port), error.c_str());
        return -1;
    }
    // A successful exchange may still bring an empty or cut reply, so the brackets are looked for
    // again before anything is read.
    const size_t open = reply.find('[');
    if (open == std::string::npos || reply.find(']') == std::string::npos) {
        TDN_FAIL("the reply of %s:%u holds no version between brackets", host, static_cast<unsigned>(port));
        return -1;
    }
    tdn::read_version(reply.c_str() + open, server_version);
    return tdn::compare_versions(server_version, current_version) > 0 ? 1 : 0;
}

// Passing false and a null body makes this the GET form of the check.
int tdn_utils_check_for_new_version_func_v2(const char* host, unsigned short port, const char* path,
                                            const char* user_agent, int* current_version, int* server_version,
                                            unsigned long long wait_ms, int connect_timeout_s, bool flag) {
    return tdn_utils_check_for_new_version_func_v3(host, port, path, user_agent, false, nullptr,
                                                   current_version, server_version, wait_ms,
                                                   connect_timeout_s, flag);
}

// Also a GET, with the last flag fixed to true.
int tdn_utils_check_for_new_version_func(const char* host, unsigned short port, const char* path,
                                         const char* user_agent, int* current_version, int* server_version,
                                         unsigned long long wait_ms, int connect_timeout_s) {
    return tdn_utils_check_for_new_version_func_v3(host, port, path, user_agent, false, nullptr,
                                                   current_version, server_version, wait_ms,
                                                   connect_timeout_s, true);
}

// Asks the configured server about the engine's own version. Without one it returns -1 and opens
// no connection, so `server_version` keeps the caller's values.
int tdn_utils_check_tordane_version(int id, int* server_version) {
    if (!server_version) {
        TDN_FAIL("no place for the server's version");
        return -1;
    }
    std::string host;
    std::uint16_t port = tdn::kVersionCheckPort;
    if (!tdn::own_server(&host, &port)) {
        TDN_FAIL("no version-check server is set; nothing is asked");
        return -1;
    }
    int current[4];
    // A local copy, since the check takes a pointer to non-const ints and should not be handed the
    // engine's own values.
    std::memcpy(current, tdn::facade_values().version, sizeof(current));
    char path[128], agent[128];
    std::snprintf(path, sizeof(path), "/tordane/ver.php?id=%d", id);
    std::snprintf(agent, sizeof(agent), "Tordane-%d.%d.%d.%d", current[0], current[1], current[2],
                  current[3]);
    // Waits 500 ms after the send, and allows 4 seconds to connect and 4 more for the reply.
    return tdn_utils_check_for_new_version_func_v3(host.c_str(), port, path, agent, false, nullptr, current,
                                                   server_version, 500, 4, false);
}
