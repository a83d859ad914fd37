// What a demo learns of where it runs: the values the host declared, the system's own texts, path
// splitting and the script entries over them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <lua.hpp>

#include "api/utils/system/lua_system.h"
#include "engine/facade_values.h"
#include "shared-data/shared_data_fixture.h"
#include "tdc/system_info.h"
#include "tdn/system_info.h"
#include "tdn/window_services.h"

namespace {

class SystemInfoTest : public shared_data_test::SharedDataTest {};

// Reads one value from the system's release file as the expected text for the checks below. The
// first line with the key wins, and a missing file or key gives an empty string.
std::string os_release(const std::string& key) {
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(key + "=", 0) == 0) {
            // The match included the equals sign, so asking for VERSION does not pick up
            // VERSION_ID; one more than the key's length skips it.
            std::string v = line.substr(key.size() + 1);
            // Drops the surrounding quotes, so NAME="Debian" gives Debian. The size check keeps a
            // lone quote from being cut as if it were a pair.
            if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
            return v;
        }
    return {};
}

TEST_F(SystemInfoTest, TheHostsValuesBeforeAndAfterTheFacadeSetsThem) {
    int v[4] = {-7, -7, -7, -7};
    // Each out pointer may be null, and the call still answers 1.
    EXPECT_EQ(tdn_utils_get_app_version(nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(tdn_utils_get_app_version(&v[0], &v[1], &v[2], &v[3]), 1);
    // 1,1,0,0 is the version before the host has declared one.
    EXPECT_EQ(eval("return table.concat({td_utils.get_app_version()}, ',')"), "1,1,0,0");
    char text[128];
    EXPECT_TRUE(tdn_utils_get_hw_platform(text));
    EXPECT_STREQ(text, "pc");
    // -1 is the scale before one is set, and the end of the test puts it back.
    EXPECT_EQ(tdn_utils_get_dpi_scale(), -1.0f);
    EXPECT_TRUE(tdn_utils_get_app_build_date(text));
    // The date changes from build to build, so only the '@' in the text is checked.
    EXPECT_NE(std::strchr(text, '@'), nullptr);
    EXPECT_FALSE(tdn_utils_get_app_name(nullptr));

    engine.setVersion(3, 4, 5, 6);
    engine.set_app_name("Bench");
    engine.set_hw_platform("rig");
    engine.set_command_line("--demo x.xml");
    engine.set_app_directory("/opt/app/");
    tdn_utils_set_dpi_scale(1.5f);
    EXPECT_EQ(eval("return table.concat({td_utils.get_app_version()}, ',')"), "3,4,5,6");
    EXPECT_EQ(eval("return td_utils.get_app_name()"), "Bench");
    EXPECT_EQ(eval("return td_utils.get_hw_platform()"), "rig");
    EXPECT_EQ(eval("return td_utils.get_command_line()"), "--demo x.xml");
    // Both script entries give the one directory the host declared.
    EXPECT_EQ(eval("return td_utils.get_host_app_dir() .. '|' .. td_utils.get_app_dir()"),
              "/opt/app/|/opt/app/");
    EXPECT_EQ(eval("return td_utils.get_dpi_scale()"), "1.5");
    char* dir = nullptr;
    // This entry hands back a pointer instead of filling the caller's array, and the test does not
    // free it.
    EXPECT_TRUE(tdn_utils_get_command_line(&dir));
    EXPECT_STREQ(dir, "--demo x.xml");
    // NaN is stored as given: nothing reads it.
    tdn_utils_set_dpi_scale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(tdn_utils_get_dpi_scale()));
    // The values are put back to the ones the first half of the test expects, so that they do not
    // carry over.
    tdn_utils_set_dpi_scale(-1.0f);
    engine.setVersion(1, 1, 0, 0);
    engine.set_hw_platform("pc");
    engine.set_command_line("");
    engine.set_app_directory("");
}

TEST_F(SystemInfoTest, LuaVersionIsTheLinkedOne) {
    // Lua packs its version into integers: for 5.4.6, LUA_VERSION_NUM is 504, giving 5 and 4, and
    // LUA_VERSION_RELEASE_NUM is 50406, whose last two digits give 6.
    EXPECT_EQ(eval("return table.concat({td_utils.get_lua_version()}, '.')"),
              std::to_string(LUA_VERSION_NUM / 100) + "." + std::to_string(LUA_VERSION_NUM % 100) + "." +
                  std::to_string(LUA_VERSION_RELEASE_NUM % 100));
    EXPECT_EQ(eval("return td_utils.is_64bit() .. ' ' .. td_utils.get_vertex_size()"), "1 64");
}

TEST_F(SystemInfoTest, SystemTextsMatchTheirSources) {
    char name[128], codename[128];
    // Starting from -1 makes a number the call did not write stand out.
    int major = -1, minor = -1, build = -1;
    ASSERT_TRUE(tdn_utils_get_os_info(name, codename, &major, &minor, &build));
    EXPECT_EQ(name, os_release("NAME"));
    EXPECT_EQ(codename, os_release("VERSION_CODENAME"));
    const std::string id = os_release("VERSION_ID");
    // Some distributions have no VERSION_ID, and then the major number is left unchecked. atoi
    // stops at the dot, so 22.04 gives 22.
    if (!id.empty()) {
        EXPECT_EQ(major, std::atoi(id.c_str()));
    }
    EXPECT_EQ(build, 0);
    EXPECT_TRUE(tdn_utils_get_os_info(nullptr, nullptr, nullptr, nullptr, nullptr));

    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model;
    // Stops at the first processor's entry. Where /proc/cpuinfo has no such line the model stays
    // empty, and an empty name is expected.
    while (model.empty() && std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) model = line.substr(line.find(':') + 2);
    char cpu[128];
    ASSERT_TRUE(tdn_utils_get_cpu_name(cpu));
    // The field has 128 bytes, so a longer name is cut to 127 characters and the terminator.
    EXPECT_EQ(cpu, model.substr(0, 127));

    char mac[32];
    ASSERT_TRUE(tdn_utils_get_mac_address(mac));
    std::string expected;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("/sys/class/net"))
        names.push_back(e.path().filename());
    // A directory is listed in no fixed order; sorting the names makes the choice of the first
    // usable interface repeatable.
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        std::string a;
        std::ifstream("/sys/class/net/" + n + "/address") >> a;
        // Skips the loopback, all-zero addresses and those of another length; six hex pairs with
        // five colons make 17 characters.
        if (n == "lo" || a.size() != 17 || a == "00:00:00:00:00:00") continue;
        // The expected text is in upper case, so 0a becomes 0A. The cast is needed because toupper
        // is undefined for negative char values.
        for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        expected = a;
        break;
    }
    // With no usable interface the expected text is empty, though the call must still have
    // returned true.
    EXPECT_EQ(mac, expected);

    EXPECT_STREQ(tdn_utils_vendor_name_from_vendor_id(0x10DE), "NVIDIA");
    // An unknown vendor gives a null pointer in C and nil in Lua, which tostring turns into a text
    // that can be compared.
    EXPECT_EQ(tdn_utils_vendor_name_from_vendor_id(0x1234), nullptr);
    EXPECT_EQ(eval("return tostring(td_utils.vendor_id_to_vendor_name(0x8086))"), "Intel");
    EXPECT_EQ(eval("return tostring(td_utils.vendor_id_to_vendor_name(7))"), "nil");
    EXPECT_EQ(tdn_utils_get_platform(), tdc::TDC_PLATFORM_LINUX);
    EXPECT_NE(eval("return tostring(td_utils.get_platform_name())"), "nil");
}

