// The registry store: roots, keys, values and their types, the store file itself.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "os_services_fixture.h"
#include "tdn/os_services.h"

namespace {

using os_services_test::OsServicesTest;
namespace fs = std::filesystem;

constexpr const char* kUser = "HKEY_CURRENT_USER";

// What the sqlite3 command prints for a query on the store.
std::string sqlite3_answer(const fs::path& store, const std::string& query) {
    // The query stands in double quotes for the shell, so SQL texts in it must use single quotes,
    // and it must not hold double quotes, '$' or backquotes.
    const std::string command = "sqlite3 '" + store.string() + "' \"" + query + "\"";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof(buffer), p)) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Only newlines at the end are cut: a single row compares as plain text, while several rows
    // keep the newlines between them. The answer is empty if the command could not be started.
    return out;
}

TEST_F(OsServicesTest, RootNamesAreComparedExactlyBeforeTheStoreIsTouched) {
    unsigned value = 7;
    for (const char* root : {"hkey_current_user", "HKEY_Current_User", "", "HKEY_CURRENT_USER ", "HKCU"}) {
        EXPECT_FALSE(tdn_utils_win_registry_create_key(root, "Soft", nullptr)) << root;
        EXPECT_FALSE(tdn_utils_win_registry_read_value_dword(root, "Soft", "n", &value)) << root;
    }
    EXPECT_FALSE(tdn_utils_win_registry_create_key(nullptr, "Soft", nullptr));
    // The refused reads above must leave the caller's variable as it was.
    EXPECT_EQ(value, 7u);
    // Has to come before the loop over the accepted roots, because creating a key there makes the
    // store file.
    EXPECT_FALSE(fs::exists(store)) << "a refused root opened the store";
    for (const char* root : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                             "HKEY_CURRENT_CONFIG"})
        EXPECT_TRUE(tdn_utils_win_registry_create_key(root, "Soft", nullptr)) << root;
    EXPECT_TRUE(fs::exists(store));
    // The mask with perms::all leaves the permission bits alone, which must be exactly 0600: read
    // and write for the owner and nothing for others.
    EXPECT_EQ(fs::status(store).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(OsServicesTest, WritesNeedAKeyAndReadsTakeTheirOwnType) {
    // A write does not create its key, so it fails until the key has been made.
    EXPECT_FALSE(tdn_utils_win_registry_write_value_dword(kUser, "Soft\\Demo", "runs", 3));
    ASSERT_TRUE(tdn_utils_win_registry_create_key(kUser, "Soft\\Demo", nullptr));
    ASSERT_TRUE(tdn_utils_win_registry_create_key(kUser, "Soft\\Demo", nullptr)) << "an existing key opens";
    // 4294967294 is beyond the signed 32-bit range and would turn into -2 there, so reading it
    // back shows that the whole unsigned range survives storage.
    ASSERT_TRUE(tdn_utils_win_registry_write_value_dword(kUser, "Soft\\Demo", "runs", 0xFFFFFFFEu));
    unsigned value = 0;
    ASSERT_TRUE(tdn_utils_win_registry_read_value_dword(kUser, "Soft\\Demo", "runs", &value));
    EXPECT_EQ(value, 0xFFFFFFFEu);
    // Key paths and value names compare without regard to ASCII case; the parent was made too.
    ASSERT_TRUE(tdn_utils_win_registry_read_value_dword(kUser, "SOFT\\demo", "RUNS", &value));
    // "soft" was never created by name, only as the parent of Soft\Demo. The null value name is
    // accepted too.
    EXPECT_TRUE(tdn_utils_win_registry_write_value_dword(kUser, "soft", nullptr, 1));
    // Roots are apart.
    EXPECT_FALSE(tdn_utils_win_registry_read_value_dword("HKEY_USERS", "Soft\\Demo", "runs", &value));

    char text[16] = "untouched";
    // The value exists but is a number. Reads do not convert between types, and the opposite
    // mismatch is refused below.
    EXPECT_FALSE(tdn_utils_win_registry_read_value_string(kUser, "Soft\\Demo", "runs", text, sizeof(text)));
    // The size counts the terminator: three letters and a zero byte make 4.
    ASSERT_TRUE(tdn_utils_win_registry_write_value_string(kUser, "Soft\\Demo", "name", "abc", 4));
    EXPECT_FALSE(tdn_utils_win_registry_read_value_dword(kUser, "Soft\\Demo", "name", &value));
    ASSERT_TRUE(tdn_utils_win_registry_read_value_string(kUser, "Soft\\Demo", "Name", text, sizeof(text)));
    EXPECT_STREQ(text, "abc");
    // Room for size - 1 bytes only; a size of 0 reads nothing.
    EXPECT_FALSE(tdn_utils_win_registry_read_value_string(kUser, "Soft\\Demo", "name", text, 3));
    // The exact fit: 4 bytes hold "abc" and its terminator, while the 3 above leave room for two
    // letters only.
    EXPECT_TRUE(tdn_utils_win_registry_read_value_string(kUser, "Soft\\Demo", "name", text, 4));
    EXPECT_FALSE(tdn_utils_win_registry_read_value_string(kUser, "Soft\\Demo", "name", text, 0));
    // A size past the text's end stops at its terminator.
    const char small[] = "xy";
    // The size claims 1 GiB for an array of 3 bytes. The stored length of 3, two letters and the
    // terminator, shows that the copy stopped at the terminator and did not follow the size.
    ASSERT_TRUE(tdn_utils_win_registry_write_value_string(kUser, "Soft\\Demo", "small", small, 1u << 30));
    EXPECT_EQ(sqlite3_answer(store, "SELECT length(data) FROM vals WHERE name = 'small'"), "3");
}

TEST_F(OsServicesTest, KeyPathsWithAnEmptyComponentAreRefused) {
    // Gives the deletes below something to hit: if "Soft\" or "\Soft" were trimmed to "Soft", the
    // delete would succeed and the key would be lost.
    ASSERT_TRUE(tdn_utils_win_registry_create_key(kUser, "Soft", nullptr));
    for (const char* key : {"Soft\\\\Demo", "\\Soft", "Soft\\", "\\"}) {
        EXPECT_FALSE(tdn_utils_win_registry_create_key(kUser, key, nullptr)) << key;
        EXPECT_FALSE(tdn_utils_win_registry_delete_key(kUser, key)) << key;
    }
    // A single row proves both halves: no refused create left part of its path behind, and no
    // refused delete removed the existing key.
    EXPECT_EQ(sqlite3_answer(store, "SELECT path FROM keys"), "Soft");
}

TEST_F(OsServicesTest, DeletesTakeValuesAndRefuseParentsAndRoots) {
    // Makes three keys, A, A\B and A\B\C. They have to be deleted from the deepest upwards, since
    // a key with a subkey is refused.
    ASSERT_TRUE(tdn_utils_win_registry_create_key(kUser, "A\\B\\C", nullptr));
    ASSERT_TRUE(tdn_utils_win_registry_create_key(kUser, "AB", nullptr));
    ASSERT_TRUE(tdn_utils_win_registry_write_value_dword(kUser, "A\\B\\C", "v", 1));
    EXPECT_FALSE(tdn_utils_win_registry_delete_key(kUser, "A\\B")) << "a key with a subkey";
    // An empty or null key would name the root itself, which cannot be deleted.
    EXPECT_FALSE(tdn_utils_win_registry_delete_key(kUser, ""));
    EXPECT_FALSE(tdn_utils_win_registry_delete_key(kUser, nullptr));
    EXPECT_TRUE(tdn_utils_win_registry_delete_key(kUser, "a\\b\\c"));
    EXPECT_FALSE(tdn_utils_win_registry_delete_key(kUser, "A\\B\\C")) << "gone already";
    // The value "v" was the only one in the store, so a count of 0 shows that it went together
    // with its key.
    EXPECT_EQ(sqlite3_answer(store, "SELECT count(*) FROM vals"), "0");
    // "AB" is no subkey of "A".
    EXPECT_TRUE(tdn_utils_win_registry_delete_key(kUser, "A\\B"));
    // AB still exists here, so a subkey test that compared only the leading letters, without the
    // separator, would refuse this delete.
    EXPECT_TRUE(tdn_utils_win_registry_delete_key(kUser, "A"));
    EXPECT_TRUE(tdn_utils_win_registry_create_key(kUser, "AB", nullptr));
}

TEST_F(OsServicesTest, ScriptTextsKeepTheirTerminatorAndFitTheirBuffer) {
    // A failed assert raises a Lua error, so the empty answer means that all of them held. A text
    // of 4094 bytes comes back whole, while one of 5000 does not fit and gives 0 and an empty
    // text, not a cut one.
    ASSERT_EQ(
        run("assert(td_utils.win_registry_create_key('HKEY_CURRENT_USER', 'Soft', '') == 1)\n"
            "assert(td_utils.win_registry_write_value_string('HKEY_CURRENT_USER', 'Soft', 'n', 'abc') == 1)\n"
            "local ok, text = td_utils.win_registry_read_value_string('HKEY_CURRENT_USER', 'Soft', 'n')\n"
            "assert(ok == 1 and text == 'abc', text)\n"
            "assert(td_utils.win_registry_write_value_dword('HKEY_CURRENT_USER', 'Soft', 'd', 42) == 1)\n"
            "local ok2, d = td_utils.win_registry_read_value_dword('HKEY_CURRENT_USER', 'Soft', 'd')\n"
            "assert(ok2 == 1 and d == 42)\n"
            "local ok3, none = td_utils.win_registry_read_value_dword('HKEY_CURRENT_USER', 'Soft', 'n')\n"
            "assert(ok3 == 0 and none == 0)\n"
            "assert(td_utils.win_registry_write_value_string('HKEY_CURRENT_USER', 'Soft', 'long', "
            "string.rep('x', 4094)) == 1)\n"
            "assert(select(2, td_utils.win_registry_read_value_string('HKEY_CURRENT_USER', 'Soft', "
            "'long')) == string.rep('x', 4094))\n"
            "assert(td_utils.win_registry_write_value_string('HKEY_CURRENT_USER', 'Soft', 'long', "
            "string.rep('x', 5000)) == 1)\n"
            "local ok4, cut = td_utils.win_registry_read_value_string('HKEY_CURRENT_USER', 'Soft', 'long')\n"
            "assert(ok4 == 0 and cut == '', #cut)\n"),
        "");
    // sqlite3 prints a row's columns with '|' between them: 4 bytes, which are 61 62 63 for "abc"
    // and 00 for the terminator that the script's write stored along with it.
    EXPECT_EQ(sqlite3_answer(store, "SELECT length(data), hex(data) FROM vals WHERE name = 'n'"),
              "4|61626300");
}

TEST_F(OsServicesTest, AStoreThatIsNoDatabaseIsLeftAsItWas) {
    std::string noise(4096, '\0');
    // A fixed formula gives the same bytes in each run. They begin 13, 151, so they cannot pass
    // for the header of an SQLite file, which begins with 'S' (83).
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    os_services_test::write_whole(store, noise);
    // Has to exist before the registry calls, so that the message they trace is there to be
    // counted below.
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_utils_win_registry_create_key(kUser, "Soft", nullptr));
    unsigned value = 0;
    EXPECT_FALSE(tdn_utils_win_registry_read_value_dword(kUser, "Soft", "v", &value));
    // Comparing the whole content shows that the file was neither replaced by a fresh store nor
    // partly overwritten.
    EXPECT_EQ(os_services_test::read_whole(store), noise);
    EXPECT_GE(traces.count("is not a database"), 1);

    // A directory where the store would be.
    tdn::registry_store_set_path(dir.path().string());
    EXPECT_FALSE(tdn_utils_win_registry_create_key(kUser, "Soft", nullptr));
    EXPECT_TRUE(fs::is_directory(dir.path()));
}

TEST_F(OsServicesTest, TheStoreLivesInTheUsersConfigurationDirectory) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the text getenv points to may change once setenv runs. Afterwards the old
    // pointer only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    const fs::path config = dir.path() / "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // An empty path selects the default place, which is worked out from XDG_CONFIG_HOME. The
    // variable is set first, so the store lands in the test's directory and not in the user's own
    // configuration.
    tdn::registry_store_set_path("");
    // The checks from here on are EXPECT and not ASSERT, so a failure still reaches the lines that
    // put back the store path and the variable.
    EXPECT_TRUE(tdn_utils_win_registry_create_key(kUser, "Soft", nullptr));
    EXPECT_TRUE(fs::exists(config / "tordane" / "registry.sqlite3"));
    EXPECT_EQ(fs::status(config / "tordane").permissions() & fs::perms::all, fs::perms::owner_all);
    tdn::registry_store_set_path(store.string());
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
