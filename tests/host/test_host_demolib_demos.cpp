// The demo library's demos, headless with the host's plugin files: the Julia 4D fractal computed
// on pocl and shown on a quad, and the drennix stress test's field of tori.

#include "host_fixture.h"

namespace host_test {
namespace {

TEST_F(HostTest, TheJulia4dDemoShowsTheFractal) {
    const Result r =
        run({"--frames", "2", "--log-dir", "logs", "--screenshot", "shot.png", demo("julia4d.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(log.find("julia4d ready: 1"), std::string::npos) << log;
    const Image img = load_png(dir_ / "shot.png");
    ASSERT_EQ(img.width, 512);
    // The middle lies inside the set: the light's colour; a corner far outside it: near black.
    const Rgba inside = img.at(256, 256);
    EXPECT_NEAR(inside[0], 255, 2);
    EXPECT_NEAR(inside[1], 191, 2);
    EXPECT_NEAR(inside[2], 89, 2);
    const Rgba corner = img.at(2, 2);
    EXPECT_LT(corner[0], 40);
}

TEST_F(HostTest, TheStressTestDemoDrawsItsTori) {
    const Result r =
        run({"--frames", "2", "--log-dir", "logs", "--screenshot", "shot.png", demo("stress_test.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(log.find("drennix ready: 1"), std::string::npos) << log;
    const Image img = load_png(dir_ / "shot.png");
    ASSERT_EQ(img.width, 640);
    size_t lit = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            lit += img.at(x, y)[0] > 40 || img.at(x, y)[1] > 40 || img.at(x, y)[2] > 60;
    EXPECT_GT(lit, static_cast<size_t>(img.width * img.height / 10))
        << "the tori cover a tenth of the window";
}

}  // namespace
}  // namespace host_test
