/*
 * Formats shader and script errors into separate lists on the kernel and prints those lists,
 * section by section, into a log. The kernel_add functions all go through add_to, which reaches
 * its list by member pointer and, where asked, traces the stored text as well. Writing does not
 * empty the lists, so a second write repeats the same entries unless kernel_log_messages_clear_all
 * runs in between.
 */
#include "engine/message_lists.h"

#include <cstring>

#include "engine/kernel.h"
#include "engine/text_format.h"
#include "tdc/log.h"
#include "tdn/utils.h"

namespace tdn {

bool MessageList::add(const char* format, va_list args) {
    // strnlen stops at kMessageFormatMax, so a longer or unterminated format is not read past
    // that. A format of 63999 characters passes; one of 64000 is refused.
    if (!format || ::strnlen(format, kMessageFormatMax) >= kMessageFormatMax) return false;
    entries_.push_back(text_vformat(kMessageTextMax, format, args));
    return true;
}

bool MessageList::addf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = add(format, args);
    va_end(args);
    return ok;
}

const char* MessageList::get(tdc::u32 index) const {
    return index < entries_.size() ? entries_[index].c_str() : nullptr;
}

static bool add_to(Kernel* kernel, MessageList Kernel::*list, bool trace, const char* format, va_list args) {
    if (!kernel) return false;
    MessageList& l = kernel->*list;
    if (!l.add(format, args)) return false;
    // The new entry is the last one, at size() - 1. It is traced as stored because args has been
    // used up by add and cannot be formatted from again.
    if (trace) Utils::trace(l.get(l.size() - 1));
    return true;
}

// Each expansion starts and ends its own va_list, as the language requires both in the same
// function; add_to just borrows it in between.
#define TDN_KERNEL_ADD_ERROR(name, list, trace)                       \
    bool name(Kernel* kernel, const char* format, ...) {              \
        va_list args;                                                 \
        va_start(args, format);                                       \
        bool ok = add_to(kernel, &Kernel::list, trace, format, args); \
        va_end(args);                                                 \
        return ok;                                                    \
    }
TDN_KERNEL_ADD_ERROR(kernel_add_gpu_program_error, messages_gpu_programs, true)
TDN_KERNEL_ADD_ERROR(kernel_add_lua_error, messages_lua, false)
TDN_KERNEL_ADD_ERROR(kernel_add_wren_error, messages_wren, false)
TDN_KERNEL_ADD_ERROR(kernel_add_script_error, messages_other, true)
#undef TDN_KERNEL_ADD_ERROR

void kernel_log_messages_write(Kernel* kernel) {
    if (!kernel || !kernel->log_messages_log) return;
    tdc::Log& log = *kernel->log_messages_log;
    static const char* const kDashes = "-------------------------------------------------------------";
    // The Wren section comes last and only when it has entries, so that files without Wren errors
    // keep their layout.
    const struct {
        // Texts added by kernel_add_script_error land in messages_other and so appear under the
        // Python title.
        const MessageList* list;
        const char* title;
    } sections[] = {
        {&kernel->messages_gpu_programs, ">>> GPU Programs"},
        {&kernel->messages_lua, ">>> Lua scripts"},
        {&kernel->messages_other, ">>> Python scripts"},
        {&kernel->messages_wren, ">>> Wren scripts"},
    };
    for (const auto& s : sections) {
        if (s.list->empty()) continue;
        log.trace(tdc::LogLevel::info, kDashes);
        log.trace(tdc::LogLevel::info, s.title);
        log.trace(tdc::LogLevel::info, kDashes);
        for (tdc::u32 i = 0; i < s.list->size(); ++i) log.trace(tdc::LogLevel::info, s.list->get(i));
    }
}

void kernel_log_messages_clear_all(Kernel* kernel) {
    if (!kernel) return;
    kernel->messages_gpu_programs.clear();
    kernel->messages_lua.clear();
    kernel->messages_other.clear();
    kernel->messages_wren.clear();  // nothing else empties it while the kernel lives
}

}  // namespace tdn
