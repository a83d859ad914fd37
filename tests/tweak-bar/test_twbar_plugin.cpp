// The real tweak-bar plugin file through the exports: definition texts, limits, bad input, values
// kept as given, and the mouse and keys over a bar.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "fakes/null_window.h"
#include "null_renderer.h"
#include "twbar_fixture.h"

namespace {

using twbar_test::RealTest;

// Tests the real plugin through its exports, with RealTest supplying the running plugin and the
// helpers. Some tests hand in texts, ids, indices and sizes at and past their limits, and check
// that a refusal leaves bars, variables and output values as they were. Others act as the user:
// row_y finds a row, click and drag work on it, and a getter reads the result. The plugin keeps
// its state between calls, so the steps within a test depend on their order.
TEST_F(RealTest, DefinitionTextsAreTakenWholeOrNotAtAll) {
    const int bar = make_bar("bar");
    ASSERT_TRUE(tdn_twbar_add_var_float(bar, "speed", 1, nullptr));
    struct Case {
        std::string text;
        bool taken;
    };
    // Read in order, as accepted texts change what later ones are checked against. A text names a
    // bar, or a bar and variable split by a slash, followed by key=value pairs in which quotes
    // hold blanks together. Unknown names or keys, wrong value counts, an open quote or characters
    // right after a closing quote refuse it.
    const Case cases[] = {
        {"bar label='My bar' position='10 20' size='200 100' color='10 20 30' alpha=200 visible=true "
         "iconified=false",
         true},
        {"  bar   label=Plain  ", true},
        {"bar/speed min=0 max=10 step=0.5 readonly=false label='Speed x'", true},
        {"bar/speed readonly=1", true},
        {"nobar label=x", false},
        {"bar/novar min=1", false},
        {"bar colour=1", false},
        {"bar/speed colour=1", false},
        {"bar/speed min=5 max=1", false},
        {"bar/speed min=20", false},  // above the max of 10 set before
        {"bar label='open", false},
        {"bar label", false},
        {"bar =x", false},
        {"bar position=1", false},
        {"bar position='1 2 3'", false},
        {"bar alpha=300", false},
        {"bar color='1 2 x'", false},
        {"bar visible=maybe", false},
        {"bar size='0 10'", false},
        {"bar/speed step=-1", false},
        {"bar/speed min=nan", false},
        {"bar label='a'b", false},
        {"", false},
        {"'bar", false},
        {"bar label=" + std::string(100000, 'x'), false},
    };
    // The message is cut to 80 characters because one case is over 100000 long.
    for (const Case& c : cases) EXPECT_EQ(tdn_twbar_define(c.text.c_str()), c.taken) << c.text.substr(0, 80);
    EXPECT_FALSE(tdn_twbar_define(nullptr));
    // A text just within the limit reads.
    const std::string label = "bar label=";
    // The filler makes up for the 10 characters of the prefix, so the whole text is exactly
    // kTwBarMaxDefinition long. The next check is one character longer and is refused.
    EXPECT_TRUE(
        tdn_twbar_define((label + std::string(tdc::kTwBarMaxDefinition - label.size(), 'y')).c_str()));
    EXPECT_FALSE(
        tdn_twbar_define((label + std::string(tdc::kTwBarMaxDefinition + 1 - label.size(), 'y')).c_str()));
    // A refused create makes no bar.
    int other = 5;
    // "alpha=" has no value, so the whole create fails and other keeps its 5.
    EXPECT_FALSE(tdn_twbar_create("other", "alpha=", &other));
    EXPECT_EQ(other, 5);
    EXPECT_EQ(tdn_twbar_get_num_bars(), 1u);
    // A variable's refused definition adds no variable.
    EXPECT_FALSE(tdn_twbar_add_var_float(bar, "limits", 1, "min=5 max=1"));
    unsigned long long count = 0;
    ASSERT_TRUE(tdn_twbar_get_num_vars(bar, &count));
    // Only speed is there; limits was dropped together with its definition.
    EXPECT_EQ(count, 1u);
}

TEST_F(RealTest, BarsAndVariablesStopAtTheirLimits) {
    int first = 0;
    // The fixture starts with no bars, so this loop fills the plugin exactly to its limit.
    for (unsigned long long i = 0; i < tdc::kTwBarMaxBars; ++i) {
        int bar = 0;
        // Each name carries its number because two bars cannot share a name.
        ASSERT_TRUE(tdn_twbar_create(("b" + std::to_string(i)).c_str(), nullptr, &bar)) << i;
        if (i == 0) first = bar;
    }
    int bar = 0;
    EXPECT_FALSE(tdn_twbar_create("one_more", nullptr, &bar));
    EXPECT_EQ(tdn_twbar_get_num_bars(), tdc::kTwBarMaxBars);
    for (unsigned long long i = 0; i < tdc::kTwBarMaxVars; ++i)
        ASSERT_TRUE(tdn_twbar_add_var_integer(first, ("v" + std::to_string(i)).c_str(), 1, nullptr)) << i;
    EXPECT_FALSE(tdn_twbar_add_var_integer(first, "one_more", 1, nullptr));
    // A killed bar leaves room, and its id is not given again.
    EXPECT_TRUE(tdn_twbar_kill(first));
    EXPECT_TRUE(tdn_twbar_create("again", nullptr, &bar));
    // An id still held after the kill therefore cannot reach the new bar by mistake.
    EXPECT_NE(bar, first);
    EXPECT_FALSE(tdn_twbar_kill(first));
}

TEST_F(RealTest, BadIdsAndIndicesAnswerTheirFailureValues) {
    const int bar = make_bar();
    ASSERT_TRUE(tdn_twbar_add_var_integer(bar, "n", 3, nullptr));
    // As an unsigned index this is 2^64 - 1, where a check that adds 1 would wrap round to 0 and
    // let it pass.
    const unsigned long long minus_one = static_cast<unsigned long long>(-1);
    int type = 0;
    float f[4] = {};
    char* name = nullptr;
    unsigned long long count = 0;
    EXPECT_FALSE(tdn_twbar_get_var_type(bar, minus_one, &type));
    EXPECT_FALSE(tdn_twbar_get_var_type(bar + 100, 0, &type));
    // With one variable, index 1 is the first one past the end. The output stays null.
    EXPECT_FALSE(tdn_twbar_get_var_name(bar, 1, &name));
    EXPECT_EQ(name, nullptr);
    EXPECT_FALSE(tdn_twbar_get_num_vars(-1, &count));
    EXPECT_FALSE(tdn_twbar_get_var_xyz(bar, 0, f)) << "an integer is no three floats";
    EXPECT_FALSE(tdn_twbar_get_var_float(bar, 0, f)) << "an integer is no float";
    // 0 is not a bar's id; the Lua entries use it for a create that failed.
    EXPECT_FALSE(tdn_twbar_kill(0));
    EXPECT_FALSE(tdn_twbar_add_separator(999));
    EXPECT_FALSE(tdn_twbar_add_caption(999, "x"));
    EXPECT_FALSE(tdn_twbar_add_caption(bar, nullptr));
    EXPECT_FALSE(tdn_twbar_add_var_float(999, "x", 1, nullptr));
    EXPECT_FALSE(tdn_twbar_add_var_float(bar, nullptr, 1, nullptr));
    EXPECT_FALSE(tdn_twbar_add_var_float(bar, "n", 1, nullptr)) << "names are unique within a bar";
    EXPECT_FALSE(tdn_twbar_create(nullptr, nullptr, &type));
    EXPECT_FALSE(tdn_twbar_create("bar", nullptr, &type)) << "bar names are unique";
    // The refused creates above added nothing, so there is still one bar and index 1 lies past it.
    EXPECT_EQ(tdn_twbar_get_bar_id(1), -1);
    EXPECT_EQ(tdn_twbar_get_bar_id(minus_one), -1);
    // The first argument is 1 for a press and 0 for a release, so 2 is neither, and 9 in the
    // second is no button the bar uses. Both count as unused events, not as a missing plugin,
    // which would give -1.
    EXPECT_EQ(tdn_twbar_mouse_button(2, 1), 0);
    EXPECT_EQ(tdn_twbar_mouse_button(1, 9), 0);
    EXPECT_TRUE(warned("no bar 999"));
}

TEST_F(RealTest, LongNamesAreKeptWholeAndOddValuesAsGiven) {
    const int bar = make_bar();
    const std::string long_name(100000, 'n');
    ASSERT_TRUE(tdn_twbar_add_var_float(bar, long_name.c_str(), std::nanf(""), nullptr));
    ASSERT_TRUE(tdn_twbar_add_var_float(bar, "big", 1e30f, nullptr));
    ASSERT_TRUE(tdn_twbar_add_var_float(bar, "small", -1e30f, nullptr));
    ASSERT_TRUE(tdn_twbar_add_caption(bar, long_name.c_str()));
    char* name = nullptr;
    ASSERT_TRUE(tdn_twbar_get_var_name(bar, 0, &name));
    // The stored name is not cut to the label limit; that limit applies only to drawing.
    EXPECT_EQ(std::string(name), long_name);
    float v = 0;
    ASSERT_TRUE(tdn_twbar_get_var_float(bar, 0, &v));
    // NaN is not equal even to itself, so the value cannot be compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(v));
    ASSERT_TRUE(tdn_twbar_get_var_float(bar, 1, &v));
    EXPECT_EQ(v, 1e30f);
    ASSERT_TRUE(tdn_twbar_get_var_float(bar, 2, &v));
    EXPECT_EQ(v, -1e30f);
    int title = 0;
    EXPECT_TRUE(tdn_twbar_create(long_name.c_str(), nullptr, &title));
    // Drawing them without a renderer does nothing, and asks for nothing.
    tdn_twbar_draw();
}

// Labels are cut to kTwBarMaxLabel bytes: a bar of long texts draws at most that many glyphs a row.
TEST_F(RealTest, LongLabelsAreCutWhenDrawn) {
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    ASSERT_NE(w, nullptr);
    const std::string long_text(100000, 'n');
    int bar = 0;
    ASSERT_TRUE(tdn_twbar_create(long_text.c_str(), nullptr, &bar));
    // A boolean that is true shows as "ON", which adds two glyphs to the count below.
    ASSERT_TRUE(tdn_twbar_add_var_boolean(bar, long_text.c_str(), true, nullptr));
    ASSERT_TRUE(tdn_twbar_add_caption(bar, long_text.c_str()));
    tdn_twbar_draw();
    tdc::OverlayBatch batch;
    // The null window's renderer keeps the last overlay it was given, so the drawn batch can be
    // inspected without a screen.
    ASSERT_TRUE(static_cast<tdc::NullRenderer*>(w->renderer)->last_overlay(&batch));
    // A glyph is a quad with six indices and four vertices, so 255 glyphs are 1530 indices and
    // 1020 vertices. Commands without a texture are not text and are left out. Three cut labels
    // and "ON" make 767 glyphs, or 3068 vertices.
    size_t glyph_vertices = 0;
    for (const auto& list : batch.lists)
        for (const auto& c : list.commands)
            if (c.texture) glyph_vertices += c.index_count / 6 * 4;
    // The title, the row's label and the caption, each 255 glyphs, and "ON".
    EXPECT_EQ(glyph_vertices, (3 * tdc::kTwBarMaxLabel + 2) * 4);
}

TEST_F(RealTest, ResizeIgnoresSizesOutsideItsRange) {
    for (const auto& [w, h] : {std::pair{-1, 10}, std::pair{10, -1}, std::pair{1000000000, 10},
                               std::pair{10, tdc::kTwBarMaxSide + 1}}) {
        // Warnings are forgotten on each round, or the one from the previous size would satisfy
        // the check. resize returns nothing, so the warning is the only sign of a refusal.
        forget_warnings();
        tdn_twbar_resize(w, h);
        EXPECT_TRUE(warned("resize")) << w << " x " << h;
    }
    forget_warnings();
    // Both ends of the range are allowed: 0 and kTwBarMaxSide itself.
    tdn_twbar_resize(0, 0);
    tdn_twbar_resize(tdc::kTwBarMaxSide, tdc::kTwBarMaxSide);
    EXPECT_FALSE(warned("resize"));
}

TEST_F(RealTest, AClickTogglesABooleanAndADragStepsANumberWithinItsLimits) {
    const int bar = make_bar();
    ASSERT_TRUE(tdn_twbar_add_var_boolean(bar, "flag", false, nullptr));           // row 0
    ASSERT_TRUE(tdn_twbar_add_var_integer(bar, "count", 2, "min=0 max=9"));        // row 1
    ASSERT_TRUE(tdn_twbar_add_var_float(bar, "speed", 1, "step=0.5"));             // row 2
    ASSERT_TRUE(tdn_twbar_add_var_boolean(bar, "locked", true, "readonly=true"));  // row 3
    ASSERT_TRUE(tdn_twbar_add_separator(bar));                                     // row 4
    ASSERT_TRUE(tdn_twbar_add_var_dir3f(bar, "dir", 0, 0, 0, nullptr));            // row 5

    bool flag = false;
    click(50, row_y(0));
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 0, &flag));
    EXPECT_TRUE(flag);
    click(50, row_y(0));
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 0, &flag));
    EXPECT_FALSE(flag);
    click(50, row_y(3));
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 3, &flag));
    EXPECT_TRUE(flag) << "a read-only row does not toggle";

    int count = 0;
    // An integer moves by 1 per unit of distance here: 2 + 5 = 7. The next drag would reach 57 and
    // stops at 9, and the one after would go far below 0.
    drag(150, row_y(1), 5);
    ASSERT_TRUE(tdn_twbar_get_var_integer(bar, 1, &count));
    EXPECT_EQ(count, 7);
    drag(150, row_y(1), 50);
    ASSERT_TRUE(tdn_twbar_get_var_integer(bar, 1, &count));
    EXPECT_EQ(count, 9) << "held at its max";
    drag(150, row_y(1), -400);
    ASSERT_TRUE(tdn_twbar_get_var_integer(bar, 1, &count));
    EXPECT_EQ(count, 0) << "held at its min";

    float speed = 0;
    // Three steps of 0.5 on top of 1 give 2.5.
    drag(150, row_y(2), 3);
    ASSERT_TRUE(tdn_twbar_get_var_float(bar, 2, &speed));
    EXPECT_FLOAT_EQ(speed, 2.5f);

    // The right half of a direction row splits into x, y and z: the pointer near its end drags z.
    float dir[3] = {};
    // With no step given, a distance of 100 adds 1, so each unit is worth 0.01.
    drag(205, row_y(5), 100);
    ASSERT_TRUE(tdn_twbar_get_var_xyz(bar, 4, dir)) << "variables are numbered without the separator";
    EXPECT_FLOAT_EQ(dir[0], 0);
    EXPECT_FLOAT_EQ(dir[2], 1);

    // Keys step the row under the pointer.
    tdn_twbar_mouse_move(150, row_y(2));
    // One step of 0.5 takes speed from 2.5 to 3. The answer is 1 when the bar used the key and 0
    // when it did not.
    EXPECT_EQ(tdn_twbar_key_pressed('+', 0), 1);
    EXPECT_EQ(tdn_twbar_key_pressed('x', 0), 0);
    ASSERT_TRUE(tdn_twbar_get_var_float(bar, 2, &speed));
    EXPECT_FLOAT_EQ(speed, 3.0f);
    tdn_twbar_mouse_move(150, row_y(4));
    EXPECT_EQ(tdn_twbar_key_pressed('-', 0), 0) << "a separator takes no step";

    // Outside every bar nothing is used.
    EXPECT_EQ(tdn_twbar_mouse_move(400, 400), 0);
    // The press and the release are both unused, since the last move put the pointer outside the
    // bar.
    EXPECT_EQ(tdn_twbar_mouse_button(1, 1), 0);
    EXPECT_EQ(tdn_twbar_mouse_button(0, 1), 0);
}

