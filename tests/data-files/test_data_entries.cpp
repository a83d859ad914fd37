// The td_utils entries of data buffers: the edge cases of their results, and the range checks that
// keep a script from reading or writing outside a live buffer or a userdata's block.

#include <string>
#include <vector>

#include "data_files_fixture.h"
#include "tdc/zip.h"

namespace {

using namespace data_files_test;

// Three helpers for the scripts: is_null(p), a pointer no buffer holds, and a full userdata block.
int l_is_null(lua_State* L) {
    // The type is checked as well as the pointer, so nil gives false. Scripts can thus tell a null
    // pointer result from a missing one.
    lua_pushboolean(L, lua_type(L, 1) == LUA_TLIGHTUSERDATA && lua_touserdata(L, 1) == nullptr);
    return 1;
}
// Static storage keeps the address valid for the whole run, and the pointer handed out lies 8
// bytes in, with real memory on both sides. A refusal therefore has to come from the lookup in the
// list, not from a fault on access.
unsigned char g_foreign[64];
int l_foreign(lua_State* L) {
    lua_pushlightuserdata(L, g_foreign + 8);
    return 1;
}
int l_block(lua_State* L) {
    const auto size = static_cast<size_t>(lua_tointeger(L, 1));
    // The new block is left on top of the stack, which makes it the function's result and keeps it
    // from being collected while it is filled. Lua owns the memory, so scripts never kill it.
    auto* bytes = static_cast<unsigned char*>(lua_newuserdatauv(L, size, 0));
    // Bytes count from 1, so block(8) holds 1 to 8. No small block contains a zero that could end
    // a string read early.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
    return 1;
}

class DataEntriesTest : public DataFilesTest {
protected:
    // The base SetUp must run first, because the window and its Lua state come from it. The
    // helpers become globals of that state, where the scripts find them by name.
    void SetUp() override {
        DataFilesTest::SetUp();
        lua_State* L = window->lua_master_state;
        lua_register(L, "is_null", l_is_null);
        lua_register(L, "foreign", l_foreign);
        lua_register(L, "block", l_block);
    }
};

// Serves two tables. In the first, expected is the text of the script's result; in the second it
// is the entry name that the trace must carry, and the result is always "0".
struct Case {
    const char* what;
    const char* code;  // a chunk that returns one value
    const char* expected;
};

TEST_F(DataEntriesTest, EdgeCasesGiveTheirResults) {
    // Some expected values, worked out: byte 300 keeps its low eight bits, 300 - 256 = 44. The
    // copy takes bytes 02 03 04 of the source into a zeroed buffer, giving 0x00040302 = 262914. In
    // the line case, offset 5 lies past the size of 4 and gives an empty text with step 0, which a
    // script can use to stop. In the write_string case the 'z' placed at byte 3 survives, so "hel"
    // reads back as "helz". A maximum of 1 << 40 is cut to the 4 bytes present, while -1 reads
    // nothing.
    const Case cases[] = {
        {"create 0", "local b = td_utils.buffer_create(0) return tostring(is_null(b))", "true"},
        {"create 16 zeroes",
         "local b = td_utils.buffer_create(16) local s = 0 for i = 0, 15 do s = s + "
         "td_utils.buffer_read_byte(b, i) "
         "end td_utils.buffer_kill(b) return s",
         "0"},
        {"3f",
         "local b = td_utils.buffer_create(16) td_utils.buffer_write_3f(b, 0, 1, 2, 3) "
         "local x, y, z = td_utils.buffer_read_3f(b, 0) td_utils.buffer_kill(b) return x..' '..y..' '..z",
         "1.0 2.0 3.0"},
        {"4f, the fourth at 12",
         "local b = td_utils.buffer_create(16) td_utils.buffer_write_4f(b, 0, 1, 2, 3, 4.5) "
         "local x, y, z, w = td_utils.buffer_read_4f(b, 0) local v = td_utils.buffer_read_1f(b, 12) "
         "td_utils.buffer_kill(b) return x..' '..y..' '..z..' '..w..' '..v",
         "1.0 2.0 3.0 4.5 4.5"},
        {"u32 258",
         "local b = td_utils.buffer_create(4) td_utils.buffer_write_u32(b, 0, 258) local t = {} "
         "for i = 0, 3 do t[#t + 1] = td_utils.buffer_read_byte(b, i) end td_utils.buffer_kill(b) "
         "return table.concat(t, ',')",
         "2,1,0,0"},
        {"byte 300",
         "local b = td_utils.buffer_create(1) td_utils.buffer_write_byte(b, 0, 300) "
         "local v = td_utils.buffer_read_byte(b, 0) td_utils.buffer_kill(b) return v",
         "44"},
        {"four 0xFF",
         "local b = td_utils.buffer_create(4) for i = 0, 3 do td_utils.buffer_write_byte(b, i, 255) end "
         "local v = td_utils.buffer_read_u32(b, 0) td_utils.buffer_kill(b) return v",
         "4294967295"},
        {"lines of ab\\nz",
         "local b = td_utils.buffer_create(4) td_utils.buffer_write_string(b, 0, 'ab\\nz', 4) local t = {} "
         "for _, o in ipairs({0, 3, 5}) do local l, s = td_utils.buffer_read_line(b, 4, o) t[#t + 1] = "
         "l..':'..s end "
         "td_utils.buffer_kill(b) return table.concat(t, ' ')",
         "ab:3 z:2 :0"},
        {"write_string with maximum 3",
         "local b = td_utils.buffer_create(8) td_utils.buffer_write_byte(b, 3, 122) "
         "local n = td_utils.buffer_write_string(b, 0, 'hello', 3) local s = td_utils.buffer_read_string(b, "
         "0, 8) "
         "td_utils.buffer_kill(b) return n..' '..s",
         "3 helz"},
        {"kill twice",
         "local b = td_utils.buffer_create(4) td_utils.buffer_kill(b) td_utils.buffer_kill(b) return 1", "1"},
        {"missing file",
         "local b, n = td_utils.file_buffer_create('/nonexistent/x') "
         "return tostring(is_null(b))..' '..tostring(b ~= nil)..' '..n",
         "true true 0"},
        {"read_string bounded by the end",
         "local b = td_utils.buffer_create(4) for i = 0, 3 do td_utils.buffer_write_byte(b, i, 65) end "
         "local s, n = td_utils.buffer_read_string(b, 0, 1 << 40) td_utils.buffer_kill(b) return s..n",
         "AAAA4"},
        {"read_string of -1",
         "local b = td_utils.buffer_create(4) td_utils.buffer_write_byte(b, 0, 65) "
         "local s, n = td_utils.buffer_read_string(b, 0, -1) td_utils.buffer_kill(b) "
         "return '['..s..']'..n",
         "[]0"},
        {"create -1", "return tostring(is_null(td_utils.buffer_create(-1)))", "true"},
        {"copy",
         "local a = td_utils.buffer_create(4) local b = td_utils.buffer_create(4) "
         "td_utils.buffer_write_u32(a, 0, 0x04030201) td_utils.buffer_copy(a, 1, b, 0, 3) "
         "local v = td_utils.buffer_read_u32(b, 0) td_utils.buffer_kill(a) td_utils.buffer_kill(b) return v",
         "262914"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.code), c.expected) << c.what;
        // Checked after every case, so a buffer left behind is reported under the script that left
        // it.
        EXPECT_TRUE(kernel().data_buffers.empty()) << c.what;
    }
}

