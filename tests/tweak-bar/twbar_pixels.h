#pragma once
// The pixel check of both renderers: a bar drawn over a scene of one colour, its title and a
// variable's row against FreeType's rendering of Hack Regular (the face "hacked") at the rows'
// size and origins, and every pixel outside the bar still the scene's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/window3d.h"
#include "fonts/ft_reference.h"
#include "fonts/presented_coverage.h"
#include "tdc/twbar_plugin.h"
#include "tdn/app_engine.h"
#include "tdn/twbar.h"

namespace twbar_pixels {

inline constexpr int kWidth = 320, kHeight = 120;
inline constexpr int kBarX = 20, kBarY = 16, kBarW = 240, kBarH = 60;
const std::string kHack = "/usr/share/fonts/truetype/hack/Hack-Regular.ttf";

// The scene: no red, so that the red channel is the white text's coverage alone.
inline constexpr float kScene[3] = {0.0f, 0.5f, 1.0f};

// The bar with its title and one variable (label, value) on a black panel.
inline void make_bar(tdn::AppEngine& engine, const char* title, const char* label, float value = 2.5f) {
    ASSERT_TRUE(engine.register_plugin_filename("AntTweakBar", TDN_TWBAR_PLUGIN));
    ASSERT_TRUE(tdn_twbar_init(false));
    tdn_twbar_resize(kWidth, kHeight);
    int bar = 0;
    const std::string definition = "label='" + std::string(title) + "' position='" + std::to_string(kBarX) +
                                   " " + std::to_string(kBarY) + "' size='" + std::to_string(kBarW) + " " +
                                   std::to_string(kBarH) + "' color='0 0 0' alpha=255";
    ASSERT_TRUE(tdn_twbar_create("pixels", definition.c_str(), &bar));
    ASSERT_TRUE(tdn_twbar_add_var_float(bar, "speed", value, ("label='" + std::string(label) + "'").c_str()));
}

// One frame of the window: the scene's colour, then the bars.
inline bool frame(tdn::Window3d* w, tdc::PresentedImage* img) {
    tdc::Renderer* r = w->renderer;
    r->frame_begin(w->gpu, w->render_window);
    r->set_viewport(w->gpu, 0, 0, kWidth, kHeight);
    r->clear_color_buffer_4f(kScene[0], kScene[1], kScene[2], 1);
    tdn_twbar_draw();
    if (!r->frame_end(w->gpu, w->render_window) || !r->present(w->gpu, w->render_window)) return false;
    return r->read_presented_image(w->render_window, img);
}

// FreeType's rendering of the title, the label and the value "2.5" where the bar puts them.
inline ft_reference::Image reference(const std::string& title, const std::string& label,
                                     const std::string& value) {
    ft_reference::Face face(kHack, tdc::kTwBarTextPixels);
    EXPECT_TRUE(face.ok());
    const float left = static_cast<float>(kBarX + tdc::kTwBarTextLeft);
    const float row = static_cast<float>(kBarY + tdc::kTwBarTitleHeight + tdc::kTwBarBaseline);
    const ft_reference::Image parts[] = {
        face.render(title, left, static_cast<float>(kBarY + tdc::kTwBarTitleBaseline), kWidth, kHeight),
        face.render(label, left, row, kWidth, kHeight),
        face.render(value, static_cast<float>(kBarX + kBarW / 2 + 4), row, kWidth, kHeight),
    };
    ft_reference::Image out = parts[0];
    for (const auto& p : parts)
        for (size_t i = 0; i < out.coverage.size(); ++i)
            out.coverage[i] = std::max(out.coverage[i], p.coverage[i]);
    return out;
}

// The frame's text (the variable's value as `value` shows it) matches FreeType's and not another
// text's; outside the bar the scene is kept.
inline void expect_bar_pixels(const tdc::PresentedImage& img, const std::string& value = "2.5") {
    ASSERT_EQ(img.width, static_cast<tdc::u32>(kWidth));
    ASSERT_EQ(img.height, static_cast<tdc::u32>(kHeight));
    const ft_reference::Image drawn = fonts_test::presented_coverage(img);
    std::string why;
    EXPECT_TRUE(ft_reference::coverage_matches(drawn, reference("Tweak Bar", "speed", value), &why)) << why;
    EXPECT_FALSE(ft_reference::coverage_matches(drawn, reference("Tweak Box", "speeds", value), &why))
        << "the negative control matched";
    int outside = 0, changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x >= kBarX && x < kBarX + kBarW && y >= kBarY && y < kBarY + kBarH) continue;
            ++outside;
            const tdc::u8* p = &img.rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            changed += std::abs(p[0] - 0) > 1 || std::abs(p[1] - 128) > 1 || std::abs(p[2] - 255) > 1;
        }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(changed, 0) << "pixels outside the bar lost the scene's colour";
    // Inside, the panel covers the scene.
    const tdc::u8* corner =
        &img.rgba[(static_cast<size_t>(kBarY + kBarH - 2) * kWidth + kBarX + kBarW - 2) * 4];
    EXPECT_EQ(corner[2], 0) << "the panel is drawn";
}

}  // namespace twbar_pixels
