// Render targets on the recording renderer: the values each creator hands the renderer, binding,
// ids that name nothing, the Direct3D 12 fields, the two window rules and td_render_target's list.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "objects/objects_fixture.h"
#include "scripting/lua_libs.h"
#include "tdc/journal.h"
#include "tdc/pixel_format.h"
#include "tdn/render_target.h"

namespace {

// Checks render target calls from both sides, the exported tdn functions and the td_render_target
// scripts, by comparing what reaches the recording renderer with exact journal lines. The fixture
// adds one window, w, and switches on the process-wide journal. A test makes its calls and then
// takes the recorded lines with calls(), which also empties the journal, so each comparison covers
// just the steps since the one before. Tests that need an existing target get it from made(),
// which leaves no trace of the creation in the journal. Where a value is stored rather than
// forwarded, the test reads it from the target object itself.
class RenderTargets : public objects_test::ObjectsTest {
protected:
    // The journal is cleared after add_window, so whatever the window's creation recorded cannot
    // appear in a test's first comparison.
    void SetUp() override {
        ObjectsTest::SetUp();
        w = add_window();
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    // The journal is a singleton that outlives the test. It is switched off before the base class
    // tears its objects down, so that neither the teardown nor this test's leftovers reach the
    // next test.
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        ObjectsTest::TearDown();
    }
    // The cast is unchecked and relies on the fixture's windows having a NullRenderer. With no
    // argument it picks w.
    tdc::NullRenderer* renderer(tdn::Window3d* window = nullptr) {
        return static_cast<tdc::NullRenderer*>((window ? window : w)->renderer);
    }
    // The journalled target operations since the last call, lookups left out.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        // rfind with position 0 is a prefix test. Lookups by id are dropped because nearly every
        // operation on a target makes one, while render_target_get_current stays in the result.
        // Other renderer calls are left out as well.
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("renderer.render_target_", 0) == 0 &&
                e.rfind("renderer.render_target_get_by_id", 0) != 0)
                out.push_back(e);
        // Clearing throws away the filtered entries too, so a second call straight afterwards
        // returns an empty list.
        tdc::Journal::get().clear();
        return out;
    }
    // Format code 3 and one colour buffer are fixed; just the size varies, so that a test can tell
    // two targets apart. The creation line is drained here, and the lookup that follows is one
    // that calls() filters out. A failed creation is recorded as a test failure but does not stop
    // the caller, which still receives the lookup's result.
    tdc::GpuRenderTarget* made(int width = 64, int height = 32) {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_render_target_create(0, &id, width, height, 3, 1, false, true, 0, false, false));
        calls();
        return renderer()->render_target_get_by_id(static_cast<tdc::u32>(id));
    }
    tdn::Window3d* w = nullptr;
};

// The codes scripts pass are not the values of the enumeration, so each known code is pinned on
// its own. Codes outside the known ones, here 0 and -1, become PF_UNKNOWN instead of being cast
// through.
TEST(PixelFormats, RenderTargetCodesConvert) {
    EXPECT_EQ(tdc::ConvertInt2Pf(1), tdc::PF_R8G8B8);
    EXPECT_EQ(tdc::ConvertInt2Pf(2), tdc::PF_R32G32B32F);
    EXPECT_EQ(tdc::ConvertInt2Pf(3), tdc::PF_R8G8B8A8);  // the script creators' default
    EXPECT_EQ(tdc::ConvertInt2Pf(4), tdc::PF_R32G32B32A32F);
    EXPECT_EQ(tdc::ConvertInt2Pf(0), tdc::PF_UNKNOWN);
    EXPECT_EQ(tdc::ConvertInt2Pf(-1), tdc::PF_UNKNOWN);
}

