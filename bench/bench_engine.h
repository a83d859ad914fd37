#pragma once
// What the engine's benchmarks share: one started engine whose renderer file makes recording
// renderers, and a window on it.

#include <string>

#include "tdc/types.h"
#include "tdn/app_engine.h"

struct ImGuiContext;
namespace benchmark {
class State;
}
namespace tdn {
class Kernel;
}

namespace bench {

// The renderer file name that the engine resolves to a recording renderer.
inline constexpr const char* kNullFile = "null_renderer.so";

tdn::AppEngine& engine();
tdn::Kernel& kernel();
// A window on the recording renderer, 64x64, which closes the one made by the call before; 0 when
// none could be made.
tdc::u32 new_null_window();
// Runs `frame` (a Lua chunk, compiled once) in each iteration after `setup`, on a new engine window
// of the recording renderer with the td_ libraries (gui_bench.cpp).
void lua_frames(benchmark::State& state, const std::string& setup, const std::string& frame);
// An ImGui context of its own with the default font built, 1280 x 720, not made current
// (gui_bench.cpp).
ImGuiContext* direct_context();
// A field of /proc/self/status in kB (VmRSS, VmHWM).
long status_kb(const char* field);
// The number of operator new calls this thread has made (allocation_count.cpp).
tdc::u64 allocations();

}  // namespace bench
