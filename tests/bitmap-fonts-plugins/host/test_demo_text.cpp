// The built-in default and error demos draw their text: each text line's band of the screenshot
// against FreeType's rendering of the same text in the face that "Arial" finds, over a control run
// of the same demo without its font_render lines, which must equal it everywhere else.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fonts/ft_reference.h"
#define STB_IMAGE_IMPLEMENTATION
#include "host/host_fixture.h"
#include "scripting/builtin_demos.h"

namespace {

using host_test::HostTest;
using host_test::Image;
using host_test::Result;

// What fontconfig answers for "Arial" (the bitmap font tests check that it is this file).
const char* const kArialFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// The built-in face that stands in when the system has no font for a name.
const char* const kRobotoMediumFile = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf";
constexpr float kFaceSize = 14.0f;

// The demo text with every font_render line taken out.
std::string without_text(const std::string& demo) {
    return std::regex_replace(demo, std::regex(R"([^\n]*font_render\([^\n]*\n)"), "\n");
}

struct Line {
    std::string text;  // empty: the band is only kept out of the exact comparison
    int x, y;
    float colour[3];
};

// The coverage check at 14 pixels: a rasteriser's faint details (the dot of a colon split over two
// rows) may fall either side of half coverage, so a few lit pixels, one in fifty, may lack a lit
// neighbour; the counts must still agree within 10 %.
bool coverage_close(const ft_reference::Image& a, const ft_reference::Image& b, std::string* why) {
    if (ft_reference::coverage_matches(a, b, why)) return true;
    auto lit = [](const ft_reference::Image& img, int x, int y) {
        return x >= 0 && y >= 0 && x < img.width && y < img.height && img.at(x, y) >= 128;
    };
    int stray = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (const auto* img : {&a, &b}) {
                const auto& other = img == &a ? b : a;
                if (!lit(*img, x, y)) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near = near || lit(other, x + dx, y + dy);
                stray += near ? 0 : 1;
            }
    const int na = ft_reference::lit_count(a), nb = ft_reference::lit_count(b);
    return na > 0 && nb > 0 && stray * 50 <= std::max(na, nb) && std::abs(na - nb) * 10 <= std::max(na, nb);
}

class DemoTextTest : public HostTest {
protected:
    // The vertical band of a line at baseline y: the face's ascent above and descent below, and a
    // pixel more each way for the glyphs' edges.
    void band(int y, int* top, int* bottom) const {
        *top = y - static_cast<int>(std::ceil(face().ascent())) - 1;
        *bottom = y + static_cast<int>(std::ceil(kFaceSize - face().ascent())) + 2;
    }
    // The face the demos' "Arial" is expected to draw in.
    const ft_reference::Face& face() const { return *face_; }
    void expect_face(const char* file) { face_ = std::make_unique<ft_reference::Face>(file, kFaceSize); }
    // How far each pixel of the band [x0, x1) moved from the control towards the line's colour (0
    // to 255, taken through the channel where the two differ most), as coverage.
    ft_reference::Image moved(const Image& shot, const Image& control, const Line& line, int x1) {
        int top = 0, bottom = 0;
        band(line.y, &top, &bottom);
        ft_reference::Image out;
        out.width = x1 - line.x;
        out.height = bottom - top;
        out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const auto p = shot.at(line.x + x, top + y), bg = control.at(line.x + x, top + y);
                int best = 0;
                for (int c = 1; c < 3; ++c)
                    if (std::abs(line.colour[c] * 255 - bg[c]) > std::abs(line.colour[best] * 255 - bg[best]))
                        best = c;
                const double span = line.colour[best] * 255.0 - bg[best];
                const double t = std::abs(span) < 40 ? 0 : (p[best] - bg[best]) / span;
                out.coverage[static_cast<size_t>(y) * out.width + x] =
                    static_cast<std::uint8_t>(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5);
            }
        return out;
    }
    // FreeType's coverage of the line's text over the same band.
    ft_reference::Image reference(const Line& line, int x1) {
        int top = 0, bottom = 0;
        band(line.y, &top, &bottom);
        return face().render(line.text, 0.0f, static_cast<float>(line.y - top), x1 - line.x, bottom - top);
    }
    void expect_lines(const Image& shot, const Image& control, const std::vector<Line>& lines, int x1,
                      const std::string& what) {
        for (const Line& line : lines) {
            if (line.text.empty()) continue;
            std::string why;
            EXPECT_TRUE(coverage_close(moved(shot, control, line, x1), reference(line, x1), &why))
                << what << ": \"" << line.text << "\": " << why;
            // The control's band holds no such pixels.
            EXPECT_EQ(ft_reference::lit_count(moved(control, control, line, x1)), 0) << what;
        }
    }
    // Every pixel outside the lines' bands is the control's.
    void expect_elsewhere_equal(const Image& shot, const Image& control, const std::vector<Line>& lines,
                                const std::string& what) {
        ASSERT_EQ(shot.width, control.width);
        ASSERT_EQ(shot.height, control.height);
        int differing = 0;
        for (int y = 0; y < shot.height; ++y) {
            bool in_band = false;
            for (const Line& line : lines) {
                int top = 0, bottom = 0;
                band(line.y, &top, &bottom);
                in_band = in_band || (y >= top && y < bottom);
            }
            if (in_band) continue;
            for (int x = 0; x < shot.width; ++x) differing += shot.at(x, y) != control.at(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << what;
    }
    Image shot(const std::vector<std::string>& args, const std::string& file) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--screenshot", file});
        const Result r = run(all);
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
        return load_png(dir_ / file);
    }
    std::unique_ptr<ft_reference::Face> face_ = std::make_unique<ft_reference::Face>(kArialFile, kFaceSize);
    std::string write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

const std::vector<Line>& default_lines() {
    static const std::vector<Line> lines = {
        {"Tordane - Demo Coding and Pixel Hacking with GLSL (OpenGL), HLSL (Direct3D 12), Lua and Python",
         10,
         20,
         {1, 1, 1}},
        {"OpenGL info:", 10, 60, {0.8f, 0.8f, 0.8f}},
        {"", 20, 80, {1, 0.8f, 0}},
        {"", 20, 100, {1, 0.8f, 0}},
        {"", 20, 120, {1, 0.8f, 0}},
        {"", 20, 140, {0.8f, 0.7f, 0.5f}},
        {"", 10, 180, {0.8f, 0.8f, 0.8f}},
    };
    return lines;
}

TEST_F(DemoTextTest, TheDefaultDemoDrawsItsTextOnOpenGLAndVulkan) {
    const std::vector<std::string> options = {"--frames", "3", "--size", "1024x768", "--app-name", "Tordane"};
    const std::string control_file =
        write("control.xml", without_text(tdn::builtin_demo_default_text(tdn::DEFAULT_DEMO_VARIANT_TORDANE,
                                                                         1024, 768, "Tordane")));
    // The text lines' coverage over each renderer's own control, per renderer.
    std::vector<std::vector<ft_reference::Image>> coverage;
    for (const char* renderer : {"gl", "vk"}) {
        SCOPED_TRACE(renderer);
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--renderer", renderer});
        const Image text = shot(args, std::string("default-") + renderer + ".png");
        args.insert(args.end(), {"--prefix", "tdn_", control_file});
        const Image control = shot(args, std::string("control-") + renderer + ".png");
        ASSERT_EQ(text.width, 1024);
        ASSERT_EQ(control.width, 1024);
        expect_lines(text, control, default_lines(), 600, renderer);
        expect_elsewhere_equal(text, control, default_lines(), renderer);
        coverage.emplace_back();
        for (const Line& line : default_lines())
            if (!line.text.empty()) coverage.back().push_back(moved(text, control, line, 600));
    }
    // Vulkan draws the same text pixels as OpenGL, within 8 levels (its quad is not drawn: the
    // comparison is of how far each pixel moved towards the text's colour).
    ASSERT_EQ(coverage.size(), 2u);
    for (size_t l = 0; l < coverage[0].size(); ++l) {
        int off = 0;
        for (size_t i = 0; i < coverage[0][l].coverage.size(); ++i)
            off += std::abs(coverage[0][l].coverage[i] - coverage[1][l].coverage[i]) > 8 ? 1 : 0;
        EXPECT_EQ(off, 0) << "line " << l;
    }
}

TEST_F(DemoTextTest, TheErrorDemoDrawsItsFirstLineInRed) {
    const std::vector<Line> lines = {
        {"*** LOADING SCENE FAILED *** See the log file for details.", 10, 20, {1, 0, 0}},
        {"", 40, 80, {0, 1, 0}},
        {"", 40, 100, {0.8f, 0.8f, 0}},
        {"", 40, 120, {0.8f, 0.8f, 0}},
        {"", 40, 140, {0.8f, 0.8f, 0}},
        {"", 40, 160, {0.8f, 0.8f, 0}},
        {"", 40, 180, {0, 0.5f, 0}},
    };
    const Image text = shot({"--frames", "3", "no_such_demo.xml"}, "error.png");
    const Image control = shot(
        {"--frames", "3", write("control.xml", without_text(tdn::builtin_demo_error_text()))}, "control.png");
    ASSERT_EQ(text.width, 850);
    expect_lines(text, control, lines, 600, "error demo");
    expect_elsewhere_equal(text, control, lines, "error demo");
}

}  // namespace

namespace {

// The FreeType-GL demo: on OpenGL its filled text, its outline text drawn with the demo's own
// program and its 3D label; on Vulkan the same but the outline text, which the plugin draws only on
// renderers that bind textures on units.
TEST_F(DemoTextTest, TheFreeTypeGlDemoShowsItsTextObjects) {
    // Bright pixels in the rows of a text line, from x 40 to 600.
    auto bright = [](const Image& img, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 40; x < 600; ++x) {
                const auto p = img.at(x, y);
                n += std::max({p[0], p[1], p[2]}) > 150 ? 1 : 0;
            }
        return n;
    };
    for (const char* renderer : {"gl", "vk"}) {
        SCOPED_TRACE(renderer);
        const std::string file = std::string("ftgl-") + renderer + ".png";
        const Result r =
            run({"--frames", "5", "--renderer", renderer, "--screenshot", file, demo("freetypegl_text.xml")});
        long frames = 0, errors = -1;
        ASSERT_TRUE(host_test::summary(r.out, &frames, &errors)) << r.out << r.err;
        EXPECT_EQ(errors, 0) << r.err;
        const Image img = load_png(dir_ / file);
        ASSERT_EQ(img.width, 960);
        EXPECT_GT(bright(img, 35, 80), 500) << "the filled text";
        if (std::string(renderer) == "gl")
            EXPECT_GT(bright(img, 100, 165), 500) << "the outline text";
        else
            EXPECT_EQ(bright(img, 100, 165), 0) << "no outline text on Vulkan";
    }
}

}  // namespace

