// The GPU data report, written key by key in the service's order. Every key is appended with
// bounds; a report that does not fit is dropped whole rather than cut.

#include "api/hardware/gpudb_report.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "api/hardware/gpudb_endpoint.h"
#include "api/utils/data/gpudb_settings.h"
#include "tdc/compute_layer.h"
#include "tdc/gpu_monitor.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Builds the report as one run of "&key=value" text in the settings' buffer: application,
// processor, platform, score, then GPUs, OpenGL and OpenCL as far as their plugins are given. The
// block functions append to one shared BoundedText, which remembers the first piece that did not
// fit, so gpudb_build_report can test for overflow once at the end. Plugin and settings texts go
// through a filter or an escape first, because a stray '&' or '=' would be read as a new key. This
// limit is the number of input characters the value filter looks at.
constexpr size_t kExaminedChars = 127;
// The extension lists are gathered in areas of their own, so a long list ends at a whole name
// instead of making the report fail by itself.
constexpr size_t kGlExtensionBytes = 16384;
constexpr size_t kClExtensionBytes = 32768;

// The order matters: add_opengl_block asks for three numbers for the first two names and for one
// number for the rest. A new name must not be put before or between those two.
constexpr const char* kGlCapabilities[] = {
    "GL_MAX_COMPUTE_WORK_GROUP_COUNT",
    "GL_MAX_COMPUTE_WORK_GROUP_SIZE",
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
// Catches a name lost or doubled in an edit; adding one on purpose means changing this number too.
static_assert(std::size(kGlCapabilities) == 55);

// Text appended into a fixed area, never past `size` - 1 characters; a piece that does not fit
// marks the text as cut and is left out.
class BoundedText {
public:
    // The area belongs to the caller and must outlive this object. Nothing is written here, so an
    // area that may stay empty has to arrive zeroed to count as terminated text; both callers'
    // allocations are.
    BoundedText(char* area, size_t size) : area_(area), size_(size) {}

    // Once false it stays false, so a single test after many additions is enough.
    bool fits() const { return !cut_; }
    size_t length() const { return length_; }
    // Whether `n` more characters fit.
    bool has_room(size_t n) const { return !cut_ && n < size_ - length_; }

    void add(std::string_view text) {
        // The comparison is strict to keep a byte for the terminator: with a size of 8 and a
        // length of 5, two more characters fit and three do not. After a cut even a short piece is
        // refused, which prevents a report with a gap in the middle.
        if (!has_room(text.size())) {
            cut_ = true;
            return;
        }
        std::memcpy(area_ + length_, text.data(), text.size());
        length_ += text.size();
        area_[length_] = '\0';
    }
    void addf(const char* format, ...) TDC_PRINTF(2, 3) {
        // Limits one formatted piece to 159 characters. Longer output counts as a cut instead of
        // being shortened, so texts of unknown length go through add() and this is kept for keys
        // and numbers.
        char piece[160];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(piece, sizeof(piece), format, args);
        va_end(args);
        if (n < 0 || static_cast<size_t>(n) >= sizeof(piece)) {
            cut_ = true;
            return;
        }
        add(std::string_view(piece, static_cast<size_t>(n)));
    }

private:
    char* area_;
    size_t size_;
    size_t length_ = 0;
    bool cut_ = false;
};

// A record's or plugin's text: a char[N] field is never read past its N bytes; null is empty.
template <size_t N>
std::string_view field(const char (&text)[N]) {
    return std::string_view(text, strnlen(text, N));
}
std::string_view plugin_text(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// A float sent as an integer, truncated toward zero; held to int's range.
int truncated(float value) {
    // The negated comparison also catches NaN, which becomes INT_MAX; converting NaN or an
    // out-of-range float to int is undefined. The bound is 2 to the power 31, since INT_MAX itself
    // has no exact float.
    if (!(value < 2147483648.0f)) return INT_MAX;
    if (!(value > -2147483648.0f)) return INT_MIN;
    return static_cast<int>(value);
}

// "%lu" of the service: the low 32 bits.
unsigned low32(tdc::u64 value) { return static_cast<unsigned>(value & 0xFFFFFFFFu); }

// Plain ASCII ranges, independent of the locale. A zero character would pass, because strchr finds
// the terminator of its own list, so the caller has to stop at zero before asking.
bool is_kept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("()-./:@_|", c) != nullptr;
}

// Replaces the first "%s" with `a`, the second with `b` and later ones with nothing; "%s GL %s"
// with "X" and "4.6" gives "X GL 4.6". Inserted text is not scanned again, so a '%' in a plugin's
// text does no harm, and the views need no terminator.
std::string formatted(const char* format, std::string_view a, std::string_view b) {
    std::string out;
    for (const char* f = format; *f; ++f) {
        if (f[0] == '%' && f[1] == 's') {
            out.append(a);
            a = b;
            b = {};
            ++f;
        } else {
            out += *f;
        }
    }
    return out;
}

// Joins seven numbers with underscores, then sends them as hex of each byte combined with the key,
// followed by a check sum. With key 0x0F the digit '1' (0x31) becomes "3E". The sum is taken over
// the plain characters, not the hex: seven zeros, "0_0_0_0_0_0_0", give 7 * 48 + 6 * 95 = 906.
void add_score_block(BoundedText& report, const GpuDbScoreData& d, unsigned char key) {
    char score[128];
    std::snprintf(score, sizeof(score), "%d_%d_%d_%d_%d_%d_%d", d.values[0], d.values[1], d.values[2],
                  d.values[3], d.flag ? 1 : 0, d.extra, d.duration_ms);
    std::string bs;
    unsigned sum = 0;
    for (const char* c = score; *c; ++c) {
        // The unsigned type keeps the combined value within two hex digits, which is all that
        // `hex` has room for.
        const auto byte = static_cast<unsigned char>(*c);
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%.2X", static_cast<unsigned>(byte ^ key));
        bs += hex;
        sum += byte;
    }
    report.add("&bs=");
    report.add(bs);
    report.addf("&cs=%u", sum);
}

void add_gpu(BoundedText& report, tdc::GpuMonitor& monitor, unsigned i, const GpuDbSettings& s) {
    static const tdc::GpuMonitorGpuData kNoRecord{};
    const tdc::GpuMonitorGpuData* found = monitor.get_gpu_data(i);
    // A GPU without a record is read from an empty one, so the code below needs no null tests.
    // `found` is still kept, as the name depends on it.
    const tdc::GpuMonitorGpuData& r = found ? *found : kNoRecord;
    report.addf("&gpu%u_vendor_id=%u", i, low32(r.vendor_id));
    report.addf("&gpu%u_device_id=%u", i, low32(r.device_id));
    report.addf("&gpu%u_subvendor_id=%u", i, low32(r.subvendor_id));
    report.addf("&gpu%u_subdevice_id=%u", i, low32(r.subdevice_id));
    report.addf("&gpu%u_graphics_drivers=", i);
    // The driver text has three sources: the record's own, for GPU 0 the OpenGL version, and for
    // the others a generic text with the GPU's name. The made-up texts use the driver filter,
    // which turns spaces into underscores: "X GL 4.6" is sent as "X_GL_4.6".
    if (!field(r.driver).empty())
        report.add(gpudb_report_value_filter(field(r.driver)));
    else if (i == 0)
        report.add(gpudb_report_driver_filter(
            formatted("%s GL %s", s.platform, plugin_text(monitor.get_gl_version()))));
    else
        report.add(gpudb_report_driver_filter(formatted("%s %s generic", s.platform, field(r.full_name))));
    // The limit decides for all four keys. When it is above zero, the other three are sent even if
    // they are 0.
    if (r.power_limit_percent > 0) {
        report.addf("&gpu%u_nv_power_target_percent=%d", i, truncated(r.power_limit_percent));
        report.addf("&gpu%u_nv_power_target_min_percent=%d", i, truncated(r.power_min_percent));
        report.addf("&gpu%u_nv_power_target_max_percent=%d", i, truncated(r.power_max_percent));
        report.addf("&gpu%u_nv_power_target_default_percent=%d", i, truncated(r.power_default_percent));
    }
    report.addf("&gpu%u_name=", i);
    // Without a record even GPU 0 is "no_name". With a record but no name, GPU 0 takes the OpenGL
    // renderer's name and the others stay "no_name".
    if (!found)
        report.add("no_name");
    else if (!field(r.full_name).empty())
        report.add(gpudb_report_value_filter(field(r.full_name)));
    else if (i == 0)
        report.add(gpudb_report_value_filter(
            formatted("%s | %s", plugin_text(monitor.get_gl_renderer()), s.platform)));
    else
        report.add("no_name");
    // The key is left out for an empty text, since the filter would otherwise send "NULL" as the
    // codename.
    if (!field(r.codename).empty()) {
        report.addf("&gpu%u_codename=", i);
        report.add(gpudb_report_value_filter(field(r.codename)));
    }
    if (r.cores > 0) report.addf("&gpu%u_cores=%d", i, r.cores);
    if (r.tmus > 0) report.addf("&gpu%u_tmus=%d", i, r.tmus);
    if (r.rops > 0) report.addf("&gpu%u_rops=%d", i, r.rops);
    if (r.tdp > 0) report.addf("&gpu%u_tdp=%d", i, r.tdp);
    // The second size is used only when the first is zero, and the key is left out when both are.
    const tdc::u64 memory = r.memory_size ? r.memory_size : r.memory_size_2;
    if (memory) report.addf("&gpu%u_mem_size=%u", i, low32(memory));
    const std::string_view bios = field(r.bios).empty() ? field(r.bios_2) : field(r.bios);
    if (!bios.empty()) {
        report.addf("&gpu%u_bios=", i);
        report.add(gpudb_report_value_filter(bios));
    }
    // Escaped rather than filtered, so spaces and characters the value filter would drop are kept.
    if (!field(r.memory_type).empty()) {
        report.addf("&gpu%u_mem_type=", i);
        report.add(gpudb_report_form_escape(field(r.memory_type)));
    }
    // Read as signed, so a value with the top bit set turns negative and is left out.
    if (static_cast<tdc::i32>(r.memory_bus_width) > 0)
        report.addf("&gpu%u_mem_bus_width=%d", i, static_cast<tdc::i32>(r.memory_bus_width));
    if (static_cast<tdc::i32>(r.bus_id) >= 0)
        report.addf("&gpu%u_bus_id=%d", i, static_cast<tdc::i32>(r.bus_id));
    // Remembers that the base key is already written, so that the fallback below does not send it
    // twice.
    bool base_sent = false;
    if (r.core_clock_base > 0) {
        report.addf("&gpu%u_core_clock_base_mhz=%d", i, truncated(r.core_clock_base));
        base_sent = true;
    }
    // With neither a boost nor a base clock, the report clock is sent under the base key: 0, 0 and
    // 1500.7 give a base of 1500. If a base clock was sent, a missing boost clock is simply left
    // out.
    if (r.core_clock_boost > 0)
        report.addf("&gpu%u_core_clock_boost_mhz=%d", i, truncated(r.core_clock_boost));
    else if (!base_sent && r.report_core_clock > 0)
        report.addf("&gpu%u_core_clock_base_mhz=%d", i, truncated(r.report_core_clock));
    if (r.report_voltage > 0) {
        // Scaled before the fraction is dropped: 0.75 becomes 750, where truncating first would
        // give 0.
        const float millivolts = r.report_voltage * 1000.0f;
        report.addf("&gpu%u_core_voltage_mv=%d", i, truncated(millivolts));
    }
    if (r.report_memory_clock > 0)
        report.addf("&gpu%u_mem_clock_mhz=%d", i, truncated(r.report_memory_clock));
    // The temperatures and the usages below use the sensors' max_value, not the current value that
    // the sensor exports return.
    if (r.temperatures[0].max_value > 0)
        report.addf("&gpu%u_core_temp=%d", i, truncated(r.temperatures[0].max_value));
    if (r.temperatures[2].max_value > 0)
        report.addf("&gpu%u_mem_temp=%d", i, truncated(r.temperatures[2].max_value));
    if (r.temperatures[4].max_value > 0)
        report.addf("&gpu%u_vrm_temp=%d", i, truncated(r.temperatures[4].max_value));
    if (r.power.min_value > 0)
        report.addf("&gpu%u_nv_power_current_percent=%d", i, truncated(r.power.min_value));
    // Only the first fan is reported. Both tests are needed, as the count and the array are
    // separate fields.
    if (r.fan_count != 0 && r.fans) {
        if (r.fans[0].speed_percent.value > 0)
            report.addf("&gpu%u_fan_speed_percent=%d", i, truncated(r.fans[0].speed_percent.value));
        if (r.fans[0].speed_rpm.value > 0)
            report.addf("&gpu%u_fan_speed_rpm=%d", i, truncated(r.fans[0].speed_rpm.value));
    }
    if (r.usages[0].max_value > 0) report.addf("&gpu%u_core_usage=%d", i, truncated(r.usages[0].max_value));
    if (r.usages[1].max_value > 0)
        report.addf("&gpu%u_gpu_mem_usage=%d", i, truncated(r.usages[1].max_value));
}

void add_gpu_block(BoundedText& report, tdc::GpuMonitor& monitor, const GpuDbSettings& s) {
    const tdc::u64 n = monitor.get_num_gpus();
    // With no GPU counted, one placeholder card numbered 0 is written, named NULLGPU with zero
    // ids, and the driver text is made from the OpenGL version. The renderer, when known, goes
    // into user_data instead of the name.
    if (n == 0) {
        report.add("&num_gpus=1&gpu0_graphics_drivers=");
        report.add(gpudb_report_value_filter(
            formatted("%s | OpenGL %s", s.platform, plugin_text(monitor.get_gl_version()))));
        const std::string_view renderer = plugin_text(monitor.get_gl_renderer());
        if (!renderer.empty()) {
            report.add("&user_data=");
            report.add(gpudb_report_value_filter(formatted("OpenGL GPU: %s", renderer, {})));
        }
        report.add(
            "&gpu0_name=NULLGPU&gpu0_vendor_id=0&gpu0_device_id=0&gpu0_subvendor_id=0&gpu0_subdevice_id=0");
        return;
    }
    report.addf("&num_gpus=%u", low32(n));
    // A count past what the report can hold stops with the report full.
    for (tdc::u64 i = 0; i < n && report.fits(); ++i) add_gpu(report, monitor, low32(i), s);
}

// Names followed by "%20" each, until the first that does not fit.
template <class NameOf>
void add_extension_names(BoundedText& text, tdc::u64 count, NameOf&& name_of) {
    for (tdc::u64 i = 0; i < count; ++i) {
        // The separator is added after the escape; otherwise its own '%' would become "%25".
        const std::string name = gpudb_report_form_escape(plugin_text(name_of(i))) + "%20";
        // Asking before adding keeps the text from being marked as cut, so the names gathered so
        // far remain usable.
        if (!text.has_room(name.size())) break;
        text.add(name);
    }
}

void add_opengl_block(BoundedText& report, tdc::GpuMonitor& monitor) {
    report.add("&opengl_GL_VENDOR=");
    // The test is needed because a string_view cannot be made from a null pointer. A null vendor
    // leaves the value empty, while a null renderer or version goes through plugin_text and is
    // sent as "NULL".
    if (const char* vendor = monitor.get_gl_vendor()) report.add(gpudb_report_value_filter(vendor));
    report.add("&opengl_GL_RENDERER=");
    report.add(gpudb_report_value_filter(plugin_text(monitor.get_gl_renderer())));
    report.add("&opengl_GL_VERSION=");
    report.add(gpudb_report_value_filter(plugin_text(monitor.get_gl_version())));
    for (size_t c = 0; c < std::size(kGlCapabilities); ++c) {
        const char* name = kGlCapabilities[c];
        // Zeroed before every query: an unanswered capability is sent as 0.
        int v[3] = {0, 0, 0};
        // Only the first two names take three numbers, sent joined by underscores; for the others
        // the unused outputs are null.
        if (c < 2) {
            monitor.get_gl_capability(name, &v[0], &v[1], &v[2], nullptr);
            report.addf("&opengl_caps_%s=%d_%d_%d", name, v[0], v[1], v[2]);
        } else {
            monitor.get_gl_capability(name, &v[0], nullptr, nullptr, nullptr);
            report.addf("&opengl_caps_%s=%d", name, v[0]);
        }
    }
    const tdc::u64 m = monitor.get_gl_num_extensions();
    if (m == 0) return;
    auto area = std::make_unique<char[]>(kGlExtensionBytes);
    BoundedText extensions(area.get(), kGlExtensionBytes);
    add_extension_names(extensions, m, [&](tdc::u64 i) { return monitor.get_gl_extension(i); });
    // This is the plugin's full count, so it can exceed the number of names listed when the area
    // runs out.
    report.addf("&opengl_num_extensions=%u", low32(m));
    report.add("&opengl_GL_EXTENSIONS=");
    // The list goes in as one piece: if the report has no room for the whole of it, the report is
    // marked as cut.
    report.add(std::string_view(area.get(), extensions.length()));
}

// A zeroed text the plugin writes (128 bytes), read back within them.
struct PluginText {
    // The extra byte stays zero after a text that fills the whole width.
    char bytes[tdc::kComputeTextBytes + 1] = {};
    std::string_view view() const { return std::string_view(bytes, strnlen(bytes, tdc::kComputeTextBytes)); }
};

void add_opencl_device(BoundedText& report, tdc::ComputeLayerPlugin& cl, tdc::u32 p, tdc::u32 d) {
    PluginText t[4];
    // The order of the texts is the plugin's, not the report's: index 1 is sent as the name, 3 as
    // the driver version and 2 as the device version. Index 0 is not sent.
    cl.get_device_info(p, d, t[0].bytes, t[1].bytes, t[2].bytes, t[3].bytes);
    report.addf("&opencl_p%u_d%u_CL_DEVICE_NAME=", p, d);
    report.add(gpudb_report_value_filter(t[1].view()));
    // Set before the query, so a type the plugin leaves unwritten is reported as a GPU. A type
    // that is neither GPU nor CPU gives an empty value.
    int type = tdc::COMPUTE_DEVICE_TYPE_GPU;
    cl.get_device_type(p, d, &type);
    report.addf("&opencl_p%u_d%u_CL_DEVICE_TYPE=%s", p, d,
                type == tdc::COMPUTE_DEVICE_TYPE_GPU   ? "GPU"
                : type == tdc::COMPUTE_DEVICE_TYPE_CPU ? "CPU"
                                                       : "");
    report.addf("&opencl_p%u_d%u_CL_DRIVER_VERSION=", p, d);
    report.add(gpudb_report_value_filter(t[3].view()));
    report.addf("&opencl_p%u_d%u_CL_DEVICE_VERSION=", p, d);
    report.add(gpudb_report_value_filter(t[2].view()));
    tdc::u32 units[3] = {0, 0, 0};
    cl.get_device_compute_units_info(p, d, &units[0], &units[1], &units[2]);
    report.addf("&opencl_p%u_d%u_CL_DEVICE_MAX_COMPUTE_UNITS=%d", p, d, static_cast<int>(units[0]));
    report.addf("&opencl_p%u_d%u_CL_DEVICE_MAX_CLOCK_FREQUENCY=%d", p, d, static_cast<int>(units[1]));
    // Global memory is sent in mebibytes and local memory in kibibytes: 8589934592 bytes become
    // 8192, and 32768 bytes become 32. Shifting before the cut to 32 bits is what lets sizes of 4
    // GiB and more through.
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_GLOBAL_MEM_SIZE=%u", p, d,
                low32(cl.get_device_global_mem_size(p, d) >> 20));
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_LOCAL_MEM_SIZE=%u", p, d,
                low32(cl.get_device_local_mem_size(p, d) >> 10));
    tdc::u64 size[3] = {0, 0, 0};
    cl.get_device_image2d_max_size(p, d, &size[0], &size[1]);
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_IMAGE2D_MAX_WIDTH=%u", p, d, low32(size[0]));
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_IMAGE2D_MAX_HEIGHT=%u", p, d, low32(size[1]));
    cl.get_device_image3d_max_size(p, d, &size[0], &size[1], &size[2]);
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_IMAGE3D_MAX_WIDTH=%u", p, d, low32(size[0]));
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_IMAGE3D_MAX_HEIGHT=%u", p, d, low32(size[1]));
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_IMAGE3D_MAX_DEPTH=%u", p, d, low32(size[2]));
    report.addf("&opencl_p%u_d%u_caps_CL_DEVICE_MAX_SAMPLERS=%u", p, d,
                low32(cl.get_device_max_samplers(p, d)));
    const tdc::u64 count = cl.get_device_num_extensions(p, d);
    if (count == 0) return;
    auto area = std::make_unique<char[]>(kClExtensionBytes);
    BoundedText extensions(area.get(), kClExtensionBytes);
    // The key is written into the same area as the names, so it uses up part of that area, and the
    // later single addition carries both.
    extensions.addf("&opencl_p%u_d%u_CL_EXTENSIONS=", p, d);
    add_extension_names(extensions, count, [&](tdc::u64 i) { return cl.get_device_extension(p, d, i); });
    report.add(std::string_view(area.get(), extensions.length()));
}

