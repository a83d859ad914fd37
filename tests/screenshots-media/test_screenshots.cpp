// Screenshots of a window on the core OpenGL renderer: the files against the presented frame, the
// rectangle, the frame a request made inside a frame waits for, and the routing of every form,
// from the exports and from scripts.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "lua-libs/script_state.h"
#include "os/files.h"
#include "screenshot_fixture.h"
#include "tdn/screenshot.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace screenshots_test {

Image load(const fs::path& file) {
    Image img;
    int n = 0;
    unsigned char* p = stbi_load(file.c_str(), &img.width, &img.height, &n, 4);
    if (!p) return {};
    img.rgba.assign(p, p + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(p);
    return img;
}

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kHalfGrey{128, 128, 128, 64};
constexpr int kMaxInt = 2147483647;

void expect_near(Rgba got, Rgba want, int tolerance, const std::string& what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(got[i] - want[i]), tolerance)
            << what << " channel " << i << ": " << got[i] << " against " << want[i];
}

using Screenshots = ScreenshotTest;

// Every format decodes to the frame that was presented, made opaque.
TEST_F(Screenshots, EveryFormatHoldsThePresentedFrameOpaque) {
    const Rgba corner = kGreen;
    frame(kHalfGrey, &corner);
    struct Case {
        const char* format;
        const char* file;
        int tolerance;
    };
    const Case cases[] = {{"png", "a.png", 0}, {"jpg", "a.jpg", 40}, {"bmp", "a.bmp", 0},
                          {"tga", "a.tga", 0}, {"", "b.png", 0},     {"JPEG", "c.out", 40}};
    for (const Case& c : cases) {
        ASSERT_TRUE(tdn_do_screenshot_v4(id, path(c.file).c_str(), 0, 0, 0, 0, false, c.format, "quality_95"))
            << c.file;
        const Image img = load(dir / c.file);
        ASSERT_EQ(img.width, 8) << c.file;
        ASSERT_EQ(img.height, 4) << c.file;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool in_corner = x < 4 && y >= 2;
                Rgba want = in_corner ? corner : kHalfGrey;
                want[3] = 255;
                // JPEG smears across the colour edge; its pixels away from the edge are compared.
                if (c.tolerance && (x == 3 || x == 4 || y == 1 || y == 2)) continue;
                expect_near(img.at(x, y), want, c.tolerance,
                            std::string(c.file) + " pixel " + std::to_string(x) + "," + std::to_string(y));
            }
    }
    unsigned long long saved = 0;
    ASSERT_TRUE(tdn_screenshot_threaded_get_stats(&saved, nullptr));
    EXPECT_EQ(saved, 6u);
}

// x, y, width, height from the image's top-left corner, clipped; what clipping empties is refused.
TEST_F(Screenshots, TheRectangleIsCutAndClipped) {
    const Rgba corner = kGreen;
    frame(kRed, &corner);
    struct Case {
        int x, y, width, height;
        int want_width, want_height;  // 0: refused
        int first_x, first_y;         // where the file's top-left pixel was in the image
    };
    const Case cases[] = {
        {2, 1, 4, 2, 4, 2, 2, 1},   {6, 2, 100, 100, 2, 2, 6, 2},
        {-2, -1, 4, 3, 2, 2, 0, 0}, {0, 0, 0, 3, 8, 4, 0, 0},
        {3, 3, 0, 0, 8, 4, 0, 0},   {5, 1, kMaxInt, kMaxInt, 3, 3, 5, 1},
        {8, 0, 2, 2, 0, 0, 0, 0},   {0, 4, 2, 2, 0, 0, 0, 0},
        {2, 2, -1, 2, 0, 0, 0, 0},  {-kMaxInt, 0, kMaxInt, 4, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = path("r" + std::to_string(n++) + ".png");
        const std::string label = file + " " + std::to_string(c.x) + "," + std::to_string(c.y) + " " +
                                  std::to_string(c.width) + "x" + std::to_string(c.height);
        const bool ok =
            tdn_do_screenshot_v4(id, file.c_str(), c.x, c.y, c.width, c.height, false, "png", nullptr);
        ASSERT_EQ(ok, c.want_width != 0) << label;
        if (!ok) {
            EXPECT_FALSE(fs::exists(file)) << label;
            continue;
        }
        const Image img = load(file);
        ASSERT_EQ(img.width, c.want_width) << label;
        ASSERT_EQ(img.height, c.want_height) << label;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const int ix = c.first_x + x, iy = c.first_y + y;
                expect_near(img.at(x, y), ix < 4 && iy >= 2 ? corner : kRed, 0, label);
            }
    }
}

