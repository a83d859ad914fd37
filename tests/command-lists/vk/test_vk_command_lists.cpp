// What recorded command lists draw on the Vulkan renderer: a script's frame, bundles in a primary
// list, render targets, the pipeline attributes against pixels, live edits, frames in flight, the
// swapchain after a resize, refused draws and pipeline states whose program was killed.

#include "vk_command_list_fixture.h"

namespace {

using namespace vk_lists;
using namespace vk_test;
using tdc::u32;

// Runs a frame the way a scene does: an init script creates and builds the pipeline, and a frame
// script records the drawing. The two share the global pso, so they depend on running in one Lua
// state and on the init script coming first.
TEST_F(VkCommandLists, AScriptFrameDrawsItsTriangleOverTheClearColour) {
    tdn::GpuProgramRecord* p = program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0"));
    tdn::ScriptRecord* init = tdn::create_script_record(&kernel());
    init->set_name("init");
    // The global built keeps the answer of the build, so the test can read it from the Lua state
    // afterwards.
    const std::string init_code = "pso = td_vk.pipeline_create('tri', " + std::to_string(p->id) +
                                  ", '')\nbuilt = td_vk.pipeline_build(pso, 0)";
    // The frame code clears to green, 0, 1, 0, 1, with depth 1, and names list 0, which no script
    // creates. The bind and the draw stand between the begin and the end of the pass, because a
    // draw outside a pass is refused.
    for (auto [record, mode, code] :
         {std::tuple{init, tdn::SCRIPT_RUN_MODE_INIT, init_code},
          std::tuple{tdn::create_script_record(&kernel()), tdn::SCRIPT_RUN_MODE_FRAME,
                     std::string("td_vk.frame_command_buffer_begin_v2(1, 0)\n"
                                 "td_vk.render_pass_begin_v3(0, 0, 1, 0, 1, 1, 0, 1)\n"
                                 "td_vk.pipeline_bind(pso)\n"
                                 "td_renderer.draw_triangles(0, 3)\n"
                                 "td_vk.render_pass_end(0)\n"
                                 "td_vk.frame_command_buffer_end()\n")}}) {
        record->set_name(mode == tdn::SCRIPT_RUN_MODE_INIT ? "init" : "frame");
        tdn::Script* s = record->get_script();
        s->set_name(record->name.c_str());
        s->set_run_mode(mode);
        s->set_language(tdn::SCRIPT_LANGUAGE_LUA);
        s->set_source_code(code.c_str());
    }
    // The scripts have their source by now; compiling has to come before the first rendered frame.
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w_->id)));
    // Two frames, so the frame script is seen to work again after its first run.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w_->id), 0.016f));
    // Reads the init script's result from the window's own state; the pop leaves the Lua stack as
    // it was.
    lua_getglobal(w_->lua_master_state, "built");
    EXPECT_EQ(lua_tointeger(w_->lua_master_state, -1), 1);
    lua_pop(w_->lua_master_state, 1);
    tdc::PresentedImage img;
    ASSERT_TRUE(r()->read_presented_image(w_->render_window, &img));
    // The centre lies inside the triangle and the corner outside, so one pixel proves the draw and
    // the other the clear.
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(pixel(img, 0, 0), kGreen);
    EXPECT_EQ(traces.count(tdc::LogLevel::error, ""), 0) << traces.all();
}

// Records the drawing in a bundle and plays it from a primary list; the pixels should match those
// of a direct draw.
TEST_F(VkCommandLists, ABundlePlayedInAPrimaryListDrawsTheSame) {
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    r()->frame_begin(w_->gpu, w_->render_window);
    int primary = 0, bundle = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &primary, 0));
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &bundle, 1));
    unsigned int index = 9;
    // Asked after frame_begin, so that the bundle is given the buffer index of this frame.
    ASSERT_TRUE(tdn_renderer_swapchain_get_current_buffer_index(0, &index));
    ASSERT_TRUE(tdn_renderer_command_list_set_swapchain_buffer_index(0, bundle, index));
    // The clear values are green with depth 1. The wrapper is needed because a fatal failure
    // inside a helper ends only the helper, and the test would go on with a bundle that was not
    // recorded.
    ASSERT_NO_FATAL_FAILURE(record_bundle(bundle, pso, {0, 1, 0, 1, 1}));
    ASSERT_TRUE(tdn_renderer_command_list_open(0, primary));
    // The bundle closed before the primary opened is not among "all"; played by id it is.
    EXPECT_TRUE(tdn_renderer_command_list_execute_all_secondary_cmds(0, primary));
    EXPECT_TRUE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, bundle));
    const tdc::PresentedImage img = run_primary(primary);
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(pixel(img, 0, 0), kGreen);
    // Reopening waits for the list's submission; killing does too.
    EXPECT_TRUE(tdn_renderer_command_list_reset(0, primary));
    EXPECT_TRUE(tdn_renderer_command_list_kill(0, primary));
    EXPECT_TRUE(tdn_renderer_command_list_kill(0, bundle));
}

