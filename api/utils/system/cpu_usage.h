#pragma once
// The processor-load samples behind tdn_utils_cpu_usage_*, kept for the process under one lock.

#include <string>

namespace tdn {

// Where the samples are read from (/proc/stat unless a test points elsewhere), and the directory
// of the processors' topology (/sys/devices/system/cpu). An empty text puts the default back.
void cpu_usage_set_sources(const std::string& stat_path, const std::string& cpu_dir);
// Drops the samples; the kernel's cleanup calls it.
void cpu_usage_teardown();

}  // namespace tdn
