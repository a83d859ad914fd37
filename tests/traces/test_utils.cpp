// The facade's file, checksum and process utilities.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "os/process.h"
#include "trace_test_support.h"

namespace {

using trace_test::read_file;
using trace_test::TraceTest;

// Checks the helpers of tdn::Utils and os::split_arguments against literal tables, small files and
// shell scripts that the tests write themselves. The checksum, digit and id tests are plain calls,
// while the file tests work in the folder that TraceTest makes for the running test. The process
// tests start scripts that leave their arguments in files, and the test polls for those files
// because the started program does not hold up the caller. PATH is shared by the whole process, so
// SysExecTest changes it in SetUp and puts the old text back in TearDown.
TEST(UtilsChecksums, SumAndFletcher16) {
    // The second checksum keeps two sums modulo 255, with the later one in the high byte. For
    // "abc" the first runs 97, 195, 39 and the second 97, 37, 76, which gives 0x4C27.
    const struct {
        std::string bytes;
        tdc::u32 sum, fletcher;
    } cases[] = {
        {"abc", 294, 0x4C27},
        {"a", 97, 0x6161},
        {std::string(1, '\xff'), 255, 0x0000},  // 255 is 0 modulo 255
        {std::string("\x01\x02", 2), 3, 0x0403},
    };
    for (const auto& c : cases) {
        // The 0xFF row needs bytes read as unsigned: a signed read would add -1 and give
        // 4294967295 instead of 255.
        EXPECT_EQ(tdn::Utils::get_buffer_checksum(c.bytes.data(), c.bytes.size()), c.sum) << c.bytes;
        EXPECT_EQ(tdn::Utils::get_buffer_checksum_v2(c.bytes.data(), c.bytes.size()), c.fletcher) << c.bytes;
    }
    EXPECT_EQ(tdn::Utils::get_buffer_checksum(nullptr, 3), 0u);
    EXPECT_EQ(tdn::Utils::get_buffer_checksum("abc", 0), 0u);
    EXPECT_EQ(tdn::Utils::get_buffer_checksum_v2(nullptr, 3), 0u);
    EXPECT_EQ(tdn::Utils::get_buffer_checksum_v2("abc", 0), 0u);
    // The plain sum wraps at 32 bits.
    std::vector<unsigned char> big(16843010, 0xFF);  // 255 * 16843010 = 2^32 + 254
    // One byte fewer would sum to exactly 2^32 - 1, so the last byte alone causes the wrap.
    EXPECT_EQ(tdn::Utils::get_buffer_checksum(big.data(), big.size()), 254u);
}

// A letter is upper-cased and then reduced by 55, so 'g' becomes 71 - 55 = 16. Other characters
// get the same subtraction, which is why '@' gives 9 just as '9' does, and '\0' gives -55.
TEST(UtilsToHex, DigitValuesWithoutValidation) {
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},    {'9', 9},   {'a', 10},   {'A', 10},     {'f', 15},    {'F', 15},
                 {'g', 16},   {'z', 35},  {'@', 9},    {'`', 41},     {'{', 68},    {'\0', -55},
                 {'\n', -45}, {' ', -23}, {'\r', -42}, {'\xE9', 178}, {'\xFF', 200}};
    for (const auto& c : cases) EXPECT_EQ(tdn::Utils::to_hex(c.c), c.value) << int(c.c);
}

TEST(UtilsToHex, EveryByteAsTheCLocaleUpperCasesIt) {
    for (int b = 0; b < 256; ++b) {
        // The loop variable stays an int from 0 to 255 because std::toupper is undefined for
        // negative values other than EOF, which a plain char could hold.
        const int u = std::toupper(b);
        EXPECT_EQ(tdn::Utils::to_hex(static_cast<char>(b)), (u >= '0' && u <= '9') ? u - '0' : u - 55) << b;
    }
}

TEST(UtilsIds, FreshAndNeverZero) {
    tdc::u32 a = tdn::Utils::gen_id(), b = tdn::Utils::gen_id();
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
}

class UtilsFilesTest : public TraceTest {};

TEST_F(UtilsFilesTest, ReadFileContentEndsWithANulAndChecksumReadsTheWholeFile) {
    // The length is given because the constructor would otherwise stop at the NUL after "ab".
    const std::string bytes("ab\0c\xff", 5);
    std::string file = path("data.bin");
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // they are read back.
    std::ofstream(file, std::ios::binary) << bytes;
    char* content = tdn::Utils::read_file_content(file.c_str());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(std::string(content, 5), bytes);
    EXPECT_EQ(content[5], '\0');
    tdn::Utils::safe_delete(content);
    // 97 + 98 + 0 + 99 + 255 = 549: the bytes after the NUL count too.
    EXPECT_EQ(tdn::Utils::get_file_checksum(file.c_str()), 'a' + 'b' + 'c' + 0xFFu);

    std::string empty = path("empty.bin");
    std::ofstream(empty, std::ios::binary).flush();
    // An empty file gives a buffer holding just the NUL, which keeps it apart from the nullptr of
    // a failed read.
    content = tdn::Utils::read_file_content(empty.c_str());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content[0], '\0');
    tdn::Utils::safe_delete_array(content);

    // The directory is a case of its own, since opening one for reading can succeed on Linux while
    // reading it fails. The cast gives the list a single element type.
    for (const char* bad : {static_cast<const char*>(nullptr), "/nonexistent/file", dir.c_str()}) {
        EXPECT_EQ(tdn::Utils::read_file_content(bad), nullptr) << (bad ? bad : "null");
        EXPECT_EQ(tdn::Utils::get_file_checksum(bad), 0u) << (bad ? bad : "null");
    }
    tdn::Utils::safe_delete(nullptr);
    tdn::Utils::safe_delete_array(nullptr);
}

