/*
 * Answers questions about the Linux machine and system by reading text files under /etc, /proc and
 * /sys and by asking uname and sysconf, and adds small helpers for dates, durations and paths. The
 * anonymous helpers parse one kind of file each, and the public functions pick a key and convert
 * the result. Little is cached, so most answers are read afresh on a call. Facts that cannot be
 * found come back as an empty string, a zero or another plain default rather than as an error.
 */
#include "tdc/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace tdc::utils {

namespace {

// The key must be followed directly by '=', so VERSION does not match the line VERSION_ID=. A file
// that cannot be opened gives no lines and so an empty answer.
std::string os_release_value(std::string_view key) {
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
            continue;
        std::string value = line.substr(key.size() + 1);
        // At least two characters are required, so that a lone quote is not taken for both the
        // opening and the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// Steps over `index` dots and reads the digits there: for "22.04" index 0 gives 22 and index 1
// gives 4, while "12" has no second part and gives 0.
int version_part(int index) {
    const std::string id = os_release_value("VERSION_ID");
    size_t at = 0;
    for (int i = 0; i < index; ++i) {
        at = id.find('.', at);
        if (at == std::string::npos) return 0;
        ++at;
    }
    int value = 0;
    // Stops taking digits once the value reaches 100000000, so the largest result is 999999999,
    // which fits an int.
    for (; at < id.size() && id[at] >= '0' && id[at] <= '9' && value < 100000000; ++at)
        value = value * 10 + (id[at] - '0');
    return value;
}

// Calls `field(key, value)` for each "key : value" line of /proc/cpuinfo, blanks trimmed, until it
// answers false.
template <class Field>
void for_each_cpuinfo_field(Field&& field) {
    std::ifstream file("/proc/cpuinfo");
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Key and value are views into `line`, which the next read overwrites, so a callback must
        // copy what it wants to keep.
        std::string_view key(line.data(), colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
        std::string_view value(line);
        value.remove_prefix(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        if (!field(key, value)) return;
    }
}

u64 meminfo_kb(std::string_view key) {
    std::ifstream file("/proc/meminfo");
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ':')
            continue;
        // strtoull skips the blanks after the colon and stops at the unit: "MemTotal:   16384 kB"
        // gives 16384.
        return std::strtoull(line.c_str() + key.size() + 1, nullptr, 10);
    }
    return 0;
}

std::string read_first_line(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Accepts both kinds of slash for narrow and wide text alike; the closing zero is there because
// find_last_of takes a terminated list.
template <class Char>
size_t last_separator(std::basic_string_view<Char> path) {
    const Char separators[] = {Char('/'), Char('\\'), Char(0)};
    return path.find_last_of(separators);
}

std::string local_time_text(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_r fills the caller's own struct, where localtime would share one between threads.
    localtime_r(&now, &parts);
    char text[64] = {};
    std::strftime(text, sizeof(text), format, &parts);
    return text;
}

}  // namespace

int get_platform_type() { return TDC_PLATFORM_LINUX; }

int get_platform_id() {
    utsname names{};
    if (uname(&names) != 0) return 0;
    const std::string_view machine = names.machine;
    if (machine == "x86_64") return 1;
    if (machine == "aarch64") return 2;
    // Matches the family from i386 to i686, whatever the second character is.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return 3;
    if (machine.substr(0, 3) == "arm") return 4;
    return 0;
}

const char* get_platform_name() {
    // Static, so the returned pointer stays valid after the call; uname is asked once, on first
    // use.
    static const std::string name = [] {
        utsname names{};
        if (uname(&names) != 0) return std::string();
        return std::string(names.sysname) + " " + names.release + " " + names.machine;
    }();
    return name.c_str();
}

std::string get_os_name() { return os_release_value("NAME"); }
std::string get_os_codename() { return os_release_value("VERSION_CODENAME"); }
int get_os_version_major() { return version_part(0); }
int get_os_version_minor() { return version_part(1); }
int get_os_version_build() { return 0; }

std::string get_cpu_name() {
    std::string name;
    for_each_cpuinfo_field([&](std::string_view key, std::string_view value) {
        if (key != "model name") return true;
        // The file repeats the name for the other processors, so the first one found ends the
        // search.
        name = value;
        return false;
    });
    return name;
}

u64 get_cpu_speed_mhz() {
    double mhz = 0;
    for_each_cpuinfo_field([&](std::string_view key, std::string_view value) {
        if (key != "cpu MHz") return true;
        mhz = std::strtod(std::string(value).c_str(), nullptr);
        return false;
    });
    // The range is tested before rounding, since converting a value that does not fit would be
    // undefined. 2893.4 gives 2893, and a missing entry gives 0.
    return std::isfinite(mhz) && mhz > 0 && mhz < 1e12 ? static_cast<u64>(std::llround(mhz)) : 0;
}

u32 get_cpu_physical_cores() {
    // Logical processors on the same core share a package and core id, so the set keeps one entry
    // for them: eight processors with four distinct pairs count as 4. The package is part of the
    // pair because core ids repeat between packages.
    std::set<std::pair<std::string, std::string>> cores;
    std::string package, core;
    bool has_core = false;
    // Files the processor read so far and clears the state, so that no id carries over to the next
    // one. A processor without a core id is not counted, so the total can be 0.
    auto end_processor = [&] {
        if (has_core) cores.emplace(package, core);
        package.clear();
        core.clear();
        has_core = false;
    };
    for_each_cpuinfo_field([&](std::string_view key, std::string_view value) {
        if (key == "processor") {
            end_processor();
        } else if (key == "physical id") {
            package = value;
        } else if (key == "core id") {
            core = value;
            has_core = true;
        }
        return true;
    });
    // No further "processor" line follows the last block, so it is filed here.
    end_processor();
    return static_cast<u32>(cores.size());
}

u32 get_cpu_logical_cores() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 on failure, which becomes one core.
    return n > 0 ? static_cast<u32>(n) : 1;
}