// Each script form exposes a different subset of the arguments and fills in the rest. Expecting
// the complete journal line therefore checks the defaults and the argument order along with the
// values given.
TEST_F(RenderTargets, EachCreatorHandsItsValuesInOrder) {
    // Code 3 converts to 2; init_2d_v1 passes 3 as it is.
    struct Case {
        const char* script;
        const char* call;
    };
    // For render_target_create the journal puts the format before the colour buffer count, while
    // the longer script forms take the count first: create_ex_v3 with 3, 1 is recorded as 1 3.
    // Fractions are cut, so 2.9 buffers become 2. Flags turn into 0 or 1, so 5 in create_ex and 7
    // in create_ex_v5 are recorded as 1. The eighth argument of v4 and v5 is inverted: 1 gives 0
    // in the fifth place and 0 gives 1.
    const Case cases[] = {
        {"create(64, 32)", "renderer.render_target_create 64 32 2 1 1 0 1 0 0"},
        {"create_v2(640, 480, 2.9)", "renderer.render_target_create 640 480 2 2 1 0 1 0 0"},
        {"create_ex(8, 4, 4, 5, 3)", "renderer.render_target_create 8 4 4 1 1 1 1 3 0"},
        {"create_ex_v2(8, 4, 1, 0, 0, 2)", "renderer.render_target_create 8 4 1 1 1 0 0 2 0"},
        {"create_ex_v3(8, 4, 3, 1, 1, 0, 4)", "renderer.render_target_create 8 4 1 3 1 1 0 4 0"},
        {"create_ex_v4(8, 4, 2, 3, 0, 1, 0, 1)", "renderer.render_target_create 8 4 2 2 0 0 1 0 0"},
        {"create_ex_v5(8, 4, 2, 3, 0, 1, 0, 0, 7)", "renderer.render_target_create 8 4 2 2 1 0 1 0 1"},
        {"create_rb(8, 4, 3, 2)", "renderer.render_target_create_rb_depth_color 8 4 2 1 1 1 2"},
        {"create_rb_v2(8, 4, 3, 2, 3)", "renderer.render_target_create_rb_depth_color 8 4 2 1 3 1 2"},
        {"create_rect(8, 4)", "renderer.render_target_create_rect 8 4 2 1 1 1 1 0"},
        {"create_cubemap(16, 4, 1, 2, 0, 5)", "renderer.render_target_create_cube 16 4 1 2 0 1"},
        {"create_array2d(3, 1, 8, 4, 3, 0, 0, 2)", "renderer.render_target_create_2d_array 3 1 8 4 2 0 0 1"},
        {"create_depth(8, 4, 9)", "renderer.render_target_create_depth_only 8 4 1 1"},
        {"create_depth_rect(8, 4, 0)", "renderer.render_target_create_depth_only_rect 8 4 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The current target is read in the same chunk as the creation, which shows that creating
        // does not bind. math.type tells an integer id from a float one, which the alloc entry
        // below returns.
        const std::string id = eval(std::string("return math.type(td_render_target.") + c.script +
                                    ") .. ' ' .. tostring(td_render_target.get_current())");
        EXPECT_EQ(id, "integer 0");
        EXPECT_EQ(calls(), (std::vector<std::string>{c.call, "renderer.render_target_get_current"}));
    }
    // alloc pushes a float; init_2d_v1 gives the allocated target its shape with code 3 unconverted.
    EXPECT_EQ(eval("local id = td_render_target.alloc() td_render_target.init_2d_v1(id, 8, 4) return id"),
              "15.0");
    // The fourteen creations above took ids 1 to 14, so the allocated target is 15. A new row in
    // the table moves this number.
    EXPECT_EQ(calls(), (std::vector<std::string>{"renderer.render_target_alloc",
                                                 "renderer.render_target_init_2d 15 8 4 3 1 1 1 1 0 0"}));
    EXPECT_EQ(renderer()->render_target_get_by_id(15)->width, 8u);
}

// The caller's id variable is written on success alone, so a caller can keep a previous value
// across a failed call.
TEST_F(RenderTargets, CreatorsWriteTheIdOnlyWhenTheRendererMadeAnObject) {
    // A null id pointer is accepted. The target is still created and takes id 1, which the id 2
    // check further down relies on.
    EXPECT_TRUE(tdn_gpu_render_target_create(0, nullptr, 8, 4, 3, 1, false, true, 0, false, false));
    EXPECT_NE(renderer()->render_target_get_by_id(1), nullptr);  // made, its id lost

    // The injected failure stays in force until it is switched off again, so it covers both the
    // exported call and the script call.
    renderer()->fail("render_target_create");
    test_fakes::CapturedTraces traces;
    // -5 is a value no creator hands out, so finding it unchanged proves that nothing was written,
    // not even a 0.
    int id = -5;
    EXPECT_FALSE(tdn_gpu_render_target_create(0, &id, 8, 4, 3, 1, false, true, 0, false, false));
    EXPECT_EQ(id, -5);
    EXPECT_TRUE(traces.contains("made no render target"));
    // Scripts see a failed creation as id 0, the id that binding treats as the window's
    // framebuffer.
    EXPECT_EQ(eval("return td_render_target.create(8, 4)"), "0");
    renderer()->fail("render_target_create", false);

    // Past the renderer's limits, or no size at all: nothing made, with a trace.
    struct Refused {
        const char* script;
        const char* trace;
    };
    // The rows separate two kinds of refusal. A negative count or size is rejected while the
    // argument is read, and the trace names its position counted from one. A zero, a value that is
    // too large or a bad sample count such as 8 or -1 gets as far as the size check, and the trace
    // names the dimensions.
    const Refused refused[] = {
        {"create(0, 4)", "no render target of 0x4"},
        {"create(16385, 4)", "no render target of 16385x4"},
        {"create_v2(8, 4, 9)", "no render target of 8x4, 9 colour buffers"},
        {"create_v2(8, 4, -1)", "argument 3 is -1, not a size"},
        {"create_ex(8, 4, 3, 0, 8)", "no render target of 8x4"},
        {"create_ex(8, 4, 3, 0, -1)", "no render target of 8x4"},
        {"create_array2d(-1, 0, 8, 8, 3, 0, 0, 0)", "argument 1 is -1, not a size"},
        {"create_cubemap(-1, 3, 0, 0, 0, 0)", "argument 1 is -1, not a size"},
        {"create_depth(8, 0, 1)", "no render target of 8x0"},
        {"create_rb_v2(8, 4, 3, 0, 9)", "no render target of 8x4, 9 colour buffers"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.script);
        // Several rows expect the same trace text, so the trace state is reset and a new capture
        // started for each row. A match then has to come from that row's own call.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces refusal;
        EXPECT_EQ(eval(std::string("return td_render_target.") + r.script), "0");
        EXPECT_TRUE(refusal.contains(r.trace)) << refusal.all();
    }
    // Id 1 went to the first target of this test. Id 2 naming nothing shows that neither the
    // injected failure nor the refused rows left an object behind.
    EXPECT_EQ(renderer()->render_target_get_by_id(2), nullptr);

    // No window: false, nothing written.
    tdn::Kernel* k = kernel();
    // Window id 0 is resolved through main_window here, so setting it to null leaves the call
    // without a window. It is put back at the end, before the fixture is torn down.
    k->main_window = nullptr;
    id = -5;
    EXPECT_FALSE(tdn_gpu_render_target_alloc(0, &id));
    EXPECT_EQ(id, -5);
    EXPECT_EQ(eval("return td_render_target.create(8, 4)"), "0");
    k->main_window = w;
}

// Follows one target through bind, unbind, submit and kill. The lookups of the current target are
// part of the expected journal, since calls() keeps them.
TEST_F(RenderTargets, BindingAndTheCurrentTarget) {
    const tdc::u32 id = made()->id;
    const std::string s = std::to_string(id);
    EXPECT_EQ(eval("return td_render_target.get_current()"), "0");
    EXPECT_EQ(run("td_render_target.bind(" + s + ") td_render_target.bind_v2(" + s + ", 2)"), "");
    EXPECT_EQ(eval("return td_render_target.get_current()"), s);
    // activate is recorded as a plain render_target_bind, so it is an alias and has no renderer
    // operation of its own.
    EXPECT_EQ(run("td_render_target.unbind_v2(" + s + ", 3) td_render_target.activate(" + s + ")"), "");
    EXPECT_EQ(calls(),
              (std::vector<std::string>{
                  "renderer.render_target_get_current", "renderer.render_target_bind " + s,
                  "renderer.render_target_bind_v2 " + s + " 2", "renderer.render_target_get_current",
                  "renderer.render_target_unbind_v2 " + s + " 3", "renderer.render_target_bind " + s}));
    // Id 0 is the window's framebuffer: the plain unbind, the index ignored.
    EXPECT_TRUE(tdn_gpu_render_target_bind(0, 0, true));
    // The index 5 does not reach the journal, whereas unbind_v2 on a real target above records its
    // 3.
    EXPECT_TRUE(tdn_gpu_render_target_bind_v2(0, 0, true, 5));
    EXPECT_EQ(calls(), (std::vector<std::string>{"renderer.render_target_unbind none",
                                                 "renderer.render_target_unbind none"}));
    // Starting from -1 shows that the 0 was written by the call and is not just the variable's
    // initial value.
    int current = -1;
    EXPECT_TRUE(tdn_gpu_render_target_get_current(0, &current));
    EXPECT_EQ(current, 0);
    // An id that names nothing reaches the renderer as none, which answers.
    EXPECT_FALSE(tdn_gpu_render_target_bind(0, 99, true));
    EXPECT_FALSE(tdn_gpu_render_target_submit(0, 99));
    EXPECT_TRUE(tdn_gpu_render_target_submit_v2(0, static_cast<int>(id), 1));
    // A kill that the renderer refuses must leave the target alive. The second kill answers true
    // on the same id, and the lookup comes back null after that one.
    renderer()->fail("render_target_kill");
    EXPECT_FALSE(tdn_gpu_render_target_kill(0, static_cast<int>(id)));
    renderer()->fail("render_target_kill", false);
    EXPECT_TRUE(tdn_gpu_render_target_kill(0, static_cast<int>(id)));
    EXPECT_EQ(renderer()->render_target_get_by_id(id), nullptr);
}

// Ids that name nothing are treated in two ways. Draw face, draw layer and the resolves stop
// before the renderer and answer false; clears and resize pass none on and answer true.
TEST_F(RenderTargets, IdsThatNameNothing) {
    const int id = static_cast<int>(made()->id);
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_gpu_render_target_cubemap_set_draw_face(0, 99, 2));
    EXPECT_FALSE(tdn_gpu_render_target_2d_array_set_draw_layer(0, 0, 2));
    // A resolve needs both of its targets. The two forms are tried with the unknown id on opposite
    // sides, so that each side's check is exercised.
    EXPECT_FALSE(tdn_gpu_render_target_resolve_multisampling(0, id, 99));
    EXPECT_FALSE(tdn_gpu_render_target_resolve_multisampling_v2(0, 99, id, 1, 2, true, true));
    EXPECT_EQ(calls(), std::vector<std::string>{});
    EXPECT_TRUE(traces.contains("no render target 99"));
    // Clears and resize still answer true, handing the renderer none.
    EXPECT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, 99, 1, 0.5f, 0, 0, 1));
    EXPECT_TRUE(tdn_gpu_render_target_clear_depth_buffer(0, 99, 0.25f));
    EXPECT_TRUE(tdn_gpu_render_target_resize(0, 99, 8, 8));
    EXPECT_EQ(calls(), (std::vector<std::string>{"renderer.render_target_clear_color_buffer none 1 0.5 0 0 1",
                                                 "renderer.render_target_clear_depth_buffer none 0.25",
                                                 "renderer.render_target_resize none 8 8"}));
    // The kind of target is not checked: made() creates an ordinary 2D target, and both the face
    // and the layer are still forwarded. The layer 2.7 is cut to 2.
    EXPECT_EQ(run("td_render_target.cubemap_set_draw_face(" + std::to_string(id) +
                  ", 4) td_render_target.array2d_set_draw_layer(" + std::to_string(id) + ", 2.7)"),
              "");
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "renderer.render_target_cubemap_set_draw_face " + std::to_string(id) + " 4",
                           "renderer.render_target_2d_array_set_draw_layer " + std::to_string(id) + " 2"}));
}

