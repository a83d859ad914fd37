#pragma once
// The GPU data report: the form body ("key=value" pairs joined by "&",
// application/x-www-form-urlencoded) that the GPU-data submission posts. It is built into the
// settings' report buffer from the settings, the GPU-monitor plugin and, when one is given, the
// OpenCL plugin.
//
// Texts from the settings and the plugins are filtered (gpudb_report_value_filter); the few that
// go unfiltered (a card's memory type, the OpenGL and OpenCL extension names) have every "&", "=",
// "%", "+" and control character percent-encoded, so every key of the report is one the builder
// wrote. An extension list that would pass its 16,384 bytes (OpenGL) or 32,768 bytes (a device's,
// key included) stops before the first name that does not fit; the names before it are sent.

#include <string>
#include <string_view>

namespace tdc {
class ComputeLayerPlugin;
class GpuMonitor;
}  // namespace tdc

namespace tdn {

// The report buffer's size; the report stays below it with its terminator.
inline constexpr size_t kGpuDbReportBytes = 32768;

// The platform the report sends when the settings' platform is empty.
#if defined(_WIN64)
inline constexpr const char* kGpuDbPlatform = "Win64";
#else
inline constexpr const char* kGpuDbPlatform = "Linux64";
#endif

// Allocates a fresh zeroed report buffer into the settings' report_buffer and writes the report.
// A report that would not fit its buffer is not kept: the error "The GPU data report is too
// long." is traced, the buffer freed, report_buffer left null and the answer is false.
bool gpudb_build_report(tdc::GpuMonitor* gpu_monitor, tdc::ComputeLayerPlugin* opencl);

// "NULL" for an empty text; otherwise, of its first 127 characters, letters, digits and ( ) - . /
// : @ _ | are kept, a space after the first kept character becomes "%20" (`space`), and every other
// character is dropped.
std::string gpudb_report_value_filter(std::string_view text, const char* space = "%20");
// The same with "_" for a space.
std::string gpudb_report_driver_filter(std::string_view text);
// An unfiltered text with "&", "=", "%", "+" and control characters percent-encoded.
std::string gpudb_report_form_escape(std::string_view text);

}  // namespace tdn
