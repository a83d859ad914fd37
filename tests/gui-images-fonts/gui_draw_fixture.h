#pragma once
// The draw-list and font tests' window: the misuse fixture of the layout tests, frames run from a
// script, and what the tests read of the drawn batch (vertices of one colour, by list).

#include <cmath>
#include <string>
#include <vector>

#include "gui/layout/gui_layout_fixture.h"

namespace gui_draw_test {

// Colours as the GUI packs them: red in the low byte, alpha in the high one.
inline constexpr tdc::u32 kRed = 0xff0000ffu;
inline constexpr tdc::u32 kGreen = 0xff00ff00u;
inline constexpr tdc::u32 kBlue = 0xffff0000u;

inline constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GuiDrawTest : public gui_layout_test::GuiMisuseTest {
protected:
    // One GUI frame of 640 x 480: a window without a title bar at 0, 0 of 400 x 300 holding `body`;
    // the values of `results` come back as texts.
    std::string frame(const std::string& body, const std::string& results = "", int x = 0, int y = 0,
                      bool left = false) {
        return values(frame_code(body, x, y, left) + " return " + (results.empty() ? "nil" : results));
    }
    static std::string frame_code(const std::string& body, int x = 0, int y = 0, bool left = false) {
        return "td_imgui.frame_begin_v2(640, 480, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
               (left ? "true" : "false") +
               ", false, 0, 0.02) td_imgui.window_begin('w', 0, 0, 400, 300, 1, 1, 0) " + body +
               " td_imgui.window_end() td_imgui.frame_end() td_imgui.frame_render()";
    }

    // The last drawn batch of the window.
    tdc::OverlayBatch drawn(tdc::u32 id) {
        tdc::OverlayBatch batch;
        EXPECT_TRUE(renderer_of(id)->last_overlay(&batch));
        return batch;
    }

    // The vertices of that colour in each list of the batch.
    static std::vector<std::vector<tdc::OverlayVertex>> of_colour(const tdc::OverlayBatch& b,
                                                                  tdc::u32 rgba8) {
        std::vector<std::vector<tdc::OverlayVertex>> out(b.lists.size());
        for (size_t l = 0; l < b.lists.size(); ++l)
            for (const tdc::OverlayVertex& v : b.lists[l].vertices)
                if (v.rgba8 == rgba8) out[l].push_back(v);
        return out;
    }
    static size_t count_of_colour(const tdc::OverlayBatch& b, tdc::u32 rgba8) {
        size_t n = 0;
        for (const auto& list : of_colour(b, rgba8)) n += list.size();
        return n;
    }
    // The smallest x and y of the vertices of that colour; a large value when there are none.
    static std::pair<float, float> least_of_colour(const tdc::OverlayBatch& b, tdc::u32 rgba8) {
        float x = 1e9f, y = 1e9f;
        for (const auto& list : of_colour(b, rgba8))
            for (const tdc::OverlayVertex& v : list) {
                x = std::fmin(x, v.x);
                y = std::fmin(y, v.y);
            }
        return {x, y};
    }
    size_t traced_count(const std::string& part) {
        size_t n = 0;
        for (const std::string& t : traces()) n += t.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

}  // namespace gui_draw_test