// Unlike the creators' flags, where 5 counts as set, the last two arguments here set their flag
// just for the integer 1. The boolean true, 2 and -1 all come out as 0.
TEST_F(RenderTargets, ResolvesPassBothTargetsAndOnlyTheIntegerOneSetsAFlag) {
    // The two sizes differ so that the journal shows which target's dimensions are passed on each
    // side; swapped targets would not match.
    const int a = static_cast<int>(made(64, 32)->id);
    const int b = static_cast<int>(made(16, 8)->id);
    const std::string ids = std::to_string(a) + ", " + std::to_string(b);
    EXPECT_EQ(run("td_render_target.resolve_multisampling(" + ids + ")"), "");
    EXPECT_EQ(run("td_render_target.resolve_multisampling_v2(" + ids + ", 5.5, 6, true, 1)"), "");
    EXPECT_EQ(run("td_render_target.resolve_multisampling_v2(" + ids + ", 0, 0, 2, -1)"), "");
    const std::string fa = std::to_string(a), fb = std::to_string(b);
    // In the journal the two flags come before the two numbers, the reverse of the script's order.
    // The arguments 5.5, 6, true, 1 are therefore recorded as 0 1 5 6.
    EXPECT_EQ(
        calls(),
        (std::vector<std::string>{
            "renderer.render_target_resolve_multisampling " + fa + " 64 32 " + fb + " 16 8",
            "renderer.render_target_resolve_multisampling_v2 " + fa + " 64 32 " + fb + " 16 8 0 1 5 6",
            "renderer.render_target_resolve_multisampling_v2 " + fa + " 64 32 " + fb + " 16 8 0 0 0 0"}));
}

