// Zip entries as buffers and files (against unzip), memory zips, the kept cipher key, and bad
// archives, each as a file and as a memory zip.

#include <string>

#include "data_files_fixture.h"
#include "tdc/zip.h"
#include "tdn/data_buffers.h"
#include "tdn/files.h"
#include "tdn/memory_zip.h"

namespace {

using namespace data_files_test;

// Gives each test an archive with one deflated and one stored entry, on disk as a.zip and in
// memory as its bytes. Memory zips and the cipher key are global state that outlives a test, so
// the teardown resets both.
class ZipEntriesTest : public DataFilesTest {
protected:
    void SetUp() override {
        // The base goes first, because dir is used right after it.
        DataFilesTest::SetUp();
        std::string text;
        for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the deflated entry\n";
        write_bytes(dir / "deflated.txt", text);
        // 3 + 12 + 1 = 16 bytes. The length is given because the first byte is zero.
        write_bytes(dir / "stored.bin", std::string("\x00\x01\x02stored bytes\xff", 16));
        int status = 0;
        // Two runs, because the compression level applies to a whole run. The order matters: the
        // test of bad archives expects stored.bin to be the second entry.
        shell("cd " + shell_path(dir) + " && zip -q -9 a.zip deflated.txt && zip -q -0 a.zip stored.bin",
              &status);
        ASSERT_EQ(status, 0);
        archive = read_bytes(dir / "a.zip");
    }
    void TearDown() override {
        tdn_utils_memory_zip_close_all();
        tdc::utils::zip_set_decypher_key(nullptr, 0);
        DataFilesTest::TearDown();
    }
    std::string unzipped(const std::string& entry) {
        return shell("unzip -p " + shell_path(dir / "a.zip") + " " + entry);
    }

    std::string archive;
};

TEST_F(ZipEntriesTest, EntriesGiveTheBytesOfUnzip) {
    for (const char* entry : {"deflated.txt", "stored.bin"}) {
        const std::string expected = unzipped(entry);
        ASSERT_FALSE(expected.empty()) << entry;
        unsigned long long size = 0;
        unsigned char* b = tdn_utils_zip_buffer_create(at("a.zip").c_str(), entry, &size);
        ASSERT_NE(b, nullptr) << entry;
        // Built with the size, since the stored entry starts with a zero byte and would otherwise
        // compare as empty.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(b), size), expected) << entry;
        tdn_utils_zip_buffer_kill(b);
        const std::string out = at(std::string("out_") + entry);
        EXPECT_EQ(
            eval("return td_utils.zip_to_file(" + lua_at("a.zip") + ", '" + entry + "', '" + out + "')"),
            "1");
        EXPECT_EQ(read_bytes(out), expected) << entry;
    }
}

TEST_F(ZipEntriesTest, MemoryZipsOpenOnceAndCloseByName) {
    const std::string lua_archive = "io.open(" + lua_at("a.zip") + ", 'rb'):read('a')";
    EXPECT_EQ(eval("return td_utils.memory_zip_open('mem', " + lua_archive + ")"), "1");
    // The collection lets Lua free the string the first archive came from, so the reads that
    // follow cannot lean on it. Opening a name that is already open answers 1 and keeps the first
    // archive.
    EXPECT_EQ(eval("collectgarbage() return td_utils.memory_zip_open('mem', 'not a zip')"), "1")
        << "the second archive is ignored";
    // Offset 3 is the s after the three leading bytes, 115 in ASCII; 16 is the size of the entry.
    EXPECT_EQ(eval("local b, n = td_utils.zip_buffer_create('mem', 'stored.bin') local v = "
                   "td_utils.buffer_read_byte(b, 3) "
                   "td_utils.zip_buffer_kill(b) return v..' '..n"),
              "115 16");
    // The first close finds the zip, 1; the second close and a name that was never opened give 0.
    EXPECT_EQ(eval("return "
                   "td_utils.memory_zip_close('mem')..td_utils.memory_zip_close('mem')..td_utils.memory_zip_"
                   "close('never')"),
              "100");
    EXPECT_EQ(eval("return td_utils.memory_zip_open('bad', 'not a zip')"), "0");
    EXPECT_EQ(eval("td_utils.memory_zip_open('m2', " + lua_archive +
                   ") td_utils.memory_zip_close_all() "
                   "return td_utils.memory_zip_close('m2')"),
              "0");
}

TEST_F(ZipEntriesTest, TheKeyIsOnlyKept) {
    unsigned long long plain_size = 0;
    unsigned char* plain = tdn_utils_zip_buffer_create(at("a.zip").c_str(), "deflated.txt", &plain_size);
    ASSERT_NE(plain, nullptr);
    // Copied out before the kill, to compare with the read made while a key is set.
    const std::string before(reinterpret_cast<char*>(plain), plain_size);
    tdn_utils_zip_buffer_kill(plain);

    ASSERT_EQ(run("td_utils.zip_set_decypher_key('k')"), "");
    EXPECT_EQ(tdc::utils::zip_get_decypher_key(), "k");
    unsigned long long size = 0;
    unsigned char* keyed = tdn_utils_zip_buffer_create(at("a.zip").c_str(), "deflated.txt", &size);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(keyed), size), before) << "no read applies the key";
    tdn_utils_zip_buffer_kill(keyed);
    ASSERT_EQ(run("td_utils.zip_set_decypher_key('a\\0b')"), "");
    EXPECT_EQ(tdc::utils::zip_get_decypher_key(), "a") << "up to the first zero byte";
    ASSERT_EQ(run("td_utils.zip_set_decypher_key()"), "");
    EXPECT_EQ(tdc::utils::zip_get_decypher_key(), "") << "a missing key clears it";
    unsigned char key[] = {1, 2};
    EXPECT_TRUE(tdn_utils_zip_set_decypher_key(key, 2));
    EXPECT_EQ(tdc::utils::zip_get_decypher_key(), std::string("\x01\x02"));
    // A length of 0 clears the key even though the pointer is not null.
    EXPECT_TRUE(tdn_utils_zip_set_decypher_key(key, 0));
    EXPECT_EQ(tdc::utils::zip_get_decypher_key(), "");
}

