#pragma once
// The trace lines written while the object lives, from any thread, for tests that check what
// was traced.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/log.h"

namespace test_fakes {

class CapturedTraces {
public:
    CapturedTraces() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
            levels_.push_back(level);
        });
    }
    ~CapturedTraces() { tdc::LogMgr::get().remove_listener(handle_); }
    CapturedTraces(const CapturedTraces&) = delete;
    CapturedTraces& operator=(const CapturedTraces&) = delete;

    // The number of lines that hold `part`.
    int count(const std::string& part) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& l : lines_) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The same among the lines traced at `level`.
    int count(tdc::LogLevel level, const std::string& part) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (size_t i = 0; i < lines_.size(); ++i)
            n += levels_[i] == level && lines_[i].find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }
    // The first line that holds `part`, or empty.
    std::string line(const std::string& part) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return l;
        return {};
    }
    std::string all() const {
        std::lock_guard lock(mutex_);
        std::string out;
        for (const auto& l : lines_) out += l + "\n";
        return out;
    }

private:
    int handle_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<tdc::LogLevel> levels_;
};

}  // namespace test_fakes
