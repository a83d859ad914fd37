#pragma once
// What ends a run that would not end by itself. SIGINT and SIGTERM ask the run to end after the
// frame under way, and interrupt the scripts running then. The watchdog thread interrupts scripts
// that hold a frame or the engine's stop: once the run's time is up (or a signal came), a frame or
// a stop still going on kGraceSeconds later has its running scripts interrupted
// (AppEngine::request_script_interrupt), again every kGraceSeconds while it lasts. The host then
// ends the run as usual, with its summary.
//
// An interrupt reaches scripts only: a frame whose time goes in native code (an engine call that
// runs long, a plugin that waits) does not notice it. One still going on kGiveUpSeconds after the
// time was up (or after the signal, or after it began if that was later) ends the process: the
// watchdog says so on stderr, has the run report what it would have reported, and exits with
// kStuckExitStatus, without the engine's cleanup, which would wait for the frame.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tdn {
class AppEngine;
}

namespace host {

inline constexpr double kGraceSeconds = 1.0;
inline constexpr double kGiveUpSeconds = 5.0;
inline constexpr int kStuckExitStatus = 3;

class Watchdog {
public:
    // What was under way when the process had to end.
    enum class Phase { loading, frames, stop };
    // Called on the watchdog thread before it ends the process; it must not wait for the thread
    // that is stuck.
    using Report = std::function<void(Phase)>;

    // Handles SIGINT and SIGTERM from here on. `seconds`: the run's time, counted from
    // frames_begin.
    Watchdog(tdn::AppEngine& engine, double seconds, Report report);
    // Ends the thread and gives the signals their earlier handlers back.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void frames_begin();
    void frame_begins();
    void stop_begins();
    // True once SIGINT or SIGTERM came.
    bool signalled() const;

private:
    using Clock = std::chrono::steady_clock;
    void watch();
    [[noreturn]] void give_up(bool signalled);
    static std::int64_t now_ns();

    tdn::AppEngine& engine_;
    const double seconds_;
    const Report report_;
    std::atomic<Phase> phase_{Phase::loading};
    std::atomic<std::uint64_t> frames_begun_{0};
    std::atomic<std::int64_t> deadline_ns_;  // when the run's time is up
    std::atomic<std::int64_t> step_ns_;      // when the frame or the stop under way began
    struct sigaction old_int_ {};
    struct sigaction old_term_ {};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace host
