// Thread control on this platform: handles name records of the os layer's table, affinity pins
// through it, and suspension reaches only the engine's script threads (engine/script_thread_list.h),
// which stop at their next Lua instruction. No thread is ever stopped or ended from outside by the
// system: that could leave it inside an allocator or holding a lock.

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "os/thread.h"
#include "tdn/thread_utils.h"

namespace {

using tdn::kThreadSuspendFailed;

// The previous count to `count`, or the failure count, traced, for a handle that names no running
// script thread.
template <class Step>
bool suspension(void* thread, unsigned int* count, Step step,
                const tdn::CallSite& site = tdn::CallSite::current()) {
    const u32 id = os::thread_handle_id(thread);
    const u32 previous = id ? step(tdn::engine_kernel(), id) : kThreadSuspendFailed;
    if (previous == kThreadSuspendFailed)
        tdn::fail_at(site, "handle %p names no running script thread of the engine", thread);
    if (count) *count = previous;
    return true;
}

}  // namespace

bool tdn_utils_set_thread_affinity_mask(unsigned int mask) {
    return os::set_current_thread_affinity(mask) || TDN_FAIL("the system refused processor mask 0x%x", mask);
}

bool tdn_utils_set_thread_affinity_mask_v2(void* thread, unsigned int mask) {
    if (!os::thread_handle_id(thread)) return TDN_FAIL("handle %p names no thread", thread);
    return os::set_thread_affinity(thread, mask) ||
           TDN_FAIL("processor mask 0x%x was refused, or the thread of handle %p has ended", mask, thread);
}

void* tdn_utils_get_thread_handle() {
    void* handle = os::current_thread_handle();
    if (!handle) TDN_FAIL("no handle could be made for this thread");
    return handle;
}

bool tdn_utils_get_thread_id(int* id) {
    if (!id) return TDN_FAIL("no place for the id");
    *id = static_cast<int>(os::current_thread_id());
    return true;
}

bool tdn_utils_suspend_thread(void* thread, unsigned int* count) {
    return suspension(thread, count, tdn::kernel_suspend_script_thread);
}

bool tdn_utils_resume_thread(void* thread, unsigned int* count) {
    return suspension(thread, count, tdn::kernel_resume_script_thread);
}

bool tdn_utils_terminate_thread(void* thread, unsigned int exit_code) {
    return TDN_FAIL(
        "threads are not ended from outside here (handle %p, exit code %u); a script thread ends "
        "when its script returns or at the engine's stop",
        thread, exit_code);
}
