// Spinners, the knob and the toggle of the GUI layer on the recording renderer: every kind draws
// inside its box only, counts past the cap draw the cap, radii that are no radius draw nothing,
// the knob follows a drag within its range and the toggle flips on a click.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gui/gui_layer_fixture.h"
#include "tdc/imgui_spinners.h"

namespace {

using gui_test::GuiDriver;
using gui_test::GuiFrame;
using gui_test::GuiLayerTest;
using namespace tdc::imgui;

const float kColour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
const float kShade[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// One spinner with all but its radius and speed already bound, so that a test can run the same
// checks over the whole list.
struct Kind {
    const char* name;
    std::function<void(float r, float speed)> draw;
};

// Dots receives the address of this value and may change it, so it needs static storage; what one
// call leaves there is the start of the next.
float g_phase = 0.5f;

// Each kind, under a label, with its counts at 5 and its flags set, thickness 3, at a speed.
std::vector<Kind> kinds(const char* label = "s") {
    // The lambdas copy these pointers and the label pointer, not what they point to. The arrays
    // are at namespace scope, so the list stays usable after this function returns; a label passed
    // in must live as long as the list.
    const float* c = kColour;
    const float* d = kShade;
    return {
        {"AngEclipse", [=](float r, float v) { imspinner_SpinnerAngEclipse(label, r, 3, c, v, 2.0f); }},
        {"IngYang", [=](float r, float v) { imspinner_SpinnerIngYang(label, r, 3, true, 2, c, d, v, 2.5f); }},
        {"GooeyBalls", [=](float r, float v) { imspinner_SpinnerGooeyBalls(label, r, c, v); }},
        {"RotateGooeyBalls",
         [=](float r, float v) { imspinner_SpinnerRotateGooeyBalls(label, r, 3, c, v, 5); }},
        {"MoonLine", [=](float r, float v) { imspinner_SpinnerMoonLine(label, r, 3, c, d, v, 2.0f); }},
        {"Dots", [=](float r, float v) { imspinner_SpinnerDots(label, r, 3, c, &g_phase, v, 5); }},
        {"AngNoBg", [=](float r, float v) { imspinner_SpinnerAngNoBg(label, r, 3, c, d, v, 2.0f); }},
        {"IncDots", [=](float r, float v) { imspinner_SpinnerIncDots(label, r, 3, c, v, 5); }},
        {"RotateSegments",
         [=](float r, float v) { imspinner_SpinnerRotateSegments(label, r, 3, c, v, 5, 2); }},
        {"TwinPulsar", [=](float r, float v) { imspinner_SpinnerTwinPulsar(label, r, 3, c, v, 5); }},
        {"AngTwin",
         [=](float r, float v) { imspinner_SpinnerAngTwin(label, r, 3, r / 2, c, d, v, 2.0f, 5); }},
        {"Lemniscate", [=](float r, float v) { imspinner_SpinnerLemniscate(label, r, 3, c, v, 2.0f); }},
        {"Clock", [=](float r, float v) { imspinner_SpinnerClock(label, r, 3, c, d, v); }},
        {"Pulsar", [=](float r, float v) { imspinner_SpinnerPulsar(label, r, 3, c, v, true); }},
        {"BounceDots", [=](float r, float v) { imspinner_SpinnerBounceDots(label, r, 3, c, v, 5); }},
        {"FadeBars", [=](float r, float v) { imspinner_SpinnerFadeBars(label, r, c, v, 5, true); }},
        {"IncScaleDots", [=](float r, float v) { imspinner_SpinnerIncScaleDots(label, r, 3, c, v, 5); }},
        {"RotateGear", [=](float r, float v) { imspinner_SpinnerRotateGear(label, r, 3, c, v, 5); }},
        {"Atom", [=](float r, float v) { imspinner_SpinnerAtom(label, r, 3, c, v, 5); }},
        {"RotatedAtom", [=](float r, float v) { imspinner_SpinnerRotatedAtom(label, r, 3, c, v, 5); }},
        {"BarChartSine", [=](float r, float v) { imspinner_SpinnerBarChartSine(label, r, 3, c, v, 5, 1); }},
        {"Fluid", [=](float r, float v) { imspinner_SpinnerFluid(label, r, c, v, 5); }},
        {"DnaDots",
         [=](float r, float v) { imspinner_SpinnerDnaDots(label, r, 3, c, v, 1.5f, 0.25f, true); }},
        {"BounceBall", [=](float r, float v) { imspinner_SpinnerBounceBall(label, r, 3, c, v, 5, true); }},
        {"RingWatermarks", [=](float r, float v) { imspinner_SpinnerRingWatermarks(label, r, 3, c, v, 5); }},
        {"RotateWheel", [=](float r, float v) { imspinner_SpinnerRotateWheel(label, r, 3, c, d, v, 5); }},
        {"PointsArcBounce",
         [=](float r, float v) { imspinner_SpinnerPointsArcBounce(label, r, 3, c, v, 5, 2, 2.0f); }},
        {"HerbertBalls3D", [=](float r, float v) { imspinner_SpinnerHerbertBalls3D(label, r, 3, c, v); }},
        {"RotateSegmentsPulsar",
         [=](float r, float v) { imspinner_SpinnerRotateSegmentsPulsar(label, r, 3, c, v, 5, 2); }},
    };
}

// What one call drew into the current window's list: its vertices, and the box it had.
struct Drawn {
    // Positions are copied out because ImGui reuses its draw lists from frame to frame, while the
    // tests look at them after the frame has ended.
    std::vector<ImVec2> vertices;
    ImVec2 box_min, box_max;
};
Drawn drawn_by(const std::function<void()>& call, float r) {
    // Needs a current window, so this must run between Begin and End.
    ImDrawList* list = ImGui::GetWindowDrawList();
    Drawn d;
    // The box is worked out before the call, since drawing an item moves the cursor. It starts at
    // the cursor and is 2 * r on each side: radius 20 gives 40 by 40 pixels.
    d.box_min = ImGui::GetCursorScreenPos();
    d.box_max = ImVec2(d.box_min.x + 2 * r, d.box_min.y + 2 * r);
    // The list already holds what the window drew earlier; only vertices from this index on belong
    // to the call.
    const int before = list->VtxBuffer.Size;
    call();
    for (int i = before; i < list->VtxBuffer.Size; ++i) d.vertices.push_back(list->VtxBuffer[i].pos);
    return d;
}

class SpinnersTest : public GuiLayerTest {
protected:
    void frames(size_t n, const std::function<void()>& body, const GuiFrame& input = {}) {
        // The window is opened once and kept for the later calls of a test, which also gives
        // renderer_ its value. Tests that build their own GuiDriver rely on this having run.
        if (!window_) window_ = open_window(&renderer_);
        GuiDriver driver(renderer_, window_, 640, 480);
        driver.run(
            n,
            [&](size_t) {
                ImGui::SetNextWindowPos(ImVec2(10, 10));
                ImGui::SetNextWindowSize(ImVec2(600, 440));
                // Without a title bar, and with ImGui's default padding of 8, the first item
                // starts at 10 + 8 = 18 on both axes, the point the mouse tests aim at. NoMove
                // keeps a drag from moving the window instead of the widget.
                ImGui::Begin("spinners", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
                body();
                ImGui::End();
            },
            input);
    }
    tdc::NullRenderer* renderer_ = nullptr;
    tdc::RenderWindow* window_ = nullptr;
};

TEST_F(SpinnersTest, EveryKindDrawsInsideItsBoxAndNothingOutside) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // Speeds that put the animation's clock at many points of its cycles.
        for (int f = 0; f < 24; ++f) {
            Drawn d;
            frames(1, [&] {
                d = drawn_by([&] { k.draw(20.0f, 1.0f + 37.3f * static_cast<float>(f)); }, 20.0f);
            });
            // Without this check a spinner that draws nothing would pass, as the loop over its
            // vertices would be empty. The 0.01 below allows for float rounding at the edges of
            // the box.
            ASSERT_FALSE(d.vertices.empty()) << "frame " << f;
            for (const ImVec2& v : d.vertices) {
                ASSERT_GE(v.x, d.box_min.x - 0.01f) << "frame " << f;
                ASSERT_GE(v.y, d.box_min.y - 0.01f) << "frame " << f;
                ASSERT_LE(v.x, d.box_max.x + 0.01f) << "frame " << f;
                ASSERT_LE(v.y, d.box_max.y + 0.01f) << "frame " << f;
            }
        }
    }
}

// An empty or missing label at the window's root is shown as nothing, under an id of its own.
TEST_F(SpinnersTest, EveryKindDrawsWithAnEmptyOrNoLabel) {
    // The cast gives both elements the type const char*; a bare nullptr has a type of its own, and
    // the list's type could not be deduced.
    for (const char* label : {"", static_cast<const char*>(nullptr)}) {
        for (const Kind& k : kinds(label)) {
            Drawn d;
            frames(1, [&] { d = drawn_by([&] { k.draw(20.0f, 1.0f); }, 20.0f); });
            EXPECT_FALSE(d.vertices.empty()) << k.name << (label ? " with an empty label" : " with none");
        }
    }
}

TEST_F(SpinnersTest, RadiiThatAreNoRadiusDrawNothingAndAddNoItem) {
    for (float r : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        SCOPED_TRACE(r);
        // A reset lets the same failures be traced again for the next radius. It leaves the lines
        // already collected in traces_ alone, so the counts after the loop still see one line per
        // kind for nan and for 1e30.
        tdn::failure_traces_reset();
        for (const Kind& k : kinds()) {
            Drawn d;
            ImVec2 after;
            frames(1, [&] {
                // The box size is passed as 0 because r may be nan here; only box_min is used, to
                // compare the cursor before and after.
                d = drawn_by([&] { k.draw(r, 2.0f); }, 0);
                after = ImGui::GetCursorScreenPos();
            });
            EXPECT_TRUE(d.vertices.empty()) << k.name;
            EXPECT_EQ(after.y, d.box_min.y) << k.name << ": no item was laid out";
        }
    }
    EXPECT_EQ(traces_.count("a radius of nan draws nothing"), static_cast<int>(kinds().size()));
    EXPECT_EQ(traces_.count("a radius of 1e+30 draws nothing"), static_cast<int>(kinds().size()));
    EXPECT_FALSE(traces_.contains("a radius of 0")) << "not positive: nothing, untraced";
}

TEST_F(SpinnersTest, CountsPastTheCapDrawTheCapTracedOncePerKind) {
    struct Row {
        const char* name;
        std::function<void(tdc::u64)> draw;
    };
    // Radius 200 makes a box of 400 by 400, which still fits into the 600 by 440 window.
    const std::vector<Row> rows = {
        {"IncDots", [](tdc::u64 n) { imspinner_SpinnerIncDots("s", 200, 2, kColour, 1, n); }},
        {"RotateGear", [](tdc::u64 n) { imspinner_SpinnerRotateGear("s", 200, 2, kColour, 1, n); }},
        {"FadeBars", [](tdc::u64 n) { imspinner_SpinnerFadeBars("s", 200, kColour, 1, n, false); }},
        {"RotateSegmentsPulsar",
         [](tdc::u64 n) { imspinner_SpinnerRotateSegmentsPulsar("s", 200, 2, kColour, 1, n, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<size_t> counts;
        // One count below the cap, the cap itself, and two far above it. 255 must draw less than
        // 256, which shows that the cap is not applied one too early, and the two large counts
        // must match the cap exactly.
        for (tdc::u64 n : {tdc::u64{255}, kMaxSpinnerCount, tdc::u64{1} << 40, ~tdc::u64{0}})
            frames(1, [&] { counts.push_back(drawn_by([&] { row.draw(n); }, 200).vertices.size()); });
        EXPECT_LT(counts[0], counts[1]);
        EXPECT_EQ(counts[2], counts[1]) << "2^40 draws 256";
        EXPECT_EQ(counts[3], counts[1]) << "-1 as a count draws 256";
        // Two of the four counts exceed the cap but one line is expected: no reset happens between
        // them, and a repeat of the same failure is not traced again.
        EXPECT_EQ(traces_.count(std::string("imspinner_Spinner") + row.name + ": a count of"), 1);
    }
}

TEST_F(SpinnersTest, TheKnobHoldsItsValueWithoutInputAndADragRaisesItWithinItsRange) {
    float value = 0.25f;
    // Starts as true so that the check for false proves the knob's own answer.
    bool changed = true;
    frames(2, [&] { changed = knob("k", &value, 0, 1, 0, "%.2f", 0, 60, 1, 0); });
    EXPECT_EQ(value, 0.25f);
    EXPECT_FALSE(changed);
    // The knob's box is at the window's first cursor (18, 18) and 60 pixels wide; drag up 30.
    std::vector<GuiFrame> drag(4);
    // The four frames are hover, press, drag and release. The mouse starts in the middle of the
    // box, 18 + 30 = 48, and only in the third frame is it 30 pixels higher, at 18, so only that
    // frame reports a change. The last frame moves it back with the button up, which must not
    // alter the value.
    for (auto& f : drag) f.mouse_x = 48, f.mouse_y = 48;
    drag[1].buttons = drag[2].buttons = 1;
    drag[2].mouse_y = 18;
    std::vector<bool> answers;
    GuiDriver driver(renderer_, window_, 640, 480);
    driver.run(drag, [&](size_t) {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(600, 440));
        ImGui::Begin("spinners", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        answers.push_back(knob("k", &value, 0, 1, 0, "%.2f", 0, 60, 1, 0));
        ImGui::End();
    });
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false}));
    // At speed 0 a pixel is worth 1 / 200 of the range 0 to 1, so 30 pixels add 0.15 and the value
    // ends at 0.40.
    EXPECT_FLOAT_EQ(value, 0.25f + 30 * (1.0f / 200.0f)) << "the range / 200 per pixel";
    // A range given the wrong way round is swapped, and the value held within it.
    value = 5;
    // The range 1 to -1 becomes -1 to 1, and the value 5 is brought down to its upper end, 1.
    frames(1, [&] { knob("k", &value, 1, -1, 0, nullptr, 5, 0, 0, 99); });
    EXPECT_EQ(value, 1.0f);
}

TEST_F(SpinnersTest, TheKnobRefusesFormatsThatAreNotOneFloatsAndNotFiniteValues) {
    float value = std::numeric_limits<float>::quiet_NaN();
    frames(1, [&] { knob("k", &value, 2, 2, 0, nullptr, 0, 0, 0, 0); });
    EXPECT_EQ(value, 2.0f) << "minimum equal to maximum holds the value there";
    EXPECT_TRUE(traces_.contains("a value that is not finite starts at the minimum"));
    // Wrong types, two conversions, a conversion that writes, and a valid one followed by a lone
    // percent sign: each must be refused before it reaches the formatting. The reset makes the
    // same failure trace again for each format, and since traces_ keeps growing the check compares
    // with the count taken just before.
    for (const char* format : {"%s", "%d", "%.3f %.3f", "%n", "%.3f%"}) {
        tdn::failure_traces_reset();
        const int before = traces_.count("no display format of one float");
        frames(1, [&] { knob("k", &value, 0, 4, 0, format, 0, 0, 0, 0); });
        EXPECT_EQ(traces_.count("no display format of one float"), before + 1) << format;
    }
}

TEST_F(SpinnersTest, TheToggleFlipsOnAClickOnly) {
    bool state = true;
    std::vector<bool> answers;
    // Its box: 18, 18, the frame height high and 1.6 times as wide.
    std::vector<GuiFrame> click(4);
    // The point 24, 24 lies inside the toggle's box, which starts at 18, 18. The button is down in
    // the second frame only, so the release falls in the third.
    for (auto& f : click) f.mouse_x = 24, f.mouse_y = 24;
    click[1].buttons = 1;
    // This idle frame opens the window and puts the first false into answers.
    frames(1, [&] { answers.push_back(toggle("t", &state, 0.5f, 1, 1 | 2 | 4, 0, 0, 0.2f)); });
    EXPECT_TRUE(state);
    if (!window_) window_ = open_window(&renderer_);
    GuiDriver driver(renderer_, window_, 640, 480);
    driver.run(click, [&](size_t) {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(600, 440));
        ImGui::Begin("spinners", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        answers.push_back(toggle("t", &state, 0.5f, 1, 1 | 2 | 4, 0, 0, 0.2f));
        ImGui::End();
    });
    // The first answer comes from the idle frame, the other four from the click: hover, press,
    // release, after. Only the release answers true, and the state goes from true to false once.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_FALSE(state);
}

}  // namespace
