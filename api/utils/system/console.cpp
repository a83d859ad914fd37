// The console print, the volume commands and text sanitizing.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/failure_trace.h"
#include "engine/window.h"
#include "engine/window3d.h"
#include "os/desktop.h"
#include "tdc/text.h"
#include "tdn/os_services.h"

namespace {

// The code sent to the desktop for each command word; 0 is kept for a word that matches none of
// the three.
constexpr unsigned kVolumeMute = 8;
constexpr unsigned kVolumeDown = 9;
constexpr unsigned kVolumeUp = 10;

bool write_out(std::string_view text) {
    // Written as bytes: no format ever reads the text.
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Flushed at once, since stdout is buffered when it goes to a pipe or a file and the text
    // would otherwise show late.
    std::fflush(stdout);
    return ok;
}

// Takes an unsigned char because plain char may be signed: a UTF-8 byte such as 0xC3 would then be
// negative and pass as less than 0x20.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The escaped form of a character under kTdnSanitizeEscape, or 0 when it stands as it is.
char escape_of(char c) {
    switch (c) {
        case '\\':
        case '"':
        case '\'':
            return c;
        case '\n':
            return 'n';
        case '\r':
            return 'r';
        case '\t':
            return 't';
        default:
            return 0;
    }
}

}  // namespace

bool tdn_utils_print_to_console(const char* text) {
    if (!text) return TDN_FAIL("a null text");
    return write_out(text);
}

bool tdn_utils_print_to_console_w(const wchar_t* text) {
    if (!text) return TDN_FAIL("a null text");
    return write_out(tdc::utils::wide_to_utf8(text));
}

bool tdn_utils_win32_audio_volume_control(const char* command) {
    if (!command || !*command) return TDN_FAIL("no volume command");
    tdn::Window3d* window = tdn::window3d_get_by_id(0);
    if (!window) return TDN_FAIL("no current window");
    // The match is exact and case-sensitive: "up" gives 10, while "Up" gives 0.
    const unsigned code = std::strcmp(command, "mute") == 0   ? kVolumeMute
                          : std::strcmp(command, "down") == 0 ? kVolumeDown
                          : std::strcmp(command, "up") == 0   ? kVolumeUp
                                                              : 0;
    os::desktop().send_app_command(tdn::window3d_native_window_handle(window), code);
    return true;
}

// Trims first, then decides character by character: drop, replace, escape or copy. The result is
// built aside and copied only once it is known to fit, so a refused call leaves `out` untouched.
bool tdn_utils_sanitize_string(const char* text, char* out, unsigned long long size, int flags) {
    if (!text) return TDN_FAIL("a null text");
    if (!out || size == 0) return TDN_FAIL("no output (size %llu)", size);
    std::string_view in(text);
    if (flags & kTdnSanitizeTrim) {
        while (!in.empty() && is_blank(in.front())) in.remove_prefix(1);
        while (!in.empty() && is_blank(in.back())) in.remove_suffix(1);
    }
    std::string result;
    result.reserve(in.size());
    for (char c : in) {
        // Comes before escaping, so with both flags a newline disappears instead of turning into a
        // backslash and an n.
        if ((flags & kTdnSanitizeDropControls) && is_control(static_cast<unsigned char>(c))) continue;
        // strchr would also match a terminating zero, but the view ends before the text's
        // terminator, so c is not zero here. With the escape flag set too, a backslash or double
        // quote becomes '_' and is not escaped.
        if ((flags & kTdnSanitizeFileName) && std::strchr("\\/:*?\"<>|", c)) {
            result += '_';
            continue;
        }
        if (const char e = (flags & kTdnSanitizeEscape) ? escape_of(c) : 0) {
            result += '\\';
            result += e;
            continue;
        }
        result += c;
    }
    // size is at least 1 here, so size - 1 cannot wrap. Five bytes of result fit a size of 6 (5 >
    // 5 is false) and are refused for a size of 5.
    if (result.size() > size - 1)
        return TDN_FAIL("the sanitized text needs %zu bytes, more than the %llu offered", result.size() + 1,
                        size);
    std::memcpy(out, result.data(), result.size());
    out[result.size()] = '\0';
    return true;
}
