/*
 * Creates, takes, releases and kills script locks by number, all of them kept in the engine's
 * kernel. Creation hands out an index, and acquire and release look that index up again on each
 * call, so a caller never holds the lock object itself. Without a kernel each function returns
 * false before it looks at its arguments.
 */
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "tdn/global_arrays.h"

bool tdn_thread_lock_create(unsigned long long* index) {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    if (!index) return TDN_FAIL("no place for the lock's index");
    *index = kernel->script_thread_locks.create();
    return true;
}

bool tdn_thread_lock_acquire(unsigned long long index) {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    // A reference of our own: killing the list while we wait frees nothing we use.
    std::shared_ptr<tdn::ScriptLock> lock = kernel->script_thread_locks.at(index);
    if (!lock) return TDN_FAIL("there is no script lock %llu", index);
    // The callback lets the wait end without the lock; otherwise a thread could wait forever for a
    // holder that never releases it.
    if (lock->acquire([kernel] { return tdn::kernel_script_wait_ends(kernel); })) return true;
    return TDN_FAIL(
        "script lock %llu was not taken: the engine stops, the script is interrupted or the lock "
        "was killed",
        index);
}

bool tdn_thread_lock_release(unsigned long long index) {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    std::shared_ptr<tdn::ScriptLock> lock = kernel->script_thread_locks.at(index);
    if (!lock) return TDN_FAIL("there is no script lock %llu", index);
    return lock->release() || TDN_FAIL("script lock %llu is not held by this thread", index);
}

bool tdn_thread_lock_kill_all() {
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!kernel) return false;
    tdn::kernel_kill_all_thread_locks(kernel);
    return true;
}
