// Texture sharing and the scene holder's core scene, through the facade.

#include <gtest/gtest.h>

#include "engine/scene_registry.h"
#include "tdc/scene_mgr.h"
#include "tdn/render_target.h"
#include "windows/window_fixture.h"

namespace {

// Checks what a host reads back after a render target is offered for sharing, and how long the
// core scene held by the kernel's scene holder lives. Targets are added straight to a window's
// renderer, offered by id from C++ or from a Lua script, then read through the facade by window
// id. An offer needs a window of the calling thread, so the tests that expect it to succeed create
// one first. The last test leaves the fixture out and has no kernel, so the same calls must answer
// false or zero.
class TextureSharing : public window_test::WindowTest {};

TEST_F(TextureSharing, TheOfferedTargetIsReadAndBlitUntilItNamesNothing) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    const int w = static_cast<int>(id);
    tdc::NullRenderer* r = renderer_of(id);
    ASSERT_NE(r, nullptr);
    // Pushes the target under test to id 2, so a query that wrongly took the first target would
    // show up as texture 5 and width 16.
    r->add_render_target(16, 16, 5);
    const tdc::RenderTarget* target = r->add_render_target(64, 32, 7);

    // Nothing offered yet.
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_name(w), 0u);
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_width(w), 0);
    EXPECT_FALSE(engine.core3d_syphon_blit_render_target_color_buffer(w));

    ASSERT_TRUE(tdn_gpu_render_target_use_with_syphon(0, static_cast<int>(target->id)));
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_name(w), 7u);
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_width(w), 64);
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_height(w), 32);
    // Drops what was recorded so far, so the journal compared below holds the one blit alone.
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_syphon_blit_render_target_color_buffer(w));
    EXPECT_EQ(journal({"renderer.render_target_blit"}),
              std::vector<std::string>{"renderer.render_target_blit 2"});

    // The renderer's answer is the call's.
    r->fail("render_target_blit");
    EXPECT_FALSE(engine.core3d_syphon_blit_render_target_color_buffer(w));

    // An id that names nothing offers nothing.
    ASSERT_TRUE(tdn_gpu_render_target_use_with_syphon(0, 99));
    // The offer of 99 was itself accepted; the missing target shows only here, as zeros in place
    // of the 7 and 32 read before.
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_name(w), 0u);
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_height(w), 0);
    EXPECT_FALSE(engine.core3d_syphon_blit_render_target_color_buffer(w));

    // Without a window of the calling thread.
    ASSERT_TRUE(engine.core3d_kill_window3d(w));
    EXPECT_FALSE(tdn_gpu_render_target_use_with_syphon(0, 1));
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_name(w), 0u);
}

TEST_F(TextureSharing, AScriptOffersATargetByItsId) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    renderer_of(id)->add_render_target(8, 4, 3);
    const char* scene =
        "<tordane><window name=\"w\"/>"
        "<script name=\"s\" run_mode=\"INIT\" language=\"LUA\"><raw_data><![CDATA["
        "td_render_target.use_with_syphon(1)"
        "]]></raw_data></script></tordane>";
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph_from_memory(scene, 0, 64, 64));
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 0));
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    // The INIT script makes its offer at the first frame, so the width of 8 can't be read before
    // this call.
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.0f));
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_width(static_cast<int>(id)), 8);
}

TEST_F(TextureSharing, TheCoreSceneIsMadeOnceAndKilledWithTheWindowsRenderer) {
    EXPECT_FALSE(engine.core3d_init_scene3d(0));  // no window
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    const int w = static_cast<int>(id);
    // Counted after the window is made, so scenes that came with the window don't disturb the
    // before + 1 below.
    const size_t before = tdc::SceneMgr::get().count();
    ASSERT_TRUE(engine.core3d_init_scene3d(w));
    tdc::Scene* scene = kernel().scene->core_scene;
    ASSERT_NE(scene, nullptr);
    // A second call succeeds but keeps the same scene: the pointer is unchanged and the count has
    // grown by one, not two.
    ASSERT_TRUE(engine.core3d_init_scene3d(w));
    EXPECT_EQ(kernel().scene->core_scene, scene);
    EXPECT_EQ(tdc::SceneMgr::get().count(), before + 1);

    EXPECT_TRUE(engine.core3d_cleanup_scene3d(999));  // no such window: nothing done
    EXPECT_EQ(kernel().scene->core_scene, scene);
    EXPECT_TRUE(engine.core3d_cleanup_scene3d(w));
    EXPECT_EQ(kernel().scene->core_scene, nullptr);
    EXPECT_EQ(tdc::SceneMgr::get().count(), before);
}

TEST(TextureSharingWithoutKernel, AnswersFalse) {
    tdn::AppEngine engine;
    EXPECT_FALSE(tdn_gpu_render_target_use_with_syphon(0, 1));
    EXPECT_FALSE(engine.core3d_init_scene3d(0));
    EXPECT_FALSE(engine.core3d_cleanup_scene3d(0));
    EXPECT_FALSE(engine.core3d_set_render_black_screen_state(true));
    EXPECT_EQ(engine.core3d_syphon_get_gl_texture_width(0), 0);
}

}  // namespace
