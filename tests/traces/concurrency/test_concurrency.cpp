// Traces from several threads while the host reads and clears the texts and opens and closes the
// scripting-trace log.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tdc/log.h"
#include "tdn/app_engine.h"
#include "tdn/utils.h"

namespace {

// Sizes the array of last numbers in check_lines. The patterns below read the thread as a single
// digit, so this can go no higher than 10.
constexpr int kThreads = 4;
constexpr int kLines = 1500;

// Every line is whole and each thread's lines come in the order it traced them. Returns the first
// fault, or an empty text.
std::string check_lines(const std::string& text, const std::string& end, const std::regex& line) {
    // With the end of the text settled here, each search in the loop is sure to find a terminator.
    if (!text.empty() && text.substr(text.size() - end.size()) != end) return "text ends inside a line";
    std::array<int, kThreads> last;
    // Starts below 0 so that a thread's first line, number 0, counts as rising.
    last.fill(-1);
    for (size_t start = 0; start < text.size();) {
        size_t stop = text.find(end, start);
        std::string one = text.substr(start, stop - start);
        std::smatch m;
        if (!std::regex_match(one, m, line)) return "torn line: " + one;
        int thread = std::stoi(m[1]), number = std::stoi(m[2]);
        // Numbers must rise but may skip, because lines traced between a read and the clear after
        // it are lost.
        if (number <= last[static_cast<size_t>(thread)]) return "out of order: " + one;
        last[static_cast<size_t>(thread)] = number;
        start = stop + end.size();
    }
    return {};
}

// Used with regex_match, so the whole line has to fit; a piece of another thread's line before or
// after it is a fault.
const std::regex captured_line(R"(\d\d:\d\d:\d\d\.\d\d\d INFO t(\d) line (\d+))");
const std::regex scripting_line(R"(\d\d:\d\d:\d\d:\d{2,3} - t(\d) (?:line|extra) (\d+))");

TEST(TracesConcurrency, ThreadsTraceWhileTheHostReadsAndClears) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init_traces(nullptr, 3, false));
    const std::string log_file = std::string(TDN_TEST_BINARY_DIR) + "/concurrent_scripting.log";

    // Set to the full count before a thread starts, so the host loop cannot see 0 early.
    std::atomic<int> running{kThreads};
    std::atomic<bool> fault{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                char text[64];
                std::snprintf(text, sizeof(text), "t%d line %d", t, 2 * i);
                tdn::Utils::trace(text);
                std::snprintf(text, sizeof(text), "t%d extra %d", t, 2 * i + 1);
                engine.add_scripting_trace(text, true);
                // With 1500 lines this comes to 6 reads per thread, at i = 0, 250 and so on up to
                // 1250.
                if (i % 250 == 0) {
                    // A tracing thread reads too: its snapshot is its own.
                    if (!check_lines(tdn::Utils::get_traces(), "\n", captured_line).empty()) fault = true;
                }
            }
            --running;
        });
    }

    std::string captured_fault, scripting_fault;
    // Runs at least two rounds even if the threads finish first.
    for (int round = 0; running > 0 || round < 2; ++round) {
        std::string captured = tdn::Utils::get_traces();
        tdn::Utils::clear_traces();
        std::string scripting = engine.get_scripting_traces();
        engine.clear_scripting_traces();
        if (captured_fault.empty()) captured_fault = check_lines(captured, "\n", captured_line);
        if (scripting_fault.empty()) scripting_fault = check_lines(scripting, "\r\n", scripting_line);
        // Opens the log at rounds 0, 20, 40 and closes it at 10, 30, 50, so tracing meets both
        // states and the switches between them.
        if (round % 20 == 0) engine.init_scripting_traces(log_file.c_str(), false);
        if (round % 20 == 10) engine.free_scripting_traces();
        std::this_thread::yield();
    }
    // The threads must be done before the log is freed and the callback removed, since they trace
    // through both.
    for (auto& t : threads) t.join();
    engine.free_scripting_traces();
    tdn::Utils::trace_uninstall_callback();

    EXPECT_EQ(captured_fault, "");
    EXPECT_EQ(scripting_fault, "");
    EXPECT_FALSE(fault);
}

}  // namespace
