// Shared memory between processes, the console print and text sanitizing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "os_services_fixture.h"
#include "tdn/os_services.h"

namespace {

using os_services_test::OsServicesTest;

// A name no other run uses.
std::string unique_name(const char* what) {
    // Shared memory names are common to the whole system, so the process id keeps parallel runs
    // apart. Within one process the same word gives the same name again.
    return std::string("tdn-test-") + what + "-" + std::to_string(getpid());
}

// Looks past the engine and asks the system directly, where the object's name has a leading '/'.
// Without O_CREAT the probe cannot create what it looks for, and closing the descriptor leaves the
// object in place.
bool object_exists(const std::string& name) {
    const int fd = shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

TEST_F(OsServicesTest, AChildProcessWritesWhatTheParentReads) {
    const std::string name = unique_name("share");
    ASSERT_TRUE(tdn_utils_shmem_linux_set_key_gen_mode("posix"));
    ASSERT_TRUE(tdn_utils_shmem_create(name.c_str(), 4096));
    EXPECT_TRUE(tdn_utils_shmem_is_available(name.c_str(), 4096));
    // One byte more than was created: availability depends on the size asked for as well as on the
    // name.
    EXPECT_FALSE(tdn_utils_shmem_is_available(name.c_str(), 4097));
    // The fork comes before the parent maps anything, so the child cannot inherit a mapping and
    // has to find the object by its name.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        void* at = tdn_utils_shmem_map(name.c_str(), 64);
        // 14 characters and the terminator, so the parent can read the memory as a C string.
        if (at) std::memcpy(at, "from the child", 15);
        // Ends the child here, so it does not go on through the parent's checks and the fixture's
        // teardown. The status tells the parent whether the map worked.
        _exit(at ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char* at = static_cast<char*>(tdn_utils_shmem_map(name.c_str(), 4096));
    ASSERT_NE(at, nullptr);
    EXPECT_STREQ(at, "from the child");
    EXPECT_EQ(tdn_utils_shmem_map(name.c_str(), 16), at) << "a second map answers the same address";
    EXPECT_EQ(tdn_utils_shmem_map(name.c_str(), 8192), nullptr) << "larger than the object";
    EXPECT_TRUE(tdn_utils_shmem_unmap(name.c_str()));
    // Maps are not counted: the name was mapped twice, yet one unmap released it and the second
    // finds nothing.
    EXPECT_FALSE(tdn_utils_shmem_unmap(name.c_str()));
    EXPECT_TRUE(tdn_utils_shmem_kill(name.c_str()));
    EXPECT_FALSE(tdn_utils_shmem_is_available(name.c_str(), 1));
    EXPECT_FALSE(tdn_utils_shmem_kill(name.c_str()));
}

TEST_F(OsServicesTest, AMapLargerThanItsObjectIsRefused) {
    const std::string name = unique_name("small");
    // An object made by someone else, smaller than the map asked: its pages past the end would
    // kill the process at the first touch.
    const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100), 0);
    // Closing the descriptor does not remove the object, which stays reachable by its name until
    // it is unlinked.
    close(fd);
    EXPECT_EQ(tdn_utils_shmem_map(name.c_str(), 4096), nullptr);
    EXPECT_NE(tdn_utils_shmem_map(name.c_str(), 100), nullptr);
    // Kill also works on an object that the engine mapped but did not create.
    EXPECT_TRUE(tdn_utils_shmem_kill(name.c_str()));
}

TEST_F(OsServicesTest, SharedMemoryNamesSizesAndModesAreChecked) {
    const std::string long_name(300, 'n');
    // The cases are a slash inside the name, a slash in front, no name at all, and 300 characters
    // where 255 are allowed.
    for (const char* name : {"a/b", "/lead", "", long_name.c_str()}) {
        EXPECT_FALSE(tdn_utils_shmem_create(name, 16)) << name;
        EXPECT_EQ(tdn_utils_shmem_map(name, 16), nullptr) << name;
    }
    EXPECT_FALSE(tdn_utils_shmem_create(nullptr, 16));
    EXPECT_FALSE(tdn_utils_shmem_create(unique_name("zero").c_str(), 0));
    // The object made for the name must not be left behind when the size is refused. unique_name
    // gives the same name here as in the call above.
    EXPECT_FALSE(object_exists(unique_name("zero")));
    EXPECT_TRUE(tdn_utils_shmem_create(std::string(255, 'm').c_str(), 16)) << "255 characters are allowed";
    EXPECT_TRUE(tdn_utils_shmem_kill(std::string(255, 'm').c_str()));
    for (const char* mode : {"sysv", "POSIX", ""})
        EXPECT_FALSE(tdn_utils_shmem_linux_set_key_gen_mode(mode)) << mode;
    EXPECT_FALSE(tdn_utils_shmem_linux_set_key_gen_mode(nullptr));
    // Sizes from scripts by the count rule: -1 and 2^63 do not fit and create nothing.
    const std::string name = unique_name("script");
    // 2^32 is one more than the largest unsigned 32-bit number and would become 0 if it were cut
    // to 32 bits.
    for (const char* size : {"-1", "2^63", "2^32"})
        EXPECT_EQ(eval("return td_utils.shmem_create('" + name + "', " + size + ")"), "0") << size;
    EXPECT_FALSE(object_exists(name));
    EXPECT_EQ(eval("return td_utils.shmem_create('" + name + "', 64)"), "1");
    EXPECT_EQ(eval("return td_utils.shmem_map('" + name + "', 64) ~= nil"), "true");
    EXPECT_EQ(eval("return td_utils.shmem_is_available('" + name + "', 64)"), "1");
    EXPECT_EQ(eval("return td_utils.shmem_kill('" + name + "')"), "1");
}

TEST_F(OsServicesTest, TheEnginesStopRemovesTheObjectsItCreated) {
    const std::string kept = unique_name("kept");
    const std::string mapped = unique_name("mapped");
    ASSERT_TRUE(tdn_utils_shmem_create(kept.c_str(), 32));
    ASSERT_TRUE(tdn_utils_shmem_create(mapped.c_str(), 32));
    // Only one of the two objects is mapped, so the stop is checked both for an object that was
    // merely created and for one still in use.
    ASSERT_NE(tdn_utils_shmem_map(mapped.c_str(), 32), nullptr);
    ASSERT_TRUE(object_exists(kept));
    engine.cleanup();
    EXPECT_FALSE(object_exists(kept));
    EXPECT_FALSE(object_exists(mapped));
}

TEST_F(OsServicesTest, TheConsolePrintsTextsAsTheyStand) {
    testing::internal::CaptureStdout();
    // The text must not be used as a format: %s and %n would then look for arguments that were not
    // passed.
    EXPECT_TRUE(tdn_utils_print_to_console("100% done %s %n\n"));
    EXPECT_TRUE(tdn_utils_print_to_console_w(L"w\u00e9 %d\n"));
    EXPECT_FALSE(tdn_utils_print_to_console(nullptr));
    EXPECT_FALSE(tdn_utils_print_to_console_w(nullptr));
    const std::string script =
        run("td_utils.printc('50% ') td_utils.printc_w('\\u{e0}\\u{e9}\\u{ee}\\u{f5}\\u{fc}') "
            "td_utils.printc() td_utils.printc_w()");
    // Each accented letter comes out as two UTF-8 bytes, and the calls without an argument add
    // nothing to the output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "100% done %s %n\nw\xc3\xa9 %d\n50% \xc3\xa0\xc3\xa9\xc3\xae\xc3\xb5\xc3\xbc");
    EXPECT_EQ(script, "");
}

TEST_F(OsServicesTest, SanitizingKeepsToItsOutput) {
    struct Case {
        const char* text;
        int flags;
        const char* out;
    } cases[] = {
        {"plain", 0, "plain"},
        {"a\tb\nc\x7f", kTdnSanitizeDropControls, "abc"},
        {"a/b\\c:d*e?f\"g<h>i|j", kTdnSanitizeFileName, "a_b_c_d_e_f_g_h_i_j"},
        {" \t name  ", kTdnSanitizeTrim, "name"},
        {"say \"hi\"\n", kTdnSanitizeEscape, "say \\\"hi\\\"\\n"},
        {" a/\n ", kTdnSanitizeTrim | kTdnSanitizeFileName | kTdnSanitizeDropControls, "a_"},
    };
    // The last case combines three flags: in " a/\n " the newline is dropped, the slash becomes
    // '_' and the outer spaces go, which leaves "a_".
    for (const Case& c : cases) {
        char out[64];
        ASSERT_TRUE(tdn_utils_sanitize_string(c.text, out, sizeof(out), c.flags)) << c.text;
        EXPECT_STREQ(out, c.out) << c.text;
    }
    // The worst case doubles the text and just fills its output; one byte less does not fit and
    // nothing cut is written.
    char out[9];
    // The filler makes a write visible: after the refused call below, the first byte must still be
    // 'Z'.
    std::memset(out, 'Z', sizeof(out));
    // Two backslashes and two quotes each gain a backslash, so 4 characters become 8, and the
    // terminator makes 9.
    ASSERT_TRUE(tdn_utils_sanitize_string("\\\\\"\"", out, 9, kTdnSanitizeEscape));
    EXPECT_STREQ(out, "\\\\\\\\\\\"\\\"");
    std::memset(out, 'Z', sizeof(out));
    EXPECT_FALSE(tdn_utils_sanitize_string("\\\\\"\"", out, 8, kTdnSanitizeEscape));
    EXPECT_EQ(out[0], 'Z');
    EXPECT_FALSE(tdn_utils_sanitize_string(nullptr, out, 9, 0));
    EXPECT_FALSE(tdn_utils_sanitize_string("x", nullptr, 9, 0));
    EXPECT_FALSE(tdn_utils_sanitize_string("x", out, 0, 0));

    EXPECT_EQ(eval("return td_utils.sanitize_string('\\\\\\\\\"\"', 256)"), "\\\\\\\\\\\"\\\"");
    EXPECT_EQ(eval("return td_utils.sanitize_string(' x ', 4)"), "x");
    // select('#') counts results: an empty text gives none at all, while the nil text below gives
    // one.
    EXPECT_EQ(eval("return select('#', td_utils.sanitize_string('', 0))"), "0");
    EXPECT_EQ(
        eval("return select('#', td_utils.sanitize_string(nil, 0)) .. tostring(td_utils.sanitize_string())"),
        "1nil");
}

}  // namespace
