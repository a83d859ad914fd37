// The artifact scanner's own thread against window shut-down: a window killed while a threaded
// scan counts waits for it (the plugin's clean-up joins the thread before the renderer goes), and
// the count it finished stays. Run under ThreadSanitizer with the label "threads".

#include <gtest/gtest.h>

#include "demolib/render/scanner_target.h"
#include "engine/engine_state.h"
#include "engine/plugins.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/artifact_scanner.h"
#include "tdn/artifact_scanner.h"

namespace {

class ArtifactScannerThreadsTest : public gpu_test::EngineTest {};

TEST_F(ArtifactScannerThreadsTest, AWindowShutDownDuringAThreadedScanJoinsIt) {
    ASSERT_TRUE(engine.register_plugin_filename("ArtifactScanner", TDN_SCANNER_PLUGIN));
    int id = 0;
    ASSERT_TRUE(tdn_as_create(0, &id));
    auto* scanner = dynamic_cast<tdc::ArtifactScannerPlugin*>(
        tdn::engine_state_get_plugin(tdn::engine_state_get(), tdn::PluginKind::ArtifactScanner));
    ASSERT_NE(scanner, nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        tdn::Window3d* w = add_gl_window(8, 8);
        ASSERT_NE(w, nullptr);
        const int window = static_cast<int>(w->get_id());
        // Large enough that the count is still running when the window goes.
        tdc::GpuRenderTarget* target = scanner_test::make_target(w->renderer, w->gpu, 1024);
        ASSERT_NE(target, nullptr);
        const float red[3] = {1, 0, 0};
        scanner_test::paint(w->renderer, target, {{5, 5}, {100, 700}, {900, 30}}, red);
        ASSERT_TRUE(tdn_as_set_render_target(window, id, static_cast<int>(target->id)));
        ASSERT_TRUE(tdn_as_reset(window, id));
        ASSERT_TRUE(tdn_as_scan_threaded(window, id, 1, nullptr));
        EXPECT_TRUE(engine.core3d_kill_window3d(window));
        EXPECT_EQ(scanner->get_scan_result(), 3) << "the scan finished before the window went";
    }
    engine.plugins_unload_all();
}

}  // namespace
