// Render targets on the Vulkan renderer drawn through render passes: several colour buffers, depth,
// four samples and their resolves, clears, resize, allocation, and targets let go while command
// buffers still use their images; scene draws into a bound target with the window's depth test,
// blending and culling.

#include <functional>
#include <memory>

#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdn/render_target.h"
#include "vk_command_list_fixture.h"

namespace {

using namespace vk_lists;
using namespace vk_test;
using tdc::u32;

// Its first output red, its second green.
constexpr const char* kTwoOutputs =
    "#version 450\nlayout(location = 0) out vec4 first;\nlayout(location = 1) out vec4 second;\n"
    "void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 1.0, 0.0, 1.0); }\n";
constexpr Rgba kYellow{255, 255, 0, 255};

// Adds a Lua state to the command-list fixture. Targets made by a script and targets made through
// the tdn_ entry points share one set of ids, so the tests mix both freely.
class VkRenderTargets : public VkCommandLists {
protected:
    // The base class comes first, then the Lua libraries are registered on the new state. TearDown
    // runs the other way round, closing the Lua state while what the base class set up still
    // exists.
    void SetUp() override {
        VkCommandLists::SetUp();
        lua_.reset(luaL_newstate());
        ASSERT_TRUE(lua_host_register_libraries(nullptr, lua_.get(), false));
        ASSERT_TRUE(lua_host_register_td_libraries(lua_.get(), "td_"));
    }
    void TearDown() override {
        lua_.reset();
        VkCommandLists::TearDown();
    }
    // std::stoi stops at the first character that is not part of an integer, so "12.0" gives 12
    // but "1e+05" would give 1. It throws on text that does not start with a number.
    int eval_id(const std::string& code) { return std::stoi(tdn::test::eval(lua_.get(), "return " + code)); }
    // An empty string from the script run means it raised no error; anything else is shown as the
    // failure text and the test goes on.
    void run(const std::string& code) { EXPECT_EQ(tdn::test::run(lua_.get(), code), ""); }
    // Looked up afresh on each call, so a killed target gives null instead of a stale pointer.
    tdc::RenderTarget* target(int id) { return r()->render_target_get_by_id(static_cast<u32>(id)); }
    // A pipeline state of the program built for the target's buffers.
    int pipeline_for(tdn::GpuProgramRecord* p, int target_id) {
        const int pso = pipeline(p);
        // The last argument names the target whose buffers the pipeline is built for. A failed
        // build is only recorded, and the caller still gets the id.
        EXPECT_TRUE(tdn_renderer_pipeline_state_build_v3(0, pso, 0, target_id));
        return pso;
    }
    // One cleared render pass into the target with the pipeline's triangle, then the frame ends.
    void draw_into(int target_id, int pso, const float (&clear)[5]) {
        // This helper opens and presents its own frame, so it must be called between frames. Its
        // ASSERTs return from the helper alone; the calling test carries on after a failure.
        r()->frame_begin(w_->gpu, w_->render_window);
        float values[5];
        std::memcpy(values, clear, sizeof(values));
        // The five values are red, green, blue, alpha and depth. The final 1 clears the buffers to
        // them; passes that must keep what is already there give 0.
        ASSERT_TRUE(
            tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, static_cast<u32>(target_id), 1));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
        ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    }
    // The target's first colour blitted over the window, presented.
    tdc::PresentedImage blitted(int target_id) {
        // Opens and presents a frame of its own, so call it only when no frame is open.
        r()->frame_begin(w_->gpu, w_->render_window);
        EXPECT_TRUE(r()->render_target_blit(target(target_id)));
        EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r()->read_presented_image(w_->render_window, &img));
        return img;
    }
    // Needs no frame of its own. The index picks the colour buffer, and a four-sample target comes
    // back already resolved.
    tdc::PresentedImage read(int target_id, u32 index = 0) {
        tdc::PresentedImage img;
        EXPECT_TRUE(vk()->render_target_read(target(target_id), &img, index));
        return img;
    }

    std::unique_ptr<lua_State, tdn::test::StateCloser> lua_;
};

