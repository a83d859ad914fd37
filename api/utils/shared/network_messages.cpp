/*
 * Passes texts between threads through the kernel's message queue. Both ways of taking a message,
 * the next one or one by index, share take_message, which moves it into a local string and then
 * copies it to the caller's buffer. Without a kernel the calls return false and trace nothing.
 */
#include <string>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "tdc/text.h"
#include "tdn/thread_utils.h"

namespace {

// Takes the message `take` gives and copies it, terminated, into the caller's buffer.
template <class Take>
bool take_message(char* buffer, unsigned long long len, unsigned long long* length, Take take,
                  const tdn::CallSite& site = tdn::CallSite::current()) {
    // Cleared first, so every failure below reports a length of 0.
    if (length) *length = 0;
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    // Tested before the take, so a call without a usable buffer does not cost a message.
    if (!buffer || len == 0) return tdn::fail_at(site, "no buffer for the message");
    std::string message;
    if (!take(kernel->network_messages, message)) return false;
    // The message has been taken by now, so what does not fit is not put back; the cut is traced,
    // yet the call succeeds.
    const size_t copied = tdc::utils::copy_text_to_caller(buffer, static_cast<size_t>(len), message, true);
    if (copied < message.size())
        tdn::fail_at(site, "a message of %zu characters was cut to the %zu that a buffer of %llu bytes holds",
                     message.size(), copied, len);
    if (length) *length = copied;
    return true;
}

}  // namespace

bool tdn_utils_network_messages_push(const char* text) {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    if (!text) return TDN_FAIL("no message text");
    kernel->network_messages.push(text);
    return true;
}

bool tdn_utils_network_messages_pop(char* buffer, unsigned long long len, unsigned long long* length) {
    // An empty queue gives a plain false with no trace, which suits polling.
    return take_message(buffer, len, length,
                        [](tdn::GuardedQueue<std::string>& q, std::string& out) { return q.pop(out); });
}

bool tdn_utils_network_messages_get_num_(unsigned long long* count) {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    if (count) *count = kernel->network_messages.size();
    return true;
}

bool tdn_utils_network_messages_get_by_index(unsigned long long index, char* buffer, unsigned long long len,
                                             unsigned long long* length) {
    // Captured here so that failures in the lambda and in take_message are both traced under this
    // export.
    const tdn::CallSite site = tdn::CallSite::current();
    auto take = [index, &site](tdn::GuardedQueue<std::string>& q, std::string& out) {
        return q.take_at(static_cast<size_t>(index), out) ||
               tdn::fail_at(site, "there is no message %llu (%zu are queued)", index, q.size());
    };
    return take_message(buffer, len, length, take, site);
}

bool tdn_utils_network_messages_clear() {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    kernel->network_messages.clear();
    return true;
}
