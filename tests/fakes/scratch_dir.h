#pragma once
// A folder of the running test's own under the test binary's directory, made empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_fakes {

inline std::filesystem::path scratch_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "scratch" /
                                      (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace test_fakes