// A bundle plays once it holds a recording, as often as a primary list asks; a reset one holds none.
TEST_F(VkCommandLists, ABundlePlaysOnlyRecordedAndAsOftenAsAsked) {
    // The same program and pipeline setup as in the test before; what differs is how often the
    // bundle is played and whether it holds anything.
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    r()->frame_begin(w_->gpu, w_->render_window);
    int primary = 0, bundle = 0, unrecorded = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &primary, 0));
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &bundle, 1));
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &unrecorded, 1));
    ASSERT_NO_FATAL_FAILURE(record_bundle(bundle, pso, {0, 1, 0, 1, 1}));
    ASSERT_TRUE(tdn_renderer_command_list_open(0, primary));
    // The refusal names the bundle in the trace and does not spoil the primary, which stays open
    // and takes the next two calls.
    EXPECT_FALSE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, unrecorded));
    EXPECT_TRUE(traces.contains("bundle " + std::to_string(unrecorded) + " has not been recorded"))
        << traces.all();
    // Vulkan allows one secondary command buffer twice in a primary only if it was begun for
    // simultaneous use. The validation count at the end would show a message otherwise.
    EXPECT_TRUE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, bundle));
    EXPECT_TRUE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, bundle));
    EXPECT_EQ(pixel(run_primary(primary), kSize / 2, kSize / 2), kRed);
    // A reset takes the recording away but not the list, so the bundle is again in the state of
    // one that was never recorded.
    ASSERT_TRUE(tdn_renderer_command_list_reset(0, bundle));
    ASSERT_TRUE(tdn_renderer_command_list_open(0, primary));
    EXPECT_FALSE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, bundle));
    // The primary can still be closed after the refusal, only without anything of the bundle in
    // it.
    ASSERT_TRUE(tdn_renderer_command_list_close(0, primary));
    for (int id : {primary, bundle, unrecorded}) EXPECT_TRUE(tdn_renderer_command_list_kill(0, id));
    EXPECT_EQ(traces.count("Vulkan validation"), 0) << traces.all();
}

// Sets the order that ties a bundle to the primary playing it: no change while the primary
// records, a change after it is closed, and then no further run of the old recording.
TEST_F(VkCommandLists, ABundleChangesOnlyOnceNothingThatPlaysItCanStillRun) {
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    r()->frame_begin(w_->gpu, w_->render_window);
    int primary = 0, bundle = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &primary, 0));
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &bundle, 1));
    ASSERT_NO_FATAL_FAILURE(record_bundle(bundle, pso, {0, 1, 0, 1, 1}));
    ASSERT_TRUE(tdn_renderer_command_list_open(0, primary));
    EXPECT_TRUE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, bundle));
    // While the primary that plays it records, the bundle stays as it is.
    EXPECT_FALSE(tdn_renderer_command_list_kill(0, bundle));
    // A reset is refused like the kill, since both would take away commands the open recording
    // refers to.
    EXPECT_FALSE(tdn_renderer_command_list_reset(0, bundle));
    ASSERT_TRUE(tdn_renderer_command_list_close(0, primary));
    // Submitted but not yet presented, so the kill that follows meets a bundle the GPU may still
    // be reading.
    ASSERT_TRUE(tdn_renderer_command_list_execute(0, primary));
    // Once it may only run, the bundle changes after the GPU is done with it, and the primary,
    // which would play what is gone, runs no more until it is recorded again.
    ASSERT_TRUE(tdn_renderer_command_list_kill(0, bundle));
    // The primary's recording still names the killed bundle, so it must not be submitted again.
    EXPECT_FALSE(tdn_renderer_command_list_execute(0, primary));
    // Opening starts a new recording that no longer mentions the bundle. Even an empty one makes
    // the list executable again.
    ASSERT_TRUE(tdn_renderer_command_list_open(0, primary));
    ASSERT_TRUE(tdn_renderer_command_list_close(0, primary));
    EXPECT_TRUE(tdn_renderer_command_list_execute(0, primary));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    EXPECT_TRUE(tdn_renderer_command_list_kill(0, primary));
    EXPECT_EQ(traces.count("Vulkan validation"), 0) << traces.all();
}

