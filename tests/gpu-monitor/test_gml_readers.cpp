// The GPU-monitoring readers over the fixture's cards: the vendor rules, the sensor maps, the NVML
// units, the named tables, the text limits and bad input.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gpu_monitor_fixture.h"

namespace {

using gpumon_test::FixtureCards;
using gpumon_test::Record;

// Loads the plugin before each test, so a false answer here comes from the reader's own rules.
// Tests change the cards or the script after that, and the next call sees the change.
class ReaderTest : public gpumon_test::FakeTest {
protected:
    void SetUp() override {
        FakeTest::SetUp();
        // After the base's SetUp, which prepares the engine and the script that the load needs.
        load();
    }
};

// Put into an output before a call. If it is still there afterwards, the reader did not write; the
// fixture gives neither this number nor the one below for the outputs checked against them.
constexpr u64 kUntouched = 99;
constexpr float kUntouchedF = -7.0f;

// For the kNvidia card the used memory is the total less what is available: 8192 - 6000 = 2192.
// The kAmd card reports its own figures, and a used figure of -5 comes out as 2^64 - 5, because a
// signed value is widened to 64 bits.
TEST_F(ReaderTest, VramUsageFollowsTheVendor) {
    struct Case {
        u64 gpu;
        bool ok;
        u64 total, used;
    };
    const Case cases[] = {
        {FixtureCards::kNvidia, true, 8192, 2192},
        {FixtureCards::kAmd, true, 24560,
         static_cast<u64>(-5)},                             // its own figures, the used one sign-extended
        {FixtureCards::kAmdPlain, true, 2048, kUntouched},  // no own figures: the total only
        {FixtureCards::kOther, false, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        // Set afresh for each card, so a value written for one cannot pass for the next.
        u64 total = kUntouched, used = kUntouched;
        EXPECT_EQ(tdn_gml_get_vram_usage(c.gpu, &total, &used), c.ok) << c.gpu;
        EXPECT_EQ(total, c.total) << c.gpu;
        EXPECT_EQ(used, c.used) << c.gpu;
    }
    // Intel and the fourth vendor take the NVIDIA rule.
    for (u64 vendor : {tdc::kGpuVendorIntel, tdc::kGpuVendorMooreThreads}) {
        // The same card was refused above under its own vendor id; only the id decides. With 100
        // available, a used figure of 412 follows from a total of 512.
        cards.gpus[FixtureCards::kOther].vendor_id = vendor;
        cards.gpus[FixtureCards::kOther].memory_available = 100;
        u64 total = 0, used = 0;
        EXPECT_TRUE(tdn_gml_get_vram_usage(FixtureCards::kOther, &total, &used)) << vendor;
        EXPECT_EQ(used, 412u) << vendor;
    }
}

// Each export picks its own sensors from one numbered list, and the fixture's values give the
// number away. On the kAmd card 60, 62, 63, 64 are the sensors 0, 2, 3 and 4, while 60, 61, 62, 68
// are 0, 1, 2 and 8.
TEST_F(ReaderTest, TemperatureMapsAndTheAmdPowerOrder) {
    // The AMD card's temperature i reads 60 + i, the NVIDIA card's 40 + i.
    float t[4] = {kUntouchedF, kUntouchedF, kUntouchedF, kUntouchedF};
    ASSERT_TRUE(tdn_gml_get_temperatures(FixtureCards::kAmd, t, t + 1, t + 2, t + 3));
    EXPECT_EQ(std::vector<float>(t, t + 4), (std::vector<float>{60, 62, 63, 64}));
    ASSERT_TRUE(tdn_gml_get_gpu_temperatures(FixtureCards::kAmd, t, t + 1, t + 2, t + 3));
    EXPECT_EQ(std::vector<float>(t, t + 4), (std::vector<float>{60, 61, 62, 68}));
    // The call above left 68 in the last place. It is reset so that the next check can tell that
    // the kNvidia card's fourth output is not written.
    t[3] = kUntouchedF;
    ASSERT_TRUE(tdn_gml_get_gpu_temperatures(FixtureCards::kNvidia, t, t + 1, t + 2, t + 3));
    EXPECT_EQ(std::vector<float>(t, t + 4), (std::vector<float>{40, 41, 42, kUntouchedF}));
    ASSERT_TRUE(tdn_gml_amd_rdna_get_temperatures(FixtureCards::kAmd, t, t + 1, t + 2));
    EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{60, 62, 65}));
    ASSERT_TRUE(tdn_gml_amd_rdna_get_temperatures2(FixtureCards::kAmd, t, t + 1));
    EXPECT_EQ(std::vector<float>(t, t + 2), (std::vector<float>{66, 67}));
    // The order of the outputs is 200, 100, 300 and not ascending. A caller that wants the 100 has
    // to take the second output.
    ASSERT_TRUE(tdn_gml_amd_rdna_get_power(FixtureCards::kAmd, t, t + 1, t + 2));
    EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{200, 100, 300}));
    // Optional outputs are skipped; the power's three are required.
    EXPECT_TRUE(tdn_gml_get_temperatures(FixtureCards::kAmd, nullptr, nullptr, nullptr, t));
    // t was passed as the fourth output, so its first element now holds sensor 4, which is 60 + 4.
    EXPECT_EQ(t[0], 64.0f);
    EXPECT_FALSE(tdn_gml_amd_rdna_get_power(FixtureCards::kAmd, t, nullptr, t + 2));
}

