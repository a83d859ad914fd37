// The 15 FreeType-GL exports and their td_utils entries against the recording fake: which load
// the plugin and which read the cache only, the calls they make in order, the ids they write and
// push, and what text objects and programs reach the plugin.

#include <string>
#include <vector>

#include "ftgl_fixture.h"
#include "tdn/gpu_program.h"
#include "tdn/mesh.h"

namespace {

using ftgl_test::FtglTest;
using test_fakes::PluginExport;

// Lists each export with whether it may load the plugin, a sample call and the journal line
// expected from it. The tests use the same table twice: without a plugin file each call must
// answer false, and with the fake registered the flag splits the list into three that load and
// twelve that read the cache. The line for text2d_init is left empty, as its plugin call names the
// record it has just made.
std::vector<PluginExport> exports() {
    // Static because the calls run after this function has returned, and because lambdas without
    // captures can still write to it.
    static int id = 0;
    return {
        {"font_load", true, [] { return tdn_utils_ftgl_font_load(&id, "f.ttf", 16, 0, 0, 0, 0); },
         "font_load ptr \"f.ttf\" 16 0 0 0 0"},
        {"text2d_init", true, [] { return tdn_utils_ftgl_text2d_init(&id, 3, "hi"); }, ""},
        {"demo_start", true, [] { return tdn_utils_ftgl_demo_start("f.ttf"); }, "demo_start ptr \"f.ttf\""},
        {"font_kill", false, [] { return tdn_utils_ftgl_font_kill(3); }, ""},
        {"font_killall", false, [] { return tdn_utils_ftgl_font_killall(); }, ""},
        {"text2d_cleanup", false, [] { return tdn_utils_ftgl_text2d_cleanup(3); }, ""},
        {"text2d_add", false, [] { return tdn_utils_ftgl_text2d_add(3, 1, 2, 3, 4, 5, 6, "x"); }, ""},
        {"text3d_add", false, [] { return tdn_utils_ftgl_text3d_add(3, 1, 2, 3, 4, 5, 6, 7, "x"); }, ""},
        {"text2d_render", false, [] { return tdn_utils_ftgl_text2d_render(3); }, ""},
        {"text2d_clear", false, [] { return tdn_utils_ftgl_text2d_clear(3); }, ""},
        {"render_setup", false, [] { return tdn_utils_ftgl_text2d_render_setup(3); }, ""},
        {"render_draw", false, [] { return tdn_utils_ftgl_text2d_render_draw(3, 4); }, ""},
        {"render_finish", false, [] { return tdn_utils_ftgl_text2d_render_finish(); }, ""},
        {"demo_stop", false, [] { return tdn_utils_ftgl_demo_stop(); }, ""},
        {"demo_render", false, [] { return tdn_utils_ftgl_demo_render(); }, ""},
    };
}

TEST_F(FtglTest, WithoutAFileEveryExportAnswersFalse) {
    int font = 77;
    // With no plugin to ask, the output keeps its 77. That differs from a plugin that answers 0,
    // whose 0 is written.
    EXPECT_FALSE(tdn_utils_ftgl_font_load(&font, "f.ttf", 16, 0, 0, 0, 0));
    EXPECT_EQ(font, 77);
    for (const PluginExport& e : exports()) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.call());
    }
    // The loading exports were called too, yet nothing was registered for them to load.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(lua.eval("return td_utils.ftgl_font_texture_load('f.ttf', 16, 0, 0, 0, 0)"), "0");
    EXPECT_EQ(lua.eval("return td_utils.ftgl_font_create(3)"), "0");
}

TEST_F(FtglTest, ThreeExportsLoadThePluginAndTheOthersReadTheCache) {
    register_fake();
    // A plugin answer of 0 makes text2d_init withdraw its record and fail, so the fake must accept
    // the text object.
    script.answer("text_init", {1});
    expect_loading_and_cached(exports(), loads, 3, 12);
    // Loaded or not, rendering before any loading function fails.
    engine.plugins_unload_all();
    EXPECT_FALSE(tdn_utils_ftgl_text2d_render(0));
    EXPECT_EQ(slot(), nullptr);
}

