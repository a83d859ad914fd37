// Kernel cleanup frees in a safe order: scripts end first, then what they used, then the windows,
// then the scene registry they point into, then the scripting plugins.

#include <gtest/gtest.h>

#include "fakes/null_window.h"

#include <algorithm>
#include <atomic>

#include "engine/engine_state.h"
#include "engine/global_arrays.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "null_renderer.h"
#include "scripting/lua/lua_core_plugin.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/global_arrays.h"
#include "tdn/kmod_script.h"

namespace {

// Starts the engine and turns on the journal, a list of named entries written as things are freed.
// Tests compare positions in that list to prove an order.
class CleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        // Cleared after the start, so entries made while starting up are not mistaken for cleanup.
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        // Turned off before the engine is cleaned up, so this teardown leaves nothing in the
        // journal for the next test.
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        engine.cleanup();
    }
    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }

    tdn::Window3d* add_window() { return test_fakes::add_null_window(kernel()); }

    // Gives the position of the first entry with this prefix, or -1 if there is none.
    long at(const std::string& prefix) { return tdc::Journal::get().find(prefix); }
    // Compares the whole entry. It is needed where one entry name begins with another, as with
    // renderer.render_window_dispose and renderer.render_window_dispose_final.
    long exactly(const std::string& entry) {
        auto e = tdc::Journal::get().entries();
        auto it = std::find(e.begin(), e.end(), entry);
        return it == e.end() ? -1 : static_cast<long>(it - e.begin());
    }

    tdn::AppEngine engine;
};

TEST_F(CleanupTest, FreesInOrder) {
    tdn::Window3d* w = add_window();
    // A record owned by the window with a core node, shared by the window's copy.
    auto* rec = new tdn::RegistryRecord(tdn::RECORD_KIND_MESH);
    auto* mesh = new tdc::Mesh;
    rec->set_core_node(nullptr, mesh);
    // Gives up the reference that came with new. The mesh now lives exactly as long as the record,
    // so freeing the record must free it too.
    mesh->release();  // the record's reference is the one left
    rec->owner_key = w->id;
    tdn::scene_registry_add(kernel().scene->registry.get(), rec);
    // The same record goes into the scene's registry and the window's. The window's copy must go
    // first, since it points at records that the scene's registry holds.
    tdn::scene_registry_add(w->registry.get(), rec);

    kernel().vertex_buffers.push_back(new tdc::VertexBuffer);
    kernel().mega_geometries.push_back(new tdc::MegaGeometry);
    auto* lua = new tdn::LuaCorePlugin(nullptr);
    // The plugin is known in three places: the manager, the kernel and the window. It must be
    // unloaded last, after everything that may still refer to it.
    tdc::PluginMgr::get().insert_plugin(lua);
    kernel().lua_plugin = lua;
    w->script_plugins[0] = lua;

    std::atomic<bool> go{false};
    ASSERT_TRUE(tdn::kernel_start_script_thread(
        &kernel(),
        [&] {
            while (!go) tdc::ThreadSleep(1);
        },
        0));
    // A thread of its own, because core3d_stop blocks this one while it joins the script thread.
    std::thread releaser([&] {
        tdc::ThreadSleep(20);
        go = true;
    });

    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_stop());
    releaser.join();

    const long joined = at("kernel.script_thread_joined");
    const long mega = at("mega_geometry.cleanup");
    const long vb = at("vertex_buffer.free");
    const long window_down = at("renderer.gpu_sync");
    const long copy_gone = at("registry.copy_destroyed");
    const long registry_gone = at("registry.destroyed");
    const long lua_gone = at("plugin.unload Lua");
    // Only this position needs its own check for being present. The comparisons below form a chain
    // that starts from it, so an entry missing with -1 would fail its EXPECT_LT.
    ASSERT_GE(joined, 0);
    EXPECT_LT(joined, mega);
    EXPECT_LT(joined, vb);
    // Mega geometries and vertex buffers may go in either order, but the later of the two must
    // still come before the window's renderer is synced.
    EXPECT_LT(std::max(mega, vb), window_down);
    EXPECT_LT(window_down, copy_gone);
    EXPECT_LT(copy_gone, registry_gone);
    EXPECT_LT(registry_gone, lua_gone);
    EXPECT_LT(exactly("renderer.render_window_dispose_final"), exactly("renderer.render_window_dispose"));
    EXPECT_EQ(kernel().lua_plugin, nullptr);
    EXPECT_EQ(kernel().main_window, nullptr);
    EXPECT_EQ(kernel().app_data->window_count, 0u);
    EXPECT_TRUE(kernel().vertex_buffers.empty());
    EXPECT_TRUE(kernel().mega_geometries.empty());
}

