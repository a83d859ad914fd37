// Downloads over libcurl: one easy handle per call, set up by one function for every form.

#include "tdc/curl.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "os/files.h"
#include "os/socket.h"
#include "tdc/zip.h"

namespace tdc::utils {

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutS = 10;
// A transfer below 1 byte per second for 30 seconds is dropped. This bounds stalls without capping
// the total time of a long download.
constexpr long kLowSpeedBytes = 1, kLowSpeedTimeS = 30;

std::mutex g_name_lock;
std::string g_lib_name;

// Returns false so that callers can report and leave in one statement; a null error discards the
// message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool global_ready() {
    // The static makes concurrent first callers wait for a single initialization. Its result is
    // remembered, so a failure is not retried.
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    return started == CURLE_OK;
}

// The body as it comes, refused past the limit.
struct Body {
    std::string bytes;
    u64 limit = 0;
    // Tells a refusal by take_body apart from other write errors when run() picks its message.
    bool too_long = false;
};

size_t take_body(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    // The chunk is refused whole: with a limit of 10 and 8 bytes held, 3 more are not appended.
    if (body->bytes.size() + n > body->limit) {
        body->too_long = true;
        return 0;  // aborts the transfer
    }
    body->bytes.append(data, n);
    return n;
}

// Under the loopback seam a redirect elsewhere never connects either.
curl_socket_t open_loopback_socket(void*, curlsocktype, curl_sockaddr* address) {
    // curl calls this with the resolved address of each connection, so a host name that resolves
    // elsewhere is refused as well. IPv6 loopback is refused too.
    if (address->family != AF_INET) return CURL_SOCKET_BAD;
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
    if ((ntohl(in->sin_addr.s_addr) >> 24) != 127) return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype, address->protocol);
}

// The URL's scheme checked before anything is set up (curl would say the same, later).
bool url_allowed(const char* url, std::string* error) {
    if (!url || !*url) return fail(error, "no URL");
    CURLU* parsed = curl_url();
    if (!parsed) return fail(error, "out of memory");
    // Without flags curl does not guess a scheme, so a bare host name is refused as not being a
    // URL.
    bool ok = curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    if (!ok) {
        fail(error, std::string("not a URL: ") + url);
    } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               (std::strcmp(scheme, "http") != 0 && std::strcmp(scheme, "https") != 0)) {
        ok = fail(error, std::string("only http and https are fetched: ") + url);
    } else if (os::loopback_only() &&
               (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || !os::is_loopback_host(host))) {
        ok = fail(error, std::string("the host of ") + url + " is not a loopback address");
    }
    // The checks above all fall through to here, so the parsed parts are released on failure too;
    // curl_free accepts null.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return ok;
}

// One transfer of the URL with the safe settings; the body (unless `head`) into `body`.
struct Transfer {
    // Stays open after run() so that the caller can still query the finished transfer; the
    // destructor closes it.
    CURL* handle = nullptr;
    char error_text[CURL_ERROR_SIZE] = {};
    Body body;

    // A copy would clean up the same handle twice, and curl holds pointers to this object's
    // error_text and body.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    Transfer() = default;
    ~Transfer() {
        if (handle) curl_easy_cleanup(handle);
    }

    // Call it once per object, since it stores a new handle without releasing an earlier one.
    bool run(const char* url, bool head, std::string* error) {
        if (!url_allowed(url, error)) return false;
        if (!global_ready()) return fail(error, "libcurl did not start");
        handle = curl_easy_init();
        if (!handle) return fail(error, "libcurl has no handle");
        body.limit = get_data_size_limit();
        curl_easy_setopt(handle, CURLOPT_URL, url);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
        // Keeps curl from using signals for timeouts, which would disturb a program with several
        // threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // url_allowed sees just the first URL, so redirect targets need their own restriction.
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedTimeS);
        // Turns HTTP statuses of 400 and above into failures, so that an error page is not
        // delivered as the body.
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        if (os::loopback_only()) curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, open_loopback_socket);
        if (head) {
            // Sends a HEAD request; without CURLOPT_FILETIME curl would not report the
            // modification time.
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(handle, CURLOPT_FILETIME, 1L);
        } else {
            // A stated length past the limit fails before any byte; the callback bounds the rest.
            curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.limit));
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, take_body);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        }
        const CURLcode done = curl_easy_perform(handle);
        if (done == CURLE_OK) return true;
        // The limit can be hit in two ways: by the length the server states or by the bytes
        // counted in take_body.
        if (body.too_long || done == CURLE_FILESIZE_EXCEEDED)
            return fail(error, std::string(url) + ": the body is longer than the data-size limit");
        return fail(error, std::string(url) + ": " + (error_text[0] ? error_text : curl_easy_strerror(done)));
    }
};

}  // namespace

