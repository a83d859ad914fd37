#pragma once
// Script compilation for a window, the queue of script source updates, and the host's queued
// script commands.
//
// Threads: the window compile runs on the host thread that compiles the window. Updates are queued
// from any thread under Kernel::script_update_lock and commands under KernelAppData::command_lock;
// a window's frame takes each queue whole under its lock and works on it after releasing it, so
// that nothing a script or command does runs under those locks.

#include "engine/kernel.h"

namespace tdn {

class ScriptRecord;

// Makes sure the window has a plugin for every language the scene's scripts use (its own Lua
// plugin, the kernel's Wren plugin, the Python plugins loaded on demand), relabels PYTHON_3
// scripts to the loaded Python 3 version, loads missing sources and compiles every script of the
// window's layer (layer-0 scripts go to the scene's first window) that is not compiled yet. The
// scene holder defaults to the kernel's. True when no compile failed, also when there was nothing
// to compile (no scripts, only ZOMBIE ones, or all compiled before: "number of compiled scripts: 0"
// at info level); false without a window or a scene registry, and when no script was compiled
// because those to compile found no plugin of their language.
bool scene_compile_window_scripts(Kernel* kernel, Scene3d* scene, Window3d* window);
// Loads the record's source when it has none and compiles it with the plugin; a compile error
// goes to the Lua list for a plugin named "Lua...", else to the other-languages list, as
// "script NAME: TEXT". False for a missing record or plugin.
bool scene_compile_script(Kernel* kernel, ScriptRecord* record, KmodScript* plugin);

// Queues a new source for the script with this id. A script the scene registry knows keeps its
// language and run mode (the arguments are then ignored); updates of one id before a frame applies
// them keep the last non-empty text. False without a kernel or for a null text.
bool script_queue_update(Kernel* kernel, u32 script_id, const char* text, SCRIPT_LANGUAGE language,
                         SCRIPT_RUN_MODE run_mode);
// The window's frame applies every queued update: a script of its copy takes the new source (and
// compiles it at its next run); an unknown id becomes a new script record named after it, in the
// scene registry and in the window's copy.
void script_apply_queued_updates(Kernel* kernel, Window3d* window);

// Empties both queues, each under its lock: the kernel's cleanup.
void script_clear_queues(Kernel* kernel);

// Queues a command of the host (a copy of the text). False without a kernel or for a null text.
bool script_queue_command(Kernel* kernel, const char* text, u32 language);
// The window's frame runs every queued command once with the window's plugins, by language: Lua
// in the state of the first script of the window that has one (else the plugin's master state),
// PYTHON_3 with the first Python 3 plugin from 3.13 down that accepts it, the versioned languages
// with their plugin; Wren and other languages are dropped. Results are not reported; always true.
// Without a window the queue is left for another.
bool script_run_command_queue(Kernel* kernel, Window3d* window);
// Queues a call of the Lua global function `name` in the master state of the window whose frame
// runs the queue next: the host's thread never enters a state a render thread may be running.
// False without a kernel or for a null name.
bool script_queue_global_call(Kernel* kernel, const char* name, bool check_only);
// Compiles the text without running it, with the first window that is no worker window: Lua with
// its Lua plugin; the Python 3 languages with the first of its Python 3 plugins, 3.13 down to 3.7,
// that compiles it. False for any other language, without such a window or plugin.
bool script_check_command(Kernel* kernel, const char* text, u32 language);

}  // namespace tdn
