#pragma once
// What the exported window family shares with the input side.

namespace tdn {

struct Window3d;

// The window's native window: the first word of the host's native window data; null without a
// window or without native window data.
void* window3d_native_window_handle(const Window3d* window);

}  // namespace tdn