// The NVML readers index a list of their own. It has one entry in the fixture, so index 1 is a
// valid card for the tdn_gml readers and still has no record here.
TEST_F(ReaderTest, NvmlPowerIsInWholeWattsAndLimitsInWatts) {
    float watts = kUntouchedF, value = kUntouchedF;
    ASSERT_TRUE(tdn_nvml_gpu_get_current_power(0, &watts, &value));
    EXPECT_EQ(watts, 123.0f);
    EXPECT_EQ(value, 7.5f);
    // This value marks a power that is not known. The call still answers true and leaves the
    // output alone, so a caller has to preset it to be able to tell.
    cards.nvml[0].nvml_power_mw = tdc::kGpuMonitorNoPower;
    // Needed because watts still holds the 123 from the first call.
    watts = kUntouchedF;
    ASSERT_TRUE(tdn_nvml_gpu_get_current_power(0, &watts, nullptr));
    EXPECT_EQ(watts, kUntouchedF);
    float limit = 0, min = 0, max = 0;
    ASSERT_TRUE(tdn_nvml_gpu_get_power_management_limits(0, &limit, &min, &max));
    EXPECT_EQ(std::vector<float>({limit, min, max}), (std::vector<float>{450, 150, 600}));
    ASSERT_TRUE(tdn_nvml_gpu_get_enforced_power_limit(0, &limit));
    EXPECT_EQ(limit, 450.0f);
    // A GPU not in the list: these three answer true and write nothing, the others false.
    char name[128] = "kept";
    // The three still hold 450, 150 and 600 from the calls above, which would hide whether the
    // next ones write.
    limit = min = max = kUntouchedF;
    EXPECT_TRUE(tdn_nvml_gpu_get_name(1, name));
    EXPECT_STREQ(name, "kept");
    EXPECT_TRUE(tdn_nvml_gpu_get_enforced_power_limit(1, &limit));
    EXPECT_TRUE(tdn_nvml_gpu_get_power_management_limits(1, &limit, &min, &max));
    EXPECT_EQ(limit, kUntouchedF);
    EXPECT_FALSE(tdn_nvml_gpu_get_current_power(1, &watts, &value));
    // The version goes out through one pointer as two ints, major first, so the caller's array
    // needs room for both.
    int cc[2] = {0, 0};
    ASSERT_TRUE(tdn_nvml_gpu_get_cuda_compute_capability(0, cc));
    EXPECT_EQ(cc[0], 8);
    EXPECT_EQ(cc[1], 9);
    float th[3];
    ASSERT_TRUE(tdn_nvml_gpu_get_temperature_thresholds(0, th, th + 1, th + 2));
    EXPECT_EQ(th[0], -5.0f);
    u32 tx = 0, rx = 0;
    ASSERT_TRUE(tdn_nvml_gpu_get_pcie_throughput(0, &tx, &rx));
    EXPECT_EQ(tx, 11u);
    EXPECT_EQ(rx, 22u);
    // The throughput is asked of the plugin when the export is called, not read from the record.
    // Making that plugin call answer 0 therefore turns the export's answer to false.
    script.answer("nvml_gpu_query_pcie_throughput", {0});
    // Leaves only the next call in the journal, which is then compared as a whole.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_nvml_gpu_get_pcie_throughput(0, &tx, &rx));
    EXPECT_EQ(calls(), std::vector<std::string>{"nvml_gpu_query_pcie_throughput 0"});
}

