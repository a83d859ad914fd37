#pragma once
// The scripting plugins: the Lua and Wren core plugins, Python plugins loaded from their files, the
// copies that windows hold, the library prefix, the Python homes and paths, and unloading.
//
// Lifetimes. The core plugin manager owns every scripting plugin; the kernel, the windows and the
// process-wide Python 3 table only point to them. Every unload goes through
// kernel_forget_script_plugin first, so that no kernel pointer, window copy (nor the master state
// a window took from that plugin) or process-wide pointer outlives the plugin.
// - Lua: each window gets a Lua core plugin of its own at its first window compile and keeps it;
//   the kernel keeps the first one made. The window Lua plugins go at kernel cleanup, once the
//   records that point into their states are gone.
// - Wren: one plugin, the kernel's, which every window uses.
// - Python: one per version on the kernel; the Python 3 versions also process-wide, shared by
//   every kernel until the version is unloaded.
//
// The kernel's pointers change under Kernel::plugin_lock; windows' copies under the window-list
// lock.

#include "engine/kernel.h"

namespace tdn {

// The window slot of a script language (0 Lua, 1 Wren, 2 Python 2.7, 3..9 Python 3.7..3.13);
// -1 for PYTHON_3 and anything else, which have no plugin of their own.
int script_plugin_slot(u32 language);
// The window's plugin of the language, or null.
KmodScript* window3d_get_script_plugin(Window3d* window, u32 language);
// Gives the window that plugin for the language; nothing for a language without a slot.
void window3d_set_script_plugin(Kernel* kernel, Window3d* window, u32 language, KmodScript* plugin);

// Version addressing: (2, any minor) is Python 2.7, (3, 7) to (3, 13) those versions; any other
// version addresses nothing (null on get, no change on set).
KmodScript* kernel_get_python_plugin(Kernel* kernel, int major, int minor);
void kernel_set_python_plugin(Kernel* kernel, KmodScript* plugin, int major, int minor);
// The process-wide Python 3 plugins (minor 7 to 13), null for other minors.
KmodScript* process_python3_plugin(int minor);
void set_process_python3_plugin(int minor, KmodScript* plugin);

// Make a core plugin with the prefix, insert it into the core plugin manager, initialise and start
// it. A plugin whose start failed is returned too (with a warning); its operations then fail. Null
// only when no plugin can be made: the Wren core plugin is not built into this engine yet.
KmodScript* create_lua_core_plugin(Kernel* kernel, const char* prefix);
KmodScript* create_wren_core_plugin(Kernel* kernel, const char* prefix);

// A window without a Lua plugin gets a new one with the kernel's prefix, which the kernel keeps
// too when it has none; a window that has one keeps it. The window's (possibly new) plugin.
KmodScript* window3d_ensure_lua_plugin(Kernel* kernel, Window3d* window);
// The window gets the kernel's Wren plugin, which is made first when the kernel has none.
KmodScript* window3d_ensure_wren_plugin(Kernel* kernel, Window3d* window);
// Gives a window (a worker window when it is created) the kernel's scripting plugins, making the
// Lua and Wren core plugins for the kernel when it has none. False without a window.
bool window3d_attach_script_plugins(Kernel* kernel, Window3d* window);

// Hands the kernel's library prefix to each kernel plugin that exists (Lua, Wren, Python 2.7,
// Python 3.7 to 3.13), which then registers its libraries again; nothing for an empty prefix.
void scene_apply_lib_prefix(Kernel* kernel);

// Loads a Python plugin file. A plugin that is not a scripting plugin is unloaded again (warning)
// and null returned. A plugin named after a Python version gets that version's home and path. The
// caller keeps, initialises and starts it.
KmodScript* load_python_plugin(Kernel* kernel, const char* file_name);
// Stores the Python home of (2, any minor) or (3, 7..13), the path of (3, 7..13) only; a null or
// empty text, or any other version, changes nothing.
void set_python_home_dir(Kernel* kernel, const char* directory, int major, int minor);
void set_python_path(Kernel* kernel, const char* path, int major, int minor);
// The stored home and path of a version; empty for versions that have none.
const std::string& kernel_python_home(Kernel* kernel, int major, int minor);
const std::string& kernel_python_path(Kernel* kernel, int major, int minor);

// Each stops, terminates and unloads the kernel's plugin through the core plugin manager after
// forgetting it everywhere; 0 when the kernel had no such plugin, else the manager's result.
int unload_lua_core_plugin(Kernel* kernel);
int unload_wren_core_plugin(Kernel* kernel);
int unload_python27_plugin(Kernel* kernel);
int unload_python_plugin_version(Kernel* kernel, int major, int minor);
// The window Lua plugins that are still loaded.
void unload_window_lua_plugins(Kernel* kernel);
// The seven process-wide Python 3 plugins.
void unload_process_python_plugins(Kernel* kernel);
// Clears every pointer to a plugin that is about to go: the kernel's, the window Lua list, the
// process-wide table, and every window's copy together with the master state the window took
// from it.
void kernel_forget_script_plugin(Kernel* kernel, KmodScript* plugin);

}  // namespace tdn
