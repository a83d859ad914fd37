#pragma once
// The rule by which the execution functions of include/tdn/script_utils.h pick a window's plugin.

#include "engine/failure_trace.h"
#include "engine/kernel.h"

namespace tdn {

// LUA: the window's Lua plugin; PYTHON_2 and PYTHON_3_8 to PYTHON_3_11: the window's plugin of that
// version; null for other languages, no window or no such plugin.
KmodScript* window3d_get_utility_plugin(Window3d* window, u32 language);
// Runs `length` bytes of zero-terminated text: Lua in the window's master state, the others through
// the plugin's own execution. The plugin's lock is not asked for, so Lua runs only on the thread that
// runs that state, the window's render thread (a script thread's own worker window among them): on
// any other thread nothing runs, and the refusal is traced as the caller's failure.
bool window3d_run_utility_text(Window3d* window, const char* text, u64 length, u32 language,
                               const CallSite& site = CallSite::current());
// Whether the calling thread runs the window's master Lua state; a refusal is traced as above.
bool window3d_lua_runs_here(const Window3d* window, const CallSite& site = CallSite::current());

}  // namespace tdn