// The valid indexes are 0 to 5. Index 6 is refused with a warning, and both the value and the name
// keep what they held before.
TEST_F(ReaderTest, LimitingPoliciesByIndexAndName) {
    int value = 0;
    char name[128] = {};
    ASSERT_TRUE(tdn_gml_get_limiting_policy(0, 5, &value, name));
    EXPECT_EQ(value, 7);
    EXPECT_STREQ(name, "boost_sync");
    ASSERT_TRUE(tdn_gml_get_limiting_policy(0, 0, &value, name));
    EXPECT_STREQ(name, "power");
    // Replaces the value read for index 0, so that the 3 seen after the refused call proves
    // nothing was written.
    value = 3;
    EXPECT_FALSE(tdn_gml_get_limiting_policy(0, 6, &value, name));
    EXPECT_EQ(value, 3);
    EXPECT_STREQ(name, "power");
    EXPECT_TRUE(warned("limiting policy 6"));
}

TEST_F(ReaderTest, ArchitectureKeysAndTheirExtension) {
    struct Case {
        const char* key;
        bool ok;
        u64 value;
    };
    // Keys match only as a whole and in the same case, so "core" and "CORES" are refused like an
    // empty or null key. The widening depends on the field's type: a signed -1 becomes 2^64 - 1,
    // while the unsigned 0xFFFFFFFF stays 4294967295. A known key whose figure is 0 still answers
    // true.
    const Case cases[] = {
        {"cores", true, 16384},
        {"cores-db", true, ~0ull},  // -1, sign-extended
        {"rops", true, 176},
        {"rops-db", true, 176},
        {"tmus", true, 512},
        {"eus", true, 0xFFFFFFFFull},  // unsigned: zero-extended
        {"xe-cores", true, 0},
        {"rt-cores", true, 128},
        {"nv_shader_pipe_count", true, 0},
        {"nv_shader_subpipe_count", true, 0},
        {"nv_memory_partition_count", true, 0},
        {"nv_tpc_count", true, 0},
        {"nv_tpc_mask", true, 0},
        {"nv_sm_count", true, 128},
        {"nv_sp_count", true, 0},
        {"CORES", false, kUntouched},
        {"core", false, kUntouched},
        {"", false, kUntouched},
        {nullptr, false, kUntouched},
    };
    for (const Case& c : cases) {
        u64 value = kUntouched;
        // The message puts a word in place of the null key, which is not a text that can be
        // printed.
        EXPECT_EQ(tdn_gml_get_gpu_arch_data_u32(0, c.key, &value), c.ok) << (c.key ? c.key : "null");
        EXPECT_EQ(value, c.value) << (c.key ? c.key : "null");
    }
    EXPECT_FALSE(tdn_gml_get_gpu_arch_data_u32(0, "cores", nullptr));
    u64 cores = 0, tmus = 0, rops = 0;
    // The same sign extension holds for the config reader: -2 in the record arrives as 2^64 - 2.
    cards.gpus[0].cores = -2;
    ASSERT_TRUE(tdn_gml_get_gpu_config(0, &cores, &tmus, &rops));
    EXPECT_EQ(cores, static_cast<u64>(-2));
}

