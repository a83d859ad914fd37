/*
 * Plays a joystick script through devices that hold no state of their own: they all work on the
 * current step of the source that opened them. A poll moves the next step into place, and the
 * acquires and state reads after it answer from that step. Each call is recorded under the
 * source's mutex, so the source must outlive its devices, whose destructors still record.
 */
#include <algorithm>
#include <utility>

#include "os/joystick.h"

namespace os {

class ScriptedJoystickSource::Device : public JoystickDevice {
public:
    explicit Device(ScriptedJoystickSource& source) : source_(source) {}
    ~Device() override { source_.record("close"); }

    JoystickStatus acquire() override {
        // record() takes the same non-recursive mutex, so it must return before the lock below is
        // taken.
        source_.record("acquire");
        std::lock_guard lock(source_.mutex_);
        const auto& answers = source_.current_.acquires;
        if (answers.empty()) return JoystickStatus::ok;
        // With the answers {input_lost, ok}, the first acquire takes index 0, and the second and
        // later ones stay at index 1.
        const size_t i = std::min(source_.acquires_taken_++, answers.size() - 1);
        return answers[i];
    }

    void unacquire() override { source_.record("unacquire"); }

    JoystickStatus poll() override {
        source_.record("poll");
        std::lock_guard lock(source_.mutex_);
        source_.acquires_taken_ = 0;
        if (source_.steps_.empty()) {
            // A fresh step answers ok and is readable even if the last scripted one was not; only
            // its state is carried over.
            Step rest;
            rest.state = source_.current_.state;
            source_.current_ = rest;
        } else {
            source_.current_ = std::move(source_.steps_.front());
            source_.steps_.pop_front();
        }
        return source_.current_.poll;
    }

    bool get_state(JoystickState* state) override {
        source_.record("get_state");
        std::lock_guard lock(source_.mutex_);
        if (!source_.current_.readable || !state) return false;
        *state = source_.current_.state;
        return true;
    }

private:
    ScriptedJoystickSource& source_;
};

void ScriptedJoystickSource::set_present(bool present) {
    std::lock_guard lock(mutex_);
    present_ = present;
}

void ScriptedJoystickSource::play(std::vector<Step> steps) {
    std::lock_guard lock(mutex_);
    steps_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
}

std::vector<std::string> ScriptedJoystickSource::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void ScriptedJoystickSource::clear_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void ScriptedJoystickSource::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::unique_ptr<JoystickDevice> ScriptedJoystickSource::open_first(void*) {
    record("open");
    std::lock_guard lock(mutex_);
    if (!present_) return nullptr;
    return std::make_unique<Device>(*this);
}

}  // namespace os
