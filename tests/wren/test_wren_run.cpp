// The wren_run program itself: output streams, exit codes and the module
// names it gives.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "wren_cli_modules.h"

namespace {

struct RunResult {
    int exit_code;
    std::string out;
    std::string err;
};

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
    // Per test: ctest runs them side by side.
    const std::string base = std::string(TDN_TEST_BINARY_DIR) + "/wren_run_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string out = base + ".out";
    const std::string err = base + ".err";
    const std::string command = "cd '" + std::string(TDN_WREN_PROGRAMS) + "' && '" + TDN_WREN_RUN + "' " +
                                script + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

struct ResolveCase {
    const char* importer;
    const char* name;
    const char* resolved;
};

class WrenRunResolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(WrenRunResolve, JoinsRelativeImportsToTheImportersDirectory) {
    const char* resolved = wrenCliResolveModule(nullptr, GetParam().importer, GetParam().name);
    ASSERT_NE(resolved, nullptr);
    EXPECT_STREQ(resolved, GetParam().resolved);
    std::free(const_cast<char*>(resolved));
}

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

TEST(WrenRun, PrintsOutputAndExitsZero) {
    const RunResult run = run_script("imports/basic.wren");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, slurp(std::string(TDN_WREN_PROGRAMS) + "/imports/basic.out"));
    EXPECT_EQ(run.err, "");
}

TEST(WrenRun, CompileErrorGoesToStderrWithExitCode65) {
    const RunResult run = run_script("errors/duplicate_module_variable.wren");
    EXPECT_EQ(run.exit_code, 65);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "[errors/duplicate_module_variable line 2] Error at '2': Module variable is already defined.\n");
}

TEST(WrenRun, RuntimeErrorPrintsMessageAndStackTraceWithExitCode70) {
    const RunResult run = run_script("errors/uncaught.wren");
    EXPECT_EQ(run.exit_code, 70);
    EXPECT_EQ(run.out, "before\n");
    EXPECT_EQ(run.err, slurp(std::string(TDN_WREN_PROGRAMS) + "/errors/uncaught.err"));
}

TEST(WrenRun, RelativeImportsFollowTheScriptPath) {
    // Run from the folder above: module names carry the extra directory.
    const RunResult run = run_script("../programs/imports/missing_module.wren");
    EXPECT_EQ(run.exit_code, 70);
    EXPECT_EQ(run.out, "runs until the import\n");
    EXPECT_EQ(run.err,
              "Could not load module '../programs/imports/_does_not_exist'.\n"
              "[../programs/imports/missing_module line 2] in (script)\n");
}

TEST(WrenRun, MissingFileIsReported) {
    const RunResult run = run_script("no_such_script.wren");
    EXPECT_EQ(run.exit_code, 66);
    EXPECT_EQ(run.err, "Could not find file \"no_such_script.wren\".\n");
}

}  // namespace