// A request made inside a frame waits for that frame's present; between frames it takes the
// last presented image at once.
TEST_F(Screenshots, ARequestInsideAFrameGetsThatFramesImage) {
    frame(kRed);
    begin_frame(kBlue);
    ASSERT_TRUE(tdn_do_screenshot_v4(id, path("in.png").c_str(), 0, 0, 0, 0, false, "png", ""));
    ASSERT_TRUE(tdn_do_screenshot_v4(id, path("in_threaded.png").c_str(), 0, 0, 0, 0, true, "png", ""));
    EXPECT_FALSE(fs::exists(path("in.png")));  // not before the frame is presented
    end_frame();
    ASSERT_TRUE(tdn_do_screenshot_v4(id, path("between.png").c_str(), 0, 0, 0, 0, false, "png", ""));
    frame(kGreen);
    ASSERT_TRUE(tdn_screenshot_stop_image_saving_thread(id));
    expect_near(load(dir / "in.png").at(0, 0), kBlue, 0, "inside");
    expect_near(load(dir / "in_threaded.png").at(0, 0), kBlue, 0, "inside, threaded");
    expect_near(load(dir / "between.png").at(0, 0), kBlue, 0, "between");
}

// A frame that ends without a present drops its requests, with a trace, and counts none.
TEST_F(Screenshots, AFrameEndedWithoutAPresentDropsItsRequests) {
    frame(kRed);
    test_fakes::CapturedTraces traces;
    ASSERT_TRUE(engine.core3d_render_frame_begin(id, 0.0f, true));
    ASSERT_TRUE(tdn_do_screenshot_v4(id, path("dropped.png").c_str(), 0, 0, 0, 0, false, "png", ""));
    ASSERT_TRUE(engine.core3d_render_frame_end_v3(id, 0.0f, true, false, false));
    EXPECT_FALSE(fs::exists(path("dropped.png")));
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "dropped.png was dropped"), 1) << traces.all();
    unsigned long long saved = 9;
    tdn_screenshot_threaded_get_stats(&saved, nullptr);
    EXPECT_EQ(saved, 0u);
}

// The demo directory is joined with a separator whether or not it ends in one; `absolute` takes
// the name as it stands; an empty name asks for the directory itself, which is refused.
TEST_F(Screenshots, TheFirstFormJoinsTheDemoDirectory) {
    frame(kRed);
    const std::string base = dir.string();
    for (const std::string& demo_dir : {base, base + "/"}) {
        ASSERT_TRUE(engine.set_demo_dir(demo_dir.c_str()));
        fs::remove(dir / "shot.jpg");
        ASSERT_TRUE(tdn_do_screenshot(0, "shot.jpg", false)) << demo_dir;
        const Image img = load(dir / "shot.jpg");
        ASSERT_EQ(img.width, 8) << demo_dir;
        expect_near(img.at(0, 0), kRed, 40, demo_dir);
        EXPECT_FALSE(tdn_do_screenshot(0, "", false)) << demo_dir;
    }
    ASSERT_TRUE(tdn_do_screenshot(0, path("absolute.jpg").c_str(), true));
    EXPECT_TRUE(fs::exists(path("absolute.jpg")));
    EXPECT_FALSE(tdn_do_screenshot(0, nullptr, true));
}