void add_opencl_block(BoundedText& report, tdc::ComputeLayerPlugin& cl) {
    // Starts at zero, so a query that writes nothing yields a count of 0 and no loop.
    tdc::u32 platforms = 0;
    cl.get_num_platforms(&platforms);
    report.addf("&opencl_num_platforms=%u", platforms);
    // Stops as soon as the report is cut, since further queries could add nothing; the device loop
    // does the same.
    for (tdc::u32 p = 0; p < platforms && report.fits(); ++p) {
        PluginText t[3];
        cl.get_platform_info(p, t[0].bytes, t[1].bytes, t[2].bytes);
        report.addf("&opencl_p%u_CL_PLATFORM_NAME=", p);
        // As with the devices, the texts do not arrive in report order: index 1 is the name, 0 the
        // vendor and 2 the version.
        report.add(gpudb_report_value_filter(t[1].view()));
        report.addf("&opencl_p%u_CL_PLATFORM_VENDOR=", p);
        report.add(gpudb_report_value_filter(t[0].view()));
        report.addf("&opencl_p%u_CL_PLATFORM_VERSION=", p);
        report.add(gpudb_report_value_filter(t[2].view()));
        tdc::u32 devices = 0;
        cl.get_num_devices(p, &devices);
        report.addf("&opencl_p%u_num_devices=%u", p, devices);
        for (tdc::u32 d = 0; d < devices && report.fits(); ++d) add_opencl_device(report, cl, p, d);
    }
}

}  // namespace

