/*
 * Keeps trace text in one heap-allocated state that a single lock guards. Lines reach it by two
 * paths: the default log's callbacks append to the captured texts, and the append functions stamp
 * a line with the time and add it to the scripting text and its list. Readers get a per-thread
 * copy, so no pointer into the shared strings leaves the lock. Teardown takes the state away for
 * good, and the functions that use it then find null and return early.
 */
#include "engine/traces.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <vector>

#include "engine/library_teardown.h"
#include "tdc/clock.h"
#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdn {
namespace {

struct TraceState {
    tdc::ThreadLock lock;  // the trace lock: everything below
    std::string captured;
    std::wstring captured_w;
    std::string scripting;
    std::wstring scripting_w;
    std::vector<std::string> lines;
    std::vector<std::wstring> lines_w;
    tdc::LogPtr scripting_log;
};

std::atomic<TraceState*> state{nullptr};
std::once_flag state_once;

// The once flag stays set after teardown, so later calls return null instead of building a second
// state; callers must test for it.
TraceState* trace_state() {
    std::call_once(state_once, [] {
        state.store(new TraceState, std::memory_order_release);
        library_teardown_add(&traces_library_teardown);
    });
    return state.load(std::memory_order_acquire);
}

// The state exists from the library's load on.
[[maybe_unused]] TraceState* const created_at_load = trace_state();

// A depth rather than a flag, so that nested TraceCaptureOff objects keep capture off until the
// outermost one ends.
thread_local int capture_off_depth = 0;

}  // namespace

std::string traces_format_line(const char* text, bool line_end) {
    tdc::TimeOfDay t = tdc::time_of_day_now();
    char head[64];
    // %.2i sets a minimum of two digits: 7 ms prints as 07 but 123 ms as 123, so the head's length
    // varies and is measured.
    int n = std::snprintf(head, sizeof(head), "%.2i:%.2i:%.2i:%.2i - ", t.hour, t.minute, t.second,
                          t.millisecond);
    std::string line(head, n > 0 ? static_cast<size_t>(n) : 0);
    const char* end = line_end ? "\r\n" : "";
    // With a 14-character head and the line end, 4095 - 14 - 2 leaves 4079 characters. The cut
    // falls on the text, so the line end survives.
    const size_t room = kTraceLineMax - line.size() - std::strlen(end);
    line.append(text, std::min(std::strlen(text), room));
    line += end;
    return line;
}

std::wstring traces_format_line_w(const wchar_t* text) {
    tdc::TimeOfDay t = tdc::time_of_day_now();
    wchar_t head[64];
    int n = std::swprintf(head, 64, L"%.2i:%.2i:%.2i:%.2i - ", t.hour, t.minute, t.second, t.millisecond);
    std::wstring line(head, n > 0 ? static_cast<size_t>(n) : 0);
    const size_t room = kTraceLineMaxW - line.size() - 2;
    line.append(text, std::min(std::wcslen(text), room));
    line += L"\r\n";
    return line;
}

bool traces_append_line(const char* text, bool line_end) {
    if (!text) return false;
    std::string line = traces_format_line(text, line_end);
    TraceState* s = trace_state();
    // After teardown the line is dropped, yet the call still answers true: false is kept for a
    // null text.
    if (!s) return true;
    tdc::ThreadLockGuard guard(s->lock);
    // The text takes its copy first, because the move on the next line gives the string away.
    s->scripting += line;
    s->lines.push_back(std::move(line));
    return true;
}

bool traces_append_line_w(const wchar_t* text) {
    if (!text) return false;
    std::wstring line = traces_format_line_w(text);
    TraceState* s = trace_state();
    if (!s) return true;
    tdc::ThreadLockGuard guard(s->lock);
    s->scripting_w += line;
    s->lines_w.push_back(std::move(line));
    return true;
}

void traces_clear() {
    TraceState* s = trace_state();
    if (!s) return;
    tdc::ThreadLockGuard guard(s->lock);
    s->scripting.clear();
    s->scripting_w.clear();
    s->lines.clear();
    s->lines_w.clear();
}

