#pragma once
// The plot tests' window: frames of a script with the mouse, its buttons and the wheel.

#include <string>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdc/imgui.h"

namespace gui_plot_test {

class GuiPlotTest : public gui_draw_test::GuiDrawTest {
protected:
    void SetUp() override {
        GuiDrawTest::SetUp();
        id_ = create();
        ASSERT_NE(id_, 0u);
        lua.run("td_imgui.init()");
    }

    // One GUI frame of 640 x 480 with the mouse at x, y: a window without a title bar at 0, 0 of
    // 400 x 300 holding `body`; the values of `results` come back as texts.
    std::string mouse_frame(const std::string& body, const std::string& results, int x, int y, bool left,
                            float wheel = 0.0f) {
        return values("td_imgui.frame_begin_v2(640, 480, " + std::to_string(x) + ", " + std::to_string(y) +
                      ", " + (left ? "true" : "false") + ", false, " + std::to_string(wheel) +
                      ", 0.02) td_imgui.window_begin('w', 0, 0, 400, 300, 1, 1, 0) " + body +
                      " td_imgui.window_end() td_imgui.frame_end() td_imgui.frame_render() return " +
                      (results.empty() ? "nil" : results));
    }

    tdc::u32 id_ = 0;
};

}  // namespace gui_plot_test
