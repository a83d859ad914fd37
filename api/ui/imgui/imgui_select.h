#pragma once
// How the GUI families reach a window's GUI: the window-id rule, then that window's GUI context
// selected on the calling thread. Every export and script entry of the GUI goes through here first.

#include "engine/window3d.h"

namespace tdn {

// The window of the id (0: the current window) with its GUI selected on the calling thread; null,
// leaving the thread's selection as it was, without a kernel or such a window. Not traced: each
// caller says what a missing window means for it.
Window3d* imgui_select_window(u32 id);

}  // namespace tdn
