#pragma once
// Joysticks read directly by the engine: a source opens the first joystick of the system, and the
// device is acquired, polled and read as a whole state. On Linux the source reads the kernel's
// joystick devices; tests install a scripted source that plays given states and failures.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os {

// What acquiring or polling a device answers. `input_lost`: the device went away (unplugged, or
// taken by another program) and must be acquired again.
enum class JoystickStatus { ok, failed, input_lost };

// One reading of a device: three axes as the device reports them, and 32 buttons whose high bit
// (0x80) is set while pressed.
struct JoystickState {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint8_t buttons[32] = {};
};

class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    virtual JoystickStatus acquire() = 0;
    virtual void unacquire() = 0;
    // Brings the device's state up to date.
    virtual JoystickStatus poll() = 0;
    // The state as of the last poll; false, state untouched, when it cannot be read.
    virtual bool get_state(JoystickState* state) = 0;
};

class JoystickSource {
public:
    virtual ~JoystickSource() = default;
    // The first joystick, for the given native window (may be null); null when there is none.
    virtual std::unique_ptr<JoystickDevice> open_first(void* native_window) = 0;
};

// A source that plays a script. Each poll takes the next step; once the steps are used up, polls
// answer ok and the state stays the last one read. Every call is recorded ("open", "acquire",
// "unacquire", "poll", "get_state", "close" when a device is destroyed).
class ScriptedJoystickSource : public JoystickSource {
public:
    struct Step {
        JoystickStatus poll = JoystickStatus::ok;
        // The answers of the acquires that follow this poll, in order; the last one repeats.
        std::vector<JoystickStatus> acquires;
        bool readable = true;  // false: get_state fails
        JoystickState state;
    };

    // Whether a joystick is there to open (true initially).
    void set_present(bool present);
    void play(std::vector<Step> steps);
    std::vector<std::string> calls() const;
    void clear_calls();

    std::unique_ptr<JoystickDevice> open_first(void* native_window) override;

private:
    class Device;
    friend class Device;
    void record(std::string call);

    mutable std::mutex mutex_;
    bool present_ = true;
    std::deque<Step> steps_;
    Step current_;
    size_t acquires_taken_ = 0;
    std::vector<std::string> calls_;
};

// The process's joystick source: the system's own unless one was installed.
JoystickSource& joystick_source();
// Installs a source (the caller keeps it alive); null puts the system's back.
void set_joystick_source(JoystickSource* source);

}  // namespace os