// The process-wide arrays belong to the library: a script thread's last write outlives the engine's
// cleanup, and only the library's teardown frees them.
TEST_F(CleanupTest, EngineCleanupJoinsScriptThreadsAndKeepsTheProcessWideArrays) {
    std::atomic<bool> go{false};
    ASSERT_TRUE(tdn_utils_global_array_int_alloc(1));
    ASSERT_TRUE(tdn::kernel_start_script_thread(
        &kernel(),
        [&] {
            while (!go) tdc::ThreadSleep(1);
            // Written only after go is set, some 20 ms later, when the cleanup is normally already
            // waiting in its join. The array must still exist at that moment.
            tdn_utils_global_array_int_set(0, 7);
        },
        0));
    std::thread releaser([&] {
        tdc::ThreadSleep(20);
        go = true;
    });
    tdn::engine_state_cleanup(tdn::engine_state_get());
    releaser.join();
    EXPECT_GE(at("kernel.script_thread_joined"), 0);
    EXPECT_EQ(at("engine.global_arrays_freed"), -1);
    int value = 0;
    EXPECT_TRUE(tdn_utils_global_array_int_get(0, &value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(tdn::engine_kernel(), nullptr);
    // The cleanup has removed the kernel, so a new one is made here for the fixture's teardown.
    EXPECT_TRUE(engine.init());

    // The library's own teardown. The numeric and the text arrays are freed by separate calls, and
    // reading the slot fails afterwards.
    tdn::engine_global_arrays_free();
    tdn::engine_global_array_char_free();
    EXPECT_GE(at("engine.global_arrays_freed"), 0);
    EXPECT_GE(at("engine.global_text_array_freed"), 0);
    EXPECT_FALSE(tdn_utils_global_array_int_get(0, &value));
}

// Without a window there is no renderer to free GPU objects with. Mega geometries take another
// path, with killall_slabs and delete in place of cleanup, while vertex buffers are left in the
// list.
TEST_F(CleanupTest, WithoutAWindowMegaGeometriesGoWithoutARendererAndVertexBuffersStay) {
    auto* vb = new tdc::VertexBuffer;
    kernel().vertex_buffers.push_back(vb);
    kernel().mega_geometries.push_back(new tdc::MegaGeometry);
    engine.core3d_stop();
    EXPECT_GE(at("mega_geometry.killall_slabs"), 0);
    EXPECT_EQ(at("mega_geometry.cleanup"), -1);
    EXPECT_GE(at("mega_geometry.delete"), 0);
    ASSERT_EQ(kernel().vertex_buffers.size(), 1u);
    EXPECT_EQ(at("vertex_buffer.free"), -1);
    // Emptied before the delete, because destroying the kernel frees what its lists still hold and
    // would free this buffer twice.
    kernel().vertex_buffers.clear();
    delete vb;
}

TEST_F(CleanupTest, ScriptThreadLocksAreDestroyedWithoutReleaseEvenWhenHeld) {
    // A shared pointer of the test's own keeps the lock alive after the kernel's list has dropped
    // it.
    std::shared_ptr<tdn::ScriptLock> held =
        kernel().script_thread_locks.at(kernel().script_thread_locks.create());
    // A second lock that nobody acquires. It must not cause a warning, which is why exactly one is
    // expected below.
    kernel().script_thread_locks.create();
    ASSERT_TRUE(tdn::kernel_start_script_thread(
        &kernel(), [held] { held->acquire({}); }, 0));
    std::vector<std::string> warnings;
    int h = tdc::LogMgr::get().add_listener([&](tdc::LogLevel l, std::string_view t) {
        if (l == tdc::LogLevel::warning) warnings.emplace_back(t);
    });
    engine.core3d_stop();
    // The listener refers to the local warnings list, so it has to be removed before the test
    // returns.
    tdc::LogMgr::get().remove_listener(h);
    EXPECT_TRUE(kernel().script_thread_locks.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("still held"), std::string::npos);
}

// Four threads change the webcam and buffer lists while this thread searches another kernel list.
// The lookups' results do not matter, only that they overlap.
TEST_F(CleanupTest, ScriptThreadsMayAddToTheKernelListsWhileTheHostReadsThem) {
    for (int t = 0; t < 4; ++t)
        ASSERT_TRUE(tdn::kernel_start_script_thread(
            &kernel(),
            [&] {
                for (int i = 0; i < 200; ++i) {
                    // Each thread kills its webcam before it makes the next, so the four together
                    // never hold more than four slots.
                    tdc::u32 id = tdn::webcam_create(&kernel());
                    if (id) tdn::webcam_kill(&kernel(), id);
                    tdn::kernel_buffer_create(&kernel());
                }
            },
            0));
    for (int i = 0; i < 200; ++i) tdn::kernel_get_vertex_buffer(&kernel(), 1);
    // Joins the threads before the lists are emptied. Otherwise a late kernel_buffer_create could
    // leave a buffer behind and the list would not be empty.
    engine.core3d_stop();
    EXPECT_TRUE(kernel().data_buffers.empty());
}

}  // namespace
