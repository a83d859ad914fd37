/*
 * Offers the host a set of helpers, largely thin layers over the log manager and the file and
 * process layers. A formatted trace first builds its message under a length limit and then passes
 * it on as finished text. The plain trace pair also feeds the in-memory scripting lines and the
 * scripting log, while the installed callbacks decide what the captured text receives. File
 * contents are read whole, then returned as a malloc block or summed into a checksum. The wide
 * launch functions convert to UTF-8 and share one launcher with the narrow ones.
 */
#include "tdn/utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/hex_digits.h"
#include "engine/text_format.h"
#include "engine/traces.h"
#include "os/files.h"
#include "os/process.h"
#include "tdc/log.h"
#include "tdc/text.h"
#include "tdc/thread.h"

namespace tdn {
namespace {

constexpr size_t kFormatMax = 16000;  // narrow formats this long or longer are dropped
constexpr size_t kFormatMaxW = 4096;  // wide formats likewise

// The formatted message, or false when the format is null or too long.
bool format_message(std::string& out, const char* format, va_list args) {
    // The scan stops at 16000 characters, however long the format is: 15999 characters pass, 16000
    // are refused.
    if (!format || ::strnlen(format, kFormatMax) >= kFormatMax) return false;
    // The limit applies again to the result, since a short format such as %s can expand to far
    // more text.
    out = text_vformat(kFormatMax - 1, format, args);
    return true;
}

bool format_message_w(std::wstring& out, const wchar_t* format, va_list args) {
    if (!format || ::wcsnlen(format, kFormatMaxW) >= kFormatMaxW) return false;
    out = text_vformat_w(kFormatMaxW - 1, format, args);
    return true;
}

tdc::LogMgr& mgr() { return tdc::LogMgr::get(); }

}  // namespace

// Each formatting form formats into `message`, then runs `body` with it. `body` is a statement and
// `string_type` a type name, neither of which takes parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TDN_FORMATTED(name, char_type, string_type, formatter, body) \
    void Utils::name(const char_type* format, ...) {                 \
        string_type message;                                         \
        va_list args;                                                \
        va_start(args, format);                                      \
        bool ok = formatter(message, format, args);                  \
        va_end(args);                                                \
        if (ok) body;                                                \
    }
// The message goes on as an argument of %s, not as a format, so percent signs that came in with
// the arguments are printed and not interpreted again. A refused format traces nothing.
TDN_FORMATTED(tracef, char, std::string, format_message, mgr().tracef(" %s", message.c_str()))
TDN_FORMATTED(tracef_w, wchar_t, std::wstring, format_message_w, mgr().tracef_w(L" %ls", message.c_str()))
TDN_FORMATTED(tracef_debug, char, std::string, format_message, mgr().tracef_debug("%s", message.c_str()))
TDN_FORMATTED(tracef_debug_w, wchar_t, std::wstring, format_message_w,
              mgr().tracef_debug_w(L"%ls", message.c_str()))
TDN_FORMATTED(tracef_warning, char, std::string, format_message, mgr().tracef_warning("%s", message.c_str()))
TDN_FORMATTED(tracef_warning_w, wchar_t, std::wstring, format_message_w,
              mgr().tracef_warning_w(L"%ls", message.c_str()))
TDN_FORMATTED(tracef_error, char, std::string, format_message, mgr().tracef_error("%s", message.c_str()))
TDN_FORMATTED(tracef_error_w, wchar_t, std::wstring, format_message_w,
              mgr().tracef_error_w(L"%ls", message.c_str()))
TDN_FORMATTED(trace_simplef, char, std::string, format_message, mgr().trace_simple(message.c_str()))
TDN_FORMATTED(trace_simplef_w, wchar_t, std::wstring, format_message_w, mgr().trace_simple_w(message.c_str()))
TDN_FORMATTED(tracef_scripting, char, std::string, format_message, trace(message.c_str()))
TDN_FORMATTED(tracef_scripting_w, wchar_t, std::wstring, format_message_w, trace_w(message.c_str()))
TDN_FORMATTED(tracef_v2, char, std::string, format_message, {
    TraceCaptureOff off;
    mgr().trace(message.c_str());
})
TDN_FORMATTED(tracef_v2_w, wchar_t, std::wstring, format_message_w, {
    TraceCaptureOff off;
    mgr().trace_w(message.c_str());
})
#undef TDN_FORMATTED
// NOLINTEND(bugprone-macro-parentheses)

void Utils::trace_simple(const char* text) { mgr().trace_simple(text); }

void Utils::trace_simple_w(const wchar_t* text) { mgr().trace_simple_w(text); }

void Utils::trace(const char* text) {
    if (!text) return;
    // Three destinations in turn, with no lock held here: the default log may call back into
    // traces_capture_line, which takes the trace lock itself. Lines of two threads can therefore
    // stand in a different order in each destination.
    mgr().trace(text);
    traces_append_line(text, true);
    traces_scripting_log_write(text);
}

void Utils::trace_w(const wchar_t* text) {
    if (!text) return;
    mgr().trace_w(text);
    traces_append_line_w(text);
    traces_scripting_log_write_w(text);
}

// Goes straight to the default log; neither the scripting lines nor the scripting log get the
// text.
void Utils::trace_mt(const char* text) { mgr().get_default_log()->trace(tdc::LogLevel::info, text); }

void Utils::trace_v2(const char* text) {
    // The scripting lines and the scripting log still get this trace, unlike with tracef_v2, which
    // calls the log manager alone.
    TraceCaptureOff off;
    trace(text);
}

void Utils::trace_v2_w(const wchar_t* text) {
    TraceCaptureOff off;
    trace_w(text);
}

void Utils::trace_install_callback(TraceCallback callback, void* user_data) {
    tdc::Log* log = mgr().get_default_log();
    if (callback) {
        log->set_trace_callback(callback, user_data);
        return;
    }
    // A null callback selects the engine's own capture. Both captured texts are emptied first, the
    // wide one too, so that capture starts from nothing.
    traces_captured_clear();
    log->set_trace_callback(&traces_capture_line, user_data);
}

void Utils::trace_install_callback_w(TraceCallbackW callback, void* user_data) {
    tdc::Log* log = mgr().get_default_log();
    if (callback) {
        log->set_trace_callback_w(callback, user_data);
        return;
    }
    traces_captured_clear();
    log->set_trace_callback_w(&traces_capture_line_w, user_data);
}

void Utils::trace_uninstall_callback() { mgr().get_default_log()->uninstall_trace_callbacks(); }

const char* Utils::get_traces() { return traces_captured_snapshot(); }

void Utils::clear_traces() { traces_captured_clear(); }

void Utils::safe_delete(void* block) { std::free(block); }  // engine blocks come from malloc

void Utils::safe_delete_array(void* block) { std::free(block); }

u32 Utils::gen_id() { return tdc::GenId::next(); }

int Utils::to_hex(char c) { return hex_digit_value(static_cast<unsigned char>(c)); }

namespace {

// The whole file; false when the path is null or the file layer refuses or cannot read it. A file
// that is there but refused is traced with the reason; a missing one is the caller's to report.
bool read_whole_file(const char* path, std::string& out) {
    if (!path) return false;
    os::FileReadFailure failure;
    if (os::read_file(path, &out, &failure)) return true;
    if (failure.found) Utils::tracef_warning("file %s not read: %s", path, failure.reason.c_str());
    return false;
}

}  // namespace

char* Utils::read_file_content(const char* path) {
    std::string bytes;
    if (!read_whole_file(path, bytes)) return nullptr;
    // One byte more for the terminator. The block is the caller's to release with safe_delete, and
    // an empty file gives an empty string, not null.
    char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!block) return nullptr;
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = '\0';
    return block;
}

