#pragma once
// The widget tests' window and what they read of it: the layout tests' fixture, a stand-in for the
// launcher of addresses that records what it was asked to open, and frames run from a script with
// the mouse where a test puts it.

#include <string>
#include <vector>

#include "gui/layout/gui_layout_fixture.h"

namespace gui_widgets_test {

// The addresses the stand-in launcher was asked to open, and what it answers.
inline std::vector<std::string>& opened_addresses() {
    static std::vector<std::string> opened;
    return opened;
}
inline bool g_launcher_answer = true;
inline bool record_address(const char* address) {
    opened_addresses().push_back(address ? address : "(null)");
    return g_launcher_answer;
}

class GuiWidgetsTest : public gui_layout_test::GuiMisuseTest {
protected:
    void SetUp() override {
        GuiMisuseTest::SetUp();
        opened_addresses().clear();
        g_launcher_answer = true;
        tdc::imgui::set_address_launcher(record_address);
    }
    void TearDown() override {
        tdc::imgui::set_address_launcher(nullptr);
        GuiMisuseTest::TearDown();
    }

    // Runs one GUI frame of 640 x 480 with the mouse at x, y (the left button down when `left`):
    // a window (by default without a title bar) at 0, 0 of 400 x 300 holding `body`, whose values `results`
    // (a list of expressions, may be empty) are returned as the values' texts.
    std::string frame(int x, int y, bool left, const std::string& body, const std::string& results = "",
                      int window_flags = 1) {
        const std::string code =
            "td_imgui.frame_begin_v2(640, 480, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
            (left ? "true" : "false") + ", false, 0, 0.02) td_imgui.window_begin('w', 0, 0, 400, 300, " +
            std::to_string(window_flags) + ", 1, 0) " + body +
            " td_imgui.window_end() td_imgui.frame_end() return " + (results.empty() ? "nil" : results);
        return values(code);
    }
};

}  // namespace gui_widgets_test