// Draws into an image of its own first and copies it to the window afterwards.
TEST_F(VkCommandLists, ARenderPassIntoARenderTargetIsBlitted) {
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    tdc::RenderTarget* target = vk()->render_target_create(kSize, kSize);
    ASSERT_NE(target, nullptr);
    // The last argument names the target, so the pipeline is built for that image instead of the
    // window. The render pass below has to name the same target.
    ASSERT_TRUE(tdn_renderer_pipeline_state_build_v3(0, pso, 0, static_cast<int>(target->id)));
    r()->frame_begin(w_->gpu, w_->render_window);
    // Yellow is used as a clear colour by no other test here, so finding it in the window shows
    // that the pixels came through the target.
    float clear[5] = {1, 1, 0, 1, 1};
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, target->id, 1));
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
    EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    // Comes after the pass has ended and before the present. Without it the window would not
    // receive what was drawn into the target.
    ASSERT_TRUE(r()->render_target_blit(target));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    tdc::PresentedImage img;
    ASSERT_TRUE(r()->read_presented_image(w_->render_window, &img));
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(pixel(img, 0, 0), (Rgba{255, 255, 0, 255}));
    // The test created the target and also has to destroy it; by now the frame that used it has
    // been presented.
    EXPECT_TRUE(vk()->render_target_destroy(target));
}

// One row: what to draw, which attributes to set before the build, and how to judge the finished
// image.
struct AttributeCase {
    const char* label;
    const char* vertex;
    const char* colour;
    // Holds only the first argument of each attribute. The second blend factor is worked out in
    // the loop.
    std::vector<std::pair<const char*, int>> integers;
    float line_width;
    // The depth the pass is cleared to, which the depth rows use to let the same triangle pass or
    // fail.
    float clear_depth;
    std::function<void(const tdc::PresentedImage&)> check;
};

// Checks the attributes by their visible effect, with a red shape over a blue clear, so blue at a
// probe means that nothing was drawn there.
TEST_F(VkCommandLists, PipelineAttributesShowInThePixels) {
    const u32 c = kSize / 2;
    // The rows work in pairs. CULL_MODE 1 keeps the triangle and 2 removes it; the clockwise
    // triangle is removed by 1 unless CCW is 0. The depth test passes against a clear of 1 and
    // fails against 0.25. A line of width 1 covers one pixel of the middle column, one of width 5
    // at least four.
    const std::vector<AttributeCase> cases = {
        {"filled",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kRed); }},
        {"fill mode lines",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {{"FILL_MODE", 1}},
         1,
         1,
         [&](auto& img) {
             // Only the outline is drawn, so the centre keeps the clear colour while red still has
             // to appear somewhere.
             EXPECT_EQ(pixel(img, c, c), kBlue);
             EXPECT_TRUE(any(img, kRed));
         }},
        {"back faces culled, front kept",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {{"CULL_MODE", 1}},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kRed); }},
        {"front faces culled",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {{"CULL_MODE", 2}},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kBlue); }},
        {"clockwise front faces",
         kClockwise,
         "1.0, 0.0, 0.0, 1.0",
         {{"CULL_MODE", 1}, {"CCW", 0}},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kRed); }},
        {"clockwise culled as back",
         kClockwise,
         "1.0, 0.0, 0.0, 1.0",
         {{"CULL_MODE", 1}},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kBlue); }},
        {"alpha blending",
         kTriangle,
         "1.0, 0.0, 0.0, 0.5",
         {{"BLENDING", 1}, {"BLENDING_FACTORS_COLOR", 2}},
         1,
         1,
         [&](auto& img) {
             // Half-transparent red over blue: 255 times 0.5 is 127.5 for both red and blue. The
             // margin of 2 leaves room for rounding.
             const Rgba p = pixel(img, c, c);
             EXPECT_NEAR(p[0], 128, 2);
             EXPECT_EQ(p[1], 0);
             EXPECT_NEAR(p[2], 128, 2);
         }},
        {"additive blending",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {{"BLENDING", 1}, {"BLENDING_FACTORS_COLOR", 1}},
         1,
         1,
         [&](auto& img) {
             // Red and blue are added, 255, 0, 0 plus 0, 0, 255, and alpha stays at its maximum.
             EXPECT_EQ(pixel(img, c, c), (Rgba{255, 0, 255, 255}));
         }},
        {"depth test passes against 1",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {{"DEPTH_TEST", 1}},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kRed); }},
        {"depth test fails against 0.25",
         kTriangle,
         "1.0, 0.0, 0.0, 1.0",
         {{"DEPTH_TEST", 1}},
         1,
         0.25f,
         [&](auto& img) { EXPECT_EQ(pixel(img, c, c), kBlue); }},
        {"line width 1",
         kLine,
         "1.0, 0.0, 0.0, 1.0",
         {{"PRIMITIVE_TYPE", 1}},
         1,
         1,
         [&](auto& img) { EXPECT_EQ(count_in_column(img, c, kRed), 1); }},
        {"line width 5",
         kLine,
         "1.0, 0.0, 0.0, 1.0",
         {{"PRIMITIVE_TYPE", 1}},
         5,
         1,
         [&](auto& img) { EXPECT_GE(count_in_column(img, c, kRed), 4); }},
    };
    for (const AttributeCase& k : cases) {
        // Names the row in each failure, including those raised inside the check.
        SCOPED_TRACE(k.label);
        const int pso = pipeline(program(k.label, k.vertex, colour_stage(k.colour)));
        for (auto [name, x] : k.integers) {
            // Supplies the destination factor that goes with the row's source factor: 2 gets 5 and
            // 1 gets 1. The other attributes have no use for a second value and get 0.
            const int y = std::string(name) == "BLENDING_FACTORS_COLOR" ? (x == 2 ? 5 : 1) : 0;
            ASSERT_TRUE(tdn_renderer_pipeline_state_set_attrib_4i(0, pso, name, x, y, 0, 0));
        }
        ASSERT_TRUE(tdn_renderer_pipeline_state_set_attrib_4f(0, pso, "LINE_WIDTH", k.line_width, 0, 0, 0));
        // Built once, after the row's attributes and the line width have been written.
        ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
        // Compares pointers, not text. This holds because the rows store kLine itself; a row with
        // a copy of the same source would be drawn as a triangle.
        const bool lines = k.vertex == kLine;
        k.check(frame({0, 0, 1, 1, k.clear_depth}, [&] {
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
            // A line needs two vertices and a triangle three, and the kind drawn has to suit the
            // pipeline's PRIMITIVE_TYPE, or the draw is refused.
            EXPECT_TRUE(lines ? tdn_renderer_draw_lines(0, 0, 2) : tdn_renderer_draw_triangles(0, 0, 3));
        }));
    }
    EXPECT_EQ(traces.count(tdc::LogLevel::error, ""), 0) << traces.all();
}

