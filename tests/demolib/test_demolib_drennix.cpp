// The drennix stress test's sequence on the recording fake: every slot with its arguments in order,
// the program file's path, each refusing slot ending the sequence, the progress bar, frames with
// and without a camera, and the calls that need a loaded plugin or a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demolib_fixture.h"
#include "lua-libs/lua_results.h"
#include "tdn/camera.h"
#include "tdn/mesh.h"

namespace demolib_test {
namespace {

using Calls = std::vector<std::string>;

// Only the path, the absolute flag, the weight and the window vary between tests. The fixed
// numbers come back in the journal, 1 2 3 4 5.5 in the drennix_configure line and 1.5 2.5 7 in the
// drennix_set_params line, so changing one here changes the expected lines below.
bool init(const char* path, bool absolute, float weight = 100.0f, int window = 0) {
    return tdn_demolib_drennix_init(window, 1, 2, 3, 4, 5.5f, path, absolute, 1.5f, 2.5f, 7, weight);
}

class Drennix : public DemoLibTest {
protected:
    // The sequence goes on only while these slots answer nonzero, so all answer 1 here and a test
    // then turns a single one to 0.
    void SetUp() override {
        DemoLibTest::SetUp();
        for (const char* op : {"drennix_load_path", "drennix_build_a", "drennix_build_b", "drennix_finalize",
                               "drennix_set_params", "drennix_render"})
            script.answer(op, {1});
    }
};

TEST_F(Drennix, TheSequenceWithItsPaths) {
    struct Case {
        const char* path;
        bool absolute;
        // A relative path is expected behind the demo directory, so "prog.txt" becomes
        // "/demos/here/prog.txt"; an absolute one is handed on unchanged.
        const char* load;  // the slot 15 line, null: not called
    };
    const Case cases[] = {
        {nullptr, false, nullptr},
        {"prog.txt", false, "drennix_load_path ptr \"/demos/here/prog.txt\""},
        {"/abs/prog.txt", true, "drennix_load_path ptr \"/abs/prog.txt\""},
    };
    for (const Case& c : cases) {
        clear();
        EXPECT_TRUE(init(c.path, c.absolute)) << (c.path ? c.path : "null");
        // These two lines open the sequence in each case. The load line, if there is a path,
        // stands between them and the builds.
        Calls want = {"set_progress_callbacks ptr ptr null", "drennix_configure 1 2 3 4 5.5"};
        if (c.load) want.push_back(c.load);
        // The builds receive shares of the weight: 50 and 30 of the default 100.
        for (const char* line : {"drennix_build_a ptr 50", "drennix_build_b ptr 30", "drennix_finalize ptr",
                                 "drennix_set_params 1.5 2.5 7"})
            want.push_back(line);
        EXPECT_EQ(slot_calls(), want) << (c.path ? c.path : "null");
    }
    // Three inits, one load: the first init loads the plugin and the later ones reuse it.
    EXPECT_EQ(loads, 1);
}

TEST_F(Drennix, EachRefusingSlotEndsTheSequence) {
    const char* const order[] = {"drennix_load_path", "drennix_build_a", "drennix_build_b",
                                 "drennix_finalize", "drennix_set_params"};
    for (size_t i = 0; i < std::size(order); ++i) {
        // The path "p" below is needed, since without a path drennix_load_path is not called and
        // could not refuse.
        script.answer(order[i], {0});
        clear();
        // The bar keeps what the round before left, so it starts from 0 for the bound below to
        // speak of this round.
        window->progress_bar_percent = 0;
        EXPECT_FALSE(init("p", false)) << order[i];
        const Calls c = slot_calls();
        ASSERT_FALSE(c.empty());
        // Finding the name at position 0 is a starts-with test, because the journal line carries
        // arguments after the name.
        EXPECT_EQ(c.back().rfind(order[i], 0), 0u) << order[i];
        // Two lines come before the first slot in the list, so refusing at index 0 gives 3 lines
        // and at index 4 gives 7.
        EXPECT_EQ(c.size(), 3 + i) << order[i];
        // The last step's 10 comes only after a whole sequence.
        EXPECT_LT(window->progress_bar_percent, 30.0f) << order[i];
        // The slot must accept again, or the next round would stop here and not reach its own
        // slot.
        script.answer(order[i], {1});
    }
}

TEST_F(Drennix, TheProgressBarMovesByItsOwnShares) {
    // The recording fake reports no progress, so the 30 comes from the init's own steps; the 50
    // and 30 given to the builds stay unreported.
    EXPECT_TRUE(init(nullptr, false, 100.0f));
    EXPECT_FLOAT_EQ(window->progress_bar_percent, 30.0f);
    EXPECT_STREQ(window->progress_bar_caption, "Drennix - initialization done");
}

// A plugin that reports the progress shares it is given through the increment callback.
class CallingBack final : public tdc::DemoLibPlugin {
public:
    // The user pointer is dropped because the init passes null for it, and add() passes null back.
    void set_progress_callbacks(tdc::DemoLibProgressFn, tdc::DemoLibProgressFn increment, void*) override {
        increment_ = increment;
    }
    bool drennix_build_a(tdc::Renderer*, float share) override { return add(share); }
    bool drennix_build_b(tdc::Renderer*, float share) override { return add(share); }
    bool drennix_finalize(tdc::Renderer*) override { return true; }
    bool drennix_set_params(float, float, int) override { return true; }

private:
    // The init sets the callbacks before the builds, so the increment is there by then. Returning
    // true keeps the sequence going.
    bool add(float share) {
        if (increment_) increment_(share, nullptr);
        return true;
    }
    tdc::DemoLibProgressFn increment_ = nullptr;
};

TEST_F(Drennix, APluginThatAddsItsSharesEndsAtTheTop) {
    // The file name links the factory here with the engine's registration below, so both must use
    // the same one, and both must precede the first init, which loads the plugin.
    tdc::PluginFiles::add("CallingBack.so", [] { return new CallingBack; });
    ASSERT_TRUE(engine.register_plugin_filename("DemoLib", "CallingBack.so"));
    EXPECT_TRUE(init(nullptr, false, 100.0f));
    // The init's own 30 and the plugin's 50 and 30 add up to 110, while the bar is expected to
    // stand at exactly 100.
    EXPECT_FLOAT_EQ(window->progress_bar_percent, 100.0f);
    EXPECT_STREQ(window->progress_bar_caption, "Drennix - initialization done");
}

TEST_F(Drennix, FramesWithACameraOrNone) {
    int camera = 0, mesh = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.1f, 100.0f));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    // Before any init: nothing loaded, nothing called.
    EXPECT_FALSE(tdn_demolib_drennix_render(0, 0.5f, camera));
    EXPECT_FALSE(tdn_demolib_drennix_cleanup(0));
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(init(nullptr, false));
    clear();
    // The plugin's answer does not matter.
    script.answer("drennix_render", {0});
    EXPECT_TRUE(tdn_demolib_drennix_render(0, 0.5f, camera));
    // A mesh id names a live node, but not a camera, so the plugin gets null, just as for id 0
    // below; the frame is still drawn.
    EXPECT_TRUE(tdn_demolib_drennix_render(0, 0.25f, mesh));
    EXPECT_TRUE(tdn_demolib_drennix_render(0, 1.0f, 0));
    EXPECT_TRUE(tdn_demolib_drennix_cleanup(0));
    EXPECT_EQ(slot_calls(),
              (Calls{"drennix_render ptr 0.5 node:" + std::to_string(camera), "drennix_render ptr 0.25 null",
                     "drennix_render ptr 1 null", "drennix_cleanup ptr"}));
}

