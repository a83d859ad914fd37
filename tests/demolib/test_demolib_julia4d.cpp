// The Julia 4D fractal on the recording fake: the initialisation's checks and per-device textures,
// the kernel text from memory, a file and data libraries, the forwarders, and td_dl's readings.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demolib_fixture.h"
#include "lua-libs/lua_results.h"
#include "tdn/mesh.h"
#include "tdn/texture.h"

namespace demolib_test {
namespace {

using Calls = std::vector<std::string>;
// The fake only records this text, so the tests compare its characters and its length of 26 bytes.
constexpr const char* kKernel = "__kernel void julia4d() {}";

class Julia4d : public DemoLibTest {
protected:
    // One platform makes 0 the only valid platform index. The list's device count is left
    // unscripted and stays 0, which sends the init to ask for all devices, two here. The device
    // index 5 differs from the list positions 0 and 1, so a texture handed over by position would
    // not match device_textures().
    void SetUp() override {
        DemoLibTest::SetUp();
        script.answer("julia4d_cl_init", {1});
        script.answer("julia4d_init", {1});
        script.outputs("julia4d_get_num_cl_platforms", {1});
        script.outputs("julia4d_get_num_cl_devices", {2});
        script.outputs("julia4d_cl_device_indices_get_value", {5});
    }
    // With the weight of 100 the plugin is given 80, and the 1 before the texture shows up as true
    // in init_line().
    bool init(int texture, u64 platform = 0) {
        return tdn_demolib_julia4d_init_from_memory(0, platform, 32, 16, kKernel, std::strlen(kKernel), 1,
                                                    texture, 100.0f);
    }
    // The ids of the textures handed to devices, from the journal.
    std::vector<int> device_textures() {
        std::vector<int> ids;
        // The prefix stands for platform 0 and device 5 and is 39 characters long, so substr(39)
        // begins at the digits of the node id. Changing the prefix means changing that number too.
        for (const std::string& c : slot_calls())
            if (c.rfind("julia4d_set_cl_device_texture 0 5 node:", 0) == 0)
                ids.push_back(std::stoi(c.substr(39)));
        return ids;
    }
    // The line expected for init() on platform 0; the texture is either "null" or "node:" with its
    // id.
    std::string init_line(const std::string& texture) {
        return "julia4d_init ptr ptr 0 32 16 \"" + std::string(kKernel) + "\" " +
               std::to_string(std::strlen(kKernel)) + " true " + texture + " 80";
    }
};

TEST_F(Julia4d, AnEmptyDeviceListGetsEveryDeviceAndATextureEach) {
    ASSERT_TRUE(init(0));
    const std::vector<int> textures = device_textures();
    // Both devices read index 5 from the fake, so two lines with the same index are expected, each
    // with its own texture.
    ASSERT_EQ(textures.size(), 2u);
    for (int id : textures) {
        int w = 0, h = 0, d = 0;
        ASSERT_TRUE(tdn_texture_get_size(id, &w, &h, &d));
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 16);
    }
    // The opening calls show how an empty list is filled: its count reads 0, the platform reports
    // 2 devices, and the list is then set up for 2.
    const Calls c = slot_calls();
    const Calls head(c.begin(), c.begin() + 5);
    // The journal shows what each output held when the plugin was called: the counts start at 0.
    EXPECT_EQ(head, (Calls{"julia4d_cl_init", "julia4d_get_num_cl_platforms {0}",
                           "julia4d_cl_device_indices_get_count 0 {0}", "julia4d_get_num_cl_devices 0 {0}",
                           "julia4d_cl_device_indices_init 0 2"}));
    // The callbacks are set directly before julia4d_init, after the textures have been handed
    // over.
    EXPECT_EQ(c[c.size() - 2], "set_progress_callbacks ptr ptr null");
    EXPECT_EQ(c.back(), init_line("null"));
    // Of the weight of 100, 80 went to the plugin, which reports nothing here, so only the
    // remaining 20 shows.
    EXPECT_FLOAT_EQ(window->progress_bar_percent, 20.0f);
    EXPECT_STREQ(window->progress_bar_caption, "Julia4D - initializing...");
}

TEST_F(Julia4d, AGivenTextureIsPassedAndAMeshIsNone) {
    int texture = 0, mesh = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &texture, 8, 8, 3, false));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    ASSERT_TRUE(init(texture));
    // A given texture replaces the per-device ones, so none is made.
    EXPECT_TRUE(device_textures().empty());
    EXPECT_EQ(slot_calls().back(), init_line("node:" + std::to_string(texture)));
    // device_textures() reads the whole journal, so the first init's lines have to go before the
    // second is counted.
    clear();
    // The mesh id exists but is not a texture, and the init carries on as if 0 had been passed.
    ASSERT_TRUE(init(mesh));
    EXPECT_EQ(device_textures().size(), 2u);
    EXPECT_EQ(slot_calls().back(), init_line("null"));
}