// The pipeline is built once, before the edit, and must follow the program by itself.
TEST_F(VkCommandLists, ALiveEditOfThePixelStageShowsAtTheNextFrame) {
    tdn::GpuProgramRecord* p = program("live", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0"));
    const int pso = pipeline(p);
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    EXPECT_EQ(pixel(triangle(pso), kSize / 2, kSize / 2), kRed);
    const std::string green = colour_stage("0.0, 1.0, 0.0, 1.0");
    auto* core = dynamic_cast<tdc::GpuProgram*>(p->core_node());
    // Stage 1 is the pixel stage here, and the length is passed without the terminating zero.
    ASSERT_TRUE(r()->update_gpu_program_shader(core->get_data(), 1, green.c_str(), green.size()));
    // No build stands between the two images, so the change from red to green comes from the
    // update alone.
    EXPECT_EQ(pixel(triangle(pso), kSize / 2, kSize / 2), kGreen);
}

// The colour mask and the line stipple are dynamic state on lavapipe: set before a bind or under a
// bound pipeline, they show at the next draw, with no rebuild; a solid pattern turns stipple off.
TEST_F(VkCommandLists, ColourMaskAndLineStippleAreDynamicState) {
    // Everything below depends on this device feature, so the test ends here when it is absent.
    ASSERT_TRUE(vk()->device()->raster_extras());
    // White has every channel set, so each channel shows by itself whether the mask let it
    // through.
    const int tri = pipeline(program("white", kTriangle, colour_stage("1.0, 1.0, 1.0, 1.0")));
    const int line = pipeline(program("line", kLine, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_set_attrib_4i(0, line, "PRIMITIVE_TYPE", 1, 0, 0, 0));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, tri, 0));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, line, 0));
    // Taken after both builds, as the mark against which the end of the test shows that no shader
    // module was added.
    const tdc::u64 modules = vk()->shader_modules_made();
    const u32 c = kSize / 2;
    // Counts the columns with red in the middle row or in the one above it, since the line may
    // fall on either. A column with red in both still counts once.
    const auto red_in_row = [&](const tdc::PresentedImage& img) {
        int n = 0;
        for (u32 x = 0; x < img.width; ++x)
            n += pixel(img, x, c) == kRed || pixel(img, x, c - 1) == kRed ? 1 : 0;
        return n;
    };
    // The first function runs before the frame begins and the second after the bind, which covers
    // both moments at which the state may change.
    struct Case {
        const char* label;
        std::function<void()> before, under;
        std::function<void(const tdc::PresentedImage&)> check;
    };
    // With red and alpha let through, white over blue gives 255, 0, 255: the blue comes from the
    // clear, which the mask does not hold back. With green and alpha it gives 0, 255, 255. The
    // last row has to open all channels again, because the mask lasts beyond its frame and the red
    // line below would not be seen.
    const Case cases[] = {
        {"red and alpha kept over blue", [] { EXPECT_TRUE(tdn_renderer_set_color_mask(0, 1, 0, 0, 1)); },
         [] {},
         [&](auto& img) {
             EXPECT_EQ(pixel(img, c, c), (Rgba{255, 0, 255, 255}));
         }},
        {"mask changed under the bound pipeline", [] {},
         [] { EXPECT_TRUE(tdn_renderer_set_color_mask(0, 0, 1, 0, 1)); },
         [&](auto& img) {
             EXPECT_EQ(pixel(img, c, c), (Rgba{0, 255, 255, 255}));
         }},
        {"every channel again", [] { EXPECT_TRUE(tdn_renderer_set_color_mask(0, 1, 1, 1, 1)); }, [] {},
         [&](auto& img) {
             EXPECT_EQ(pixel(img, c, c), (Rgba{255, 255, 255, 255}));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        k.before();
        k.check(frame({0, 0, 1, 1, 1}, [&] {
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, tri));
            k.under();
            EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        }));
    }
    // Draws one frame with the line and runs the given step between the bind and the draw.
    const auto line_frame = [&](std::function<void()> under) {
        return frame({0, 0, 1, 1, 1}, [&] {
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, line));
            under();
            EXPECT_TRUE(tdn_renderer_draw_lines(0, 0, 2));
        });
    };
    // The unstippled count serves as the measure for the rest. It must cover at least 80 percent
    // of the width, so that the fractions below mean something.
    const int solid = red_in_row(line_frame([] {}));
    EXPECT_GE(solid, static_cast<int>(kSize) * 8 / 10);
    // Four pixels on, four off, set under the bound pipeline: about half the line stays.
    const int stippled =
        red_in_row(line_frame([] { EXPECT_TRUE(tdn_renderer_set_line_stipple(0, 2, 0x3333)); }));
    // 0x3333 is 0011 repeated, two bits on and two off, and the factor 2 stretches each bit to two
    // pixels. The limits of a quarter and three quarters allow for a line that starts or ends
    // within the pattern.
    EXPECT_GT(stippled, solid / 4);
    EXPECT_LT(stippled, solid * 3 / 4);
    // Nothing is set in this frame. The pattern of the frame before must still apply, and give the
    // same count.
    const int stippled_before = red_in_row(line_frame([] {}));
    EXPECT_EQ(stippled_before, stippled);
    // All sixteen bits are on, so the line has no gaps and must reach the solid count exactly.
    EXPECT_TRUE(tdn_renderer_set_line_stipple(0, 1, 0xFFFF));
    EXPECT_EQ(red_in_row(line_frame([] {})), solid);
    EXPECT_EQ(vk()->shader_modules_made(), modules);  // nothing was rebuilt
}

