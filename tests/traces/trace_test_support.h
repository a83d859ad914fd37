#pragma once
// What the trace tests share: a clock they set, a fresh folder per test, file reading, and putting
// the process-wide logs and trace texts back as a fresh process has them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/traces.h"
#include "tdc/clock.h"
#include "tdc/log.h"
#include "tdn/utils.h"

namespace trace_test {

inline tdc::TimeOfDay fixed_time;
inline tdc::TimeOfDay fixed_time_source() { return fixed_time; }

// Trace lines carry this time of day while the object lives.
class FixedClock {
public:
    FixedClock(int hour, int minute, int second, int millisecond) {
        set(hour, minute, second, millisecond);
        tdc::time_of_day_set_source(&fixed_time_source);
    }
    ~FixedClock() { tdc::time_of_day_set_source(nullptr); }
    void set(int hour, int minute, int second, int millisecond) {
        fixed_time = {hour, minute, second, millisecond};
    }
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void reset_logs() {
    tdc::Log* log = tdc::LogMgr::get().get_default_log();
    log->close();
    log->uninstall_trace_callbacks();
    log->set_trace_level(3);
    log->set_trace_header_mode(1);
    log->set_write_to_file(true);
    log->set_send_to_terminal(false);
    tdn::traces_scripting_log_kill();
    tdn::traces_clear();
    tdn::traces_captured_clear();
}

// A fresh folder for the test's files, and the logs reset before and after.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_logs();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "work" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { reset_logs(); }
    std::string path(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

}  // namespace trace_test