namespace {

// Without a font for "Arial" among the system's (fontconfig given a configuration with no fonts),
// the demo's text is drawn in the built-in face "roboto_medium".
TEST_F(DemoTextTest, WithoutSystemFontsTheDefaultDemoDrawsInTheBuiltInFace) {
    const std::string no_fonts =
        write("no_fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const std::string control_file =
        write("control.xml", without_text(tdn::builtin_demo_default_text(tdn::DEFAULT_DEMO_VARIANT_TORDANE,
                                                                         1024, 768, "Tordane")));
    const std::string options = " --frames 3 --size 1024x768 --app-name Tordane --screenshot ";
    const Result r = shell("cd " + host_test::quoted(dir_.string()) +
                           " && FONTCONFIG_FILE=" + host_test::quoted(no_fonts) + " " +
                           host_test::quoted(TDN_TORDANE) + options + "text.png >out.txt 2>err.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const Image text = load_png(dir_ / "text.png");
    const Image control = shot(
        {"--frames", "3", "--size", "1024x768", "--app-name", "Tordane", "--prefix", "tdn_", control_file},
        "control.png");
    ASSERT_EQ(text.width, 1024);
    expect_face(kRobotoMediumFile);
    const std::vector<Line> title = {default_lines().front()};
    expect_lines(text, control, title, 600, "the fallback face");
    // The same text in Liberation Sans does not pass.
    expect_face(kArialFile);
    std::string why;
    EXPECT_FALSE(coverage_close(moved(text, control, title[0], 600), reference(title[0], 600), &why));
}

}  // namespace