// Follows the index of the active command buffer over three full rounds, while each frame also
// draws something that can be checked.
TEST_F(VkCommandLists, ThreeFramesInFlightOverNineFrames) {
    ASSERT_TRUE(tdn_renderer_vk_frame_set_max_concurrent_frames(0, 3));
    unsigned int frames = 0;
    ASSERT_TRUE(tdn_renderer_vk_frame_get_max_concurrent_frames(0, &frames));
    EXPECT_EQ(frames, 3u);
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    std::vector<int> active;
    for (int i = 0; i < 9; ++i) {
        r()->frame_begin(w_->gpu, w_->render_window);
        int index = -1;
        // Read after frame_begin and before recording; the -1 would end up in the list if nothing
        // were written.
        ASSERT_TRUE(tdn_renderer_vk_frame_get_active_command_buffer_index(0, &index));
        active.push_back(index);
        // No separate render pass is begun here: with both flags set, this call also starts the
        // pass, and the matching end closes it.
        ASSERT_TRUE(tdn_renderer_vk_frame_command_buffer_begin(0, true, true));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        ASSERT_TRUE(tdn_renderer_vk_frame_command_buffer_end(0, true, true));
        ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    }
    // With three frames in flight, frame i uses index i modulo 3, so frame 3 returns to 0.
    EXPECT_EQ(active, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    tdc::PresentedImage img;
    ASSERT_TRUE(r()->read_presented_image(w_->render_window, &img));
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kRed);
    EXPECT_TRUE(tdn_renderer_wait_for_gpu_completion(0));
}

TEST_F(VkCommandLists, AResizeMovesTheResetCounterOnceAndChangesOnce) {
    frame({0, 0, 0, 1, 1}, [] {});  // a first frame settles the ring
    int before = 0, after = 0;
    ASSERT_TRUE(tdn_renderer_swapchain_get_reset_counter(0, &before));
    unsigned int count = 0;
    ASSERT_TRUE(tdn_renderer_swapchain_get_buffer_count(0, &count));
    EXPECT_EQ(count, 3u);
    // The new size differs from the old one; its effect on the swapchain is looked at only after
    // the next frame has begun.
    ASSERT_TRUE(tdn::window3d_resize(w_, 20, 24));
    r()->frame_begin(w_->gpu, w_->render_window);
    ASSERT_TRUE(tdn_renderer_swapchain_get_reset_counter(0, &after));
    // Exactly one step, so a single resize does not rebuild the swapchain twice.
    EXPECT_EQ(after, before + 1);
    // The first question after the resize gets true and thereby clears the mark; the second gets
    // false.
    EXPECT_TRUE(tdn_renderer_swapchain_has_changed(0));
    EXPECT_FALSE(tdn_renderer_swapchain_has_changed(0));
    EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
}

