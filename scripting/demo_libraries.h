#pragma once
// The record a user demo library's start entry receives (see include/tdn/script_utils.h).

#include "engine/kernel.h"

namespace tdn {

// Three pointer-sized values, in this order: the two native handles the window's render window
// keeps and the native context of the window's renderer (the first value of its native context
// record). Null where the window has none.
struct DylibStartContext {
    void* native_handle = nullptr;
    void* native_window = nullptr;
    void* native_context = nullptr;
};

DylibStartContext dylib_start_context(Window3d* window);

}  // namespace tdn
