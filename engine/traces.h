#pragma once
// The engine's in-memory traces: the captured trace texts (what the default log hands its
// callback), the scripting-trace text with its line lists, and the scripting-trace log. All of it is
// process-wide, lives while the library is loaded and is guarded by the trace lock.

#include <string>

namespace tdn {

inline constexpr size_t kTraceLineMax = 4095;   // narrow in-memory line, line end included
inline constexpr size_t kTraceLineMaxW = 1023;  // wide in-memory line, line end included

// "%.2i:%.2i:%.2i:%.2i - %s%s": the time of day, the text (cut so that the line fits) and "\r\n"
// when asked for. The wide line always ends with "\r\n".
std::string traces_format_line(const char* text, bool line_end);
std::wstring traces_format_line_w(const wchar_t* text);

// Append one line to the scripting-trace text and its line list; false for a null text.
bool traces_append_line(const char* text, bool line_end);
bool traces_append_line_w(const wchar_t* text);
// Empties both scripting-trace texts and both line lists.
void traces_clear();
// Copies of the scripting-trace text and of the captured text for the calling thread; each stays
// valid until the same thread's next call of the same function.
const char* traces_scripting_snapshot();
const char* traces_captured_snapshot();
// Empties both captured texts.
void traces_captured_clear();

// The engine's own callbacks of the default log: append the line to the captured text (narrow) or
// the captured wide text, unless the calling thread has capture switched off.
void traces_capture_line(const char* line, void* user_data);
void traces_capture_line_w(const wchar_t* line, void* user_data);

// While it lives, the calling thread's traces do not reach the captured texts. Per thread, so that
// one thread's uncaptured trace neither hides nor restores another thread's.
class TraceCaptureOff {
public:
    TraceCaptureOff();
    ~TraceCaptureOff();
    TraceCaptureOff(const TraceCaptureOff&) = delete;
    TraceCaptureOff& operator=(const TraceCaptureOff&) = delete;
};

// The scripting-trace log: created once (true at once when it exists), level threshold 3, header
// mode 1; killed by traces_scripting_log_kill.
bool traces_scripting_log_create(const char* file_name, bool append);
void traces_scripting_log_kill();
// The text into the scripting-trace log at the normal level; false when there is no such log.
bool traces_scripting_log_write(const char* text);
bool traces_scripting_log_write_w(const wchar_t* text);

}  // namespace tdn

namespace tdn {

// Frees everything above and takes the engine's callbacks off the default log. Registered with
// library_teardown_add; traces afterwards reach only the log manager.
void traces_library_teardown();

}  // namespace tdn