// Goes through the reasons for which a draw is refused and checks that none of them leaves a pixel
// behind.
TEST_F(VkCommandLists, RefusedDrawsAreTracedAndNotRecorded) {
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    r()->frame_begin(w_->gpu, w_->render_window);
    // Binding works outside a render pass; only the draw needs one.
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
    EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));  // the engine answers for the window
    EXPECT_TRUE(traces.contains("refused: a draw outside a render pass"));
    // Closes the first frame, so that the next starts without the pipeline bound above.
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    r()->frame_begin(w_->gpu, w_->render_window);
    float clear[5] = {0, 0, 1, 1, 1};
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, 0, 1));
    // Calls the renderer directly, because the tdn_ function answers true even when the renderer
    // refuses the draw.
    EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));  // the new frame has no pipeline bound
    EXPECT_TRUE(traces.contains("refused: a draw without a bound pipeline"));
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
    // The bound pipeline was built for triangles, so neither kind of line fits it.
    EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_LINES, 0, 2, 1));
    EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_LINE_LOOP, 0, 2, 1));
    EXPECT_TRUE(traces.contains("cannot take"));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    tdc::PresentedImage img;
    ASSERT_TRUE(r()->read_presented_image(w_->render_window, &img));
    // If any refused draw had been recorded, red would appear somewhere over the blue clear.
    EXPECT_TRUE(all(img, kBlue));
}

// A pipeline with a vertex binding reads the seam's vertex layout: positions and colours from
// buffer objects, an indexed draw, instances stepping an offset, and the draws the layout refuses.
TEST_F(VkCommandLists, AVertexBindingPipelineDrawsTheLayoutsBuffers) {
    // The inputs use the locations 0, 3 and 5, with gaps, so the layout must be matched by
    // location and not by order. The shift is added to x and is meant to change per instance.
    const char* vertex =
        "#version 450\n"
        "layout(location = 0) in vec2 position;\nlayout(location = 3) in vec4 colour;\n"
        "layout(location = 5) in float shift;\nlayout(location = 0) out vec4 c;\n"
        "void main() { gl_Position = vec4(position.x + shift, position.y, 0.5, 1.0); c = colour; }\n";
    const char* pixel_stage =
        "#version 450\nlayout(location = 0) in vec4 c;\nlayout(location = 0) out vec4 o;\n"
        "void main() { o = c; }\n";
    // The window is made current first, and the buffers are created after that.
    ASSERT_TRUE(r()->make_current(w_->render_window, true));
    // Two triangles side by side in the left half: each vertex x, y, then its colour as bytes.
    struct Vertex {
        // Two floats take 8 bytes and the colour 4, which gives the offset 8 and the stride of 12
        // used by the layout.
        float x, y;
        tdc::u8 rgba[4];
    };
    // The first three vertices form the red triangle, wide at y -0.9 and pointed at 0.9. The last
    // three form the green one, the other way up.
    const std::vector<Vertex> vertices = {{-0.9f, -0.9f, {255, 0, 0, 255}}, {-0.1f, -0.9f, {255, 0, 0, 255}},
                                          {-0.5f, 0.9f, {255, 0, 0, 255}},  {-0.9f, 0.9f, {0, 255, 0, 255}},
                                          {-0.1f, 0.9f, {0, 255, 0, 255}},  {-0.5f, -0.9f, {0, 255, 0, 255}}};
    // One value per instance: the second moves its copy by 1.0, half the width of the view, into
    // the right half.
    const std::vector<float> shifts = {0.0f, 1.0f};
    const std::vector<tdc::u16> indices = {3, 4, 5};
    tdc::BufferObjectPtr vb = r()->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, 0,
                                                 vertices.size() * sizeof(Vertex), vertices.data());
    tdc::BufferObjectPtr sb =
        r()->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, 0, shifts.size() * sizeof(float), shifts.data());
    tdc::BufferObjectPtr ib =
        r()->buffer_create(tdc::BUFFER_OBJECT_TARGET_INDEX, 0, indices.size() * 2, indices.data());
    ASSERT_TRUE(vb && sb && ib);
    tdc::VertexLayout layout;
    // The layout keeps plain pointers and does not own the buffers, so vb, sb and ib must live as
    // long as the layout is in use.
    layout.add({.location = 0, .components = 2, .buffer = vb.get(), .stride = sizeof(Vertex)});
    // Normalized bytes arrive in the shader as 0 to 1, so 255 becomes 1.0.
    layout.add({.location = 3,
                .components = 4,
                .type = tdc::VERTEX_COMPONENT_U8,
                .normalized = true,
                .buffer = vb.get(),
                .offset = 8,
                .stride = sizeof(Vertex)});
    // With a divisor of 1 the value advances once per instance, so the three vertices of a
    // triangle share one shift.
    layout.add({.location = 5, .components = 1, .buffer = sb.get(), .divisor = 1});
    layout.index_buffer = ib.get();
    // Has to agree with the u16 elements in the index buffer.
    layout.index_bits = 16;

    const int pso = pipeline(program("bound", vertex, pixel_stage));
    ASSERT_TRUE(tdn_renderer_pipeline_state_set_attrib_4i(0, pso, "HAS_VERTEX_BINDING", 1, 0, 0, 0));
    EXPECT_FALSE(tdn_renderer_pipeline_state_build(0, pso, 0));  // no layout yet
    EXPECT_TRUE(traces.contains("needs the vertex layout"));
    // The build takes the shape of the vertex input from the layout that is set, so the layout
    // must come before it.
    ASSERT_TRUE(r()->set_vertex_layout(&layout));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));

    // Probes where only one of the two triangles (or its shifted instance) covers the pixel.
    const u32 left = 4, right = 20, low = 3 * kSize / 4, high = kSize / 4;
    struct Case {
        const char* name;
        bool indexed;
        u32 first, count, instances;
        // The colours expected at three probes; blue means that no triangle covers the pixel.
        Rgba left_low, right_low, left_high;
    };
    // At the lower left probe the red triangle is wide and the green one narrow, and at the upper
    // left it is the reverse. The second instance puts red at the lower right as well. The indices
    // 3, 4, 5 choose green only.
    const Case cases[] = {
        {"the first triangle", false, 0, 3, 1, kRed, kBlue, kBlue},
        {"two instances shifted right", false, 0, 3, 2, kRed, kRed, kBlue},
        {"indices of the second triangle", true, 0, 3, 1, kBlue, kBlue, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tdc::PresentedImage img = frame({0, 0, 1, 1, 1}, [&] {
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
            EXPECT_TRUE(c.indexed
                            ? r()->draw_indexed(tdc::PRIMITIVE_TRIANGLES, c.first, c.count, c.instances)
                            : r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, c.first, c.count, c.instances));
        });
        EXPECT_EQ(pixel(img, left, low), c.left_low);
        EXPECT_EQ(pixel(img, right, low), c.right_low);
        EXPECT_EQ(pixel(img, left, high), c.left_high);
    }

    // Past the buffers, or with a layout of another shape: refused, nothing recorded.
    tdc::VertexLayout positions_only;
    // Uses the same buffer but only the positions, so the colour and the shift that the pipeline
    // was built with are missing.
    positions_only.add({.location = 0, .components = 2, .buffer = vb.get(), .stride = sizeof(Vertex)});
    const tdc::PresentedImage img = frame({0, 0, 1, 1, 1}, [&] {
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        // Vertices 3 to 8 are asked for and the buffer holds six, 0 to 5.
        EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 3, 6, 1));
        // Three instances need three shifts, and there are two.
        EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 3));
        // Starting at index 1, three indices reach position 3, one past the end of the buffer.
        EXPECT_FALSE(r()->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 1, 3, 1));
        ASSERT_TRUE(r()->set_vertex_layout(&positions_only));
        EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    });
    EXPECT_TRUE(traces.contains("another shape"));
    EXPECT_TRUE(all(img, kBlue));
    // Takes the layout back before the local layouts and their buffers go out of scope.
    ASSERT_TRUE(r()->set_vertex_layout(nullptr));
}

