// tordane run as a process on the demos and on scenes made here: exit status, summary, messages,
// log files and screenshot pixels (how runs end is in test_host_run_endings.cpp).

#include <sys/inotify.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include "host/host_fixture.h"

namespace {

using namespace host_test;

void expect_near(const Rgba& got, const Rgba& want, const std::string& where) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2) << where << " channel " << i;
}

TEST_F(HostTest, HelpListsEveryOption) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option :
         {"--frames", "--seconds", "--size", "--renderer", "--screenshot ", "--screenshot-every", "--log-dir",
          "--prefix", "--app-name", "--quiet", "--verbose", "--lua-memory-limit", "--strict", "--help"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // The plugin files beside the program, registered at start-up.
    EXPECT_NE(r.out.find("Plugin files registered at start-up"), std::string::npos);
    EXPECT_NE(r.out.find("tordane_Box2D.so"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tordane_Bullet3.so"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tordane_FleX.so"), std::string::npos) << r.out;
}

TEST_F(HostTest, AWrongCommandLineExitsWithTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--frames", "0"}, "--frames: '0' is not a frame count"},
        {{"--frames", "-3"}, "--frames: '-3'"},
        {{"--frames"}, "--frames needs a count"},
        {{"--seconds", "abc"}, "--seconds: 'abc'"},
        {{"--size", "640"}, "--size: '640' is not a size"},
        {{"--size", "0x10"}, "--size: '0x10'"},
        {{"--renderer", "vulkan"}, "is not gl, vk or null"},
        {{"--screenshot-every", "2"}, "needs a directory"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"a.xml", "b.xml"}, "only one demo"},
        {{"--quiet", "--verbose"}, "exclude each other"},
        {{"--lua-memory-limit"}, "--lua-memory-limit needs a number of MiB"},
        {{"--lua-memory-limit", "0"}, "--lua-memory-limit: '0' is not a number of MiB from 1 to 1048576"},
        {{"--lua-memory-limit", "1048577"}, "--lua-memory-limit: '1048577'"},
        {{"--lua-memory-limit", "64k"}, "--lua-memory-limit: '64k'"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

// Each demo's screenshot against the colours it draws.
TEST_F(HostTest, DemosRunAndTheirScreenshotsShowWhatTheyDraw) {
    struct Probe {
        double x, y;  // fractions of the width and height
        Rgba colour;
    };
    struct Case {
        std::string demo;
        int width, height;
        std::vector<Probe> probes;
        const char* frames = "1";
        const char* renderer = nullptr;  // the default, OpenGL
    };
    // The GUI demos' probes, the same on both renderers.
    const std::vector<Probe> gui_demo = {{900.0 / 1279, 400.0 / 719, {16, 16, 16, 255}},
                                         {0.02, 0.97, {26, 26, 38, 255}}};
    const std::vector<Probe> gui_layout = {{900.0 / 1279, 29.0 / 719, {41, 74, 122, 255}},
                                           {300.0 / 1279, 400.0 / 719, {16, 16, 16, 255}},
                                           {10.0 / 1279, 700.0 / 719, {26, 26, 38, 255}}};
    // The vector-graphics demo's widget window (its body and title bar), the clear colour above it,
    // its own gradient panel and its star's centre, the same on both renderers.
    const std::vector<Probe> vector_graphics = {{200.0 / 1279, 400.0 / 719, {28, 30, 36, 255}},
                                                {100.0 / 1279, 64.0 / 719, {47, 85, 141, 255}},
                                                {640.0 / 1279, 36.0 / 719, {31, 33, 43, 255}},
                                                {60.0 / 1279, 520.0 / 719, {191, 72, 36, 255}},
                                                {640.0 / 1279, 215.0 / 719, {255, 217, 77, 255}}};
    // The GUI image's four texels at its corners (red, green, blue, yellow), and the clear colour.
    const std::vector<Probe> gui_gizmo = {{34.0 / 1279, 34.0 / 719, {255, 0, 0, 255}},
                                          {150.0 / 1279, 34.0 / 719, {0, 255, 0, 255}},
                                          {34.0 / 1279, 150.0 / 719, {0, 0, 255, 255}},
                                          {150.0 / 1279, 150.0 / 719, {255, 255, 0, 255}},
                                          {640.0 / 1279, 600.0 / 719, {26, 26, 38, 255}}};
    // The plots demo: the bar chart's plot background right of its bars and its frame below them,
    // the pie's first slice in the pastel colour map, and the clear colour between the windows.
    const std::vector<Probe> gui_plots = {{575.0 / 1279, 545.0 / 719, {26, 26, 31, 255}},
                                          {32.0 / 1279, 568.0 / 719, {41, 41, 46, 255}},
                                          {720.0 / 1279, 200.0 / 719, {251, 180, 174, 255}},
                                          {630.0 / 1279, 10.0 / 719, {26, 26, 38, 255}}};
    // The text editor's background in its line-number gutter, the scene window's body below its
    // table, and the clear colour between the windows.
    const std::vector<Probe> gui_editors = {{33.0 / 1279, 400.0 / 719, {30, 30, 30, 255}},
                                            {1000.0 / 1279, 600.0 / 719, {16, 16, 16, 255}},
                                            {630.0 / 1279, 360.0 / 719, {26, 26, 38, 255}}};
    const std::vector<Probe> gui_widgets = {{300.0 / 1279, 580.0 / 719, {16, 16, 16, 255}},
                                            {1200.0 / 1279, 700.0 / 719, {26, 26, 38, 255}}};
    // The node graph's first node: its background under its text and its title bar; the clear
    // colour below the graph's window.
    const std::vector<Probe> gui_nodes = {{150.0 / 1279, 118.0 / 719, {50, 50, 50, 255}},
                                          {180.0 / 1279, 75.0 / 719, {41, 74, 122, 255}},
                                          {640.0 / 1279, 700.0 / 719, {26, 26, 38, 255}}};
    const Case cases[] = {
        // One frame: 1/300 of the way from red to blue.
        {demo("clear_colour.xml"), 320, 240, {{0.5, 0.5, {254, 0, 1, 255}}, {0.0, 0.0, {254, 0, 1, 255}}}},
        {demo("triangle.xml"),
         256,
         256,
         {{0.5, 0.5, {0, 255, 0, 255}}, {0.0, 0.0, {0, 0, 64, 255}}, {0.99, 0.0, {0, 0, 64, 255}}}},
        // The INIT error leaves the FRAME script running.
        // The INIT error stops the first frame before it is presented; FRAME still runs in the next.
        {demo("init_error.xml"), 320, 240, {{0.5, 0.5, {128, 128, 128, 255}}}, "2"},
        {zip_demo(), 160, 120, {{0.5, 0.5, {255, 255, 0, 255}}, {0.0, 0.99, {255, 255, 0, 255}}}},
        // The same scene and script loaded from their directory.
        {demo("zip/scene.xml"), 160, 120, {{0.5, 0.5, {255, 255, 0, 255}}, {0.0, 0.99, {255, 255, 0, 255}}}},
        // The Sun in the middle; the Earth a day along its orbit, 0.6 of the way to the right edge.
        {demo("planets.xml"),
         256,
         256,
         {{0.5, 0.5, {255, 230, 51, 255}}, {0.8, 0.5, {51, 102, 255, 255}}, {0.2, 0.2, {0, 0, 26, 255}}}},
        // The clear colour that INIT left in a data buffer.
        {demo("data_files.xml"),
         320,
         240,
         {{0.5, 0.5, {51, 102, 153, 255}}, {0.0, 0.0, {51, 102, 153, 255}}}},
        // The colour two script threads left in a shared variable, which INIT waited for.
        {demo("script_threads.xml"),
         320,
         240,
         {{0.5, 0.5, {230, 153, 51, 255}}, {0.0, 0.0, {230, 153, 51, 255}}}},
        // The GUI's demo window (from its second frame on) over the cleared frame: its body where it
        // opens, the clear colour beside it.
        {demo("gui_demo.xml"), 1280, 720, gui_demo, "3"},
        // The same GUI on the Vulkan renderer, drawn when its frame ends.
        {demo("gui_demo.xml"), 1280, 720, gui_demo, "3", "vk"},
        // Two GUI windows side by side: the style editor's title bar (the focused window), the
        // layout window's body and the clear colour below them; on both renderers.
        {demo("gui_layout.xml"), 1280, 720, gui_layout, "3"},
        {demo("gui_layout.xml"), 1280, 720, gui_layout, "3", "vk"},
        // Vector graphics composited over the frame, on both renderers.
        {demo("vector_graphics.xml"), 1280, 720, vector_graphics, "3"},
        {demo("vector_graphics.xml"), 1280, 720, vector_graphics, "3", "vk"},
        // The system information demo's clear colour, its scripts running headless.
        {demo("system_info.xml"), 320, 240, {{0.5, 0.5, {26, 31, 46, 255}}}, "3"},
        // The GPU information demo's clear colour after its INIT script read the machine.
        {demo("gpu_info.xml"), 320, 240, {{0.5, 0.5, {26, 31, 46, 255}}}, "3"},
        // The GPU overlay's panel over the scene: its background at its top left corner (blended
        // over the clear colour), the clear colour beside it.
        {demo("gpu_overlay.xml"),
         480,
         270,
         {{17.0 / 479, 17.0 / 269, {23, 28, 46, 255}},
          {0.9, 0.9, {64, 89, 128, 255}},
          {0.6, 0.2, {64, 89, 128, 255}}},
         "3"},
        // The widgets' settings panel: its body below its widgets, and the clear colour its colour
        // editor keeps, beside the turning cube (drawn on OpenGL only); on both renderers.
        {demo("gui_widgets.xml"), 1280, 720, gui_widgets, "3"},
        {demo("gui_widgets.xml"), 1280, 720, gui_widgets, "3", "vk"},
        // The node graph, its spinners, knob and toggle, on both renderers.
        {demo("gui_nodes.xml"), 1280, 720, gui_nodes, "3"},
        {demo("gui_nodes.xml"), 1280, 720, gui_nodes, "3", "vk"},
        // A GUI image of a 2 x 2 texture beside the gizmo's handles, the rotation ball and shapes.
        {demo("gui_gizmo.xml"), 1280, 720, gui_gizmo, "3"},
        // Plot lines, data plots, a pie and a retained plot, on both renderers.
        {demo("gui_plots.xml"), 1280, 720, gui_plots, "3"},
        {demo("gui_plots.xml"), 1280, 720, gui_plots, "3", "vk"},
        // The demo's own file in the text editor, a texture's bytes and the scene's objects; on both
        // renderers.
        {demo("gui_editors.xml"), 1280, 720, gui_editors, "3"},
        {demo("gui_editors.xml"), 1280, 720, gui_editors, "3", "vk"},
        // The cube placed by the built-in uniforms its script feeds: the top, front and left faces
        // each in their own shade of the light, the clear colour around.
        {demo("lit_cube.xml"),
         256,
         256,
         {{0.5, 0.35, {199, 111, 44, 255}},
          {0.6, 0.55, {131, 73, 29, 255}},
          {0.36, 0.5, {72, 40, 16, 255}},
          {0.05, 0.05, {26, 26, 38, 255}}}},
        // The tweak bar over the cube: its panel, the colour variable's swatch, and the cleared
        // frame beside the bar.
        {demo("tweak_bar.xml"),
         480,
         360,
         {{200.0 / 479, 100.0 / 359, {30, 39, 58, 255}},
          {180.0 / 479, 77.0 / 359, {230, 128, 51, 255}},
          {0.95, 0.05, {26, 26, 38, 255}}}},
        // After three seconds the boxes and circles rest on the grey ground, their tops at y = 1
        // (row 208 of 256 under the camera's y from -2 to 14), the background just above them.
        {demo("box2d_stack.xml"),
         256,
         256,
         {{0.125, 0.85, {230, 128, 26, 255}},
          {0.3137, 0.85, {51, 153, 230, 255}},
          {0.5, 0.85, {230, 128, 26, 255}},
          {0.69, 0.85, {51, 153, 230, 255}},
          {0.875, 0.85, {230, 128, 26, 255}},
          {0.125, 0.8, {13, 13, 31, 255}},
          {0.5, 0.8, {13, 13, 31, 255}},
          {0.875, 0.8, {13, 13, 31, 255}},
          {0.5, 0.95, {102, 102, 102, 255}}},
         "180"},
        // After 240 frames the three spheres rest on the plane y = 0: each one's colour where its
        // centre (y = its radius) projects through the camera at (0, 0.5, 10), the background
        // above and below them.
        {demo("bullet3_spheres.xml"),
         256,
         256,
         {{0.3268, 0.5217, {230, 128, 26, 255}},
          {0.5, 0.5, {51, 153, 230, 255}},
          {0.7165, 0.4567, {77, 204, 77, 255}},
          {0.5, 0.6, {13, 13, 31, 255}},
          {0.3268, 0.4, {13, 13, 31, 255}},
          {0.7165, 0.3, {13, 13, 31, 255}}},
         "240"},
        // After 300 frames the 64 boxes rest in a pile about four high on the plane y = 0 (rows 176
        // to 240 under the view's y from -1 to 15), a few fallen off its sides; the column above,
        // where they started, is the background again.
        {demo("physx4_pile.xml"),
         256,
         256,
         {{127.0 / 255, 231.0 / 255, {230, 128, 26, 255}},
          {127.0 / 255, 215.0 / 255, {230, 128, 26, 255}},
          {127.0 / 255, 199.0 / 255, {230, 128, 26, 255}},
          {127.0 / 255, 183.0 / 255, {230, 128, 26, 255}},
          {111.0 / 255, 215.0 / 255, {230, 128, 26, 255}},
          {143.0 / 255, 215.0 / 255, {230, 128, 26, 255}},
          {127.0 / 255, 143.0 / 255, {13, 13, 31, 255}},
          {127.0 / 255, 120.0 / 255, {13, 13, 31, 255}},
          {127.0 / 255, 95.0 / 255, {13, 13, 31, 255}}},
         "300"},
        // After 300 frames the 27 boxes still stand in their stack of three on the plane y = 0 (rows
        // 149 to 213 under the view's y from -2 to 10), and the ball that struck it rests against its
        // left side (row 203, column 85); where the ball started (column 21), and above and beside the
        // stack, is the background.
        {demo("physx3_stack.xml"),
         256,
         256,
         {{106.0 / 255, 203.0 / 255, {230, 128, 26, 255}},
          {106.0 / 255, 181.0 / 255, {230, 128, 26, 255}},
          {106.0 / 255, 160.0 / 255, {230, 128, 26, 255}},
          {139.0 / 255, 203.0 / 255, {230, 128, 26, 255}},
          {139.0 / 255, 160.0 / 255, {230, 128, 26, 255}},
          {85.0 / 255, 203.0 / 255, {51, 153, 230, 255}},
          {21.0 / 255, 203.0 / 255, {13, 13, 31, 255}},
          {128.0 / 255, 130.0 / 255, {13, 13, 31, 255}},
          {180.0 / 255, 203.0 / 255, {13, 13, 31, 255}}},
         "300"},
        // After 300 frames the fluid has settled over the box's floor, about 0.35 deep: its colour at
        // y = 0.1 and 0.25 across the box (rows 183 and 168 under the view's y from -0.6 to 1.9), the
        // front wall above it (row 122), and the background beside the walls, above and below the box.
        {demo("physx5_fluid.xml"),
         256,
         256,
         {{0.34, 0.72, {51, 128, 230, 255}},
          {0.5, 0.72, {51, 128, 230, 255}},
          {0.66, 0.72, {51, 128, 230, 255}},
          {0.38, 0.66, {51, 128, 230, 255}},
          {0.5, 0.66, {51, 128, 230, 255}},
          {0.62, 0.66, {51, 128, 230, 255}},
          {0.5, 0.48, {102, 102, 115, 255}},
          {0.02, 0.72, {13, 13, 31, 255}},
          {0.98, 0.72, {13, 13, 31, 255}},
          {0.5, 0.24, {13, 13, 31, 255}},
          {0.5, 0.98, {13, 13, 31, 255}}},
         "300"},
        // After 300 frames the particles lie in the band just above the plane (row 223 of 256 holds
        // the lowest layer's points), none inside the sphere or where the block started, the
        // background under the plane.
        {demo("flex_particles.xml"),
         256,
         256,
         {{0.25, 0.875, {230, 128, 26, 255}},
          {0.4, 0.875, {230, 128, 26, 255}},
          {0.5, 0.875, {230, 128, 26, 255}},
          {0.6, 0.875, {230, 128, 26, 255}},
          {0.7, 0.875, {230, 128, 26, 255}},
          {0.5, 0.775, {13, 13, 31, 255}},
          {0.5, 0.3, {13, 13, 31, 255}},
          {0.5, 0.45, {13, 13, 31, 255}},
          {0.25, 0.7, {13, 13, 31, 255}},
          {0.5, 0.95, {13, 13, 31, 255}}},
         "300"},
        // After 60 frames of two degrees each the left image is swirled by 120 degrees: the corners
        // outside its swirl keep their quadrants' colours, and the cream of its lower right has
        // turned to where the blue of the upper right was. The right image keeps its corners, its
        // quadrants' border blurred; the clear colour between the quads.
        {demo("image_ops.xml"),
         512,
         256,
         {{0.07, 0.15, {230, 128, 26, 255}},
          {0.43, 0.15, {51, 153, 230, 255}},
          {0.07, 0.85, {77, 204, 77, 255}},
          {0.43, 0.85, {240, 230, 200, 255}},
          {0.32, 0.45, {240, 230, 200, 255}},
          {0.6, 0.3, {230, 128, 26, 255}},
          {0.93, 0.85, {240, 230, 200, 255}},
          {0.75, 0.3, {148, 140, 119, 255}},
          {0.5, 0.5, {26, 26, 38, 255}}},
         "60"},
    };
    for (const Case& c : cases) {
        // A scene file must also be well-formed XML, beyond what the engine's parser lets pass.
        if (c.demo.ends_with(".xml")) {
            EXPECT_EQ(std::system(("xmllint --noout " + quoted(c.demo)).c_str()), 0) << c.demo;
        }
        std::vector<std::string> args = {"--frames", c.frames, "--screenshot", "shot.png"};
        if (c.renderer) args.insert(args.end(), {"--renderer", c.renderer});
        args.push_back(c.demo);
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << c.demo << "\n" << r.err;
        long frames = 0;
        long errors = 0;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(frames, std::stol(c.frames));
        // A demo runs clean on every renderer it is shown on; only the error demo has its error.
        EXPECT_EQ(errors, c.demo.ends_with("init_error.xml") ? 1 : 0) << c.demo << "\n" << r.out;
        const Image img = load_png(dir_ / "shot.png");
        ASSERT_EQ(img.width, c.width) << c.demo;
        ASSERT_EQ(img.height, c.height) << c.demo;
        for (const Probe& p : c.probes) {
            const int x = static_cast<int>(p.x * (img.width - 1));
            const int y = static_cast<int>(p.y * (img.height - 1));
            expect_near(img.at(x, y), p.colour,
                        c.demo + " at " + std::to_string(x) + "," + std::to_string(y));
        }
        fs::remove(dir_ / "shot.png");
    }
}

// demos/sound.xml with the demo's own configuration of OpenAL Soft: what it plays goes to sound.wav
// in the current directory, and the window takes the colour of the hum's loudest bin (15 of 32).
TEST_F(HostTest, TheSoundDemoWritesWhatItPlaysAndTakesItsColourFromTheSpectrum) {
    const std::string conf = std::string(TDN_DEMOS_DIR) + "/sound/wave.conf";
    const auto started = std::chrono::steady_clock::now();
    const Result r =
        shell("cd " + quoted(dir_.string()) + " && ALSOFT_CONF=" + quoted(conf) + " timeout -s KILL " +
              std::to_string(kGuardSeconds) + " " + quoted(TDN_TORDANE) +
              " --seconds 1 --screenshot shot.png " + quoted(demo("sound.xml")) + " >out.txt 2>err.txt");
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.status, 0) << r.err;
    const Image img = load_png(dir_ / "shot.png");
    ASSERT_EQ(img.width, 256);
    expect_near(img.at(128, 128), {120, 51, 135, 255}, "sound.xml");
    const Result info = shell(std::string(TDN_SNDFILE_INFO) + " " + quoted((dir_ / "sound.wav").string()) +
                              " >" + quoted((dir_ / "out.txt").string()));
    EXPECT_NE(info.out.find("Sample Rate : "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Channels    : 2"), std::string::npos) << info.out;
    // OpenAL Soft's wave writer mixes in real time from the device's opening (in the demo's loading)
    // to its closing (in the engine's stop): at least half the second of frames, at most the time the
    // whole run took, however long a loaded machine spent loading and stopping.
    const size_t at = info.out.find("Frames      : ");
    ASSERT_NE(at, std::string::npos) << info.out;
    const long frames = std::stol(info.out.substr(at + 14));
    EXPECT_GE(frames, 44100 / 2) << info.out;
    EXPECT_LE(frames, static_cast<long>(ran * 44100) + 4096) << "the run took " << ran << " s\n" << info.out;
}

TEST_F(HostTest, AScriptErrorIsReportedAndExitsNonZeroOnlyUnderStrict) {
    const Result lenient = run({"--frames", "2", demo("init_error.xml")});
    EXPECT_EQ(lenient.status, 0);
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(lenient.out, &frames, &errors)) << lenient.out;
    EXPECT_EQ(errors, 1);
    EXPECT_NE(lenient.out.find("Lua scripts:\n  script broken_init:"), std::string::npos) << lenient.out;

    const Result strict = run({"--frames", "2", "--strict", "--log-dir", "logs", demo("init_error.xml")});
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(summary(strict.out, &frames, &errors));
    EXPECT_EQ(frames, 2) << "the frames still run";
    const std::string trace = read_text(dir_ / "logs" / "tordane.log");
    EXPECT_NE(trace.find("*** RUNTIME ERROR *** > SCRIPT:[\"broken_init\"]"), std::string::npos) << trace;
    const std::string messages = read_text(dir_ / "logs" / "tordane_messages.log");
    EXPECT_NE(messages.find(">>> Lua scripts"), std::string::npos) << messages;
    EXPECT_NE(messages.find("script broken_init:"), std::string::npos) << messages;
    EXPECT_TRUE(fs::exists(dir_ / "logs" / "tordane_scripting.log"));

    const Result clean = run({"--frames", "2", "--strict", demo("triangle.xml")});
    EXPECT_EQ(clean.status, 0) << clean.err;
}

// Failures that reach only the engine's message lists, or no plugin at all, still count: the summary
// names them and --strict fails the run.
TEST_F(HostTest, GpuProgramAndScriptsWithoutAPluginCountAsErrors) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {R"(<gpu_program name="typo">
    <raw_data_vs><![CDATA[#version 330
void main() { gl_Position = vec4(0.0) }
]]></raw_data_vs>
    <raw_data_ps><![CDATA[#version 330
out vec4 c; void main() { c = vec4(1.0); }
]]></raw_data_ps>
  </gpu_program>)",
         "GPU programs:\n  GPU program typo - Vertex shader error: "},
        {R"(<script name="snake" run_mode="INIT" language="PYTHON_3_12"><raw_data><![CDATA[
print(1)
]]></raw_data></script>)",
         "script snake not compiled: no plugin for language 9"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "scene.xml")
            << "<tordane>\n  <window name=\"main\" width=\"32\" height=\"32\" />\n  " << c.body
            << "\n</tordane>\n";
        const Result r = run({"--frames", "2", "--strict", (dir_ / "scene.xml").string()});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        long frames = 0;
        long errors = 0;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(errors, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.printed), std::string::npos) << r.out << r.err;
        // The window is named by its id and by the name the scene gives it.
        EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(tordane: the scene of window \d+ \("main"\) did )"
                                                        R"(not compile whole)")))
            << r.err;
    }
}

