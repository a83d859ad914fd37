#pragma once
// Small device records of the core library: webcams, joysticks and the trackball.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/capture.h"

#include "tdc/types.h"

namespace tdc {

// A capture device through the process's capture source (os/capture.h). Not itself guarded: its
// owner keeps one thread on it at a time.
class WebcamWin32 {
public:
    WebcamWin32();
    virtual ~WebcamWin32();
    u32 getid() const { return id_; }
    // The number of capture devices.
    static u64 get_num_webcams();
    // Opens the device of that index at width x height (-1: the device's default); a running
    // device is stopped first. False, traced, when it cannot start.
    bool start(i32 index, i32 width, i32 height);
    void stop();
    // Waits at most kGrabWaitMs for a new frame; false when none came.
    static constexpr int kGrabWaitMs = 100;
    bool grab_frame();
    // 0 x 0 before the first frame.
    i32 get_frame_width() const { return static_cast<i32>(width_); }
    i32 get_frame_height() const { return static_cast<i32>(height_); }
    // The newest frame as RGBA8 rows from the top; null before the first frame.
    const u8* get_frame_pixels() const { return frame_.empty() ? nullptr : frame_.data(); }
    // The started device's name; empty before a start.
    const std::string& get_device_name() const { return name_; }
    std::wstring get_device_name_w() const;

private:
    u32 id_;
    std::unique_ptr<os::CaptureDevice> device_;
    std::string name_;
    std::vector<u8> frame_;
    u32 width_ = 0, height_ = 0;
};

// One joystick as the engine keeps it. The words marked unused keep the record's layout.
struct joystick_data {
    u32 initialized = 0;
    u32 unused0[2] = {};
    u32 buttons[32] = {};  // 0 or 1
    f32 x = 0.0f, y = 0.0f, z = 0.0f;
    u32 unused1[2] = {};
};

// A virtual trackball: a drag across the window rolls a sphere under the pointer. `set` takes the
// sphere's radius in units of the smaller half-side of the window and the window's size in
// pixels; getRotationQuaternion the rotation of a drag from the first pixel (x right, y down) to
// the second: a drag to the right turns about +y, one that does not move gives the identity. One
// trackball serves every thread: each call holds its lock.
class Trackball {
public:
    void set(f32 radius, i32 width, i32 height);
    // x, y, z, w into q (four floats); a null q does nothing.
    void getRotationQuaternion(i32 x0, i32 y0, i32 x1, i32 y1, f32* q);

private:
    std::mutex lock_;
    f32 radius_ = 0.8f;
    i32 width_ = 1, height_ = 1;
};

}  // namespace tdc
