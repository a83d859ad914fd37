#pragma once
// The script passes of a window's frame and of its shutdown.

#include "engine/kernel.h"

namespace tdn {

// The TERMINATE pass: runs the window's TERMINATE scripts, ignoring their failures. False for a
// null window.
bool run_terminate_scripts(Kernel* kernel, Window3d* window);

}  // namespace tdn
