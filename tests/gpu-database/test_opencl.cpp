// OpenCL information on this machine's ICDs (pocl's CPU device), against what clinfo reports; the
// script entries' arguments and results on the recording fake; and every call without a plugin.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "lua-libs/lua_results.h"
#include "tdc/compute_layer.h"
#include "tdn/compute_layer.h"

// Checks the tdn_compute_layer_* functions and the td_opencl script entries in three settings.
// With the real plugin registered, its answers are compared with a second reading of the same
// platforms, parsed from clinfo's raw output into nested key/value maps. With no plugin
// registered, the functions must return false and leave their outputs alone, while scripts still
// get zeros and empty strings. With the recording fake, the journal shows what each script
// argument has become by the time it reaches the plugin.
TDN_RECORDING_PLUGIN_OF(OpenCL)

namespace {

struct ClinfoDevice {
    std::map<std::string, std::string> values;
};
struct ClinfoPlatform {
    std::map<std::string, std::string> values;
    std::vector<ClinfoDevice> devices;
};

// Collects the command's standard output. A pipe that can't be opened gives an empty string and
// the exit status is dropped, so the caller sees a failed command as missing text.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

// clinfo --raw: the platform section's "KEY  value" lines, then "[SUFFIX/d]  KEY  value" per device.
std::vector<ClinfoPlatform> clinfo_platforms() {
    std::vector<ClinfoPlatform> platforms;
    // Device lines name their platform by suffix, not by number. A suffix's position in this list,
    // in order of first appearance, is taken as the platform's index, so the device sections must
    // come in the same order as the platform sections.
    std::vector<std::string> suffixes;
    // Groups: 2 the suffix, 3 the device number or "*", 4 the key, 5 the value without surrounding
    // blanks. "[ABC/0] CL_DEVICE_TYPE CL_DEVICE_TYPE_CPU" gives "ABC", "0", "CL_DEVICE_TYPE" and
    // "CL_DEVICE_TYPE_CPU". Group 1 is unmatched on platform lines, and a blank line fails the
    // whole match.
    const std::regex line_re(R"(^\s*(\[([^/\]]+)/([^\]]+)\])?\s*(\S+)\s*(.*?)\s*$)");
    const std::string text = run(std::string(TDN_CLINFO) + " --raw 2>/dev/null");
    size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline makes find return npos. The clamp to the text's size keeps
        // the end valid, and the next start then lies past the size and ends the loop.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        std::smatch m;
        if (!std::regex_match(line, m, line_re)) continue;
        const std::string key = m[4], value = m[5];
        if (!m[1].matched) {
            // The name key opens a new platform, so keys ahead of the first one are dropped.
            // emplace keeps the first value when a key repeats.
            if (key == "CL_PLATFORM_NAME") platforms.emplace_back();
            if (!platforms.empty()) platforms.back().values.emplace(key, value);
            continue;
        }
        const std::string suffix = m[2], which = m[3];
        size_t p = 0;
        while (p < suffixes.size() && suffixes[p] != suffix) ++p;
        if (p == suffixes.size()) suffixes.push_back(suffix);
        // The suffix is recorded before this test, so a "*" line still claims its platform's
        // position. "*" has to be skipped here because stoul throws on it.
        if (p >= platforms.size() || which == "*") continue;
        const size_t d = std::stoul(which);
        // Grows the list to fit the number read: a first line for device 1 makes two entries, the
        // first left empty until its own lines arrive.
        if (platforms[p].devices.size() <= d) platforms[p].devices.resize(d + 1);
        platforms[p].devices[d].values.emplace(key, value);
    }
    return platforms;
}

// The text buffers below hold 128 bytes, which is 127 characters and the terminator. A
// 200-character name from clinfo is therefore compared by its first 127.
std::string cut127(const std::string& s) { return s.substr(0, 127); }

class OpenClTest : public test_fakes::PluginEngineTest<tdc::ComputeLayerPlugin> {
protected:
    // Outlives the plugins made from it, which the tear-down unloads.
    test_fakes::PluginScript script;
};

