#pragma once
// Render windows of recording renderers with the GUI layer on them, without an engine: each test
// starts with no GUI context and no repeated trace left from the test before.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "gui/gui_driver.h"
#include "null_renderer.h"
#include "tdc/imgui.h"
#include "tdc/journal.h"

namespace gui_test {

class GuiLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdn::failure_traces_reset();
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::imgui::destroy_all();
        tdc::imgui::clear_answers();
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        for (auto& [r, w] : windows_) r->render_window_dispose(w);
    }

    // A created render window of a new recording renderer.
    tdc::RenderWindow* open_window(tdc::NullRenderer** renderer_out = nullptr, tdc::u32 width = 640,
                                   tdc::u32 height = 480) {
        renderers_.push_back(std::make_unique<tdc::NullRenderer>());
        tdc::NullRenderer* r = renderers_.back().get();
        tdc::RenderWindow* w = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = width;
        data.height = height;
        EXPECT_TRUE(r->render_window_create(w, data, nullptr));
        windows_.emplace_back(r, w);
        if (renderer_out) *renderer_out = r;
        return w;
    }

    static int journalled(const std::string& prefix) {
        int n = 0;
        for (const std::string& e : tdc::Journal::get().entries()) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    test_fakes::CapturedTraces traces_;
    std::vector<std::unique_ptr<tdc::NullRenderer>> renderers_;
    std::vector<std::pair<tdc::NullRenderer*, tdc::RenderWindow*>> windows_;
};

}  // namespace gui_test
