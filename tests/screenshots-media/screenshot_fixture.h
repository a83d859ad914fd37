#pragma once
// A headless OpenGL window whose frames are cleared to chosen colours, a scratch directory, and
// the screenshot files read back with stb_image.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "windows/window_fixture.h"

namespace screenshots_test {

namespace fs = std::filesystem;
using Rgba = std::array<int, 4>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    // {-1, -1, -1, -1} outside the image (an image that did not load among them).
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1, -1};
        const unsigned char* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// The file decoded into RGBA; an empty image when it cannot be read.
Image load(const fs::path& file);

class ScreenshotTest : public window_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        id = static_cast<int>(engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, 8, 4, 32, 24, nullptr, false, 0, 0, false, false, false,
            false, false, false, false, false, 0, nullptr));
        w = window(static_cast<tdc::u32>(id));
        ASSERT_NE(w, nullptr);
        dir =
            fs::path(TDN_TEST_BINARY_DIR) / ("shots_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        tdc::TextureMgr::get().screenshot_reset_num_image_saved_counter();
    }
    void TearDown() override {
        tdc::TextureMgr::get().screenshot_stop_image_saving_thread();
        std::error_code ec;
        fs::remove_all(dir, ec);
        WindowTest::TearDown();
    }
    // Clears the whole window to `c` (0..255) and, when `corner` is given, the 4 x 2 pixels of the
    // image's bottom-left corner to it; `inside` runs before the frame ends.
    void begin_frame(Rgba c, const Rgba* corner = nullptr) {
        ASSERT_TRUE(engine.core3d_render_frame_begin(id, 0.0f, true));
        tdc::Renderer* r = w->renderer;
        r->set_viewport(w->gpu, 0, 0, 8, 4);
        r->clear_color_buffer_4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        if (corner) {
            r->set_viewport(w->gpu, 0, 0, 4, 2);
            const Rgba& k = *corner;
            r->clear_color_buffer_4f(k[0] / 255.0f, k[1] / 255.0f, k[2] / 255.0f, k[3] / 255.0f);
        }
    }
    void end_frame() { ASSERT_TRUE(engine.core3d_render_frame_end(id, 0.0f)); }
    void frame(Rgba c, const Rgba* corner = nullptr) {
        begin_frame(c, corner);
        end_frame();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    int id = 0;
    tdn::Window3d* w = nullptr;
    fs::path dir;
};

}  // namespace screenshots_test
