// The GPU-database service's endpoint settings and the page opener.

#include "api/hardware/gpudb_endpoint.h"

#include <cstdlib>
#include <mutex>

#include "api/utils/data/version_check.h"
#include "engine/failure_trace.h"
#include "tdn/os_services.h"

namespace tdn {

namespace {

// Holds the one endpoint and page opener of the process, shared by the functions below under a
// single lock. A set endpoint wins whole over the environment; without one, the environment is
// read anew at each request.
struct EndpointState {
    std::mutex lock;
    bool set = false;
    GpuDbEndpoint endpoint;
    GpuDbPageOpener opener;
};

EndpointState& state() {
    static EndpointState s;
    return s;
}

}  // namespace

GpuDbEndpoint gpudb_endpoint() {
    EndpointState& s = state();
    {
        std::lock_guard hold(s.lock);
        if (s.set) return s.endpoint;
    }
    // Environment values are not stored, so a later change shows at the next call.
    GpuDbEndpoint e;
    if (const char* server = std::getenv(kGpuDbServerVariable); server && *server) {
        // The same HOST[:PORT] as the version check's server; anything else leaves no host.
        if (!version_check_server_parse(server, &e.host, &e.port)) {
            TDN_FAIL("%s holds \"%s\", which is no HOST[:PORT]; no server is set", kGpuDbServerVariable,
                     server);
            // Clears whatever the parse may have left, so a bad value cannot yield a half-filled
            // endpoint.
            e.host.clear();
            e.port = GpuDbEndpoint{}.port;
        }
    }
    if (const char* prefix = std::getenv(kGpuDbTestPrefixVariable)) e.test_prefix = prefix;
    return e;
}

void gpudb_endpoint_set(const GpuDbEndpoint& endpoint) {
    EndpointState& s = state();
    std::lock_guard hold(s.lock);
    s.set = true;
    s.endpoint = endpoint;
}

// The page opener stays as it is.
void gpudb_endpoint_reset() {
    EndpointState& s = state();
    std::lock_guard hold(s.lock);
    s.set = false;
    s.endpoint = GpuDbEndpoint{};
}

void gpudb_set_page_opener(GpuDbPageOpener opener) {
    EndpointState& s = state();
    std::lock_guard hold(s.lock);
    s.opener = std::move(opener);
}

void gpudb_open_page(const char* address) {
    GpuDbPageOpener opener;
    {
        EndpointState& s = state();
        std::lock_guard hold(s.lock);
        // Copied so that the opener runs without the lock; it may then call gpudb_set_page_opener
        // itself without blocking on a lock already held.
        opener = s.opener;
    }
    if (opener)
        opener(address);
    else
        tdn_utils_open_url(address);
}

}  // namespace tdn