// The text is the name, a space and the version; without a version it is the record's full driver
// text; without that either, nothing is written. The steps below take these away one at a time
// from the same record, so their order matters.
TEST_F(ReaderTest, DriverTextRule) {
    Record& d = cards.gpus[0];
    char text[128];
    std::memset(text, 'x', sizeof text);
    // Gives the filled buffer an end, so that the string comparison stops inside it whatever the
    // reader wrote.
    text[127] = 0;
    ASSERT_TRUE(tdn_gml_get_gpu_driver(0, text));
    EXPECT_STREQ(text, "nvidia 535.1");
    // No version: the full text, also as the second driver text.
    d.driver_version = "";
    ASSERT_TRUE(tdn_gml_get_gpu_driver(0, text));
    EXPECT_STREQ(text, "NVIDIA 535.1 full");
    char name[128], version[128], info[128];
    // The three-text form falls back in its version output only; the name stays "nvidia" there.
    ASSERT_TRUE(tdn_gml_get_gpu_driver_v3(0, name, version, info));
    EXPECT_STREQ(name, "nvidia");
    EXPECT_STREQ(version, "NVIDIA 535.1 full");
    EXPECT_STREQ(info, "info");
    // Neither: nothing written, still true.
    gpumon_test::set_text(d.driver, "");
    // The driver name is still set at this point. On its own it is not used, so the text keeps
    // what it held.
    std::strcpy(text, "kept");
    ASSERT_TRUE(tdn_gml_get_gpu_driver(0, text));
    EXPECT_STREQ(text, "kept");
    // Name and version together longer than the limit: cut at 127 and terminated.
    const std::string long_name(100, 'n'), long_version(100, 'v');
    // The record takes pointers into these two strings, so they must outlive the call below.
    d.driver_name = long_name.c_str();
    d.driver_version = long_version.c_str();
    ASSERT_TRUE(tdn_gml_get_gpu_driver(0, text));
    // The joined text would be 100 + 1 + 100 = 201 characters. The 127 that remain are the 100 of
    // the name, the space and 26 of the version.
    EXPECT_EQ(std::string(text), (long_name + " " + long_version).substr(0, 127));
}

// The shift by ten divides by 1024 and drops the rest, so 2097151 kilobytes, one short of 2048
// megabytes, would read 2047. The total memory and the speed come from other plugin calls.
TEST_F(ReaderTest, AvailableMemoryIsTheKilobytesShiftedByTen) {
    u64 mb = 0;
    ASSERT_TRUE(tdn_gml_get_cpu_mem_available_size_mb(&mb));
    EXPECT_EQ(mb, 2047u);
    ASSERT_TRUE(tdn_gml_get_cpu_mem_size_mb(&mb));
    EXPECT_EQ(mb, 16384u);
    ASSERT_TRUE(tdn_gml_get_cpu_speed_mhz(&mb));
    EXPECT_EQ(mb, 3200u);
    char text[128];
    ASSERT_TRUE(tdn_gml_get_cpu_name(text));
    EXPECT_STREQ(text, "Fixture CPU @ 3.2GHz");
    // A null output is accepted here, unlike in the GPU name readers, which answer false for it.
    EXPECT_TRUE(tdn_gml_get_cpu_name(nullptr));
    // The plugin giving no name is no failure either: the export answers true and leaves the text
    // as it was. A caller therefore has to preset its buffer.
    script.answer_pointer("get_cpu_name", nullptr);
    std::strcpy(text, "kept");
    EXPECT_TRUE(tdn_gml_get_cpu_name(text));
    EXPECT_STREQ(text, "kept");
}

// A buffer of 'x', so that what the copy wrote, and where it stopped, shows.
struct Buffer {
    // Larger than the longest limit, 1024 for a process path, so there is a byte behind the copied
    // range to look at.
    char bytes[1100];
    Buffer() { std::memset(bytes, 'x', sizeof bytes); }
    // The text up to the first zero; the copy's limit + 1 bytes are all written.
    std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
    // True if the bytes from the end of the text up to size are zero and the byte at size is still
    // the 'x' from the constructor. For a text of 126 and a size of 128, bytes 126 and 127 must be
    // 0 and byte 128 untouched. It needs a terminator in the buffer and a size below 1100.
    bool zero_filled_to(size_t size) const {
        for (size_t i = std::strlen(bytes); i < size; ++i)
            if (bytes[i] != 0) return false;
        return bytes[size] == 'x';
    }
};

