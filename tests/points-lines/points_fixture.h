#pragma once
// The engine of the object tests with a window on the recording renderer whose render window is
// created and current, so that its renderer makes buffers, and the calls it journals.

#include <gtest/gtest.h>

#include <string>

#include "null_renderer.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"

namespace points_test {

class PointsTest : public objects_test::ObjectsTest {
protected:
    void TearDown() override {
        tdc::Journal::get().enable(false);
        ObjectsTest::TearDown();
    }
    // A listed window whose render window is current on this thread.
    tdn::Window3d* current_window() {
        tdn::Window3d* w = add_window();
        tdc::RenderWindowData data;
        data.width = data.height = 16;
        EXPECT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
        EXPECT_TRUE(w->renderer->make_current(w->render_window, true));
        return w;
    }
    static tdc::NullRenderer* recorder(tdn::Window3d* w) {
        return static_cast<tdc::NullRenderer*>(w->renderer);
    }
    static void journal_on() {
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    // The journal entries that start with the prefix, in order.
    static std::vector<std::string> journalled(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    tdc::Node* node_in(tdn::SceneRegistry* r, int id) {
        return tdn::scene_registry_get_core_node(r, static_cast<tdc::u32>(id));
    }
};

}  // namespace points_test