// The setters write into the target object, so the checks read through the pointer from made() and
// not from the journal.
TEST_F(RenderTargets, Direct3D12FieldsAreStoredInTheObject) {
    tdc::GpuRenderTarget* rt = made();
    const int id = static_cast<int>(rt->id);
    // There are eight colour handle slots, 0 to 7. Index 8 is refused rather than written beyond
    // the array, and the 77 in slot 7 stays as it was.
    EXPECT_TRUE(tdn_gpu_render_target_d3d12_set_color_handle_index(0, id, 7, 77));
    EXPECT_FALSE(tdn_gpu_render_target_d3d12_set_color_handle_index(0, id, 8, 88));
    EXPECT_EQ(rt->d3d12_color_handle_index[7], 77u);
    // 1 shifted left by 40 does not fit in 32 bits, so this fails if the handle is narrowed
    // anywhere on its way into the object.
    EXPECT_TRUE(tdn_gpu_render_target_d3d12_set_depth_handle_index(0, id, 1ull << 40));
    EXPECT_EQ(rt->d3d12_depth_handle_index, 1ull << 40);
    EXPECT_TRUE(tdn_gpu_render_target_d3d12_set_texture_update_options(0, id, 3, 4));
    EXPECT_TRUE(tdn_gpu_render_target_d3d12_set_optimized_clear_color(0, id, 0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(rt->d3d12_optimized_clear_color.z, 0.3f);
    EXPECT_FALSE(tdn_gpu_render_target_d3d12_set_depth_handle_index(0, 99, 1));
    EXPECT_FALSE(tdn_gpu_render_target_d3d12_set_optimized_clear_color(0, 99, 1, 1, 1, 1));

    const std::string s = std::to_string(id);
    // The script forms cut fractions, so 6.9 writes slot 6 and 5.8 is stored as 5. The refused
    // index 8 does not end the chunk: the entries after it still take effect.
    EXPECT_EQ(run("td_render_target.d3d12_set_color_handle_index(" + s +
                  ", 6.9, 66)"
                  " td_render_target.d3d12_set_color_handle_index(" +
                  s +
                  ", 8, 99)"
                  " td_render_target.d3d12_set_texture_update_options(" +
                  s +
                  ", 5.8, 6)"
                  " td_render_target.d3d12_set_depth_handle_index(" +
                  s +
                  ", 12)"
                  " td_render_target.d3d12_set_optimized_clear_color(" +
                  s + ", 1, 0.5, 0.25, 0)"),
              "");
    EXPECT_EQ(rt->d3d12_color_handle_index[6], 66u);
    EXPECT_EQ(rt->d3d12_color_handle_index[7], 77u);
    EXPECT_EQ(rt->d3d12_texture_update_options[0], 5u);
    EXPECT_EQ(rt->d3d12_texture_update_options[1], 6u);
    EXPECT_EQ(rt->d3d12_depth_handle_index, 12u);
    EXPECT_FLOAT_EQ(rt->d3d12_optimized_clear_color.y, 0.5f);

    // Drops whatever the setters above recorded, so that the next comparison holds just the two
    // forwarded calls.
    calls();
    EXPECT_EQ(run("td_render_target.vk_set_command_buffer_swapchain_buffer_index(" + s +
                  ", 2, 1)"
                  " td_render_target.apply_cmaa_intel()"),
              "");
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "renderer.render_target_set_command_buffer_swapchain_buffer_index " + s + " 2 1",
                           "renderer.render_target_apply_cmaa_intel"}));
}

