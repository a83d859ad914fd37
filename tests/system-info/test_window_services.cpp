// Message boxes, DPI and resizes through the desktop, the progress bar, dropped files, the
// check-scene-file flag and the key table.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fakes/captured_traces.h"
#include "fakes/scripted_desktop.h"
#include "shared-data/shared_data_fixture.h"
#include "tdn/system_info.h"
#include "tdn/window_services.h"

namespace {

// The frame expected around every box text. Bodies are compared whole, so the unusual order of \n
// before \r matters.
const std::string kTop = "========================\n\r\n\r";
const std::string kBottom = "\n\r\n\r========================";

class WindowServicesTest : public shared_data_test::SharedDataTest {
protected:
    void SetUp() override {
        SharedDataTest::SetUp();
        // Set after the base SetUp, so that from here on the window services ask the scripted
        // desktop.
        os::set_desktop(&desktop);
    }
    void TearDown() override {
        // The desktop is a member of the fixture, so the global pointer to it is cleared before
        // the fixture goes away.
        os::set_desktop(nullptr);
        SharedDataTest::TearDown();
    }
    // Gives the window a native window the desktop is asked about.
    void give_native_window() { window->native_window = &native_data; }

    test_fakes::ScriptedDesktop desktop;
    // An arbitrary value that is not null and that the tests never dereference. The window points
    // at this field, and the owner of a box is compared with the value in it.
    void* native_data = reinterpret_cast<void*>(0x5150);
};

// The info box takes a number and shows it as text, and markup passes through unchanged. Each call
// must show exactly one box, owned by the native window and captioned with the application's name.
TEST_F(WindowServicesTest, MessageBoxesFrameTheirTextAndTakeTheirStyle) {
    engine.set_app_name("Bench");
    give_native_window();
    struct Case {
        const char* script;
        std::uint32_t style;
        const char* text;
    } cases[] = {
        {"td_utils.messagebox_info('i')", 0x00, "i"},
        {"td_utils.messagebox_warning('w')", 0x30, "w"},
        {"td_utils.messagebox_error('e')", 0x10, "e"},
        {"td_utils.messagebox_info(42)", 0x00, "42"},
        {"td_utils.messagebox_info('<b>&amp;')", 0x00, "<b>&amp;"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that boxes[0] belongs to the call just made.
        desktop.boxes.clear();
        ASSERT_EQ(run(c.script), "");
        ASSERT_EQ(desktop.boxes.size(), 1u) << c.script;
        EXPECT_EQ(desktop.boxes[0].body, kTop + c.text + kBottom);
        EXPECT_EQ(desktop.boxes[0].caption, "Bench");
        EXPECT_EQ(desktop.boxes[0].style, c.style);
        EXPECT_EQ(desktop.boxes[0].owner, native_data);
    }
    desktop.boxes.clear();
    // The warning box refuses the 42 that the info box accepted. A refused text is no script
    // error: run reports nothing and no box appears.
    ASSERT_EQ(
        run("td_utils.messagebox_warning(42) td_utils.messagebox_error() td_utils.messagebox_question({})"),
        "");
    EXPECT_TRUE(desktop.boxes.empty()) << "string-only texts refuse numbers and others";

    EXPECT_EQ(eval("return td_utils.messagebox_question('sure?')"), "1");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].style, 0x20u);
    int button = 77;
    // A null text fails before any box is shown and leaves the caller's button as it was.
    EXPECT_FALSE(tdn_utils_messagebox_question(nullptr, &button));
    EXPECT_EQ(button, 77);
    // 70000 characters exceed what a 16-bit length could hold, and the body must still arrive
    // uncut.
    const std::string big(70000, 'x');
    EXPECT_TRUE(tdn_utils_messagebox_info(big.c_str()));
    EXPECT_EQ(desktop.boxes.back().body.size(), big.size() + kTop.size() + kBottom.size());
}