// Each refused range answers the zero results with one trace under the entry's name, and touches
// nothing (AddressSanitizer watches the reads of a killed buffer and past a block).
TEST_F(DataEntriesTest, RangesOutsideALiveBufferAreRefused) {
    // Most ranges miss by a single byte: a u32 at 13 ends at 17 of 16, four floats at 1 end at 17
    // of 16, a u32 at 5 ends at 9 of a block's 8, and a copy of 4 to offset 1 ends at 5 of 4. The
    // refused write reads byte 1 back as 0, which shows that no part of it was stored. The refused
    // hash is an empty string, so its length is returned to fit the common "0".
    const Case cases[] = {
        {"one past the end",
         "local b = td_utils.buffer_create(16) local v = td_utils.buffer_read_u32(b, 13) "
         "td_utils.buffer_kill(b) return v",
         "td_utils.buffer_read_u32"},
        {"a write one past the end",
         "local b = td_utils.buffer_create(16) td_utils.buffer_write_4f(b, 1, 1, 2, 3, 4) "
         "local v = td_utils.buffer_read_byte(b, 1) td_utils.buffer_kill(b) return v",
         "td_utils.buffer_write_4f"},
        {"an unknown light userdata", "return td_utils.buffer_read_byte(foreign(), 0)",
         "td_utils.buffer_read_byte"},
        {"a killed buffer",
         "local b = td_utils.buffer_create(16) td_utils.buffer_kill(b) "
         "return td_utils.buffer_read_byte(b, 0)",
         "td_utils.buffer_read_byte"},
        {"past a block", "return td_utils.buffer_read_u32(block(8), 5)", "td_utils.buffer_read_u32"},
        {"a number", "return td_utils.buffer_read_byte(12345, 0)", "td_utils.buffer_read_byte"},
        {"a huge offset",
         "local b = td_utils.buffer_create(16) local v = td_utils.buffer_read_byte(b, -1) "
         "td_utils.buffer_kill(b) return v",
         "td_utils.buffer_read_byte"},
        {"a line past the end",
         "local b = td_utils.buffer_create(4) local l, s = td_utils.buffer_read_line(b, 5, 0) "
         "td_utils.buffer_kill(b) return s",
         "td_utils.buffer_read_line"},
        {"a string from a killed buffer",
         "local b = td_utils.buffer_create(4) td_utils.buffer_kill(b) local s, n = "
         "td_utils.buffer_read_string(b, 0, 4) "
         "return n",
         "td_utils.buffer_read_string"},
        {"a copy past the destination",
         "local a = td_utils.buffer_create(8) local b = td_utils.buffer_create(4) td_utils.buffer_copy(a, 0, "
         "b, 1, 4) "
         "td_utils.buffer_kill(a) td_utils.buffer_kill(b) return 0",
         "td_utils.buffer_copy"},
        {"a hash past the end",
         "local b = td_utils.buffer_create(4) local h = td_utils.buffer_sha1(b, 5) "
         "td_utils.buffer_kill(b) return #h",
         "td_utils.buffer_sha1"},
        {"a file from past the end",
         "local b = td_utils.buffer_create(4) local ok = td_utils.buffer_to_file(b, 5, '/tmp/never') "
         "td_utils.buffer_kill(b) return ok",
         "td_utils.buffer_to_file"},
        {"a chunk past the end",
         "local b = td_utils.buffer_create(4) local ok = td_utils.execute_from_buffer(b, 5) "
         "td_utils.buffer_kill(b) return ok",
         "td_utils.execute_from_buffer"},
    };
    for (const Case& c : cases) {
        // Reset for each case, since several cases expect a trace from the same entry and each
        // must count its own.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        // Getting a value at all also shows that a refusal does not raise a Lua error: the script
        // runs on to its kill and return.
        EXPECT_EQ(eval(c.code), "0") << c.what;
        EXPECT_EQ(traces.count(c.expected), 1) << c.what << "\n" << traces.all();
    }
    // The refused buffer_to_file asked for 5 bytes of a 4-byte buffer. It must fail before it
    // opens the target, or an empty file would be left here.
    EXPECT_FALSE(fs::exists("/tmp/never"));
}

