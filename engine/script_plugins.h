#pragma once
// Management of the kernel's scripting plugins (Lua, Wren, Python).

#include "engine/kernel.h"

namespace tdn {

// Each stops, terminates and unloads the plugin through the core plugin manager and clears the
// kernel's pointer; 0 when the kernel had no such plugin, else the manager's result.
int unload_lua_core_plugin(Kernel* kernel);
int unload_wren_core_plugin(Kernel* kernel);
int unload_python27_plugin(Kernel* kernel);
int unload_python_plugin_version(Kernel* kernel, int major, int minor);
// Gives a window the kernel's scripting plugins (a worker window gets them when it is created).
bool window3d_attach_script_plugins(Kernel* kernel, Window3d* window);
// Clears every window's copy of a plugin that is about to go.
void kernel_forget_script_plugin(Kernel* kernel, KmodScript* plugin);

// Hands the kernel's library prefix to each scripting plugin that exists (Lua, Wren, Python 2.7,
// Python 3.7 to 3.13), which then registers its libraries again; nothing for an empty prefix.
void scene_apply_lib_prefix(Kernel* kernel);
// Stores the Python home of (2, any minor) or (3, 7..13); a null or empty text, or any other
// version, changes nothing.
void set_python_home_dir(Kernel* kernel, const char* directory, int major, int minor);

}  // namespace tdn
