#pragma once
// The scene of the GUI layout pixel cases and what its image must show, for every renderer: a GUI
// window of a known place, size and background, a child window with its own background, and a
// clip rectangle that cuts an item.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/app_engine.h"
#include "tdn/create_window3d_params.h"

namespace gui_layout_test {

constexpr int kSide = 256;

// Window background red at 40, 30 sized 160 x 120 without title, border or rounding; a blue child of
// 40 x 30 at its first cursor (the window padding, 8 x 8); then a green separator across the window,
// clipped to x 100 to 150.
constexpr const char* kScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui layout" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[ td_imgui.init() ]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.set_window_rounding(0)
td_imgui.set_window_border_size(0)
td_imgui.set_rounding('child', 0)
td_imgui.set_color(2, 1, 0, 0, 1)
td_imgui.set_color(3, 0, 0, 1, 1)
td_imgui.set_color(27, 0, 1, 0, 1)
td_imgui.window_begin('w', 40, 30, 160, 120, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.begin_child('c', 40, 30, 0, 0)
td_imgui.end_child()
td_imgui.push_clip_rect(100, 0, 150, 256)
td_imgui.separator()
td_imgui.pop_clip_rect()
td_imgui.window_end()
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

// The third frame of the scene file loaded at that size on a new window of the renderer plugin (null:
// the core OpenGL renderer, without options).
inline tdc::PresentedImage render_file(tdn::AppEngine& engine, const char* plugin, const std::string& file,
                                       int width, int height) {
    EXPECT_TRUE(engine.core3d_load_xml_scene_graph(file.c_str(), width, height));
    create_window3d_params params;
    params.set_renderer_options("validation");
    const tdc::u32 id = engine.core3d_create_window3d_v5(
        plugin, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false, false, false,
        false, false, false, false, false, 0, plugin ? &params : nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 0));
    EXPECT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
    tdn::Window3d* w = tdn::kernel_get_window3d(tdn::engine_kernel(), id);
    tdc::PresentedImage img;
    EXPECT_TRUE(w && w->renderer->read_presented_image(w->render_window, &img));
    return img;
}

// The third frame of a scene, written to `file_name` in the test binary directory (see render_file).
inline tdc::PresentedImage render_scene(tdn::AppEngine& engine, const char* plugin, const char* scene,
                                        const char* file_name) {
    const std::string file = std::string(TDN_TEST_BINARY_DIR) + "/" + file_name;
    std::ofstream(file) << scene;
    return render_file(engine, plugin, file, kSide, kSide);
}

// The third frame of a demo of that size on the core OpenGL renderer.
inline tdc::PresentedImage render_demo(tdn::AppEngine& engine, const std::string& file, int width,
                                       int height) {
    return render_file(engine, nullptr, file, width, height);
}

// The layout scene's third frame (see render_scene).
inline tdc::PresentedImage render_layout_scene(tdn::AppEngine& engine, const char* plugin) {
    return render_scene(engine, plugin, kScene, "gui_layout_pixels.xml");
}

using Rgb = std::array<int, 3>;

inline Rgb rgb_at(const tdc::PresentedImage& img, int x, int y) {
    const tdc::u8* p = &img.rgba[(static_cast<size_t>(y) * img.width + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

// What the image gets wrong, a line a fault.
inline std::vector<std::string> layout_scene_faults(const tdc::PresentedImage& img) {
    std::vector<std::string> faults;
    if (img.width != static_cast<tdc::u32>(kSide) || img.height != static_cast<tdc::u32>(kSide))
        return {"the image is not " + std::to_string(kSide) + " pixels square"};
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
    const auto expect = [&](int x, int y, Rgb want, const char* what) {
        if (rgb_at(img, x, y) != want)
            faults.push_back(std::string(what) + " at " + std::to_string(x) + ", " + std::to_string(y));
    };
    // The window's edges, inside and out.
    expect(40, 30, red, "window");
    expect(199, 149, red, "window");
    expect(39, 30, black, "clear");
    expect(40, 29, black, "clear");
    expect(200, 149, black, "clear");
    expect(199, 150, black, "clear");
    // The child at the window padding.
    expect(48, 38, blue, "child");
    expect(87, 67, blue, "child");
    expect(47, 38, red, "window");
    expect(88, 67, red, "window");
    expect(87, 68, red, "window");
    // The separator's row: green only inside the clip rectangle, cut exactly at its sides.
    int row = -1;
    for (int y = 68; y < 150 && row < 0; ++y)
        if (rgb_at(img, 125, y)[1] > 128) row = y;
    if (row < 0) return faults.push_back("no separator drawn"), faults;
    if (rgb_at(img, 100, row)[1] <= 128) faults.push_back("the separator misses x 100");
    if (rgb_at(img, 149, row)[1] <= 128) faults.push_back("the separator misses x 149");
    expect(99, row, red, "the clip's left side");
    expect(150, row, red, "the clip's right side");
    expect(60, row, red, "left of the clip");
    return faults;
}

}  // namespace gui_layout_test
