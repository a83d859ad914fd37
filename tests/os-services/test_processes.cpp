// Shell commands, started programs, the engine's processes and addresses, with stub programs on a
// search path of the test's own.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "os_services_fixture.h"
#include "tdn/os_services.h"
#include "tdn/utils.h"

namespace {

using os_services_test::OsServicesTest;
using os_services_test::read_whole;
namespace fs = std::filesystem;

// A process id's state letter from /proc ('Z' for a zombie), 0 when there is no such process.
char process_state(int pid) {
    // The program name in parentheses may itself hold spaces and parentheses, so only the last ')'
    // marks its end for certain. The state letter stands two characters on: in "12 (a) b) S 1" the
    // last ')' is at 8 and the letter 'S' at 10.
    const std::string stat = read_whole("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
}

// Polls up to 500 times with 10 ms between, about five seconds in all, and returns at the first
// success. The call after the loop catches a condition that came true during the last pause.
template <class Done>
bool eventually(Done done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Stub programs in bin/ that write their arguments, one a line, to <name>.args beside them; the
// search path starts with bin/ for the test.
class StubProgramsTest : public OsServicesTest {
protected:
    void SetUp() override {
        OsServicesTest::SetUp();
        bin = dir.path() / "bin";
        fs::create_directories(bin);
        const char* path = std::getenv("PATH");
        saved_path = path ? path : "";
        // bin/ goes in front so that a stub hides an installed program of the same name, such as
        // xdg-open. The old path stays behind it because the stubs themselves need mv.
        setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        OsServicesTest::TearDown();
    }
    void stub(const std::string& name) {
        const fs::path file = bin / name;
        // The arguments go to a .tmp file that is then renamed, so <name>.args appears only when
        // it is complete. args_of relies on this, since it waits for the file to exist and not for
        // its content.
        os_services_test::write_whole(file,
                                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                      "\"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
        // The execute permission is what lets the stub be started as a program.
        fs::permissions(file, fs::perms::owner_all);
    }
    // The arguments the stub got, waiting for it; empty when it never ran.
    std::string args_of(const std::string& name) {
        // A file left by an earlier run would end the wait at once and be read as the new answer,
        // so a test that runs a stub again removes the file first.
        const fs::path file = bin / (name + ".args");
        eventually([&] { return fs::exists(file); });
        return read_whole(file);
    }

    fs::path bin;
    std::string saved_path;
};

TEST_F(OsServicesTest, ShellCommandsAnswerTheirExitStatus) {
    EXPECT_EQ(tdn_utils_system_exe("exit 3"), 3);
    // $$ is the shell's own id, so the shell dies by signal 9 instead of exiting, and the expected
    // answer is 128 + 9 = 137.
    EXPECT_EQ(tdn_utils_system_exe("kill -9 $$"), 137);
    EXPECT_EQ(tdn_utils_system_exe("true"), 0);
    // -1 lies outside the exit statuses 0 to 255, so a command that was refused cannot be mistaken
    // for one that ran and failed.
    EXPECT_EQ(tdn_utils_system_exe(""), -1);
    EXPECT_EQ(tdn_utils_system_exe(nullptr), -1);
    EXPECT_EQ(tdn::Utils::system_exe("exit 5"), 5);
    EXPECT_EQ(eval("return td_utils.system_exe('exit 4')"), "4");
    EXPECT_EQ(eval("return td_utils.system_exe()"), "-1");
    EXPECT_EQ(eval("return td_utils.system_exe(12)"), "-1") << "the command is string only";
}

TEST_F(OsServicesTest, TheEngineClosesTheProcessesItStartedAndLeavesNoZombie) {
    unsigned pid = 0;
    ASSERT_TRUE(tdn_utils_process_create("sleep 5", &pid));
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(tdn_utils_process_is_running(pid));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(tdn_utils_process_close(pid));
    // The program would end by itself only after five seconds, so a close that takes less than
    // three must have ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // A zombie keeps its /proc entry until its parent waits for it, so 0 here means that the close
    // also collected the process.
    EXPECT_EQ(process_state(static_cast<int>(pid)), 0) << "the closed process is left behind";
    EXPECT_FALSE(tdn_utils_process_is_running(pid));
    EXPECT_FALSE(tdn_utils_process_close(pid)) << "forgotten once closed";

    // One that ends by itself is collected when it is asked about.
    ASSERT_TRUE(tdn_utils_process_create("true", &pid));
    EXPECT_TRUE(eventually([&] { return !tdn_utils_process_is_running(pid); }));
    EXPECT_EQ(process_state(static_cast<int>(pid)), 0);

    // A program that ignores the request to end is killed after the grace.
    ASSERT_TRUE(tdn_utils_process_create("sh -c \"trap '' TERM; sleep 5\"", &pid));
    // Gives the shell time to set its trap. A request to end that arrived earlier would simply end
    // the shell, and the kill after the grace would not be exercised.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(tdn_utils_process_close(pid));
    EXPECT_EQ(process_state(static_cast<int>(pid)), 0);
}

TEST_F(OsServicesTest, AProcessTheEngineDidNotStartIsNeitherKnownNorSignalled) {
    // This child comes from a plain fork and not from tdn_utils_process_create, so the engine has
    // no record of it, although it is a child of the same operating system process.
    const pid_t own = fork();
    ASSERT_GE(own, 0);
    if (own == 0) {
        execlp("sleep", "sleep", "5", static_cast<char*>(nullptr));
        // Reached only if execlp fails. _exit ends the copy at once, without running the test
        // program's exit handlers or flushing its copied output buffers.
        _exit(127);
    }
    EXPECT_FALSE(tdn_utils_process_is_running(static_cast<unsigned>(own)));
    EXPECT_FALSE(tdn_utils_process_close(static_cast<unsigned>(own)));
    EXPECT_EQ(eval("td_utils.process_close(" + std::to_string(own) + ") return td_utils.process_is_running(" +
                   std::to_string(own) + ")"),
              "0");
    // Process 1 does exist, so its "0" shows that the answer depends on what the engine started
    // and not on what runs on the system. For kill(), 0 and -1 would mean whole groups of
    // processes.
    for (const char* id : {"-1", "2^63", "0", "1"})
        EXPECT_EQ(eval(std::string("return td_utils.process_is_running(") + id + ")"), "0") << id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // With WNOHANG, waitpid answers 0 while the child still runs and the child's id once it has
    // ended. The pause before it gives a stray signal time to take effect.
    EXPECT_EQ(waitpid(own, nullptr, WNOHANG), 0) << "the test's own child was ended";
    kill(own, SIGKILL);
    // Waits without WNOHANG so that the killed child is collected and does not outlast the test as
    // a zombie.
    waitpid(own, nullptr, 0);
}

TEST_F(OsServicesTest, ProcessCommandsNamingNoProgramFail) {
    for (const char* command : {"", "/tmp", "no-such-program-here", "   ", "\"\""}) {
        // Starts at a value other than 0, so the check below proves that a failed create sets the
        // id to 0 instead of leaving it alone.
        unsigned pid = 99;
        EXPECT_FALSE(tdn_utils_process_create(command, &pid)) << command;
        EXPECT_EQ(pid, 0u) << command;
    }
    EXPECT_FALSE(tdn_utils_process_create(nullptr, nullptr));
    EXPECT_EQ(eval("return td_utils.process_create()"), "0");
    EXPECT_EQ(eval("return td_utils.process_create_w('no-such-program-\\xff')"), "0");
}

TEST_F(StubProgramsTest, ProgramsGetTheirArgumentsWithoutAShell) {
    stub("record-args");
    unsigned pid = 0;
    // Quotes group words, and nothing else is interpreted: the stub must get four arguments, with
    // $HOME unexpanded and ;|& as ordinary text.
    ASSERT_TRUE(tdn_utils_process_create("record-args one \"two three\" $HOME ;|&", &pid));
    EXPECT_EQ(args_of("record-args"), "one\ntwo three\n$HOME\n;|&\n");
    fs::remove(bin / "record-args.args");
    ASSERT_EQ(run("td_utils.process_create_w('record-args \\u{e9}t\\u{e9} `id`')"), "");
    EXPECT_EQ(args_of("record-args"), "\xc3\xa9t\xc3\xa9\n`id`\n");
    fs::remove(bin / "record-args.args");
    ASSERT_EQ(run("td_utils.sys_exec('record-args', 'a $(id)', '')"), "");
    EXPECT_EQ(args_of("record-args"), "a\n$(id)\n");
    fs::remove(bin / "record-args.args");
    ASSERT_EQ(run("td_utils.shell_exe_w('record-args', 'b \\u{e9}', '', 1, 0)"), "");
    EXPECT_EQ(args_of("record-args"), "b\n\xc3\xa9\n");
}

TEST_F(StubProgramsTest, RunAsStartsNothing) {
    stub("record-args");
    EXPECT_FALSE(tdn_utils_shell_exe("record-args", "x", "", 1, 0, true));
    EXPECT_FALSE(tdn_utils_shell_exe_w(L"record-args", L"x", L"", 1, 0, true));
    ASSERT_EQ(run("td_utils.shell_exe_v2('record-args', 'x', '', 1, 0, 1)"), "");
    ASSERT_EQ(run("td_utils.shell_exe_v2_w('record-args', 'x', '', 1, 0, 1)"), "");
    // Without this pause the check for a missing file could pass before a started stub had time to
    // write it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(bin / "record-args.args"));
    // The same call with the last argument 0 does reach the stub, so the silence above comes from
    // that flag and not from a stub that cannot be found.
    ASSERT_EQ(run("td_utils.shell_exe_v2('record-args', 'y', '', 1, 0, 0)"), "");
    EXPECT_EQ(args_of("record-args"), "y\n");
}

TEST_F(StubProgramsTest, AddressesGoToTheOpenerAsItsOnlyArgument) {
    stub("xdg-open");
    // An address that starts with '-' would be read by the opener as an option, so it is refused
    // before anything starts.
    EXPECT_FALSE(tdn_utils_open_url("-x"));
    EXPECT_FALSE(tdn_utils_open_url(""));
    EXPECT_FALSE(tdn_utils_open_url(nullptr));
    EXPECT_FALSE(tdn_utils_open_url_w(L"--help"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(bin / "xdg-open.args"));
    // The space, the ';' and the $(id) must all arrive in one line of the args file, which shows
    // that the address was neither split nor passed through a shell.
    ASSERT_TRUE(tdn::Utils::open_url("https://example.org/a b;$(id)"));
    EXPECT_EQ(args_of("xdg-open"), "https://example.org/a b;$(id)\n");
    fs::remove(bin / "xdg-open.args");
    ASSERT_EQ(run("td_utils.open_url_w('https://example.org/\\u{e9}')"), "");
    EXPECT_EQ(args_of("xdg-open"), "https://example.org/\xc3\xa9\n");
}

}  // namespace
