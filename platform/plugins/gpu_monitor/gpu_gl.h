#pragma once
// The OpenGL context current on the calling thread, reached through the EGL library that the
// program already has loaded (the plugin loads no graphics library of its own). Without a current
// context every query answers its "none" value.

#include <cstdint>

namespace gpu_monitor::gl {

// Null without a context.
const char* vendor();
// Empty without a context.
const char* renderer();
const char* version();
std::uint64_t extension_count();
// Null past the count.
const char* extension(std::uint64_t index);
// The capability's values into the non-null outputs (tdc/gpu_monitor.h lists the names); unknown
// names and no context leave them untouched.
void capability(const char* name, int* a, int* b, int* c, int* d);

}  // namespace gpu_monitor::gl