TEST_F(VkRenderTargets, TwoColourBuffersDrawnInOnePassAreEachBlitted) {
    const int two = eval_id("td_render_target.create_v2(32, 32, 2)");
    const int plain = eval_id("td_render_target.create(32, 32)");
    ASSERT_TRUE(two && plain);
    const int pso = pipeline_for(program("two", kTriangle, kTwoOutputs), two);
    // Both buffers are cleared to blue, so the centre shows what the triangle wrote and the
    // corner, which it does not cover, shows the clear.
    draw_into(two, pso, {0, 0, 1, 1, 1});

    tdc::PresentedImage img = blitted(two);
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(pixel(img, 0, 0), kBlue);
    // The second buffer reaches the window through a target it is copied into.
    run("td_render_target.resolve_multisampling_v2(" + std::to_string(two) + ", " + std::to_string(plain) +
        ", 1, 0, 0, 0)");
    // The copy above was asked for after one frame was presented and before the next began; the
    // blit in this next frame must already show it.
    img = blitted(plain);
    EXPECT_EQ(pixel(img, kSize / 2, kSize / 2), kGreen);
    EXPECT_EQ(pixel(img, 0, 0), kBlue);
    // Reading both buffers directly shows that the copy and the blits left the source as it was
    // drawn: green in the second, red in the first.
    EXPECT_EQ(pixel(read(two, 1), kSize / 2, kSize / 2), kGreen);
    EXPECT_EQ(pixel(read(two, 0), kSize / 2, kSize / 2), kRed);

    // A pipeline built for the window's one buffer does not draw into two.
    const int window_pso = pipeline(program("one", kTriangle, colour_stage("1.0, 1.0, 1.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build(0, window_pso, 0));
    r()->frame_begin(w_->gpu, w_->render_window);
    // Black here, but the pass below begins with 0 as its last argument and so must not clear. The
    // red centre read at the end would turn black if it did, or white if the refused draw went
    // through.
    float clear[5] = {0, 0, 0, 1, 1};
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, static_cast<u32>(two), 0));
    // Binding succeeds even though the buffers do not match; the mismatch is only found by the
    // draw, which returns false and leaves a trace.
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, window_pso));
    EXPECT_FALSE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    EXPECT_TRUE(traces.contains("built for other colour buffers"));
    EXPECT_EQ(pixel(read(two, 0), kSize / 2, kSize / 2), kRed);
}

TEST_F(VkRenderTargets, AFourSampleTargetResolvesIntoBlendedEdges) {
    // The last argument is the sample count.
    const int ms = eval_id("td_render_target.create_ex_v3(32, 32, 1, 3, 0, 1, 4)");
    const int plain = eval_id("td_render_target.create(32, 32)");
    ASSERT_TRUE(ms && plain);
    const int pso = pipeline_for(program("tri", kTriangle, colour_stage("1.0, 1.0, 1.0, 1.0")), ms);
    draw_into(ms, pso, {0, 0, 0, 1, 1});
    // The resolve runs in a frame after the one that drew, so the drawing has already been
    // submitted.
    r()->frame_begin(w_->gpu, w_->render_window);
    run("td_render_target.resolve_multisampling(" + std::to_string(ms) + ", " + std::to_string(plain) + ")");
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));

    const tdc::PresentedImage resolved = read(plain);
    EXPECT_EQ(pixel(resolved, kSize / 2, kSize / 2), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(resolved, 0, 0), kBlack);
    // White over black makes coverage readable from one channel: 0 is uncovered and 255 fully
    // covered. A pixel with two of its four samples covered averages to about 128 and is counted.
    // Without a real resolve the count would stay 0.
    int blended = 0;
    for (u32 y = 0; y < kSize; ++y)
        for (u32 x = 0; x < kSize; ++x) {
            const tdc::u8 v = pixel(resolved, x, y)[0];
            blended += v != 0 && v != 255 ? 1 : 0;
        }
    EXPECT_GT(blended, 0) << "the triangle's slanted edges are partly covered";
    // Blitting and reading the multisampled target resolve it the same way.
    EXPECT_EQ(blitted(ms).rgba, resolved.rgba);
    // The images are compared byte for byte, so the blit comparison also relies on the window
    // having the same size as the target.
    EXPECT_EQ(read(ms).rgba, resolved.rgba);
}