TEST_F(FtglTest, TheIdsThePluginGivesAreHandedOnAsTheyCome) {
    register_fake();
    for (const int given : {0, -5, 4}) {
        SCOPED_TRACE(given);
        script.answer("font_load", {static_cast<double>(given)});
        // The Lua entry pushes the plugin's number unchanged, even 0 or -5, while the C export
        // writes the same number and answers true only above 0.
        EXPECT_EQ(lua.eval("return td_utils.ftgl_font_texture_load('f.ttf', 16, 64, 32, 1, 2.5)"),
                  std::to_string(given));
        EXPECT_EQ(last_call(), "font_load ptr \"f.ttf\" 16 64 32 1 2.5");
        int font = 77;
        EXPECT_EQ(tdn_utils_ftgl_font_load(&font, "f.ttf", 16, 0, 0, 0, 0), given > 0);
        EXPECT_EQ(font, given);
    }
    // Sides past the plugin's limit reach it as the count rule reads them; it refuses them.
    script.answer("font_load", {0});
    // Both -1 and 1e30 arrive as 18446744073709551615, the largest unsigned 64-bit value, so
    // neither wraps round to a small side that could pass for valid.
    EXPECT_EQ(lua.eval("return td_utils.ftgl_font_texture_load('f.ttf', 16, -1, 1e30, 0, 0)"), "0");
    EXPECT_EQ(last_call(), "font_load ptr \"f.ttf\" 16 18446744073709551615 18446744073709551615 0 0");
}

TEST_F(FtglTest, ATextObjectIsAFontRecordOnlyWhileThePluginTakesIt) {
    register_fake();
    const size_t before = fonts();
    // Font 0 makes nothing and calls nothing.
    EXPECT_FALSE(tdn_utils_ftgl_text2d_init(nullptr, 0, "x"));
    int object = 9;
    EXPECT_FALSE(tdn_utils_ftgl_text2d_init(&object, 0, "x"));
    // The 9 is overwritten with 0, so a caller who ignores the result does not keep an old id.
    EXPECT_EQ(object, 0);
    EXPECT_EQ(lua.eval("return td_utils.ftgl_font_create(0)"), "0");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(fonts(), before);

    // A font texture the plugin does not hold: the record is withdrawn.
    script.answer("text_init", {0});
    object = 9;
    EXPECT_FALSE(tdn_utils_ftgl_text2d_init(&object, 12, "x"));
    EXPECT_EQ(object, 0);
    EXPECT_EQ(lua.eval("return td_utils.ftgl_font_create(12)"), "0");
    EXPECT_EQ(fonts(), before);

    script.answer("text_init", {1});
    ASSERT_TRUE(tdn_utils_ftgl_text2d_init(&object, 12, "hello"));
    EXPECT_EQ(fonts(), before + 1);
    EXPECT_EQ(last_call(), "text_init node:" + std::to_string(object) + " 12 \"hello\"");
    const std::string made = lua.eval("return td_utils.ftgl_font_create(12)");
    EXPECT_NE(made, "0");
    // The Lua entry takes no text, so the plugin gets null where the C call above passed "hello".
    EXPECT_EQ(last_call(), "text_init node:" + made + " 12 null");
    EXPECT_EQ(fonts(), before + 2);
}

