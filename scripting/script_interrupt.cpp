#include "scripting/script_interrupt.h"

#include <atomic>

namespace tdn {

namespace {

std::atomic<bool> g_requested{false};
std::atomic<unsigned> g_requests{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "a signal handler makes requests");

}  // namespace

void script_interrupt_request() {
    // The flag first: whoever sees the count grow finds the request standing.
    g_requested.store(true);
    g_requests.fetch_add(1);
}

void script_interrupt_clear() { g_requested.store(false); }

bool script_interrupt_requested() { return g_requested.load(); }

unsigned script_interrupt_request_count() { return g_requests.load(); }

}  // namespace tdn
