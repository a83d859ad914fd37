/*
 * Turns the kernel's sysfs tree into card records in two stages. find_cards picks and orders the
 * directories, and read_card fills the parts that do not change, such as ids, names and memory
 * size. It then passes through read_sensors and apply_readings, the same pair that later samplings
 * use. Reading is kept apart from applying, so read_sensors touches no Card and can run without
 * the lock that guards the records. The small helpers turn a missing or malformed file into an
 * empty text, false or zero, so one absent file costs one value and not the whole card, except for
 * the few that read_card insists on.
 */
#include "gpu_cards.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace gpu_monitor {

namespace fs = std::filesystem;

namespace {

// The first line of a sysfs file, blanks at its end taken off; empty when it does not read.
std::string read_line(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// A number file (decimal or 0x hex); false when it is missing or does not read whole.
bool read_number(const fs::path& path, long long* value) {
    // Base 0 lets the prefix choose the radix: "0x10de" gives 4318 and "45000" gives 45000. Text
    // left over after the digits makes the whole read fail, and *value is written only on success,
    // so a caller's earlier value survives a failure.
    const std::string text = read_line(path);
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != '\0') return false;
    *value = v;
    return true;
}

unsigned long long number_or_zero(const fs::path& path) {
    long long v = 0;
    // A negative number is turned into 0 as well, since the cast to unsigned would make it huge.
    return read_number(path, &v) && v > 0 ? static_cast<unsigned long long>(v) : 0;
}

// "card<N>": N, else -1.
int card_number(const std::string& name) {
    // Connector entries share the prefix, but "card0-DP-1" fails at the '-' and gives -1, while
    // "card0" gives 0. A bare "card" is too short to hold a number.
    if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return -1;
    int n = 0;
    for (size_t i = 4; i < name.size(); ++i) {
        // The bound is tested before the next digit is added, so n never passes 1000009 and cannot
        // overflow an int.
        if (name[i] < '0' || name[i] > '9' || n > 100000) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// The file name of the symlink's target ("pci" for <device>/subsystem); empty without one.
std::string link_name(const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.filename().string();
}

// The bus and device numbers of a PCI address "dddd:bb:dd.f".
bool pci_address(const std::string& address, unsigned* bus, unsigned* device) {
    unsigned domain = 0, function = 0;
    // "0000:01:00.0" gives bus 1 and device 0. A partial match may already have written *bus, so
    // the outputs count only when all four fields were read.
    return std::sscanf(address.c_str(), "%x:%x:%x.%x", &domain, bus, device, &function) == 4;
}

// With no hwmon directory the error overload yields an empty range, and the result is an empty
// path. Directory order is unspecified, so the names are sorted to give the same choice each time;
// the order is that of text, with "hwmon10" before "hwmon2".
std::string first_hwmon(const fs::path& device) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(device / "hwmon", error))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.front();
}

// Clearing the field first and copying at most 127 bytes keeps a terminating zero at the end;
// longer text is cut.
void copy_field(char (&field)[128], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// Returns null for a device that is not on the PCI bus or lacks a readable vendor or device id;
// the other files are optional.
std::unique_ptr<Card> read_card(const fs::path& device) {
    if (link_name(device / "subsystem") != "pci") return nullptr;
    long long vendor = 0, id = 0;
    if (!read_number(device / "vendor", &vendor) || !read_number(device / "device", &id)) return nullptr;
    // The record below holds pointers into this Card's own strings. The Card stays at one heap
    // address and only the unique_ptr moves; moving the Card itself could leave those pointers
    // behind, as short strings keep their text inside the object.
    auto card = std::make_unique<Card>();
    tdc::GpuMonitorGpuData& d = card->data;
    d.vendor_id = static_cast<tdc::u64>(vendor);
    d.device_id = static_cast<tdc::u64>(id);
    d.subvendor_id = number_or_zero(device / "subsystem_vendor");
    d.subdevice_id = number_or_zero(device / "subsystem_device");
    d.revision_id = number_or_zero(device / "revision");

    std::error_code error;
    // card<N>/device is a symlink; resolving it gives the real directory, whose last component is
    // the PCI address.
    const std::string address = fs::canonical(device, error).filename().string();
    unsigned bus = 0, number = 0;
    if (!error && pci_address(address, &bus, &number)) {
        d.bus_id = bus;
        d.pci_device_number = number;
    }

    std::string name = read_line(device / "product_name");
    if (name.empty()) {
        // The masks hold each id to four hex digits, so the text is 13 characters and its
        // terminator, well within 32.
        char text[32];
        std::snprintf(text, sizeof text, "PCI %04llx:%04llx",
                      static_cast<unsigned long long>(d.vendor_id & 0xFFFF),
                      static_cast<unsigned long long>(d.device_id & 0xFFFF));
        name = text;
    }
    copy_field(d.full_name, name);

    card->driver_name = link_name(device / "driver");
    if (!card->driver_name.empty())
        card->driver_version = read_line(fs::path("/sys/module") / card->driver_name / "version");
    copy_field(d.driver, card->driver_name);
    // These pointers are taken once the strings have their final values; assigning to one of the
    // strings later means setting its pointer again. The strings left unset give an empty text and
    // not null.
    d.driver_name = card->driver_name.c_str();
    d.driver_version = card->driver_version.c_str();
    d.driver_info = card->driver_info.c_str();
    d.architecture = card->architecture.c_str();
    d.gpu_type_name = card->type_name.c_str();
    d.memory_info_text_a = "";
    d.memory_info_text_b = "";

    // Bytes to megabytes: 8589934592 >> 20 is 8192.
    d.memory_size = number_or_zero(device / "mem_info_vram_total") >> 20;
    // The whole memory counts as available until a reading of the used amount lowers it.
    d.memory_available = d.memory_size;
    d.nvml_power_mw = tdc::kGpuMonitorNoPower;

    card->files.device = device.string();
    card->files.hwmon = first_hwmon(device);
    // Must come after memory_size is set, because apply_readings subtracts the used memory from
    // it.
    apply_readings(*card, read_sensors(card->files));
    return card;
}

// Which of core, hot spot and memory a temperature's label names; -1 for none of them.
int temperature_slot(const std::string& label, int index) {
    // An unlabelled sensor counts only as temp1, which is taken as the core; an unlabelled temp2
    // gets -1 and is passed over.
    if (label == "edge" || (label.empty() && index == 1)) return 0;
    if (label == "junction") return 1;
    if (label == "mem") return 2;
    return -1;
}

}  // namespace

std::vector<std::unique_ptr<Card>> find_cards(const std::string& root) {
    std::vector<std::pair<int, fs::path>> found;
    std::error_code error;
    // A missing directory sets error and gives no entries, so the result is an empty list and no
    // exception for it.
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "class" / "drm", error)) {
        const int n = card_number(entry.path().filename().string());
        if (n >= 0) found.emplace_back(n, entry.path() / "device");
    }
    // Pairs compare by number first, so card2 comes before card10, which sorting by name would
    // reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::unique_ptr<Card>> cards;
    for (const auto& [n, device] : found)
        if (auto card = read_card(device)) cards.push_back(std::move(card));
    return cards;
}

