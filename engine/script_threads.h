#pragma once
// Running one named script of the scene registry at once: on the calling thread with that
// thread's window, or on a thread of its own, optionally pinned to processors and optionally with
// a worker window that shares a window's render context.
//
// A thread never touches the script record while it runs: it works on a private copy of the
// record's script (in a fresh state of its own when its plugin makes one) and, when it ends,
// writes back under the scene registry's lock the three fields the record then shows: no Lua
// state, its own-state flag set, its compiled flag clear. Lua scripts on a thread can poll the
// global function `script_thread_stop_requested()` (1 while the engine waits for its script
// threads to end, else 0) to end a loop that would otherwise keep shutdown waiting.

#include "engine/kernel.h"
#include "tdn/script.h"

namespace tdn {

// Handed to a script thread, which owns it.
struct ScriptThreadBlock {
    Kernel* kernel = nullptr;
    u32 window_id = 0;  // the window whose plugins the thread uses, or shares a context with; 0: none
    u32 record_id = 0;  // the record the thread writes back to
    Script script;      // the thread's private copy
    u32 affinity_mask = 0;
};

// Finds the first script record of the scene registry with that name (127 characters compared).
// When a window is given the script's Lua state becomes that window's master state. In a thread:
// starts the thread (with a worker window when asked) and answers whether it started. On the
// calling thread: runs the script with the plugin of its language of the kernel's only window, or
// else of the calling thread's window; a Lua script that asks for a state of its own, or a script
// of another language that asks for one and has none, runs in a new one from its plugin, which is
// closed afterwards (the script is then left without a state and not compiled). A plugin without per-run
// states makes none and runs the script as it is; a Lua script without a state does not run. False for a null
// name, an unknown script, and when nothing ran.
bool run_script_in_thread(Kernel* kernel, const char* name, Window3d* window, bool in_thread,
                          bool worker_window, u32 affinity_mask);

// The two thread bodies. The first makes a worker window for the thread from the block's window,
// runs the script with the worker's plugins and kills the worker again; the second uses the
// block's window's plugins and does nothing without a window.
void script_thread_proc_window(ScriptThreadBlock& block);
void script_thread_proc(ScriptThreadBlock& block);

}  // namespace tdn
