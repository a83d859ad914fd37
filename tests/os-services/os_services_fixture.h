#pragma once
// A started engine with one window (shared-data/shared_data_fixture.h), the registry store in a
// temporary directory of the test's own and a scripted desktop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "api/utils/system/os_services_state.h"
#include "fakes/scripted_desktop.h"
#include "shared-data/shared_data_fixture.h"

namespace os_services_test {

namespace fs = std::filesystem;

inline std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_whole(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh directory under the system's temporary one, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tdn-os-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class OsServicesTest : public shared_data_test::SharedDataTest {
protected:
    void SetUp() override {
        SharedDataTest::SetUp();
        store = dir.path() / "registry.sqlite3";
        tdn::registry_store_set_path(store.string());
        os::set_desktop(&desktop);
    }
    void TearDown() override {
        os::set_desktop(nullptr);
        SharedDataTest::TearDown();
        tdn::registry_store_set_path("");
    }

    TempDir dir;
    fs::path store;
    test_fakes::ScriptedDesktop desktop;
};

}  // namespace os_services_test