TEST(ProcessArguments, SplitOnBlanksWithDoubleQuotesGrouping) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        V args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   b  ", {"a", "b"}},
        {"\"two words\" three", {"two words", "three"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" empty", {"", "empty"}},
        {"\"open to the end", {"open to the end"}},
        {"$HOME *.txt 'q' a\\ b ;rm", {"$HOME", "*.txt", "'q'", "a\\", "b", ";rm"}},
    };
    // Double quotes switch grouping on and off inside a word and are dropped, so x"y z"w is one
    // argument. A backslash escapes nothing, hence "a\" and "b" come out apart.
    for (const auto& c : cases) EXPECT_EQ(os::split_arguments(c.text), c.args) << c.text;
}

// Programs that the tests start: each writes what it got into files of its working directory.
class SysExecTest : public TraceTest {
protected:
    void SetUp() override {
        // The base runs first because it empties and creates dir, which the paths below build on.
        TraceTest::SetUp();
        work = dir / "work";
        std::filesystem::create_directories(work);
        bin = dir / "bin";
        std::filesystem::create_directories(bin);
        // The arguments go to a temporary name and are renamed last, so args.txt appears complete
        // and cwd.txt is already written by then.
        write_script(bin / "record-args",
                     "printf '%s\\n' \"$@\" > args.tmp; pwd > cwd.txt; mv args.tmp args.txt");
        write_script(bin / "xdg-open", "printf '%s\\n' \"$@\" > opened.tmp; mv opened.tmp opened.txt");
        // The text is copied before setenv, which may invalidate the pointer getenv returned.
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // bin comes first, so its xdg-open is found before one installed on the machine.
        setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        TraceTest::TearDown();
    }
    static void write_script(const std::filesystem::path& p, const std::string& body) {
        // The stream must be closed before the script is started, as Linux refuses to execute a
        // file still open for writing.
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        ::chmod(p.c_str(), 0755);
    }
    // The started program runs on its own: wait (bounded) for the file it writes last.
    static std::string wait_for(const std::filesystem::path& p) {
        // At most 1000 waits of 10 ms, about ten seconds. After that read_file returns an empty
        // string and the comparison fails instead of hanging.
        for (int i = 0; i < 1000 && !std::filesystem::exists(p); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return read_file(p);
    }

    std::filesystem::path work, bin;
    std::string old_path;
};

TEST_F(SysExecTest, StartsTheProgramWithSplitParametersInTheDirectory) {
    ASSERT_TRUE(tdn::Utils::sys_exec("record-args", "one \"two three\" $HOME", work.c_str()));
    EXPECT_EQ(wait_for(work / "args.txt"), "one\ntwo three\n$HOME\n");
    EXPECT_EQ(read_file(work / "cwd.txt"), std::filesystem::canonical(work).string() + "\n");
}

TEST_F(SysExecTest, AProgramNamedByAPathRelativeToTheDirectoryAndTheWideForm) {
    std::filesystem::create_directories(work / "tools");
    write_script(work / "tools" / "local", "printf '%s\\n' \"$@\" > args.tmp; mv args.tmp args.txt");
    // The wide text reaches the program as UTF-8: U+00E9 becomes the bytes C3 A9.
    ASSERT_TRUE(tdn::Utils::sys_exec_w(L"tools/local", L"\u00e9t\u00e9", work.wstring().c_str()));
    EXPECT_EQ(wait_for(work / "args.txt"), "\xc3\xa9t\xc3\xa9\n");
}

TEST_F(SysExecTest, AFileThatIsNotExecutableIsOpenedWithTheDesktopOpener) {
    std::ofstream(work / "notes.txt") << "text";
    // The parameter text does not reach the opener: opened.txt holds one line, the full path of
    // the file.
    ASSERT_TRUE(tdn::Utils::shellexe("notes.txt", "ignored", work.c_str(), 1, 0, false));
    EXPECT_EQ(wait_for(work / "opened.txt"), (work / "notes.txt").string() + "\n");
}

TEST_F(SysExecTest, FailuresAnswerFalse) {
    EXPECT_FALSE(tdn::Utils::sys_exec(nullptr, nullptr, nullptr));
    EXPECT_FALSE(tdn::Utils::sys_exec("", "", ""));
    EXPECT_FALSE(tdn::Utils::sys_exec_w(nullptr, nullptr, nullptr));
    EXPECT_FALSE(tdn::Utils::shellexe_w(L"", nullptr, nullptr, 1, 0, false));
    EXPECT_FALSE(tdn::Utils::sys_exec("no-such-program-anywhere", nullptr, nullptr));
    EXPECT_FALSE(tdn::Utils::sys_exec("./missing/prog", nullptr, work.c_str()));
    EXPECT_FALSE(tdn::Utils::sys_exec("record-args", nullptr, (dir / "no-such-dir").c_str()));
    // Elevation is not offered: false, and nothing starts.
    EXPECT_FALSE(tdn::Utils::shellexe("record-args", nullptr, work.c_str(), 1, 0, true));
    EXPECT_FALSE(tdn::Utils::shellexe_w(L"record-args", nullptr, work.wstring().c_str(), 1, 0, true));
    // Had an elevated call above started the script, args.txt could already hold its blank line
    // instead of "done".
    EXPECT_TRUE(tdn::Utils::sys_exec("record-args", "done", work.c_str()));
    EXPECT_EQ(wait_for(work / "args.txt"), "done\n");
}

}  // namespace