// The bad requests of every form answer false and write nothing.
TEST_F(Screenshots, BadRequestsAreRefused) {
    frame(kRed);
    fs::create_directories(dir / "taken.png");
    const std::string name = path("x.png");
    const std::string taken = path("taken.png");
    tdn::failure_traces_reset();
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_do_screenshot_v2(id, "", false));
    EXPECT_FALSE(tdn_do_screenshot_v2(id, nullptr, true));
    // Refused before the texture manager is asked.
    EXPECT_EQ(traces.count("tdc::TextureMgr"), 0) << traces.all();
    struct Case {
        const char* what;
        bool ok;
    };
    const Case cases[] = {
        {"unknown window v1", tdn_do_screenshot(99, name.c_str(), true)},
        {"unknown window v2", tdn_do_screenshot_v2(99, name.c_str(), false)},
        {"unknown window v3", tdn_do_screenshot_v3(99, name.c_str(), 0, 0, 0, 0, false)},
        {"unknown window v4", tdn_do_screenshot_v4(99, name.c_str(), 0, 0, 0, 0, false, "png", "")},
        {"unknown window v5", tdn_do_screenshot_v5(99, nullptr, name.c_str(), 0, 0, 0, 0, false, "png", "")},
        {"unknown window v6", tdn_do_screenshot_v6(99, nullptr, name.c_str(), 0, 0, 0, 0, false, "png", "")},
        {"null name v3", tdn_do_screenshot_v3(id, nullptr, 0, 0, 0, 0, false)},
        {"null name v4", tdn_do_screenshot_v4(id, nullptr, 0, 0, 0, 0, false, "png", "")},
        {"empty name v4", tdn_do_screenshot_v4(id, "", 0, 0, 0, 0, false, "png", "")},
        {"null name v5", tdn_do_screenshot_v5(id, dir.c_str(), nullptr, 0, 0, 0, 0, false, "png", "")},
        {"null name v6", tdn_do_screenshot_v6(id, dir.c_str(), nullptr, 0, 0, 0, 0, true, "png", "")},
        {"unknown format", tdn_do_screenshot_v4(id, name.c_str(), 0, 0, 0, 0, false, "gif", "")},
        {"no format, no extension",
         tdn_do_screenshot_v4(id, path("x").c_str(), 0, 0, 0, 0, true, nullptr, "")},
        {"threaded unknown format", tdn_do_screenshot_v4(id, name.c_str(), 0, 0, 0, 0, true, "webp", "")},
        {"a directory v4", tdn_do_screenshot_v4(id, taken.c_str(), 0, 0, 0, 0, true, "png", "")},
        {"a directory v5", tdn_do_screenshot_v5(id, dir.c_str(), "taken.png", 0, 0, 0, 0, false, "png", "")},
        {"a directory v6", tdn_do_screenshot_v6(id, dir.c_str(), "", 0, 0, 0, 0, false, "png", "")},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.ok) << c.what;
    tdn_screenshot_stop_image_saving_thread(0);
    EXPECT_FALSE(fs::exists(name));
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
}