TEST_F(WindowServicesTest, ABoxThatCannotBeShownAnswersTrueAndZero) {
    os::set_desktop(nullptr);  // the recording desktop: no box
    int button = 77;
    // True does not mean that the user answered: the button is overwritten with 0, and that is
    // what a caller has to look at.
    EXPECT_TRUE(tdn_utils_messagebox_question("q", &button));
    EXPECT_EQ(button, 0);
    EXPECT_TRUE(tdn_utils_messagebox_error("e"));
    EXPECT_EQ(eval("return td_utils.messagebox_question('q')"), "0");
}

TEST_F(WindowServicesTest, DpiIsTheDesktopsOrUnavailable) {
    give_native_window();
    int dpi = -1, x = -1, y = -1;
    // Until the test gives the desktop DPI values, each query fails, and the script entries turn
    // that into zeros.
    EXPECT_FALSE(tdn_utils_get_system_dpi(&dpi));
    EXPECT_FALSE(tdn_utils_get_dpi_for_window(0, &dpi));
    EXPECT_FALSE(tdn_utils_get_dpi_for_monitor_v2(&x, &y));
    // The first call stands in the middle of the list and adds one value; the last adds both of
    // its own, which makes three.
    EXPECT_EQ(eval("return table.concat({td_utils.get_system_dpi(), td_utils.get_dpi_for_monitor(0)}, ' ')"),
              "0 0 0");
    // All four values differ, so a query that went to the wrong source, or swapped x and y, would
    // be noticed.
    desktop.system_dpi = 120;
    desktop.window_dpi = 144;
    desktop.monitor_dpi_x = 96;
    desktop.monitor_dpi_y = 97;
    EXPECT_TRUE(tdn_utils_get_system_dpi(&dpi));
    EXPECT_EQ(dpi, 120);
    EXPECT_TRUE(tdn_utils_get_dpi_for_window(0, &dpi));
    EXPECT_EQ(dpi, 144);
    EXPECT_TRUE(tdn_utils_get_dpi_for_monitor(0, &x, &y));
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 97);
    EXPECT_EQ(eval("return table.concat({td_utils.get_dpi_for_monitor_v2()}, ' ')"), "96 97");
    // An unknown window asks the desktop nothing.
    desktop.clear_requests();
    // The fields start at -1 to show that a failed query still writes 0 to both. The earlier
    // requests were cleared so that the list can prove that the desktop was not asked.
    x = y = -1;
    EXPECT_FALSE(tdn_utils_get_dpi_for_monitor(999999, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(desktop.requests().empty());
}

TEST_F(WindowServicesTest, ProgressStaysWithinItsRange) {
    // Four steps of 30 would make 120, so the bar must stop at 100.
    for (int i = 0; i < 4; ++i) tdn_utils_progress_bar_inc(30.0f, nullptr);
    EXPECT_EQ(window->progress_bar_percent, 100.0f);
    tdn_utils_progress_bar_set_params(50.0f, "loading");
    // 50 - 500 stops at 0. The null caption leaves the earlier one in place.
    tdn_utils_progress_bar_inc(-500.0f, nullptr);
    EXPECT_EQ(window->progress_bar_percent, 0.0f);
    EXPECT_STREQ(window->progress_bar_caption, "loading");
    tdn_utils_progress_bar_set_params(40.0f, nullptr);
    {
        test_fakes::CapturedTraces traces;
        // NaN fails every comparison, so clamping by comparison alone could let it through. It
        // must be ignored and the 40 kept, even though the last of these calls still returns true.
        tdn_utils_progress_bar_inc(std::numeric_limits<float>::quiet_NaN(), nullptr);
        tdn_utils_progress_bar_set_params(std::numeric_limits<float>::quiet_NaN(), nullptr);
        EXPECT_TRUE(tdn_utils_set_progress_bar_percent(0, std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ(window->progress_bar_percent, 40.0f);
        // At least one trace is asked for, not three, since a repeated failure at one site is
        // counted without being traced.
        EXPECT_GE(traces.count("not a number"), 1);
    }
    // Infinity is treated as a number above the range and ends at 100, unlike NaN.
    tdn_utils_progress_bar_set_params(std::numeric_limits<float>::infinity(), nullptr);
    EXPECT_EQ(window->progress_bar_percent, 100.0f);
    // 999999 names no window and the calls fail, while 0 reaches the fixture's own window. A null
    // caption is refused here, though the calls above accept one as no change.
    EXPECT_FALSE(tdn_utils_set_progress_bar_percent(999999, 10.0f));
    EXPECT_FALSE(tdn_utils_set_progress_bar_caption(999999, "x"));
    EXPECT_FALSE(tdn_utils_set_progress_bar_caption(0, nullptr));

    const std::string longer(300, 'c');
    ASSERT_TRUE(tdn_utils_set_progress_bar_caption(0, longer.c_str()));
    // A caption that is too long is cut to 255 characters and still counts as a success.
    EXPECT_EQ(std::string(window->progress_bar_caption), longer.substr(0, 255));
    ASSERT_TRUE(tdn_utils_set_progress_bar_caption(0, "short"));
    // Starts just past the five letters: none of the 255 characters stored before may remain
    // behind the shorter caption.
    for (size_t i = 5; i < sizeof(window->progress_bar_caption); ++i)
        ASSERT_EQ(window->progress_bar_caption[i], '\0') << "byte " << i;
    // A caption that is not a string is ignored, but the number beside it still counts:
    // progress_bar_set(10, 42) moves the bar to 10 and keeps the text.
    ASSERT_EQ(run("td_utils.progress_bar_set_caption(42) td_utils.progress_bar_set(10, 42) "
                  "td_utils.set_progress_bar_caption(7)"),
              "");
    EXPECT_STREQ(window->progress_bar_caption, "short");
    EXPECT_EQ(window->progress_bar_percent, 10.0f);
    // The bar goes from 10 to 15, and then 120 is cut to 100.
    ASSERT_EQ(run("td_utils.progress_bar_inc(5, 'step') td_utils.set_progress_bar_percent(120)"), "");
    EXPECT_EQ(window->progress_bar_percent, 100.0f);
    EXPECT_STREQ(window->progress_bar_caption, "step");
}

TEST_F(WindowServicesTest, DroppedNames) {
    unsigned long long count = 99;
    // With nothing dropped the call fails and does not write the count.
    EXPECT_FALSE(tdn_utils_drop_files_get_num_files(&count));
    EXPECT_EQ(count, 99u);
    engine.core3d_drop_files_add_w(L"/d/caf\u00e9.xml");
    engine.core3d_drop_files_add_w(L"/d/b.xml");
    EXPECT_TRUE(tdn_utils_drop_files_get_num_files(&count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(eval("return td_utils.drop_files_get_num_files()"), "2");
    // Wide and narrow names are reached by separate entries: with only wide names added, the
    // narrow entry finds nothing at index 0.
    EXPECT_EQ(eval("return '[' .. td_utils.drop_files_get_file_by_index(0) .. ']'"), "[]");
    EXPECT_EQ(eval("return td_utils.drop_files_get_file_by_index_w(0)"), "/d/caf\xc3\xa9.xml");
    // Two names make 0 and 1 the only valid indices. 2.9 must not be rounded into range, and 2^63
    // is one more than a signed 64-bit integer can hold.
    for (const char* index : {"-1", "2.9", "2^63", "2"})
        EXPECT_EQ(
            eval(std::string("return '[' .. td_utils.drop_files_get_file_by_index_w(") + index + ") .. ']'"),
            "[]")
            << index;

    const std::string name = "/dropped/" + std::string(40, 'n') + ".xml";
    engine.core3d_drop_files_add(name.c_str());
    char buffer[16];
    std::memset(buffer, 'z', sizeof(buffer));
    // Fifteen characters and the terminator fill the 16 bytes. The z filling would show a missing
    // terminator.
    ASSERT_TRUE(tdn_utils_drop_files_get_file_by_index(0, buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), name.substr(0, 15));
    char one[1] = {'z'};
    // A size of 1 has room for the terminator alone and still succeeds; a size of 0 has not even
    // that and fails.
    ASSERT_TRUE(tdn_utils_drop_files_get_file_by_index(0, one, 1));
    EXPECT_EQ(one[0], '\0');
    EXPECT_FALSE(tdn_utils_drop_files_get_file_by_index(0, buffer, 0));
    EXPECT_FALSE(tdn_utils_drop_files_get_file_by_index(1, buffer, sizeof(buffer)));
    EXPECT_TRUE(tdn_utils_drop_files_get_num_files(&count));
    // Two wide names are still held, yet the count is 1: once there is a narrow name, only the
    // narrow ones are counted.
    EXPECT_EQ(count, 1u) << "the narrow names count first";

    // Narrow copies stop at 1023 characters whatever the size says.
    const std::string huge(3000, 'h');
    engine.core3d_drop_files_add(huge.c_str());
    // The field is larger than the 3000-character name, so the cut cannot come from its size.
    std::string out(4096, 'z');
    ASSERT_TRUE(tdn_utils_drop_files_get_file_by_index(1, out.data(), out.size()));
    EXPECT_EQ(std::strlen(out.c_str()), 1023u);
}

TEST_F(WindowServicesTest, CheckSceneFileFlagAndKeys) {
    // The flag is on until something turns it off, and the script and C entries change the same
    // one.
    EXPECT_TRUE(tdn_utils_drag_n_drop_get_check_scene_file());
    ASSERT_EQ(run("td_utils.dnd_set_check_scene_file(0)"), "");
    EXPECT_FALSE(tdn_utils_drag_n_drop_get_check_scene_file());
    tdn_utils_drag_n_drop_set_check_scene_file(true);
    EXPECT_TRUE(tdn_utils_drag_n_drop_get_check_scene_file());

    EXPECT_EQ(engine.app_is_key_enabled(65), 1);
    ASSERT_EQ(run("td_utils.set_keyboard_key_enabled_state(65, 0)"), "");
    EXPECT_EQ(engine.app_is_key_enabled(65), 0);
    test_fakes::CapturedTraces traces;
    // Keys outside the table are ignored, but the call still returns true, so its result does not
    // tell whether a key was changed.
    for (int key : {-1, 256, 300}) EXPECT_TRUE(tdn_utils_set_keyboard_key_enabled_state(key, 0)) << key;
    EXPECT_EQ(traces.count("key -1 is outside 0 to 255"), 1) << "repeats of the site are counted, not traced";
    // The two ends of the table must stay enabled: cut to a byte, -1 would land on 255 and 256 on
    // 0.
    EXPECT_EQ(engine.app_is_key_enabled(255), 1);
    EXPECT_EQ(engine.app_is_key_enabled(0), 1);
}

TEST_F(WindowServicesTest, AHeadlessResizeGoesStraightToTheRenderWindow) {
    const tdc::u32 w0 = window->render_window->get_width(), h0 = window->render_window->get_height();
    // A zero or negative side is refused before anything changes, so the render window keeps the
    // size noted above.
    for (auto [w, h] : {std::pair{640, 0}, std::pair{0, 480}, std::pair{-5, 480}}) {
        EXPECT_FALSE(tdn_utils_resize_window(0, w, h, 0, 96)) << w << " x " << h;
        EXPECT_EQ(window->render_window->get_width(), w0);
        EXPECT_EQ(window->render_window->get_height(), h0);
    }
    EXPECT_FALSE(tdn_utils_resize_window(999999, 640, 480, 0, 96));
    // No native window was given in this test, so the render window must take exactly the 640 by
    // 480 asked for.
    EXPECT_EQ(eval("return td_utils.window_resize(0, 640, 480, 0, 96)"), "1");
    EXPECT_EQ(window->render_window->get_width(), 640u);
    EXPECT_EQ(window->render_window->get_height(), 480u);
    EXPECT_TRUE(desktop.requests().empty()) << "a headless window asks the desktop nothing";
}

TEST_F(WindowServicesTest, ANativeResizeAsksTheDesktopInOrder) {
    give_native_window();
    window->win32_style = 0xCF0000;
    window->menu = 1;
    // The scripted frame adds 8 on each side, so a client area of 640 x 480 needs an outer size of
    // 656 x 496.
    desktop.frame = 8;
    // The client size differs from the request on purpose: the render window must follow what the
    // desktop reports after the resize, 630 x 470.
    desktop.client_width = 630;
    desktop.client_height = 470;
    ASSERT_TRUE(tdn_utils_resize_window(0, 640, 480, 0, 120));
    const auto requests = desktop.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The adjustment comes first, because its result is the size to set. It carries the requested
    // size, the style in decimal, 1 for the menu and the DPI that was passed in.
    EXPECT_EQ(requests[0], "adjust_window_rect 640 480 " + std::to_string(0xCF0000) + " 1 262144 120");
    // rfind from position 0 tests how the text starts; only that and the size are compared, not
    // the whole request.
    EXPECT_EQ(requests[1].rfind("set_window_size ", 0), 0u);
    EXPECT_NE(requests[1].find(" 656 496"), std::string::npos) << requests[1];
    EXPECT_EQ(requests[2].rfind("get_client_size ", 0), 0u);
    EXPECT_EQ(window->render_window->get_width(), 630u);
    EXPECT_EQ(window->render_window->get_height(), 470u);

    // The outer size as given; a desktop that cannot tell the client size gives the request.
    desktop.clear_requests();
    desktop.client_width = 0;
    // The 1 marks the size as the outer one, so no adjustment is asked for and two requests
    // remain, the resize and the query. The client width of 0 makes the render window take the
    // requested 800.
    ASSERT_TRUE(tdn_utils_resize_window(0, 800, 600, 1, 96));
    EXPECT_EQ(desktop.requests().size(), 2u);
    EXPECT_EQ(window->render_window->get_width(), 800u);
    desktop.resize_ok = false;
    // When the desktop refuses, the call fails and the render window keeps its earlier size, so
    // the two do not drift apart.
    EXPECT_FALSE(tdn_utils_resize_window(0, 1024, 768, 1, 96));
    EXPECT_EQ(window->render_window->get_width(), 800u);
    // The largest sizes overflow no rectangle: past the framebuffer limit, nothing is asked.
    desktop.resize_ok = true;
    desktop.clear_requests();
    // Adding a frame to 2147483647 would overflow a 32-bit integer, so the size must be refused
    // before the adjustment is asked for. One side that is too large is enough.
    EXPECT_FALSE(tdn_utils_resize_window(0, 2147483647, 2147483647, 0, 96));
    EXPECT_FALSE(tdn_utils_resize_window(0, 640, 2147483647, 1, 96));
    EXPECT_TRUE(desktop.requests().empty());
    EXPECT_EQ(window->render_window->get_width(), 800u);
}

// With no kernel each call that reports a result fails, except that the scene-file flag still
// reads true. The two calls without a result only have to return.
TEST(WindowServicesWithoutKernel, NothingIsDone) {
    EXPECT_FALSE(tdn_utils_messagebox_info("x"));
    EXPECT_FALSE(tdn_utils_set_keyboard_key_enabled_state(1, 0));
    EXPECT_FALSE(tdn_utils_resize_window(0, 640, 480, 0, 96));
    EXPECT_TRUE(tdn_utils_drag_n_drop_get_check_scene_file());
    tdn_utils_drag_n_drop_set_check_scene_file(false);
    tdn_utils_progress_bar_inc(5.0f, "x");
    unsigned long long count = 0;
    EXPECT_FALSE(tdn_utils_drop_files_get_num_files(&count));
}

}  // namespace
