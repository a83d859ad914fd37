// Texture units, image units, residency, unit resets, render-target binds and sampler state on
// the recording renderer, through the exported functions and the td_texture entries.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/captured_traces.h"
#include "engine/failure_trace.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"
#include "tdn/texture.h"
#include "materials/materials_fixture.h"

namespace {

// Units belong to the context of the window current on the test's thread.
class TextureUnits : public materials_test::MaterialsTest {
protected:
    // The base SetUp runs first because the window is added to what it prepares. The program is a
    // live node that is not a texture, so the tests can tell an id of the wrong kind from an id
    // like 999 that finds nothing.
    void SetUp() override {
        MaterialsTest::SetUp();
        w = add_drawing_window();
        ASSERT_TRUE(tdn_texture_create_2d(0, &tex, 4, 4, 1, false));
        ASSERT_TRUE(tdn_gpu_program_create_empty(0, &program, "p"));
        // Creating the texture and the program may leave entries of its own. Clearing here makes
        // the first asked() of a test start from nothing.
        clear_journal();
    }
    // What the renderer was asked since the last look, for the unit, image and target operations.
    static std::vector<std::string> asked() {
        // The strings are prefixes: "renderer.bind_rt_" takes in both cubemap binds and
        // "renderer.activate_" the three render-target activations. A renderer call outside these
        // prefixes does not show up in the comparisons.
        auto out = journal({"renderer.texture_bind", "renderer.texture_image_bind", "renderer.reset_texture_unit",
                            "renderer.bindless_make", "renderer.bind_rt_", "renderer.activate_",
                            "renderer.texture_set_", "renderer.texture_d3d12_bind_root"});
        // Reading consumes the journal, so each asked() covers only the calls since the one
        // before. A second look without a call in between gives an empty list.
        clear_journal();
        return out;
    }
    // The lookup goes by kind as well as by id, and a test that uses the pointer checks it for
    // null first.
    tdc::Texture* core(int id) { return node_in<tdc::Texture>(w, id); }
    tdc::NullRenderer* renderer() { return recording(w); }
    std::string t() const { return std::to_string(tex); }
    tdn::Window3d* w = nullptr;
    int tex = 0;
    int program = 0;
};

using Calls = std::vector<std::string>;

// Each case makes one call and expects one journal entry. A missing texture, or an id of another
// kind, is not a failure here: the call still returns true and the renderer is asked to bind
// nothing to that unit.
TEST_F(TextureUnits, UnitFormsBindFoundTexturesAndClearUnitsForMissingOnes) {
    const std::string id = t();
    tdc::Texture* found = core(tex);
    ASSERT_NE(found, nullptr);
    struct Case {
        const char* what;
        std::function<bool()> call;
        std::string expected;
    };
    // The two entry forms order their numbers differently. A texture bind reads unit, then
    // texture; an image bind reads texture, unit, access code. So binding to image unit 1 with
    // "GL_READ_ONLY" gives the id, then 1, then 2.
    const Case cases[] = {
        {"activate", [&] { return TDN_C_Texture_Activate(0, tex, 2); }, "renderer.texture_bind 2 " + id},
        {"activate a program", [&] { return TDN_C_Texture_Activate(0, program, 2); }, "renderer.texture_bind 2 none"},
        {"deactivate", [&] { return TDN_C_Texture_Deactivate(0, tex, 3); }, "renderer.texture_bind 3 none"},
        {"deactivate missing", [&] { return TDN_C_Texture_Deactivate(0, 999, 3); }, "renderer.texture_bind 3 none"},
        {"activate_ptr", [&] { return TDN_C_Texture_Activate_ptr(w->renderer, found, 1); },
         "renderer.texture_bind 1 " + id},
        {"activate_ptr none", [&] { return TDN_C_Texture_Activate_ptr(w->renderer, nullptr, 1); },
         "renderer.texture_bind 1 none"},
        {"deactivate_ptr", [&] { return TDN_C_Texture_Deactivate_ptr(w->renderer, found, 1); },
         "renderer.texture_bind 1 none"},
        {"image_bind", [&] { return tdn_texture_image_bind(0, tex, 1, "GL_READ_ONLY"); },
         "renderer.texture_image_bind " + id + " 1 2"},
        {"image_bind missing", [&] { return tdn_texture_image_bind(0, 999, 1, "GL_WRITE_ONLY"); },
         "renderer.texture_image_bind none 1 1"},
        // A found texture's unbind ignores the access text.
        {"image_unbind", [&] { return tdn_texture_image_unbind(0, tex, 4, "GL_WRITE_ONLY"); },
         "renderer.texture_image_bind none 4 0"},
        {"image_unbind missing", [&] { return tdn_texture_image_unbind(0, 999, 4, "GL_WRITE_ONLY"); },
         "renderer.texture_image_bind none 4 1"},
        {"image_bind_ptr", [&] { return tdn_texture_image_bind_ptr(w->renderer, found, 5, 2); },
         "renderer.texture_image_bind " + id + " 5 2"},
        {"image_unbind_ptr none", [&] { return tdn_texture_image_unbind_ptr(w->renderer, nullptr, 5, 1); },
         "renderer.texture_image_bind none 5 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_fakes::CapturedTraces traces;
        EXPECT_TRUE(c.call()) << traces.all();
        // Comparing the whole list, not searching it, also fails a call that asks the renderer for
        // something extra.
        EXPECT_EQ(asked(), Calls{c.expected});
    }

    // The renderer answers: units past its count, and a refused bind.
    EXPECT_FALSE(TDN_C_Texture_Activate(0, tex, 8));
    // Neither the missing id nor the null access text is the cause of this false, since on a valid
    // unit both are accepted. That leaves unit 8 as the reason.
    EXPECT_FALSE(tdn_texture_image_bind(0, 999, 8, nullptr));
    // The refusal stays switched on until fail is called again with false. Unit 0 is within range,
    // so only the switch can make this bind fail.
    renderer()->fail("texture_bind");
    EXPECT_FALSE(TDN_C_Texture_Activate(0, 999, 0));
    renderer()->fail("texture_bind", false);

    // No renderer, no window: false, and nothing asked.
    clear_journal();
    EXPECT_FALSE(TDN_C_Texture_Activate_ptr(nullptr, found, 0));
    EXPECT_FALSE(TDN_C_Texture_Deactivate_ptr(nullptr, nullptr, 0));
    EXPECT_FALSE(tdn_texture_image_bind_ptr(nullptr, found, 0, 1));
    EXPECT_FALSE(tdn_texture_image_unbind_ptr(nullptr, found, 0, 1));
    // The texture id is good and the window id is not, so the call must give up at the window
    // lookup, before it reaches a renderer.
    EXPECT_FALSE(TDN_C_Texture_Activate(77, tex, 0));
    EXPECT_FALSE(tdn_texture_image_bind(77, tex, 0, nullptr));
    // One look at the end covers the six calls above together.
    EXPECT_TRUE(asked().empty());
}

// The comparison is case-sensitive and stops early. "GL_WRITE_O" (10 characters) is already enough
// for 1 and "GL_READ_O" (9) for 2, whatever follows. "GL_READ_WRITE" parts from the latter at its
// ninth character and falls to 0, as do empty and null text.
TEST_F(TextureUnits, AccessCodesComeFromTheTextsLeadingCharacters) {
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"GL_WRITE_ONLY", 1}, {"GL_WRITE_ONxyz", 1}, {"GL_WRITE_O", 1}, {"GL_READ_ONLY", 2}, {"GL_READ_ON", 2},
        {"GL_READ_O", 2},     {"GL_READ_WRITE", 0},  {"gl_write_only", 0}, {"", 0},           {nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Id 999 finds no texture, and the code worked out from the text still reaches the
        // renderer, so the test needs no texture. Text that is not recognised, or null, does not
        // make the bind fail.
        EXPECT_TRUE(tdn_texture_image_bind(0, 999, 0, c.text));
        EXPECT_EQ(asked(), Calls{"renderer.texture_image_bind none 0 " + std::to_string(c.code)});
    }
}

TEST_F(TextureUnits, ResetsAndResidencyAnswerTheRenderersResult) {
    EXPECT_TRUE(TDN_C_Texture_ResetTextureUnit(0, 3));
    EXPECT_TRUE(TDN_C_Texture_ResetTextureUnit_ptr(w->renderer, 4));
    // The window form and the renderer form end in the same renderer call. Units 3 and 4 show
    // which entry came from which.
    EXPECT_EQ(asked(), (Calls{"renderer.reset_texture_unit 3", "renderer.reset_texture_unit 4"}));
    renderer()->fail("reset_texture_unit");
    EXPECT_FALSE(TDN_C_Texture_ResetTextureUnit(0, 3));
    EXPECT_FALSE(TDN_C_Texture_ResetTextureUnit_ptr(w->renderer, 4));
    // Switched off before the null renderer and the unknown window are tried, so that their false
    // answers have their own cause.
    renderer()->fail("reset_texture_unit", false);
    EXPECT_FALSE(TDN_C_Texture_ResetTextureUnit_ptr(nullptr, 4));
    EXPECT_FALSE(TDN_C_Texture_ResetTextureUnit(77, 3));

    clear_journal();
    // The data pointer is taken once and read again after each change, because the handle is kept
    // in the texture's data: nonzero while resident, back to 0 after the release.
    tdc::TextureData* data = core(tex)->get_data_ptr();
    EXPECT_TRUE(tdn_texture_bindless_make_resident(0, tex, 1));
    const tdc::u64 handle = data->get_bindless_handle();
    EXPECT_NE(handle, 0u);
    // The last argument picks the direction: 1 makes the texture resident, 0 makes it
    // non-resident.
    EXPECT_TRUE(tdn_texture_bindless_make_resident(0, tex, 0));
    EXPECT_EQ(data->get_bindless_handle(), 0u);
    EXPECT_EQ(asked(), (Calls{"renderer.bindless_make_resident " + t(), "renderer.bindless_make_non_resident " + t()}));

    renderer()->fail("bindless_make_resident");
    {
        // Repeated traces from one site within a second are only counted. Without the reset, an
        // earlier failure could swallow the trace that is checked here.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_texture_bindless_make_resident(0, tex, 1));
        EXPECT_FALSE(traces.all().empty());
    }
    renderer()->fail("bindless_make_resident", false);
    // Residency differs from the unit binds: an id that is not a texture is a failure, and asking
    // for the release does not change that.
    EXPECT_FALSE(tdn_texture_bindless_make_resident(0, program, 1));
    EXPECT_FALSE(tdn_texture_bindless_make_resident(0, 999, 0));
}

TEST_F(TextureUnits, RenderTargetBindsResetTheUnitForAMissingTarget) {
    // The target is made directly on the renderer, and the cases address it by the id the renderer
    // gave it.
    tdc::GpuRenderTarget* rt =
        w->renderer->render_target_create(w->gpu, 8, 4, tdc::PF_R8G8B8A8, 1, false, false, false, 0, false);
    ASSERT_NE(rt, nullptr);
    const int id = static_cast<int>(rt->id);
    const std::string rid = std::to_string(id);
    struct Case {
        const char* operation;
        std::function<bool(int)> bind;
        std::string expected;
    };
    // The level argument 4294967297 is 2^32 + 1 and the renderer sees 1, so only its low 32 bits
    // get through. The rect form passes on the id of the target's color texture, while the other
    // forms pass the id of the target itself.
    const Case cases[] = {
        {"bind_rt_color_cubemap", [](int target) { return tdn_texture_bind_rt_color_cubemap(0, target, 2); },
         "renderer.bind_rt_color_cubemap " + rid + " 2"},
        {"bind_rt_depth_cubemap", [](int target) { return tdn_texture_bind_rt_depth_cubemap(0, target, 2); },
         "renderer.bind_rt_depth_cubemap " + rid + " 2"},
        {"activate_rt_color",
         [](int target) { return TDN_C_Texture_Activate_RT_Color(0, target, 4294967297ull, 2); },
         "renderer.activate_rt_color " + rid + " 1 2"},
        {"activate_rect_rt_color", [](int target) { return TDN_C_Texture_Activate_Rect_RT_Color(0, target, 2); },
         "renderer.activate_rect_rt_color " + std::to_string(rt->color_texture) + " 2"},
        {"activate_rt_depth", [](int target) { return TDN_C_Texture_Activate_RT_Depth(0, target, 2); },
         "renderer.activate_rt_depth " + rid + " 2"},
    };
    // Each entry goes through three rounds: an existing target, a missing one, and an existing one
    // that the renderer refuses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_TRUE(c.bind(id));
        EXPECT_EQ(asked(), Calls{c.expected});
        {
            tdn::failure_traces_reset();
            test_fakes::CapturedTraces traces;
            // A missing target returns false and leaves a trace. The unit named in the call, 2, is
            // then reset in place of the bind.
            EXPECT_FALSE(c.bind(4242));
            EXPECT_FALSE(traces.all().empty());
        }
        EXPECT_EQ(asked(), Calls{"renderer.reset_texture_unit 2"});
        // The operation text doubles as the name of the renderer's failure switch, so it must
        // match the renderer operation exactly, or nothing is made to fail.
        renderer()->fail(c.operation);
        EXPECT_FALSE(c.bind(id));
        renderer()->fail(c.operation, false);
        // What the refused bind left in the journal is not checked, and it would otherwise spoil
        // the next case's comparison.
        clear_journal();
    }
}

