#pragma once
// A window of the core OpenGL renderer for benchmarks, current on this thread with its framebuffer
// bound, as a frame has it.

#include "gl_renderer.h"

struct BenchGlWindow {
    tdc::GlRenderer renderer;
    tdc::RenderWindow* window = nullptr;
    bool ok = false;
    BenchGlWindow(tdc::u32 width, tdc::u32 height) {
        if (!renderer.init()) return;
        window = renderer.render_window_obtain();
        tdc::RenderWindowData data;
        data.width = width;
        data.height = height;
        ok = renderer.render_window_create(window, data, nullptr) && renderer.make_current(window, true);
        if (ok) renderer.frame_begin(renderer.get_default_gpu(), window);
    }
    ~BenchGlWindow() {
        if (!window) return;
        renderer.make_current(window, false);
        renderer.render_window_dispose_final(window);
        renderer.render_window_dispose(window);
    }
    BenchGlWindow(const BenchGlWindow&) = delete;
    BenchGlWindow& operator=(const BenchGlWindow&) = delete;
};