TEST_F(Drennix, AWindowThatIsNotThereCallsNothing) {
    // The window is checked before the plugin is loaded, hence no load.
    EXPECT_FALSE(init(nullptr, false, 100.0f, 7));
    EXPECT_EQ(loads, 0);
    // With the plugin loaded, the refusals that follow can come only from the missing window 7.
    ASSERT_TRUE(init(nullptr, false));
    clear();
    EXPECT_FALSE(tdn_demolib_drennix_render(7, 0.5f, 0));
    EXPECT_FALSE(tdn_demolib_drennix_cleanup(7));
    EXPECT_TRUE(slot_calls().empty());
}

TEST_F(Drennix, ScriptEntriesReadTheirArgumentsByTheirRules) {
    auto L = tdn::test::lua_with_libraries();
    // Before any init the inline entries push nothing and call nothing.
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.drennix_cleanup()"), "");
    EXPECT_EQ(loads, 0);
    clear();
    // The eighth and ninth arguments are integers: 3.5 reads 0, 3 reads 3.
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.drennix_init(1.9, -1, 3, 4, 5.5, nil, 0, 3.5, 3, 7, 100)"),
              "integer:1");
    Calls c = slot_calls();
    // Without a path a whole sequence has six lines; the check also guards the index and back()
    // below.
    ASSERT_GE(c.size(), 6u);
    // The script's 1.9 is cut to 1, and -1 wraps to 2^64 - 1 as an unsigned 64-bit number.
    EXPECT_EQ(c[1], "drennix_configure 1 18446744073709551615 3 4 5.5");
    EXPECT_EQ(c.back(), "drennix_set_params 0 3 7");
    clear();
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.drennix_render(0.5, 0)"), "");
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.drennix_cleanup()"), "");
    EXPECT_EQ(slot_calls(), (Calls{"drennix_render ptr 0.5 null", "drennix_cleanup ptr"}));
}

}  // namespace
}  // namespace demolib_test