TEST_F(VkRenderTargets, ClearsReachEachBufferAndTheDepthKeepsOutWhatLiesBehind) {
    const int two = eval_id("td_render_target.create_v2(32, 32, 2)");
    ASSERT_NE(two, 0);
    r()->frame_begin(w_->gpu, w_->render_window);
    run("td_render_target.clear_color_buffer(" + std::to_string(two) + ", 1, 0, 0, 1, 1)");
    EXPECT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, two, 0, 1, 1, 0, 1));
    // With two buffers the valid indices are 0 and 1, so 2 is the first one past the end. The
    // result is not checked here, only the trace and, below, that neither buffer turned white.
    tdn_gpu_render_target_clear_color_buffer(0, two, 2, 1, 1, 1, 1);
    EXPECT_TRUE(traces.contains("has no colour buffer 2"));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    // Different colours in the two buffers prove that each clear reached its own buffer and left
    // the other alone.
    EXPECT_TRUE(all(read(two, 0), kYellow));
    EXPECT_TRUE(all(read(two, 1), kBlue));

    // The triangle lies at depth 0.5; a pass that keeps the cleared depth shows it only in front.
    const int pso = pipeline(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")));
    ASSERT_TRUE(tdn_renderer_pipeline_state_set_attrib_4i(0, pso, "DEPTH_TEST", 1, 0, 0, 0));
    ASSERT_TRUE(tdn_renderer_pipeline_state_build_v3(0, pso, 0, two));
    // Smaller depth is nearer. Against 0.25 the triangle's 0.5 fails the test and the black clear
    // remains; against 0.75 it passes and the centre turns red.
    for (auto [depth, shown] : {std::pair{0.25f, false}, std::pair{0.75f, true}}) {
        SCOPED_TRACE(depth);
        r()->frame_begin(w_->gpu, w_->render_window);
        // Both clears come before the pass begins, because they are refused inside one. The pass
        // then takes no clear values and ends its arguments with 0, so it keeps them.
        tdn_gpu_render_target_clear_color_buffer(0, two, 0, 0, 0, 0, 1);
        EXPECT_TRUE(tdn_gpu_render_target_clear_depth_buffer(0, two, depth));
        ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v2(0, 0, static_cast<u32>(two), 0));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
        ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
        EXPECT_EQ(pixel(read(two, 0), kSize / 2, kSize / 2), shown ? kRed : kBlack);
    }

    // A depth-only target has no colour to clear or blit; a colour-only one no depth.
    int depth_only = 0, colour_only = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create_depth_only(0, &depth_only, 32, 32, false));
    // One colour buffer, no multisampling, and the second flag from the end leaves out the depth
    // buffer.
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &colour_only, 32, 32, 3, 1, false, true, 0, true, false));
    r()->frame_begin(w_->gpu, w_->render_window);
    tdn_gpu_render_target_clear_color_buffer(0, depth_only, 0, 1, 1, 1, 1);
    EXPECT_TRUE(traces.contains("has no colour buffer 0"));
    tdn_gpu_render_target_clear_depth_buffer(0, colour_only, 1.0f);
    EXPECT_TRUE(traces.contains("has no depth buffer"));
    EXPECT_FALSE(r()->render_target_blit(target(depth_only)));
    // Pipelines built for either draw into it (a shadow pass, a pass without depth).
    tdn::GpuProgramRecord* red = program("red", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0"));
    for (int id : {depth_only, colour_only}) {
        const int drawn = pipeline(red);
        // The depth test is switched on for both targets, including the one without a depth
        // buffer. There the triangle must still appear, which the last check of this test
        // confirms.
        ASSERT_TRUE(tdn_renderer_pipeline_state_set_attrib_4i(0, drawn, "DEPTH_TEST", 1, 0, 0, 0));
        ASSERT_TRUE(tdn_renderer_pipeline_state_build_v3(0, drawn, 0, id));
        ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v2(0, 0, static_cast<u32>(id), 1));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, drawn));
        EXPECT_TRUE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
        ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    }
    // Clears and copies wait for the script's render pass to end.
    float clear[5] = {0, 0, 0, 1, 1};
    // Target 0 is the window. The clear below aims at another target, yet is still refused while
    // this pass is open.
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, 0, 1));
    tdn_gpu_render_target_clear_color_buffer(0, two, 0, 1, 1, 1, 1);
    EXPECT_TRUE(traces.contains("refused inside a render pass"));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    // Still red from the last depth case, where the triangle was shown; the refused clear would
    // have left it white.
    EXPECT_EQ(pixel(read(two, 0), kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(pixel(read(colour_only, 0), kSize / 2, kSize / 2), kRed);
}

TEST_F(VkRenderTargets, ResolvesOfShapesThatCannotBeCopiedChangeNothing) {
    const int two = eval_id("td_render_target.create_v2(32, 32, 2)");
    const int small = eval_id("td_render_target.create(16, 16)");
    const int ms = eval_id("td_render_target.create_ex_v3(32, 32, 1, 3, 0, 1, 4)");
    // The final 1 leaves out the depth buffer, which the third refused case relies on.
    const int no_depth = eval_id("td_render_target.create_ex_v4(32, 32, 1, 3, 0, 1, 0, 1)");
    ASSERT_TRUE(two && small && ms && no_depth);
    r()->frame_begin(w_->gpu, w_->render_window);
    // Every possible destination starts blue and the source's first buffer red, so any copy that
    // goes through shows as red.
    for (int id : {small, ms, no_depth}) tdn_gpu_render_target_clear_color_buffer(0, id, 0, 0, 0, 1, 1);
    tdn_gpu_render_target_clear_color_buffer(0, two, 0, 1, 0, 0, 1);
    struct Case {
        const char* trace;
        int source, destination;
        unsigned long long from, to;
        bool depth;
    };
    // Rows three and four ask for depth as well. The fourth pairs a side of 32 with a side of 16;
    // the same pair without depth is accepted further down, so it is the depth that gets it
    // refused.
    const Case refused[] = {
        {"cannot be resolved into itself", two, two, 0, 0, false},
        {"no colour buffer 2", two, small, 2, 0, false},
        {"do not both have a depth buffer", two, no_depth, 0, 0, true},
        {"do not both have a depth buffer", two, small, 0, 0, true},
        {"cannot be resolved into", two, ms, 0, 0, false},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.trace);
        // Two rows expect the same trace, so a mere search would let the second pass on the
        // strength of the first. Counting before and after ties the trace to this call.
        const int before = traces.count(c.trace);
        // The entry point returns true even when the resolve is refused; only the trace and the
        // unchanged pixels tell the difference.
        EXPECT_TRUE(tdn_gpu_render_target_resolve_multisampling_v2(0, c.source, c.destination, c.from, c.to,
                                                                   c.depth, false));
        EXPECT_GT(traces.count(c.trace), before);
    }
    // Scaled into a smaller target, with its depth into one of the same size.
    EXPECT_TRUE(tdn_gpu_render_target_resolve_multisampling_v2(0, two, small, 0, 0, false, true));
    const int same = eval_id("td_render_target.create(32, 32)");
    EXPECT_TRUE(tdn_gpu_render_target_resolve_multisampling_v2(0, two, same, 0, 0, true, false));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    // These two were destinations of refused resolves only, so they must still be blue. The small
    // one also received an accepted resolve, so its red tells nothing about the refused ones.
    for (int id : {ms, no_depth}) EXPECT_TRUE(all(read(id), kBlue)) << id;
    EXPECT_TRUE(all(read(small), kRed));
    EXPECT_TRUE(all(read(same), kRed));
}

