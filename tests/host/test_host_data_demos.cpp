// tordane run as a process on the demos that keep data: what they leave on disk, read back with
// the standard tools.

#include <cstdio>
#include <string>

#include "host/host_fixture.h"

namespace {

using namespace host_test;

// What the command printed.
std::string output_of(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

// The scores demo keeps one row a frame in build/scores.db (as the sqlite3 tool counts them) and
// traces its three slowest frames when it ends.
TEST_F(HostTest, TheScoresDemoStoresAFrameARowAndTracesTheSlowest) {
    fs::create_directories(dir_ / "build");
    const Result r = run({"--frames", "5", "--log-dir", "logs", demo("sqlite_scores.xml")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(output_of("sqlite3 " + quoted((dir_ / "build" / "scores.db").string()) +
                        " \"SELECT count(*), count(DISTINCT frame) FROM frames WHERE dt >= 0\""),
              "5|5\n");
    const std::string printed = read_text(dir_ / "logs" / "tordane_scripting.log");
    size_t slow = 0;
    for (size_t at = printed.find("scores: slow frame "); at != std::string::npos;
         at = printed.find("scores: slow frame ", at + 1))
        ++slow;
    EXPECT_EQ(slow, 3u) << printed;
}

// The operating-system services demo keeps its run counter in a registry store of the test's own:
// two engines, one after the other, count 1 and 2; its dialog is answered as cancelled headless.
TEST_F(HostTest, TheOsServicesDemoCountsItsRunsInTheRegistryStore) {
    const fs::path config = dir_ / "config";
    for (int run_number = 1; run_number <= 2; ++run_number) {
        const Result r =
            shell("cd " + quoted(dir_.string()) + " && XDG_CONFIG_HOME=" + quoted(config.string()) +
                  " timeout -s KILL " + std::to_string(kGuardSeconds) + " " + quoted(TDN_TORDANE) +
                  " --frames 30 --log-dir logs " + quoted(demo("os_services.xml")) + " >out.txt 2>err.txt");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string printed = read_text(dir_ / "logs" / "tordane_scripting.log");
        const std::string n = std::to_string(run_number);
        for (const std::string& line :
             {"run " + n + " of this demo", "clipboard holds \"os_services run " + n + "\"",
              std::string("no file chosen"), std::string("the shell answered 7"),
              std::string("started date as process "), std::string("mapped: true")})
            EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
        EXPECT_NE(r.out.find("100% of the services asked"), std::string::npos) << r.out;
    }
    const fs::path store = config / "tordane" / "registry.sqlite3";
    EXPECT_EQ(
        output_of(
            "sqlite3 " + quoted(store.string()) +
            " \"SELECT data FROM vals WHERE path = 'Software\\Tordane\\os_services' AND name = 'runs'\""),
        "2\n");
}

}  // namespace
