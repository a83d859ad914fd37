#pragma once
// The kernel's lists of shader and script errors, and the log-messages file they are written to.

#include <cstdarg>
#include <deque>
#include <string>

#include "tdc/types.h"

namespace tdn {

class Kernel;

inline constexpr size_t kMessageFormatMax = 64000;  // formats this long or longer are dropped
inline constexpr size_t kMessageTextMax = 65535;

// An ordered list of owned texts. Entries keep their address until the list is cleared, so a text
// handed out stays valid while later ones are added.
class MessageList {
public:
    // Formats and appends (at most kMessageTextMax characters); false, with nothing added, for a
    // null format or one of kMessageFormatMax characters or more.
    bool add(const char* format, va_list args);
    bool addf(const char* format, ...) TDC_PRINTF(2, 3);
    void clear() { entries_.clear(); }
    tdc::u32 size() const { return static_cast<tdc::u32>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // Null for an index that is not below the size.
    const char* get(tdc::u32 index) const;

private:
    std::deque<std::string> entries_;
};

// Append to the GPU-program, Lua, Wren or other-language list. The GPU-program and other-language
// forms also trace the text (log manager, in-memory line, scripting-trace log). False without a
// kernel or when the list refused the format.
bool kernel_add_gpu_program_error(Kernel* kernel, const char* format, ...) TDC_PRINTF(2, 3);
bool kernel_add_lua_error(Kernel* kernel, const char* format, ...) TDC_PRINTF(2, 3);
bool kernel_add_wren_error(Kernel* kernel, const char* format, ...) TDC_PRINTF(2, 3);
bool kernel_add_script_error(Kernel* kernel, const char* format, ...) TDC_PRINTF(2, 3);

// Writes the non-empty lists into the log-messages log, each under its section; nothing without a
// kernel or without that log.
void kernel_log_messages_write(Kernel* kernel);
// Empties every list.
void kernel_log_messages_clear_all(Kernel* kernel);

}  // namespace tdn
