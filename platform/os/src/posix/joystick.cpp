// Joysticks through the Linux kernel's joystick devices (/dev/input/js0, js1, ...). A device is
// read without blocking: a poll drains the events that arrived since the last one into the state.
// A device that goes away (unplugged) answers input_lost until it can be opened again.
#include "os/joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

namespace os {

namespace {

constexpr int kDeviceCount = 32;

class LinuxJoystick : public JoystickDevice {
public:
    LinuxJoystick(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~LinuxJoystick() override { close_device(); }

    JoystickStatus acquire() override {
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0)
                return errno == ENOENT || errno == ENODEV ? JoystickStatus::input_lost
                                                          : JoystickStatus::failed;
            state_ = JoystickState{};
        }
        acquired_ = true;
        return JoystickStatus::ok;
    }

    void unacquire() override { acquired_ = false; }

    JoystickStatus poll() override {
        if (fd_ < 0) return JoystickStatus::input_lost;
        if (!acquired_) return JoystickStatus::failed;
        js_event e{};
        for (;;) {
            const ssize_t n = ::read(fd_, &e, sizeof(e));
            if (n == static_cast<ssize_t>(sizeof(e))) {
                apply(e);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return JoystickStatus::ok;
            // The device is gone (ENODEV) or answers what a joystick never does.
            close_device();
            return JoystickStatus::input_lost;
        }
    }

    bool get_state(JoystickState* state) override {
        if (fd_ < 0 || !acquired_ || !state) return false;
        *state = state_;
        return true;
    }

private:
    void apply(const js_event& e) {
        const unsigned type = e.type & ~JS_EVENT_INIT;
        if (type == JS_EVENT_BUTTON && e.number < 32) {
            state_.buttons[e.number] = e.value ? 0x80 : 0;
        } else if (type == JS_EVENT_AXIS) {
            if (e.number == 0) state_.x = e.value;
            if (e.number == 1) state_.y = e.value;
            if (e.number == 2) state_.z = e.value;
        }
    }

    void close_device() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    std::string path_;
    int fd_;
    bool acquired_ = false;
    JoystickState state_;
};

class LinuxJoystickSource : public JoystickSource {
public:
    std::unique_ptr<JoystickDevice> open_first(void*) override {
        for (int i = 0; i < kDeviceCount; ++i) {
            std::string path = "/dev/input/js" + std::to_string(i);
            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) return std::make_unique<LinuxJoystick>(std::move(path), fd);
        }
        return nullptr;
    }
};

std::atomic<JoystickSource*> g_installed{nullptr};

}  // namespace

JoystickSource& joystick_source() {
    if (JoystickSource* s = g_installed.load(std::memory_order_acquire)) return *s;
    static LinuxJoystickSource* system = new LinuxJoystickSource;  // lives until the process ends
    return *system;
}

void set_joystick_source(JoystickSource* source) { g_installed.store(source, std::memory_order_release); }

}  // namespace os
