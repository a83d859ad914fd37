#pragma once
// What ends a run that would not end by itself. SIGINT and SIGTERM ask the run to end after the
// frame under way, and interrupt the scripts running then. The watchdog thread interrupts scripts
// that hold a frame or the engine's stop: once the run's time is up (or a signal came), a frame or
// a stop still going on kGraceSeconds later has its running scripts interrupted
// (AppEngine::request_script_interrupt), again every kGraceSeconds while it lasts. The host then
// ends the run as usual, with its summary.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tdn {
class AppEngine;
}

namespace host {

inline constexpr double kGraceSeconds = 1.0;

class Watchdog {
public:
    // Handles SIGINT and SIGTERM from here on. `seconds`: the run's time, counted from
    // frames_begin.
    Watchdog(tdn::AppEngine& engine, double seconds);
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
    static std::int64_t now_ns();

    tdn::AppEngine& engine_;
    const double seconds_;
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
