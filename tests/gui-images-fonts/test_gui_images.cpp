// GUI images: textures named by id in the current window, their place in the frame's texture
// table, and the frame drawn without a texture killed after its image.

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/imgui.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/texture.h"

namespace gui_draw_test {
namespace {

// Shows textures by their node id through the GUI image calls and checks what reaches the
// renderer. A script opens the frame, the image calls are made inside it, and after frame_end and
// frame_render the batch from drawn() is searched for commands with a texture key of 2 or more.
// The frame's textures take these keys in the order of their first use, on which the test of the
// killed texture depends. The button test looks at return values alone and does not render.
constexpr const char* kPng = TDN_TEST_FIXTURES "/rgba_2x2.png";

class GuiImages : public GuiDrawTest {
protected:
    // The commands of the batch that draw with a frame texture (index 2 on).
    static std::vector<tdc::u32> image_keys(const tdc::OverlayBatch& b) {
        // One entry a command, repeats kept, so the size counts draws and not distinct textures.
        std::vector<tdc::u32> keys;
        for (const auto& list : b.lists)
            for (const auto& c : list.commands)
                if (c.texture_key >= 2) keys.push_back(c.texture_key);
        return keys;
    }
    int texture() {
        int id = 0;
        // EXPECT and not ASSERT, which gtest allows only in functions returning void; after a
        // failed load the test goes on with the id as the call left it.
        EXPECT_TRUE(tdn_texture_create_from_file(0, &id, kPng, 2, true, false, false, false, false));
        return id;
    }
};

TEST_F(GuiImages, OnlyATextureOfTheCurrentWindowIsShown) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    const int tex = texture();
    int mesh = 0;
    ASSERT_TRUE(tdn_mesh_create_box_8v(0, &mesh, 1, 1, 1));
    struct Row {
        const char* what;
        int node;
        bool shown;
    };
    const Row rows[] = {
        {"a texture", tex, true}, {"a mesh", mesh, false}, {"an unknown id", 99999, false},
        {"id 0", 0, false},       {"id -1", -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        lua.run(
            "td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) td_imgui.window_begin('w', 0, 0, 400, "
            "300, 1, 1, 0)");
        float bg[4] = {1, 0, 0, 1};
        EXPECT_EQ(tdn_imgui_image(r.node, 64, 64), r.shown);
        EXPECT_EQ(tdn_imgui_image_with_bg(r.node, 32, 32, bg, nullptr), r.shown);
        // False in every row, as the mouse is up; whether the button drew its texture shows in the
        // count of commands below.
        EXPECT_FALSE(tdn_imgui_image_button(r.node, 16, 16, -1));
        lua.run("td_imgui.window_end() td_imgui.frame_end() td_imgui.frame_render()");
        // One draw each for image, image_with_bg and image_button.
        EXPECT_EQ(image_keys(drawn(id)).size(), r.shown ? 3u : 0u);
        // The red background of image_with_bg is one rectangle, hence four corners.
        EXPECT_EQ(count_of_colour(drawn(id), kRed), r.shown ? 4u : 0u);
    }
    // The script forms push nothing, a pressed button included.
    const std::string t = std::to_string(tex);
    // Each select('#', ...) counts the values a call returns, so a sum of 0 means that none of the
    // three returned even a nil.
    EXPECT_EQ(
        frame("local n = select('#', td_imgui.image(" + t + ", 8, 8)) + select('#', td_imgui.image_with_bg(" +
                  t + ", 8, 8, 1, 0, 0, 1, 1, 1, 1, 1)) + select('#', td_imgui.image_button(" + t +
                  ", 8, 8, 2))",
              "n"),
        "0");
    // A bad size draws nothing.
    lua.run("td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02)");
    // The answer is true although nothing is drawn: it tells that the id names a texture, not that
    // the size was usable.
    EXPECT_TRUE(tdn_imgui_image(tex, 0.0f / 0.0f, 5));
    EXPECT_TRUE(tdn_imgui_image(tex, -5, 5));
    lua.run("td_imgui.frame_end() td_imgui.frame_render()");
    EXPECT_TRUE(image_keys(drawn(id)).empty());
    EXPECT_TRUE(traced("an image of"));
}

TEST_F(GuiImages, ATextureKilledAfterItsImageIsLeftOutOfTheFrame) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    const int tex = texture(), kept = texture();
    lua.run("td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02)");
    ASSERT_TRUE(tdn_imgui_image(tex, 64, 64));
    ASSERT_TRUE(tdn_imgui_image(kept, 64, 64));
    lua.run("td_imgui.frame_end()");
    // The finished frame already refers to the texture here, so the render meets a key whose
    // texture no longer exists.
    ASSERT_TRUE(tdn_node_kill(0, tex));
    EXPECT_EQ(lua.run("td_imgui.frame_render()"), "");
    const tdc::OverlayBatch b = drawn(id);
    const std::vector<tdc::u32> keys = image_keys(b);
    ASSERT_EQ(keys.size(), 1u);
    // The killed texture had key 2 and the kept one 3; leaving one out does not renumber the
    // other.
    EXPECT_EQ(keys[0], 3u);
    EXPECT_TRUE(traced("GUI texture 2 is gone"));
    // The kept texture's command draws with that texture's data.
    for (const auto& list : b.lists)
        for (const auto& c : list.commands)
            if (c.texture_key == 3) {
                EXPECT_NE(c.texture, nullptr);
            }
}

TEST_F(GuiImages, ImageButtonsAnswerAPressByTheTexturesId) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    const int tex = texture();
    // The button at the window's padding: pressed and released over it.
    const auto press = [&](bool down) {
        // The mouse at 20, 20 lies inside the button, which starts at 8, 8 and is at least 40
        // pixels wide and high.
        lua.run(std::string("td_imgui.frame_begin_v2(640, 480, 20, 20, ") + (down ? "true" : "false") +
                ", false, 0, 0.02) td_imgui.window_begin('w', 0, 0, 400, 300, 1, 1, 0)");
        const bool pressed = tdn_imgui_image_button(tex, 40, 40, 4);
        lua.run("td_imgui.window_end() td_imgui.frame_end()");
        return pressed;
    };
    // ImGui looks for the hovered window among those of the previous frame, so this frame only
    // makes the window known. The button then answers on the release, not on the press.
    EXPECT_FALSE(press(false));
    EXPECT_FALSE(press(true));
    EXPECT_TRUE(press(false));
}

}  // namespace
}  // namespace gui_draw_test
