#pragma once
// The engine with windows on the recording renderer, a Lua state with the engine's libraries, and
// the journal of renderer calls, for the render-state and fixed-function families.

#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "null_renderer.h"
#include "objects/objects_fixture.h"
#include "tdc/journal.h"

namespace render_state_test {

using Calls = std::vector<std::string>;

class RenderStateTest : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
        tdn::failure_traces_reset();
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        ObjectsTest::TearDown();
    }

    // A window on the recording renderer; what its creation journalled is left out.
    tdn::Window3d* add_window() {
        tdn::Window3d* w = ObjectsTest::add_window();
        tdc::Journal::get().clear();
        return w;
    }

    static tdc::NullRenderer* recorder(tdn::Window3d* w) {
        return static_cast<tdc::NullRenderer*>(w->renderer);
    }

    // The renderer calls journalled since the last call, in order, without the "renderer." prefix;
    // the journal is cleared.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("renderer.", 0) == 0) out.push_back(e.substr(9));
        tdc::Journal::get().clear();
        return out;
    }
};

}  // namespace render_state_test