// Keeps letters, digits and a few marks, writes `space` for a blank and drops the rest: "Card (A)
// #2" with "_" gives "Card_(A)_2". Empty input gives "NULL", but input with nothing to keep gives
// an empty text.
std::string gpudb_report_value_filter(std::string_view text, const char* space) {
    if (text.empty()) return "NULL";
    std::string out;
    // Blanks before the first kept character are dropped. Later ones are replaced one by one, so
    // runs of blanks and trailing blanks remain.
    bool started = false;
    // The zero test ends the text at an embedded terminator, which is_kept would otherwise accept
    // as a kept character.
    for (size_t i = 0; i < text.size() && i < kExaminedChars && text[i]; ++i) {
        const char c = text[i];
        if (is_kept(c)) {
            out += c;
            started = true;
        } else if (c == ' ' && started) {
            out += space;
        }
    }
    return out;
}

std::string gpudb_report_driver_filter(std::string_view text) { return gpudb_report_value_filter(text, "_"); }

// Escapes the characters that would break the form's structure, and control characters: "50%&a"
// becomes "50%25%26a". Blanks and bytes from 0x80 up pass unchanged, and there is no length limit,
// unlike in the value filter.
std::string gpudb_report_form_escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this conversion.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&' || c == '=' || c == '%' || c == '+' || byte < 0x20 || byte == 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%.2X", static_cast<unsigned>(byte));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Rebuilds the report in a new buffer owned by the settings; pointers to the previous report are
// invalid afterwards. Either plugin may be null, and its parts are then left out. On success the
// settings hold the finished text; if it did not fit, the buffer is freed, the pointer is null and
// the result is false.
bool gpudb_build_report(tdc::GpuMonitor* gpu_monitor, tdc::ComputeLayerPlugin* opencl) {
    GpuDbSettings& s = gpudb_settings();
    delete[] s.report_buffer;
    // The parentheses zero the buffer, so it is terminated before the first addition.
    s.report_buffer = new char[kGpuDbReportBytes]();
    // Has to come before the GPU block, which builds driver and name texts from the platform. The
    // default is stored in the settings and stays there for later reports.
    if (!s.platform[0]) std::snprintf(s.platform, sizeof(s.platform), "%s", kGpuDbPlatform);
    BoundedText report(s.report_buffer, kGpuDbReportBytes);

    report.add("app_name=");
    report.add(gpudb_report_value_filter(field(s.app_name)));
    report.add("&app_vendor=");
    report.add(gpudb_report_value_filter(field(s.app_vendor)));
    report.add("&benchmark_name=");
    report.add(gpudb_report_value_filter(field(s.benchmark_name)));
    char signature[64];
    std::snprintf(signature, sizeof(signature), "%d.%d.%d.%d", s.app_version[0], s.app_version[1],
                  s.app_version[2], s.app_version[3]);
    report.add("&app_signature=");
    report.add(gpudb_report_value_filter(signature));

    if (gpu_monitor) {
        tdc::GpuMonitor& m = *gpu_monitor;
        // A missing processor name is sent as "no_name", whereas a speed or memory size of zero
        // leaves its key out.
        if (const char* cpu = m.get_cpu_name()) {
            report.add("&cpu_name=");
            report.add(gpudb_report_value_filter(cpu));
        } else {
            report.add("&cpu_name=no_name");
        }
        if (const tdc::u64 mhz = m.get_cpu_speed_mhz()) report.addf("&cpu_speed_mhz=%u", low32(mhz));
        // Kilobytes to megabytes: 16777216 becomes 16384. The test is on the kilobytes, so a size
        // under 1024 would be sent as 0.
        if (const tdc::u64 kb = m.get_cpu_mem_size_kb()) report.addf("&cpu_mem_size_mb=%u", low32(kb >> 10));
    }
    report.add("&platform=");
    report.add(gpudb_report_value_filter(field(s.platform)));
    if (gpu_monitor) {
        if (const char* os = gpu_monitor->get_os_name()) {
            report.add("&os=");
            report.add(gpudb_report_value_filter(os));
        }
    }
    if (s.screen_name[0]) {
        std::string name = gpudb_report_value_filter(field(s.screen_name));
        // The lower-case copy serves the comparison alone; the name is sent with its own capitals.
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The limit of 16 goes beyond the nine letters, so the terminator is compared too:
        // "Anonymous" is withheld, but "anonymous2" is sent.
        if (std::strncmp(lower.c_str(), "anonymous", 16) != 0) {
            report.add("&screen_name=");
            report.add(name);
        }
    }
    // The key comes from the endpoint in use now, so a changed endpoint must be set before the
    // report is built.
    add_score_block(report, s.score_data, gpudb_endpoint().score_key);
    if (gpu_monitor) {
        add_gpu_block(report, *gpu_monitor, s);
        add_opengl_block(report, *gpu_monitor);
    }
    if (opencl) add_opencl_block(report, *opencl);

    // One test covers all the additions above, because a cut is never undone.
    if (report.fits()) return true;
    Utils::tracef_error("The GPU data report is too long.");
    delete[] s.report_buffer;
    // Nulled so that the next build's delete[] does not free the same buffer twice.
    s.report_buffer = nullptr;
    return false;
}

}  // namespace tdn
