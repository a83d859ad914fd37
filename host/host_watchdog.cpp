/*
 * Watches a run from a second thread and ends what outlasts its time. The run's thread publishes
 * its phase, deadline and the start of its current step through atomics, and watch() compares them
 * with the clock every 50 ms. The signal handler sets a flag that both the frame loop and watch()
 * read. A step that overstays gets script interrupts first and give_up() last.
 */
#include "host_watchdog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "tdn/app_engine.h"

namespace host {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr auto kWatchPeriod = std::chrono::milliseconds(50);

// What the signal handler reaches: lock-free atomics only.
std::atomic<bool> g_signalled{false};
std::atomic<tdn::AppEngine*> g_engine{nullptr};

extern "C" void on_stop_signal(int) {
    g_signalled.store(true);
    if (tdn::AppEngine* engine = g_engine.load()) engine->request_script_interrupt();
}

// 1e9 seconds is the host's "no limit" and maps to kNever; 2.5 becomes 2500000000.
std::int64_t seconds_to_ns(double seconds) {
    return seconds >= 1e9 ? kNever : static_cast<std::int64_t>(seconds * 1e9);
}

}  // namespace

Watchdog::Watchdog(tdn::AppEngine& engine, double seconds, Report report)
    : engine_(engine),
      seconds_(seconds),
      report_(std::move(report)),
      deadline_ns_(kNever),
      step_ns_(now_ns()) {
    // Stored before the handlers are installed, so that an early signal finds the engine. The
    // thread starts last, once the members it reads are set.
    g_engine.store(&engine);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
    thread_ = std::thread([this] { watch(); });
}

// The thread is joined before the members go, and the old handlers return before the engine
// pointer is cleared.
Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    g_engine.store(nullptr);
}

std::int64_t Watchdog::now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void Watchdog::frames_begin() {
    const std::int64_t now = now_ns();
    const std::int64_t length = seconds_to_ns(seconds_);
    // kNever is the largest value, so adding the current time to it would overflow.
    deadline_ns_.store(length == kNever ? kNever : now + length);
    step_ns_.store(now);
    phase_.store(Phase::frames);
}

void Watchdog::frame_begins() {
    frames_begun_.fetch_add(1);
    step_ns_.store(now_ns());
}

void Watchdog::stop_begins() {
    step_ns_.store(now_ns());
    phase_.store(Phase::stop);
}

bool Watchdog::signalled() const { return g_signalled.load(); }

void Watchdog::give_up(bool signalled) {
    const Phase phase = phase_.load();
    const char* why = signalled ? "the stop signal" : "the run's time was up";
    if (phase == Phase::frames) {
        std::fprintf(stderr,
                     "tordane: frame %llu did not end %.0f s after %s (interrupting its scripts did not end "
                     "it); ending the process\n",
                     static_cast<unsigned long long>(frames_begun_.load()), kGiveUpSeconds, why);
    } else {
        std::fprintf(stderr, "tordane: %s did not end %.0f s after %s; ending the process\n",
                     phase == Phase::stop ? "the engine's stop" : "loading the demo", kGiveUpSeconds, why);
    }
    if (report_) report_(phase);
    // _Exit does not flush stdio, so the report's output would be lost without this.
    std::fflush(nullptr);
    // Neither destructors nor exit handlers: they would wait for the stuck thread or free what it uses.
    std::_Exit(kStuckExitStatus);
}

void Watchdog::watch() {
    const auto grace = static_cast<std::int64_t>(kGraceSeconds * 1e9);
    const auto give_up_after = static_cast<std::int64_t>(kGiveUpSeconds * 1e9);
    std::int64_t signalled_ns = kNever;
    std::int64_t raised_ns = 0;
    std::unique_lock lock(mutex_);
    while (!done_) {
        wake_.wait_for(lock, kWatchPeriod);
        if (done_) break;
        const std::int64_t now = now_ns();
        // The handler records no time, so the signal counts from the first check that sees it.
        if (g_signalled.load() && signalled_ns == kNever) signalled_ns = now;
        const std::int64_t up = std::min(deadline_ns_.load(), signalled_ns);
        if (now < up) continue;
        // Held since the time was up, or since the step began if later.
        const std::int64_t held = now - std::max(up, step_ns_.load());
        // For a time up at 10 s and a frame begun at 9 s, held counts from 10: interrupts start at
        // about 11 s and the process ends at about 15 s. A frame begun at 10.2 s counts from 10.2.
        if (held >= give_up_after) give_up(signalled_ns <= deadline_ns_.load());
        // The second test spaces repeated interrupts by the grace period instead of sending one at
        // every check.
        if (held < grace || now - raised_ns < grace) continue;
        engine_.request_script_interrupt();
        raised_ns = now;
    }
}

}  // namespace host
