// tordane run as a process: how runs end. Endless scripts are interrupted when the time is up or
// a signal comes, a script may stop the demo, and a frame or stop that native code holds past its
// grace ends the process.

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/host_fixture.h"

namespace {

using namespace host_test;

// A scene with one script of a run mode in a language, and a Lua FRAME script (first) that leaves
// the file "started" in the directory at its first run.
std::string looping_scene(const std::string& mode, const std::string& language, const std::string& body) {
    const std::string mark_mode = mode == "INIT" ? "INIT" : "FRAME";
    return "<tordane>\n  <window name=\"main\" width=\"32\" height=\"32\" />\n"
           "  <script name=\"mark\" run_mode=\"" +
           mark_mode +
           "\" language=\"LUA\"><raw_data><![CDATA[\n"
           "if not marked then local f = io.open(\"started\", \"w\") f:close() marked = true end\n"
           "]]></raw_data></script>\n"
           "  <script name=\"loop\" run_mode=\"" +
           mode + "\" language=\"" + language + "\"><raw_data><![CDATA[\n" + body +
           "\n]]></raw_data></script>\n</tordane>\n";
}

struct LoopCase {
    const char* mode;
    const char* language;
    const char* body;
};
const LoopCase kLoops[] = {
    {"INIT", "LUA", "while true do end"},
    {"FRAME", "LUA", "while true do pcall(function() while true do end end) end"},
    {"FRAME", "LUA", "td_utils.exe_string('while true do end')"},
    {"TERMINATE", "LUA", "while true do end"},
    {"INIT", "WREN", "while (true) {}"},
    {"FRAME", "WREN", "while (true) {}"},
    {"TERMINATE", "WREN", "while (true) {}"},
};

// An endless script of any run mode neither holds the run past its time nor keeps it from ending:
// it is interrupted, and the run ends as usual with its summary.
TEST_F(HostTest, EndlessScriptsAreInterruptedWhenTheTimeIsUp) {
    for (const LoopCase& c : kLoops) {
        const std::string what = std::string(c.language) + " " + c.mode + ": " + c.body;
        std::ofstream(dir_ / "loop.xml") << looping_scene(c.mode, c.language, c.body);
        const Result r = run({"--seconds", "1", "--renderer", "null", (dir_ / "loop.xml").string()});
        EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
        long frames = 0;
        long errors = 0;
        EXPECT_TRUE(summary(r.out, &frames, &errors)) << what << "\n" << r.out;
        EXPECT_NE((r.out + r.err).find("script interrupted"), std::string::npos) << what << "\n" << r.out;
    }
}

// The engine's stop waits for its script threads; one that never returns is interrupted there.
TEST_F(HostTest, AScriptThreadThatNeverReturnsIsInterruptedAtTheStop) {
    std::ofstream(dir_ / "thread.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="start" run_mode="INIT" language="LUA"><raw_data><![CDATA[
td_utils.exe_script_v2("spin", 1, 0)
]]></raw_data></script>
  <script name="spin" run_mode="ZOMBIE" language="LUA"><raw_data><![CDATA[
while true do end
]]></raw_data></script>
</tordane>
)";
    const Result r = run({"--seconds", "1", "--renderer", "null", (dir_ / "thread.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    long frames = 0;
    long errors = 0;
    EXPECT_TRUE(summary(r.out, &frames, &errors)) << r.out;
    EXPECT_NE((r.out + r.err).find("SCRIPT:[\"spin\"] > [string \"spin\"]:3: script interrupted"),
              std::string::npos)
        << r.out << r.err;
}

TEST_F(HostTest, EndlessScriptsAreInterruptedBySigint) {
    for (const LoopCase& c : kLoops) {
        const std::string what = std::string(c.language) + " " + c.mode + ": " + c.body;
        fs::remove(dir_ / "started");
        std::ofstream(dir_ / "loop.xml") << looping_scene(c.mode, c.language, c.body);
        const Result r = run_interrupted(
            {"--seconds", "600", "--renderer", "null", (dir_ / "loop.xml").string()}, "started");
        EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
        long frames = 0;
        long errors = 0;
        EXPECT_TRUE(summary(r.out, &frames, &errors)) << what << "\n" << r.out;
        EXPECT_NE((r.out + r.err).find("script interrupted"), std::string::npos) << what << "\n" << r.out;
    }
}

// Work that goes on for far longer than a run's grace in native code, where no script interrupt
// reaches: a step of an n-body simulation of 150,000 bodies (some 2e10 pairs), and a Lua pattern
// match that backtracks through some 1e15 steps in the string library.
constexpr const char* kNbodyStep = "td_vertex_pool.nbody_run_gravitational_simulation_step(bodies, 0.01, 1)";
constexpr const char* kBacktrackingMatch = "string.find(('a'):rep(3000), ('a*'):rep(6) .. 'b')";

// A scene whose third frame (or whose stop) runs the work after making the file "started".
std::string stuck_scene(const std::string& mode, const std::string& work) {
    const std::string step = "local f = io.open('started', 'w') f:close()\n" + work + "\n";
    return "<tordane>\n  <window name=\"main\" width=\"32\" height=\"32\" />\n"
           "  <script name=\"setup\" run_mode=\"INIT\" language=\"LUA\"><raw_data><![CDATA[\n"
           "bodies = td_vertex_pool.nbody_create(150000)\n"
           "]]></raw_data></script>\n"
           "  <script name=\"step\" run_mode=\"" +
           mode + "\" language=\"LUA\"><raw_data><![CDATA[\n" +
           (mode == "FRAME" ? "frames = (frames or 0) + 1\nif frames == 3 then\n" + step + "end\n" : step) +
           "]]></raw_data></script>\n</tordane>\n";
}

// A frame or a stop held in native code past the run's time (or past the signal) ends the process
// five seconds later: it says why, prints the summary of the frames that ended and exits with 3.
TEST_F(HostTest, AFrameOrStopHeldInNativeCodeEndsTheProcessAfterItsGrace) {
    struct Case {
        const char* mode;
        const char* work;
        bool signal;
        const char* says;
    };
    const Case cases[] = {
        {"FRAME", kNbodyStep, false, "tordane: frame 3 did not end 5 s after the run's time was up"},
        {"FRAME", kNbodyStep, true, "tordane: frame 3 did not end 5 s after the stop signal"},
        {"FRAME", kBacktrackingMatch, false, "tordane: frame 3 did not end 5 s after the run's time was up"},
        {"TERMINATE", kBacktrackingMatch, false,
         "tordane: the engine's stop did not end 5 s after the run's time was up"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.mode) + " " + c.work + (c.signal ? " with a signal" : "");
        fs::remove(dir_ / "started");
        std::ofstream(dir_ / "stuck.xml") << stuck_scene(c.mode, c.work);
        const std::vector<std::string> args = {"--seconds", c.signal ? "600" : "1", "--renderer", "null",
                                               (dir_ / "stuck.xml").string()};
        const Result r = c.signal ? run_interrupted(args, "started") : run(args);
        EXPECT_EQ(r.status, 3) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << what << "\n" << r.err;
        long frames = 0;
        long errors = 0;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << what << "\n" << r.out;
        EXPECT_EQ(errors, 0) << what << "\n" << r.out << r.err;
        if (c.mode != std::string("FRAME")) continue;
        // The frames that ended, and a time past the grace: the run was given up on, not finished.
        EXPECT_EQ(frames, 2) << what;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(frames in ([0-9.]+) s)")));
        EXPECT_GE(std::stod(m[1]), 5.0) << what << "\n" << r.out;
    }
}

// A script that asks to stop the demo ends the run after that frame, long before its time.
TEST_F(HostTest, StopDemoEndsTheRunAfterThatFrame) {
    for (const char* library : {"td_app", "td_utils"}) {
        std::ofstream(dir_ / "stop.xml") << R"(<tordane>
  <window name="main" width="32" height="32" />
  <script name="count" run_mode="FRAME" language="LUA"><raw_data><![CDATA[
frames = (frames or 0) + 1
if frames == 3 then )" << library << R"(.stop_demo() end
]]></raw_data></script>
</tordane>
)";
        const Result r = run({"--seconds", "600", "--renderer", "null", (dir_ / "stop.xml").string()});
        EXPECT_EQ(r.status, 0) << r.err;
        long frames = 0;
        long errors = -1;
        ASSERT_TRUE(summary(r.out, &frames, &errors)) << r.out;
        EXPECT_EQ(frames, 3) << library;
        EXPECT_EQ(errors, 0) << r.out;
    }
}

}  // namespace
