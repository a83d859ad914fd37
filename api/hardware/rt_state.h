#pragma once
// The process-wide state of the monitoring tools' shared memory: the mapping of one tool, the
// records of the last refresh and the CPU values, all under one lock.

#include <mutex>
#include <string>
#include <vector>

#include "tdn/types.h"

namespace tdn::rt {

// One GPU as the tools report it; units are the tool's.
struct RtGpuRecord {
    char name[128];  // at most 127 characters, always terminated
    float temperature_limit;
    float gpu_temperature;
    float memory_temperature;
    float vrm_temperature;
    float power;
    float power_limit;
    float gpu_usage;
    float memory_usage;
    float vid_usage;
    float fb_usage;
    float bus_usage;
    float core_clock;
    float memory_clock;
    float voltage;
    float voltage_limit;
    float overvoltage_limit;
};

enum class Tool { ma, zk };

struct RtMonitorState {
    std::mutex lock;             // around every call, so a refresh never replaces records that a getter reads
    const void* view = nullptr;  // the whole object mapped read-only; null when not connected
    u64 view_size = 0;
    std::vector<RtGpuRecord> records;
    float cpu_temperature = 0.0f;  // set by refreshes of the "MAHM" tool only
    float cpu_usage = 0.0f;
};

// Created with its teardown (unmaps the view, frees the records) registered once.
RtMonitorState& rt_state();

// The shared-memory object (without the leading "/") each tool is read from.
std::string rt_object_name(Tool tool);
// Tests publish objects of their own names; an empty name puts the tool's own back.
void rt_set_object_names(const std::string& ma, const std::string& zk);

}  // namespace tdn::rt
