// Texture samplers and the Direct3D 12 extras on the recording renderer: the sampler texts as
// codes, lookups handed on as the renderer finds them, the text facility's forwarding, and the
// refusals without a window.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "tdn/command_lists.h"
#include "tdn/samplers_d3d12.h"

namespace {

// Checks the sampler and Direct3D 12 entry points by comparing what a recording renderer was asked
// to do with a list of expected calls. A call goes in through a script or the exported C function,
// has its arguments converted, and ends as one text line in the recorder or as state on a sampler
// or font. Ids count up from 1 within a test, so later lines depend on how many objects earlier
// ones made, including those whose id was not asked for.
class Samplers : public gpu_test::ExplicitApiTest {
protected:
    // The member would otherwise be destroyed only after the base's teardown has run, so the
    // script state is dropped by hand first.
    void TearDown() override {
        script_.reset();
        ExplicitApiTest::TearDown();
    }
    // Results come back as text, which is why ids are parsed or compared as strings.
    std::string eval(const std::string& code) { return script_.eval(code); }
    tdn::test::ScriptState script_;
};

TEST_F(Samplers, TextsBecomeCodesWholeAndCaseSensitive) {
    struct Case {
        const char* args;
        int filter, address;
    };
    // Matching is exact: a lower-case text, an empty one, nil or one with a trailing space falls
    // back to filter 2 and address 1, with no error.
    const Case cases[] = {
        {"'NONE', 'CLAMP'", 1, 2},     {"'TRILINEAR', 'MIRROR'", 3, 3}, {"'', 'REPEAT'", 2, 1},
        {"'trilinear', 'wrap'", 2, 1}, {"nil, nil", 2, 1},              {"'NONE ', 'CLAMP '", 2, 1},
    };
    for (const Case& c : cases) {
        // The fractional arguments show the two conversions: 4.5 stays a float, while 7.9 is cut
        // to the integer 7.
        const std::string id = eval(std::string("return td_renderer.texture_sampler_create(") + c.args + ", 4.5, 7.9)");
        auto s = renderer()->sampler(static_cast<tdc::u32>(std::stoul(id)));
        ASSERT_TRUE(s) << c.args;
        EXPECT_EQ(s->filter, c.filter) << c.args;
        EXPECT_EQ(s->address, c.address) << c.args;
        EXPECT_EQ(s->extra_float, 4.5f);
        EXPECT_EQ(s->extra_u64, 7u);
    }
    // td_vk's entry is the same function.
    EXPECT_EQ(eval("return td_vk.sampler_create('NONE', 'CLAMP', 0, 0)"), "7");
}

TEST_F(Samplers, LookupsReachTheRendererAsTheyAre) {
    // A null id pointer still creates the sampler, which takes id 1 and makes the next one 2.
    EXPECT_TRUE(tdn_renderer_texture_sampler_create(0, nullptr, "NONE", "CLAMP", 0, 0));  // id not asked for
    int id = 0;
    ASSERT_TRUE(tdn_renderer_texture_sampler_create(0, &id, "NONE", "CLAMP", 0, 0));
    EXPECT_EQ(id, 2);
    // Drops the creation lines so that the expected list can begin with the bind.
    clear();
    EXPECT_TRUE(tdn_renderer_texture_sampler_bind(0, id));
    EXPECT_TRUE(tdn_renderer_texture_sampler_kill(0, id));
    // Unknown ids reach the renderer as no sampler; the recording renderer answers false for it.
    EXPECT_FALSE(tdn_renderer_texture_sampler_kill(0, id));
    EXPECT_FALSE(tdn_renderer_texture_sampler_bind(0, 99));
    EXPECT_FALSE(tdn_renderer_d3d12_bind_framebuffer(0, 99));
    int list = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &list, 0));
    EXPECT_TRUE(tdn_renderer_d3d12_bind_framebuffer(0, list));
    // The largest 32-bit value must be recorded as 4294967295; a signed conversion on the way
    // would show -1.
    EXPECT_TRUE(tdn_renderer_d3d12_set_graphics_root_constant_u32(0, 3, 0xFFFFFFFFu));
    // Script numbers are cut to integers, so 2.9 and 5.5 arrive as 2 and 5.
    eval("td_renderer.d3d12_set_graphics_root_constant_u32(2.9, 5.5)");
    eval("td_renderer.texture_sampler_d3d12_bind_root()");
    // The whole log is compared in order, so a failed lookup must appear as a call with "none" and
    // not be dropped.
    const std::vector<std::string> expected = {
        "texture_sampler_bind 2",
        "texture_sampler_kill 2",
        "texture_sampler_kill none",
        "texture_sampler_bind none",
        "d3d12_bind_framebuffer none",
        "command_list_create 0 0",
        "d3d12_bind_framebuffer " + std::to_string(list),
        "d3d12_set_graphics_root_constant_u32 3 4294967295",
        "d3d12_set_graphics_root_constant_u32 2 5",
        "texture_sampler_d3d12_bind_root",
    };
    EXPECT_EQ(calls(), expected);
}

