#pragma once
// The window and renderer that an exported renderer function works on: the window by the
// window-id rule, which must have a renderer; a miss is traced as the caller's failure.

#include "engine/failure_trace.h"
#include "engine/window3d.h"

namespace tdn {

inline Window3d* window_with_renderer(int window, const CallSite& site = CallSite::current()) {
    Window3d* w = window3d_or_fail(static_cast<u32>(window), site);
    if (w && !w->renderer) {
        fail_at(site, "window %u has no renderer", w->id);
        return nullptr;
    }
    return w;
}

// Its renderer alone.
inline tdc::Renderer* window_renderer(int window, const CallSite& site = CallSite::current()) {
    Window3d* w = window_with_renderer(window, site);
    return w ? w->renderer : nullptr;
}

}  // namespace tdn
