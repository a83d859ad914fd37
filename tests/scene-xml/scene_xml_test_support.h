#pragma once
// What the scene-file tests share: a kernel with a scene holder of its own, the traces a test
// caused, a fresh folder per test, and archives made with the zip command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "scripting/scene_xml.h"
#include "tdc/log.h"
#include "tdc/zip.h"

namespace scene_test {

struct Trace {
    tdc::LogLevel level;
    std::string text;
};

// The traces of the log manager while it lives.
class TraceRecorder {
public:
    TraceRecorder() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex_);
            traces_.push_back({level, std::string(text)});
        });
    }
    ~TraceRecorder() { tdc::LogMgr::get().remove_listener(handle_); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<std::string> at(tdc::LogLevel level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const Trace& t : traces_)
            if (t.level == level) out.push_back(t.text);
        return out;
    }
    // True when some trace of the level holds the text.
    bool has(tdc::LogLevel level, const std::string& part) const {
        const auto texts = at(level);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        traces_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Trace> traces_;
    int handle_ = 0;
};

// A kernel with a scene holder, not the engine's: each test starts from nothing.
struct SceneKernel {
    SceneKernel() : kernel(std::make_unique<tdn::Kernel>()) {
        kernel->scene = std::make_unique<tdn::Scene3d>();
    }

    tdn::SceneRegistry& registry() { return *kernel->scene->registry; }
    bool parse(const std::string& text) {
        return tdn::scene_xml_parse(kernel.get(), text.c_str(), text.size(), kernel->scene.get(), 800, 600);
    }
    std::vector<tdn::RegistryRecord*> records(tdn::u32 kind) {
        tdc::ThreadLockGuard guard(registry().lock);
        return registry().list(kind);
    }
    template <class Record>
    Record* only() {
        auto list = records(Record::kKind);
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? nullptr : tdn::record_cast<Record>(list.front());
    }

    std::unique_ptr<tdn::Kernel> kernel;
};

// A fresh folder per test under the build tree.
inline std::filesystem::path test_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "work" / info->test_suite_name() / info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the zip command in `dir`: `zip <options> <archive> <files...>`; true when it succeeded.
inline bool make_zip(const std::filesystem::path& dir, const std::string& options, const std::string& archive,
                     const std::string& files) {
    const std::string command =
        "cd '" + dir.string() + "' && zip -q -X " + options + " '" + archive + "' " + files;
    return std::system(command.c_str()) == 0;
}

// Puts the data-size limit back when the test ends.
class DataSizeLimit {
public:
    explicit DataSizeLimit(tdc::u64 bytes) : old_(tdc::utils::get_data_size_limit()) {
        tdc::utils::set_data_size_limit(bytes);
    }
    ~DataSizeLimit() { tdc::utils::set_data_size_limit(old_); }
    DataSizeLimit(const DataSizeLimit&) = delete;
    DataSizeLimit& operator=(const DataSizeLimit&) = delete;

private:
    tdc::u64 old_;
};

}  // namespace scene_test