TEST_F(OpenClTest, PlatformsAndDevicesAreThoseClinfoReports) {
    const std::vector<ClinfoPlatform> expected = clinfo_platforms();
    // Stops here on an empty list, because the loop below would then check nothing and expected[0]
    // is read near the end.
    ASSERT_FALSE(expected.empty()) << "clinfo lists no platform: pocl-opencl-icd is needed";
    ASSERT_TRUE(engine.register_plugin_filename("OpenCL", TDN_OPENCL_PLUGIN));
    unsigned int count = 99;
    ASSERT_TRUE(tdn_compute_layer_get_num_platforms(&count));
    // Fatal on a mismatch, since the loop uses count to index expected.
    ASSERT_EQ(count, expected.size());
    bool cpu_seen = false;
    for (unsigned p = 0; p < count; ++p) {
        const ClinfoPlatform& want = expected[p];
        char vendor[128], name[128], version[128];
        ASSERT_TRUE(tdn_compute_layer_get_platform_info(p, vendor, name, version));
        // The std::string side makes this a comparison of contents, not of array addresses. at()
        // throws when clinfo gave no such key, which fails the test instead of comparing with an
        // empty value.
        EXPECT_EQ(name, cut127(want.values.at("CL_PLATFORM_NAME")));
        EXPECT_EQ(vendor, cut127(want.values.at("CL_PLATFORM_VENDOR")));
        EXPECT_EQ(version, cut127(want.values.at("CL_PLATFORM_VERSION")));
        unsigned int devices = 0;
        ASSERT_TRUE(tdn_compute_layer_get_num_devices(p, &devices));
        ASSERT_EQ(devices, want.devices.size());
        for (unsigned d = 0; d < devices; ++d) {
            const auto& v = want.devices[d].values;
            char dv[128], dn[128], dver[128], drv[128];
            ASSERT_TRUE(tdn_compute_layer_get_device_info(p, d, dv, dn, dver, drv));
            EXPECT_EQ(dv, cut127(v.at("CL_DEVICE_VENDOR")));
            EXPECT_EQ(dn, cut127(v.at("CL_DEVICE_NAME")));
            EXPECT_EQ(dver, cut127(v.at("CL_DEVICE_VERSION")));
            EXPECT_EQ(drv, cut127(v.at("CL_DRIVER_VERSION")));
            unsigned int units = 0, clock = 0, group = 0;
            ASSERT_TRUE(tdn_compute_layer_get_device_compute_units_info(p, d, &units, &clock, &group));
            EXPECT_EQ(std::to_string(units), v.at("CL_DEVICE_MAX_COMPUTE_UNITS"));
            EXPECT_EQ(std::to_string(clock), v.at("CL_DEVICE_MAX_CLOCK_FREQUENCY"));
            EXPECT_EQ(std::to_string(group), v.at("CL_DEVICE_MAX_WORK_GROUP_SIZE"));
            int type = -1;
            ASSERT_TRUE(tdn_compute_layer_get_device_type(p, d, &type));
            // Only CPU devices have their type checked, so other ICDs on the machine don't matter.
            // cpu_seen makes sure that the check ran at least once.
            if (v.at("CL_DEVICE_TYPE") == "CL_DEVICE_TYPE_CPU") {
                EXPECT_EQ(type, 2);
                cpu_seen = true;
            }
        }
        // Indices past the counts leave every output as it was.
        char untouched[128];
        std::memset(untouched, 'u', sizeof(untouched));
        unsigned int still = 7;
        int type = 7;
        // True although the index is one past the last device: the result doesn't tell whether the
        // index exists, only the outputs do.
        EXPECT_TRUE(
            tdn_compute_layer_get_device_info(p, devices, untouched, untouched, untouched, untouched));
        EXPECT_TRUE(tdn_compute_layer_get_device_type(p, devices, &type));
        // The largest unsigned index, where adding one would wrap to 0.
        EXPECT_TRUE(tdn_compute_layer_get_device_compute_units_info(p, 0xFFFFFFFFu, &still, &still, &still));
        EXPECT_EQ(untouched[0], 'u');
        EXPECT_EQ(type, 0);  // the type's local starts at 0 and is copied out
        EXPECT_EQ(still, 7u);
    }
    EXPECT_TRUE(cpu_seen) << "pocl's CPU device";
    char untouched[128];
    std::memset(untouched, 'u', sizeof(untouched));
    unsigned int devices = 5;
    EXPECT_TRUE(tdn_compute_layer_get_platform_info(count, untouched, untouched, untouched));
    EXPECT_TRUE(tdn_compute_layer_get_num_devices(count, &devices));
    EXPECT_EQ(untouched[0], 'u');
    EXPECT_EQ(devices, 5u);

    // The script entries read the same plugin; -1 is past every index.
    auto L = tdn::test::lua_with_libraries();
    // results() gives each returned value as "type:value", separated by blanks, so both the number
    // of values and their Lua types are checked.
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_num_platforms()"),
              "integer:" + std::to_string(count));
    const auto& d0 = expected[0].devices.at(0).values;
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_device_info(0, 0)"),
              "string:" + cut127(d0.at("CL_DEVICE_VENDOR")) + " string:" + cut127(d0.at("CL_DEVICE_NAME")) +
                  " string:" + cut127(d0.at("CL_DEVICE_VERSION")) +
                  " string:" + cut127(d0.at("CL_DRIVER_VERSION")));
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_platform_info(-1)"), "string: string: string:");
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_device_compute_units_info(0, -1)"),
              "integer:0 integer:0 integer:0");
}

