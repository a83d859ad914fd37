#pragma once
// GUI frames driven on one window's GUI context: each frame's mouse position, buttons, wheel, keys
// and characters, the GUI calls made inside it, and the batch it ended with.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tdc/imgui.h"
#include "tdc/renderer.h"

namespace gui_test {

// What one frame receives. Buttons are a mask: bit 0 left, bit 1 right, bit 2 middle, bits 3 and 4
// the extra buttons; left and right go through frame_begin's own arguments, the rest as input events.
struct GuiFrame {
    int mouse_x = -1;
    int mouse_y = -1;
    tdc::u32 buttons = 0;
    float wheel = 0.0f;
    std::vector<std::pair<tdc::u32, bool>> keys;  // key code, down
    std::u32string characters;
};

class GuiDriver {
public:
    // The context of the window (or, without one, of the renderer), made when it has none.
    GuiDriver(tdc::Renderer* renderer, tdc::RenderWindow* window, int width, int height)
        : renderer_(renderer), window_(window), width_(width), height_(height) {
        EXPECT_TRUE(tdc::imgui::init(renderer, window));
    }

    // Selects the driver's context on the calling thread.
    bool select() const { return tdc::imgui::select(window_, renderer_); }

    // Runs the frames, calling `body` between each frame's begin and end; answers each frame's
    // batch (empty when the frame ended with none).
    std::vector<tdc::OverlayBatch> run(const std::vector<GuiFrame>& frames,
                                       const std::function<void(size_t frame)>& body = {}) {
        std::vector<tdc::OverlayBatch> batches;
        for (size_t i = 0; i < frames.size(); ++i) {
            const GuiFrame& f = frames[i];
            EXPECT_TRUE(select());
            for (tdc::u32 button = 2; button < 5; ++button) {
                tdc::imgui::InputEvent e;
                e.kind = tdc::imgui::InputEvent::Kind::mouse_button;
                e.code = button;
                e.down = (f.buttons >> button & 1u) != 0;
                tdc::imgui::post_input(e);
            }
            for (const auto& [key, down] : f.keys)
                tdc::imgui::set_key(static_cast<tdc::KeyCode>(key), down ? 1 : 0);
            for (char32_t c : f.characters) tdc::imgui::add_input_char(static_cast<unsigned int>(c));
            tdc::imgui::frame_begin(width_, height_, f.mouse_x, f.mouse_y, (f.buttons & 1u) != 0,
                                    (f.buttons & 2u) != 0, f.wheel, 1.0f / 60.0f);
            if (body) body(i);
            tdc::imgui::frame_end();
            tdc::OverlayBatch batch;
            tdc::imgui::copy_last_batch(&batch);
            batches.push_back(std::move(batch));
        }
        return batches;
    }

    // `count` frames of the same input.
    std::vector<tdc::OverlayBatch> run(size_t count, const std::function<void(size_t frame)>& body = {},
                                       const GuiFrame& input = {}) {
        return run(std::vector<GuiFrame>(count, input), body);
    }

private:
    tdc::Renderer* renderer_;
    tdc::RenderWindow* window_;
    int width_;
    int height_;
};

// The number of vertices and commands of a batch.
inline size_t vertex_count(const tdc::OverlayBatch& b) {
    size_t n = 0;
    for (const auto& l : b.lists) n += l.vertices.size();
    return n;
}
inline size_t command_count(const tdc::OverlayBatch& b) {
    size_t n = 0;
    for (const auto& l : b.lists) n += l.commands.size();
    return n;
}

// The rectangle its vertices cover: x0, y0, x1, y1 (zeros for none).
inline std::array<float, 4> covered(const tdc::OverlayBatch& b) {
    std::array<float, 4> r{1e9f, 1e9f, -1e9f, -1e9f};
    bool any = false;
    for (const auto& l : b.lists)
        for (const auto& v : l.vertices) {
            any = true;
            r[0] = std::min(r[0], v.x);
            r[1] = std::min(r[1], v.y);
            r[2] = std::max(r[2], v.x);
            r[3] = std::max(r[3], v.y);
        }
    return any ? r : std::array<float, 4>{0, 0, 0, 0};
}

}  // namespace gui_test