TEST_F(VkRenderTargets, ResizedAllocatedAndKilledTargetsKeepWhatCommandBuffersUse) {
    const int id = eval_id("td_render_target.create(32, 32)");
    ASSERT_NE(id, 0);
    const int pso = pipeline_for(program("tri", kTriangle, colour_stage("1.0, 0.0, 0.0, 1.0")), id);
    // Runs empty frames until nothing is retired, four at most, and returns what is left. A result
    // other than 0 means that objects are held longer than that, or for good.
    const auto frames_until_clear = [&] {
        for (int i = 0; i < 4 && vk()->objects_retired() != 0; ++i) {
            r()->frame_begin(w_->gpu, w_->render_window);
            EXPECT_TRUE(r()->present(w_->gpu, w_->render_window));
        }
        return vk()->objects_retired();
    };
    // Resized in the frame that drew into it: the old images stay until that frame has run.
    r()->frame_begin(w_->gpu, w_->render_window);
    float clear[5] = {0, 0, 1, 1, 1};
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, static_cast<u32>(id), 1));
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
    EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    // Resized after the pass ended but before the frame is presented, so the recorded commands
    // still refer to the old images. They must be counted as retired rather than destroyed at
    // once.
    EXPECT_TRUE(tdn_gpu_render_target_resize(0, id, 16, 8));
    EXPECT_EQ(vk()->objects_retired(), 2u);
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    EXPECT_EQ(frames_until_clear(), 0u);
    EXPECT_EQ(target(id)->width, 16u);
    EXPECT_EQ(target(id)->height, 8u);
    // Same buffers at the new size: the pipeline draws there still.
    draw_into(id, pso, {0, 0, 1, 1, 1});
    const tdc::PresentedImage small = read(id);
    EXPECT_EQ(small.width, 16u);
    // The centre of the 16 by 8 image is (8, 4). Red there shows that the pipeline built at 32 by
    // 32 also fits the new size.
    EXPECT_EQ(pixel(small, 8, 4), kRed);
    EXPECT_EQ(pixel(small, 0, 0), kBlue);

    // Killed while the frame's commands use it: kept until they ran, the frame still draws.
    r()->frame_begin(w_->gpu, w_->render_window);
    // The pass draws nothing; its blue clear is the whole content. The blit then records a use of
    // the image just before the target is killed.
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, static_cast<u32>(id), 1));
    ASSERT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    EXPECT_TRUE(r()->render_target_blit(target(id)));
    EXPECT_TRUE(tdn_gpu_render_target_kill(0, id));
    // The id stops resolving at once, although the images live on until the frame has run. That is
    // why the blit had to fetch the target before the kill.
    EXPECT_EQ(target(id), nullptr);
    EXPECT_EQ(vk()->objects_retired(), 2u);
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    tdc::PresentedImage img;
    ASSERT_TRUE(r()->read_presented_image(w_->render_window, &img));
    // The whole window is blue, so the blit still read valid contents after its target was gone.
    EXPECT_TRUE(all(img, kBlue));
    EXPECT_EQ(frames_until_clear(), 0u);
    // Its pipeline state was built for it and keeps what it was built for.
    r()->frame_begin(w_->gpu, w_->render_window);
    EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));

    // An allocated target has nothing to draw into until it is given a shape.
    const double allocated = std::stod(tdn::test::eval(lua_.get(), "return td_render_target.alloc()"));
    const int empty = static_cast<int>(allocated);
    ASSERT_NE(empty, 0);
    r()->frame_begin(w_->gpu, w_->render_window);
    // The pass does not begin, so no matching end follows.
    EXPECT_FALSE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, clear, static_cast<u32>(empty), 1));
    EXPECT_FALSE(r()->render_target_blit(target(empty)));
    EXPECT_TRUE(traces.contains("has no images yet"));
    // The target gets its images while the frame is open, and the clear in the same frame already
    // reaches them.
    run("td_render_target.init_2d_v1(" + std::to_string(empty) + ", 8, 8)");
    tdn_gpu_render_target_clear_color_buffer(0, empty, 0, 0, 1, 0, 1);
    ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
    EXPECT_TRUE(all(read(empty), kGreen));
    EXPECT_EQ(traces.count("Vulkan validation"), 0) << traces.all();
}

