#pragma once
// Video capture devices: listed by name, one opened by index at a size, its newest frame as RGBA8
// rows from the top. The system's source reads the kernel's video interface; tests install a
// scripted one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os {

// One opened device. `grab` waits at most `timeout_ms` for a new frame and converts it.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    virtual bool grab(int timeout_ms, std::vector<std::uint8_t>* rgba, std::uint32_t* width,
                      std::uint32_t* height) = 0;
    virtual void stop() = 0;
};

class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // The capture devices' names, in the order open takes their index.
    virtual std::vector<std::string> devices() = 0;
    // Width and height -1: the device's default. Null, with the reason, when it cannot start.
    virtual std::unique_ptr<CaptureDevice> open(std::size_t index, int width, int height,
                                                std::string* error) = 0;
};

// The process's capture source: the system's own unless one was installed.
CaptureSource& capture_source();
// Installs a source (the caller keeps it alive); null puts the system's back.
void set_capture_source(CaptureSource* source);

// The two frame layouts the system source reads.
enum class CaptureFormat { yuyv, rgb24 };
// A frame of `width` x `height` with rows `stride` bytes apart into RGBA8 rows (alpha 255); false
// when `size` bytes do not hold it.
bool capture_to_rgba8(CaptureFormat format, const std::uint8_t* frame, std::size_t size, std::uint32_t width,
                      std::uint32_t height, std::uint32_t stride, std::vector<std::uint8_t>* rgba);

}  // namespace os