// A script's GPU program that does not compile is traced with the driver's line number when the
// script creates it, counted once by the summary, and fails the run under --strict; the frames
// still run.
TEST_F(HostTest, AScriptsProgramThatDoesNotCompileIsTracedAndCounted) {
    std::ofstream(dir_ / "scene.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="init" run_mode="INIT" language="LUA"><raw_data><![CDATA[
local vs = "#version 330\nvoid main() {\n  gl_Position = vec4(0.0)\n}\n"
local ps = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"
made = td_gpu_program.create_v2("typo", vs, ps)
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
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(errors, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("GPU program typo - vertex shader error: 0:4("), std::string::npos)
            << r.out << r.err;
    }
}

TEST_F(HostTest, AMissingDemoRunsTheErrorDemoAndExitsNonZero) {
    const Result r = run({"--frames", "2", "--screenshot", "error.png", "no_such_demo.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no_such_demo.xml: no such file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("running the error demo"), std::string::npos) << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(frames, 2);
    const Image img = load_png(dir_ / "error.png");
    EXPECT_EQ(img.width, 850);
    EXPECT_EQ(img.height, 300);
}

// The scene of a zip demo is its first .xml entry with a scene root: 2,000 other .xml entries before
// it are each read from the one open archive. The system's open events on the archive are counted.
TEST_F(HostTest, AZipSceneIsFoundWithTheArchiveOpenedOnce) {
    const fs::path entries = dir_ / "entries";
    fs::create_directories(entries);
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "e%04d.xml", i);
        std::ofstream(entries / name) << "<other><item n=\"" << i << "\"/></other>\n";
    }
    std::ofstream(entries / "scene.xml")
        << "<tordane><window name=\"main\" width=\"24\" height=\"16\" /></tordane>\n";
    const fs::path zip = dir_ / "many.zip";
    ASSERT_EQ(std::system(("cd " + quoted(entries.string()) + " && zip -q " + quoted(zip.string()) +
                           " e*.xml scene.xml")
                              .c_str()),
              0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes are watched too: identical events in a row would be merged into one.
    ASSERT_GE(::inotify_add_watch(watch, zip.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    const Result r = run({"--frames", "1", "--screenshot", "shot.png", zip.string()});
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* p = events; p < events + n;
             p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
    ::close(watch);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(load_png(dir_ / "shot.png").width, 24) << "the scene was found";
    EXPECT_EQ(opens, 1);
}

// A FRAME script that doubles a string past the Lua memory limit fails with Lua's memory error,
// traced as a runtime error and counted once; its later frames run, and so does the run. The
// string would reach 128 MiB: past the limit given, below the default one.
TEST_F(HostTest, AScriptPastTheLuaMemoryLimitFailsAndTheFramesRunOn) {
    std::ofstream(dir_ / "grow.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="grow" run_mode="FRAME" language="LUA"><raw_data><![CDATA[
frames = (frames or 0) + 1
if frames == 1 then local s = 'x' for i = 1, 27 do s = s .. s end end
local f = io.open("frame_" .. frames, "w") f:close()
]]></raw_data></script>
</tordane>
)";
    const Result r = run({"--frames", "3", "--renderer", "null", "--lua-memory-limit", "16", "--log-dir",
                          "logs", (dir_ / "grow.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(errors, 1) << r.out << r.err;
    const std::string error = "*** RUNTIME ERROR *** > SCRIPT:[\"grow\"] > not enough memory";
    EXPECT_NE((r.out + r.err).find(error), std::string::npos) << r.out << r.err;
    EXPECT_NE(read_text(dir_ / "logs" / "tordane.log").find(error), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "frame_1")) << "the first frame's run ended at the error";
    EXPECT_TRUE(fs::exists(dir_ / "frame_2"));
    EXPECT_TRUE(fs::exists(dir_ / "frame_3"));
}

// A script's output: print and the dump of the script libraries reach the scripting log, io.write
// the terminal.
TEST_F(HostTest, ScriptOutputReachesTheScriptingLog) {
    std::ofstream(dir_ / "out.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="say" run_mode="INIT" language="LUA"><raw_data><![CDATA[
print("printed line", 42)
td_utils.dump_all_funcs(1)
io.write("written to stdout\n")
]]></raw_data></script>
</tordane>
)";
    const Result r =
        run({"--frames", "1", "--renderer", "null", "--log-dir", "logs", (dir_ / "out.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("written to stdout\n"), std::string::npos) << r.out;
    const std::string scripting = read_text(dir_ / "logs" / "tordane_scripting.log");
    for (const char* line :
         {"printed line\n", "42\n", "td_utils.clipboard_get_text()\n", "td_window.getsize()\n", "<br>\n"})
        EXPECT_NE(scripting.find(line), std::string::npos) << line << "\n" << scripting;
}

// The scene compile reports the syntax error; the INIT pass does not report it again.
TEST_F(HostTest, AnInitSyntaxErrorIsTracedAndCountedOnce) {
    std::ofstream(dir_ / "syntax.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="typo" run_mode="INIT" language="LUA"><raw_data><![CDATA[
x = = 1
]]></raw_data></script>
</tordane>
)";
    const Result r = run({"--frames", "2", "--renderer", "null", (dir_ / "syntax.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(errors, 1) << r.out << r.err;
    const std::string error = "SCRIPT:[\"typo\"] > [string \"typo\"]:3: unexpected symbol near '='";
    const std::string terminal = r.out + r.err;
    const size_t at = terminal.find(error);
    ASSERT_NE(at, std::string::npos) << terminal;
    EXPECT_EQ(terminal.find(error, at + 1), std::string::npos) << terminal;
    EXPECT_NE(r.out.find("Lua scripts:\n  script typo: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("script typo: ", r.out.find("script typo: ") + 1), std::string::npos) << r.out;
}

// A scene whose stage file is an endless device and whose script file is a pipe without a writer
// loads, refuses both unread, and runs.
TEST_F(HostTest, StageAndScriptFilesThatAreNoFilesAreRefusedUnread) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.lua").c_str(), 0600), 0);
    std::ofstream(dir_ / "devices.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <gpu_program name="endless" filename_vs="/dev/zero" absolute_path_vs="1" />
  <script name="piped" run_mode="FRAME" language="LUA" filename="pipe.lua" />
</tordane>
)";
    const Result r = run({"--frames", "2", "--renderer", "null", (dir_ / "devices.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(frames, 2);
    const std::string terminal = r.out + r.err;
    EXPECT_NE(terminal.find("unable to read /dev/zero: not a regular file"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("pipe.lua failed: not a regular file"), std::string::npos) << terminal;
}

// A demo path that names something other than a file says what it is; nothing is read from it (a
// pipe without a writer would hold the run).
TEST_F(HostTest, ADemoPathThatIsNoFileSaysWhatItIs) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.xml").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir_.string(), "is a directory"},
        {"/dev/zero", "not a regular file"},
        {(dir_ / "pipe.xml").string(), "not a regular file"},
        {(dir_ / "missing.xml").string(), "no such file"},
    };
    for (const auto& c : cases) {
        const Result r = run({"--frames", "1", "--renderer", "null", c.path});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.err.find("tordane: " + c.path + ": " + c.message + "\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("running the error demo"), std::string::npos) << r.err;
    }
}

TEST_F(HostTest, BadDemoFilesRunTheErrorDemo) {
    std::ofstream(dir_ / "broken.xml") << "<tordane><window";
    std::ofstream(dir_ / "other.zip") << "not a zip";
    for (const char* name : {"broken.xml", "other.zip"}) {
        const Result r = run({"--frames", "1", "--renderer", "null", (dir_ / name).string()});
        EXPECT_EQ(r.status, 1) << name << "\n" << r.err;
        EXPECT_NE(r.err.find("running the error demo"), std::string::npos) << r.err;
        long frames = 0;
        long errors = 0;
        EXPECT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    }
}

TEST_F(HostTest, TheDefaultDemoRunsOnBothRenderers) {
    for (const char* renderer : {"gl", "null"}) {
        const Result r = run({"--frames", "3", "--renderer", renderer, "--size", "64x48"});
        EXPECT_EQ(r.status, 0) << renderer << "\n" << r.err;
        long frames = 0;
        long errors = 0;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(frames, 3);
    }
    const Result quiet = run({"--frames", "1", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

// Vulkan compiles stages with glslang, which refuses the default demo's OpenGL GLSL 1.20: the error
// is reported and the frames still run.
TEST_F(HostTest, TheDefaultDemoRunsOnVulkanAndReportsGlslangsError) {
    const Result r = run({"--frames", "3", "--renderer", "vk", "--size", "64x48"});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(frames, 3);
    // Its vertex and pixel stages; the scene's mesh, without a program built for Vulkan, is not drawn
    // and said so once.
    EXPECT_EQ(errors, 2);
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("no GPU program built for Vulkan is bound"), std::string::npos) << all;
    EXPECT_NE(all.find("GPU program color_prog - Pixel shader error: "), std::string::npos) << all;
    EXPECT_NE(all.find("Desktop shaders for Vulkan SPIR-V require version 140 or higher"), std::string::npos)
        << all;
}

// The data-files demo's INIT: the scene file's digest (as sha256sum gives it) in the scripting log,
// and its hex dump under build/ (here the test's own build/ beside the run).
TEST_F(HostTest, TheDataFilesDemoPrintsTheScenesDigestAndDumpsIt) {
    const std::string scene = demo("data_files.xml");
    std::FILE* pipe = ::popen(("sha256sum " + quoted(scene)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char digest[65] = {};
    ASSERT_EQ(std::fread(digest, 1, 64, pipe), 64u);
    ::pclose(pipe);
    fs::create_directories(dir_ / "build");
    const Result r = run({"--frames", "1", "--log-dir", "logs", scene});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string printed = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(printed.find(std::string("sha256 of data_files.xml: ") + digest), std::string::npos) << printed;
    const std::string dump = read_text(dir_ / "build" / "data_files_dump.txt");
    EXPECT_EQ(dump.rfind("\n" + std::to_string(fs::file_size(scene)) + " BYTES\n", 0), 0u)
        << dump.substr(0, 40);
    EXPECT_NE(printed.find("hex dump: build/data_files_dump.txt, " + std::to_string(dump.size()) + " bytes"),
              std::string::npos)
        << printed;
}

// The Vulkan information demo lists the device through td_vk.
TEST_F(HostTest, TheVulkanInformationDemoListsTheDevice) {
    const Result r = run({"--frames", "2", "--renderer", "vk", demo("vk_info.xml")});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* part :
         {"1 GPU(s)", "GPU 0: llvmpipe", "Vulkan 1.3.", "driver llvmpipe", "memory heap 0: 2048 MiB",
          "VK_KHR_swapchain true", "VK_KHR_ray_tracing_pipeline false", "maxImageDimension2D", "3u32",
          "dynamicRendering                 Vulkan 1.3  yes"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    long frames = 0;
    long errors = -1;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(errors, 0);
}

// The triangle drawn through td_vk's frame command buffer, render pass, pipeline and draw.
TEST_F(HostTest, TheVulkanTriangleDemoDrawsItsTriangleOverTheClearColour) {
    const Result r = run(
        {"--frames", "3", "--renderer", "vk", "--screenshot", "vk_triangle.png", demo("vk_triangle.xml")});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = -1;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const Image img = load_png(dir_ / "vk_triangle.png");
    ASSERT_EQ(img.width, 256);
    expect_near(img.at(128, 128), {255, 128, 0, 255}, "the centre");
    expect_near(img.at(0, 0), {0, 0, 64, 255}, "a corner");
}

// The quad of the built-in default demo fills the window with a gradient between its corners'
// colours (of 255): the td_ variant from left to right, the tdn_ variant from bottom to top. The
// pixels checked lie in rows 200 to 280 of 640 x 480, clear of the text lines at the top.
enum GRADIENT { GRADIENT_NONE, GRADIENT_LEFT_RIGHT, GRADIENT_BOTTOM_TOP };

void expect_gradient(const Image& img, GRADIENT gradient, const std::string& what) {
    ASSERT_EQ(img.width, 640) << what;
    ASSERT_EQ(img.height, 480) << what;
    const auto lerp = [](const std::array<double, 3>& a, const std::array<double, 3>& b, double t) {
        Rgba out{0, 0, 0, 255};
        for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(a[c] + (b[c] - a[c]) * t + 0.5);
        return out;
    };
    const auto expect_at = [&](int x, int y, const Rgba& want) {
        const Rgba got = img.at(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 3) << what << " at " << x << "," << y << " channel " << c;
    };
    if (gradient == GRADIENT_LEFT_RIGHT) {
        const std::array<double, 3> left{10, 10, 10}, right{50, 100, 100};
        for (int y = 200; y <= 280; y += 40)
            for (int x : {2, 20, 620, 637}) expect_at(x, y, lerp(left, right, (x + 0.5) / 640.0));
    } else if (gradient == GRADIENT_BOTTOM_TOP) {
        const std::array<double, 3> bottom{0.2 * 255, 0.45 * 255, 0.65 * 255},
            top{0.4 * 255, 0.4 * 255, 0.45 * 255};
        for (int y : {200, 280})
            for (int x : {2, 320, 637}) expect_at(x, y, lerp(bottom, top, 1.0 - (y + 0.5) / 480.0));
    }
}

// The built-in default demo in both variants and the error demo run 60 frames without a script error.
// The text demo on both renderers: its frames move by the frame count, so the third frame of each
// is the same picture; the text stands out of the clear colour on both, and the two agree but for
// the box, which only OpenGL's fixed matrices draw.
TEST_F(HostTest, TheTextDemoShowsItsTextOnBothRenderers) {
    Image shots[2];
    const char* renderers[2] = {"gl", "vk"};
    for (int i = 0; i < 2; ++i) {
        const std::string file = std::string("fonts-") + renderers[i] + ".png";
        const Result r =
            run({"--frames", "3", "--renderer", renderers[i], "--screenshot", file, demo("fonts.xml")});
        long frames = 0, errors = -1;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out << r.err;
        EXPECT_EQ(errors, 0) << renderers[i] << ": " << r.err;
        shots[i] = load_png(dir_ / file);
        ASSERT_EQ(shots[i].width, 960) << renderers[i];
        ASSERT_EQ(shots[i].height, 540) << renderers[i];
    }
    const Rgba clear{20, 20, 31, 255};
    for (const Image& img : shots) {
        // The title's row, across its measured width: some of it is bright text.
        int bright = 0;
        for (int x = 360; x < 600; ++x)
            if (img.at(x, 47)[0] > 200) ++bright;
        EXPECT_GT(bright, 20) << "the title's strokes";
        expect_near(img.at(5, 5), clear, "the clear colour");
    }
    size_t agree = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x) {
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(shots[0].at(x, y)[c] - shots[1].at(x, y)[c]) <= 8;
            agree += close ? 1 : 0;
        }
    EXPECT_GE(static_cast<double>(agree), 0.98 * 960 * 540) << agree << " pixels agree";
}

TEST_F(HostTest, TheBuiltInDemosRunSixtyFramesWithoutAScriptError) {
    struct Case {
        std::vector<std::string> args;
        int status;
        GRADIENT gradient;
    };
    const Case cases[] = {
        {{"--frames", "60", "--size", "640x480"}, 0, GRADIENT_LEFT_RIGHT},
        {{"--frames", "60", "--size", "640x480", "--app-name", "Tordane", "--prefix", "tdn_"},
         0,
         GRADIENT_BOTTOM_TOP},
        {{"--frames", "60", "--app-name", "tordane"},
         0,
         GRADIENT_NONE},  // the variant's prefix without --prefix
        {{"--frames", "60", (dir_ / "missing.xml").string()}, 1, GRADIENT_NONE},  // the error demo
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--screenshot", "shot.png"});
        const Result r = run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        long frames = 0;
        long errors = -1;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(frames, 60);
        EXPECT_EQ(errors, 0) << r.out;
        EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
        if (c.gradient != GRADIENT_NONE)
            expect_gradient(load_png(dir_ / "shot.png"), c.gradient,
                            c.gradient == GRADIENT_LEFT_RIGHT ? "the td_ variant" : "the tdn_ variant");
        fs::remove(dir_ / "shot.png");
    }
}

// The flight demo's camera looks at the box wherever the path takes it, and the view changes.
TEST_F(HostTest, TheCameraFlightDemoFliesAroundItsShapes) {
    const Rgba box{230, 77, 51, 255};
    std::vector<Image> shots;
    for (const char* frames : {"1", "150"}) {
        const Result r = run({"--frames", frames, "--screenshot", "shot.png", demo("camera_flight.xml")});
        EXPECT_EQ(r.status, 0) << r.err;
        long done = 0;
        long errors = -1;
        ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
        EXPECT_EQ(errors, 0) << r.out;
        shots.push_back(load_png(dir_ / "shot.png"));
        ASSERT_EQ(shots.back().width, 320);
        ASSERT_EQ(shots.back().height, 240);
        expect_near(shots.back().at(160, 120), box, std::string("the centre after ") + frames + " frames");
        fs::remove(dir_ / "shot.png");
    }
    long changed = 0;
    for (size_t i = 0; i < shots[0].rgba.size(); i += 4)
        changed += shots[0].rgba[i] != shots[1].rgba[i] ? 1 : 0;
    EXPECT_GT(changed, 320 * 240 / 20);
}

TEST_F(HostTest, ScreenshotsEveryNFramesAndATimedRun) {
    const Result r = run({"--frames", "4", "--screenshot-every", "2", "shots", demo("clear_colour.xml")});
    EXPECT_EQ(r.status, 0) << r.err;
    const Image second = load_png(dir_ / "shots" / "frame_000002.png");
    const Image fourth = load_png(dir_ / "shots" / "frame_000004.png");
    ASSERT_EQ(second.width, 320);
    ASSERT_EQ(fourth.width, 320);
    expect_near(second.at(0, 0), {253, 0, 2, 255}, "frame 2");
    expect_near(fourth.at(0, 0), {252, 0, 3, 255}, "frame 4");
    EXPECT_FALSE(fs::exists(dir_ / "shots" / "frame_000003.png"));

    const Result timed = run({"--seconds", "0.3", "--renderer", "null", demo("triangle.xml")});
    EXPECT_EQ(timed.status, 0);
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(timed.out, &frames, &errors)) << timed.out;
    EXPECT_GT(frames, 0);
}

// Screenshots are opaque whatever alpha the frame has, also where it was never cleared.
TEST_F(HostTest, ScreenshotsAreOpaque) {
    struct Case {
        const char* name;
        const char* script;
        Rgba colour;
    };
    const Case cases[] = {
        {"never cleared", "", {0, 0, 0, 255}},
        {"cleared transparent",
         R"(<script name="clear" run_mode="FRAME" language="LUA"><raw_data><![CDATA[
gl.ClearColor(1, 0, 0, 0) gl.Clear(gl.COLOR_BUFFER_BIT)
]]></raw_data></script>)",
         {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "scene.xml")
            << "<tordane><window name=\"main\" width=\"8\" height=\"4\" />" << c.script << "</tordane>";
        const Result r = run({"--frames", "2", "--screenshot", "shot.png", "--screenshot-every", "2", "shots",
                              (dir_ / "scene.xml").string()});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        for (const fs::path& shot : {dir_ / "shot.png", dir_ / "shots" / "frame_000002.png"}) {
            const Image img = load_png(shot);
            ASSERT_EQ(img.width, 8) << c.name << " " << shot;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) expect_near(img.at(x, y), c.colour, c.name);
        }
        fs::remove_all(dir_ / "shots");
    }
}

// A display list a script leaves open is ended, and traced, before the frame ends or the window
// goes; left open, the driver leaks it (under AddressSanitizer the run would exit non-zero).
TEST_F(HostTest, ADisplayListLeftOpenIsEndedAndTheRunEndsCleanly) {
    for (const char* mode : {"INIT", "FRAME", "TERMINATE"}) {
        std::ofstream(dir_ / "scene.xml") << "<tordane><window name=\"main\" width=\"8\" height=\"4\" />"
                                          << "<script name=\"open_list\" run_mode=\"" << mode
                                          << "\" language=\"LUA\"><raw_data><![CDATA[\n"
                                             "local l = gl.GenLists(1) gl.NewList(l, 'COMPILE')\n"
                                             "]]></raw_data></script></tordane>";
        const Result r = run({"--frames", "3", (dir_ / "scene.xml").string()});
        EXPECT_EQ(r.status, 0) << mode << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find("display list 1 was left open"), std::string::npos) << mode;
        long frames = 0;
        long errors = 0;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(errors, 0) << mode;
    }
}

// Under AddressSanitizer a leak makes the process exit non-zero.
TEST_F(HostTest, ThreeHundredFramesEndCleanly) {
    const Result r = run({"--frames", "300", demo("triangle.xml")});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = 0;
    ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_EQ(frames, 300);
    EXPECT_EQ(errors, 0);
}

}  // namespace