u32 Utils::get_file_checksum(const char* path) {
    std::string bytes;
    // An empty file gives 0 as well, so 0 does not by itself tell of a failed read.
    if (!read_whole_file(path, bytes)) return 0;
    return get_buffer_checksum(bytes.data(), bytes.size());
}

u32 Utils::get_buffer_checksum(const void* buffer, u64 size) {
    if (!buffer || size == 0) return 0;
    const auto* p = static_cast<const unsigned char*>(buffer);
    u32 sum = 0;
    // A plain byte sum that wraps at 32 bits and ignores order: 1, 2, 3 and 3, 2, 1 both give 6.
    for (u64 i = 0; i < size; ++i) sum += p[i];
    return sum;
}

u32 Utils::get_buffer_checksum_v2(const void* buffer, u64 size) {
    if (!buffer || size == 0) return 0;
    const auto* p = static_cast<const unsigned char*>(buffer);
    u32 first = 0, second = 0;
    for (u64 i = 0; i < size; ++i) {
        // Summing first into second makes the result depend on order: bytes 1, 2 end with first 3
        // and second 4, giving 4 * 256 + 3 = 1027, while 2, 1 give 1283. Both sums stay below 255,
        // so the result fits in 16 bits.
        first = (first + p[i]) % 255;
        second = (second + first) % 255;
    }
    return second * 256 + first;
}

namespace {

bool start(const char* caller, const char* file, const char* parameters, const char* directory) {
    // A missing file name fails silently, while a failed launch is traced under the caller's name.
    if (!file || !*file) return false;
    if (os::shell_open(file, parameters ? parameters : "", directory ? directory : "")) return true;
    tdc::LogMgr::get().tracef_warning("tdn::Utils::%s: cannot start or open %s", caller, file);
    return false;
}

std::string narrow(const wchar_t* text) { return text ? tdc::utils::wide_to_utf8(text) : std::string(); }

}  // namespace

bool Utils::sys_exec(const char* file, const char* parameters, const char* directory) {
    return start("sys_exec", file, parameters, directory);
}

bool Utils::sys_exec_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory) {
    if (!file || !*file) return false;
    // The temporary strings live until the whole call has returned, so their c_str pointers hold
    // throughout start.
    return start("sys_exec_w", narrow(file).c_str(), narrow(parameters).c_str(), narrow(directory).c_str());
}

bool Utils::shellexe(const char* file, const char* parameters, const char* directory, int, u32,
                     bool elevated) {
    if (!file || !*file) return false;
    // A request for elevation is refused with a warning; the file is not started without it
    // instead.
    if (elevated) {
        tdc::LogMgr::get().tracef_warning("tdn::Utils::shellexe: cannot start %s elevated here", file);
        return false;
    }
    return start("shellexe", file, parameters, directory);
}

bool Utils::shellexe_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory, int, u32,
                       bool elevated) {
    if (!file || !*file) return false;
    std::string f = narrow(file);
    if (elevated) {
        tdc::LogMgr::get().tracef_warning("tdn::Utils::shellexe_w: cannot start %s elevated here", f.c_str());
        return false;
    }
    return start("shellexe_w", f.c_str(), narrow(parameters).c_str(), narrow(directory).c_str());
}

}  // namespace tdn