TEST_F(ReaderTest, TextsAreCutAtTheirLimitsAndTerminated) {
    Record& d = cards.gpus[0];
    // The lengths on either side of the limit: 126 and 127 come out whole, 128 loses its last
    // character.
    for (size_t length : {126u, 127u, 128u}) {
        gpumon_test::set_text(d.full_name, std::string(length, 'f'));  // 128: no terminator in the record
        // A new buffer for each length, or the zeros of the round before would count as written by
        // this one.
        Buffer b;
        ASSERT_TRUE(tdn_gml_get_gpu_fullname(0, b.bytes)) << length;
        EXPECT_EQ(b.text(), std::string(std::min<size_t>(length, 127), 'f')) << length;
        EXPECT_TRUE(b.zero_filled_to(128)) << length;
    }
    // The plugin's texts, unterminated where their storage ends: read no further than the limit.
    const std::vector<char> long_name(200, 'd'), long_arch(40, 'a'), long_type(40, 't');
    // The record holds plain pointers to these vectors, which have no terminator. The 200
    // characters of the name are cut at 127, and the 40 of the architecture and of the type at 31.
    d.driver_name = long_name.data();
    d.architecture = long_arch.data();
    d.gpu_type_name = long_type.data();
    Buffer name, version, arch, type;
    ASSERT_TRUE(tdn_gml_get_gpu_driver_v2(0, name.bytes, version.bytes));
    EXPECT_EQ(name.text(), std::string(127, 'd'));
    EXPECT_TRUE(name.zero_filled_to(128));
    ASSERT_TRUE(tdn_gml_get_gpu_architecture(0, arch.bytes));
    EXPECT_EQ(arch.text(), std::string(31, 'a'));
    EXPECT_TRUE(arch.zero_filled_to(32));
    int code = 0;
    ASSERT_TRUE(tdn_gml_gpu_get_type(0, &code, type.bytes));
    EXPECT_EQ(type.text(), std::string(31, 't'));
    EXPECT_EQ(code, 2);
    // A process's name and path: 255 and 1023.
    gpumon_test::set_text(cards.processes[0].name, std::string(256, 'p'));
    // Both fields are filled to the last byte, so the copy has to stop by its limit and add the
    // terminator itself.
    gpumon_test::set_text(cards.processes[0].path, std::string(1024, 'q'));
    Buffer pname, ppath;
    u32 pid = 0, a = 0, b = 0;
    ASSERT_TRUE(tdn_nvml_gpu_get_process_info(0, 0, &pid, pname.bytes, ppath.bytes, &a, &b));
    EXPECT_EQ(pname.text(), std::string(255, 'p'));
    EXPECT_TRUE(pname.zero_filled_to(256));
    EXPECT_EQ(ppath.text(), std::string(1023, 'q'));
    EXPECT_TRUE(ppath.zero_filled_to(1024));
    // The two figures are the last outputs, behind the texts, and the process id is the first.
    EXPECT_EQ(std::vector<u32>({pid, a, b}), (std::vector<u32>{4242, 5, 6}));
    // An empty architecture is no answer.
    d.architecture = "";
    EXPECT_FALSE(tdn_gml_get_gpu_architecture(0, arch.bytes));
}