TEST_F(TextureUnits, SamplerStateGoesFilteringAddressingAnisotropy) {
    // The three values differ, so each entry shows which argument it was built from, and comparing
    // the list fixes the order of the calls.
    EXPECT_TRUE(tdn_texture_set_sampler_params(0, tex, 2, 3, 4.5f));
    EXPECT_EQ(asked(), (Calls{"renderer.texture_set_filtering " + t() + " 2",
                              "renderer.texture_set_addressing " + t() + " 3",
                              "renderer.texture_set_anisotropy " + t() + " 4.5"}));
    // One refusal fails the whole, the other two still being tried.
    for (const char* operation : {"texture_set_filtering", "texture_set_addressing", "texture_set_anisotropy"}) {
        SCOPED_TRACE(operation);
        renderer()->fail(operation);
        EXPECT_FALSE(tdn_texture_set_sampler_params(0, tex, 1, 1, 1.0f));
        // The count includes the refused call, as the journal records a request even when the
        // answer is a failure.
        EXPECT_EQ(asked().size(), 3u);
        renderer()->fail(operation, false);
    }
    // Codes the core does not know, and no texture.
    EXPECT_FALSE(tdn_texture_set_sampler_params(0, tex, 4, 1, 1.0f));
    // Filtering 4 and addressing 0 are tried one at a time, each with 1 for the other code, so one
    // bad code is enough to fail the call.
    EXPECT_FALSE(tdn_texture_set_sampler_params(0, tex, 1, 0, 1.0f));
    // Called only to empty the journal. The bad codes above may have left entries, and the next
    // check needs to see none.
    asked();
    // With a program id the call stops before the first setter.
    EXPECT_FALSE(tdn_texture_set_sampler_params(0, program, 1, 1, 1.0f));
    EXPECT_TRUE(asked().empty());

    EXPECT_TRUE(tdn_texture_d3d12_bind_root(0));
    EXPECT_EQ(asked(), Calls{"renderer.texture_d3d12_bind_root"});
}

