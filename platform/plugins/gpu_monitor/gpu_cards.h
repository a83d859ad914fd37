#pragma once
// The graphics cards that the kernel lists under <root>/class/drm (root "/sys"), as records of the
// GPU-monitor interface, and their sensor readings.
//
// - A card is each card<N> whose device is a PCI device; its PCI ids come from the device's
//   vendor, device, subsystem_vendor, subsystem_device and revision files, its bus and device
//   numbers from its PCI address ("0000:01:00.0"), its name from the kernel's product_name where
//   there is one, else "PCI vvvv:dddd".
// - memory_size and memory_available are in megabytes (the DRM driver's mem_info_vram_total and
//   _used, where it has them); the driver is the bound kernel driver, with its module version.
// - Sensors: the device's hwmon directory (temperatures by their labels "edge", "junction" and
//   "mem", else temp1 as the core; fans as fan<N>_input with pwm<N> for the percentage; power1_average
//   or power1_input in watts, and in percent of power1_cap) and gpu_busy_percent and
//   mem_busy_percent for the usages. A sensor the card lacks reads 0 and its sensor_available flag
//   stays 0.

#include <memory>
#include <string>
#include <vector>

#include "tdc/gpu_monitor.h"

namespace gpu_monitor {

// Where a card's sensors are read; fixed when the card is found.
struct SensorFiles {
    std::string device;  // the card's device directory
    std::string hwmon;   // its hwmon directory, empty without one
};

// One sampling of a card's sensors.
struct Readings {
    float temperatures[3] = {};  // core, hot spot, memory
    bool has_temperature[3] = {};
    std::vector<tdc::GpuMonitorFan> fans;
    float power_watts = 0, power_percent = 0, power_cap_watts = 0;
    bool has_power = false;
    float usages[2] = {};
    bool has_usage[2] = {};
    unsigned long long vram_used_mb = 0;
    bool has_vram_used = false;
};

// A card's record and the storage of its texts and fans.
struct Card {
    tdc::GpuMonitorGpuData data{};
    SensorFiles files;
    std::string driver_name, driver_version, driver_info, architecture, type_name;
    std::vector<tdc::GpuMonitorFan> fans;
};

// The cards under <root>/class/drm in card-number order, their sensors read once.
std::vector<std::unique_ptr<Card>> find_cards(const std::string& root);
Readings read_sensors(const SensorFiles& files);
// Puts a sampling into the card's record.
void apply_readings(Card& card, const Readings& r);

}  // namespace gpu_monitor
