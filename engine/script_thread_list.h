#pragma once
// The script threads the kernel waits for, and the thread locks that scripts create.
//
// A script thread is listed under Kernel::script_lists_lock when it starts and stays listed until
// the kernel's cleanup (or its destruction) joins it. The thread locks guard themselves
// (engine/script_locks.h).

#include <atomic>
#include <functional>
#include <memory>

#include "engine/script_locks.h"
#include "scripting/lua/lua_interrupt.h"
#include "tdc/thread.h"
#include "tdc/types.h"

namespace os {
class Thread;
}

namespace tdn {

class Kernel;

// A script's own thread. `done` is set when its body has returned, so that cleanup can tell a
// thread that is still running while it waits for it. `pause` suspends the Lua it runs; the engine's
// stop request lets a suspended thread go on.
struct ScriptThread {
    explicit ScriptThread(const Kernel* kernel = nullptr);
    ~ScriptThread();
    std::unique_ptr<os::Thread> thread;
    std::atomic<bool> done{false};
    LuaThreadPause pause;
};

using ScriptThreadLockList = ScriptLockList;

// Runs a script body on a thread of its own, kept in the script-thread list until cleanup joins it.
// A non-zero affinity mask pins the thread before the body starts; a mask the system refuses is
// traced and the body runs unpinned.
bool kernel_start_script_thread(Kernel* kernel, std::function<void()> body, tdc::u64 affinity_mask);
// Waits, without a time limit, for every script thread. Meanwhile the stop request is raised and a
// warning is traced every `warn_every_ms` (0: never) while a thread is still running.
void kernel_join_script_threads(Kernel* kernel, tdc::u32 warn_every_ms = 2000);
// Whether cleanup is waiting for the script threads to end; false without a kernel.
bool kernel_script_stop_requested(const Kernel* kernel);
// Kills every script thread lock and empties the list; one that a thread holds is traced and killed
// as it is (its waiters give up; the lock goes with the last of them).
void kernel_kill_all_thread_locks(Kernel* kernel);
// Whether a thread that waits for a script (a script lock, a sleep) should give up: the engine's
// stop request or a script interrupt stands.
bool kernel_script_wait_ends(const Kernel* kernel);

// Suspension of a running script thread, named by its thread id (os::current_thread_id on it): the
// previous suspend count, or 0xFFFFFFFF when no script thread of that id is running.
inline constexpr tdc::u32 kThreadSuspendFailed = 0xFFFFFFFFu;
tdc::u32 kernel_suspend_script_thread(Kernel* kernel, tdc::u32 thread_id);
tdc::u32 kernel_resume_script_thread(Kernel* kernel, tdc::u32 thread_id);

}  // namespace tdn