// A full userdata is not in the kernel's list; its limits come from the block's own size.
TEST_F(DataEntriesTest, ABlockIsReadAndWrittenWithinItsBytes) {
    // Offset 4 is the last one where a u32 fits in 8 bytes. It covers the bytes 5, 6, 7, 8, read
    // low byte first as 0x08070605. The result is compared as decimal text because eval returns a
    // string.
    EXPECT_EQ(eval("return td_utils.buffer_read_u32(block(8), 4)"), std::to_string(0x08070605));
    // Offset 7 is the last byte of the block, and 300 is cut to 44 just as in a created buffer.
    EXPECT_EQ(eval("local u = block(8) td_utils.buffer_write_byte(u, 7, 300) return "
                   "td_utils.buffer_read_byte(u, 7)"),
              "44");
    // The bytes 1, 2, 3 include no zero, so only the block's size can stop the read short of 100.
    EXPECT_EQ(eval("local s, n = td_utils.buffer_read_string(block(3), 0, 100) return n"), "3")
        << "bounded by the block's end";
}

TEST_F(DataEntriesTest, BuffersCrossIntoFilesAndChunks) {
    // The 3 bytes of 'x=7' carry no terminator, so both entries must go by the length they are
    // given. An empty result from run means that the script raised no error.
    ASSERT_EQ(run("local b = td_utils.buffer_create(3) td_utils.buffer_write_string(b, 0, 'x=7', 3) "
                  "ran = td_utils.execute_from_buffer(b, 3) written = td_utils.buffer_to_file(b, 3, " +
                  lua_at("out.bin") + ") td_utils.buffer_kill(b)"),
              "");
    // ran and written are the two entries' success values. x is 7 because the chunk ran in the
    // same Lua state and set a global there.
    EXPECT_EQ(eval("return ran..' '..x..' '..written"), "1 7 1");
    EXPECT_EQ(read_bytes(dir / "out.bin"), "x=7");
    // A chunk that kills the buffer it runs from: it runs from a copy.
    EXPECT_EQ(
        eval("local code = 'td_utils.buffer_kill(buf) y = 1' buf = td_utils.buffer_create(#code) "
             "td_utils.buffer_write_string(buf, 0, code, #code) return td_utils.exe_from_buffer(buf, #code)"),
        "1");
    // The assignment follows the kill inside the chunk, so y shows that the rest of it still ran.
    // buf had to be a global, because a chunk loaded from a buffer cannot see the caller's locals.
    EXPECT_EQ(eval("return y"), "1");
}