void curl_set_lib_full_filename(const char* file_name) {
    std::lock_guard<std::mutex> hold(g_name_lock);
    g_lib_name = file_name ? file_name : "";
}

std::string curl_get_lib_full_filename() {
    std::lock_guard<std::mutex> hold(g_name_lock);
    return g_lib_name;
}

// The body is held in memory until the transfer has succeeded, so a failed download does not touch
// the file.
bool curl_download_file(const char* url, const char* file_name, std::string* error) {
    if (!file_name || !*file_name) return fail(error, "no output file name");
    Transfer transfer;
    if (!transfer.run(url, false, error)) return false;
    const std::string& bytes = transfer.body.bytes;
    return os::write_file_replacing(file_name, bytes.data(), bytes.size(), error);
}

// On success the caller owns the block and releases it with curl_free_memory. After a failed
// transfer the pointer is null and the size 0.
bool curl_download_file_in_memory(const char* url, u8** data, u64* size, std::string* error) {
    if (!data || !size) return fail(error, "no place for the data");
    *data = nullptr;
    *size = 0;
    Transfer transfer;
    if (!transfer.run(url, false, error)) return false;
    const std::string& bytes = transfer.body.bytes;
    // The extra byte holds a terminating zero that size does not count; it also makes an empty
    // body yield a real block.
    auto* block = static_cast<u8*>(std::malloc(bytes.size() + 1));
    if (!block) return fail(error, "out of memory");
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    *data = block;
    *size = bytes.size();
    return true;
}

bool curl_free_memory(u8* data) {
    if (!data) return false;
    std::free(data);
    return true;
}

// The text area must hold at least 128 bytes. A missing date is not an error: time is then 0 and
// the text empty, and an unknown length gives size 0.
bool curl_get_file_time_and_size(const char* url, double* time, char* text, long* size, std::string* error) {
    if (!time || !text || !size) return fail(error, "no place for the time or the size");
    Transfer transfer;
    if (!transfer.run(url, true, error)) return false;
    // curl reports -1 for a value the server did not give.
    curl_off_t seconds = -1, length = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_FILETIME_T, &seconds);
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    *time = 0.0;
    text[0] = '\0';
    if (seconds >= 0) {
        *time = static_cast<double>(seconds);
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm utc{};
        if (gmtime_r(&t, &utc)) std::strftime(text, 128, "%Y-%m-%d %H:%M:%S", &utc);
    }
    *size = length > 0 ? static_cast<long>(length) : 0;
    return true;
}

// With capacity 10, a 12-byte body stores its first 10 bytes, sets count to 10 and returns false.
bool curl_get_data(const char* url, char* text, u64 capacity, u64* count, std::string* error) {
    if (count) *count = 0;
    if (!text || capacity == 0) return fail(error, "no text area");
    Transfer transfer;
    if (!transfer.run(url, false, error)) return false;
    const std::string& bytes = transfer.body.bytes;
    const u64 n = bytes.size() < capacity ? bytes.size() : capacity;
    std::memcpy(text, bytes.data(), static_cast<size_t>(n));
    // A body that exactly fills the area succeeds without a terminator, so callers should go by
    // count.
    if (n < capacity) text[n] = '\0';
    if (count) *count = n;
    if (bytes.size() > capacity)
        return fail(error, std::string(url) + ": the body is longer than the " + std::to_string(capacity) +
                               " bytes of the text area");
    return true;
}

}  // namespace tdc::utils
