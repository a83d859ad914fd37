#pragma once
// The script passes of a window: each runs the active scripts of its run-mode list that belong to
// the window's layer, in list order, with the window's plugin of each script's language, and
// decides what a failed run (or a script without a plugin) means. They run on the window's frame
// thread and never take a plugin's lock.
//
// Each answers false for a null window and true for an empty list. With quit-at-first-error on,
// the first failure of any pass but TERMINATE makes it answer false at once.
//   INIT         a failure adds "script NAME: TEXT" to its language's message list; with quit off
//                every script of that language family in the window is made inactive, the pass
//                ends and answers true. Scripts without a plugin are skipped.
//   PREFRAME     Lua scripts only; scripts in the errors state are skipped; live-coding clock.
//   FRAME        scripts in the errors state are skipped; live-coding clock.
//   FRAME2, SIZE, TIMER, DRAG_N_DROP
//                a failed script, and one without a plugin, is made inactive. DRAG_N_DROP empties
//                the dropped-file lists when it ends (not when its list is empty).
//   TERMINATE    scripts in the errors state are skipped; failures are ignored; always true.

#include "engine/kernel.h"

namespace tdn {

bool run_init_scripts(Kernel* kernel, Window3d* window);
bool run_preframe_scripts(Kernel* kernel, Window3d* window);
bool run_frame_scripts(Kernel* kernel, Window3d* window);
bool run_frame2_scripts(Kernel* kernel, Window3d* window);
bool run_size_scripts(Kernel* kernel, Window3d* window);
bool run_timer_scripts(Kernel* kernel, Window3d* window);
bool run_drag_n_drop_scripts(Kernel* kernel, Window3d* window);
bool run_terminate_scripts(Kernel* kernel, Window3d* window);

// Creates the window's master Lua state with its Lua plugin and gives it to every script of the
// window's copy. True at once when the window has one; false without a window, without a Lua
// plugin, when the plugin makes no state, or without a registry copy.
bool window3d_init_lua_master_state(Kernel* kernel, Window3d* window);

}  // namespace tdn
