/*
 * Supplies fixed hardware data for tests of the GPU report and collects the text the report
 * builder makes from it. A test changes the public fields of the two fixture plugins as it needs,
 * passes them to built(), and compares the string it gets back. Results travel through the global
 * settings, whose report buffer is owned by whoever reads it last, so built() frees it after
 * copying and reset_settings() frees one that is left over. The expected OpenGL block at the end
 * repeats values from the monitor fixture, so the two have to be changed together.
 */
#pragma once
// Fixture plugins of the GPU data report: a GPU monitor with two cards of different vendors (every
// conditional key of the first, the fallbacks of the second), a CPU, an OS and an OpenGL
// implementation; an OpenCL plugin with one platform and one CPU device. The settings are reset
// before and after each test.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "api/hardware/gpudb_endpoint.h"
#include "api/hardware/gpudb_report.h"
#include "api/utils/data/gpudb_settings.h"
#include "tdc/compute_layer.h"
#include "tdc/gpu_monitor.h"
#include "tdn/gpudb.h"

namespace gpudb_test {

// Fills a fixed-size character field, with N deduced from the array. The zeros give shorter texts
// their terminator; a text of N or more characters is cut to N and leaves the field without one.
template <size_t N>
void set_text(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

inline tdc::GpuMonitorSensor sensor(float value, float second, float third) { return {value, second, third}; }

// Holds its data in public fields that a test may change before building a report. The getters
// read the fields on each call, so a change takes effect at once.
class FixtureMonitor : public tdc::GpuMonitor {
public:
    FixtureMonitor() {
        tdc::GpuMonitorGpuData& nv = gpus[0];
        nv.vendor_id = 0x10DE;
        nv.device_id = 0x2684;
        nv.subvendor_id = 0x1043;
        nv.subdevice_id = 0x889d;
        set_text(nv.driver, "NVIDIA 535.1 full");
        nv.power_limit_percent = 100.0f;
        nv.power_min_percent = 50.5f;
        nv.power_max_percent = 120.0f;
        nv.power_default_percent = 100.0f;
        set_text(nv.full_name, "NVIDIA GeForce RTX 4090");
        set_text(nv.codename, "AD102");
        nv.cores = 16384;
        nv.tmus = 512;
        nv.rops = 176;
        nv.tdp = 450;
        nv.memory_size = 24576;
        set_text(nv.bios, "95.02.18");
        set_text(nv.memory_type, "GDDR6X");
        nv.memory_bus_width = 384;
        nv.bus_id = 1;
        nv.core_clock_base = 2235.0f;
        nv.core_clock_boost = 2520.0f;
        nv.report_core_clock = 2700.0f;
        nv.report_voltage = 0.9f;
        nv.report_memory_clock = 10501.0f;
        // Only the entries 0, 2 and 4 are filled. The others keep the zeros from the initialiser
        // of gpus, so a report can be checked for leaving gaps out or not.
        nv.temperatures[0] = sensor(60, 40, 65);
        nv.temperatures[2] = sensor(66, 41, 70);
        nv.temperatures[4] = sensor(71, 42, 75);
        nv.power = sensor(50, 55, 60);
        fans[0] = {sensor(30, 1, 2), sensor(1200, 1, 2)};
        // Points into this same object, so a copy of the fixture would still refer to the fans of
        // the original. Pass the monitor by pointer and keep it alive while its data is in use.
        nv.fans = fans;
        nv.fan_count = 1;
        nv.usages[0] = sensor(90, 1, 97);
        nv.usages[1] = sensor(30, 1, 40);

        tdc::GpuMonitorGpuData& amd = gpus[1];
        amd.vendor_id = 0x1002;
        amd.device_id = 0x744c;
        set_text(amd.full_name, "Card X");
        // This card fills memory_size_2 and bios_2 and leaves memory_size and bios empty, the
        // reverse of the first card, so both sources of each value are exercised.
        amd.memory_size_2 = 16384;
        set_text(amd.bios_2, "113-D70201");
        // Contains the two characters that separate keys and values in the report, so it would
        // break the report's structure if it were written unescaped.
        set_text(amd.memory_type, "a&b=c");
        amd.bus_id = 0xFFFFFFFFu;
        amd.report_core_clock = 900.0f;
        amd.fan_count = 2;  // claimed without fan data
    }

    tdc::u64 get_num_gpus() override { return num_gpus; }
    tdc::GpuMonitorGpuData* get_gpu_data(tdc::u64 gpu) override {
        // With its initial value of all ones this matches neither card. Set to 0 or 1 it makes
        // that card's data null while get_num_gpus still counts it. A num_gpus above 2 has a
        // similar effect through the bound below.
        if (gpu == missing_record) return nullptr;
        return gpu < 2 ? &gpus[gpu] : nullptr;
    }
    const char* get_cpu_name() override { return cpu_name; }
    tdc::u64 get_cpu_speed_mhz() override { return 3200; }
    tdc::u64 get_cpu_mem_size_kb() override { return 16777216; }
    const char* get_os_name() override { return "Fixture OS 1, Linux 6.1"; }
    const char* get_gl_vendor() override { return gl_vendor; }
    const char* get_gl_renderer() override { return "llvmpipe (LLVM 15.0.6, 256 bits)"; }
    const char* get_gl_version() override { return "4.5 (Core Profile) Mesa 22.3.6"; }
    tdc::u64 get_gl_num_extensions() override { return extensions.size(); }
    const char* get_gl_extension(tdc::u64 index) override {
        // The pointer is into the stored string, so it is valid only until the extensions vector
        // is changed.
        return index < extensions.size() ? extensions[index].c_str() : nullptr;
    }
    void get_gl_capability(const char* name, int* a, int* b, int* c, int* d) override {
        // Notes how each value was asked for before answering: the name, then /3 if a second
        // pointer came along or /1 if not, then +d for a fourth. A query for three values is noted
        // as GL_MAX_COMPUTE_WORK_GROUP_COUNT/3.
        capability_calls.push_back(std::string(name) + (b ? "/3" : "/1") + (d ? "+d" : ""));
        const std::string n = name;
        // The two work group names write through b and c without a check, so they must be asked
        // for with three pointers. For a name not listed nothing is written, and the caller keeps
        // whatever it had in its variables.
        if (n == "GL_MAX_COMPUTE_WORK_GROUP_COUNT") {
            *a = 10, *b = 20, *c = 30;
        } else if (n == "GL_MAX_COMPUTE_WORK_GROUP_SIZE") {
            *a = 11, *b = 21, *c = 31;
        } else if (n == "GL_MAX_SAMPLES") {
            *a = 8;
        } else if (n == "GL_MAX_TEXTURE_SIZE") {
            *a = 16384;
        }
    }

    tdc::GpuMonitorGpuData gpus[2]{};
    tdc::GpuMonitorFan fans[1]{};
    tdc::u64 num_gpus = 2;
    tdc::u64 missing_record = ~0ull;
    const char* cpu_name = "Fixture CPU @ 3.2GHz";
    const char* gl_vendor = "Mesa";
    std::vector<std::string> extensions = {"A", "B"};
    std::vector<std::string> capability_calls;
};

// Platform and device indices are ignored, so raising platforms yields several identical platforms
// with one device each.
class FixtureOpenCl : public tdc::ComputeLayerPlugin {
public:
    void get_num_platforms(tdc::u32* count) override { *count = platforms; }
    void get_platform_info(tdc::u32, char* vendor, char* name, char* version) override {
        std::strcpy(vendor, "The pocl project");
        // strcpy does no bounds check, so the caller's buffers must hold the longest text with its
        // terminator: 28 bytes for this name.
        std::strcpy(name, "Portable Computing Language");
        std::strcpy(version, "OpenCL 3.0 PoCL");
    }
    void get_num_devices(tdc::u32, tdc::u32* count) override { *count = 1; }
    void get_device_info(tdc::u32, tdc::u32, char* vendor, char* name, char* version, char* driver) override {
        std::strcpy(vendor, "AuthenticAMD");
        std::strcpy(name, "pthread-cpu");
        std::strcpy(version, "OpenCL 3.0 PoCL HSTR");
        std::strcpy(driver, "3.1+debian");
    }
    void get_device_type(tdc::u32, tdc::u32, int* t) override {
        if (type >= 0) *t = type;
    }
    void get_device_compute_units_info(tdc::u32, tdc::u32, tdc::u32* a, tdc::u32* b, tdc::u32* c) override {
        *a = 15, *b = 2445, *c = 4096;
    }
    tdc::u64 get_device_num_extensions(tdc::u32, tdc::u32) override { return extensions.size(); }
    const char* get_device_extension(tdc::u32, tdc::u32, tdc::u64 i) override {
        return i < extensions.size() ? extensions[i].c_str() : nullptr;
    }
    // The ull suffix is needed: 8 GiB is 8589934592 bytes, which does not fit in 32 bits.
    tdc::u64 get_device_global_mem_size(tdc::u32, tdc::u32) override { return 8ull << 30; }
    tdc::u64 get_device_local_mem_size(tdc::u32, tdc::u32) override { return 64ull << 10; }
    void get_device_image2d_max_size(tdc::u32, tdc::u32, tdc::u64* w, tdc::u64* h) override {
        *w = *h = 16384;
    }
    void get_device_image3d_max_size(tdc::u32, tdc::u32, tdc::u64* w, tdc::u64* h, tdc::u64* d) override {
        *w = *h = *d = 2048;
    }
    tdc::u64 get_device_max_samplers(tdc::u32, tdc::u32) override { return 16; }

    tdc::u32 platforms = 1;
    int type = 2;  // below 0: left untouched
    // The second name contains an ampersand, which also separates the report's keys, so it shows
    // whether extension names are escaped.
    std::vector<std::string> extensions = {"cl_khr_fp64", "cl_a&b"};
};

inline void reset_settings() {
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    // Must come before the assignment below, which would overwrite the only pointer to the buffer.
    // Deleting null does nothing, so a reset without a report is fine. The endpoint keeps state of
    // its own and is reset separately.
    delete[] s.report_buffer;
    s = tdn::GpuDbSettings{};
    tdn::gpudb_endpoint_reset();
}

// The fixture's settings: every application text, a screen name and known score data.
inline void fill_settings() {
    // The leading spaces and the # are part of the test data: they show what the report does with
    // text that needs trimming or escaping.
    tdn_utils_gpudb_set_app_vendor("Vendor Co", "My App", "  My bench #1");
    tdn_utils_gpudb_set_app_version(1, 2, 3, 4);
    tdn_utils_gpudb_set_screen_name("tester");
    tdn_utils_gpudb_set_score_data(1000, 2, 3, 4, true, 6, 60000);
}

// The report the builder leaves in the settings.
inline std::string built(tdc::GpuMonitor* monitor, tdc::ComputeLayerPlugin* opencl) {
    // A reference and not a copy, so that the buffer the builder stores during the next call is
    // visible through s.
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    if (!tdn::gpudb_build_report(monitor, opencl)) return "(not built)";
    // The texts in parentheses tell a refused build from one that succeeded without leaving a
    // buffer, and neither can be mistaken for a report.
    std::string report = s.report_buffer ? s.report_buffer : "(no buffer)";
    delete[] s.report_buffer;
    // Without this, the reset in TearDown would delete the same buffer a second time.
    s.report_buffer = nullptr;
    return report;
}

// The test framework makes a new fixture object for each test, so changes to monitor and opencl do
// not carry over. The settings are global and would, which is why they are reset explicitly.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { reset_settings(); }
    void TearDown() override { reset_settings(); }
    FixtureMonitor monitor;
    FixtureOpenCl opencl;
};

// The OpenGL block of the fixture monitor, without its extensions.
inline std::string fixture_opengl_block() {
    // The order counts, because the result is compared as one string. The two work group entries
    // are missing here since they have three values and are written out below.
    static const char* const kSingles[] = {
        "GL_MAX_SAMPLES",
        "GL_MAX_VIEWPORT_DIMS",
        "GL_MAX_COLOR_ATTACHMENTS",
        "GL_MAX_DRAW_BUFFERS",
        "GL_MAX_TEXTURE_SIZE",
        "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS",
        "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS",
        "GL_MAX_ARRAY_TEXTURE_LAYERS",
        "GL_MAX_VERTEX_STREAMS",
        "GL_MAX_GEOMETRY_SHADER_INVOCATIONS",
        "GL_MAX_PATCH_VERTICES",
        "GL_MAX_TESS_GEN_LEVEL",
        "GL_MAX_TRANSFORM_FEEDBACK_BUFFERS",
        "GL_MAX_SUBROUTINES",
        "GL_MAX_FRAMEBUFFER_WIDTH",
        "GL_MAX_FRAMEBUFFER_HEIGHT",
        "GL_MAX_FRAMEBUFFER_LAYERS",
        "GL_MAX_FRAMEBUFFER_SAMPLES",
        "GL_MAX_WIDTH",
        "GL_MAX_HEIGHT",
        "GL_MAX_DEPTH",
        "GL_MAX_LAYERS",
        "GL_MAX_COMBINED_DIMENSIONS",
        "GL_MAX_VERTEX_ATTRIB_STRIDE",
        "GL_MAX_UNIFORM_BUFFER_BINDINGS",
        "GL_MAX_UNIFORM_BLOCK_SIZE",
        "GL_MAX_VERTEX_UNIFORM_BLOCKS",
        "GL_MAX_FRAGMENT_UNIFORM_BLOCKS",
        "GL_MAX_GEOMETRY_UNIFORM_BLOCKS",
        "GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS",
        "GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS",
        "GL_MAX_COMPUTE_UNIFORM_BLOCKS",
        "GL_MAX_COMBINED_UNIFORM_BLOCKS",
        "GL_MAX_SHADER_STORAGE_BLOCK_SIZE",
        "GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS",
        "GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS",
        "GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS",
        "GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS",
        "GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS",
        "GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS",
        "GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS",
        "GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS",
        "GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE",
        "GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS",
        "GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS",
        "GL_MAX_VERTEX_ATOMIC_COUNTERS",
        "GL_MAX_FRAGMENT_ATOMIC_COUNTERS",
        "GL_MAX_GEOMETRY_ATOMIC_COUNTERS",
        "GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS",
        "GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS",
        "GL_MAX_COMPUTE_ATOMIC_COUNTERS",
        "GL_MAX_CULL_DISTANCES",
        "GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES",
    };
    // Shows the escaping expected of the builder: spaces become %20, parentheses stay, and the
    // comma in the renderer name is dropped. Values that come in threes are joined with
    // underscores, as in 10_20_30.
    std::string out =
        "&opengl_GL_VENDOR=Mesa&opengl_GL_RENDERER=llvmpipe%20(LLVM%2015.0.6%20256%20bits)"
        "&opengl_GL_VERSION=4.5%20(Core%20Profile)%20Mesa%2022.3.6"
        "&opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_COUNT=10_20_30&opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_SIZE=11_"
        "21_31";
    for (const char* name : kSingles) {
        const std::string n = name;
        // 8 and 16384 repeat what get_gl_capability answers for these two names. It writes nothing
        // for the rest, so their 0 has to come from the builder's own starting value.
        out += "&opengl_caps_" + n + "=" +
               (n == "GL_MAX_SAMPLES"        ? "8"
                : n == "GL_MAX_TEXTURE_SIZE" ? "16384"
                                             : "0");
    }
    return out;
}

}  // namespace gpudb_test
