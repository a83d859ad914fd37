#pragma once
// What the core library knows of the system it runs on, read from the system at each call.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/types.h"

namespace tdc {

// Systems as get_platform_type answers them.
enum TDC_PLATFORM_TYPE {
    TDC_PLATFORM_UNKNOWN = 0,
    TDC_PLATFORM_WINDOWS = 1,
    TDC_PLATFORM_LINUX = 2,
    TDC_PLATFORM_MACOS = 3,
};

}  // namespace tdc

namespace tdc::utils {

// TDC_PLATFORM_LINUX on this build.
int get_platform_type();
// The machine uname reports: 1 x86-64, 2 64-bit ARM, 3 32-bit x86, 4 32-bit ARM, 0 any other.
int get_platform_id();
// uname's system name, release and machine ("Linux 6.1.0-18-amd64 x86_64"); the text stays valid
// until the process ends.
const char* get_platform_name();

// From /etc/os-release: NAME, VERSION_CODENAME (empty when absent), and VERSION_ID split at its
// dots into major and minor (0 for a missing part). The build number is 0: Linux systems have none.
std::string get_os_name();
std::string get_os_codename();
int get_os_version_major();
int get_os_version_minor();
int get_os_version_build();

// The "model name" of the first processor in /proc/cpuinfo; empty when none is given.
std::string get_cpu_name();
// The first processor's "cpu MHz" in /proc/cpuinfo, rounded; 0 when none is given.
u64 get_cpu_speed_mhz();
// The distinct ("physical id", "core id") pairs of /proc/cpuinfo; 0 when it gives none.
u32 get_cpu_physical_cores();
// The processors online.
u32 get_cpu_logical_cores();
// One processor's time in /proc/stat's units: busy (all but idle and iowait) and in all.
struct CpuTimes {
    unsigned long long busy = 0;
    unsigned long long total = 0;
};
// The "cpuN" lines of a /proc/stat file in order; empty when it does not read.
std::vector<CpuTimes> read_cpu_times(const std::string& path);
// MemTotal and MemAvailable of /proc/meminfo, in kilobytes; 0 when not given.
u64 get_mem_total_kb();
u64 get_mem_available_kb();
// PRETTY_NAME of /etc/os-release; empty when absent.
std::string get_os_pretty_name();
// uname's system name and release ("Linux 6.1.0-18-amd64").
std::string get_kernel_name();
// The address of the first interface of /sys/class/net in name order that is not the loopback and
// whose address is not all zeros, written "AA:BB:CC:DD:EE:FF"; empty when there is none.
std::string get_mac_address();
// The common GPU vendors of PCI ids (NVIDIA, AMD, Intel, ARM, Qualcomm, Imagination, Apple,
// Microsoft, VMware, Red Hat's virtio); null for any other id.
const char* get_vendor_name(int vendor_id);
// std::filesystem::temp_directory_path (TMPDIR, else /tmp) with a trailing '/'; empty on failure.
std::string temp_directory_path();
// The local date and time. date_to_str_v1 writes "YYYY-MM-DD HH:MM:SS"; date_to_str_v2 format
// 0 the same, 1 "YYYY-MM-DD", 2 "HH:MM:SS", 3 "YYYYMMDD_HHMMSS"; an unknown format gives 0's.
std::string date_to_str_v1();
std::string date_to_str_v2(int format);

// Whole hours, minutes and seconds of a time; false for a negative, non-finite time or one past
// 99999 hours.
inline constexpr double kMaxHourMinSecSeconds = 99999.0 * 3600.0 + 3599.0;
bool time_to_hour_min_sec(float seconds, int* hours, int* minutes, int* secs);

// The path part after the last '/' or '\' (the whole path without one); the part up to and
// including it (empty without one).
std::string extract_file_name(std::string_view path);
std::wstring extract_file_name_w(std::wstring_view path);
std::string extract_dir_from_filename(std::string_view path);
std::wstring extract_dir_from_filename_w(std::wstring_view path);

}  // namespace tdc::utils
