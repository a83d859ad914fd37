// The wren_run program itself: output streams, exit codes and the module
// names it gives.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wren_cli_modules.h"

namespace {

// exit_code is -1 when the shell did not end by a normal exit, a value none of the tests expects.
struct RunResult {
    int exit_code;
    std::string out;
    std::string err;
};

// Returns the whole file, or an empty string when it cannot be opened. The table tests lean on
// this: a program without an .err file is thereby expected to print no errors.
std::string slurp(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

// Runs wren_run on script from the programs folder, as a person would there.
RunResult run_script(const std::string& script) {
    // Per test: ctest runs them side by side. Parameterised names hold a "/".
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string base = std::string(TDN_TEST_BINARY_DIR) + "/wren_run_" + name;
    const std::string out = base + ".out";
    const std::string err = base + ".err";
    // The cd makes script relative to the programs folder, and && keeps wren_run from starting
    // elsewhere if it fails. Folder and output paths are in single quotes so that spaces survive;
    // script is not quoted, so it must be a plain shell word.
    const std::string command = "cd '" + std::string(TDN_WREN_PROGRAMS) + "' && '" + TDN_WREN_RUN + "' " +
                                script + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so it has to be unpacked before it can be
    // compared with 65 or 70. Both files are read only after the command has ended and its output
    // is complete.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

struct ResolveCase {
    const char* importer;
    const char* name;
    const char* resolved;
};

class WrenRunResolve : public testing::TestWithParam<ResolveCase> {};

// Calls the resolver directly, with no VM. The result is freed here even when it equals the
// imported name, so the resolver has to return a malloc'd copy for names such as "meta" too.
TEST_P(WrenRunResolve, JoinsRelativeImportsToTheImportersDirectory) {
    const char* resolved = wrenCliResolveModule(nullptr, GetParam().importer, GetParam().name);
    ASSERT_NE(resolved, nullptr);
    EXPECT_STREQ(resolved, GetParam().resolved);
    std::free(const_cast<char*>(resolved));
}

// Only names starting with "./" or "../" are joined and normalised; "plain/../name" stays as it
// is. For "a/b/main" and "../../../x", the first two ".." use up b and a, and the third has
// nothing left to remove, so it is kept: "../x".
INSTANTIATE_TEST_SUITE_P(
    Table, WrenRunResolve,
    testing::Values(ResolveCase{"main", "./foo", "./foo"}, ResolveCase{"dir/main", "./foo", "dir/foo"},
                    ResolveCase{"./dir/main", "./a/./b/../c", "./dir/a/c"},
                    ResolveCase{"dir/main", "../foo", "foo"}, ResolveCase{"main", "../foo", "../foo"},
                    ResolveCase{"a/b/main", "../../../x", "../x"},
                    ResolveCase{"a/b/main", "./c//d/", "a/b/c/d"},
                    ResolveCase{"main", "plain/../name", "plain/../name"},
                    ResolveCase{"main", "meta", "meta"}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return "case_" + std::to_string(info.index); });

struct NameCase {
    const char* path;
    const char* module;
};

class WrenRunModuleName : public testing::TestWithParam<NameCase> {};

// The caller owns the returned string and releases it with free().
TEST_P(WrenRunModuleName, IsThePathLessWrenNormalisedWithItsDotSlash) {
    char* module = wrenCliModuleName(GetParam().path);
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(module, GetParam().module);
    std::free(module);
}

// A relative path gains "./" unless it already climbs with "..", and an absolute one keeps its
// "/". In "test/x/../a/b.wren" the ".." cancels x, giving "./test/a/b". Only a .wren ending is
// dropped, so "b.txt" keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Table, WrenRunModuleName,
    testing::Values(NameCase{"test/a/b.wren", "./test/a/b"}, NameCase{"./test/a/b.wren", "./test/a/b"},
                    NameCase{"test//a/./b.wren", "./test/a/b"}, NameCase{"test/x/../a/b.wren", "./test/a/b"},
                    NameCase{"../up/b.wren", "../up/b"}, NameCase{"/abs/b.wren", "/abs/b"},
                    NameCase{"b", "./b"}, NameCase{"b.txt", "./b.txt"}),
    [](const testing::TestParamInfo<NameCase>& info) { return "case_" + std::to_string(info.index); });

// Scripts of the program table run through wren_run from the programs folder print what the
// table expects, however the path to them is written.
struct ScriptCase {
    const char* command_path;
    // Path without extension, used to find the .out and .err files. It stays the same however
    // command_path is spelled.
    const char* program;
    int exit_code;
};

class WrenRunProgram : public testing::TestWithParam<ScriptCase> {};

TEST_P(WrenRunProgram, PrintsTheTablesOutputAndErrors) {
    const std::string programs = TDN_WREN_PROGRAMS;
    const RunResult run = run_script(GetParam().command_path);
    EXPECT_EQ(run.exit_code, GetParam().exit_code);
    EXPECT_EQ(run.out, slurp(programs + "/" + GetParam().program + ".out"));
    EXPECT_EQ(run.err, slurp(programs + "/" + GetParam().program + ".err"));
}

// The first three rows spell one path differently and must give identical output.
// imports/compile_error expects 70, the code of a runtime error, not the 65 of a script that
// itself fails to compile.
INSTANTIATE_TEST_SUITE_P(
    Table, WrenRunProgram,
    testing::Values(ScriptCase{"imports/module_names.wren", "imports/module_names", 0},
                    ScriptCase{"./imports/module_names.wren", "imports/module_names", 0},
                    ScriptCase{"imports/../imports//module_names.wren", "imports/module_names", 0},
                    ScriptCase{"imports/compile_error.wren", "imports/compile_error", 70},
                    ScriptCase{"imports/missing_variable.wren", "imports/missing_variable", 70},
                    ScriptCase{"errors/foreign_missing.wren", "errors/foreign_missing", 70},
                    ScriptCase{"errors/runtime_messages.wren", "errors/runtime_messages", 0}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return "case_" + std::to_string(info.index); });

TEST(WrenRun, PrintsOutputAndExitsZero) {
    const RunResult run = run_script("imports/basic.wren");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, slurp(std::string(TDN_WREN_PROGRAMS) + "/imports/basic.out"));
    EXPECT_EQ(run.err, "");
}

TEST(WrenRun, CompileErrorGoesToStderrWithExitCode65) {
    const RunResult run = run_script("errors/duplicate_module_variable.wren");
    EXPECT_EQ(run.exit_code, 65);
    // Nothing is printed because a script that does not compile never starts running.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "[./errors/duplicate_module_variable line 2] Error at '2': Module variable is already defined.\n");
}

TEST(WrenRun, RuntimeErrorPrintsMessageAndStackTraceWithExitCode70) {
    const RunResult run = run_script("errors/uncaught.wren");
    EXPECT_EQ(run.exit_code, 70);
    // Output written before the error must still reach stdout.
    EXPECT_EQ(run.out, "before\n");
    EXPECT_EQ(run.err, slurp(std::string(TDN_WREN_PROGRAMS) + "/errors/uncaught.err"));
}

TEST(WrenRun, RelativeImportsFollowTheScriptPath) {
    // Run from the folder above: module names carry the extra directory.
    const RunResult run = run_script("../programs/imports/missing_module.wren");
    EXPECT_EQ(run.exit_code, 70);
    EXPECT_EQ(run.out, "runs until the import\n");
    // The script's module name keeps its leading ".." and so gets no "./". The import is resolved
    // against that name's directory, which puts "../programs/imports/" in both lines.
    EXPECT_EQ(run.err,
              "Could not load module '../programs/imports/_does_not_exist'.\n"
              "[../programs/imports/missing_module line 2] in (script)\n");
}

TEST(WrenRun, MissingFileIsReported) {
    const RunResult run = run_script("no_such_script.wren");
    EXPECT_EQ(run.exit_code, 66);
    // The path is echoed as typed, not as the module name "./no_such_script".
    EXPECT_EQ(run.err, "Could not find file \"no_such_script.wren\".\n");
}

}  // namespace
