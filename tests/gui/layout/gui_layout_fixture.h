#pragma once
// A window of the engine on the recording renderer with a Lua state of the td_ libraries, and
// what the layout tests read of its GUI.

#include <gtest/gtest.h>

#include <string>

#include "engine/failure_trace.h"
#include "frame/frame_fixture.h"
#include "lua-libs/script_state.h"
#include "tdc/imgui.h"
#include "tdc/renderer.h"

namespace gui_layout_test {

class GuiLayoutTest : public frame_test::FrameTest {
protected:
    void TearDown() override {
        lua.reset();
        tdc::imgui::clear_answers();
        FrameTest::TearDown();
    }

    // The values a chunk returns, as their texts joined by spaces.
    std::string values(const std::string& code) {
        return lua.eval("local t = table.pack((function() " + code +
                        " end)()) local o = {} for i = 1, t.n do o[i] = tostring(t[i]) end "
                        "return table.concat(o, ' ')");
    }

    // The last journal line that starts with the prefix; empty when none does.
    static std::string last_line(const std::string& prefix) {
        std::string found;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) found = e;
        return found;
    }

    static void answer_floats(const char* operation, std::vector<float> floats) {
        tdc::imgui::Answer a;
        a.floats = std::move(floats);
        tdc::imgui::set_answer(operation, a);
    }

    tdn::test::ScriptState lua;
};

// Whether two batches draw the same: their lists' vertices, indices and commands.
inline bool same_batch(const tdc::OverlayBatch& a, const tdc::OverlayBatch& b, std::string* why) {
    if (a.lists.size() != b.lists.size()) return *why = "list count", false;
    for (size_t i = 0; i < a.lists.size(); ++i) {
        const auto &la = a.lists[i], &lb = b.lists[i];
        if (la.vertices.size() != lb.vertices.size() || la.indices != lb.indices ||
            la.commands.size() != lb.commands.size())
            return *why = "list " + std::to_string(i) + " counts", false;
        for (size_t v = 0; v < la.vertices.size(); ++v) {
            const auto &va = la.vertices[v], &vb = lb.vertices[v];
            if (va.x != vb.x || va.y != vb.y || va.u != vb.u || va.v != vb.v || va.rgba8 != vb.rgba8)
                return *why = "list " + std::to_string(i) + " vertex " + std::to_string(v), false;
        }
        for (size_t c = 0; c < la.commands.size(); ++c) {
            const auto &ca = la.commands[c], &cb = lb.commands[c];
            for (int k = 0; k < 4; ++k)
                if (ca.clip[k] != cb.clip[k]) return *why = "command clip", false;
            if (ca.texture_key != cb.texture_key || ca.index_count != cb.index_count ||
                ca.index_offset != cb.index_offset || ca.vertex_offset != cb.vertex_offset)
                return *why = "command " + std::to_string(c), false;
        }
    }
    return true;
}

// One frame with one window, as every misuse row's next frame and the clean run draw it.
inline constexpr const char* kFrameBegin =
    "td_imgui.init() td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) "
    "td_imgui.window_begin('clean', 10, 10, 200, 100, 0, 0, 0) td_imgui.separator() ";
inline constexpr const char* kFrameEnd = " td_imgui.frame_end() td_imgui.frame_render()";

// Script misuse, each row in a fresh engine: the process stays, the misuse is traced once, and the
// next frame draws what a clean run draws.
class GuiMisuseTest : public GuiLayoutTest {
protected:
    // The batch of the second of two clean frames in a fresh engine.
    tdc::OverlayBatch clean_batch() {
        restart();
        lua.reset();
        const tdc::u32 id = create();
        const std::string frame = std::string(kFrameBegin) + "td_imgui.window_end()" + kFrameEnd;
        EXPECT_EQ(lua.run(frame), "");
        EXPECT_EQ(lua.run(frame), "");
        tdc::OverlayBatch drawn;
        EXPECT_TRUE(renderer_of(id)->last_overlay(&drawn));
        return drawn;
    }

    // Each row (with fields what, inside, trace and not_traced) as expect_misuse_traced_once, against
    // one clean run.
    template <class Rows>
    void expect_each_misuse_traced_once(const Rows& rows) {
        const tdc::OverlayBatch clean = clean_batch();
        ASSERT_FALSE(clean.lists.empty());
        for (const auto& r : rows) {
            SCOPED_TRACE(r.what);
            expect_misuse_traced_once(r.inside, r.trace, r.not_traced, clean);
        }
    }

    // The td_imgui calls, first without a GUI context and then outside a frame, each traced.
    void expect_traced_outside_a_frame(const std::vector<std::string>& calls) {
        for (const char* what : {"without a context", "outside a frame"}) {
            SCOPED_TRACE(what);
            tdn::failure_traces_reset();
            for (const std::string& c : calls) ASSERT_EQ(lua.run("td_imgui." + c), "") << c;
            lua.run("td_imgui.init()");
        }
        EXPECT_TRUE(traced("no GUI context"));
        EXPECT_TRUE(traced("outside a GUI frame"));
    }

    // Runs `inside` between the clean frame's window begin and its frame end in a fresh engine:
    // `trace` (unless empty) is traced exactly once, `not_traced` (unless null) never, and the next
    // clean frame draws `clean`.
    void expect_misuse_traced_once(const std::string& inside, const char* trace, const char* not_traced,
                                   const tdc::OverlayBatch& clean) {
        restart();
        lua.reset();
        const tdc::u32 id = create();
        ASSERT_NE(id, 0u);
        tdn::failure_traces_reset();
        const size_t before = traces().size();
        ASSERT_EQ(lua.run(std::string(kFrameBegin) + inside + kFrameEnd), "");
        const std::vector<std::string> seen = traces();
        const auto count = [&](const char* part) {
            int lines = 0;
            for (size_t i = before; i < seen.size(); ++i)
                lines += seen[i].find(part) != std::string::npos ? 1 : 0;
            return lines;
        };
        if (*trace) {
            EXPECT_EQ(count(trace), 1) << trace;
        }
        if (not_traced) {
            EXPECT_EQ(count(not_traced), 0) << not_traced;
        }
        ASSERT_EQ(lua.run(std::string(kFrameBegin) + "td_imgui.window_end()" + kFrameEnd), "");
        tdc::OverlayBatch drawn;
        ASSERT_TRUE(renderer_of(id)->last_overlay(&drawn));
        std::string why;
        EXPECT_TRUE(same_batch(drawn, clean, &why)) << why;
    }
};

}  // namespace gui_layout_test
