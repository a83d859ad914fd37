// Digests of files, buffers and texts against sha1sum, sha256sum, sha512sum and md5sum; CRC-32 and
// Adler-32 against Python's zlib, the byte sum against Python, the running hash against xxhsum.

#include <string>

#include "data_files_fixture.h"
#include "tdn/data_buffers.h"
#include "tdn/digests.h"

namespace {

using namespace data_files_test;

using DigestsTest = DataFilesTest;

// A row drives one pass of the loop below: entry is spliced into the names of three Lua functions,
// and command must print the digest as its first word, since the rest of its line is cut off.
struct Tool {
    const char* entry;  // the td_utils family: file_<entry>, buffer_<entry>, <entry>
    const char* command;
};

const Tool kTools[] = {
    {"sha1", "sha1sum"},     {"sha256", "sha256sum"}, {"sha256_v0", "sha256sum"},
    {"sha512", "sha512sum"}, {"md5", "md5sum"},
};

// A Lua string literal of the bytes, every byte escaped.
std::string lua_literal(const std::string& bytes) {
    // The escapes are decimal without padding. That works because the next character is a
    // backslash or the closing quote: byte 1 and the digit 2 become \1\50, while an unescaped 2
    // would be read as part of \12.
    std::string out = "'";
    // An unsigned char turns 0xFF into \255; a signed one would give \-1, which Lua rejects.
    for (unsigned char c : bytes) out += "\\" + std::to_string(c);
    return out + "'";
}

TEST_F(DigestsTest, FilesBuffersAndTextsMatchTheTools) {
    std::string data;
    // 31 is odd, so the bytes run through all 256 values, with zero, quotes and line feeds among
    // them, before they repeat. 5000 is 39 * 128 + 8, so the digests also have to pad a partial
    // last block.
    for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 31) & 0xFF);
    write_bytes(dir / "data.bin", data);
    write_bytes(dir / "empty.bin", "");
    write_bytes(dir / "abc.txt", "abc");
    for (const Tool& t : kTools) {
        const std::string expected =
            first_word(shell(std::string(t.command) + " " + shell_path(dir / "data.bin")));
        // A failing entry answers an empty text, so a tool that is not installed must stop the
        // test here instead of matching a failure.
        ASSERT_FALSE(expected.empty()) << t.command;
        const std::string e = t.entry;
        EXPECT_EQ(eval("return td_utils.file_" + e + "('', " + lua_at("data.bin") + ")"), expected) << e;
        // The buffer is filled twice with the same bytes, as a string and then byte by byte, with
        // Lua's positions from 1 moved to offsets from 0. The digest must be taken before the
        // kill.
        EXPECT_EQ(eval("local s = " + lua_literal(data) +
                       " local b = td_utils.buffer_create(#s) td_utils.buffer_write_string(b, 0, s, #s) "
                       "for i = 0, #s - 1 do td_utils.buffer_write_byte(b, i, s:byte(i + 1)) end "
                       "local h = td_utils.buffer_" +
                       e + "(b, #s) td_utils.buffer_kill(b) return h"),
                  expected)
            << e;
        EXPECT_EQ(eval("return td_utils." + e + "('abc')"),
                  first_word(shell(std::string(t.command) + " " + shell_path(dir / "abc.txt"))))
            << e;
        // '' is a text of 0 bytes and has a digest. No argument, an empty file, a missing file and
        // a buffer size of 0 answer an empty text instead; the brackets below make that visible,
        // and a nil would raise an error in the concatenation.
        EXPECT_EQ(eval("return td_utils." + e + "('')"),
                  first_word(shell("printf '' | " + std::string(t.command))))
            << e;
        EXPECT_EQ(eval("return '['..td_utils." + e + "()..']'"), "[]") << e;
        EXPECT_EQ(eval("return '['..td_utils.file_" + e + "('', " + lua_at("empty.bin") + ")..']'"), "[]")
            << e;
        EXPECT_EQ(eval("return '['..td_utils.file_" + e + "('', " + lua_at("missing") + ")..']'"), "[]") << e;
        EXPECT_EQ(eval("local b = td_utils.buffer_create(4) local h = td_utils.buffer_" + e +
                       "(b, 0) td_utils.buffer_kill(b) "
                       "return '['..h..']'"),
                  "[]")
            << e;
    }
    // The exports' text areas hold two digits per byte and a terminator.
    unsigned char digest[64];
    // SHA-512 is the longest digest used here: 2 * 64 + 1 = 129 characters.
    char text[129];
    ASSERT_TRUE(tdn_utils_calc_file_sha512_v3(nullptr, at("data.bin").c_str(), digest, text));
    EXPECT_EQ(std::string(text), first_word(shell("sha512sum " + shell_path(dir / "data.bin"))));
    // The area still holds the 128 digits of the SHA-512, so the comparison below holds only if a
    // terminator follows digit 64.
    EXPECT_TRUE(tdn_utils_calc_sha256_v2("abc", digest, text));
    EXPECT_EQ(std::string(text), first_word(shell("sha256sum " + shell_path(dir / "abc.txt"))));
    EXPECT_TRUE(tdn_utils_calc_md5("abc", nullptr, text)) << "no digest area";
    EXPECT_FALSE(tdn_utils_calc_buffer_sha1(nullptr, 4, digest, text));
    EXPECT_FALSE(tdn_utils_calc_sha1(nullptr, digest, text));
    EXPECT_FALSE(tdn_utils_calc_file_md5(nullptr, "", digest, text));
    EXPECT_FALSE(tdn_utils_calc_file_md5(nullptr, at("empty.bin").c_str(), digest, text));
}

