#pragma once
// Small device records of the core library: webcams, joysticks and the trackball.

#include <mutex>

#include "tdc/types.h"

namespace tdc {

class WebcamWin32 {
public:
    WebcamWin32();
    virtual ~WebcamWin32();
    u32 getid() const { return id_; }
    void stop();

private:
    u32 id_;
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