TEST_F(DataEntriesTest, ZipAndFileBuffersFromScripts) {
    write_bytes(dir / "a.txt", "hello");
    int status = 0;
    // The zip tool builds the archive, so the reader is tested against a file that the engine did
    // not write itself.
    shell("cd " + shell_path(dir) + " && zip -q e.zip a.txt", &status);
    ASSERT_EQ(status, 0);
    // The size returned by the create call is passed on as the read's maximum, so "hello5"
    // confirms both the contents and the count.
    EXPECT_EQ(eval("local b, n = td_utils.zip_buffer_create(" + lua_at("e.zip") +
                   ", 'a.txt') local s = td_utils.buffer_read_string(b, 0, n) td_utils.zip_buffer_kill(b) "
                   "return s..n"),
              "hello5");
    // Offset 4 is the last byte of "hello", the letter o, which is 111.
    EXPECT_EQ(
        eval("local b, n = td_utils.file_buffer_create(" + lua_at("a.txt") +
             ") local v = td_utils.buffer_read_byte(b, 4) td_utils.file_buffer_kill(b) return v..' '..n"),
        "111 5");
    // The archive exists but the entry does not: the script gets a null pointer and size 0, with
    // nothing to kill.
    EXPECT_EQ(eval("local b, n = td_utils.zip_buffer_create(" + lua_at("e.zip") +
                   ", 'missing') return tostring(is_null(b))..n"),
              "true0");
    // The two buffers were released by the kill functions of their own kinds, and the failed
    // create listed nothing.
    EXPECT_TRUE(kernel().data_buffers.empty());
}

}  // namespace
