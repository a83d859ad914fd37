// Particles and wide lines on the recording renderer: the size they ask for around their draw, and
// where the renderer cannot set it, the draw at the renderer's own size with one warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "points_fixture.h"
#include "tdn/object.h"
#include "tdn/polyline.h"

namespace {

using Calls = std::vector<std::string>;

class DrawnSizes : public points_test::PointsTest {
protected:
    void SetUp() override {
        PointsTest::SetUp();
        tdn::failure_traces_reset();
        w_ = current_window();
    }
    // A system of 20 particles alive, grown to a size of 3 (points as sprites when asked).
    int particles(int option) {
        const std::string id = eval("ps = td_ps.create_v2(100, 10, " + std::to_string(option) +
                                    ")\n"
                                    "local e = td_ps.create_emitter_point(ps)\n"
                                    "td_ps.emitter_set_particle_rate_and_speed(e, 20, 1)\n"
                                    "local grow = td_ps.create_action_size(ps)\n"
                                    "td_ps.action_add_size(grow, 2)\n"
                                    "td_ps.process_particles(ps, 1)\n"
                                    "return ps");
        return std::stoi(id);
    }
    // What the renderer was asked for the draws, in order.
    static Calls sizes_and_draws() {
        Calls out;
        for (const std::string& e : journalled("renderer."))
            for (const char* kind :
                 {"renderer.set_point_s", "renderer.set_line_width", "renderer.draw_arrays"})
                if (e.rfind(kind, 0) == 0) out.push_back(e);
        return out;
    }

    test_fakes::CapturedTraces traces;
    tdn::Window3d* w_ = nullptr;
};

TEST_F(DrawnSizes, ParticlesAskForTheirMeanSizeForTheDrawOnly) {
    const struct {
        int option;
        Calls calls;
    } cases[] = {
        {0, {"renderer.set_point_size 3", "renderer.draw_arrays points 0 20 1", "renderer.set_point_size 1"}},
        {1,
         {"renderer.set_point_size 3", "renderer.set_point_sprite on", "renderer.draw_arrays points 0 20 1",
          "renderer.set_point_sprite off", "renderer.set_point_size 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const int ps = particles(c.option);
        journal_on();
        ASSERT_TRUE(tdn_object_render(0, ps));
        EXPECT_EQ(sizes_and_draws(), c.calls);
    }
    EXPECT_EQ(traces.count("cannot set"), 0) << traces.all();
}

// Every frame asks again; the failure trace tells it once.
TEST_F(DrawnSizes, ASizeTheRendererCannotSetIsDrawnAtItsOwnSizeWithOneWarning) {
    const int ps = particles(0);
    int line = 0;
    ASSERT_TRUE(tdn_polyline_wideline_create(0, &line, 2, 8.0f));
    const float p[4] = {0, 0, 0, 1};
    int index = 0;
    ASSERT_TRUE(tdn_polyline_wideline_add_point(line, p, nullptr, &index));
    ASSERT_TRUE(tdn_polyline_wideline_add_point(line, p, nullptr, &index));
    recorder(w_)->fail("set_point_size", true);
    recorder(w_)->fail("set_line_width", true);
    journal_on();
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        tdc::Journal::get().clear();
        ASSERT_TRUE(tdn_object_render(0, ps));
        ASSERT_TRUE(tdn_object_render(0, line));
        EXPECT_EQ(sizes_and_draws(),
                  (Calls{"renderer.set_point_size 3", "renderer.draw_arrays points 0 20 1",
                         "renderer.set_line_width 8", "renderer.draw_arrays line_strip 0 2 1"}));
    }
    EXPECT_EQ(traces.count("cannot set a point size of 3"), 1) << traces.all();
    EXPECT_EQ(traces.count("cannot set a line width of 8"), 1) << traces.all();
}

}  // namespace
