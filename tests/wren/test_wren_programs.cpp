// Every programs/<area>/<name>.wren runs in a fresh VM; its output must be
// <name>.out and its errors <name>.err (either may be absent: nothing
// expected). The result is success without errors, else a compile or runtime
// error as the first report shows, unless <name>.result names it ("success",
// "compile", "runtime"). Files starting with "_" are modules that programs
// import. Module names are those of wren_run run from the programs folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "wren/wren_test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> program_names() {
    std::vector<std::string> names;
    const fs::path root(TDN_WREN_PROGRAMS);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".wren") continue;
        if (path.filename().string().front() == '_') continue;
        fs::path relative = fs::relative(path, root);
        relative.replace_extension();
        names.push_back(relative.generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string expected(const std::string& name, const char* extension) {
    const fs::path path = fs::path(TDN_WREN_PROGRAMS) / (name + extension);
    return fs::exists(path) ? wren_test::read_text(path.string()) : std::string();
}

class WrenProgram : public testing::TestWithParam<std::string> {};

TEST_P(WrenProgram, PrintsItsExpectedOutputAndErrors) {
    const std::string& name = GetParam();
    const std::string source = expected(name, ".wren");
    const std::string want_out = expected(name, ".out");
    const std::string want_err = expected(name, ".err");

    // Named as wren_run names a script run from the programs folder: "./imports/basic".
    wren_test::Captured captured;
    captured.root = TDN_WREN_PROGRAMS;
    const WrenInterpretResult result = wren_test::run_program("./" + name, source, captured);

    EXPECT_EQ(captured.out, want_out);
    EXPECT_EQ(captured.err, want_err);

    // A compile error report starts with its location, a runtime error with
    // its message.
    WrenInterpretResult want_result = WREN_RESULT_SUCCESS;
    const std::string result_name = expected(name, ".result");
    if (!result_name.empty()) {
        want_result = result_name.rfind("compile", 0) == 0   ? WREN_RESULT_COMPILE_ERROR
                      : result_name.rfind("runtime", 0) == 0 ? WREN_RESULT_RUNTIME_ERROR
                                                             : WREN_RESULT_SUCCESS;
    } else if (!want_err.empty()) {
        const bool compile = want_err.front() == '[' && want_err.find("] Error") < want_err.find('\n');
        want_result = compile ? WREN_RESULT_COMPILE_ERROR : WREN_RESULT_RUNTIME_ERROR;
    }
    EXPECT_EQ(result, want_result);
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, WrenProgram, testing::ValuesIn(program_names()), test_name);

}  // namespace