TEST_F(RenderTargets, TheThreadRuleActsOnTheCallingThreadsWindow) {
    tdn::Window3d* other = add_window();
    // The owner is assigned on a helper thread so that the second window does not belong to the
    // test's thread. w is then the window the calls below act on. Joining at once makes the write
    // visible before any of them.
    std::thread([&] { other->owner_thread = tdc::Thread(); }).join();
    tdc::GpuRenderTarget* rt = made();
    ASSERT_NE(rt, nullptr);
    // Window id 7 names nothing; the calling thread's window is the one acted on.
    EXPECT_TRUE(tdn_gpu_render_target_resize(7, static_cast<int>(rt->id), 20, 10));
    EXPECT_EQ(rt->width, 20u);
    EXPECT_EQ(calls(),
              std::vector<std::string>{"renderer.render_target_resize " + std::to_string(rt->id) + " 20 10"});

    ASSERT_TRUE(tdn_gpu_render_target_use_with_syphon(7, static_cast<int>(rt->id)));
    EXPECT_EQ(w->syphon_render_target_id.load(), rt->id);
    // Target id 0 switches the sharing off by storing 0 in the window.
    EXPECT_EQ(run("td_render_target.use_with_syphon(0)"), "");
    EXPECT_EQ(w->syphon_render_target_id.load(), 0u);

    // A thread that owns no window gets false from the thread group.
    bool answers[3] = {true, true, true};
    std::thread([&] {
        answers[0] = tdn_gpu_render_target_resize(0, static_cast<int>(rt->id), 8, 8);
        answers[1] = tdn_gpu_render_target_apply_cmaa_intel(0);
        int current = 0;
        answers[2] = tdn_gpu_render_target_get_current(0, &current);
    }).join();
    EXPECT_FALSE(answers[0] || answers[1] || answers[2]);
    // The refused resize to 8 by 8 must not have touched the target, which keeps the 20 from the
    // first resize.
    EXPECT_EQ(rt->width, 20u);
}

