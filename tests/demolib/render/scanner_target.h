#pragma once
// A render target of an OpenGL window cleared to grey, with some pixels set to another colour
// (a one-pixel scissored clear each), for the artifact scanner's plugin file.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gl_functions.h"
#include "tdc/pixel_format.h"
#include "tdc/renderer.h"

namespace scanner_test {

inline constexpr int kSide = 16;

inline tdc::GpuRenderTarget* make_target(tdc::Renderer* r, tdc::RendererGpu* gpu, tdc::u32 side = kSide,
                                         tdc::PIXEL_FORMAT format = tdc::PF_R8G8B8A8) {
    return r->render_target_create(gpu, side, side, format, 1, false, false, false, 0, false);
}

// Grey, then each (x, y) in the colour.
inline void paint(tdc::Renderer* r, tdc::GpuRenderTarget* target,
                  const std::vector<std::pair<int, int>>& spots, const float* rgb) {
    ASSERT_TRUE(r->render_target_bind(target));
    r->render_target_clear_color_buffer(target, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    gl->glEnable(GL_SCISSOR_TEST);
    for (const auto& [x, y] : spots) {
        gl->glScissor(x, y, 1, 1);
        gl->glClearColor(rgb[0], rgb[1], rgb[2], 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glFinish();
    ASSERT_TRUE(r->render_target_unbind(target));
}

}  // namespace scanner_test
