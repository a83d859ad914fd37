/*
 * Runs script bodies on threads of their own and keeps a record of each until cleanup joins it. A
 * start creates the record, holds the new thread at a gate while it is pinned and listed, then
 * lets the body run. Joining raises the kernel's stop flag, which the pauses and waiting scripts
 * read, and empties the list in rounds until nothing new appears. Suspend and resume find a thread
 * through the same list, so script_lists_lock guards both its contents and the lifetime of the
 * records in it.
 */
#include "engine/script_thread_list.h"

#include <exception>
#include <vector>

#include "engine/kernel.h"
#include "engine/poll_wait.h"
#include "os/thread.h"
#include "scripting/script_interrupt.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdn/utils.h"

namespace tdn {

// The pause keeps the raw kernel pointer and asks for the flag at each call, so the kernel must
// outlive the record. With a null kernel the answer is false.
ScriptThread::ScriptThread(const Kernel* kernel)
    : thread(std::make_unique<os::Thread>()),
      pause([kernel] { return kernel_script_stop_requested(kernel); }) {}
// Defined here because the header only forward-declares os::Thread, and unique_ptr needs the
// complete type to delete it.
ScriptThread::~ScriptThread() = default;

bool kernel_start_script_thread(Kernel* kernel, std::function<void()> body, u64 affinity_mask) {
    if (!kernel || !body) return false;
    auto record = std::make_unique<ScriptThread>(kernel);
    // Stays valid after the record moves into the list: only the owning pointer moves, not the
    // object.
    ScriptThread* self = record.get();
    // The body waits until the thread is pinned: no part of a script may run on another processor.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    const bool started = self->thread->start([self, gate, body = std::move(body)] {
        gate->wait(false, std::memory_order_acquire);
        lua_thread_pause_bind(&self->pause);
        // A throwing body must still reach the store to done below; otherwise the join would poll
        // forever.
        try {
            body();
        } catch (const std::exception& e) {
            Utils::tracef_error("script thread: %s", e.what());
        } catch (...) {
            Utils::tracef_error("script thread: the script ended with an unknown failure.");
        }
        lua_thread_pause_bind(nullptr);
        self->done.store(true, std::memory_order_release);
    });
    if (!started) {
        Utils::tracef_error("script thread: the system refused to start a thread.");
        return false;
    }
    if (affinity_mask && !self->thread->set_affinity(affinity_mask))
        Utils::tracef_warning("script thread: processor mask 0x%llx was refused; the script runs unpinned.",
                              static_cast<unsigned long long>(affinity_mask));
    {
        // Listed before the gate opens, so a script that is already running can be found by its id
        // and by cleanup.
        tdc::ThreadLockGuard guard(kernel->script_lists_lock);
        kernel->app_data->script_threads.push_back(std::move(record));
    }
    gate->store(true, std::memory_order_release);
    gate->notify_one();
    return true;
}

// Waits, without a time limit, for every script thread, including those that script threads
// started while we waited. Freeing what a running script uses is worse than waiting for it.
void kernel_join_script_threads(Kernel* kernel, u32 warn_every_ms) {
    if (!kernel) return;
    kernel->script_stop_requested.store(true, std::memory_order_release);
    for (;;) {
        std::vector<std::unique_ptr<ScriptThread>> threads;
        {
            tdc::ThreadLockGuard guard(kernel->script_lists_lock);
            // Taken out under the lock but waited for without it, since a running script may need
            // the lock to start another thread. If A starts C while A and B are awaited, the
            // second round takes C and the third finds the list empty.
            threads.swap(kernel->app_data->script_threads);
        }
        if (threads.empty()) break;
        for (auto& t : threads) {
            poll_until(
                10, warn_every_ms, [&] { return t->done.load(std::memory_order_acquire); },
                [&](u32 waited_ms) {
                    Utils::tracef_warning(
                        "tdn::Kernel: script thread %u is still running after %u ms; waiting for it to end "
                        "(the stop request is set).",
                        t->thread->id(), waited_ms);
                });
            t->thread->join();
            tdc::journal("kernel.script_thread_joined");
        }
    }
    kernel->script_stop_requested.store(false, std::memory_order_release);
}

bool kernel_script_stop_requested(const Kernel* kernel) {
    return kernel && kernel->script_stop_requested.load(std::memory_order_acquire);
}

void kernel_kill_all_thread_locks(Kernel* kernel) {
    if (!kernel) return;
    // Only its owner could release a held lock: it is killed as it is, and its waiters give up.
    for (auto& l : kernel->script_thread_locks.take_all()) {
        if (l->is_held())
            tdc::LogMgr::get().tracef_warning("tdn::Kernel: a script thread lock was still held by thread %u",
                                              l->owner());
        l->kill();
    }
}

bool kernel_script_wait_ends(const Kernel* kernel) {
    return kernel_script_stop_requested(kernel) || script_interrupt_requested();
}

namespace {

// Runs `fn` on the pause of the running script thread of that id, under the list's lock.
template <class Fn>
u32 with_running_script_thread(Kernel* kernel, u32 thread_id, Fn fn) {
    if (!kernel || !kernel->app_data || thread_id == 0) return kThreadSuspendFailed;
    tdc::ThreadLockGuard guard(kernel->script_lists_lock);
    // Finished threads stay listed until joined, and the system may reuse their ids, hence the
    // test of done. The lock is held through the call so that the record cannot be freed
    // meanwhile. Threads that a join has already taken out are not found.
    for (auto& t : kernel->app_data->script_threads)
        if (t->thread->id() == thread_id && !t->done.load(std::memory_order_acquire)) return fn(t->pause);
    return kThreadSuspendFailed;
}

}  // namespace

u32 kernel_suspend_script_thread(Kernel* kernel, u32 thread_id) {
    return with_running_script_thread(kernel, thread_id, [](LuaThreadPause& p) { return p.suspend(); });
}

u32 kernel_resume_script_thread(Kernel* kernel, u32 thread_id) {
    return with_running_script_thread(kernel, thread_id, [](LuaThreadPause& p) { return p.resume(); });
}

}  // namespace tdn
