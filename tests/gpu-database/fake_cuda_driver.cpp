// A stand-in for the CUDA driver library: two devices. Device 0 has a 200-character name, written
// without a terminator into the whole length asked for; every attribute of device d is
// 1000 * (d + 1) + the attribute's number.

#include <cstddef>
#include <cstring>
#include <string>

namespace {

bool initialised = false;

std::string name_of(int device) {
    return device == 0 ? std::string(200, 'N') : std::string("Fake CUDA GPU 1");
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int cuInit(unsigned int flags) {
    if (flags != 0) return 1;
    initialised = true;
    return 0;
}

__attribute__((visibility("default"))) int cuDriverGetVersion(int* version) {
    *version = 12020;
    return 0;
}

__attribute__((visibility("default"))) int cuDeviceGetCount(int* count) {
    if (!initialised) return 3;
    *count = 2;
    return 0;
}

__attribute__((visibility("default"))) int cuDeviceGet(int* device, int ordinal) {
    if (ordinal < 0 || ordinal > 1) return 101;
    *device = ordinal;
    return 0;
}

__attribute__((visibility("default"))) int cuDeviceGetName(char* name, int length, int device) {
    const std::string n = name_of(device);
    if (length < 1) return 1;
    if (static_cast<size_t>(length) <= n.size()) {
        std::memcpy(name, n.data(), static_cast<size_t>(length));  // no room for a terminator
    } else {
        std::memcpy(name, n.c_str(), n.size() + 1);
    }
    return 0;
}

__attribute__((visibility("default"))) int cuDeviceGetPCIBusId(char* id, int length, int device) {
    const std::string text = "0000:0" + std::to_string(device + 1) + ":00.0";
    if (length < static_cast<int>(text.size()) + 1) return 1;
    std::memcpy(id, text.c_str(), text.size() + 1);
    return 0;
}

__attribute__((visibility("default"))) int cuDeviceTotalMem_v2(size_t* bytes, int device) {
    *bytes = static_cast<size_t>(device + 1) * 8192u * 1024u * 1024u;
    return 0;
}

__attribute__((visibility("default"))) int cuDeviceGetAttribute(int* value, int attribute, int device) {
    *value = 1000 * (device + 1) + attribute;
    return 0;
}

}  // extern "C"