// Each value is read on its own and its flag is set only when the file reads, so what is missing
// keeps the zero and false of a fresh Readings.
Readings read_sensors(const SensorFiles& files) {
    Readings r;
    const fs::path device(files.device);
    long long v = 0;
    if (read_number(device / "gpu_busy_percent", &v)) {
        r.usages[0] = static_cast<float>(v);
        r.has_usage[0] = true;
    }
    if (read_number(device / "mem_busy_percent", &v)) {
        r.usages[1] = static_cast<float>(v);
        r.has_usage[1] = true;
    }
    if (read_number(device / "mem_info_vram_used", &v) && v >= 0) {
        r.vram_used_mb = static_cast<unsigned long long>(v) >> 20;
        r.has_vram_used = true;
    }
    // Everything below lives in the hwmon directory; without one, only the usages and the video
    // memory are filled.
    if (files.hwmon.empty()) return r;
    const fs::path hwmon(files.hwmon);
    for (int i = 1; i <= 8; ++i) {
        const std::string base = "temp" + std::to_string(i);
        if (!read_number(hwmon / (base + "_input"), &v)) continue;
        const int slot = temperature_slot(read_line(hwmon / (base + "_label")), i);
        // The first sensor that claims a slot keeps it: if an unlabelled temp1 is taken as the
        // core, a later "edge" is ignored.
        if (slot < 0 || r.has_temperature[slot]) continue;
        // hwmon gives thousandths of a degree: 45000 becomes 45.0.
        r.temperatures[slot] = static_cast<float>(v) / 1000.0f;
        r.has_temperature[slot] = true;
    }
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        // Numbers without a file are skipped, so a fan's place in the vector need not match its
        // hwmon number.
        if (!read_number(hwmon / ("fan" + n + "_input"), &v)) continue;
        tdc::GpuMonitorFan fan{};
        fan.speed_rpm.value = static_cast<float>(v);
        long long pwm = 0;
        // A pwm value runs from 0 to 255, so 128 gives about 50.2 percent; with no pwm file the
        // percentage stays 0.
        if (read_number(hwmon / ("pwm" + n), &pwm))
            fan.speed_percent.value = static_cast<float>(pwm) * 100.0f / 255.0f;
        r.fans.push_back(fan);
    }
    // The average is preferred, and the input file is opened only when the average does not read.
    // Either way v is in microwatts, so 150000000 becomes 150 W.
    if (read_number(hwmon / "power1_average", &v) || read_number(hwmon / "power1_input", &v)) {
        r.power_watts = static_cast<float>(v) / 1e6f;
        r.has_power = true;
        long long cap = 0;
        // Requiring a positive cap avoids a division by zero. With 150000000 drawn and a cap of
        // 200000000 the percentage is 75; without a cap both the cap and the percentage stay 0.
        if (read_number(hwmon / "power1_cap", &cap) && cap > 0) {
            r.power_cap_watts = static_cast<float>(cap) / 1e6f;
            r.power_percent = static_cast<float>(static_cast<double>(v) * 100.0 / static_cast<double>(cap));
        }
    }
    return r;
}