TEST_F(VkRenderTargets, CreatorsPastTheDevicesLimitsMakeNothing) {
    struct Case {
        const char* what;
        int width, height, format;
        unsigned long long colours;
        int samples;
        bool no_depth;
    };
    // Each row spoils one thing in an otherwise accepted request. Vulkan's sample counts are
    // powers of two up to 64, which rules out both 3 and 1024. The last row has neither colour nor
    // depth, so no image would be left to make.
    const Case cases[] = {
        {"side 0", 0, 8, 3, 1, 0, false},         {"9 colour buffers", 8, 8, 3, 9, 0, false},
        {"3 samples", 8, 8, 3, 1, 3, false},      {"1024 samples", 8, 8, 3, 1, 1024, false},
        {"float channels", 8, 8, 4, 1, 0, false}, {"nothing at all", 8, 8, 3, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = traces.count("no render target of");
        // A value that no creator hands out here, so the check below can tell that a failed call
        // leaves the caller's id unwritten.
        int id = -5;
        EXPECT_FALSE(tdn_gpu_render_target_create(0, &id, c.width, c.height, c.format, c.colours, false, true,
                                                  c.samples, c.no_depth, false));
        EXPECT_EQ(id, -5);
        EXPECT_GT(traces.count("no render target of"), before);
    }
    // Eight colour buffers, and a depth-only target, are made.
    int id = 0;
    EXPECT_TRUE(tdn_gpu_render_target_create(0, &id, 8, 8, 3, 8, false, true, 0, false, false));
    // No colour buffers are allowed as long as the depth buffer stays; with the depth left out as
    // well, the last refused row applies.
    EXPECT_TRUE(tdn_gpu_render_target_create(0, &id, 8, 8, 3, 0, false, true, 0, false, false));
}

// One scene draw over a blue clear: the depth it is cleared to, the state set on top of the
// defaults, and the colour expected in the centre. The colour field is the text of four components
// placed in the fragment shader.
struct SceneStateCase {
    const char* label;
    const char* vertex;
    const char* colour;
    float clear_depth;
    std::function<void(tdc::Renderer&)> state;
    Rgba centre;
};

// The scene draws' pipelines follow the window's render state, as OpenGL's draws do.
TEST_F(VkRenderTargets, SceneDrawsTakeTheDepthTestBlendingAndCulling) {
    // The triangle lies at depth 0.5 and the target is cleared to blue, so a blue centre means
    // that the triangle was rejected, or blended away in the last case.
    const SceneStateCase cases[] = {
        {"depth test off", kTriangle, "1.0, 0.0, 0.0, 1.0", 0.25f, [](tdc::Renderer&) {}, kRed},
        {"depth test on, in front of the depth", kTriangle, "1.0, 0.0, 0.0, 1.0", 0.75f,
         [](tdc::Renderer& r) { r.set_depth_test_state(true); }, kRed},
        {"depth test on, behind the depth", kTriangle, "1.0, 0.0, 0.0, 1.0", 0.25f,
         [](tdc::Renderer& r) { r.set_depth_test_state(true); }, kBlue},
        {"depth function always", kTriangle, "1.0, 0.0, 0.0, 1.0", 0.25f,
         [](tdc::Renderer& r) {
             r.set_depth_test_state(true);
             // The triangle at 0.5 is behind the cleared 0.25 and would fail the default function,
             // so red proves that 7 took effect.
             EXPECT_TRUE(r.set_depth_test_func(7));
         },
         kRed},
        {"back faces culled, the front face kept", kTriangle, "1.0, 0.0, 0.0, 1.0", 1.0f,
         [](tdc::Renderer& r) {
             r.rasterizer_set_cull_state(true);
             r.rasterizer_apply_states();
         },
         kRed},
        {"front faces culled", kTriangle, "1.0, 0.0, 0.0, 1.0", 1.0f,
         [](tdc::Renderer& r) {
             r.rasterizer_set_cull_state(true);
             // Face 2 selects the front faces; the default set before each case is 1, the back
             // faces.
             EXPECT_TRUE(r.rasterizer_set_cull_face(2));
             r.rasterizer_apply_states();
         },
         kBlue},
        {"culling not applied yet", kTriangle, "1.0, 0.0, 0.0, 1.0", 1.0f,
         [](tdc::Renderer& r) {
             // The same settings as in the case before, but without rasterizer_apply_states. The
             // triangle stays, because cull settings only count once they are applied.
             r.rasterizer_set_cull_state(true);
             r.rasterizer_set_cull_face(2);
         },
         kRed},
        {"clockwise front faces", kClockwise, "1.0, 0.0, 0.0, 1.0", 1.0f,
         [](tdc::Renderer& r) {
             r.rasterizer_set_cull_state(true);
             // The vertices run clockwise, so with counter-clockwise fronts this triangle would be
             // a back face and be culled by the default face. Turning the winding round makes it a
             // front face and keeps it.
             r.rasterizer_set_ccw(false);
             r.rasterizer_apply_states();
         },
         kRed},
        {"blending one, one", kTriangle, "1.0, 0.0, 0.0, 1.0", 1.0f,
         [](tdc::Renderer& r) {
             r.set_blending_state(true);
             // Source and destination are added: red (1, 0, 0) plus blue (0, 0, 1) gives (255, 0,
             // 255), and the alpha sum of 2 is clamped to 255.
             EXPECT_TRUE(r.set_blending_factors(1, 1));
         },
         Rgba{255, 0, 255, 255}},
        {"blending factors without blending", kTriangle, "1.0, 0.0, 0.0, 1.0", 1.0f,
         [](tdc::Renderer& r) { r.set_blending_factors(1, 1); }, kRed},
        {"blending source alpha, one minus source alpha", kTriangle, "0.0, 1.0, 0.0, 0.0", 1.0f,
         [](tdc::Renderer& r) {
             r.set_blending_state(true);
             // The source alpha is 0, so green counts 0 times and the blue behind it 1 time,
             // leaving blue. Without blending the centre would be green with alpha 0.
             r.set_blending_factors(2, 5);
         },
         kBlue},
    };
    const int id = eval_id("td_render_target.create(32, 32)");
    ASSERT_NE(id, 0);
    // The cases share one renderer, so each starts by undoing the state of the one before. The
    // final apply also replaces cull settings that a case set but did not apply.
    const auto defaults = [&] {
        r()->set_depth_test_state(false);
        r()->set_depth_test_func(1);
        r()->set_blending_state(false);
        r()->set_blending_factors(1, 0);
        r()->rasterizer_set_cull_state(false);
        r()->rasterizer_set_cull_face(1);
        r()->rasterizer_set_ccw(true);
        r()->rasterizer_apply_states();
    };
    for (const SceneStateCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Named after the label, so each case has a program of its own name.
        tdn::GpuProgramRecord* p = program(c.label, c.vertex, colour_stage(c.colour));
        r()->frame_begin(w_->gpu, w_->render_window);
        defaults();
        ASSERT_TRUE(r()->render_target_bind(target(id)));
        // Cleared while the defaults hold, before the case sets its own state, so that only the
        // draw is affected by that state.
        EXPECT_TRUE(r()->clear_color_depth_buffers(0, 0, 1, 1, c.clear_depth));
        c.state(*r());
        // The program is bound directly, with no pipeline state built or bound by the test; the
        // draw has to find a fitting pipeline from the render state set above.
        ASSERT_TRUE(r()->gpu_program_bind(dynamic_cast<tdc::GpuProgram*>(p->core_node())->get_data()));
        EXPECT_TRUE(r()->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
        // Goes back to the window before the frame is presented.
        ASSERT_TRUE(r()->render_target_bind(nullptr));
        ASSERT_TRUE(r()->present(w_->gpu, w_->render_window));
        EXPECT_EQ(pixel(read(id), kSize / 2, kSize / 2), c.centre);
    }
    // Codes outside the tables change nothing.
    EXPECT_FALSE(r()->set_depth_test_func(8));
    EXPECT_FALSE(r()->rasterizer_set_cull_face(0));
    EXPECT_FALSE(r()->set_blending_factors(15, 0));
    EXPECT_EQ(traces.count("Vulkan validation"), 0) << traces.all();
}

}  // namespace
