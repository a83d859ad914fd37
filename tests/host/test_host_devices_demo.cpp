// The devices demo, headless with our "no device" plugin files registered by the host: it traces
// that no LED controller, hand-tracking controller, headset or single-board computer is there, and
// its clear colour says so.

#include "host_fixture.h"

namespace host_test {
namespace {

TEST_F(HostTest, TheDevicesDemoFindsNoDeviceAndShowsIt) {
    const Result r =
        run({"--frames", "2", "--log-dir", "logs", "--screenshot", "shot.png", demo("devices.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    for (const char* line :
         {"aura motherboard light controllers: 0", "logitech lighting (stop_effects answered): 0",
          "leap motion connected: 0", "leap motion devices: 0", "vr headset initialised: 0",
          "vr controllers: 0", "vr recommended render target: 0 x 0",
          "single-board computer: model '', revision '', maker '', 0 MB", "devices found: 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    const Image img = load_png(dir_ / "shot.png");
    ASSERT_EQ(img.width, 320);
    const Rgba p = img.at(160, 120);
    EXPECT_NEAR(p[0], 13, 1);
    EXPECT_NEAR(p[1], 20, 1);
    EXPECT_NEAR(p[2], 77, 1);
}

}  // namespace
}  // namespace host_test