TEST_F(SystemInfoTest, TemporaryDirectoryFollowsTmpdirAndIsNeverCut) {
    const char* old = std::getenv("TMPDIR");
    // The text is copied because a later setenv may change or free what getenv returned.
    // Afterwards `old` serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    const std::string dir = std::filesystem::temp_directory_path().string();
    setenv("TMPDIR", dir.c_str(), 1);
    char path[256];
    tdn_utils_temp_directory_path(path);
    // The result always ends in a slash, which is added only when TMPDIR has none.
    EXPECT_EQ(std::string(path), (dir.back() == '/' ? dir : dir + "/"));
    // A directory that does not fit in the field is no directory at all.
    const std::string deep =
        dir + "/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
    // The three names and their slashes alone take 303 characters, more than the 256-byte field.
    // The directory is really created, so that its length is the only ground for refusing it.
    std::filesystem::create_directories(deep);
    setenv("TMPDIR", deep.c_str(), 1);
    // Filling the field first proves that the empty text was written by the call and was not there
    // before.
    std::memset(path, 'x', sizeof(path));
    tdn_utils_temp_directory_path(path);
    EXPECT_STREQ(path, "");
    std::filesystem::remove_all(dir + "/" + std::string(100, 'd'));
    // An unset TMPDIR has to be unset again, since an empty value is not the same as none.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(SystemInfoTest, PathsSplitAtEitherSeparator) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    } cases[] = {
        {"C:\\demos\\a.xml", "a.xml", "C:\\demos\\"},
        {"/data/demos/b.lua", "b.lua", "/data/demos/"},
        {"mixed/dir\\c.txt", "c.txt", "mixed/dir\\"},
        {"plain.txt", "plain.txt", ""},
        {"/data/dir/", "", "/data/dir/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char out[1024];
        ASSERT_TRUE(tdn_utils_extract_file_name(c.path, out, sizeof(out))) << c.path;
        EXPECT_STREQ(out, c.name) << c.path;
        ASSERT_TRUE(tdn_utils_extract_dir_from_filename(c.path, out, sizeof(out))) << c.path;
        EXPECT_STREQ(out, c.dir) << c.path;
        wchar_t wide[64];
        // Widening character by character is enough because the paths in the table are plain
        // ASCII.
        const std::wstring wpath(c.path, c.path + std::strlen(c.path));
        ASSERT_TRUE(tdn_utils_extract_file_name_w(wpath.c_str(), wide, 64));
        EXPECT_EQ(std::wstring(wide), std::wstring(c.name, c.name + std::strlen(c.name)));
        // The path goes between long brackets, where Lua leaves backslashes alone; in quotes,
        // C:\demos would be read as an escape.
        EXPECT_EQ(eval(std::string("return td_utils.extract_file_name([[") + c.path + "]])"), c.name);
    }
    char out[4] = "abc";
    // A null path, a null field or a size of 0 fails, and the text already in the field stays.
    EXPECT_FALSE(tdn_utils_extract_file_name(nullptr, out, 4));
    EXPECT_FALSE(tdn_utils_extract_file_name("a/b", nullptr, 4));
    EXPECT_FALSE(tdn_utils_extract_dir_from_filename("a/b", out, 0));
    EXPECT_STREQ(out, "abc");
    // A name too long for the field is cut, not refused: 4 bytes hold lon and the terminator, and
    // the call still returns true.
    ASSERT_TRUE(tdn_utils_extract_file_name("/d/longname", out, sizeof(out)));
    EXPECT_STREQ(out, "lon");
    // Accented UTF-8 through the wide entries, and malformed UTF-8 that still gives a text.
    EXPECT_EQ(eval("return td_utils.extract_file_name_w('/d\\u{e9}mos/caf\\u{e9}.xml')"), "caf\xc3\xa9.xml");
    EXPECT_EQ(eval("return td_utils.extract_dir_from_filename_w('/d\\u{e9}mos/caf\\u{e9}.xml')"),
              "/d\xc3\xa9mos/");
    // Each malformed byte becomes U+FFFD, three bytes in UTF-8, so two bad bytes give two of them.
    EXPECT_EQ(eval("return td_utils.extract_file_name_w('/a/\\xff\\xfe')"), "\xef\xbf\xbd\xef\xbf\xbd");
    // With no argument both entries return a string, not nil, or the concatenation would raise an
    // error.
    EXPECT_EQ(eval("return td_utils.extract_file_name_w() .. td_utils.extract_file_name()"), "");
}