TEST_F(Julia4d, ChecksBeforeAnyTexture) {
    // A platform index equal to the count: after slots 36 and 37, before any texture.
    EXPECT_FALSE(init(0, 1));
    // With one platform the index 1 is already out of range.
    EXPECT_EQ(slot_calls(), (Calls{"julia4d_cl_init", "julia4d_get_num_cl_platforms {0}"}));
    clear();
    script.answer("julia4d_cl_init", {0});
    EXPECT_FALSE(init(0));
    // A refusing julia4d_cl_init stops the init before the platforms are counted.
    EXPECT_EQ(slot_calls(), (Calls{"julia4d_cl_init"}));
    clear();
    // A null kernel, a length of 0 and a missing window are each refused before any slot is
    // called, even though the null kernel comes with a length of 5.
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_memory(0, 0, 32, 16, nullptr, 5, 0, 0, 1.0f));
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_memory(0, 0, 32, 16, kKernel, 0, 0, 0, 1.0f));
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_memory(7, 0, 32, 16, kKernel, 3, 0, 0, 1.0f));
    EXPECT_TRUE(slot_calls().empty());
    // A size of 2^64 - 1 from a script's -1: the texture creator refuses it and the init goes on.
    script.answer("julia4d_cl_init", {1});
    EXPECT_TRUE(tdn_demolib_julia4d_init_from_memory(0, 0, ~0ull, 0, kKernel, 3, 0, 0, 1.0f));
    // A refused texture does not fail the init; the devices are left without one.
    EXPECT_TRUE(device_textures().empty());
}

TEST_F(Julia4d, TheKernelFromAFile) {
    const std::filesystem::path dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "julia_files";
    std::filesystem::create_directories(dir);
    // Opening for writing truncates the file, so an empty.cl that an earlier run left enlarged by
    // the last step is back to zero bytes.
    std::ofstream(dir / "empty.cl").close();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // init reads it.
    std::ofstream(dir / "julia.cl") << kKernel;
    // The directory is given with its trailing slash, as file names are appended to it.
    ASSERT_TRUE(engine.set_demo_dir((dir.string() + "/").c_str()));
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_file(0, 0, 32, 16, "empty.cl", 0, 1, 0, 100.0f));
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_file(0, 0, 32, 16, "missing.cl", 0, 1, 0, 100.0f));
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_file(0, 0, 32, 16, nullptr, 0, 1, 0, 100.0f));
    // The file is read and checked before the plugin is loaded, so a bad file costs no load.
    EXPECT_EQ(loads, 0);  // the plugin was not even loaded
    EXPECT_TRUE(tdn_demolib_julia4d_init_from_file(0, 0, 32, 16, "julia.cl", 0, 1, 0, 100.0f));
    EXPECT_EQ(slot_calls().back(), init_line("null"));
    clear();
    // The 1 after the file name marks the path as absolute, so the demo directory is not put in
    // front.
    EXPECT_TRUE(tdn_demolib_julia4d_init_from_file(0, 0, 32, 16, (dir / "julia.cl").string().c_str(), 1, 1, 0,
                                                   100.0f));
    EXPECT_EQ(slot_calls().back(), init_line("null"));
    // A file past the 16 MiB limit is refused before it is read.
    std::filesystem::resize_file(dir / "empty.cl", (16u << 20) + 1);
    // The file now has 16,777,217 bytes, one more than the limit.
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_file(0, 0, 32, 16, "empty.cl", 0, 1, 0, 100.0f));
}

TEST_F(Julia4d, DataLibrariesAreReleasedOnlyWithoutTheirFunctions) {
    ASSERT_TRUE(engine.set_demo_dir(TDN_DATA_LIBRARY_DIR "/"));
    struct Case {
        const char* file;
        bool answer;
        // Whether the library is still in the process after the call. A failed init does not
        // settle this: of the two failing cases one library is released and the other stays.
        bool kept;
    };
    const Case cases[] = {
        {"tdn_kernel_library_complete.so", true, true},
        {"tdn_kernel_library_no_buffer.so", false, false},
        {"tdn_kernel_library_empty.so", false, true},
    };
    for (const Case& c : cases) {
        clear();
        EXPECT_EQ(tdn_demolib_julia4d_init_from_dynlib(0, 0, 32, 16, c.file, false, "julia4d", 1, 0, 100.0f),
                  c.answer)
            << c.file;
        const std::string path = std::string(TDN_DATA_LIBRARY_DIR) + "/" + c.file;
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so the question does
        // not load it. A handle that is returned adds a reference, which the dlclose below gives
        // back.
        void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still != nullptr, c.kept) << c.file;
        if (still) dlclose(still);
        // The failing cases are skipped because back() on an empty journal would be undefined.
        if (c.answer) {
            EXPECT_EQ(slot_calls().back(), init_line("null")) << c.file;
        }
    }
    EXPECT_FALSE(
        tdn_demolib_julia4d_init_from_dynlib(0, 0, 32, 16, "missing.so", false, "julia4d", 1, 0, 1.0f));
    // The library itself is the one that worked above, so the null name alone causes the refusal.
    EXPECT_FALSE(tdn_demolib_julia4d_init_from_dynlib(0, 0, 32, 16, "tdn_kernel_library_complete.so", false,
                                                      nullptr, 1, 0, 1.0f));
}