TEST_F(ZipEntriesTest, BadArchivesGiveNothing) {
    const size_t central = archive.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The stored entry's bytes lie after its local header; one of them flipped fails its CRC.
    const size_t local = archive.find(std::string("PK\x03\x04", 4), 1);
    // The search started at 1 to pass over the header at offset 0, which belongs to deflated.txt,
    // so this is the header of stored.bin.
    ASSERT_NE(local, std::string::npos);
    // Zip fields are little-endian: the bytes 0A 00 give 10. The casts to unsigned char keep a
    // byte above 127 from turning negative and filling the upper bits.
    const auto u16_at = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(archive[at])) |
               static_cast<size_t>(static_cast<unsigned char>(archive[at + 1])) << 8;
    };
    std::string damaged = archive;
    // A local header has 30 fixed bytes, with the name length at 26 and the extra length at 28;
    // the data follows both fields. Data byte 5 is the o of stored, and 0x6F ^ 0x5A makes it 0x35.
    damaged[local + 30 + u16_at(local + 26) + u16_at(local + 28) + 5] ^= 0x5A;
    const std::pair<const char*, std::string> cases[] = {
        {"cut at half", archive.substr(0, archive.size() / 2)},
        {"no central directory", archive.substr(0, central)},
        {"a damaged entry", damaged},
        {"0 bytes", std::string()},
    };
    for (const auto& [what, bytes] : cases) {
        write_bytes(dir / "bad.zip", bytes);
        // The result is not looked at: whether the open or a later read refuses the bytes, the
        // calls below must fail alike.
        tdn_utils_memory_zip_open("badmem", reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                  bytes.size());
        for (const std::string& zip : {at("bad.zip"), std::string("badmem")}) {
            tdn::failure_traces_reset();
            test_fakes::CapturedTraces traces;
            // Set to 7, so the 0 expected below must be written by the failing call.
            unsigned long long size = 7;
            EXPECT_EQ(tdn_utils_zip_buffer_create(zip.c_str(), "stored.bin", &size), nullptr) << what << zip;
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(traces.count("tdn_utils_zip_buffer_create"), 1) << what << zip;
            EXPECT_FALSE(tdn_utils_zip_to_file(zip.c_str(), "stored.bin", at("out").c_str())) << what << zip;
            EXPECT_EQ(traces.count("tdn_utils_zip_to_file"), 1) << what << zip;
            // A wrong CRC shows only once the data has been read, and even then no output file may
            // remain.
            EXPECT_FALSE(fs::exists(dir / "out")) << what << zip;
        }
        // The damaged entry still has its record in the central directory, yet it counts as size 0
        // and as not there.
        EXPECT_EQ(tdn_utils_file_size(at("bad.zip").c_str(), "stored.bin"), 0u) << what;
        EXPECT_FALSE(tdn_utils_file_check(at("bad.zip").c_str(), "stored.bin")) << what;
        // Needed before the next case: an open under a name still in use is ignored and would keep
        // these bytes.
        tdn_utils_memory_zip_close("badmem");
    }
    // The failed creates must not leave an entry in the kernel's list of buffers.
    EXPECT_TRUE(kernel().data_buffers.empty());
}

}  // namespace
