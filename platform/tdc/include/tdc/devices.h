#pragma once
// Small device records of the core library: webcams, joysticks and the trackball.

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

class Trackball {
public:
    void init(f32 width, f32 height) {
        width_ = width;
        height_ = height;
    }
    void get_orientation(f32 q[4]) const {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
    }

private:
    f32 width_ = 0, height_ = 0;
};

}  // namespace tdc
