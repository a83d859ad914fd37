/*
 * Builds a scratch copy of the parts of /sys that describe graphics cards and removes it when the
 * object is destroyed. Attribute files are written first, which also creates the device
 * directories; the bus and driver links are then placed inside them, and the class/drm entries
 * come last and point back to the devices. A reader is given root in place of /sys.
 */
#pragma once
// A card tree laid out as the kernel lays out /sys, in a scratch directory.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gpumon_test {

namespace fs = std::filesystem;

// A card tree as the kernel lays it out: an AMD card with a hwmon directory, a connector entry, a
// platform display device and a second PCI card without sensors.
class CardTreeFiles {
public:
    CardTreeFiles() {
        // The process id keeps parallel test processes apart, but two objects in one process would
        // share the directory, so only one may live at a time. Clearing it first drops what a run
        // with the same id left behind.
        root = fs::temp_directory_path() / ("tdn_drm_" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path pci = root / "devices" / "pci0000:00";
        const fs::path amd = pci / "0000:03:00.0";
        write(amd / "vendor", "0x1002");
        write(amd / "device", "0x744c");
        write(amd / "subsystem_vendor", "0x1da2");
        write(amd / "subsystem_device", "0xe471");
        write(amd / "revision", "0xc8");
        // Sizes are in bytes: 24ull << 30 is 25769803776. The ull matters, as the shift would
        // overflow an int.
        write(amd / "mem_info_vram_total", std::to_string(24ull << 30));
        write(amd / "mem_info_vram_used", std::to_string(1ull << 30));
        write(amd / "gpu_busy_percent", "37");
        // hwmon units: 45000 millidegrees is 45 °C, pwm1 of 51 out of 255 is 20 %, and 50000000
        // microwatts is 50 W.
        write(amd / "hwmon" / "hwmon4" / "temp1_input", "45000");
        write(amd / "hwmon" / "hwmon4" / "temp1_label", "edge");
        write(amd / "hwmon" / "hwmon4" / "temp2_input", "52000");
        write(amd / "hwmon" / "hwmon4" / "temp2_label", "junction");
        write(amd / "hwmon" / "hwmon4" / "fan1_input", "1500");
        write(amd / "hwmon" / "hwmon4" / "pwm1", "51");
        write(amd / "hwmon" / "hwmon4" / "power1_average", "50000000");
        write(amd / "hwmon" / "hwmon4" / "power1_cap", "200000000");
        const fs::path other = pci / "0000:0a:1f.0";
        write(other / "vendor", "0x8086");
        write(other / "device", "0x56a0");
        write(other / "product_name", "Kernel Named Card");
        const fs::path platform = root / "devices" / "platform" / "display";
        write(platform / "vendor", "0x1234");
        write(platform / "device", "0x1");
        fs::create_directories(root / "bus" / "pci");
        fs::create_directories(root / "bus" / "platform");
        fs::create_directories(root / "bus" / "pci" / "drivers" / "amdgpu");
        // The last part of the link's target, pci or platform, tells a device's bus.
        // create_symlink makes no parent directories, so the writes above must come first.
        fs::create_symlink(root / "bus" / "pci", amd / "subsystem");
        fs::create_symlink(root / "bus" / "pci" / "drivers" / "amdgpu", amd / "driver");
        fs::create_symlink(root / "bus" / "pci", other / "subsystem");
        fs::create_symlink(root / "bus" / "platform", platform / "subsystem");
        const fs::path drm = root / "class" / "drm";
        make_card(drm / "card1", other);
        make_card(drm / "card0", amd);
        make_card(drm / "card2", platform);
        // Shares the "card0" prefix but has no device link, so a prefix match alone would take it
        // for a card.
        fs::create_directories(drm / "card0-DP-1");
    }
    ~CardTreeFiles() { fs::remove_all(root); }
    // A copy's destructor would delete the tree while the other object still uses it.
    CardTreeFiles(const CardTreeFiles&) = delete;
    CardTreeFiles& operator=(const CardTreeFiles&) = delete;

    // Ends the text with a newline, as sysfs attributes do. The temporary stream closes at the end
    // of the statement, so the file is complete on return.
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }
    static void make_card(const fs::path& card, const fs::path& device) {
        fs::create_directories(card);
        fs::create_directory_symlink(device, card / "device");
    }

    fs::path root;
};

}  // namespace gpumon_test
