// The GPU-data submission: the report posted in one HTTP exchange, the service's bracketed answer
// read, the outcome traced and its page opened.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "api/hardware/gpudb.h"
#include "api/hardware/gpudb_endpoint.h"
#include "api/hardware/gpudb_report.h"
#include "api/utils/data/gpudb_settings.h"
#include "api/utils/data/http_exchange.h"
#include "engine/failure_trace.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Sends the GPU data report and turns the service's reply into a trace and at most one opened
// page. The shared settings carry the state between the steps: the builder fills report_buffer,
// gpudb_http_post sends it and leaves its result in score_page_param, in result_message or in its
// return value, and gpudb_submit decides the outcome from these. One lock is held through the
// whole submission, so a second one cannot overwrite them. The result fields must be cleared
// before the post, and the buffer is freed after it.
constexpr size_t kRequestBytes = 32768;
constexpr size_t kReplyLimit = 16384;
constexpr size_t kAnswerLimit = 255;
// The 255 characters of the longest accepted answer less the 4 of "MSG=" leave 251.
constexpr size_t kMessageLimit = 251;
constexpr size_t kScorePageParamLimit = 127;
constexpr size_t kPageBytes = 256;

std::mutex& submission_lock() {
    static std::mutex lock;
    return lock;
}

// The query of a page address: the answer can only be that one page's query.
std::string query_escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // "%" is kept so that escapes already in the answer are not encoded twice, "&" and "=" so
        // that its parameters stay apart: "12&p=a b" becomes "12&p=a%20b".
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::strchr("&=-_.~%", c) != nullptr;
        // strchr also matches its text's terminator, so a zero byte counts as kept; the test of c
        // sends it to the escape instead.
        if (kept && c) {
            out += c;
        } else {
            char hex[4];
            // Without the unsigned char step a byte such as 0xE9 could be sign-extended to
            // FFFFFFE9; "%E9" and its terminator just fill hex.
            std::snprintf(hex, sizeof(hex), "%%%.2X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += hex;
        }
    }
    return out;
}

// "scheme://domain[:port]path[?query]", or empty (traced) when it would not fit its 256 bytes.
std::string page_address(const GpuDbEndpoint& e, const std::string& path, const std::string& query) {
    std::string address = e.scheme + "://" + (e.domain.empty() ? e.host : e.domain);
    if (e.port != 80) address += ":" + std::to_string(e.port);
    address += path;
    if (!query.empty()) address += (path.find('?') == std::string::npos ? "?" : "&") + query;
    // 255 characters pass and 256 do not, which leaves room for a terminator.
    if (address.size() >= kPageBytes) {
        TDN_FAIL("the page address of %zu characters does not fit %zu bytes; it is not opened",
                 address.size(), kPageBytes);
        return {};
    }
    return address;
}

// The number at the start of the answer as strtol reads it, held to int's range.
int leading_number(const std::string& answer) {
    // Text without a leading number gives 0, which gpudb_submit does not take as an ID;
    // "5000000000" is held to 2147483647.
    const long long v = std::strtoll(answer.c_str(), nullptr, 10);
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(v);
}

// Clears the whole field, then copies at most N - 1 characters, so the field ends in a zero byte
// even when the text is cut.
template <size_t N>
void copy_field(char (&field)[N], const std::string& text, size_t limit) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min({text.size(), limit, N - 1}));
}

}  // namespace