TEST_F(Samplers, FontsQueueStringTextsAndResetTheirCounters) {
    // This font takes id 1 and is used again at the end of the test.
    EXPECT_TRUE(tdn_renderer_d3d12_font_create(0, nullptr, "Lost", 12, nullptr, nullptr, 0));  // id not asked for
    const std::string font = eval("return td_renderer.d3d12_font_create('Mono', 16.5, 'a')");
    EXPECT_EQ(font, "2");
    EXPECT_EQ(renderer()->font(2)->name, "Mono");
    EXPECT_EQ(renderer()->font(2)->size, 16.5f);

    clear();
    // Lua would readily turn 42 into a string, but the binding takes real strings only and the
    // renderer hears nothing.
    eval("td_renderer.d3d12_font_add_text(2, 10, 20, 1, 1, 1, 1, 42)");  // a number is no text
    EXPECT_FALSE(tdn_renderer_d3d12_add_text(0, 2, 0, 0, 0, 0, 0, 0, nullptr));
    EXPECT_TRUE(calls().empty());
    eval("td_renderer.d3d12_font_add_text(2, 10, 20, 1, 1, 1, 1, 'hello')");
    EXPECT_TRUE(tdn_renderer_d3d12_add_text(0, 2, 0, 0, 0, 0, 0, 0, "world"));
    EXPECT_EQ(renderer()->font(2)->texts, (std::vector<std::string>{"hello", "world"}));
    // The counter follows the queued texts, one from the script and one from the C function.
    EXPECT_EQ(renderer()->font(2)->counter, 2u);
    eval("td_renderer.d3d12_font_reset_text_counter(2)");
    EXPECT_EQ(renderer()->font(2)->counter, 0u);
    // Font 1 gets a text first so that the reset of all fonts has a counter to clear; font 2's is
    // already zero.
    EXPECT_TRUE(tdn_renderer_d3d12_add_text(0, 1, 0, 0, 0, 0, 0, 0, "again"));
    EXPECT_TRUE(tdn_renderer_d3d12_font_reset_all_text_counters(0));
    EXPECT_EQ(renderer()->font(1)->counter, 0u);
}

TEST_F(Samplers, EveryFunctionWithoutAWindowIsTracedAndCallsNothing) {
    int id = 0;
    // Wrapping each call as a function of the window index lets one helper run functions with
    // different parameters. The lambdas hold id by reference, so it must outlive the helper's run.
    const std::vector<std::function<bool(int)>> calls_of = {
        [&](int w) { return tdn_renderer_texture_sampler_create(w, &id, "NONE", "CLAMP", 0, 0); },
        [&](int w) { return tdn_renderer_texture_sampler_kill(w, 1); },
        [&](int w) { return tdn_renderer_texture_sampler_bind(w, 1); },
        [&](int w) { return tdn_renderer_texture_sampler_d3d12_bind_root(w); },
        [&](int w) { return tdn_renderer_d3d12_set_graphics_root_constant_u32(w, 0, 0); },
        [&](int w) { return tdn_renderer_d3d12_bind_framebuffer(w, 1); },
        [&](int w) { return tdn_renderer_d3d12_font_create(w, &id, "f", 1, nullptr, nullptr, 0); },
        [&](int w) { return tdn_renderer_d3d12_add_text(w, 1, 0, 0, 0, 0, 0, 0, "t"); },
        [&](int w) { return tdn_renderer_d3d12_font_reset_all_text_counters(w); },
        [&](int w) { return tdn_renderer_d3d12_font_reset_text_counter(w, 1); },
    };
    expect_refused_without_window(calls_of);
}

}  // namespace
