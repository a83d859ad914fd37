#pragma once
// What the engine's benchmarks share: one started engine whose renderer file makes recording
// renderers, and a window on it.

#include <string>

#include "tdc/types.h"
#include "tdn/app_engine.h"

namespace tdn {
class Kernel;
}

namespace bench {

// The renderer file name that the engine resolves to a recording renderer.
inline constexpr const char* kNullFile = "null_renderer.so";

tdn::AppEngine& engine();
tdn::Kernel& kernel();
// A window on the recording renderer, 64x64; 0 when none could be made.
tdc::u32 new_null_window();
// A field of /proc/self/status in kB (VmRSS, VmHWM).
long status_kb(const char* field);

}  // namespace bench
