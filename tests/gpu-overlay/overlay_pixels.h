#pragma once
// The software GPU monitor's overlay drawn in a frame of a real renderer and read back: the same
// scene on OpenGL and Vulkan.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdn/gpu_monitor.h"

namespace overlay_pixels {

using Rgba = std::array<int, 4>;

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 120;
inline constexpr Rgba kClear{128, 0, 0, 255};

// Rows from the top.
inline Rgba at(const tdc::PresentedImage& img, int x, int row) {
    const size_t i = (static_cast<size_t>(row) * img.width + static_cast<size_t>(x)) * 4;
    if (i + 3 >= img.rgba.size()) return {-1, -1, -1, -1};
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

inline std::string shown(const Rgba& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]);
}

// Within `tolerance` in every channel of colour.
inline bool near(const Rgba& got, const Rgba& want, int tolerance = 2) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

// One frame: cleared, then the overlay's panel at the viewport's own rectangle; the presented image.
inline tdc::PresentedImage frame(tdn::Window3d* w) {
    tdc::Renderer* r = w->renderer;
    r->frame_begin(w->gpu, w->render_window);
    r->clear_color_buffer_4f(kClear[0] / 255.0f, 0, 0, 1);
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_data_v1(0, 10, 10, 100, 60));
    EXPECT_TRUE(r->frame_end(w->gpu, w->render_window));
    EXPECT_TRUE(r->present(w->gpu, w->render_window));
    tdc::PresentedImage img;
    EXPECT_TRUE(r->read_presented_image(w->render_window, &img));
    return img;
}

// The background colour inside the viewport (10, 10, 100, 60), where no bar reaches (the bars
// stay 4 pixels in from the panel's edges), and the clear colour outside it; then a corner of
// each vertex colour.
inline void check_overlay(tdn::Window3d* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    ASSERT_TRUE(tdn_gpu_monitor_set_viewport(0, 10, 10, 100, 60));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_color(0, 0, 0, 1, 1));
    tdc::PresentedImage img = frame(w);
    ASSERT_EQ(img.width, static_cast<tdc::u32>(kWidth));
    const Rgba blue{0, 0, 255, 255};
    for (auto [x, y] : {std::pair{11, 11}, {108, 11}, {108, 68}, {11, 68}, {60, 12}, {109, 40}})
        EXPECT_TRUE(near(at(img, x, y), blue)) << x << "," << y << ": " << shown(at(img, x, y));
    for (auto [x, y] : {std::pair{5, 5}, {9, 40}, {111, 40}, {60, 71}, {150, 110}, {60, 8}})
        EXPECT_TRUE(near(at(img, x, y), kClear)) << x << "," << y << ": " << shown(at(img, x, y));

    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 0, 1, 0, 0, 1));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 1, 0, 1, 0, 1));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 2, 0, 0, 1, 1));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 3, 1, 1, 1, 1));
    img = frame(w);
    struct Corner {
        int x, y;
        Rgba colour;
    } corners[] = {{10, 10, {255, 0, 0, 255}},
                   {109, 10, {0, 255, 0, 255}},
                   {109, 69, {0, 0, 255, 255}},
                   {10, 69, {255, 255, 255, 255}}};
    for (const Corner& c : corners)
        EXPECT_TRUE(near(at(img, c.x, c.y), c.colour, 12))
            << c.x << "," << c.y << ": " << shown(at(img, c.x, c.y));
    EXPECT_TRUE(tdn_gpu_monitor_cleanup(0));
}

}  // namespace overlay_pixels