// The copy is made under the lock into the caller's thread-local string, so the returned pointer
// stays good after the unlock and other threads' appends cannot move it.
static const char* snapshot(std::string& out, std::string TraceState::*text) {
    TraceState* s = trace_state();
    if (!s) {
        out.clear();
        return out.c_str();
    }
    tdc::ThreadLockGuard guard(s->lock);
    out = s->*text;
    return out.c_str();
}

const char* traces_scripting_snapshot() {
    thread_local std::string copy;
    return snapshot(copy, &TraceState::scripting);
}

const char* traces_captured_snapshot() {
    thread_local std::string copy;
    return snapshot(copy, &TraceState::captured);
}

void traces_captured_clear() {
    TraceState* s = trace_state();
    if (!s) return;
    tdc::ThreadLockGuard guard(s->lock);
    s->captured.clear();
    s->captured_w.clear();
}

void traces_capture_line(const char* line, void*) {
    TraceState* s = trace_state();
    if (!s || !line || capture_off_depth > 0) return;
    tdc::ThreadLockGuard guard(s->lock);
    s->captured += line;
}

void traces_capture_line_w(const wchar_t* line, void*) {
    TraceState* s = trace_state();
    if (!s || !line || capture_off_depth > 0) return;
    tdc::ThreadLockGuard guard(s->lock);
    s->captured_w += line;
}

TraceCaptureOff::TraceCaptureOff() { ++capture_off_depth; }
TraceCaptureOff::~TraceCaptureOff() { --capture_off_depth; }

// The log is made and destroyed outside the trace lock: the core library may trace about its file,
// and a trace of the default log takes the trace lock from inside that log.
bool traces_scripting_log_create(const char* file_name, bool append) {
    TraceState* s = trace_state();
    if (!s) return false;
    {
        tdc::ThreadLockGuard guard(s->lock);
        if (s->scripting_log) return true;
    }
    tdc::LogPtr log(tdc::LogMgr::get().create_log(file_name, append));
    log->set_trace_level(3);
    log->set_trace_header_mode(1);
    tdc::ThreadLockGuard guard(s->lock);
    // A second check, as the lock was free meanwhile. The new log was declared before the guard,
    // so a losing one is destroyed after the unlock.
    if (!s->scripting_log) s->scripting_log = std::move(log);
    return true;  // a log made by another thread meanwhile stays; ours goes
}

void traces_scripting_log_kill() {
    TraceState* s = trace_state();
    if (!s) return;
    // Declared before the guard and so destroyed after it: the lock is released first, then the
    // log goes.
    tdc::LogPtr doomed;
    tdc::ThreadLockGuard guard(s->lock);
    doomed = std::move(s->scripting_log);
}

// Writing under the trace lock keeps the log alive against a concurrent kill. The default log is
// never written under this lock: its capture callback takes the lock.
bool traces_scripting_log_write(const char* text) {
    TraceState* s = trace_state();
    if (!s || !text) return false;
    tdc::ThreadLockGuard guard(s->lock);
    if (!s->scripting_log) return false;
    s->scripting_log->trace(tdc::LogLevel::info, text);
    return true;
}

bool traces_scripting_log_write_w(const wchar_t* text) {
    TraceState* s = trace_state();
    if (!s || !text) return false;
    tdc::ThreadLockGuard guard(s->lock);
    if (!s->scripting_log) return false;
    s->scripting_log->trace_w(tdc::LogLevel::info, text);
    return true;
}

void traces_library_teardown() {
    // The exchange hands the state to one caller only; a second teardown gets null and returns.
    TraceState* s = state.exchange(nullptr, std::memory_order_acq_rel);
    if (!s) return;
    // The default log belongs to the core library and outlives this one.
    tdc::Log* log = tdc::LogMgr::get().get_default_log();
    // Only the engine's own callbacks are removed; one that the host installed stays in place.
    if (log->get_trace_callback() == &traces_capture_line) log->set_trace_callback(nullptr, nullptr);
    if (log->get_trace_callback_w() == &traces_capture_line_w) log->set_trace_callback_w(nullptr, nullptr);
    delete s;
}

}  // namespace tdn