// Buffers and pipelines let go while a command buffer that bound them records or waits to run, or
// while a bundle holds them, stay until it has finished; the validation layer sees no destroyed
// object in a submission.
TEST_F(VkCommandLists, ObjectsLetGoWhileCommandBuffersUseThemWaitForThemToFinish) {
    const char* vertex =
        "#version 450\nlayout(location = 0) in vec2 position;\n"
        "void main() { gl_Position = vec4(position, 0.5, 1.0); }\n";
    ASSERT_TRUE(r()->make_current(w_->render_window, true));
    const std::vector<float> corners = {-0.8f, -0.8f, 0.8f, -0.8f, 0.0f, 0.8f};
    // The returned layout holds only a plain pointer, so the caller has to keep the buffer and
    // make a new layout when it replaces the buffer.
    const auto layout_of = [](const tdc::BufferObjectPtr& b) {
        tdc::VertexLayout layout;
        layout.add({.location = 0, .components = 2, .buffer = b.get()});
        return layout;
    };
    const auto vertices = [&] {
        return r()->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, 0, corners.size() * sizeof(float),
                                  corners.data());
    };
    tdc::BufferObjectPtr vb = vertices();
    ASSERT_TRUE(vb);
    tdc::VertexLayout layout = layout_of(vb);
    ASSERT_TRUE(r()->set_vertex_layout(&layout));
    tdn::GpuProgramRecord* red = program("retired", vertex, colour_stage("1.0, 0.0, 0.0, 1.0"));
    // Builds another pipeline from the same program. A vertex layout must be set at that moment,
    // or the build is refused.
    const auto bound_pipeline = [&] {
        const int pso = pipeline(red);
        EXPECT_TRUE(tdn_renderer_pipeline_state_set_attrib_4i(0, pso, "HAS_VERTEX_BINDING", 1, 0, 0, 0));
        EXPECT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
        return pso;
    };
    // Runs empty frames until the retired objects are gone, four at most. Returning the rest makes
    // a leak fail with a number instead of looping for ever.
    const auto frames_until_clear = [&] {
        for (int i = 0; i < 4 && vk()->objects_retired() != 0; ++i) {
            r()->frame_begin(w_->gpu, w_->render_window);
            EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
        }
        return vk()->objects_retired();
    };

    // Let go in the middle of the frame that drew with them: the frame still draws.
    int pso = bound_pipeline();
    const size_t held = vk()->buffer_objects_held();
    tdc::PresentedImage img = frame({0, 0, 1, 1, 1}, [&] {
        ASSERT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        ASSERT_TRUE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
        // The layout goes first, so that it does not name a buffer whose last owner in the test is
        // released on the next line.
        ASSERT_TRUE(r()->set_vertex_layout(nullptr));
        vb.reset();
        EXPECT_TRUE(tdn_renderer_pipeline_state_kill(0, pso));
        // The buffer leaves the count of held objects at once, although the frame being recorded
        // still needs it.
        EXPECT_EQ(vk()->buffer_objects_held(), held - 1);
        // The two are the buffer and the pipeline, both waiting for the frame to finish.
        EXPECT_EQ(vk()->objects_retired(), 2u);
    });
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(frames_until_clear(), 0u);

    // Through a bundle: kept while the bundle or a primary that played it may run.
    vb = vertices();
    // The old layout still points to the first buffer, which is gone, so it is made anew.
    layout = layout_of(vb);
    ASSERT_TRUE(r()->set_vertex_layout(&layout));
    pso = bound_pipeline();
    int primary = 0, bundle = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &primary, 0));
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &bundle, 1));
    float clear[5] = {0, 0, 1, 1, 1};
    ASSERT_TRUE(tdn_renderer_command_list_bundle_begin(0, bundle));
    // The bind and the draw below take no list id and go to the current list, so the bundle has to
    // be made current first.
    ASSERT_TRUE(tdn_renderer_command_list_set_current(0, bundle));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, bundle, clear, 0, 1));
    ASSERT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
    ASSERT_TRUE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, bundle));
    ASSERT_TRUE(tdn_renderer_command_list_bundle_end(0, bundle));
    // Gives up the bundle as the current list, so that later binds and draws do not go to it.
    ASSERT_TRUE(tdn_renderer_command_list_set_current(0, 0));
    ASSERT_TRUE(r()->set_vertex_layout(nullptr));
    vb.reset();
    EXPECT_TRUE(tdn_renderer_pipeline_state_kill(0, pso));
    // Nothing has been submitted yet; the recording in the bundle alone is enough to keep both
    // objects.
    EXPECT_EQ(vk()->objects_retired(), 2u);
    ASSERT_TRUE(tdn_renderer_command_list_open(0, primary));
    ASSERT_TRUE(tdn_renderer_command_list_execute_secondary_cmd(0, primary, bundle));
    ASSERT_TRUE(tdn_renderer_command_list_close(0, primary));
    ASSERT_TRUE(tdn_renderer_command_list_execute(0, primary));
    EXPECT_EQ(vk()->objects_retired(), 2u);
    ASSERT_TRUE(tdn_renderer_command_list_kill(0, primary));
    // With the primary gone, the bundle still holds its recording and could be played again, so
    // both objects stay.
    EXPECT_EQ(vk()->objects_retired(), 2u);
    // Dropping the recording removes the last use, and both objects are released at once, without
    // further frames.
    ASSERT_TRUE(tdn_renderer_command_list_reset(0, bundle));
    EXPECT_EQ(vk()->objects_retired(), 0u);
    EXPECT_TRUE(tdn_renderer_command_list_kill(0, bundle));
    EXPECT_EQ(traces.count("Vulkan validation"), 0) << traces.all();
}

// The same rule as on the recording renderer, but for a pipeline that was already built when its
// program went.
TEST_F(VkCommandLists, APipelineStateOfAKilledProgramAnswersFalse) {
    tdn::GpuProgramRecord* p = program("doomed", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0"));
    const int pso = pipeline(p);
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, pso, 0));
    ASSERT_TRUE(tdn_node_kill(0, static_cast<int>(p->id)));
    // The earlier successful build does not help: without its program the state can be neither
    // rebuilt nor bound.
    EXPECT_FALSE(tdn_renderer_pipeline_state_build(0, pso, 0));
    r()->frame_begin(w_->gpu, w_->render_window);
    EXPECT_FALSE(tdn_renderer_pipeline_state_bind(0, pso));
    EXPECT_TRUE(traces.contains("has no GPU program"));
    // The refused bind leaves the frame intact, so it can still be presented.
    EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
    // The state itself outlived the program and still has to be killed on its own.
    EXPECT_TRUE(tdn_renderer_pipeline_state_kill(0, pso));
}

}  // namespace
