// User demo libraries and data libraries built for the tests: loaded, run and unloaded, never found
// through the library search.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app_fixture.h"
#include "tdn/script_utils.h"

namespace {

using app_test::AppEngineTest;

const std::string kLibs = TDN_APP_LIBS_DIR;
// Built from kLibs, which must stay above: globals of one source file are initialised in the order
// they are written.
const std::string kDemo = kLibs + "/tdn_demo_library.so";
const std::string kDemoNoFrame = kLibs + "/tdn_demo_library_no_frame.so";
const std::string kData = kLibs + "/tdn_data_library.so";
const std::string kDataNoBuffer = kLibs + "/tdn_data_library_no_buffer.so";

bool is_loaded(const std::string& path) {
    // RTLD_NOLOAD never loads the library; it gives a handle only if it is already in the process.
    // That handle adds a reference, so without the dlclose the check itself would keep the library
    // loaded.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

std::string pointer_text(const void* p) {
    char text[32];
    // Uses %p as the demo library does for its message, so both sides write a pointer the same
    // way.
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

class DemoLibraryTest : public AppEngineTest {
protected:
    int load(const std::string& path) {
        int id = 0;
        // Window id 0 reaches the fixture's window. A failed load leaves id at 0, which the tests
        // use as "no library".
        EXPECT_TRUE(tdn_utils_dylib_load(0, path.c_str(), &id)) << path;
        return id;
    }
};

TEST_F(DemoLibraryTest, LoadedRunAndUnloaded) {
    // Made-up, distinct values: the demo library prints them but does not follow them, and swapped
    // fields would show in the message.
    window->render_window->data.native_handle = reinterpret_cast<void*>(0x1000);
    window->render_window->data.native_window = reinterpret_cast<void*>(0x2000);
    const int id = load(kDemo);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(traced("Loading " + kDemo + "..."));
    EXPECT_TRUE(is_loaded(kDemo));

    int result = 0;
    ASSERT_TRUE(tdn_utils_dylib_start(0, id, 640, 480, "go", &result));
    // 640 * 1000 + 480, so one number proves both sizes and their order; the library would answer
    // -1 if its last argument were not null.
    EXPECT_EQ(result, 640480);
    // The recording renderer's native context record is the render window itself.
    void* native_context = *reinterpret_cast<void**>(window->render_window);
    EXPECT_EQ(std::string(tdn_utils_dylib_get_message(0, id)),
              "start go " + pointer_text(reinterpret_cast<void*>(0x1000)) + " " +
                  pointer_text(reinterpret_cast<void*>(0x2000)) + " " + pointer_text(native_context));

    ASSERT_TRUE(tdn_utils_dylib_frame(0, id, 0.25f, "tick", &result));
    // 0.25 * 1000, which shows that the elapsed time arrives unchanged as a float.
    EXPECT_EQ(result, 250);
    EXPECT_STREQ(tdn_utils_dylib_get_message(0, id), "frame tick");
    ASSERT_TRUE(tdn_utils_dylib_resize(0, id, 10, 20, "big", &result));
    EXPECT_EQ(result, 30);
    ASSERT_TRUE(tdn_utils_dylib_set_message(0, id, "hello", &result));
    EXPECT_EQ(result, 5);
    EXPECT_STREQ(tdn_utils_dylib_get_message(0, id), "hello");
    ASSERT_TRUE(tdn_utils_dylib_stop(0, id, "end", &result));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(tdn_utils_dylib_stop(0, id, "end", nullptr));  // the result is optional

    ASSERT_TRUE(tdn_utils_dylib_unload(0, id));
    // Proves that the unload closed the library itself and did not just drop the id. After that
    // the old id is refused: calls answer false and the message is null.
    EXPECT_FALSE(is_loaded(kDemo));
    EXPECT_FALSE(tdn_utils_dylib_unload(0, id));
    EXPECT_FALSE(tdn_utils_dylib_frame(0, id, 0.1f, "tick", &result));
    EXPECT_EQ(tdn_utils_dylib_get_message(0, id), nullptr);
}

TEST_F(DemoLibraryTest, MissingEntryPointsGiveZero) {
    const int id = load(kDemoNoFrame);
    ASSERT_NE(id, 0);
    const std::vector<std::string> found = traces_with("function pointer");
    // Loading traces one line per entry point, in a fixed order, and goes on when one is not
    // found.
    ASSERT_EQ(found.size(), 6u);
    const char* lines[] = {
        "tdn_dylib_start() function pointer found",       "tdn_dylib_stop() function pointer found",
        "tdn_dylib_frame() function pointer NOT found",   "tdn_dylib_resize() function pointer found",
        "tdn_dylib_set_message() function pointer found", "tdn_dylib_get_message() function pointer found"};
    for (size_t i = 0; i < 6; ++i) EXPECT_NE(found[i].find(lines[i]), std::string::npos) << found[i];

    // Starts at 99 to show that a call to a missing entry point succeeds and writes 0, rather than
    // leaving the result alone.
    int result = 99;
    EXPECT_TRUE(tdn_utils_dylib_frame(0, id, 1.0f, "tick", &result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(tdn_utils_dylib_unload(0, id));
}

TEST_F(DemoLibraryTest, NamesAreNeverSearchedFor) {
    int id = 0;
    // A system library that the library search would find.
    EXPECT_FALSE(tdn_utils_dylib_load(0, "libm.so.6", &id));
    EXPECT_TRUE(traced("Unable to load libm.so.6"));
    EXPECT_FALSE(tdn_utils_dylib_load(0, (kLibs + "/missing.so").c_str(), &id));
    EXPECT_FALSE(tdn_utils_dylib_load(0, nullptr, &id));
    EXPECT_FALSE(tdn_utils_dylib_load(static_cast<int>(window->id) + 1000, kDemo.c_str(), &id));
    // None of the refused loads above may write the id.
    EXPECT_EQ(id, 0);

    // A bare name is the file of that name in the current directory.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(kLibs.c_str()), 0);
    id = 0;
    // The result is kept and asserted after the directory is restored; a fatal assertion here
    // would leave later tests in the wrong directory.
    const bool loaded = tdn_utils_dylib_load(0, "tdn_demo_library.so", &id);
    ASSERT_EQ(chdir(previous), 0);
    // getcwd with a null buffer allocates the text itself, and the caller has to free it.
    free(previous);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(tdn_utils_dylib_unload(0, id));
}

TEST_F(DemoLibraryTest, StartNeedsAWindowTheOthersOnlyTheId) {
    const int id = load(kDemo);
    int result = 99;
    // No window has this id. Start hands the window's native pointers to the library, so it fails
    // and leaves result at 99, while resize below works by the library id alone and gives 1 + 2 =
    // 3.
    EXPECT_FALSE(tdn_utils_dylib_start(static_cast<int>(window->id) + 1000, id, 1, 2, "go", &result));
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(tdn_utils_dylib_resize(static_cast<int>(window->id) + 1000, id, 1, 2, "r", &result));
    EXPECT_EQ(result, 3);
    EXPECT_FALSE(tdn_utils_dylib_start(0, id + 1000, 1, 2, "go", &result));
    EXPECT_TRUE(tdn_utils_dylib_unload(0, id));
}

TEST_F(DemoLibraryTest, ScriptsDriveDemoLibraries) {
    const std::string code = "local id = td_utils.dylib_load('" + kDemo +
                             "')"
                             " local r = {id ~= 0 and 1 or 0, td_utils.dylib_start(id, 2, 3, 'go'),"
                             " td_utils.dylib_frame(id, 0.5, 'f'), td_utils.dylib_resize(id, 4, 5, 'r'),"
                             " td_utils.dylib_set_message(id, 'abc'), td_utils.dylib_get_message(id),"
                             " td_utils.dylib_stop(id, 's')}"
                             " td_utils.dylib_unload(id)"
                             " r[#r + 1] = td_utils.dylib_get_message(id) == '' and 1 or 0"
                             " r[#r + 1] = td_utils.dylib_load(12)"
                             " return table.concat(r, ',')";
    // In order: a non-zero id, 2 * 1000 + 3, 0.5 * 1000, 4 + 5, the length of "abc", the message
    // and the stop code 7. The final 1 shows that the message is empty after the unload, and the 0
    // that a number is not taken as a path.
    EXPECT_EQ(eval(code), "1,2003,500,9,3,abc,7,1,0");
    EXPECT_FALSE(is_loaded(kDemo));
}

TEST_F(DemoLibraryTest, DataLibraryScriptRunsAndTheLibraryIsReleased) {
    ASSERT_TRUE(tdn_utils_exe_lua_script_dynlib(0, kData.c_str(), true, "script"));
    EXPECT_EQ(eval("return data_value"), "42");
    EXPECT_FALSE(is_loaded(kData));

    // Relative names are joined to the demo directory.
    ASSERT_EQ(run("data_value = nil"), "");
    kernel().app_data->demo_dir = kLibs + "/";
    ASSERT_TRUE(tdn_utils_exe_lua_script_dynlib(0, "tdn_data_library.so", false, "script"));
    EXPECT_EQ(eval("return data_value"), "42");
    ASSERT_EQ(run("data_value = nil td_utils.exe_lua_script_dynlib('tdn_data_library.so', 0, 'script')"), "");
    EXPECT_EQ(eval("return data_value"), "42");

    struct Case {
        const char* library;
        bool absolute;
        const char* name;
    };
    // In order: a block of size 0, an unknown block, a script with a syntax error, a library
    // without data_get_buffer, a bare name marked absolute, a null library, a null block name and
    // a file that does not exist.
    const Case failures[] = {
        {"tdn_data_library.so", false, "empty"},
        {"tdn_data_library.so", false, "none"},
        {"tdn_data_library.so", false, "broken"},
        {"tdn_data_library_no_buffer.so", false, "script"},
        {"tdn_data_library.so", true, "script"},  // an absolute flag keeps the bare name: not searched
        {nullptr, false, "script"},
        {"tdn_data_library.so", false, nullptr},
        {"missing.so", false, "script"},
    };
    for (const Case& c : failures) {
        EXPECT_FALSE(tdn_utils_exe_lua_script_dynlib(0, c.library, c.absolute, c.name))
            << (c.library ? c.library : "(null)") << " " << (c.name ? c.name : "(null)");
    }
    // The failing runs must release their library as well, including those that stopped after it
    // was loaded.
    EXPECT_FALSE(is_loaded(kData));
    EXPECT_FALSE(is_loaded(kDataNoBuffer));
    EXPECT_FALSE(
        tdn_utils_exe_lua_script_dynlib(static_cast<int>(window->id) + 1000, kData.c_str(), true, "script"));
}

}  // namespace