TEST_F(DigestsTest, TheDemoArchiveWinsOverTheDisk) {
    const fs::path cwd = fs::current_path();
    // The lookups use the bare name same.txt, which has to fit both the zip entry and a file in
    // the working directory.
    fs::current_path(dir);
    write_bytes(dir / "same.txt", "inside the archive");
    int status = 0;
    shell("zip -q demo.zip same.txt", &status);
    ASSERT_EQ(status, 0);
    // Rewritten after zipping: one name now has two contents, and the digest tells which of them
    // was read.
    write_bytes(dir / "same.txt", "on the disk");
    const std::string zipped = first_word(shell("unzip -p demo.zip same.txt | sha256sum"));
    const std::string disk = first_word(shell("sha256sum same.txt"));
    ASSERT_NE(zipped, disk);
    EXPECT_EQ(eval("return td_utils.file_sha256(nil, 'same.txt')"), disk) << "no demo archive yet";
    kernel().main_zip_file = at("demo.zip");
    EXPECT_EQ(eval("return td_utils.file_sha256(nil, 'same.txt')"), zipped);
    EXPECT_EQ(eval("return td_utils.file_sha256(" + lua_at("demo.zip") + ", 'same.txt')"), zipped);
    kernel().main_zip_file.clear();
    fs::current_path(cwd);
}

TEST_F(DigestsTest, CrcAndChecksumsMatchPython) {
    std::string data;
    // The 70000 bytes sum to about 8.9 million, past Adler-32's modulus of 65521, so its reduction
    // is exercised too.
    for (int i = 0; i < 70000; ++i) data += static_cast<char>((i * 131 + 7) & 0xFF);
    write_bytes(dir / "data.bin", data);
    const std::string py = shell(
        "python3 -c \"import zlib,sys;d=open(sys.argv[1],'rb').read();"
        "print(zlib.crc32(d),'%08x'%zlib.crc32(d),zlib.adler32(d),sum(d)%(1<<32))\" " +
        shell_path(dir / "data.bin"));
    ASSERT_FALSE(py.empty());
    // The script joins its results in the order Python prints them: the CRC as a number and as
    // eight hex digits, Adler-32, the byte sum. The added line feed matches the one from print.
    EXPECT_EQ(eval("local c, t = td_utils.file_crc32('', " + lua_at("data.bin") +
                   ") local a, s = td_utils.file_checksum('', " + lua_at("data.bin") +
                   ") return c..' '..t..' '..a..' '..s") +
                  "\n",
              py);
    const std::string abc = shell(
        "python3 -c \"import zlib;print(zlib.crc32(b'abc'),'%08x'%zlib.crc32(b'abc'),"
        "zlib.adler32(b'abc'),sum(b'abc'))\"");
    EXPECT_EQ(eval("local c, t = td_utils.crc32('abc') local a, s = td_utils.checksum('abc') return c..' "
                   "'..t..' '..a..' '..s") +
                  "\n",
              abc);
    EXPECT_EQ(eval("local b = td_utils.buffer_create(3) td_utils.buffer_write_string(b, 0, 'abc', 3) "
                   "local c, t = td_utils.buffer_crc32(b, 3) local a, s = td_utils.buffer_checksum(b, 3) "
                   "td_utils.buffer_kill(b) "
                   "return c..' '..t..' '..a..' '..s") +
                  "\n",
              abc);
    EXPECT_EQ(eval("local c, t = td_utils.file_crc32('', " + lua_at("missing") +
                   ") local a, s = td_utils.file_checksum('', " + lua_at("missing") +
                   ") return c..'['..t..']'..a..s"),
              "0[]00");

    // Only the outputs asked for are computed: the others keep what the caller put there.
    unsigned int crc = 77, c1 = 77, c2 = 0;
    char crc_text[9] = "keep";
    unsigned char bytes[] = {'a', 'b', 'c'};
    // The CRC text is passed without a place for the CRC number and stays untouched. The output
    // asked for is the byte sum, 97 + 98 + 99 = 294.
    EXPECT_TRUE(tdn_utils_calc_buffer_crc32_and_checksum(bytes, 3, nullptr, crc_text, nullptr, &c2));
    EXPECT_EQ(c2, 294u);
    EXPECT_EQ(crc, 77u);
    EXPECT_EQ(c1, 77u);
    EXPECT_STREQ(crc_text, "keep");
    EXPECT_FALSE(tdn_utils_calc_buffer_crc32_and_checksum(bytes, 0, &crc, crc_text, &c1, &c2));
}

TEST_F(DigestsTest, TheRunningHashIsXxh64) {
    write_bytes(dir / "parts.txt", "first part, second part");
    const std::string expected = first_word(shell("xxhsum -H1 " + shell_path(dir / "parts.txt")));
    ASSERT_EQ(expected.size(), 16u);
    // The state lives between the calls, with no handle passed. Pieces of 12 and 11 bytes must
    // hash like the 23 bytes in one go, and the call without a text adds nothing. The format keeps
    // leading zeros, as xxhsum does.
    const std::string got = eval(
        "td_utils.hash_begin() td_utils.hash_process('first part, ') td_utils.hash_process() "
        "td_utils.hash_process('second part') return string.format('%016x', td_utils.hash_end())");
    EXPECT_EQ(got, expected);
    tdn_utils_hash_begin();
    tdn_utils_hash_process_v1(reinterpret_cast<const unsigned char*>("first part, second part"), 23);
    EXPECT_EQ(tdn_utils_hash_end(), std::stoull(expected, nullptr, 16));
    write_bytes(dir / "empty", "");
    // An end right after a begin gives the hash of 0 bytes, so nothing of the previous hash may be
    // left over.
    tdn_utils_hash_begin();
    EXPECT_EQ(tdn_utils_hash_end(),
              std::stoull(first_word(shell("xxhsum -H1 " + shell_path(dir / "empty"))), nullptr, 16));
}

}  // namespace
