// The host program on Python scenes: the Python demo draws, and a Python script's error is counted
// by the summary and fails the run under --strict.

#include <gtest/gtest.h>

#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#include "host/host_fixture.h"

namespace {

using host_test::HostTest;
using host_test::Result;

TEST_F(HostTest, ThePythonDemoDrawsItsQuad) {
    const Result r = run({"--frames", "10", "--screenshot", "shot.png", demo("python.xml")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(host_test::summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out << r.err;
    const host_test::Image img = load_png(dir_ / "shot.png");
    ASSERT_EQ(img.width, 256);
    EXPECT_EQ(img.at(2, 2), (host_test::Rgba{0, 0, 64, 255}));
    EXPECT_EQ(img.at(128, 128), (host_test::Rgba{255, 128, 0, 255}));
}

TEST_F(HostTest, APythonErrorIsCountedAndFailsTheRunUnderStrict) {
    std::ofstream(dir_ / "scene.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="snake" run_mode="INIT" language="PYTHON_3"><raw_data><![CDATA[
x = 1
y = x / 0
]]></raw_data></script>
</tordane>
)";
    for (const bool strict : {false, true}) {
        std::vector<std::string> args = {"--frames", "2", (dir_ / "scene.xml").string()};
        if (strict) args.insert(args.begin(), "--strict");
        const Result r = run(args);
        EXPECT_EQ(r.status, strict ? 1 : 0) << r.out << r.err;
        long frames = 0;
        long errors = 0;
        ASSERT_TRUE(host_test::summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(errors, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("Python scripts:\n  script snake: Traceback"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("File \"snake\", line 4"), std::string::npos)
            << r.out;  // the text begins with a newline
    }
}

// A home without the standard library: the interpreter does not start, which is said once; the
// scripts are reported with that reason and the frames still run.
TEST_F(HostTest, AWrongPythonHomeIsReportedAndTheRunGoesOn) {
    const Result r =
        run({"--frames", "3", "--python-home", (dir_ / "no-python-here").string(), demo("python.xml")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(host_test::summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(frames, 3);
    EXPECT_NE(r.out.find("script init_scene: the Python 3.11 interpreter did not start: "), std::string::npos)
        << r.out;
    size_t said = 0;
    for (size_t at = r.out.find("Python 3.11 plugin: "); at != std::string::npos;
         at = r.out.find("Python 3.11 plugin: ", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.out;
    EXPECT_EQ((r.out + r.err).find("readobject"), std::string::npos) << r.err;
}

}  // namespace