TEST_F(Julia4d, TheForwardersNeedALoadedPlugin) {
    // The 9 is a marker: a refused call must leave the output as it was.
    u64 count = 9;
    float values[4] = {1, 2, 3, 4};
    EXPECT_FALSE(tdn_demolib_julia4d_get_num_cl_platforms(0, &count));
    EXPECT_FALSE(tdn_demolib_julia4d_update_mu_params(values));
    EXPECT_FALSE(tdn_demolib_julia4d_cleanup(0));
    EXPECT_FALSE(tdn_demolib_julia4d_compute(0, 1.0f, 0));
    // Unlike the init, the forwarders do not load the plugin on demand.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(count, 9u);
    ASSERT_TRUE(init(0));
    clear();
    // These two return the plugin's answer, so it has to be 1 for them to succeed;
    // julia4d_cl_device_indices_set_value is left unscripted and returns false.
    script.answer("julia4d_compute", {1});
    script.answer("julia4d_get_num_cl_platforms", {1});
    // No window 42 exists, yet the call succeeds: this forwarder does not depend on the window.
    // The journal shows the caller's 9 going in, and the scripted 1 comes out.
    EXPECT_TRUE(tdn_demolib_julia4d_get_num_cl_platforms(42, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(tdn_demolib_julia4d_update_device_params(3, values, 0.5f));
    // Each argument is read as three floats, so values + 1 covers 2, 3, 4 and ends at the array's
    // last element.
    EXPECT_TRUE(tdn_demolib_julia4d_update_camera_params(values, values + 1));
    // The 2 reaches the plugin as true.
    EXPECT_TRUE(tdn_demolib_julia4d_update_global_params(4, 2));
    EXPECT_TRUE(tdn_demolib_julia4d_update_render_params(1, 2, 3, 4, 0.5f, 6));
    EXPECT_TRUE(tdn_demolib_julia4d_set_current_cl_platform(2));
    EXPECT_FALSE(tdn_demolib_julia4d_cl_device_indices_set_value(0, 1, 2, 3));  // the plugin's answer
    EXPECT_TRUE(tdn_demolib_julia4d_compute(0, 0.5f, 0));
    EXPECT_TRUE(tdn_demolib_julia4d_cleanup(0));
    EXPECT_EQ(slot_calls(),
              (Calls{"julia4d_get_num_cl_platforms {9}", "julia4d_update_device_params 3 {1,2,3,4} 0.5",
                     "julia4d_update_camera_params {1,2,3} {2,3,4}", "julia4d_update_global_params 4 true",
                     "julia4d_update_render_params 1 2 3 4 0.5 6", "julia4d_set_current_cl_platform 2",
                     "julia4d_cl_device_indices_set_value 1 2 3", "julia4d_compute ptr 0.5 null",
                     "julia4d_cleanup ptr"}));
}

TEST_F(Julia4d, ScriptEntriesPushZerosWithoutThePluginAndReadTheirArguments) {
    auto L = tdn::test::lua_with_libraries();
    // Without the plugin the readers still push their full number of results, an empty string or
    // zeros, while the updates push nothing.
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_get_cl_platform_name(0)"), "string:");
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_get_num_cl_platforms()"), "integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_get_cl_device_config(0, 0)"), "integer:0 integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_update_mu_params(1, 2, 3, 4)"), "");
    EXPECT_EQ(loads, 0);
    // A zero byte ends the kernel text; 1.9 reads platform 1 (of two here).
    script.outputs("julia4d_get_num_cl_platforms", {2});
    EXPECT_EQ(
        tdn::test::results(L.get(), "td_dl.julia4d_init_from_memory(1.9, 32, 16, 'ab\\0cd', 1, 0, 100)"),
        "integer:1");
    // The script's string has five bytes, but the text stops at the zero byte, so the plugin
    // receives "ab" with length 2.
    EXPECT_EQ(slot_calls().back(), "julia4d_init ptr ptr 1 32 16 \"ab\" 2 true null 80");
    clear();
    script.outputs("julia4d_get_cl_device_config", {7, 8});
    // The -1 wraps to 2^64 - 1 and is passed on without a range check. Both outputs hold 0 when
    // the plugin is called and return as 7 and 8.
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_get_cl_device_config(1.9, -1)"),
              "integer:7 integer:8");
    // Six separate numbers are gathered into two groups of three.
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_update_camera_params(1, 2, 3, 4, 5, 6)"), "");
    EXPECT_EQ(tdn::test::results(L.get(), "td_dl.julia4d_cleanup()"), "");
    EXPECT_EQ(slot_calls(), (Calls{"julia4d_get_cl_device_config 1 18446744073709551615 {0} {0}",
                                   "julia4d_update_camera_params {1,2,3} {4,5,6}", "julia4d_cleanup ptr"}));
}

}  // namespace
}  // namespace demolib_test
