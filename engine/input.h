#pragma once
// The engine's side of input, shared by the facade's event calls, the exported input and window
// families and the frame road.

#include <atomic>

#include "engine/kernel.h"

namespace tdn {

struct Window3d;

// A device that has to be acquired again gets this many attempts per poll.
inline constexpr u32 kJoystickAcquireAttempts = 4;

// Frame begin: a wheel delta of the window that no frame took yet becomes the kernel's frame
// wheel delta, and the window's is cleared; a zero delta leaves the kernel's as it is.
void window3d_take_wheel_delta(Kernel* kernel, Window3d* window);
// Frame end: the frame's wheel delta is over.
void kernel_reset_frame_wheel_delta(Kernel* kernel);
// Lets the opened joystick go (unacquired, closed); nothing when none is open.
void kernel_release_joystick(Kernel* kernel);

// The fields of the joystick records are plain words (the host reads a record through the pointer
// the facade hands out) written and read on several threads: the engine goes through these.
template <class T>
T record_load(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <class T>
void record_store(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

}  // namespace tdn
