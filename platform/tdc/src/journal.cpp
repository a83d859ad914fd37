/*
 * Keeps one process-wide list of text entries in the order they were recorded, with each access
 * under the same mutex; journal_formatted builds its entries as "family.operation", followed by a
 * space and the arguments if there is a format.
 */
#include "tdc/journal.h"

#include <cstdio>

namespace tdc {

Journal& Journal::get() {
    static Journal* journal = new Journal;  // lives until the process ends
    return *journal;
}

void Journal::record(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<std::string> Journal::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void Journal::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

// Returns the index of the first match, or -1. Searching with rfind from position 0 tests just the
// start of an entry.
long Journal::find(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
    return -1;
}

long Journal::find_last(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
    return -1;
}

void journal_formatted(const char* family, const char* operation, const char* format, va_list args) {
    std::string line = family;
    line += '.';
    line += operation;
    if (format) {
        // Formatted arguments are cut at 1023 bytes; vsnprintf keeps the last byte for the
        // terminator.
        char text[1024];
        std::vsnprintf(text, sizeof(text), format, args);
        line += ' ';
        line += text;
    }
    Journal::get().record(std::move(line));
}

}  // namespace tdc
