// The facade's settings: version rule, build date, directories and kernel settings.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/engine_state.h"
#include "engine/facade_values.h"
#include "engine/kernel.h"
#include "engine/script_plugins.h"
#include "scripting/lua/lua_core_plugin.h"
#include "scripting/lua/lua_memory.h"
#include "tdn/app_engine.h"

namespace {

// Versions are compared from major down to build, and the first part that differs decides. A
// negative required part ends the comparison with an acceptance, whatever the parts after it say.
TEST(FacadeSettings, RequiredVersionRule) {
    struct Case {
        tdc::i32 engine[4];
        tdc::i32 required[4];
        bool accepted;
    };
    const Case cases[] = {
        {{2, 0, 0, 0}, {2, -1, 5, 5}, true},  // a negative minor accepts
        {{2, 1, 0, 0}, {2, 1, 0, -1}, true},  // a negative build accepts
        {{2, 1, 0, 9}, {2, 1, 1, 0}, false},  // lower patch rejects
        {{1, 0, 0, 0}, {-1, 9, 9, 9}, true},  // major -1: not required
        {{1, 9, 9, 9}, {2, 0, 0, 0}, false}, {{3, 0, 0, 0}, {2, 9, 9, 9}, true},
        {{2, 1, 0, 0}, {2, 1, -1, 7}, true},  // patch -1 is below any engine patch
        {{2, 1, 3, 4}, {2, 1, 3, 4}, true},  {{2, 1, 3, 4}, {2, 1, 3, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdn::required_version_supported(c.engine, c.required), c.accepted)
            << c.required[0] << "." << c.required[1] << "." << c.required[2] << "." << c.required[3];
}

// Before init there is no kernel to hold a requirement, so the check answers false and the parts
// read as -1.
TEST(FacadeSettings, RequiredVersionThroughTheFacade) {
    tdn::AppEngine engine;
    EXPECT_FALSE(engine.isRequiredVersionSupported());  // no kernel
    EXPECT_EQ(engine.getRequiredVersionMajor(), -1);
    ASSERT_TRUE(engine.init());
    engine.setVersion(2, 1, 0, 9);
    EXPECT_EQ(engine.getVersionBuild(), 9);
    tdn::engine_kernel()->required_version[0] = 2;
    tdn::engine_kernel()->required_version[1] = 1;
    tdn::engine_kernel()->required_version[2] = 1;
    tdn::engine_kernel()->required_version[3] = 0;
    EXPECT_FALSE(engine.isRequiredVersionSupported());
    EXPECT_EQ(engine.getRequiredVersionPatch(), 1);
    engine.setVersion(1, 1, 0, 0);
    engine.cleanup();
}

// The same attributes are read from a text in memory and from a file, and an input that is null,
// empty or missing answers false.
TEST(FacadeSettings, RequiredVersionReadFromAFileOrAText) {
    tdn::AppEngine engine;
    EXPECT_FALSE(engine.readXmlSceneVersionRequiredFromMemory("<tordane/>"));  // no kernel
    ASSERT_TRUE(engine.init());
    // The patch is left out on purpose; a part that is not given reads as -1, so the result is 3,
    // 2, -1, 7.
    const std::string scene =
        "<tordane required_version_major=\"3\" required_version_minor=\"2\" required_version_build=\"7\"/>";
    EXPECT_TRUE(engine.readXmlSceneVersionRequiredFromMemory(scene.c_str()));
    const tdc::i32 expected[4] = {3, 2, -1, 7};
    const tdc::i32 read[4] = {engine.getRequiredVersionMajor(), engine.getRequiredVersionMinor(),
                              engine.getRequiredVersionPatch(), engine.getRequiredVersionBuild()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read[i], expected[i]) << "field " << i;

    const std::string path = std::string(TDN_TEST_BINARY_DIR) + "/required_version.xml";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const char text[] = "<tordane required_version_major=\"5\"/>";
        // The size is reduced by one so that the string's closing zero does not end up in the
        // file.
        ASSERT_EQ(std::fwrite(text, 1, sizeof(text) - 1, f), sizeof(text) - 1);
        // Closed before the engine opens the file, so that the buffered text is on disk.
        std::fclose(f);
    }
    EXPECT_TRUE(engine.readXmlSceneVersionRequired(path.c_str()));
    EXPECT_EQ(engine.getRequiredVersionMajor(), 5);
    // Removing the file lets the same path serve as the missing file in the next check.
    std::remove(path.c_str());
    EXPECT_FALSE(engine.readXmlSceneVersionRequired(path.c_str()));  // gone now
    EXPECT_FALSE(engine.readXmlSceneVersionRequired(""));
    EXPECT_FALSE(engine.readXmlSceneVersionRequired(nullptr));
    EXPECT_FALSE(engine.readXmlSceneVersionRequiredFromMemory(nullptr));
    engine.cleanup();
}

// A null text is replaced by a stock one: the title and the address are passed and kept, and the
// message falls back to "New version available!".
TEST(FacadeSettings, NewVersionWindowKeepsTheTextsGiven) {
    tdn::AppEngine engine;
    tdn::EngineState& e = *tdn::engine_state_get();
    // Raised first, so that the call can be seen to clear it.
    e.new_version = true;
    engine.display_new_version_window(true, "Update", nullptr, "https://example.org/dl");
    EXPECT_FALSE(e.new_version);
    EXPECT_EQ(e.new_version_title, "Update");
    EXPECT_EQ(e.new_version_message, "New version available!");
    EXPECT_EQ(e.new_version_address, "https://example.org/dl");
    // The state comes from a global accessor and not from this test's engine, so the title and the
    // address are put back.
    e.new_version_title = "New version";
    e.new_version_address.clear();
}

// A date of 200 characters is cut to its first 127.
TEST(FacadeSettings, BuildDateKeeps127Characters) {
    tdn::AppEngine engine;
    EXPECT_NE(std::string(engine.getBuildDate()).find('@'), std::string::npos);
    const std::string date(200, 'd');
    engine.setBuildDate(date.c_str());
    EXPECT_EQ(std::string(engine.getBuildDate()), date.substr(0, 127));
    engine.setBuildDate(nullptr);
    // Null is ignored, so the 127 characters from before are still there.
    EXPECT_EQ(std::string(engine.getBuildDate()).size(), 127u);
    engine.setBuildDate("short");
    // A shorter date replaces the longer one completely, with none of the old characters left
    // behind it.
    EXPECT_STREQ(engine.getBuildDate(), "short");
}

// The application and library directories can be set before init, while the demo directory lives
// in the kernel's data and is refused until there is a kernel.
TEST(FacadeSettings, DirectoriesAndNames) {
    tdn::AppEngine engine;
    EXPECT_STREQ(engine.get_hw_platform(), "pc");
    EXPECT_FALSE(engine.set_app_directory(nullptr));
    EXPECT_TRUE(engine.set_app_directory("/opt/app/"));
    EXPECT_STREQ(engine.get_app_directory(), "/opt/app/");
    EXPECT_TRUE(engine.set_scripting_libs_directory("/opt/libs/"));
    EXPECT_STREQ(engine.get_scripting_libs_directory(), "/opt/libs/");
    EXPECT_FALSE(engine.set_demo_dir("/demo/"));  // no kernel
    ASSERT_TRUE(engine.init());
    // With a kernel, null is accepted here, unlike in set_app_directory, which refuses it.
    EXPECT_TRUE(engine.set_demo_dir(nullptr));
    EXPECT_TRUE(engine.set_demo_dir("/demo/"));
    EXPECT_EQ(tdn::engine_kernel()->app_data->demo_dir, "/demo/");
    EXPECT_TRUE(engine.set_check_opengl_errors_state(7, true));
    EXPECT_TRUE(tdn::engine_kernel()->check_opengl_errors);
    engine.core3d_set_renderer_options("vsync=0");
    engine.core3d_set_renderer_options(nullptr);
    // The null passed just before leaves the earlier options in place.
    EXPECT_EQ(tdn::engine_kernel()->renderer_options, "vsync=0");
    engine.set_lua_scripts_share_state(true);
    EXPECT_FALSE(tdn::engine_kernel()->lua_share_state);  // reaches the kernel at the next start
    engine.core3d_start();
    EXPECT_TRUE(tdn::engine_kernel()->lua_share_state);
    // Switched off again so that the setting is not left on for later tests.
    engine.set_lua_scripts_share_state(false);
    engine.cleanup();
}

// The Lua memory limit set before the plugins exist reaches those made later; set afterwards it
// reaches the loaded ones (the kernel's and the windows'), for their states made from then on.
TEST(FacadeSettings, LuaMemoryLimitReachesTheLuaPlugins) {
    constexpr tdc::u64 kMiB = tdc::u64{1} << 20;
    tdn::AppEngine engine;
    // Remembered so that the end of the test can put the limit back.
    const tdc::u64 kept = engine.get_lua_memory_limit();
    EXPECT_EQ(kept, 1024 * kMiB);
    // A state without a budget gives 0, which fails the comparisons below instead of following a
    // null pointer.
    auto limit_of = [](lua_State* state) {
        const tdn::LuaMemoryBudget* budget = tdn::lua_memory_budget(state);
        return budget ? tdc::u64{budget->limit} : 0;
    };
    // No plugin exists yet; the kernel's plugin, loaded further down, must pick this value up.
    engine.set_lua_memory_limit(32 * kMiB);
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    ASSERT_NE(engine.load_lua_core_plugin(), 0u);
    tdn::Kernel* k = tdn::engine_kernel();
    auto* kernel_lua = dynamic_cast<tdn::LuaCorePlugin*>(k->lua_plugin);
    ASSERT_NE(kernel_lua, nullptr);
    EXPECT_EQ(limit_of(kernel_lua->get_master_state()), 32 * kMiB);
    auto* window_lua = dynamic_cast<tdn::LuaCorePlugin*>(tdn::create_lua_core_plugin(k, k->library_prefix));
    ASSERT_NE(window_lua, nullptr);
    // Joining the kernel's list of window plugins is what lets the next limit change reach this
    // one.
    k->window_lua_plugins.push_back(window_lua);

    engine.set_lua_memory_limit(48 * kMiB);
    engine.set_lua_memory_limit(0);
    // The 0 was ignored, so the limit is still the 48 MiB set before it.
    EXPECT_EQ(engine.get_lua_memory_limit(), 48 * kMiB);
    for (tdn::LuaCorePlugin* lua : {kernel_lua, window_lua}) {
        // A limit is fixed when a state is made: the master states date from the 32 MiB setting
        // and keep it, while the state made below gets 48 MiB.
        EXPECT_EQ(limit_of(lua->get_master_state()), 32 * kMiB) << "a state keeps its limit";
        lua_State* later = lua->new_state(nullptr);
        EXPECT_EQ(limit_of(later), 48 * kMiB);
        EXPECT_TRUE(lua->close_state(later));
    }
    engine.set_lua_memory_limit(kept);
    engine.cleanup();
}

// The prefix is kept whole; a start hands the kernel its first 31 characters, and a later change
// waits for the next start.
TEST(FacadeSettings, LongPrefixIsStoredWholeAndCutAtTheNextStart) {
    tdn::AppEngine engine;
    const std::string prefix(40, 'p');
    EXPECT_TRUE(engine.set_scripting_module_lib_prefix(prefix.c_str()));  // also without a kernel
    ASSERT_TRUE(engine.init());
    // Null is accepted but changes nothing, as the next line shows.
    EXPECT_TRUE(engine.set_scripting_module_lib_prefix(nullptr));
    EXPECT_EQ(engine.get_scripting_module_lib_prefix(), prefix);
    // The stored prefix has not reached the kernel yet, because only a start copies it.
    EXPECT_STREQ(tdn::engine_kernel()->library_prefix, "td_");
    ASSERT_TRUE(engine.core3d_start());
    // Of the 40 characters stored, the kernel gets 31.
    EXPECT_EQ(std::string(tdn::engine_kernel()->library_prefix), prefix.substr(0, 31));
    engine.set_scripting_module_lib_prefix("zz_");
    // A running kernel keeps the prefix it started with; "zz_" waits until the stop and start
    // below.
    EXPECT_EQ(std::string(tdn::engine_kernel()->library_prefix), prefix.substr(0, 31));
    ASSERT_TRUE(engine.core3d_stop());
    ASSERT_TRUE(engine.core3d_start());
    EXPECT_STREQ(tdn::engine_kernel()->library_prefix, "zz_");
    engine.cleanup();
    *tdn::engine_state_get()->naming = tdn::EngineNaming{};
}

}  // namespace
