// The GPU data report, byte for byte from the fixture plugins: two cards of different vendors, no
// card, no OpenCL plugin or one without platforms; the value filter, the screen-name rule, the
// clock, voltage and power rules, the score token, and reports that outgrow their buffers.

#include <gtest/gtest.h>

#include <string>

#include "fakes/captured_traces.h"
#include "report_fixture.h"

namespace gpudb_test {
namespace {

// The fixed start of a report made after fill_settings(). The screen_name pair is optional and
// sits between os and bs; the other keys keep their places without it.
const std::string kHead =
    "app_name=My%20App&app_vendor=Vendor%20Co&benchmark_name=My%20bench%201&app_signature=1.2.3.4"
    "&cpu_name=Fixture%20CPU%20@%203.2GHz&cpu_speed_mhz=3200&cpu_mem_size_mb=16384&platform=Linux64"
    "&os=Fixture%20OS%201%20Linux%206.1&screen_name=tester&bs=6B6A6A6A05680569056E056B056C056C6A6A6A6A&cs="
    "1265";

// The two cards show which keys depend on data. Identifiers are sent even when zero, as for card
// 1's subvendor, while the power target keys appear for card 0 alone. The second memory type,
// a&b=c, is escaped so that it cannot start a new key. Neighbouring literals join without a
// separator, so a value may be split between two of them.
const std::string kTwoGpus =
    "&num_gpus=2"
    "&gpu0_vendor_id=4318&gpu0_device_id=9860&gpu0_subvendor_id=4163&gpu0_subdevice_id=34973"
    "&gpu0_graphics_drivers=NVIDIA%20535.1%20full&gpu0_nv_power_target_percent=100"
    "&gpu0_nv_power_target_min_percent=50&gpu0_nv_power_target_max_percent=120"
    "&gpu0_nv_power_target_default_percent=100&gpu0_name=NVIDIA%20GeForce%20RTX%204090&gpu0_codename=AD102"
    "&gpu0_cores=16384&gpu0_tmus=512&gpu0_rops=176&gpu0_tdp=450&gpu0_mem_size=24576&gpu0_bios=95.02.18"
    "&gpu0_mem_type=GDDR6X&gpu0_mem_bus_width=384&gpu0_bus_id=1&gpu0_core_clock_base_mhz=2235"
    "&gpu0_core_clock_boost_mhz=2520&gpu0_core_voltage_mv=900&gpu0_mem_clock_mhz=10501&gpu0_core_temp=65"
    "&gpu0_mem_temp=70&gpu0_vrm_temp=75&gpu0_nv_power_current_percent=55&gpu0_fan_speed_percent=30"
    "&gpu0_fan_speed_rpm=1200&gpu0_core_usage=97&gpu0_gpu_mem_usage=40"
    "&gpu1_vendor_id=4098&gpu1_device_id=29772&gpu1_subvendor_id=0&gpu1_subdevice_id=0"
    "&gpu1_graphics_drivers=Linux64_Card_X_generic&gpu1_name=Card%20X&gpu1_mem_size=16384&gpu1_bios=113-"
    "D70201"
    "&gpu1_mem_type=a%26b%3Dc&gpu1_core_clock_base_mhz=900";

// Every name is followed by a space, the last one too, which is why the list ends in %20.
const std::string kExtensions = "&opengl_num_extensions=2&opengl_GL_EXTENSIONS=A%20B%20";

// Keys carry the platform index and then the device index. The extension cl_a&b shows that names
// from a driver are escaped like other values.
const std::string kOpenCl =
    "&opencl_num_platforms=1&opencl_p0_CL_PLATFORM_NAME=Portable%20Computing%20Language"
    "&opencl_p0_CL_PLATFORM_VENDOR=The%20pocl%20project&opencl_p0_CL_PLATFORM_VERSION=OpenCL%203.0%20PoCL"
    "&opencl_p0_num_devices=1&opencl_p0_d0_CL_DEVICE_NAME=pthread-cpu&opencl_p0_d0_CL_DEVICE_TYPE=CPU"
    "&opencl_p0_d0_CL_DRIVER_VERSION=3.1debian&opencl_p0_d0_CL_DEVICE_VERSION=OpenCL%203.0%20PoCL%20HSTR"
    "&opencl_p0_d0_CL_DEVICE_MAX_COMPUTE_UNITS=15&opencl_p0_d0_CL_DEVICE_MAX_CLOCK_FREQUENCY=2445"
    "&opencl_p0_d0_caps_CL_DEVICE_GLOBAL_MEM_SIZE=8192&opencl_p0_d0_caps_CL_DEVICE_LOCAL_MEM_SIZE=64"
    "&opencl_p0_d0_caps_CL_DEVICE_IMAGE2D_MAX_WIDTH=16384&opencl_p0_d0_caps_CL_DEVICE_IMAGE2D_MAX_HEIGHT="
    "16384"
    "&opencl_p0_d0_caps_CL_DEVICE_IMAGE3D_MAX_WIDTH=2048&opencl_p0_d0_caps_CL_DEVICE_IMAGE3D_MAX_HEIGHT=2048"
    "&opencl_p0_d0_caps_CL_DEVICE_IMAGE3D_MAX_DEPTH=2048&opencl_p0_d0_caps_CL_DEVICE_MAX_SAMPLERS=16"
    "&opencl_p0_d0_CL_EXTENSIONS=cl_khr_fp64%20cl_a%26b%20";

// The comparison covers the whole report, so it fixes the order of the blocks as well as their
// text: settings, cards, OpenGL, extensions, then OpenCL.
TEST_F(ReportTest, TwoCardsOfDifferentVendorsWithOpenCl) {
    fill_settings();
    EXPECT_EQ(built(&monitor, &opencl), kHead + kTwoGpus + fixture_opengl_block() + kExtensions + kOpenCl);
    // The builder filled the empty platform, which then stays.
    EXPECT_STREQ(tdn::gpudb_settings().platform, "Linux64");
    // Three outputs for the first two capabilities, one for the rest, never a fourth.
    ASSERT_EQ(monitor.capability_calls.size(), 55u);
    EXPECT_EQ(monitor.capability_calls[0], "GL_MAX_COMPUTE_WORK_GROUP_COUNT/3");
    EXPECT_EQ(monitor.capability_calls[1], "GL_MAX_COMPUTE_WORK_GROUP_SIZE/3");
    EXPECT_EQ(monitor.capability_calls[2], "GL_MAX_SAMPLES/1");
}

TEST_F(ReportTest, WithoutACardTheOpenGlDeviceTakesGpuZerosPlace) {
    fill_settings();
    // The report still says num_gpus=1. The OpenGL device is described as GPU 0, with zero
    // identifiers, the name NULLGPU and the renderer's text in user_data. The identifiers follow
    // the name here, while a real card's identifiers come first.
    monitor.num_gpus = 0;
    EXPECT_EQ(
        built(&monitor, nullptr),
        kHead +
            "&num_gpus=1&gpu0_graphics_drivers=Linux64%20|%20OpenGL%204.5%20(Core%20Profile)%20Mesa%2022.3.6"
            "&user_data=OpenGL%20GPU:%20llvmpipe%20(LLVM%2015.0.6%20256%20bits)&gpu0_name=NULLGPU"
            "&gpu0_vendor_id=0&gpu0_device_id=0&gpu0_subvendor_id=0&gpu0_subdevice_id=0" +
            fixture_opengl_block() + kExtensions);
}

// A missing plugin and a plugin without platforms differ: the first adds no OpenCL key, the second
// adds the count of 0 and nothing after it.
TEST_F(ReportTest, TheOpenClBlockFollowsOnlyAPlugin) {
    fill_settings();
    const std::string without = built(&monitor, nullptr);
    EXPECT_EQ(without, kHead + kTwoGpus + fixture_opengl_block() + kExtensions);
    opencl.platforms = 0;
    EXPECT_EQ(built(&monitor, &opencl), without + "&opencl_num_platforms=0");
}

// fill_settings() is left out on purpose. Unset texts are sent as NULL, the signature as zeros,
// and the screen name has no key at all.
TEST_F(ReportTest, SettingsNeverSetAndMissingPluginTexts) {
    monitor.cpu_name = nullptr;
    monitor.gl_vendor = nullptr;
    monitor.extensions.clear();
    const std::string report = built(&monitor, nullptr);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the report begins with this text.
    EXPECT_EQ(
        report.rfind("app_name=NULL&app_vendor=NULL&benchmark_name=NULL&app_signature=0.0.0.0"
                     "&cpu_name=no_name&cpu_speed_mhz=3200&cpu_mem_size_mb=16384&platform=Linux64"
                     "&os=Fixture%20OS%201%20Linux%206.1&bs=6A056A056A056A056A056A056C6A6A6A6A&cs=1104&",
                     0),
        0u)
        << report;
    // A missing GL text keeps its key with an empty value, whereas an empty extension list drops
    // both its keys, the count included.
    EXPECT_NE(report.find("&opengl_GL_VENDOR=&opengl_GL_RENDERER="), std::string::npos);
    EXPECT_EQ(report.find("opengl_num_extensions"), std::string::npos);
    EXPECT_EQ(report.find("opengl_GL_EXTENSIONS"), std::string::npos);
}

// The two filters keep the same characters and differ in how they write a space: %20 for values,
// an underscore for driver texts.
TEST(GpuDbReportFilter, KeptCharactersSpacesAndEmptyTexts) {
    struct Case {
        std::string in, value, driver;
    };
    // Leading spaces go; inner and trailing ones stay. Only an input that is empty from the start
    // becomes NULL: "###" and "   " lose everything and come out empty. Bytes outside ASCII are
    // dropped one by one, so the two bytes of an accented letter leave no trace.
    const Case cases[] = {
        {"  My bench #1", "My%20bench%201", "My_bench_1"},
        {"###", "", ""},
        {"", "NULL", "NULL"},
        {"   ", "", ""},
        {"a()-./:@_|b", "a()-./:@_|b", "a()-./:@_|b"},
        {"x  y ", "x%20%20y%20", "x__y_"},
        {"caf\xc3\xa9 & cr\xe8me", "caf%20%20crme", "caf__crme"},
        {std::string(130, 'z'), std::string(127, 'z'), std::string(127, 'z')},
        // The worst case: one kept character and 126 spaces examined.
        {"a" + std::string(200, ' '),
         "a" +
             [] {
                 // The limit of 127 counts characters examined, not written. One letter and 126
                 // spaces give 1 + 126 * 3 = 379 characters, which is the size an output buffer
                 // has to allow for.
                 std::string s;
                 for (int i = 0; i < 126; ++i) s += "%20";
                 return s;
             }(),
         "a" + std::string(126, '_')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tdn::gpudb_report_value_filter(c.in), c.value) << c.in;
        EXPECT_EQ(tdn::gpudb_report_driver_filter(c.in), c.driver) << c.in;
    }
    // This escape handles the characters that would break up a form, and it leaves spaces as they
    // are. A percent sign is escaped too, so text that already looks escaped stays literal.
    EXPECT_EQ(tdn::gpudb_report_form_escape("a&b=c%d+e\r\nf g"), "a%26b%3Dc%25d%2Be%0D%0Af g");
}

TEST_F(ReportTest, AScreenNameThatReadsAnonymousIsNotSent) {
    struct Case {
        const char* name;
        const char* sent;  // null: no key
    };
    // The name is judged after filtering, ignoring case and as a whole: "anonymous#" loses its
    // last character and matches, "anonymous2" does not. An empty name sends no key, but "###" is
    // not empty when set, so its key goes out with an empty value.
    const Case cases[] = {
        {"anonymous", nullptr},  {"AnonYmous", nullptr},       {"   ANONYMOUS", nullptr},
        {"anonymous#", nullptr}, {"anonymous2", "anonymous2"}, {"anon", "anon"},
        {"", nullptr},           {"Mr X", "Mr%20X"},           {"###", ""},
    };
    for (const Case& c : cases) {
        tdn_utils_gpudb_set_screen_name(c.name);
        const std::string report = built(&monitor, nullptr);
        const size_t at = report.find("&screen_name=");
        if (!c.sent) {
            EXPECT_EQ(at, std::string::npos) << c.name;
        } else {
            ASSERT_NE(at, std::string::npos) << c.name;
            // bs is the next key after the screen name, so the text between the two is exactly the
            // pair under test.
            EXPECT_EQ(report.substr(at, report.find("&bs=") - at), std::string("&screen_name=") + c.sent)
                << c.name;
        }
    }
}

// The keys of one card, from its name on, as the report sends them.
std::string card_keys(FixtureMonitor& monitor, int gpu) {
    const std::string report = built(&monitor, nullptr);
    const std::string from = "&gpu" + std::to_string(gpu) + "_vendor_id=";
    const size_t start = report.find(from);
    // Card 0 ends where card 1 starts. With a single card that key is not found, and the result
    // then runs to the end of the report. Asking for a card that is not in the report makes substr
    // throw, because start is npos.
    const size_t end = report.find(gpu == 0 ? "&gpu1_vendor_id=" : "&opengl_GL_VENDOR=", start);
    return report.substr(start, end - start);
}

TEST_F(ReportTest, ClockVoltageAndPowerRules) {
    monitor.num_gpus = 1;
    // A reference, so the changes below reach the monitor that the builder reads. They also carry
    // over from one case to the next.
    tdc::GpuMonitorGpuData& g = monitor.gpus[0];
    struct Case {
        float base, boost, report;
        const char* keys;
    };
    // The reported clock stands in as the base clock when both card clocks are zero: 0, 0, 900
    // gives base 900, while 800, 0, 900 keeps 800. The zero test comes before the conversion to a
    // whole number, so 0.5 counts as a clock and is sent as 0. With three zeros the bus id is
    // followed directly by the voltage.
    const Case clocks[] = {
        {0, 0, 900, "&gpu0_core_clock_base_mhz=900&"},      {800, 0, 900, "&gpu0_core_clock_base_mhz=800&"},
        {0, 1500, 900, "&gpu0_core_clock_boost_mhz=1500&"}, {0.5f, 0, 900, "&gpu0_core_clock_base_mhz=0&"},
        {0, 0, 0, "&gpu0_bus_id=1&gpu0_core_voltage_mv"},
    };
    for (const Case& c : clocks) {
        g.core_clock_base = c.base;
        g.core_clock_boost = c.boost;
        g.report_core_clock = c.report;
        const std::string keys = card_keys(monitor, 0);
        EXPECT_NE(keys.find(c.keys), std::string::npos) << keys;
        // A second occurrence would mean that the card's own base clock and the reported one were
        // both sent.
        const size_t first = keys.find("core_clock_base_mhz");
        EXPECT_TRUE(first == std::string::npos ||
                    keys.find("core_clock_base_mhz", first + 1) == std::string::npos);
    }
    // A voltage of 0.9 must arrive as 900 millivolts. The float lies slightly below 0.9, so
    // cutting off the product in double precision would give 899.
    g.report_voltage = 0.9f;
    EXPECT_NE(card_keys(monitor, 0).find("&gpu0_core_voltage_mv=900&"), std::string::npos);
    // A limit of zero removes the whole group, minimum, maximum and default included, because they
    // share the searched prefix. A limit of 0.5 is not zero, so the group returns with the
    // percentage cut to 0.
    g.power_limit_percent = 0;
    EXPECT_EQ(card_keys(monitor, 0).find("nv_power_target"), std::string::npos);
    g.power_limit_percent = 0.5f;
    EXPECT_NE(card_keys(monitor, 0).find("&gpu0_nv_power_target_percent=0&"), std::string::npos);
}

TEST_F(ReportTest, ACardWithoutARecordIsSentWithZeroIdentifiers) {
    monitor.missing_record = 1;
    // The whole text is compared, so nothing else may be sent for such a card. The empty name
    // leaves two underscores side by side in the driver text.
    EXPECT_EQ(card_keys(monitor, 1),
              "&gpu1_vendor_id=0&gpu1_device_id=0&gpu1_subvendor_id=0&gpu1_subdevice_id=0"
              "&gpu1_graphics_drivers=Linux64__generic&gpu1_name=no_name&gpu1_bus_id=0");
    // GPU 0 without a name takes the renderer's.
    monitor.gpus[0].full_name[0] = '\0';
    // GPU 0 falls back to the renderer and the platform, whereas card 1 above became no_name.
    EXPECT_NE(card_keys(monitor, 0).find("&gpu0_name=llvmpipe%20(LLVM%2015.0.6%20256%20bits)%20|%20Linux64&"),
              std::string::npos);
}

TEST_F(ReportTest, OpenClDeviceTypes) {
    struct Case {
        int type;
        const char* value;
    };
    const Case cases[] = {{1, "GPU"}, {2, "CPU"}, {3, ""}, {0, ""}, {-1, "GPU"} /* left untouched */};
    for (const Case& c : cases) {
        opencl.type = c.type;
        const std::string report = built(&monitor, &opencl);
        // The closing & in the searched text pins the end of the value. Without it, the empty
        // value expected for types 3 and 0 would match any type.
        EXPECT_NE(report.find(std::string("&opencl_p0_d0_CL_DEVICE_TYPE=") + c.value + "&"),
                  std::string::npos)
            << c.type;
    }
}

TEST_F(ReportTest, ExtensionListsStopBeforeTheNameThatDoesNotFit) {
    // 200 names of 99 characters: 102 each with "%20"; 16,383 characters hold 160 of them.
    monitor.extensions.assign(200, std::string(99, 'e'));
    const std::string report = built(&monitor, nullptr);
    const size_t at = report.find("&opengl_GL_EXTENSIONS=");
    ASSERT_NE(at, std::string::npos);
    // 22 is the length of the searched key with its & and =. No OpenCL plugin is passed, so the
    // list is the last thing in the report and its size can be taken to the end.
    const std::string list = report.substr(at + 22);
    EXPECT_EQ(list.size(), 160u * 102u);
    // The count is the number of extensions the monitor has, not the 160 that fitted.
    EXPECT_NE(report.find("&opengl_num_extensions=200&"), std::string::npos);
}

TEST_F(ReportTest, AReportThatDoesNotFitIsDroppedWhole) {
    test_fakes::CapturedTraces traces;
    // The device's list fits its own 32,768 bytes but not the report with it.
    opencl.extensions.assign(300, std::string(97, 'x'));
    EXPECT_FALSE(tdn::gpudb_build_report(&monitor, &opencl));
    // No partial report may stay behind for a later submission.
    EXPECT_EQ(tdn::gpudb_settings().report_buffer, nullptr);
    EXPECT_EQ(traces.count("The GPU data report is too long."), 1);
    // A count far past what fits stops with the report full.
    monitor.num_gpus = ~0ull;
    EXPECT_FALSE(tdn::gpudb_build_report(&monitor, nullptr));
    EXPECT_EQ(traces.count("The GPU data report is too long."), 2);
}

}  // namespace
}  // namespace gpudb_test
