#pragma once
// The script threads the kernel waits for, and the thread locks that scripts create.
//
// A script thread is listed under Kernel::script_lists_lock when it starts and stays listed until
// the kernel's cleanup (or its destruction) joins it. The thread locks guard themselves.

#include <atomic>
#include <functional>
#include <memory>

#include "engine/owned_list.h"
#include "tdc/thread.h"
#include "tdc/types.h"

namespace os {
class Thread;
}

namespace tdn {

class Kernel;

// A script's own thread. `done` is set when its body has returned, so that cleanup can tell a
// thread that is still running while it waits for it.
struct ScriptThread {
    ScriptThread();
    ~ScriptThread();
    std::unique_ptr<os::Thread> thread;
    std::atomic<bool> done{false};
};

using ScriptThreadLockList = OwnedList<tdc::ThreadLock>;

// Runs a script body on a thread of its own, kept in the script-thread list until cleanup joins it.
// A non-zero affinity mask pins the thread before the body starts; a mask the system refuses is
// traced and the body runs unpinned.
bool kernel_start_script_thread(Kernel* kernel, std::function<void()> body, tdc::u64 affinity_mask);
// Waits, without a time limit, for every script thread. Meanwhile the stop request is raised and a
// warning is traced every `warn_every_ms` (0: never) while a thread is still running.
void kernel_join_script_threads(Kernel* kernel, tdc::u32 warn_every_ms = 2000);
// Whether cleanup is waiting for the script threads to end; false without a kernel.
bool kernel_script_stop_requested(const Kernel* kernel);
// Destroys every script thread lock; one that a thread left held is traced and destroyed as it is.
void kernel_kill_all_thread_locks(Kernel* kernel);

}  // namespace tdn
