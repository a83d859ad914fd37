// td_imagemagick against the recording fake: its defaults without a plugin, the arguments its file
// entries hand the slots, the EXIF entries' three uses, the label after the dump marker, and the
// bounds of the buffer creator's userdata.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "fakes/null_window.h"
#include "lua-libs/lua_results.h"
#include "magick_fixture.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using magick_test::FakeTest;

using LuaTest = tdn::test::WithLua<FakeTest>;

// Each entry still pushes its full number of results, such as two integers and a string for the
// ping, so a script can unpack them without asking first. The load counter shows that no entry
// tried to load a plugin.
TEST_F(LuaTest, WithoutAPluginEntriesPushTheirDefaults) {
    ASSERT_TRUE(engine.register_plugin_filename("ImageMagick", ""));
    EXPECT_EQ(results("td_imagemagick.file_ping('a.png')"), "integer:0 integer:0 string:");
    EXPECT_EQ(results("td_imagemagick.file_exif_get_property('a.jpg', 0)"), "string: string:");
    EXPECT_EQ(results("td_imagemagick.file_exif_get_num_properties('a.jpg')"), "integer:0");
    EXPECT_EQ(results("td_imagemagick.file_resize('a.png', 'b.png', 1, 1)"), "integer:0");
    EXPECT_EQ(results("td_imagemagick.texture_create_from_file('a.png', 0, 0, 0, 0)"), "integer:0");
    EXPECT_EQ(results("td_imagemagick.texture_cleanup(1)"), "");
    EXPECT_EQ(loads, 0);
}

TEST_F(LuaTest, FileEntriesHandTheirArgumentsToTheSlots) {
    script.answer("file_resize", {1});
    // Lua numbers are cut to whole pixels, not rounded: 20.7 arrives as 20. The omitted filter
    // arrives as null.
    EXPECT_EQ(results("td_imagemagick.file_resize('a.png', 'b.png', 20.7, 10.2)"), "integer:1");
    EXPECT_EQ(last_call(), "file_resize \"a.png\" \"b.png\" 20 10 null");
    script.answer("file_chop", {1});
    // Offsets are signed and keep their -1, while the same -1 as a size wraps to the largest
    // unsigned 64-bit value.
    EXPECT_EQ(results("td_imagemagick.file_chop('a.png', 'b.png', -1, 2, -1, 0)"), "integer:1");
    EXPECT_EQ(last_call(), "file_chop \"a.png\" \"b.png\" -1 2 18446744073709551615 0");
    script.answer("file_exif_info", {1});
    // The fake writes 3 through the count pointer, and that becomes the pushed integer. The
    // recorded index 4294967295 is the 32-bit value with all bits set, which asks for all
    // properties.
    script.outputs("file_exif_info", {3});
    EXPECT_EQ(results("td_imagemagick.file_exif_get_num_properties('a.jpg')"), "integer:3");
    EXPECT_EQ(last_call(), "file_exif_info \"a.jpg\" {0} 4294967295 null null null null false");
    EXPECT_EQ(results("td_imagemagick.file_exif_to_log('a.jpg')"), "");
    EXPECT_EQ(last_call(), "file_exif_info \"a.jpg\" null 4294967295 null null null null true");
    // The slot gets two empty buffers instead of nulls. The fake writes neither, so both strings
    // come back empty.
    EXPECT_EQ(results("td_imagemagick.file_exif_get_property('a.jpg', 7)"), "string: string:");
    EXPECT_EQ(last_call(), "file_exif_info \"a.jpg\" null 7 \"\" \"\" null null false");
}

TEST_F(LuaTest, TheLabelWorksAfterTheDumpMarker) {
    test_fakes::add_null_window(*tdn::engine_kernel());
    script.answer("texture_read", {1});
    script.answer("texture_label", {1});
    const std::string id = results("td_imagemagick.texture_create_from_file('a.png', 0, 0, 0, 0)");
    // Results read as a type, a colon and a value. The prefix checked here is 8 characters long,
    // which is why substr(8) below yields the bare id.
    ASSERT_EQ(id.rfind("integer:", 0), 0u);
    ASSERT_NE(id, "integer:0");
    EXPECT_EQ(results("td_imagemagick.texture_label(" + id.substr(8) + ", 'hello')"), "integer:1");
    EXPECT_EQ(last_call().rfind("texture_label ", 0), 0u);
}

// A size past a full userdata's block reads nothing and pushes 0.
TEST_F(LuaTest, TheBufferCreatorReadsNoFurtherThanTheUserdata) {
    test_fakes::add_null_window(*tdn::engine_kernel());
    script.answer("texture_read_from_buffer", {1});
    EXPECT_EQ(results("td_imagemagick.texture_create_from_buffer(nil, 16, 0, 0, 0, 0)"), "integer:0");
    // The block holds exactly 8 bytes. Storing it in a global keeps it from being collected
    // between the calls that follow.
    lua_newuserdatauv(state.get(), 8, 0);
    lua_setglobal(state.get(), "block");
    EXPECT_EQ(results("td_imagemagick.texture_create_from_buffer(block, 9, 0, 0, 0, 0)"), "integer:0");
    // Counts recorded calls that start with the slot's name; each comparison adds 0 or 1. It is a
    // lambda because the journal is examined twice.
    auto decodes = [&] {
        size_t n = 0;
        for (const std::string& c : calls()) n += c.rfind("texture_read_from_buffer", 0) == 0;
        return n;
    };
    EXPECT_EQ(decodes(), 0u) << ::testing::PrintToString(calls());
    // A size equal to the block is still allowed, so 8 succeeds where 9 failed, and it decodes
    // exactly once.
    const std::string made = results("td_imagemagick.texture_create_from_buffer(block, 8, 0, 0, 0, 0)");
    EXPECT_NE(made, "integer:0");
    EXPECT_EQ(decodes(), 1u);
}

}  // namespace
