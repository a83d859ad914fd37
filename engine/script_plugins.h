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

}  // namespace tdn
