#pragma once
// How the renderer families reach a renderer: by window id (the window-id rule) or, for the
// `_ptr` forms, as given. A miss is traced as the caller's failure.

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"

namespace tdn {

// The window of the id when it has a renderer; else null.
Window3d* window_with_renderer_or_fail(int window, const CallSite& site = CallSite::current());
// The same for a window that also has a render window, for the operations that need one.
Window3d* window_with_render_window(int window, const CallSite& site = CallSite::current());
// The renderer of that window.
tdc::Renderer* renderer_or_fail(int window, const CallSite& site = CallSite::current());

// Calls `op(renderer)` on the window's renderer; true once called.
template <class Op>
bool on_renderer(int window, Op&& op, const CallSite& site = CallSite::current()) {
    tdc::Renderer* r = renderer_or_fail(window, site);
    if (!r) return false;
    op(*r);
    return true;
}

// The same on a renderer given by a `_ptr` form, unchecked. Null is plain none, not traced: a
// script's entry has traced what it was given instead, if it was anything.
template <class Op>
bool on_renderer_ptr(void* renderer, Op&& op) {
    if (!renderer) return false;
    op(*static_cast<tdc::Renderer*>(renderer));
    return true;
}

}  // namespace tdn