TEST_F(SystemInfoTest, DemoZipAndDemoDirectory) {
    char name[16] = "untouched";
    // Before an archive is named the call fails and leaves the field alone, while the script entry
    // gives an empty text.
    EXPECT_FALSE(tdn_utils_get_demo_zip_filename(name, sizeof(name)));
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(eval("return td_utils.get_demo_zip_filename()"), "");
    engine.core3d_set_main_scene_zip_filename("demo_archive.zip");
    // A size of 5 leaves room for four characters and the terminator, so the name is cut to demo.
    EXPECT_TRUE(tdn_utils_get_demo_zip_filename(name, 5));
    EXPECT_STREQ(name, "demo");
    EXPECT_EQ(eval("return td_utils.get_demo_zip_filename()"), "demo_archive.zip");
    engine.set_demo_dir("/demos/here/");
    EXPECT_EQ(eval("return td_utils.get_demo_dir() .. '|' .. td_utils.get_scenegraph_dir()"),
              "/demos/here/|/demos/here/");
}

// Uses no fixture, so no engine exists. The directory call must fail, while the scene-file flag
// still gives its default, true.
TEST(SystemInfoWithoutKernel, DemoDirIsNil) {
    char* dir = nullptr;
    EXPECT_FALSE(TDN_C_Utils_GetScenegraphDirectory(&dir));
    EXPECT_TRUE(tdn_utils_drag_n_drop_get_check_scene_file());
    lua_State* L = luaL_newstate();
    // The entry is called directly on a bare Lua state; 1 is the number of values it pushed, and
    // that value must be nil.
    ASSERT_EQ(tdn::lua_system::get_demo_dir(L), 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
}

}  // namespace
