#pragma once
// The GPU-database service's endpoint: where the submission posts and which pages it opens. Each
// value has a default, except the host name and the test database's prefix, which are not built in:
// without a host nothing is sent. The host program sets them through the environment
// (TDN_GPUDB_SERVER "HOST[:PORT]" and TDN_GPUDB_TEST_PREFIX, from its --gpudb-server and
// --gpudb-test-prefix); a value set here takes their place. Pages are opened by the page opener,
// tdn_utils_open_url unless a test replaces it.

#include <cstdint>
#include <functional>
#include <string>

namespace tdn {

inline constexpr const char* kGpuDbServerVariable = "TDN_GPUDB_SERVER";
inline constexpr const char* kGpuDbTestPrefixVariable = "TDN_GPUDB_TEST_PREFIX";

struct GpuDbEndpoint {
    // The host the connection goes to; empty: no connection.
    std::string host;
    // The domain of the Host line and of the page addresses; empty: the host.
    std::string domain;
    std::uint16_t port = 80;
    // The request line is "POST <test prefix><request path><submit file name> HTTP/1.1".
    std::string request_path = "/gpudb/";
    std::string score_page = "/gpudb/score.php";
    std::string failure_page = "/redirect.php?id=120";
    // The scheme of the page addresses (plain HTTP, as the service speaks it).
    std::string scheme = "http";
    // Put before the request path and the score page for a test submission; empty: a test
    // submission is not sent.
    std::string test_prefix;
    // The exclusive-or key of the report's score token. The token hides the score values from a
    // casual reader; it does not protect them.
    unsigned char score_key = 0x5A;
    // How long a connection is awaited (whole seconds), and the reply after the send, all its
    // pieces together (milliseconds).
    int connect_timeout_s = 5;
    int reply_timeout_ms = 10000;
};

// The endpoint in use: the set one, else the defaults with the environment's host and prefix.
GpuDbEndpoint gpudb_endpoint();
void gpudb_endpoint_set(const GpuDbEndpoint& endpoint);
// Back to unset (the environment is read again).
void gpudb_endpoint_reset();

using GpuDbPageOpener = std::function<void(const char* address)>;
// Replaces the page opener; an empty one restores tdn_utils_open_url.
void gpudb_set_page_opener(GpuDbPageOpener opener);
// Opens the page with the page opener in use.
void gpudb_open_page(const char* address);

}  // namespace tdn