TEST_F(FtglTest, EntriesCallThePluginWithTheirArgumentsInOrder) {
    register_fake();
    script.answer("text_init", {1});
    int object = 0;
    ASSERT_TRUE(tdn_utils_ftgl_text2d_init(&object, 12, nullptr));
    int program = 0;
    ASSERT_TRUE(tdn_gpu_program_create_empty(0, &program, "p"));
    const std::string O = std::to_string(object), P = std::to_string(program);
    const std::string node = "node:" + O, prog = "node:" + P;
    struct Row {
        std::string call, made;
    };
    // The text rule of the id forms holds here too: nil becomes "nil", a missing argument
    // "[_NOT_ALLOWED_]" and 7 "7.000000". render_setup takes the program, while render_draw takes
    // the text object first and the program second. The rows share one text object, so the row
    // that cleans it up comes after the others that name it.
    const Row rows[] = {
        {"td_utils.ftgl_font_texture_kill(5)", "font_kill ptr 5"},
        {"td_utils.ftgl_font_texture_killall()", "font_kill_all ptr"},
        {"td_utils.ftgl_font_add_text2d(" + O + ", 1, 2, 0.5, 0.25, 1, 1, 'abc')",
         "text2d_add " + node + " 1 2 0.5 0.25 1 1 \"abc\""},
        {"td_utils.ftgl_font_add_text2d(" + O + ", 1, 2, 1, 1, 1, 1, nil)",
         "text2d_add " + node + " 1 2 1 1 1 1 \"nil\""},
        {"td_utils.ftgl_font_add_text2d(" + O + ", 1, 2, 1, 1, 1, 1)",
         "text2d_add " + node + " 1 2 1 1 1 1 \"[_NOT_ALLOWED_]\""},
        {"td_utils.ftgl_font_add_text3d(" + O + ", 1, 2, 3, 1, 1, 1, 1, 7)",
         "text3d_add " + node + " 1 2 3 1 1 1 1 \"7.000000\""},
        {"td_utils.ftgl_font_render(" + O + ")", "text_render ptr " + node},
        {"td_utils.ftgl_font_clear(" + O + ")", "text_clear ptr " + node},
        {"td_utils.ftgl_font_render_setup(" + P + ")", "render_setup ptr " + prog},
        {"td_utils.ftgl_font_render_draw(" + O + ", " + P + ")", "render_draw ptr " + node + " " + prog},
        {"td_utils.ftgl_font_render_finish()", "render_finish ptr"},
        {"td_utils.ftgl_font_kill(" + O + ")", "text_cleanup ptr " + node},
        {"td_utils.ftgl_demo_start('demo.ttf')", "demo_start ptr \"demo.ttf\""},
        {"td_utils.ftgl_demo_start({})", "demo_start ptr null"},
        {"td_utils.ftgl_demo_render()", "demo_render ptr"},
        {"td_utils.ftgl_demo_stop()", "demo_stop ptr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        tdc::Journal::get().clear();
        ASSERT_EQ(lua.run(row.call), "");
        // The journal was cleared for this row, so the comparison also proves that the entry makes
        // exactly one plugin call.
        EXPECT_EQ(calls(), (std::vector<std::string>{row.made}));
    }
}

TEST_F(FtglTest, IdsOfTheWrongTypeReachThePluginAsNone) {
    register_fake();
    script.answer("text_init", {1});
    int object = 0;
    ASSERT_TRUE(tdn_utils_ftgl_text2d_init(&object, 12, nullptr));
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 4, 4));
    // A mesh is neither a text object nor a program; a text object is no program.
    struct Row {
        std::function<bool()> call;
        std::string made;
    };
    // A wrong id does not stop the call: the plugin is still reached, with null in that place. The
    // last row shows that each argument is checked by itself, as the text object passes in first
    // place and becomes null in second.
    const Row rows[] = {
        {[&] { return tdn_utils_ftgl_text2d_cleanup(mesh); }, "text_cleanup ptr null"},
        {[&] { return tdn_utils_ftgl_text2d_add(mesh, 1, 2, 3, 4, 5, 6, "x"); },
         "text2d_add null 1 2 3 4 5 6 \"x\""},
        {[&] { return tdn_utils_ftgl_text3d_add(mesh, 1, 2, 3, 4, 5, 6, 7, "x"); },
         "text3d_add null 1 2 3 4 5 6 7 \"x\""},
        {[&] { return tdn_utils_ftgl_text2d_render(mesh); }, "text_render ptr null"},
        {[&] { return tdn_utils_ftgl_text2d_clear(mesh); }, "text_clear ptr null"},
        {[&] { return tdn_utils_ftgl_text2d_render_setup(mesh); }, "render_setup ptr null"},
        {[&] { return tdn_utils_ftgl_text2d_render_draw(mesh, mesh); }, "render_draw ptr null null"},
        {[&] { return tdn_utils_ftgl_text2d_render_draw(object, object); },
         "render_draw ptr node:" + std::to_string(object) + " null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.made);
        tdc::Journal::get().clear();
        // The fake has no answer set for these operations, so false is what comes back from the
        // plugin.
        EXPECT_FALSE(row.call());
        EXPECT_EQ(calls(), (std::vector<std::string>{row.made}));
    }
    // A null text calls nothing.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_utils_ftgl_text2d_add(object, 1, 2, 3, 4, 5, 6, nullptr));
    EXPECT_FALSE(tdn_utils_ftgl_text3d_add(object, 1, 2, 3, 4, 5, 6, 7, nullptr));
    EXPECT_TRUE(calls().empty());
}

TEST_F(FtglTest, AnswersOfThePluginAreTheAnswers) {
    register_fake();
    int font = 0;
    script.answer("font_load", {2});
    // Loads the plugin first; the exports tested below read the cache only and would fail without
    // it.
    ASSERT_TRUE(tdn_utils_ftgl_font_load(&font, "f.ttf", 16, 0, 0, 0, 0));
    for (const char* op : {"font_kill", "text_render", "render_finish"}) script.answer(op, {1});
    EXPECT_TRUE(tdn_utils_ftgl_font_kill(2));
    // Object 0 names no text object, yet the result is true, because the plugin's answer is passed
    // on without a judgement of the id.
    EXPECT_TRUE(tdn_utils_ftgl_text2d_render(0));
    EXPECT_TRUE(tdn_utils_ftgl_text2d_render_finish());
    // Its operation is font_kill_all, which was given no answer; the one set for font_kill does
    // not carry over.
    EXPECT_FALSE(tdn_utils_ftgl_font_killall());
}

}  // namespace
