// Texture sharing with our own Spout plugin file: senders sized from their textures, sends counted
// (journalled by the plugin), render targets, kills, the DirectShow filter, and every call without
// a registered plugin file.

#include <gtest/gtest.h>

#include "fakes/captured_traces.h"
#include "lua-libs/script_state.h"
#include "screenshot_fixture.h"
#include "tdc/journal.h"
#include "tdn/media_utils.h"
#include "tdn/mesh.h"
#include "tdn/render_target.h"
#include "tdn/texture.h"

namespace screenshots_test {
namespace {

// The rfind from position 0 matches only at the start of an entry, so it is a prefix test. Order
// is kept, which lets the test below address entries by index.
std::vector<std::string> spout_journal() {
    std::vector<std::string> out;
    for (const auto& e : tdc::Journal::get().entries())
        if (e.rfind("spout.", 0) == 0) out.push_back(e);
    return out;
}

using TextureSharing = ScreenshotTest;

// One sender lives through creation, five accepted sends and its kill, and the journal is compared
// by position at the end. Adding or moving a successful call shifts those positions and the
// running count of sends.
TEST_F(TextureSharing, SendersOfTexturesAndRenderTargets) {
    ASSERT_TRUE(engine.register_plugin_filename("Spout", TDN_SPOUT_PLUGIN));
    int texture = 0, mesh = 0, target = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &texture, 64, 32, 2, false));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &target, 16, 8, 3, 1, false, false, 0, false, false));
    // Drops what the setup recorded, so that the first sender created below is entry 0.
    tdc::Journal::get().clear();
    // The value -1 shows whether a refused create wrote to its output.
    int sender = -1;
    {
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_utils_spout_create_sender(0, nullptr, texture, &sender));
        EXPECT_EQ(sender, -1);
        EXPECT_TRUE(spout_journal().empty());  // the plugin was not asked
    }
    // The mesh is a live object of the wrong kind, while 99999 in the next call stands for no
    // object; both must be refused.
    EXPECT_FALSE(tdn_utils_spout_create_sender(0, "meshes", mesh, &sender));
    EXPECT_FALSE(tdn_utils_spout_create_sender(0, "unknown", 99999, &sender));
    EXPECT_FALSE(tdn_utils_spout_create_sender(42, "no window", texture, &sender));
    ASSERT_TRUE(tdn_utils_spout_create_sender(0, "main view", texture, &sender));
    EXPECT_GT(sender, 0);
    int twin = 0;
    EXPECT_FALSE(tdn_utils_spout_create_sender(0, "main view", texture, &twin));  // names are unique
    // The id pointer is optional. This sender is still created and takes position 1 in the
    // journal.
    EXPECT_TRUE(tdn_utils_spout_create_sender(0, "second", texture, nullptr));

    EXPECT_TRUE(tdn_utils_spout_send_texture(0, sender, texture));
    EXPECT_TRUE(tdn_utils_spout_send_texture(0, sender, texture));
    // Refused sends must not advance the sender's count, or the number expected for the last
    // render target send would be higher.
    EXPECT_FALSE(tdn_utils_spout_send_texture(0, sender, mesh));
    EXPECT_FALSE(tdn_utils_spout_send_texture(0, sender + 100, texture));
    // The fourth argument is never read, whatever it holds.
    for (unsigned long long ignored : {0ull, 1ull, ~0ull})
        EXPECT_TRUE(tdn_utils_spout_send_texture_rt(0, sender, target, ignored, 16, 8)) << ignored;
    EXPECT_FALSE(tdn_utils_spout_send_texture_rt(0, sender, texture, 0, 16, 8));  // a texture is no target
    EXPECT_FALSE(tdn_utils_spout_send_texture_rt(0, sender, 31337, 0, 16, 8));
    EXPECT_FALSE(tdn_utils_spout_register_directshow_filter(true));
    // After the kill the id is dead for a second kill and for sends alike.
    EXPECT_TRUE(tdn_utils_spout_kill_sender(0, sender));
    EXPECT_FALSE(tdn_utils_spout_kill_sender(0, sender));
    EXPECT_FALSE(tdn_utils_spout_send_texture(0, sender, texture));

    const std::vector<std::string> j = spout_journal();
    const std::string s = std::to_string(sender), t = std::to_string(texture);
    // Stops the test before the indexing below can run past the end of the vector.
    ASSERT_GE(j.size(), 7u);
    EXPECT_EQ(j[0], "spout.create_sender " + s + " main view 64x32");
    EXPECT_EQ(j[2], "spout.send_texture " + s + " " + t + " 64x32 sent 1");
    EXPECT_EQ(j[3], "spout.send_texture " + s + " " + t + " 64x32 sent 2");
    // Only the text before and after the target's part of the entry is compared.
    EXPECT_EQ(j[6].rfind("spout.send_render_target " + s + " ", 0), 0u) << j[6];
    // The count is shared by both kinds of send: two textures, then three render targets, make 5
    // at entry 6.
    EXPECT_NE(j[6].find(" 16x8 sent 5"), std::string::npos) << j[6];
    // The kill is the last entry, so the second kill and the send after it left nothing in the
    // journal.
    EXPECT_EQ(j.back(), "spout.kill_sender " + s);

    tdn::test::ScriptState script;
    // The script forms take no window argument. The text reads piece by piece: "true" for a
    // positive id, 1 for each of the two sends and the kill, then 0 for the filter and 0 for a nil
    // name.
    EXPECT_EQ(
        script.eval("local id = td_utils.spout_create_sender('from lua', " + t +
                    ") return tostring(id > 0) .. td_utils.spout_send_texture(id, " + t +
                    ") .. td_utils.spout_send_texture_rt(id, " + std::to_string(target) +
                    ", 'ignored', 16, 8) .. td_utils.spout_kill_sender(id)"
                    " .. td_utils.spout_register_directshow_filter(1) .. td_utils.spout_create_sender(nil, " +
                    t + ")"),
        "true11100");
}

// The texture and the render target are real, so that the absent plugin is what makes the sends
// and the create fail, not a bad object id.
TEST_F(TextureSharing, WithoutAPluginFileEveryCallIsFalse) {
    int texture = 0, target = 0, sender = -1;
    ASSERT_TRUE(tdn_texture_create_2d(0, &texture, 8, 8, 2, false));
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &target, 16, 8, 3, 1, false, false, 0, false, false));
    EXPECT_FALSE(tdn_utils_spout_create_sender(0, "x", texture, &sender));
    // The refused create left the caller's variable alone.
    EXPECT_EQ(sender, -1);
    EXPECT_FALSE(tdn_utils_spout_kill_sender(0, 1));
    EXPECT_FALSE(tdn_utils_spout_send_texture(0, 1, texture));
    EXPECT_FALSE(tdn_utils_spout_send_texture_rt(0, 1, target, 0, 16, 8));
    EXPECT_FALSE(tdn_utils_spout_register_directshow_filter(false));
}

}  // namespace
}  // namespace screenshots_test