TEST_F(TextureUnits, ScriptEntriesReachTheRendererOnWindowZero) {
    tdc::GpuRenderTarget* rt =
        w->renderer->render_target_create(w->gpu, 8, 4, tdc::PF_R8G8B8A8, 1, false, false, false, 0, false);
    ASSERT_NE(rt, nullptr);
    const std::string rid = std::to_string(rt->id);
    // Fractional numbers are cut, not rounded: 2.9 reaches the renderer as unit 2 and 5.7 as unit
    // 5. rt_color_bind has no argument for the middle number and sends 0, while rt_color_bind_v2
    // takes it from the script and narrows it to 32 bits.
    const struct {
        std::string script;
        std::string expected;
    } cases[] = {
        {"td_texture.bind(" + t() + ", 1)", "renderer.texture_bind 1 " + t()},
        {"td_texture.activate(" + std::to_string(program) + ", 1)", "renderer.texture_bind 1 none"},
        {"td_texture.unbind(" + t() + ", 1)", "renderer.texture_bind 1 none"},
        {"td_texture.image_bind(" + t() + ", 2.9, 'GL_WRITE_ONLY')", "renderer.texture_image_bind " + t() + " 2 1"},
        {"td_texture.image_unbind(999, 3, 'GL_READ_ONLY')", "renderer.texture_image_bind none 3 2"},
        {"td_texture.reset_texture_unit(5.7)", "renderer.reset_texture_unit 5"},
        {"td_texture.bindless_make_resident(" + t() + ", 1)", "renderer.bindless_make_resident " + t()},
        {"td_texture.rt_color_bind(" + rid + ", 3)", "renderer.activate_rt_color " + rid + " 0 3"},
        {"td_texture.rt_color_bind_v2(" + rid + ", 4294967297, 3)", "renderer.activate_rt_color " + rid + " 1 3"},
        {"td_texture.rt_depth_bind(" + rid + ", 3)", "renderer.activate_rt_depth " + rid + " 3"},
        {"td_texture.bind_rt_color_cubemap(" + rid + ", 3)", "renderer.bind_rt_color_cubemap " + rid + " 3"},
        {"td_texture.rt_depth_cubemap_bind(" + rid + ", 3)", "renderer.bind_rt_depth_cubemap " + rid + " 3"},
        {"td_texture.rt_rect_color_bind(4242, 3)", "renderer.reset_texture_unit 3"},
        // The unbinds take render target 0, which the renderer does not have.
        {"td_texture.rt_color_unbind(" + rid + ", 6)", "renderer.reset_texture_unit 6"},
        {"td_texture.deactivate_rt_depth(" + rid + ", 7)", "renderer.reset_texture_unit 7"},
        {"td_texture.d3d12_bind_root()", "renderer.texture_d3d12_bind_root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // select('#', ...) counts the values a call returns. These entries return none, so a
        // script cannot tell a bind from the unit reset that a missing target causes; only the
        // journal shows it.
        EXPECT_EQ(eval("return select('#', " + c.script + ")"), "0");
        EXPECT_EQ(asked(), Calls{c.expected});
    }
    // Kept out of the table because one call leaves three entries and a table row holds a single
    // one.
    EXPECT_EQ(eval("return select('#', td_texture.set_sampler_params(" + t() + ", 3, 2, 2.5))"), "0");
    EXPECT_EQ(asked(), (Calls{"renderer.texture_set_filtering " + t() + " 3",
                              "renderer.texture_set_addressing " + t() + " 2",
                              "renderer.texture_set_anisotropy " + t() + " 2.5"}));

    // Each pair names one and the same function, so what the table above shows for one name holds
    // for the other.
    const char* same[][2] = {
        {"bind", "activate"},
        {"rt_color_bind", "activate_rt_color"},
        {"rt_rect_color_bind", "activate_rect_rt_color"},
        {"rt_depth_bind", "activate_rt_depth"},
        {"rt_color_cubemap_bind", "bind_rt_color_cubemap"},
        {"rt_depth_cubemap_bind", "bind_rt_depth_cubemap"},
        {"rt_color_unbind", "deactivate_rt_color"},
        {"rt_depth_unbind", "deactivate_rt_depth"},
    };
    for (const auto& pair : same) {
        SCOPED_TRACE(pair[0]);
        // rawequal compares identity, so a separate wrapper that behaves the same would still fail
        // here.
        EXPECT_EQ(eval(std::string("return rawequal(td_texture.") + pair[0] + ", td_texture." + pair[1] + ")"),
                  "true");
    }
}

}  // namespace
