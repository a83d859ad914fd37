#pragma once
// The objects fixture with windows whose recording render window is created and current on the
// test's thread, as a drawing window's is, and the journal on.

#include <string>
#include <vector>

#include "null_renderer.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"

namespace materials_test {

class MaterialsTest : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        ObjectsTest::TearDown();
    }

    tdn::Window3d* add_drawing_window() {
        tdn::Window3d* w = add_window();
        tdc::RenderWindowData data;
        data.width = data.height = 16;
        EXPECT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
        EXPECT_TRUE(w->renderer->make_current(w->render_window, true));
        return w;
    }
    static tdc::NullRenderer* recording(tdn::Window3d* w) {
        return static_cast<tdc::NullRenderer*>(w->renderer);
    }

    // The journal entries that start with one of the prefixes, in order.
    static std::vector<std::string> journal(const std::vector<std::string>& prefixes) {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            for (const std::string& p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }
    static void clear_journal() { tdc::Journal::get().clear(); }

    template <class Core>
    static Core* node_in(tdn::Window3d* w, int id) {
        return dynamic_cast<Core*>(
            scene_registry_get_core_node(w->registry.get(), static_cast<tdc::u32>(id)));
    }
};

}  // namespace materials_test
