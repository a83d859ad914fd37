#pragma once
// tordane run as a process by the host tests: in a directory of the test's own, its status and
// output kept, a run that hangs killed by a guard.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

namespace host_test {

namespace fs = std::filesystem;
using Rgba = std::array<int, 4>;

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    Rgba at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

constexpr int kGuardSeconds = 180;

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TDN_TEST_BINARY_DIR) / "runs" /
               (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    // Runs tordane with the arguments (each quoted) in the test's directory. A run that hangs is
    // killed by the guard: its status is then 137.
    Result run(const std::vector<std::string>& args) {
        std::string command = "cd " + quoted(dir_.string()) + " && timeout -s KILL " +
                              std::to_string(kGuardSeconds) + " " + quoted(TDN_TORDANE);
        for (const auto& a : args) command += " " + quoted(a);
        command += " >out.txt 2>err.txt";
        return shell(command);
    }

    // Runs a shell command that writes out.txt and err.txt in the test's directory; its exit
    // status (-1 when killed by a signal) and both outputs.
    Result shell(const std::string& command) {
        Result r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_text(dir_ / "out.txt");
        r.err = read_text(dir_ / "err.txt");
        return r;
    }

    // Runs tordane in the background until the file `marker` appears in the test's directory (a
    // script made it), then sends it SIGINT and waits for it.
    Result run_interrupted(const std::vector<std::string>& args, const char* marker) {
        std::string command = "cd " + quoted(dir_.string()) + " && (timeout -s KILL " +
                              std::to_string(kGuardSeconds) + " " + quoted(TDN_TORDANE);
        for (const auto& a : args) command += " " + quoted(a);
        command += " >out.txt 2>err.txt & pid=$!; for i in $(seq 1 3000); do [ -e " + quoted(marker) +
                   " ] && break; sleep 0.05; done; kill -INT $pid; wait $pid)";
        return shell(command);
    }

    Image load_png(const fs::path& path) {
        Image img;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
        if (!data) return img;
        img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
        stbi_image_free(data);
        return img;
    }

    static std::string demo(const char* name) { return std::string(TDN_DEMOS_DIR) + "/" + name; }

    // The zip demo, built from its sources.
    std::string zip_demo() {
        const fs::path zip = dir_ / "zip_demo.zip";
        const std::string command =
            "cd " + quoted(demo("zip")) + " && zip -q " + quoted(zip.string()) + " scene.xml frame.lua";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return zip.string();
    }

    fs::path dir_;
};

// "tordane: N frames in S s, R fps average, E errors"; the frame and error counts.
inline bool summary(const std::string& out, long* frames, long* errors) {
    static const std::regex line(R"(tordane: (\d+) frames in [0-9.]+ s, [0-9.]+ fps average, (\d+) errors)");
    std::smatch m;
    if (!std::regex_search(out, m, line)) return false;
    *frames = std::stol(m[1]);
    *errors = std::stol(m[2]);
    return true;
}

}  // namespace host_test
