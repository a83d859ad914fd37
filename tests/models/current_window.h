#pragma once
// The window's render window created and current on the calling thread, so that its renderer
// makes buffers.

#include <gtest/gtest.h>

#include "engine/window3d.h"

namespace models_test {

inline void make_current(tdn::Window3d* w) {
    tdc::RenderWindowData data;
    data.width = data.height = 16;
    ASSERT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
    ASSERT_TRUE(w->renderer->make_current(w->render_window, true));
}

}  // namespace models_test