std::vector<CpuTimes> read_cpu_times(const std::string& path) {
    std::vector<CpuTimes> times;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // Keeps cpu0, cpu1 and so on; the summary line has a blank after "cpu" and is passed over.
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9') continue;
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        // user nice system idle iowait irq softirq steal: idle and iowait are not busy.
        unsigned long long value = 0;
        CpuTimes t;
        // A line with fewer columns simply ends the loop early, and columns after the eighth are
        // left out because guest time is already part of user time. "cpu0 100 0 50 800 50 0 0 0"
        // adds 1000 to total and 150 to busy.
        for (int i = 0; i < 8 && fields >> value; ++i) {
            t.total += value;
            if (i != 3 && i != 4) t.busy += value;
        }
        times.push_back(t);
    }
    return times;
}

u64 get_mem_total_kb() { return meminfo_kb("MemTotal"); }
u64 get_mem_available_kb() { return meminfo_kb("MemAvailable"); }

std::string get_os_pretty_name() { return os_release_value("PRETTY_NAME"); }

std::string get_kernel_name() {
    utsname names{};
    if (uname(&names) != 0) return {};
    return std::string(names.sysname) + " " + names.release;
}

std::string get_mac_address() {
    std::error_code error;
    std::vector<std::string> names;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the choice repeatable while the set of
    // interfaces stays the same.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "lo") continue;
        std::string address = read_first_line(std::filesystem::path("/sys/class/net") / name / "address");
        // Six pairs of hex digits and five colons make 17 characters; addresses of other lengths
        // and all-zero ones are passed over.
        if (address.size() != 17 || address == "00:00:00:00:00:00") continue;
        std::transform(address.begin(), address.end(), address.begin(),
                       [](char c) { return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c; });
        return address;
    }
    return {};
}

// Gives null for an id that is not listed, so the caller must test before using the text.
const char* get_vendor_name(int vendor_id) {
    switch (vendor_id) {
        case 0x10DE:
            return "NVIDIA";
        case 0x1002:
        case 0x1022:
            return "AMD";
        case 0x8086:
            return "Intel";
        case 0x13B5:
            return "ARM";
        case 0x5143:
            return "Qualcomm";
        case 0x1010:
            return "Imagination Technologies";
        case 0x106B:
            return "Apple";
        case 0x1414:
            return "Microsoft";
        case 0x15AD:
            return "VMware";
        case 0x1AF4:
            return "Red Hat";
        default:
            return nullptr;
    }
}

std::string temp_directory_path() {
    std::error_code error;
    std::string path = std::filesystem::temp_directory_path(error).string();
    if (error || path.empty()) return {};
    // Ends in a slash so that a file name can be appended directly.
    if (path.back() != '/') path += '/';
    return path;
}

std::string date_to_str_v1() { return date_to_str_v2(0); }

std::string date_to_str_v2(int format) {
    switch (format) {
        case 1:
            return local_time_text("%Y-%m-%d");
        case 2:
            return local_time_text("%H:%M:%S");
        case 3:
            return local_time_text("%Y%m%d_%H%M%S");
        // Any other number, including the 0 that date_to_str_v1 passes, gives date and time
        // together.
        default:
            return local_time_text("%Y-%m-%d %H:%M:%S");
    }
}

bool time_to_hour_min_sec(float seconds, int* hours, int* minutes, int* secs) {
    // Refused values leave the three outputs untouched.
    if (!std::isfinite(seconds) || seconds < 0.0f || static_cast<double>(seconds) > kMaxHourMinSecSeconds)
        return false;
    // The fraction is dropped, not rounded: 3725.9 becomes 3725, which is 1 hour, 2 minutes and 5
    // seconds.
    const long long whole = static_cast<long long>(seconds);
    *hours = static_cast<int>(whole / 3600);
    *minutes = static_cast<int>((whole / 60) % 60);
    *secs = static_cast<int>(whole % 60);
    return true;
}

// A path without a separator is returned whole, and one that ends in a separator gives an empty
// name.
std::string extract_file_name(std::string_view path) {
    const size_t at = last_separator(path);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::wstring extract_file_name_w(std::wstring_view path) {
    const size_t at = last_separator(path);
    return std::wstring(at == std::wstring_view::npos ? path : path.substr(at + 1));
}

// Keeps the separator, so "a/b.txt" gives "a/", and this followed by extract_file_name yields the
// original path.
std::string extract_dir_from_filename(std::string_view path) {
    const size_t at = last_separator(path);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::wstring extract_dir_from_filename_w(std::wstring_view path) {
    const size_t at = last_separator(path);
    return at == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, at + 1));
}

}  // namespace tdc::utils