TEST_F(RealTest, AClickOnTheTitleFoldsTheBar) {
    const int bar = make_bar();
    ASSERT_TRUE(tdn_twbar_add_var_boolean(bar, "flag", false, nullptr));
    // Height 15 lies in the title strip, above the first row, and each click there folds or
    // unfolds the bar.
    click(50, 15);
    // Folded: the row is not there to click.
    tdn_twbar_mouse_move(50, row_y(0));
    // Press and release are sent one by one here because the press's answer is checked. The
    // release then ends it, so that the clicks below start afresh.
    EXPECT_EQ(tdn_twbar_mouse_button(1, 1), 0);
    tdn_twbar_mouse_button(0, 1);
    // Starts as true, so the false below must come from the getter.
    bool flag = true;
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 0, &flag));
    EXPECT_FALSE(flag);
    click(50, 15);
    click(50, row_y(0));
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 0, &flag));
    EXPECT_TRUE(flag);
    // A hidden bar takes no events.
    ASSERT_TRUE(tdn_twbar_define("bar visible=false"));
    // The same spot was on the title before, so only the hiding explains the 0.
    EXPECT_EQ(tdn_twbar_mouse_move(50, 15), 0);
}

TEST_F(RealTest, WindowsMessagesCarryTheSameEvents) {
    const int bar = make_bar();
    ASSERT_TRUE(tdn_twbar_add_var_boolean(bar, "flag", false, nullptr));
    // The position is packed as in a Windows mouse message, with y in the upper 16 bits and x,
    // here 50, in the lower 16.
    const long long at = static_cast<long long>(row_y(0)) << 16 | 50;
    // Move, press and release together make one click. The move has to come first, as it tells the
    // bar which row the pointer is over.
    EXPECT_TRUE(tdn_twbar_process_messages(nullptr, tdc::kTwBarMessageMouseMove, 0, at));
    EXPECT_TRUE(tdn_twbar_process_messages(nullptr, tdc::kTwBarMessageLeftDown, 1, at));
    EXPECT_TRUE(tdn_twbar_process_messages(nullptr, tdc::kTwBarMessageLeftUp, 0, at));
    bool flag = false;
    ASSERT_TRUE(tdn_twbar_get_var_boolean(bar, 0, &flag));
    EXPECT_TRUE(flag);
    // Negative positions (a pointer left of the window) are read as such.
    EXPECT_FALSE(tdn_twbar_process_messages(nullptr, tdc::kTwBarMessageMouseMove, 0, 0xFFFF0000LL | 0xFFF6));
    // A message the bar does not know is reported as unused.
    EXPECT_FALSE(tdn_twbar_process_messages(nullptr, 0x1234, 0, 0));
    forget_warnings();
    // Width 300 is in the low half and height 200 in the high half. The size is accepted without a
    // warning, yet the answer is false, so the caller still handles the message itself.
    EXPECT_FALSE(tdn_twbar_process_messages(nullptr, tdc::kTwBarMessageSize, 0, 200LL << 16 | 300));
    EXPECT_FALSE(warned("resize"));
}

TEST_F(RealTest, TerminateDropsTheBarsAndInitStartsAgain) {
    make_bar();
    EXPECT_TRUE(tdn_twbar_is_initialized());
    tdn_twbar_terminate();
    EXPECT_FALSE(tdn_twbar_is_initialized());
    // The bar made above is gone, and asking for the count after shutting down gives 0, not an
    // error.
    EXPECT_EQ(tdn_twbar_get_num_bars(), 0u);
    // A second init after terminate has to succeed, so shutting down must leave the plugin able to
    // start again.
    EXPECT_TRUE(tdn_twbar_init(true));
    EXPECT_TRUE(tdn_twbar_is_initialized());
}

}  // namespace
