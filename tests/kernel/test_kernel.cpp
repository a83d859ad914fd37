// The engine object and the kernel state: defaults, start, stop and the small kernel lists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "tdc/journal.h"
#include "tdn/app_engine.h"

namespace {

// Gives each test a kernel but does not start the engine; tests that need a scene call
// core3d_start themselves.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.init()); }
    void TearDown() override {
        // The naming belongs to the engine state, which outlives the kernel, so cleanup does not
        // undo it. It is reset by hand to keep one test's names out of the next.
        engine.cleanup();
        *tdn::engine_state_get()->naming = tdn::EngineNaming{};
    }
    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }
    tdn::AppEngine engine;
};

TEST_F(KernelTest, EngineObjectIsOneAndKernelComesWithInit) {
    EXPECT_EQ(tdn::engine_state_get(), tdn::engine_state_get());
    ASSERT_NE(tdn::engine_kernel(), nullptr);
    engine.cleanup();
    EXPECT_EQ(tdn::engine_kernel(), nullptr);
    // Makes a kernel again after the cleanup above, which shows that init can follow cleanup on
    // the same engine object.
    EXPECT_TRUE(engine.init());
}

// A stop with nothing started succeeds and does nothing. A second start keeps the existing scene
// holder, so pointers to it stay good, and a single stop then removes it: starts are not counted.
TEST_F(KernelTest, StartTwiceMakesOneSceneHolderAndStopWithoutStartChangesNothing) {
    EXPECT_TRUE(engine.core3d_stop());
    EXPECT_EQ(kernel().scene, nullptr);
    EXPECT_TRUE(engine.core3d_start());
    tdn::Scene3d* first = kernel().scene.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(engine.core3d_start());
    EXPECT_EQ(kernel().scene.get(), first);
    EXPECT_TRUE(engine.core3d_stop());
    EXPECT_EQ(kernel().scene, nullptr);
    EXPECT_TRUE(engine.core3d_stop());
}

TEST_F(KernelTest, StopThenStartBuildsANewSceneHolderAndKeepsSettings) {
    engine.core3d_start();
    // The setting lives outside the scene holder, so it survives the holder being destroyed and
    // built again.
    engine.set_state_quit_demo_at_first_error(false);
    engine.core3d_stop();
    engine.core3d_start();
    EXPECT_NE(kernel().scene, nullptr);
    EXPECT_FALSE(engine.get_state_quit_demo_at_first_error());
}

// There are two sets of names with different defaults: the engine's, and the app data's. They stay
// apart until core3d_start copies the first into the second, so a name must be set before the
// start to be handed on.
TEST_F(KernelTest, NamingDefaultsAndWhatStartHandsOn) {
    tdn::KernelAppData& app = *kernel().app_data;
    EXPECT_STREQ(engine.get_xml_root_node_name(), "zephiro");
    EXPECT_STREQ(engine.get_app_name(), "Zephiro");
    EXPECT_STREQ(engine.get_platform_name(), "");
    EXPECT_EQ(app.xml_root_tag, "tordane");
    EXPECT_EQ(app.app_name, "Tordane");
    EXPECT_EQ(app.app_name_lower, "tordane");
    // 202 characters. The name is kept whole, while the lower-case form is cut to 127: "my" and
    // 125 times "a".
    const std::string long_name = "My" + std::string(200, 'A');
    engine.set_app_name(long_name.c_str());
    engine.core3d_start();
    EXPECT_EQ(app.xml_root_tag, "zephiro");
    EXPECT_EQ(app.app_name, long_name);
    EXPECT_EQ(app.app_name_lower.size(), 127u);
    EXPECT_EQ(app.app_name_lower, "my" + std::string(125, 'a'));
}