// Rewrites the record in place, so once a card is shared the caller must hold the lock that guards
// it.
void apply_readings(Card& card, const Readings& r) {
    tdc::GpuMonitorGpuData& d = card.data;
    for (int i = 0; i < 3; ++i) d.temperatures[i].value = r.temperatures[i];
    for (int i = 0; i < 2; ++i) d.usages[i].value = r.usages[i];
    d.sensor_available[tdc::GPU_MONITOR_SENSOR_CORE_TEMPERATURE] = r.has_temperature[0];
    d.sensor_available[tdc::GPU_MONITOR_SENSOR_CORE_HOTSPOT_TEMPERATURE] = r.has_temperature[1];
    d.sensor_available[tdc::GPU_MONITOR_SENSOR_CORE_USAGE] = r.has_usage[0];
    d.sensor_available[tdc::GPU_MONITOR_SENSOR_FAN_SPEED] = !r.fans.empty();
    d.sensor_available[tdc::GPU_MONITOR_SENSOR_POWER] = r.has_power;
    d.power.value = r.power_percent;
    d.power_value = r.power_watts;
    d.power_value_v2 = r.power_watts;
    d.power_limit = r.power_cap_watts;
    // Both amounts are unsigned megabytes, so a used amount above the size would wrap round; in
    // that case, or without a reading, the earlier value stays.
    if (r.has_vram_used && d.memory_size >= r.vram_used_mb)
        d.memory_available = d.memory_size - r.vram_used_mb;
    card.fans = r.fans;
    // The copy above may move the vector's storage, so the pointer is taken anew each time; one
    // kept from before an earlier sampling may no longer hold.
    d.fans = card.fans.empty() ? nullptr : card.fans.data();
    d.fan_count = card.fans.size();
}

}  // namespace gpu_monitor