// A directory that cannot be written: refused at once, the old file left whole.
TEST_F(Screenshots, AWriteThatFailsAnswersFalseAndLeavesTheFileWhole) {
    frame(kRed);
    std::ofstream(path("old.png")) << "old";
    os::set_failing_file_write_steps(os::FILE_WRITE_STEP_WRITE);
    const bool ok = tdn_do_screenshot_v4(id, path("old.png").c_str(), 0, 0, 0, 0, false, "png", "");
    os::set_failing_file_write_steps(0);
    EXPECT_FALSE(ok);
    std::ifstream in(path("old.png"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    EXPECT_FALSE(tdn_do_screenshot_v3(id, path("missing/x.jpg").c_str(), 0, 0, 0, 0, false));
}

// The fifth form joins the directory and the name; the sixth makes the missing directories.
TEST_F(Screenshots, TheLastFormsJoinADirectoryAndTheSixthMakesIt) {
    frame(kGreen);
    EXPECT_FALSE(tdn_do_screenshot_v5(id, path("new").c_str(), "a.png", 0, 0, 0, 0, false, "png", ""));
    ASSERT_TRUE(tdn_do_screenshot_v6(id, path("new/deeper").c_str(), "a.png", 0, 0, 0, 0, false, "png", ""));
    EXPECT_EQ(load(dir / "new" / "deeper" / "a.png").width, 8);
    ASSERT_TRUE(tdn_do_screenshot_v5(id, path("new").c_str(), "b.tga", 1, 1, 2, 2, false, nullptr, nullptr));
    EXPECT_EQ(load(dir / "new" / "b.tga").width, 2);
    ASSERT_TRUE(tdn_do_screenshot_v5(id, nullptr, path("c.bmp").c_str(), 0, 0, 0, 0, false, "", ""));
    EXPECT_EQ(load(dir / "c.bmp").width, 8);
}

// A window of the recording renderer has no presented image: no screenshot.
TEST_F(Screenshots, TheRecordingRendererTakesNoScreenshots) {
    const tdc::u32 null_id = create();
    ASSERT_NE(null_id, 0u);
    EXPECT_FALSE(tdn_do_screenshot_v4(static_cast<int>(null_id), path("null.png").c_str(), 0, 0, 0, 0, false,
                                      "png", ""));
    EXPECT_FALSE(fs::exists(path("null.png")));
}

// The script entries: their reading rules and the text swap of the last two.
TEST_F(Screenshots, TheScriptEntriesRouteEveryForm) {
    frame(kBlue);
    ASSERT_TRUE(engine.set_demo_dir(dir.c_str()));
    tdn::test::ScriptState s;
    lua_State* L = s.get();
    const std::string d = dir.string();
    const std::string code =
        "local d = '" + d +
        "'\n"
        "td_utils.do_screenshot('one.jpg', 0)\n"
        "td_utils.do_screenshot(42, 0)\n"  // a number is no name here
        "td_utils.do_screenshot_v2(d .. '/two.jpg', 1)\n"
        "td_utils.do_screenshot_v3(d .. '/three.jpg', 0, 0, 2, 2, 0)\n"
        "td_utils.do_screenshot_v4(7, 0, 0, 0, 0, 0, 'png', '')\n"  // the number's text is the name
        "td_utils.do_screenshot_v4(d .. '/four.bmp', 0, 0, 3, 1, 0, nil, nil)\n"
        "td_utils.do_screenshot_v5('five.png', 0, 0, 0, 0, 0, 'png', '', d)\n"
        "td_utils.do_screenshot_v6('six.tga', 0, 0, 0, 0, 1, 'tga', '', d .. '/made')\n"
        "td_utils.screenshot_kill_image_saving_thread()\n"
        "local saved, waiting = td_utils.screenshot_threaded_get_stats()\n"
        "assert(waiting == 0, 'waiting ' .. tostring(waiting))\n"
        "td_utils.screenshot_reset_num_image_saved_counter()\n"
        "return saved\n";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
    EXPECT_EQ(tdc::TextureMgr::get().screenshot_get_num_image_saved(), 0u);
    EXPECT_EQ(load(dir / "one.jpg").width, 8);
    EXPECT_FALSE(fs::exists(dir / "42"));
    EXPECT_EQ(load(dir / "two.jpg").width, 8);
    EXPECT_EQ(load(dir / "three.jpg").width, 2);
    EXPECT_EQ(load(fs::current_path() / "7").width, 8);
    fs::remove(fs::current_path() / "7");
    EXPECT_EQ(load(dir / "four.bmp").width, 3);
    EXPECT_EQ(load(dir / "five.png").width, 8);
    EXPECT_EQ(load(dir / "made" / "six.tga").width, 8);
}

}  // namespace
}  // namespace screenshots_test