// Returns a positive submit ID, 0 when score_page_param was filled, and -1 when nothing was sent,
// no usable answer came or the answer was a message. An answer without a number also gives 0, so
// the caller must look at the settings' fields as well.
int gpudb_http_post() {
    GpuDbSettings& s = gpudb_settings();
    if (!s.report_buffer) return -1;
    const GpuDbEndpoint e = gpudb_endpoint();
    if (e.host.empty()) {
        Utils::tracef_debug("No GPU-database server is set (--gpudb-server): the report is not sent.");
        return -1;
    }
    // Without this stop a test report would go to the path without a prefix, the one ordinary
    // reports use.
    if (s.use_test_db && e.test_prefix.empty()) {
        Utils::tracef_debug(
            "No test-database prefix is set (--gpudb-test-prefix): the test report is not sent.");
        return -1;
    }
    const size_t report_length = strnlen(s.report_buffer, kGpuDbReportBytes);
    const std::string path =
        (s.use_test_db ? e.test_prefix : std::string()) + e.request_path + s.submit_file_name;
    HttpExchange exchange;
    exchange.request = "POST " + path + " HTTP/1.1\r\nHost: " + (e.domain.empty() ? e.host : e.domain) +
                       "\r\nUser-Agent: " + s.http_user_agent +
                       "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(report_length) + "\r\n\r\n";
    // Header and report share one limit: with a 200-byte header a report of 32567 bytes passes and
    // one of 32568 does not, though it fits its own buffer.
    if (exchange.request.size() + report_length >= kRequestBytes) {
        Utils::tracef_error("The GPU data report is too long.");
        return -1;
    }
    exchange.request.append(s.report_buffer, report_length);
    // The connection goes to host, while the Host header names domain when one is set.
    exchange.host = e.host;
    exchange.port = e.port;
    exchange.connect_timeout_s = e.connect_timeout_s < 1 ? 1 : e.connect_timeout_s;
    exchange.reply_timeout_ms = e.reply_timeout_ms < 1 ? 1 : e.reply_timeout_ms;
    exchange.limit = kReplyLimit;
    std::string reply, error;
    if (!http_exchange(exchange, &reply, &error)) {
        Utils::tracef_debug("GPU database %s:%u: %s", e.host.c_str(), static_cast<unsigned>(e.port),
                            error.c_str());
        return -1;
    }
    // The reply is read as text: up to its first zero byte.
    reply.resize(strnlen(reply.c_str(), reply.size()));
    const size_t open = reply.find('[');
    if (open == std::string::npos) return -1;
    const size_t close = reply.find(']', open + 1);
    if (close == std::string::npos || close - open - 1 > kAnswerLimit) return -1;
    const std::string answer = reply.substr(open + 1, close - open - 1);
    // A bare "MSG=" is not a message; it falls through to leading_number and gives 0.
    if (answer.size() > 4 && answer.compare(0, 4, "MSG=") == 0) {
        copy_field(s.result_message, answer.substr(4), kMessageLimit);
        return -1;
    }
    // An answer such as "123&p=7" is kept whole, up to 127 characters, because it becomes the
    // value of "which=" in the page address.
    if (answer.find("&p") != std::string::npos) {
        copy_field(s.score_page_param, answer, kScorePageParamLimit);
        return 0;
    }
    return leading_number(answer);
}

bool gpudb_submit(tdc::GpuMonitor* gpu_monitor, tdc::ComputeLayerPlugin* opencl) {
    std::lock_guard hold(submission_lock());
    GpuDbSettings& s = gpudb_settings();
    if (!s.submit_file_name[0]) {
        Utils::tracef_error("Invalid submit filename on Vantorel server.");
        return false;
    }
    // Both go into the request as they stand: a line break would add lines of the caller's making.
    if (std::strchr(s.submit_file_name, ' ') || http_text_has_control(s.submit_file_name)) {
        Utils::tracef_error(
            "The GPU-database submit file name holds a space or a control character; nothing is sent.");
        return false;
    }
    if (http_text_has_control(s.http_user_agent)) {
        Utils::tracef_error("The GPU-database user agent holds a control character; nothing is sent.");
        return false;
    }
    if (!gpu_monitor) return TDN_FAIL("no GPU-monitor plugin is loaded");
    Utils::tracef("Submitting GPU data to Vantorel server...");
    // A result left by an earlier submission would otherwise be taken for this one's, since the
    // fields are tested before the failure branch.
    std::memset(s.score_page_param, 0, sizeof(s.score_page_param));
    std::memset(s.result_message, 0, sizeof(s.result_message));
    // A failed build leaves report_buffer null; gpudb_http_post then returns -1 and the failure
    // branch below runs.
    gpudb_build_report(gpu_monitor, opencl);
    const int status = gpudb_http_post();

    const GpuDbEndpoint e = gpudb_endpoint();
    const std::string score_page = (s.use_test_db ? e.test_prefix : std::string()) + e.score_page;
    std::string page;
    bool succeeded = true;
    // This test comes first because the status is 0 when the parameter is filled.
    if (s.score_page_param[0]) {
        page = page_address(e, score_page, "which=" + query_escape(s.score_page_param));
    } else if (status > 0) {
        Utils::tracef("GPU database submit ID: %d", status);
        page = page_address(e, score_page, "which=" + std::to_string(status));
    } else if (s.result_message[0]) {
        // The service's text is passed as an argument, so a "%" in it is not read as a format
        // directive.
        Utils::tracef("%s", s.result_message);
    } else {
        Utils::tracef_error("Submission to GPU database failed - unknown error.");
        succeeded = false;
        if (s.failure_url[0])
            page.assign(s.failure_url, strnlen(s.failure_url, sizeof(s.failure_url) - 1));
        else if (!e.host.empty())  // the default failure page lies on the service's server
            page = page_address(e, e.failure_page, {});
    }
    if (!page.empty()) gpudb_open_page(page.c_str());
    // The builder allocates a fresh buffer for each report, so this one is released whatever the
    // outcome.
    delete[] s.report_buffer;
    s.report_buffer = nullptr;
    if (succeeded) Utils::tracef("GPU database submission OK.");
    return true;
}

}  // namespace tdn
