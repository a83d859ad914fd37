#pragma once
// A started engine with one window and its Lua master state (app/app_fixture.h), a scratch folder
// of its own, and the standard tools that the tests compare with, run through the shell.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app_fixture.h"
#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"

namespace data_files_test {

namespace fs = std::filesystem;

// What the command wrote to its standard output; its exit status through `status`.
inline std::string shell(const std::string& command, int* status = nullptr) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) out.append(chunk, n);
    const int rc = ::pclose(pipe);
    if (status) *status = rc;
    return out;
}

// The first word of a tool's line ("<hex>  <name>").
inline std::string first_word(const std::string& line) { return line.substr(0, line.find_first_of(" \t\n")); }

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Single-quoted for the shell.
inline std::string shell_path(const fs::path& path) { return "'" + path.string() + "'"; }

class DataFilesTest : public app_test::AppEngineTest {
protected:
    void SetUp() override {
        tdn::failure_traces_reset();
        AppEngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("tdn_data_files_" + std::to_string(::getpid()) + "_" +
                                           info->test_suite_name() + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        AppEngineTest::TearDown();
        tdn::failure_traces_reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // A path in the scratch folder, and the same as a Lua string literal.
    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::string lua_at(const std::string& name) const { return "'" + at(name) + "'"; }

    fs::path dir;
};

}  // namespace data_files_test
