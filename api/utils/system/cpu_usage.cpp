// Processor load from /proc/stat: each logical processor's busy share of the time between two
// samples, and the physical core count from the processors' core ids.

#include "api/utils/system/cpu_usage.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "tdc/system_info.h"
#include "tdn/system_info.h"

namespace {

using Times = tdc::utils::CpuTimes;

// `last` and `usage` have one entry per logical processor and must keep the same length, since
// update indexes both with one counter. Every field is read and written under `lock`.
struct CpuUsage {
    std::mutex lock;
    std::string stat_path = "/proc/stat";
    std::string cpu_dir = "/sys/devices/system/cpu";
    bool started = false;
    std::vector<Times> last;
    std::vector<float> usage;
    unsigned long long physical_cores = 0;
};

CpuUsage& cpu_usage() {
    static CpuUsage* state = new CpuUsage;  // used by threads until the process ends
    return *state;
}

// Counts distinct pairs of package and core id, because core ids repeat from one package to the
// next. Two packages of four cores with two threads each have 16 logical processors but 8 pairs.
unsigned long long count_physical_cores(const std::string& cpu_dir, size_t logical) {
    std::set<std::pair<std::string, std::string>> cores;
    for (size_t i = 0; i < logical; ++i) {
        const std::filesystem::path topology =
            std::filesystem::path(cpu_dir) / ("cpu" + std::to_string(i)) / "topology";
        std::string package, core;
        std::ifstream(topology / "physical_package_id") >> package;
        std::ifstream(topology / "core_id") >> core;
        // A processor whose core id cannot be read is left out; when that holds for all of them,
        // the logical count is the answer.
        if (core.empty()) continue;
        cores.emplace(package, core);
    }
    return cores.empty() ? logical : cores.size();
}

}  // namespace

namespace tdn {

// The new paths take effect at the next read. The core counts stay as they are until init runs
// again.
void cpu_usage_set_sources(const std::string& stat_path, const std::string& cpu_dir) {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    c.stat_path = stat_path.empty() ? "/proc/stat" : stat_path;
    c.cpu_dir = cpu_dir.empty() ? "/sys/devices/system/cpu" : cpu_dir;
}

void cpu_usage_teardown() { tdn_utils_cpu_usage_cleanup(); }

}  // namespace tdn

// Takes the baseline sample that the first update is measured against, so usage reads 0 until
// then. Calling it again starts over with a new baseline; an empty sample leaves `started` false
// and update does nothing.
bool tdn_utils_cpu_usage_init() {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    c.last = tdc::utils::read_cpu_times(c.stat_path);
    c.usage.assign(c.last.size(), 0.0f);
    c.physical_cores = count_physical_cores(c.cpu_dir, c.last.size());
    c.started = !c.last.empty();
    return c.started;
}

void tdn_utils_cpu_usage_cleanup() {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    c.started = false;
    c.last.clear();
    c.usage.clear();
    c.physical_cores = 0;
}

void tdn_utils_cpu_usage_update() {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    if (!c.started) return;  // nothing to compare with before init
    std::vector<Times> now = tdc::utils::read_cpu_times(c.stat_path);
    if (now.size() != c.last.size()) return;  // processors came or went: keep the last values
    for (size_t i = 0; i < now.size(); ++i) {
        // Unsigned differences wrap when a counter went back; the test below discards them before
        // they are used.
        const unsigned long long total = now[i].total - c.last[i].total;
        const unsigned long long busy = now[i].busy - c.last[i].busy;
        // A counter that went back (a new boot of a fixture) gives no usage.
        if (now[i].total < c.last[i].total || now[i].busy < c.last[i].busy || total == 0) {
            c.usage[i] = 0.0f;
            continue;
        }
        // The counters only grow, so the share comes from the differences: 400 ticks in total with
        // 100 of them busy give 25.0.
        c.usage[i] = static_cast<float>(100.0 * static_cast<double>(busy) / static_cast<double>(total));
    }
    // The new sample becomes the baseline, so each usage covers the time between the last two
    // accepted updates, not the time since init.
    c.last = std::move(now);
}

unsigned long long tdn_utils_cpu_usage_get_core_count() {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    return c.usage.size();
}

unsigned long long tdn_utils_cpu_usage_get_physical_core_count() {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    return c.physical_cores;
}

float tdn_utils_cpu_usage_get_core_usage(unsigned long long core) {
    CpuUsage& c = cpu_usage();
    std::lock_guard guard(c.lock);
    // An index past the end, or any index before init or after cleanup, gives 0.
    return core < c.usage.size() ? c.usage[core] : 0.0f;
}