// Both names and positions are compared, so an entry inserted in the middle fails here just as a
// missing one does.
TEST_F(RenderTargets, TheLibraryListsAllFortyTwoEntriesInTheirOrder) {
    const char* order[] = {
        "create",
        "create_v2",
        "create_rb",
        "create_rb_v2",
        "create_ex",
        "create_ex_v2",
        "create_ex_v3",
        "create_ex_v4",
        "create_ex_v5",
        "create_rect",
        "create_cubemap",
        "cubemap_set_draw_face",
        "create_array2d",
        "array2d_set_draw_layer",
        "create_depth",
        "create_depth_rect",
        "kill",
        "get_current",
        "bind",
        "bind_v2",
        "activate",
        "unbind",
        "unbind_v2",
        "deactivate",
        "execute_cmd_buffer",
        "submit",
        "execute_cmd_buffer_v2",
        "submit_v2",
        "use_with_syphon",
        "resize",
        "clear_color_buffer",
        "clear_depth_buffer",
        "resolve_multisampling",
        "resolve_multisampling_v2",
        "apply_cmaa_intel",
        "alloc",
        "init_2d_v1",
        "d3d12_set_optimized_clear_color",
        "d3d12_set_texture_update_options",
        "d3d12_set_color_handle_index",
        "d3d12_set_depth_handle_index",
        "vk_set_command_buffer_swapchain_buffer_index",
    };
    const tdn::lua::LibCopy copy = tdn::lua::lib_copy("render_target");
    // The copy holds one element more than the names, 43 for 42, because the closing entry with a
    // null name is counted. This is an ASSERT because the loop indexes entries by the expected
    // length.
    ASSERT_EQ(copy.count, std::size(order) + 1);
    for (size_t i = 0; i < std::size(order); ++i) EXPECT_STREQ(copy.entries[i].name, order[i]) << i;
    EXPECT_EQ(copy.entries[std::size(order)].name, nullptr);
}

}  // namespace
