// The monitoring tools' shared memory: connecting to a tool's object, the refresh of the records
// from its published block, and the getters.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "api/hardware/rt_state.h"
#include "engine/failure_trace.h"
#include "os/shared_memory.h"
#include "tdn/rt.h"

namespace tdn::rt {

namespace {

// Offsets of the published layout.
constexpr u64 kHeaderBytes = 32;
// The bytes before this offset hold the source name, so a name is searched for its end within 1300
// bytes at most.
constexpr u64 kEntryValueAt = 1300;
// A 4-byte index at 1316 ends at 1320, which is where the minimum entry size comes from.
constexpr u64 kEntryGpuAt = 1316;
constexpr u64 kMinEntrySize = 1320;  // the value and the GPU index lie inside
// A GPU entry must be longer than this, or there would be no byte of name to read.
constexpr u64 kGpuNameAt = 520;
// One less than the 128 bytes of RtGpuRecord::name, which leaves room for the terminator.
constexpr u64 kGpuNameLimit = 127;
// Stands in the first word, in place of the signature, when the tool is going away.
constexpr u32 kClosing = 0xDEAD;
// The index carried by entries that belong to no GPU; the CPU values are searched among these.
constexpr u32 kNoGpu = 0xFFFFFFFFu;

using Field = float RtGpuRecord::*;

// What tells one tool from the other. The signature serves twice: it selects the tool from a
// caller's argument and it must match the first word of the mapped block.
struct ToolInfo {
    Tool tool;
    u32 signature;
    u32 min_version;
    const char* name;  // in messages
};
constexpr ToolInfo kMa{Tool::ma, kRtSignatureMa, 0x20000, "MAHM"};
constexpr ToolInfo kZk{Tool::zk, kRtSignatureZk, 0x10000, "ZKHM"};

bool has(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

// The field a source name lands in, by the tool's substrings (case-sensitive, the first group whose
// key is found decides); null for a name the tool's table ignores.
Field classify(Tool tool, std::string_view s) {
    // The zk keys leave out the first letter so that both capitalisations match: "emperature" is
    // found in "Temperature" and in "temperature". The ma keys used with this flag are tested in
    // lower case.
    const bool zk = tool == Tool::zk;
    // Inside a group the special names are tested before the general one. For zk, "GPU Temperature
    // limit" has neither "emory" nor "VRM", so it reaches "limit" and lands in temperature_limit.
    // No ma name leads to that field.
    if (has(s, zk ? "emperature" : "temperature")) {
        if (has(s, zk ? "emory" : "memory")) return &RtGpuRecord::memory_temperature;
        if (has(s, "VRM")) return &RtGpuRecord::vrm_temperature;
        if (zk && has(s, "limit")) return &RtGpuRecord::temperature_limit;
        return &RtGpuRecord::gpu_temperature;
    }
    if (has(s, "power")) return has(s, "limit") ? &RtGpuRecord::power_limit : &RtGpuRecord::power;
    // A usage that names no special part counts as the GPU's: "FB usage" goes to fb_usage, but
    // "GPU usage" falls through to gpu_usage.
    if (has(s, "usage")) {
        if (has(s, "emory")) return &RtGpuRecord::memory_usage;
        if (has(s, "FB")) return &RtGpuRecord::fb_usage;
        if (has(s, "VID")) return &RtGpuRecord::vid_usage;
        if (has(s, "BUS")) return &RtGpuRecord::bus_usage;
        return &RtGpuRecord::gpu_usage;
    }
    // Clocks have no such fallback. For ma, "Core clock" matches "ore" and is kept, while "Shader
    // clock" matches nothing and is ignored, so it cannot overwrite the core clock.
    if (has(s, "clock")) {
        if (has(s, "emory")) return &RtGpuRecord::memory_clock;
        if (has(s, zk ? "GPU" : "ore")) return &RtGpuRecord::core_clock;
        return nullptr;
    }
    if (has(s, "oltage")) return has(s, "limit") ? &RtGpuRecord::voltage_limit : &RtGpuRecord::voltage;
    // Reached only by names without any of the earlier keys, so a new group placed above can take
    // names away from this one.
    if (zk && has(s, "OV max limit")) return &RtGpuRecord::overvoltage_limit;
    return nullptr;
}

const unsigned char* bytes(const RtMonitorState& s) { return static_cast<const unsigned char*>(s.view); }

// The tool may rewrite its block at any time: each word is read once, as it is at that moment.
u32 word_at(const unsigned char* at) {
    // Copying instead of casting the pointer matters because the entry size comes from the tool:
    // with an odd size, the words of the second entry are not aligned.
    u32 v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}
float float_at(const unsigned char* at) {
    float v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}
// Returns a view into the mapping, not a copy, so it must not outlive the mapping. Text without a
// terminator ends at the limit, which keeps the scan inside the entry.
std::string_view text_at(const unsigned char* at, u64 limit) {
    const char* text = reinterpret_cast<const char*>(at);
    return std::string_view(text, strnlen(text, limit));
}

// Requires the lock. Records and CPU values are left alone, so the getters go on answering from
// the last refresh. The null view makes the next refresh connect again.
void disconnect_locked(RtMonitorState& s) {
    os::shared_memory_unmap(s.view, s.view_size);
    s.view = nullptr;
    s.view_size = 0;
}

bool connect_locked(RtMonitorState& s, const ToolInfo& tool, const CallSite& site) {
    // There is one mapping for both tools, so connecting to one drops the other. The old mapping
    // goes first, which means a failed connect leaves none.
    disconnect_locked(s);
    const std::string name = rt_object_name(tool.tool);
    std::string why;
    u64 size = 0;
    const void* view = os::shared_memory_map_read(name, &size, &why);
    if (!view)
        return fail_at(site, "the %s tool publishes no shared memory \"%s\" (%s)", tool.name, name.c_str(),
                       why.c_str());
    s.view = view;
    s.view_size = size;
    return true;
}

// Only the GPU records are emptied; the CPU temperature and usage keep their last values.
void forget_records(RtMonitorState& s) { s.records.clear(); }

// The published layout, checked against the mapping before anything is read from it.
struct Layout {
    // The block's 32-bit words are widened to 64 bits here, so the offset arithmetic does not
    // wrap.
    u64 header = 0, entries = 0, entry_size = 0, gpus = 0, gpu_size = 0;
    u64 gpu_table = 0;  // where the GPU entries begin
};

// Copies the sizes out once and checks the copies. The refresh then uses only this Layout, so a
// tool that rewrites its header meanwhile cannot move the loops past the checked bounds.
bool read_layout(const RtMonitorState& s, const ToolInfo& tool, Layout* l, const CallSite& site) {
    const unsigned char* b = bytes(s);
    l->header = word_at(b + 8);
    l->entries = word_at(b + 12);
    l->entry_size = word_at(b + 16);
    l->gpus = word_at(b + 24);
    l->gpu_size = word_at(b + 28);
    const u64 end = s.view_size;
    // Every product is of two 32-bit values: it fits in 64 bits, as do the sums.
    l->gpu_table = l->header + l->entries * l->entry_size;
    // The first failing test gives the reason, and each later one relies on those before it. With
    // a 32-byte header, 10 entries of 1324 bytes and 1 GPU entry of 1304, the GPU table begins at
    // 32 + 13240 = 13272 and ends at 14576, so a 14575-byte block is refused. Entry sizes do not
    // matter when their count is 0.
    const char* why = l->header > end                               ? "its header size passes the end"
                      : l->entries && l->entry_size < kMinEntrySize ? "its entries are too small"
                      : l->gpu_table > end                          ? "its entries pass the end"
                      : l->gpus > kRtMaxGpus                        ? "it has too many GPU entries"
                      : l->gpus && l->gpu_size <= kGpuNameAt        ? "its GPU entries are too small"
                      : l->gpu_table + l->gpus * l->gpu_size > end  ? "its GPU entries pass the end"
                                                                    : nullptr;
    if (!why) return true;
    return fail_at(site,
                   "the %s tool's block of %llu bytes is refused: %s (header %llu, %llu entries of %llu "
                   "bytes, %llu GPU entries of %llu bytes; at most %u GPUs)",
                   tool.name, static_cast<unsigned long long>(end), why,
                   static_cast<unsigned long long>(l->header), static_cast<unsigned long long>(l->entries),
                   static_cast<unsigned long long>(l->entry_size), static_cast<unsigned long long>(l->gpus),
                   static_cast<unsigned long long>(l->gpu_size), kRtMaxGpus);
}

// Requires the lock. Connects by itself when needed, so no connect call has to come first. If
// connecting fails the records are emptied, but a block refused for its header or layout leaves
// the previous records readable.
bool refresh_locked(RtMonitorState& s, const ToolInfo& tool, const CallSite& site) {
    if (!s.view && !connect_locked(s, tool, site)) {
        forget_records(s);
        return false;
    }
    // The size is tested before the first word is read, as the mapping may be shorter than a
    // header.
    if (s.view_size >= kHeaderBytes && word_at(bytes(s)) == kClosing) {
        // The tool is closing: its next block may be in place already.
        if (!connect_locked(s, tool, site)) {
            forget_records(s);
            return false;
        }
    }
    // Tested after the possible reconnect, because the view and its size may now be those of
    // another block.
    if (s.view_size < kHeaderBytes)
        return fail_at(site, "the %s tool's block of %llu bytes holds no header", tool.name,
                       static_cast<unsigned long long>(s.view_size));
    const u32 signature = word_at(bytes(s));
    const u32 version = word_at(bytes(s) + 4);
    // A refresh does not replace an existing mapping just because the other tool made it. Such a
    // block is refused here when its signature differs, until a connect or disconnect drops it.
    if (signature != tool.signature || version < tool.min_version)
        return fail_at(site, "the shared memory is not of the %s tool (signature 0x%08X, version 0x%X)",
                       tool.name, signature, version);
    Layout l;
    if (!read_layout(s, tool, &l, site)) return false;

    // Records are zeroed only when the number of GPUs changes. With the same number, a field that
    // has no entry in this refresh keeps its earlier value.
    if (l.gpus != s.records.size()) s.records.assign(l.gpus, RtGpuRecord{});
    const unsigned char* b = bytes(s);
    const unsigned char* entries = b + l.header;
    for (u64 g = 0; g < l.gpus; ++g) {
        RtGpuRecord& r = s.records[g];
        // The layout check guarantees a GPU entry longer than 520 bytes, so the subtraction cannot
        // wrap. An entry of 600 bytes leaves min(127, 80) = 80 bytes for the name.
        const u64 limit = std::min(kGpuNameLimit, l.gpu_size - kGpuNameAt);
        const std::string_view name = text_at(b + l.gpu_table + g * l.gpu_size + kGpuNameAt, limit);
        // Clearing first removes the tail of a longer old name and supplies the terminator, since
        // at most 127 bytes are copied.
        std::memset(r.name, 0, sizeof r.name);
        std::memcpy(r.name, name.data(), name.size());
        // The whole entry list is walked once per GPU, and entries of other GPUs are skipped.
        for (u64 e = 0; e < l.entries; ++e) {
            const unsigned char* entry = entries + e * l.entry_size;
            if (word_at(entry + kEntryGpuAt) != g) continue;
            // If several entries of a GPU map to the same field, the last one wins. Names that
            // classify ignores write nothing.
            if (const Field f = classify(tool.tool, text_at(entry, kEntryValueAt)))
                r.*f = float_at(entry + kEntryValueAt);
        }
    }
    // CPU values are taken from the ma tool only, in a pass of their own that runs even when the
    // block lists no GPU.
    if (tool.tool == Tool::ma) {
        for (u64 e = 0; e < l.entries; ++e) {
            const unsigned char* entry = entries + e * l.entry_size;
            if (word_at(entry + kEntryGpuAt) != kNoGpu) continue;
            const std::string_view source = text_at(entry, kEntryValueAt);
            // The exact phrase keeps single cores out: "CPU temperature" matches, "CPU1
            // temperature" does not.
            if (has(source, "CPU temperature"))
                s.cpu_temperature = float_at(entry + kEntryValueAt);
            else if (has(source, "CPU usage"))
                s.cpu_usage = float_at(entry + kEntryValueAt);
        }
    }
    return true;
}

// Toward zero; a value no int holds (a tool's NaN, or 1e30) reads as the nearest end, NaN as 0.
int truncated(float v) {
    // NaN is the one value unequal to itself. It must be caught first, since both range tests
    // below are false for it.
    if (!(v == v)) return 0;
    // As a float this constant rounds to 2147483648, so the test catches everything from there up.
    // The next lower float, 2147483520, still fits an int and is converted.
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    // In range by now, so the cast is defined: 75.9 gives 75 and -0.5 gives 0.
    return static_cast<int>(v);
}

// Returns a pointer to a constant of this file, or null for an unknown signature; the callers test
// it before they dereference.
const ToolInfo* tool_of(u32 signature) {
    return signature == kRtSignatureMa ? &kMa : signature == kRtSignatureZk ? &kZk : nullptr;
}

// The record of a GPU for a getter; null (traced) for an index not below the count.
const RtGpuRecord* record_locked(const RtMonitorState& s, u64 gpu, const CallSite& site) {
    // The pointer leads into the vector, so it is good only while the caller holds the lock; a
    // refresh may replace the elements.
    if (gpu < s.records.size()) return &s.records[gpu];
    fail_at(site, "no GPU %llu (the last refresh found %zu)", static_cast<unsigned long long>(gpu),
            s.records.size());
    return nullptr;
}

// Shared body of the single-value getters. The output is zeroed before the index is checked, so a
// bad GPU index leaves 0 and not an old value. An int output goes through truncated, while a float
// is passed on unchanged, NaN included.
template <class T>
bool get_field(u64 gpu, T* out, Field field, const CallSite& site = CallSite::current()) {
    if (!out) return fail_at(site, "no out-pointer for the value");
    *out = 0;
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    const RtGpuRecord* r = record_locked(s, gpu, site);
    if (!r) return false;
    if constexpr (std::is_same_v<T, int>)
        *out = truncated(r->*field);
    else
        *out = r->*field;
    return true;
}

// Takes the lock and leaves the work to connect_locked. The functions ending in _locked do not
// lock, because std::mutex must not be locked twice by one thread.
bool connect(const ToolInfo& tool, const CallSite& site = CallSite::current()) {
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    return connect_locked(s, tool, site);
}

// The lock is held for the whole refresh, mapping included, so getters on other threads wait until
// it is complete.
bool refresh(const ToolInfo& tool, const CallSite& site = CallSite::current()) {
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    return refresh_locked(s, tool, site);
}

}  // namespace

}  // namespace tdn::rt

using namespace tdn::rt;

bool tdn_rt_connect(u32 signature) {
    // An unknown signature is refused before the state is touched, so an existing connection
    // survives it.
    const ToolInfo* tool = tool_of(signature);
    if (!tool) return TDN_FAIL("0x%08X names no monitoring tool (MAHM or ZKHM)", signature);
    return connect(*tool);
}
bool tdn_rt_connect_ma() { return connect(kMa); }
bool tdn_rt_connect_zk() { return connect(kZk); }

// True even when nothing was connected. The records of the last refresh stay available.
bool tdn_rt_disconnect() {
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    disconnect_locked(s);
    return true;
}

bool tdn_rt_read_gpu_data(u32 signature) {
    const ToolInfo* tool = tool_of(signature);
    if (!tool) return TDN_FAIL("0x%08X names no monitoring tool (MAHM or ZKHM)", signature);
    return refresh(*tool);
}
bool tdn_rt_read_gpu_data_ma() { return refresh(kMa); }
bool tdn_rt_read_gpu_data_zk() { return refresh(kZk); }

// Counts the records of the last refresh, not the tool's present block, so it gives 0 until a
// refresh has succeeded.
bool tdn_rt_get_num_gpus(u64* count) {
    if (!count) return TDN_FAIL("no out-pointer for the count");
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    *count = s.records.size();
    return true;
}

// Copies the whole 128-byte field whatever the length of the name, so the caller's buffer must
// hold 128 bytes. On a bad index it is not written.
bool tdn_rt_get_gpu_name(u64 gpu, char* name) {
    if (!name) return TDN_FAIL("no out-pointer for the name");
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    const RtGpuRecord* r = record_locked(s, gpu, tdn::CallSite::current());
    if (!r) return false;
    std::memcpy(name, r->name, sizeof r->name);
    return true;
}

bool tdn_rt_get_gpu_core_temperature(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::gpu_temperature);
}
bool tdn_rt_get_gpu_mem_temperature(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::memory_temperature);
}
bool tdn_rt_get_gpu_vrm_temperature(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::vrm_temperature);
}
bool tdn_rt_get_gpu_core_usage(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::gpu_usage);
}
bool tdn_rt_get_gpu_mem_usage(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::memory_usage);
}
bool tdn_rt_get_gpu_core_clock(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::core_clock);
}
bool tdn_rt_get_gpu_mem_clock(u64 gpu, float* value) {
    return get_field(gpu, value, &RtGpuRecord::memory_clock);
}
bool tdn_rt_get_gpu_power(u64 gpu, float* value) { return get_field(gpu, value, &RtGpuRecord::power); }
// The limits come out as whole numbers through truncated, so a power limit of 249.9 reads as 249.
bool tdn_rt_get_policy_limit_power(u64 gpu, int* value) {
    return get_field(gpu, value, &RtGpuRecord::power_limit);
}
// Only zk names are ever mapped to this field; a record that has seen nothing but ma refreshes
// gives 0.
bool tdn_rt_get_policy_limit_temperature(u64 gpu, int* value) {
    return get_field(gpu, value, &RtGpuRecord::temperature_limit);
}
bool tdn_rt_get_policy_limit_voltage(u64 gpu, int* value) {
    return get_field(gpu, value, &RtGpuRecord::voltage_limit);
}
bool tdn_rt_get_policy_limit_overvoltage(u64 gpu, int* value) {
    return get_field(gpu, value, &RtGpuRecord::overvoltage_limit);
}

// Reads all four under one lock, so they come from the same set of records, which four separate
// getters could not promise. Null outputs are skipped. On a bad index none is written, unlike the
// single getters, which store 0.
bool tdn_rt_get_all_policy_limits(u64 gpu, int* power, int* temperature, int* voltage, int* overvoltage) {
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    const RtGpuRecord* r = record_locked(s, gpu, tdn::CallSite::current());
    if (!r) return false;
    if (power) *power = truncated(r->power_limit);
    if (temperature) *temperature = truncated(r->temperature_limit);
    if (voltage) *voltage = truncated(r->voltage_limit);
    if (overvoltage) *overvoltage = truncated(r->overvoltage_limit);
    return true;
}

// The GPU index is ignored. The values are 0 until an ma refresh finds them, and they outlast a
// disconnect.
bool tdn_rt_get_cpu_temperature_and_usage(u64, float* temperature, float* usage) {
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    if (temperature) *temperature = s.cpu_temperature;
    if (usage) *usage = s.cpu_usage;
    return true;
}