TEST_F(KernelTest, ForcedBufferUsageKeepsOnlyKnownCodes) {
    // Pairs of the code passed in and the code kept. Codes not in the known set, here 3, 6, 9 and
    // the largest value, become 0.
    const tdc::u32 table[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 4},  {5, 5},
                                 {6, 0}, {7, 7}, {8, 8}, {9, 0}, {~0u, 0}};
    for (auto& row : table) {
        engine.set_forced_buffer_object_usage(row[0], 8);
        EXPECT_EQ(tdn::engine_state_get()->naming->forced_buffer_usage[0], row[1]) << row[0];
    }
    // The two arguments are checked apart from each other: the unknown 3 becomes 0 while the 8
    // beside it is kept.
    engine.set_forced_buffer_object_usage(3, 8);
    EXPECT_EQ(tdn::engine_state_get()->naming->forced_buffer_usage[0], 0u);
    EXPECT_EQ(tdn::engine_state_get()->naming->forced_buffer_usage[1], 8u);
}

TEST_F(KernelTest, NewSceneRequest) {
    // The sizes matter, because the call gets no lengths: it fills up to 1024 bytes of file name
    // and 64 of text, ending zero included. The "x" shows that the defaults are really written.
    char file[1024] = "x", text[64] = "x";
    tdc::u32 a = 0, b = 0;
    int flag = 7;
    ASSERT_TRUE(engine.load_new_scene_get_data(file, &a, &b, &flag, text));
    EXPECT_STREQ(file, "");
    EXPECT_EQ(a, 0xFFFFFFFFu);
    EXPECT_EQ(b, 0xFFFFFFFFu);
    EXPECT_EQ(flag, 0);
    EXPECT_STREQ(text, "Off");

    // The flag is stored as yes or no, so the 5 passed here is read back as 1.
    tdn::kernel_set_new_scene_data(&kernel(), nullptr, 1, 2, 5, nullptr);
    engine.load_new_scene_get_data(file, &a, &b, &flag, text);
    EXPECT_STREQ(file, "");
    EXPECT_STREQ(text, "");  // a null text stores an empty one, not "Off"
    EXPECT_EQ(flag, 1);

    // Both strings are longer than the caller's buffers. The length query still reports the full
    // 2000, while the copies are cut to 1023 and 63 characters to leave room for the ending zero.
    const std::string long_file(2000, 'f'), long_text(100, 't');
    tdn::kernel_set_new_scene_data(&kernel(), long_file.c_str(), 3, 4, 0, long_text.c_str());
    EXPECT_EQ(engine.load_new_scene_get_filename_len(), 2000u);
    // Each result may be null and is then skipped; the last call of this group leaves out all five
    // and still succeeds.
    engine.load_new_scene_get_data(file, nullptr, nullptr, nullptr, text);
    EXPECT_EQ(std::strlen(file), 1023u);
    EXPECT_EQ(std::strlen(text), 63u);
    EXPECT_TRUE(engine.load_new_scene_get_data(nullptr, nullptr, nullptr, nullptr, nullptr));

    // Goes back to the state of a fresh kernel, including "Off", which a null text does not bring
    // back.
    engine.load_new_scene_reset_data();
    engine.load_new_scene_get_data(file, &a, &b, &flag, text);
    EXPECT_EQ(a, 0xFFFFFFFFu);
    EXPECT_STREQ(text, "Off");
}

// Eight slots: the ninth request gets 0, the value that stands for no webcam. Killing one frees
// its slot for a new one, and killing the same id twice fails the second time.
TEST_F(KernelTest, WebcamSlotsHoldEight) {
    std::vector<tdc::u32> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(tdn::webcam_create(&kernel()));
    for (int i = 0; i < 8; ++i) EXPECT_NE(ids[i], 0u);
    EXPECT_EQ(ids[8], 0u);
    EXPECT_FALSE(tdn::webcam_kill(&kernel(), 0xDEADBEEF));
    EXPECT_TRUE(tdn::webcam_kill(&kernel(), ids[3]));
    EXPECT_FALSE(tdn::webcam_kill(&kernel(), ids[3]));
    EXPECT_NE(tdn::webcam_create(&kernel()), 0u);
}

