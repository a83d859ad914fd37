// The auxiliary-objects demo, headless on OpenGL: its line guides in their colours, the camera
// tripod in its corner, and the label position traced once a second.

#include "host_fixture.h"

namespace host_test {
namespace {

// Pixels of the image within 24 of the colour in each channel, inside the rectangle.
int count_near(const Image& img, const Rgba& colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = img.width;
    if (y1 < 0) y1 = img.height;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = img.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= 24;
            n += near ? 1 : 0;
        }
    return n;
}

TEST_F(HostTest, TheAuxiliaryObjectsDemoDrawsItsGuides) {
    const Result r =
        run({"--frames", "70", "--screenshot", "shot.png", "--log-dir", "logs", demo("aux_objects.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const Image img = load_png(dir_ / "shot.png");
    ASSERT_EQ(img.width, 480);
    EXPECT_GT(count_near(img, {255, 153, 26, 255}), 100) << "the box around the torus";
    EXPECT_GT(count_near(img, {51, 230, 77, 255}), 50) << "the sphere";
    EXPECT_GT(count_near(img, {230, 51, 230, 255}), 50) << "the circle";
    EXPECT_GT(count_near(img, {77, 128, 230, 255}), 500) << "the torus";
    // The camera tripod's red and green axes in the bottom-left 80 x 80 corner.
    EXPECT_GT(count_near(img, {255, 0, 0, 255}, 0, img.height - 80, 80, img.height), 5);
    EXPECT_GT(count_near(img, {0, 255, 0, 255}, 0, img.height - 80, 80, img.height), 5);
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(log.find("torus label at"), std::string::npos);
}

}  // namespace
}  // namespace host_test
