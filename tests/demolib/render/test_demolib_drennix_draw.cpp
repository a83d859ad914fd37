// The demo-library plugin file's drennix on OpenGL and Vulkan: a frame of the field of tori covers
// a good part of the window with other colours than the clear colour, a later frame turns them,
// the progress bar moves with the plugin's shares, and a program file replaces the built-in program.

#include <gtest/gtest.h>

#include <string>

#include "gpu-programs/gpu_test_support.h"
#include "tdn/camera.h"
#include "tdn/demolib.h"
#include "tdn/texture.h"
#include "vk_device.h"

namespace {

constexpr int kSide = 64;
// The share of the window that a 4 x 4 field covers, at the least.
constexpr double kCovered = 0.2;

class DrennixDrawTest : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("DemoLib", TDN_DEMOLIB_PLUGIN));
        ASSERT_TRUE(engine.set_demo_dir(scratch.dir().c_str()));
    }

    static tdc::PresentedImage frame(tdn::Window3d* w, float time, int camera = 0) {
        tdc::Renderer* r = w->renderer;
        r->frame_begin(w->gpu, w->render_window);
        r->set_viewport(w->gpu, 0, 0, kSide, kSide);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        EXPECT_TRUE(tdn_demolib_drennix_render(static_cast<int>(w->get_id()), time, camera));
        EXPECT_TRUE(r->frame_end(w->gpu, w->render_window));
        EXPECT_TRUE(r->present(w->gpu, w->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r->read_presented_image(w->render_window, &img));
        return img;
    }

    // The share of pixels that are not the clear colour.
    static double covered(const tdc::PresentedImage& img) {
        size_t lit = 0;
        for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
            lit += img.rgba[i] > 8 || img.rgba[i + 1] > 8 || img.rgba[i + 2] > 8;
        return img.rgba.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(img.rgba.size() / 4);
    }

    void check_field(tdn::Window3d* w) {
        const int window = static_cast<int>(w->get_id());
        w->progress_bar_percent = 0;
        ASSERT_TRUE(
            tdn_demolib_drennix_init(window, 4, 4, 64, 5, 1.0f, nullptr, false, 1.0f, 0.5f, 2, 50.0f));
        // The engine's two tenths and its final 10, and the plugin's shares of meshes and program
        // (0.5 and 0.3 of the weight): 5 + 5 + 10 + 25 + 15.
        EXPECT_NEAR(w->progress_bar_percent, 60.0f, 1e-3f);
        EXPECT_STREQ(w->progress_bar_caption, "Drennix - initialization done");
        const tdc::PresentedImage first = frame(w, 0.0f);
        EXPECT_GE(covered(first), kCovered);
        const tdc::PresentedImage later = frame(w, 0.7f);
        EXPECT_GE(covered(later), kCovered);
        EXPECT_NE(first.rgba, later.rgba) << "the tori turn";
        EXPECT_TRUE(tdn_demolib_drennix_cleanup(window));
        EXPECT_TRUE(tdn_demolib_drennix_render(window, 0.0f, 0)) << "true whatever the plugin does";
    }

    gpu_test::ScratchDir scratch;
};

TEST_F(DrennixDrawTest, TheFieldOfToriCoversTheWindowOnOpenGl) {
    tdn::Window3d* w = add_gl_window(kSide, kSide);
    ASSERT_NE(w, nullptr);
    check_field(w);
    engine.plugins_unload_all();
}

TEST_F(DrennixDrawTest, TheFieldOfToriCoversTheWindowOnVulkan) {
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* w = add_vk_window(kSide, kSide, true);
    ASSERT_NE(w, nullptr);
    check_field(w);
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
    engine.plugins_unload_all();
}

// A camera shows the field through its projection and view; an id of another kind of node draws the
// built-in view.
TEST_F(DrennixDrawTest, ACameraReplacesTheBuiltInView) {
    tdn::Window3d* w = add_gl_window(kSide, kSide);
    ASSERT_NE(w, nullptr);
    const int window = static_cast<int>(w->get_id());
    ASSERT_TRUE(tdn_demolib_drennix_init(window, 4, 4, 1, 0, 1.0f, nullptr, false, 1.0f, 0.5f, 0, 10.0f));
    int camera = 0, texture = 0;
    // From further away than the built-in view: the field looks smaller.
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective_Default_Settings(&camera, 0, 0, 12, 0, 0, 0));
    ASSERT_TRUE(tdn_texture_create_2d(window, &texture, 4, 4, 3, false));
    const tdc::PresentedImage built_in = frame(w, 0.3f);
    const tdc::PresentedImage not_a_camera = frame(w, 0.3f, texture);
    const tdc::PresentedImage seen = frame(w, 0.3f, camera);
    EXPECT_EQ(not_a_camera.rgba, built_in.rgba);
    EXPECT_GT(covered(seen), 0.02);
    EXPECT_LT(covered(seen), covered(built_in));
    engine.plugins_unload_all();
}

// A program file in the demo directory replaces the built-in program: one that paints every
// pixel of the tori pure green; one without a pixel stage, or that does not build, stops the init.
TEST_F(DrennixDrawTest, AProgramFileReplacesTheBuiltInProgram) {
    tdn::Window3d* w = add_gl_window(kSide, kSide);
    ASSERT_NE(w, nullptr);
    const int window = static_cast<int>(w->get_id());
    const std::string vertex =
        "[vertex]\n#version 450\nlayout(location = 0) in vec3 position;\nlayout(location = 4) in vec4 "
        "placement;\n"
        "layout(location = 10) in vec4 c0;\nlayout(location = 11) in vec4 c1;\nlayout(location = 12) in vec4 "
        "c2;\n"
        "layout(location = 13) in vec4 c3;\n"
        "void main() { gl_Position = mat4(c0, c1, c2, c3) * vec4(position * placement.z + vec3(placement.xy, "
        "0.0), 1.0); }\n";
    scratch.write("green.prog", vertex +
                                    "[pixel]\n#version 450\nlayout(location = 0) out vec4 o;\nvoid main() { "
                                    "o = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    scratch.write("vertex_only.prog", vertex);
    scratch.write("broken.prog", vertex + "[pixel]\n#version 450\nvoid main() { undefined_thing(); }\n");
    for (const char* file : {"vertex_only.prog", "broken.prog", "missing.prog"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(tdn_demolib_drennix_init(window, 4, 4, 1, 0, 1.0f, file, false, 1.0f, 0.5f, 0, 10.0f));
    }
    ASSERT_TRUE(
        tdn_demolib_drennix_init(window, 4, 4, 1, 0, 1.0f, "green.prog", false, 1.0f, 0.5f, 0, 10.0f));
    const tdc::PresentedImage img = frame(w, 0.0f);
    EXPECT_GE(covered(img), kCovered);
    size_t other = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const bool clear = img.rgba[i] == 0 && img.rgba[i + 1] == 0 && img.rgba[i + 2] == 0;
        const bool green = img.rgba[i] == 0 && img.rgba[i + 1] == 255 && img.rgba[i + 2] == 0;
        other += !clear && !green;
    }
    EXPECT_EQ(other, 0u) << "pixels neither cleared nor the file's green";
    engine.plugins_unload_all();
}

}  // namespace