TEST_F(KernelTest, KeysAreEnabledInAFreshKernel) {
    for (int key = 0; key < 256; ++key) EXPECT_NE(engine.app_is_key_enabled(key), 0) << key;
    // Valid key codes are 0 to 255. The values just outside on both sides are answered with 0 and
    // not looked up.
    EXPECT_EQ(engine.app_is_key_enabled(-1), 0);
    EXPECT_EQ(engine.app_is_key_enabled(256), 0);
}

TEST_F(KernelTest, ListLookupsByCoreId) {
    auto* vb = new tdc::VertexBuffer;
    auto* mg = new tdc::MegaGeometry;
    kernel().vertex_buffers.push_back(vb);
    kernel().mega_geometries.push_back(mg);
    EXPECT_EQ(tdn::kernel_get_vertex_buffer(&kernel(), vb->getid()), vb);
    EXPECT_EQ(tdn::kernel_get_mega_geometry(&kernel(), mg->getid()), mg);
    // Searching one list with the id of an object of the other kind finds nothing, so ids do not
    // clash between the two.
    EXPECT_EQ(tdn::kernel_get_vertex_buffer(&kernel(), mg->getid()), nullptr);
    EXPECT_EQ(tdn::kernel_get_mega_geometry(&kernel(), 0), nullptr);
    // The objects are deleted by the test, so they must leave the lists first, or the kernel would
    // free them again at cleanup.
    kernel().vertex_buffers.clear();
    kernel().mega_geometries.clear();
    delete vb;
    delete mg;
}

TEST_F(KernelTest, DataBuffersAreZeroedAndFreedAtStop) {
    engine.core3d_start();
    tdn::DataBufferRecord* d = tdn::kernel_buffer_create(&kernel());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->data, nullptr);
    EXPECT_EQ(d->size, 0u);
    // Allocated with malloc, since the kernel takes over the memory and frees it together with the
    // record at stop.
    d->data = std::malloc(64);
    d->size = 64;
    d->kind = tdn::DATA_BUFFER_PLAIN;
    EXPECT_EQ(kernel().data_buffers.size(), 1u);
    engine.core3d_stop();
    EXPECT_TRUE(kernel().data_buffers.empty());  // and AddressSanitizer sees no leak
}

// Skips core3d_stop, so only the destruction of the kernel itself can free the lists.
TEST_F(KernelTest, AKernelDestroyedWithoutAStopFreesWhatItsListsHold) {
    ASSERT_NE(tdn::webcam_create(&kernel()), 0u);
    kernel().vertex_buffers.push_back(new tdc::VertexBuffer);
    kernel().mega_geometries.push_back(new tdc::MegaGeometry);
    kernel().script_thread_locks.create();
    tdn::DataBufferRecord* d = tdn::kernel_buffer_create(&kernel());
    d->data = std::malloc(16);
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    engine.cleanup();
    tdc::Journal::get().enable(false);
    // Stopped before freed, and nothing else left for AddressSanitizer to report.
    for (const char* entry : {"webcam.stop", "vertex_buffer.delete", "mega_geometry.delete"})
        EXPECT_GE(tdc::Journal::get().find(entry), 0) << entry;
    // This entry belongs to the path that frees through a window's renderer. Here the buffer is
    // only deleted.
    EXPECT_EQ(tdc::Journal::get().find("vertex_buffer.free"), -1);
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.init());
}

// The engine object exists but init was never called. Queries give neutral answers, stopping
// succeeds because there is nothing to stop, and the library prefix is accepted without a kernel.
TEST(KernelWithoutInit, FacadeAnswersWithoutAKernel) {
    tdn::AppEngine engine;
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    EXPECT_EQ(engine.app_is_key_enabled(5), 0);
    EXPECT_FALSE(engine.get_state_quit_demo_at_first_error());
    EXPECT_FALSE(engine.load_new_scene_get_data(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(engine.load_new_scene_get_filename_len(), 0u);
    EXPECT_TRUE(engine.core3d_stop());
    EXPECT_TRUE(engine.set_scripting_module_lib_prefix("td_"));
}

}  // namespace
