#pragma once
// One ordered journal of observable core-library calls, shared by the recording renderer and the
// other stand-ins, so that tests can check the order in which the engine drives them. Recording is
// off until a test turns it on, and costs one relaxed load when off.

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

namespace tdc {

class Journal {
public:
    static Journal& get();

    void enable(bool on) { enabled_.store(on, std::memory_order_relaxed); }
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void record(std::string entry);
    std::vector<std::string> entries() const;
    void clear();
    // Position of the first entry that starts with the prefix, -1 when none.
    long find(const std::string& prefix) const;
    // Position of the last entry that starts with the prefix, -1 when none.
    long find_last(const std::string& prefix) const;

private:
    std::atomic<bool> enabled_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Records "<family>.<operation> <format's text>" (the text cut to 1,023 characters; no space and
// text for a null format), the line of a layer that journals its operations with their arguments.
void journal_formatted(const char* family, const char* operation, const char* format, va_list args);

inline void journal(const std::string& entry) {
    if (Journal::get().enabled()) Journal::get().record(entry);
}

}  // namespace tdc