// The outputs start at 3 and "kept", so a write by a failing call would show. Scripts get as many
// values as on success, each zero or empty, and never see the failure itself.
TEST_F(OpenClTest, WithoutAPluginFileEveryCallIsFalseAndScriptsGetZeros) {
    unsigned int count = 3;
    char text[128] = "kept";
    EXPECT_FALSE(tdn_compute_layer_get_num_platforms(&count));
    EXPECT_FALSE(tdn_compute_layer_get_platform_info(0, text, text, text));
    EXPECT_FALSE(tdn_compute_layer_get_num_devices(0, &count));
    EXPECT_FALSE(tdn_compute_layer_get_device_info(0, 0, text, text, text, text));
    int type = 3;
    EXPECT_FALSE(tdn_compute_layer_get_device_type(0, 0, &type));
    EXPECT_FALSE(tdn_compute_layer_get_device_compute_units_info(0, 0, &count, &count, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(type, 3);
    EXPECT_STREQ(text, "kept");
    auto L = tdn::test::lua_with_libraries();
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_device_info(0, 0)"),
              "string: string: string: string:");
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_device_compute_units_info(0, 0)"),
              "integer:0 integer:0 integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_num_platforms()"), "integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_opencl.get_device_type(0, 0)"), "integer:0");
}

TEST_F(OpenClTest, ArgumentsReachThePluginAsTheScriptGaveThem) {
    // The factory offers the fake under a file name without a file on disk. It uses the fixture's
    // script, so the answers set there reach the plugin.
    tdc::PluginFiles::add("OpenCL.so",
                          [&] { return new test_fakes::RecordingPlugin<tdc::ComputeLayerPlugin>(script); });
    ASSERT_TRUE(engine.register_plugin_filename("OpenCL", "OpenCL.so"));
    // A null count still reaches the plugin, with the local.
    EXPECT_TRUE(tdn_compute_layer_get_num_platforms(nullptr));
    // In the journal, braces hold the value behind a pointer as it was on entry. {0} here is the
    // local that stands in for the caller's null.
    EXPECT_EQ(last_call(), "get_num_platforms {0}");
    EXPECT_TRUE(tdn_compute_layer_get_device_type(1, 2, nullptr));
    EXPECT_EQ(last_call(), "get_device_type 1 2 {0}");
    // A negative output shows that the type stays signed up to the script. The journal row still
    // has {0}, the value before the fake wrote -3.
    script.outputs("get_device_type", {-3});
    auto L = tdn::test::lua_with_libraries();
    struct Case {
        const char* call;
        const char* journal;
        const char* pushed;
    };
    // Numbers lose their fraction toward zero: 1.9 arrives as 1 and -0.5 as 0. -1 wraps to
    // 4294967295, the string '3' becomes 3 and nil becomes 0.
    const Case cases[] = {
        {"td_opencl.get_platform_info(1.9)", "get_platform_info 1 \"\" \"\" \"\"", "string: string: string:"},
        {"td_opencl.get_num_devices(-1)", "get_num_devices 4294967295 {0}", "integer:0"},
        {"td_opencl.get_device_info(2.7, -0.5)", "get_device_info 2 0 \"\" \"\" \"\" \"\"",
         "string: string: string: string:"},
        {"td_opencl.get_device_type(0, 1)", "get_device_type 0 1 {0}", "integer:-3"},
        {"td_opencl.get_device_compute_units_info('3', nil)", "get_device_compute_units_info 3 0 {0} {0} {0}",
         "integer:0 integer:0 integer:0"},
    };
    for (const Case& c : cases) {
        // The script has to run first, because last_call() then reads the entry that this very
        // call left.
        EXPECT_EQ(tdn::test::results(L.get(), c.call), c.pushed) << c.call;
        EXPECT_EQ(last_call(), c.journal) << c.call;
    }
}

}  // namespace
