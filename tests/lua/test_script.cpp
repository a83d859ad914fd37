// The script record: defaults, text setters, carriage-return rules, reloads and deep copies.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tdn/script.h"

namespace {

// The tests drive tdn::Script records directly and compile or run no script. A test fills a record
// through its setters, its public fields or update_from_file(), then reads it back through the
// getters, the fields and source_of(). Where a file is needed, write_file() puts exact bytes at a
// temp_path() name, the record loads them, and the test removes the file at its end. Sources are
// compared by their stored length, so zero bytes inside a text count too.
std::string temp_path(const std::string& name) {
    return std::string(TDN_TEST_BINARY_DIR) + "/script_" + name;
}

// Binary mode keeps "\r\n" as two bytes on every platform, which the carriage-return cases depend
// on. A failed ASSERT leaves only this helper, so the calling test goes on without its file.
void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Builds the text from source_code_len, so a zero byte does not end it. A null source also gives
// "", so a test that must tell null from empty asks the getter.
std::string source_of(const tdn::Script& s) {
    return s.source_code ? std::string(s.source_code, s.source_code_len) : std::string();
}

TEST(Script, NewRecordHasItsDefaults) {
    tdn::Script s;
    EXPECT_EQ(s.get_run_mode(), tdn::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_EQ(s.get_language(), tdn::SCRIPT_LANGUAGE_LUA);
    EXPECT_EQ(s.get_name(), nullptr);
    EXPECT_EQ(s.get_filename(), nullptr);
    EXPECT_EQ(s.get_zip_filename(), nullptr);
    EXPECT_EQ(s.get_source_code(), nullptr);
    EXPECT_EQ(s.get_source_code_len(), 0u);
    EXPECT_EQ(s.get_error_msg(), nullptr);
    for (char c : s.window3d_name) EXPECT_EQ(c, 0);
    EXPECT_FLOAT_EQ(s.live_coding_interval, 0.2f);
    EXPECT_EQ(s.live_coding, 0);
    EXPECT_EQ(s.compiled, 0);
    EXPECT_EQ(s.error_count, 0);
    EXPECT_EQ(s.lua_state, nullptr);
    EXPECT_TRUE(s.init());
}

// Member pointers let one loop hold four setters to the same rule. set_error_msg() is not in the
// table because an empty text clears it instead.
TEST(Script, NullOrEmptyTextsLeaveTheOldValue) {
    using Set = void (tdn::Script::*)(const char*);
    using Get = const char* (tdn::Script::*)() const;
    struct Case {
        Set set;
        Get get;
    };
    const Case cases[] = {
        {&tdn::Script::set_name, &tdn::Script::get_name},
        {&tdn::Script::set_filename, &tdn::Script::get_filename},
        {&tdn::Script::set_zip_filename, &tdn::Script::get_zip_filename},
        {&tdn::Script::set_source_code, &tdn::Script::get_source_code},
    };
    for (const Case& c : cases) {
        tdn::Script s;
        (s.*c.set)("first");
        (s.*c.set)(nullptr);
        (s.*c.set)("");
        ASSERT_NE((s.*c.get)(), nullptr);
        EXPECT_STREQ((s.*c.get)(), "first");
    }
}

TEST(Script, SourceIsFollowedByTwoZerosAndLeavesCompiledAlone) {
    tdn::Script s;
    s.compiled = 1;
    s.set_source_code("abc");
    EXPECT_EQ(s.get_source_code_len(), 3u);
    // Five bytes are compared: the three letters and both zeros. The length stays 3, so the zeros
    // are not part of the source.
    EXPECT_EQ(std::memcmp(s.get_source_code(), "abc\0\0", 5), 0);
    // Setting a source does not ask for a new compile; update() does, by putting compiled back to
    // 0.
    EXPECT_EQ(s.compiled, 1);
}

TEST(Script, WindowNameKeepsItsFirst255Characters) {
    tdn::Script s;
    s.set_window3d_name(std::string(300, 'w').c_str());
    EXPECT_EQ(std::string(s.get_window3d_name()), std::string(255, 'w'));
    s.set_window3d_name(nullptr);
    // Null leaves the name as it was, so the 255 characters kept from the 300 are still there.
    EXPECT_EQ(std::strlen(s.get_window3d_name()), 255u);
    s.set_window3d_name("main");
    EXPECT_STREQ(s.get_window3d_name(), "main");
    // "main" fills bytes 0 to 3 and its end is byte 4. A zero in byte 5, which held a 'w' before,
    // shows that more than the terminator was written over the longer name.
    EXPECT_EQ(s.window3d_name[5], 0);
}

TEST(Script, ErrorMessageIsACopyOrNone) {
    tdn::Script s;
    std::string text = "boom";
    s.set_error_msg(text.c_str());
    // Changing the caller's buffer after the call shows that the record holds its own copy.
    text[0] = 'x';
    EXPECT_STREQ(s.get_error_msg(), "boom");
    s.set_error_msg("");
    EXPECT_EQ(s.get_error_msg(), nullptr);
    s.set_error_msg("again");
    s.set_error_msg(nullptr);
    EXPECT_EQ(s.get_error_msg(), nullptr);
}

// Carriage returns become spaces; a backslash before one moves right. Lengths never change.
TEST(Script, CarriageReturnRules) {
    struct Case {
        std::string file;
        std::string loaded;
    };
    // In the second case the bytes x, backslash, CR, LF, y become x, space, backslash, LF, y:
    // still five bytes, with the backslash now directly before the line feed. Two returns in a row
    // give two spaces.
    const Case cases[] = {
        {std::string("a\r\nb"), std::string("a \nb")},
        {std::string("x\\\r\ny"), std::string("x \\\ny")},
        {std::string("\rfirst"), std::string(" first")},
        {std::string("\\\r"), std::string(" \\")},
        {std::string("a\r\r\n"), std::string("a  \n")},
        {std::string("no returns\n"), std::string("no returns\n")},
        // The rules stop at the first zero byte; the bytes after it are kept and counted.
        {std::string("a\0\r", 3), std::string("a\0\r", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = temp_path("crlf.lua");
        write_file(path, c.file);
        tdn::Script s;
        ASSERT_TRUE(s.update_from_file(path.c_str()));
        EXPECT_EQ(s.get_source_code_len(), c.file.size());
        EXPECT_EQ(source_of(s), c.loaded);
        EXPECT_EQ(s.get_source_code()[c.file.size()], 0);

        std::string text = c.file;
        // The same rules are applied in place. The function gets no length, only a pointer, so a
        // zero byte is the one end it can see.
        tdn::Script::cleanup_crlf(text.data());
        EXPECT_EQ(text, c.loaded);
        std::remove(path.c_str());
    }
    tdn::Script::cleanup_crlf(nullptr);
}

TEST(Script, FailedReloadKeepsTheOldSource) {
    const std::string empty = temp_path("empty.lua");
    write_file(empty, "");
    struct Case {
        const char* what;
        const char* path;
        const char* filename;
    };
    // The third case passes no path, so the record's own file name is tried. In the fourth,
    // set_filename(nullptr) changes nothing and the record has no name to fall back on. An empty
    // file counts as a failed load, not as an empty source.
    const Case cases[] = {
        {"empty file", empty.c_str(), nullptr},
        {"missing file", "/nonexistent/dir/none.lua", nullptr},
        {"missing file named by the record", nullptr, "/nonexistent/dir/none.lua"},
        {"no path and no file name", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdn::Script s;
        s.set_source_code("keep = 1");
        s.set_filename(c.filename);
        EXPECT_FALSE(s.update_from_file(c.path));
        EXPECT_EQ(source_of(s), "keep = 1");
    }
    std::remove(empty.c_str());
}

TEST(Script, ReloadReadsTheRecordsOwnFileAndLeavesTheFlags) {
    const std::string path = temp_path("own.lua");
    write_file(path, "x = 2");
    tdn::Script s;
    s.set_filename(path.c_str());
    s.compiled = 1;
    s.errors_state = 1;
    // A null path means the record's own file name. The load replaces only the text here: compiled
    // stays 1, so a caller that wants the new source compiled has to clear the flag itself.
    ASSERT_TRUE(s.update_from_file(nullptr));
    EXPECT_EQ(source_of(s), "x = 2");
    EXPECT_EQ(s.compiled, 1);
    EXPECT_EQ(s.errors_state, 1);
    std::remove(path.c_str());
}

TEST(Script, UpdateTakesTheOtherSourceAndAsksForACompile) {
    tdn::Script s;
    s.set_name("mine");
    s.set_source_code("old");
    s.compiled = 1;
    s.errors_state = 1;
    s.error_count = 3;
    s.set_error_msg("kept");

    // set_source_code("") is ignored, so both records have a null source. All three refused
    // updates must leave the text and the compiled flag alone.
    tdn::Script none, empty;
    empty.set_source_code("");
    EXPECT_FALSE(s.update(nullptr));
    EXPECT_FALSE(s.update(&none));
    EXPECT_FALSE(s.update(&empty));
    EXPECT_EQ(source_of(s), "old");
    EXPECT_EQ(s.compiled, 1);

    tdn::Script other;
    other.set_name("theirs");
    other.set_source_code("new text");
    ASSERT_TRUE(s.update(&other));
    EXPECT_EQ(source_of(s), "new text");
    // Different pointers show that the text was copied, so the other record can go away first.
    EXPECT_NE(s.get_source_code(), other.get_source_code());
    EXPECT_EQ(s.compiled, 0);
    EXPECT_EQ(s.errors_state, 0);
    // Only the flags that hold back a compile are reset; the error count, the message and the name
    // outlive the update.
    EXPECT_EQ(s.error_count, 3);
    EXPECT_STREQ(s.get_error_msg(), "kept");
    EXPECT_STREQ(s.get_name(), "mine");
}

// Copies own their texts: each record can be cleaned up or destroyed on its own.
TEST(Script, CopiesAreDeep) {
    const std::string path = temp_path("copy.lua");
    // The zero byte in the middle shows whether copies go by source_code_len: a copy made with
    // string functions would end after "a".
    write_file(path, std::string("a\0b", 3));
    auto original = std::make_unique<tdn::Script>();
    original->set_name("n");
    original->set_filename("f");
    original->set_zip_filename("z");
    original->set_error_msg("e");
    original->set_window3d_name("w");
    original->run_mode = tdn::SCRIPT_RUN_MODE_FRAME;
    original->error_count = 2;
    ASSERT_TRUE(original->update_from_file(path.c_str()));

    tdn::Script copy(*original);
    tdn::Script assigned;
    // Gives the target a text of its own, so the assignment has to replace one and not just fill
    // an empty record.
    assigned.set_name("replaced");
    assigned = *original;
    for (const tdn::Script* s : {&copy, &assigned}) {
        EXPECT_NE(s->name, original->name);
        EXPECT_NE(s->source_code, original->source_code);
    }
    // The original goes before the copies are read. A pointer shared with it would now dangle.
    original.reset();

    for (const tdn::Script* s : {&copy, &assigned}) {
        EXPECT_STREQ(s->get_name(), "n");
        EXPECT_STREQ(s->get_filename(), "f");
        EXPECT_STREQ(s->get_zip_filename(), "z");
        EXPECT_STREQ(s->get_error_msg(), "e");
        EXPECT_STREQ(s->get_window3d_name(), "w");
        EXPECT_EQ(s->run_mode, tdn::SCRIPT_RUN_MODE_FRAME);
        EXPECT_EQ(s->error_count, 2);
        EXPECT_EQ(source_of(*s), std::string("a\0b", 3));
    }
    // Self-assignment must not release the texts before it has copied them.
    tdn::Script& self = assigned;
    assigned = self;
    EXPECT_STREQ(assigned.get_name(), "n");
    EXPECT_TRUE(copy.cleanup());
    EXPECT_EQ(copy.get_name(), nullptr);
    EXPECT_EQ(copy.get_source_code_len(), 0u);
    std::remove(path.c_str());
}

}  // namespace