// An index is checked against the record's count, and the data pointer is checked as well, since a
// record can claim entries without giving any.
TEST_F(ReaderTest, FansAndProcessesAreReadOnlyWhereTheRecordHasThem) {
    float percent = kUntouchedF, rpm = kUntouchedF;
    ASSERT_TRUE(tdn_gml_get_fan_speed(0, 1, &percent, &rpm));
    EXPECT_EQ(percent, 35.0f);
    EXPECT_EQ(rpm, 1300.0f);
    // Card 0 has two fans, 0 and 1, so the index equal to the count is refused.
    EXPECT_FALSE(tdn_gml_get_fan_speed(0, 2, &percent, &rpm));
    // Three fans claimed with no data.
    EXPECT_FALSE(tdn_gml_get_fan_speed(FixtureCards::kAmdPlain, 0, &percent, &rpm));
    EXPECT_TRUE(warned("gives no fan data"));
    u32 pid = 1, a = 0, b = 0;
    char name[256], path[1024];
    EXPECT_FALSE(tdn_nvml_gpu_get_process_info(0, 2, &pid, name, path, &a, &b));
    // The count still claims processes, but the list itself is gone, so even index 0 has to be
    // refused.
    cards.nvml[0].processes = nullptr;
    EXPECT_FALSE(tdn_nvml_gpu_get_process_info(0, 0, &pid, name, path, &a, &b));
    // The starting value is still there after both refused calls, so neither wrote the process id.
    EXPECT_EQ(pid, 1u);
}

TEST_F(ReaderTest, SensorNames) {
    struct Case {
        const char* name;
        bool available;
    };
    // Names are matched in the same case, as "power" and "POWER" show. Null and empty names are
    // answered with false like a sensor that is not available, so the answer does not tell a
    // caller which of these it was.
    const Case cases[] = {{"core_temperature", true}, {"power", true},
                          {"fan_speed", false},       {"core_usage", false},
                          {"POWER", false},           {"", false},
                          {nullptr, false},           {"core_hotspot_temperature", false}};
    for (const Case& c : cases)
        EXPECT_EQ(tdn_gml_is_sensor_available(0, c.name), c.available) << (c.name ? c.name : "null");
}

// Outputs of the bad-input cases.
int g_int;
char g_text[128];
float g_float;
u32 g_u32;

TEST_F(ReaderTest, BadInputAnswersFalseWithATraceAndCallsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, which only a lambda without captures converts to. That is why
        // the outputs above are at namespace scope and not locals of the test.
        bool (*call)();
    };
    int* ni = &g_int;
    float* fp = &g_float;
    // The name is also the text looked for in the warning, so it must be the export's own. Where
    // an export has several required outputs, one null among good ones is enough for a refusal, as
    // in the power, utilization and process rows.
    const Case nulls[] = {
        {"tdn_gml_get_gpu_fullname", [] { return tdn_gml_get_gpu_fullname(0, nullptr); }},
        {"tdn_gml_get_gpu_bus_id", [] { return tdn_gml_get_gpu_bus_id(0, nullptr); }},
        {"tdn_gml_get_gpu_tdp", [] { return tdn_gml_get_gpu_tdp(0, nullptr); }},
        {"tdn_gml_get_gpu_driver", [] { return tdn_gml_get_gpu_driver(0, nullptr); }},
        {"tdn_gml_get_gpu_name_from_device_id",
         [] { return tdn_gml_get_gpu_name_from_device_id(nullptr, 1, 2, 3); }},
        {"tdn_gml_amd_rdna_get_power",
         [] { return tdn_gml_amd_rdna_get_power(1, &g_float, &g_float, nullptr); }},
        {"tdn_nvml_gpu_get_utilization", [] { return tdn_nvml_gpu_get_utilization(0, &g_u32, nullptr); }},
        {"tdn_nvml_gpu_get_process_info",
         [] { return tdn_nvml_gpu_get_process_info(0, 0, &g_u32, g_text, nullptr, &g_u32, &g_u32); }},
        {"tdn_nvml_gpu_get_name", [] { return tdn_nvml_gpu_get_name(0, nullptr); }},
        {"tdn_gml_is_sensor_available", [] { return tdn_gml_is_sensor_available(0, nullptr); }},
    };
    for (const Case& c : nulls) {
        // Both records are emptied for each case, so that a warning or a call left by the one
        // before cannot decide this one.
        tdc::Journal::get().clear();
        forget_warnings();
        EXPECT_FALSE(c.call()) << c.name;
        // The outputs are checked before the plugin is asked for anything. This matters for the
        // name by device id, which makes a plugin call when its arguments are good.
        EXPECT_TRUE(calls().empty()) << c.name;
        EXPECT_TRUE(warned(c.name)) << c.name;
    }
    // A GPU at the count, and -1 from a script, have no record.
    for (u64 gpu : {static_cast<u64>(FixtureCards::kCount), ~static_cast<u64>(0)}) {
        forget_warnings();
        // A value to be found again after the refused call; it is set in each round because g_int
        // is shared.
        g_int = 5;
        EXPECT_FALSE(tdn_gml_get_gpu_tdp(gpu, ni)) << gpu;
        EXPECT_EQ(g_int, 5) << gpu;
        EXPECT_FALSE(tdn_gml_get_clocks(gpu, fp, fp)) << gpu;
        EXPECT_FALSE(tdn_nvml_gpu_get_bus_id(gpu, ni)) << gpu;
        // Both the count itself and 2^64 - 1, which is what -1 becomes as an unsigned index, end
        // in the same warning.
        EXPECT_TRUE(warned("no GPU")) << gpu;
    }
    EXPECT_FALSE(tdn_gml_get_num_gpus(nullptr));
    EXPECT_FALSE(tdn_gml_get_os_name(nullptr));
    // The exports differ on null: the GPU count and the OS name require their output, while the
    // core count takes null and answers true, as the CPU name does.
    EXPECT_TRUE(tdn_gml_get_cpu_logical_cores(nullptr));
}

