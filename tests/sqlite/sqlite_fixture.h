#pragma once
// The data-file fixture (a started engine, a scratch folder, the standard tools) with the sqlite3
// tool as the judge of what the database functions read and write.

#include <sqlite3.h>

#include <string>

#include "data-files/data_files_fixture.h"
#include "lua-libs/lua_results.h"

namespace sqlite_test {

using data_files_test::shell;
using data_files_test::shell_path;

class SqliteTest : public data_files_test::DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        ASSERT_EQ(run(tdn::test::kShownFunction), "");  // shown(...) gives several results as one text
    }
    // What the sqlite3 tool prints for the SQL on the database file (its last line end dropped).
    std::string tool(const std::string& file, const std::string& sql) {
        std::string out = shell("sqlite3 " + shell_path(file) + " \"" + sql + "\" 2>&1");
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    std::string shown(const std::string& call) { return eval("return shown(" + call + ")"); }
};

}  // namespace sqlite_test
