// The exported data-buffer functions: creation and release through the kernel's list, by kind,
// the size limit, the null checks, and the texts that are always terminated.

#include <cstring>
#include <string>

#include "data_files_fixture.h"
#include "engine/data_buffers.h"
#include "tdc/zip.h"
#include "tdn/data_buffers.h"

namespace {

using namespace data_files_test;

// Calls the exported C functions directly and checks three things against each other: the returned
// pointer or flag, the out-parameters, and the records in the kernel's list. A create call adds a
// record holding the address and a kind, and the kill call removes it, so most tests end by
// finding the list empty again. Files and archives are made in the fixture's scratch folder first.
// Out-parameters and target bytes are often preset to a marker such as 99 or '#', so that a value
// the function had to write can be told from one it left alone.
class DataBufferExportsTest : public DataFilesTest {
protected:
    // The kind of the listed record of that address; 0 when none is listed.
    tdc::u32 listed_kind(const void* address) {
        // The match is on the exact start address, so a pointer into the middle of a buffer finds
        // nothing.
        const tdn::DataBufferRecord* r =
            kernel().data_buffers.find_if([&](const tdn::DataBufferRecord& d) { return d.data == address; });
        return r ? r->kind : 0;
    }
};

TEST_F(DataBufferExportsTest, PlainBuffersAreZeroedListedAndKilledOnce) {
    // Size 0 gives null and, as the next line shows, leaves no record behind.
    EXPECT_EQ(tdn_utils_buffer_create(0), nullptr);
    EXPECT_TRUE(kernel().data_buffers.empty());
    unsigned char* b = tdn_utils_buffer_create(16);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(listed_kind(b), tdn::DATA_BUFFER_PLAIN);
    EXPECT_TRUE(tdn_utils_buffer_kill(b));
    EXPECT_TRUE(kernel().data_buffers.empty());
    // The first kill removed the record, so the address is now unknown to the list. It is not
    // freed again, and the answer is still true.
    EXPECT_TRUE(tdn_utils_buffer_kill(b)) << "a second kill is ignored";
    unsigned char foreign[4] = {};
    // A stack array must never reach an allocator's free function, so the list decides before
    // anything is released.
    EXPECT_TRUE(tdn_utils_zip_buffer_kill(foreign)) << "an address no buffer holds is ignored";
    // Null is the one address here that answers false; an unknown address answers true.
    EXPECT_FALSE(tdn_utils_file_buffer_kill(nullptr));
}

// The limit is set through a free function, not through the fixture's kernel, so the test saves it
// and puts it back. The checks are EXPECT and not ASSERT because an ASSERT that fails would return
// before the limit is restored.
TEST_F(DataBufferExportsTest, ASizePastTheLimitIsRefusedBeforeAnythingIsAllocated) {
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    tdc::utils::set_data_size_limit(1024);
    for (const unsigned long long size : {1025ull, ~0ull}) {  // ~0: -1 from a script
        // The reset and the new capture give each size a fresh start, so the count of 1 belongs to
        // that size alone.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(tdn_utils_buffer_create(size), nullptr) << size;
        EXPECT_EQ(traces.count("more than the limit"), 1) << size;
    }
    // The limit itself is allowed: 1024 passes where 1025 was refused.
    unsigned char* b = tdn_utils_buffer_create(1024);
    EXPECT_NE(b, nullptr);
    tdn_utils_buffer_kill(b);
    tdc::utils::set_data_size_limit(limit);
}

TEST_F(DataBufferExportsTest, FileAndZipBuffersRecordTheirKind) {
    write_bytes(dir / "a.txt", "file bytes");
    int status = 0;
    // Changing into the folder first stores the entry under the bare name a.txt, which is the name
    // looked up below. The && makes the status non-zero when either step fails.
    shell("cd " + shell_path(dir) + " && zip -q e.zip a.txt", &status);
    ASSERT_EQ(status, 0);

    // Starts at 99 so that the 10 of "file bytes" must come from the call.
    unsigned long long size = 99;
    unsigned char* f = tdn_utils_file_buffer_create(at("a.txt").c_str(), &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f), size), "file bytes");
    EXPECT_EQ(listed_kind(f), tdn::DATA_BUFFER_FILE);

    unsigned char* z = tdn_utils_zip_buffer_create(at("e.zip").c_str(), "a.txt", &size);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(listed_kind(z), tdn::DATA_BUFFER_ZIP);
    // Each is released by its own allocator's function; AddressSanitizer checks the pairing.
    EXPECT_TRUE(tdn_utils_zip_buffer_kill(z));
    EXPECT_TRUE(tdn_utils_file_buffer_kill(f));
    EXPECT_TRUE(kernel().data_buffers.empty());

    // A failed create still writes the size: 99 becomes 0, so a caller that looks only at the size
    // sees an empty buffer.
    size = 99;
    EXPECT_EQ(tdn_utils_file_buffer_create(at("missing").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    size = 99;
    EXPECT_EQ(tdn_utils_zip_buffer_create(at("e.zip").c_str(), "missing", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(tdn_utils_file_buffer_create(nullptr, &size), nullptr);
    EXPECT_EQ(tdn_utils_zip_buffer_create(nullptr, "a.txt", &size), nullptr);
    // None of the four failed creates left a record.
    EXPECT_TRUE(kernel().data_buffers.empty());
}

// Apart from the line-length call, each call has one null argument, so a false answer can be put
// down to that pointer.
TEST_F(DataBufferExportsTest, NullPointersAnswerFalse) {
    unsigned char b[16] = {};
    unsigned char byte = 0;
    unsigned int u = 0;
    float f[4] = {};
    unsigned long long n = 0;
    char text[8] = {};
    EXPECT_FALSE(tdn_utils_buffer_copy(nullptr, 0, b, 0, 1));
    EXPECT_FALSE(tdn_utils_buffer_copy(b, 0, nullptr, 0, 1));
    EXPECT_FALSE(tdn_utils_buffer_read_byte(nullptr, 0, &byte));
    EXPECT_FALSE(tdn_utils_buffer_write_byte(nullptr, 0, 1));
    EXPECT_FALSE(tdn_utils_buffer_read_u32(nullptr, 0, &u));
    EXPECT_FALSE(tdn_utils_buffer_write_u32(nullptr, 0, 1));
    EXPECT_FALSE(tdn_utils_buffer_read_1f(nullptr, 0, f));
    EXPECT_FALSE(tdn_utils_buffer_write_1f(nullptr, 0, 1.0f));
    EXPECT_FALSE(tdn_utils_buffer_read_4f(nullptr, 0, f));
    EXPECT_FALSE(tdn_utils_buffer_write_4f(nullptr, 0, f));
    EXPECT_FALSE(tdn_utils_buffer_write_string(b, 0, nullptr, 4, &n));
    EXPECT_FALSE(tdn_utils_buffer_write_string(nullptr, 0, "a", 4, &n));
    EXPECT_FALSE(tdn_utils_buffer_read_string(nullptr, 0, text, 4, &n));
    // The size is given as 4, so the valid offsets are 0 to 3 although the array has 16 bytes.
    EXPECT_FALSE(tdn_utils_buffer_read_line_len(b, 4, 4, &n)) << "the offset must lie below the size";
    EXPECT_FALSE(tdn_utils_buffer_read_line(b, 4, 0, nullptr));
    EXPECT_FALSE(tdn_utils_buffer_to_file(nullptr, 1, at("x").c_str()));
    EXPECT_FALSE(tdn_utils_buffer_to_file(b, 1, nullptr));
    EXPECT_FALSE(tdn_utils_zip_to_file(nullptr, "a", at("x").c_str()));
    // Two of the refused calls named this path, and neither may create the file before checking
    // its source.
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST_F(DataBufferExportsTest, ValuesKeepTheirLayout) {
    unsigned char b[16] = {};
    ASSERT_TRUE(tdn_utils_buffer_write_u32(b, 1, 258));  // any alignment
    // 258 is 0x0102, stored low byte first as 02 01 00 00. The explicit length 4 is needed because
    // the string would otherwise stop at the first zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 1), 4), std::string("\x02\x01\x00\x00", 4));
    unsigned int u = 0;
    // With all bits set, a signed reading would show up as -1 instead of 4294967295.
    std::memset(b, 0xFF, 4);
    ASSERT_TRUE(tdn_utils_buffer_read_u32(b, 0, &u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    float in[4] = {1, 2, 3, 4}, out[4] = {};
    ASSERT_TRUE(tdn_utils_buffer_write_4f(b, 0, in));
    ASSERT_TRUE(tdn_utils_buffer_read_1f(b, 12, out));
    EXPECT_EQ(out[0], 4.0f) << "the fourth float lies at offset 12";
    // The floats 1 2 3 4 become 1 1 2 4. A plain forward copy would overwrite the second float
    // before reading it and give 1 1 1 4, which the check of out[1] catches.
    ASSERT_TRUE(tdn_utils_buffer_copy(b, 0, b, 4, 8)) << "overlapping ranges";
    ASSERT_TRUE(tdn_utils_buffer_read_3f(b, 4, out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 4.0f);
}

// The text copies are terminated; the caller gives maximum + 1 bytes (string) and step bytes (line).
TEST_F(DataBufferExportsTest, StringAndLineCopiesAreTerminated) {
    // The zero at index 6 ends the string reads. The line reads pass 6 as the size and so stop
    // just before it.
    unsigned char b[8] = {'a', 'b', '\n', 'z', 'y', 'x', 0, 0};
    unsigned long long n = 0;
    char text[4];
    // The array has room for the maximum of 3 plus the terminator, and the '#' fill means that the
    // terminator must come from the call.
    std::memset(text, '#', sizeof(text));
    ASSERT_TRUE(tdn_utils_buffer_read_string(b + 3, 0, text, 3, &n));
    EXPECT_EQ(n, 3u);
    EXPECT_STREQ(text, "zyx");
    // Counts from offset 3 to the zero at 6. The maximum of 0 does not cut the length when there
    // is no text to fill.
    ASSERT_TRUE(tdn_utils_buffer_read_string(b, 3, nullptr, 0, &n));
    EXPECT_EQ(n, 3u) << "a null text asks for the length";

    unsigned long long step = 0;
    ASSERT_TRUE(tdn_utils_buffer_read_line_len(b, 6, 0, &step));
    // The step is 'a', 'b' and the line feed. It is both the distance to the next line and the
    // room for the text, since the terminator takes the line feed's place.
    EXPECT_EQ(step, 3u);
    char line[3];
    std::memset(line, '#', sizeof(line));
    ASSERT_TRUE(tdn_utils_buffer_read_line(b, 6, 0, line));
    EXPECT_STREQ(line, "ab");
    ASSERT_TRUE(tdn_utils_buffer_read_line_len(b, 6, 3, &step));
    // There is no line feed here, but the step still counts one byte for the terminator. The next
    // offset would be 3 + 4 = 7, past the size of 6, which ends a loop over the lines.
    EXPECT_EQ(step, 4u) << "the last line ends at the size";
    char last[4];
    std::memset(last, '#', sizeof(last));
    ASSERT_TRUE(tdn_utils_buffer_read_line(b, 6, 3, last));
    EXPECT_STREQ(last, "zyx");
    ASSERT_TRUE(tdn_utils_buffer_read_line(b, 6, 2, line));
    EXPECT_STREQ(line, "") << "a line feed at the offset";

    unsigned char target[4] = {9, 9, 9, 9};
    ASSERT_TRUE(tdn_utils_buffer_write_string(target, 0, "abcde", 3, &n));
    // The result is the number of bytes written, cut to the maximum, not the length of the source
    // text.
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(target[3], 9) << "no terminator is written";
}

TEST_F(DataBufferExportsTest, TheKernelsCleanupReleasesEveryKind) {
    write_bytes(dir / "a.txt", "x");
    // Neither buffer is killed here, so both are still listed when the test body ends.
    ASSERT_NE(tdn_utils_buffer_create(8), nullptr);
    unsigned long long size = 0;
    ASSERT_NE(tdn_utils_file_buffer_create(at("a.txt").c_str(), &size), nullptr);
    EXPECT_EQ(kernel().data_buffers.size(), 2u);
    // TearDown's cleanup frees both; LeakSanitizer reports what it would not.
}

}  // namespace