TEST_F(ReaderTest, IdentityAndPowerFields) {
    u64 ids[4] = {};
    // The third output is null and is skipped, so ids[2] keeps its 0 while the outputs around it
    // are filled.
    ASSERT_TRUE(tdn_gml_get_pci_identifiers(0, ids, ids + 1, nullptr, ids + 3));
    EXPECT_EQ(std::vector<u64>(ids, ids + 4), (std::vector<u64>{0x10DE, 0x2684, 0, 0x889d}));
    int bus = 0, dev = 0, tdp = 0, vendor = 0, device = 0;
    ASSERT_TRUE(tdn_gml_get_gpu_bus_id(0, &bus));
    ASSERT_TRUE(tdn_gml_get_gpu_pci_device_number(0, &dev));
    ASSERT_TRUE(tdn_gml_get_gpu_tdp(0, &tdp));
    EXPECT_EQ(std::vector<int>({bus, dev, tdp}), (std::vector<int>{1, 3, 450}));
    ASSERT_TRUE(tdn_nvml_gpu_get_device_id(0, &vendor, &device));
    EXPECT_EQ(vendor, 0x10DE);
    float p[6] = {};
    ASSERT_TRUE(tdn_gml_gpu_power_get_current_value(0, p, p + 1));
    EXPECT_EQ(std::vector<float>(p, p + 2), (std::vector<float>{55, 250}));
    // The two versions agree on the second figure, 250, and differ in the first: 55 from the older
    // one and 251 from this one. They cannot be swapped for each other.
    ASSERT_TRUE(tdn_gml_gpu_power_get_current_value_v2(0, p, p + 1));
    EXPECT_EQ(std::vector<float>(p, p + 2), (std::vector<float>{251, 250}));
    char name[128];
    ASSERT_TRUE(tdn_gml_get_gpu_name_from_device_id(name, 0x10DE, 0x2684, 0));
    EXPECT_STREQ(name, "named by ids");
    // The three ids reach the plugin in the order given, written in decimal by the journal: 0x10DE
    // is 4318 and 0x2684 is 9860.
    EXPECT_EQ(last_call(), "get_gpu_name_from_device_id 4318 9860 0");
    // No name from the plugin is a failure here, whereas the CPU name export answers true in the
    // same situation.
    script.answer_pointer("get_gpu_name_from_device_id", nullptr);
    EXPECT_FALSE(tdn_gml_get_gpu_name_from_device_id(name, 1, 2, 3));
    float level = 0;
    ASSERT_TRUE(tdn_gml_geforce_logo_get_illumination(0, &level));
    EXPECT_EQ(level, 0.25f);
}

}  // namespace
