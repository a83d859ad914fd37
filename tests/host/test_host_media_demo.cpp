// The QR-code demo, headless on OpenGL: its screenshot of frame 60 decodes to the demo's text, and
// the scan of the texture is traced.

#include <fstream>

#include "fakes/zbar_read.h"
#include "host_fixture.h"

namespace host_test {
namespace {

TEST_F(HostTest, TheQrCodeDemoShowsAndScansItsCode) {
    const Result r = run({"--frames", "61", "--log-dir", "logs", demo("qr_code.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const std::string text = "Tordane draws QR codes into textures";
    EXPECT_EQ(load_png(dir_ / "qr_code_frame_60.png").width, 512);
    EXPECT_EQ(test_fakes::zbar_read((dir_ / "qr_code_frame_60.png").string()), text);
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(log.find("qr_code_scan read 36 bytes: " + text), std::string::npos) << log;
}

// A FRAME script whose clear colour changes every frame: each frame's screenshot, taken inside
// the frame (at once and threaded), holds that frame's colour, not the one presented before it.
TEST_F(HostTest, AFrameScriptsScreenshotsHoldTheirOwnFramesColour) {
    std::ofstream(dir_ / "scene.xml") << R"(<tordane><window name="main" width="8" height="4" />
<script name="shots" run_mode="FRAME" language="LUA"><raw_data><![CDATA[
frame = (frame or 0) + 1
gl.ClearColor(frame * 40 / 255, 0, 1 - frame * 40 / 255, 1)
gl.Clear(gl.COLOR_BUFFER_BIT)
td_utils.do_screenshot_v4("now_" .. frame .. ".png", 0, 0, 0, 0, 0, "png", "")
td_utils.do_screenshot_v5("later_" .. frame .. ".png", 0, 0, 0, 0, 1, "png", "", "threaded")
]]></raw_data></script></tordane>)";
    fs::create_directories(dir_ / "threaded");
    const Result r = run({"--frames", "5", (dir_ / "scene.xml").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int frame = 1; frame <= 5; ++frame)
        for (const fs::path& file : {dir_ / ("now_" + std::to_string(frame) + ".png"),
                                     dir_ / "threaded" / ("later_" + std::to_string(frame) + ".png")}) {
            const Image img = load_png(file);
            ASSERT_EQ(img.width, 8) << file;
            const Rgba p = img.at(3, 2);
            EXPECT_NEAR(p[0], frame * 40, 1) << file;
            EXPECT_NEAR(p[2], 255 - frame * 40, 1) << file;
        }
}

}  // namespace
}  // namespace host_test
