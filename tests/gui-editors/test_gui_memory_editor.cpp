// Memory editors: ids checked on every call, sizes refused before anything is allocated, data from
// textures, files and data buffers, the file round trip, and a byte edited in the drawn grid.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/window3d.h"
#include "gui-images-fonts/gui_draw_fixture.h"
#include "gui/gui_driver.h"
#include "tdc/imgui_editors.h"
#include "tdc/texture.h"
#include "tdn/data_buffers.h"
#include "tdn/imgui_editors.h"

namespace gui_draw_test {
namespace {

namespace fs = std::filesystem;

class GuiMemoryEditor : public GuiDrawTest {
protected:
    void SetUp() override {
        GuiDrawTest::SetUp();
        dir_ = fs::temp_directory_path() / ("tdn_memory_editor_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        tdc::imgui::editors_free_all();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        GuiDrawTest::TearDown();
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    static std::vector<tdc::u8> bytes_of(int id) {
        std::vector<tdc::u8> out(static_cast<size_t>(tdc::imgui::memory_editor_get_data_size(id)));
        EXPECT_TRUE(tdc::imgui::memory_editor_get_data(id, out.data(), out.size()));
        return out;
    }
    int integer(const std::string& code) { return std::stoi(values(code)); }

    fs::path dir_;
};

TEST_F(GuiMemoryEditor, EdgeCasesOfCreateValuesAndFiles) {
    ASSERT_NE(create(), 0u);
    // Created without a size: an editor of 0 bytes, which writes no file.
    const int empty = integer("return td_imgui.memory_editor_create()");
    ASSERT_GT(empty, 0);
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(empty), 0u);
    EXPECT_FALSE(tdn_imgui_memory_editor_write_data_to_file(empty, path("empty.bin").c_str()));
    lua.run("td_imgui.memory_editor_write_data_to_file(" + std::to_string(empty) + ", '" + path("empty.bin") +
            "')");
    EXPECT_FALSE(fs::exists(path("empty.bin")));
    // The value's low 8 bits; an offset past the size changes nothing.
    const int id = integer(
        "local id = td_imgui.memory_editor_create(16) "
        "td_imgui.memory_editor_set_value_1u8(id, 10, 300) "
        "td_imgui.memory_editor_set_value_1u8(id, 16, 7) return id");
    std::vector<tdc::u8> expected(16, 0);
    expected[10] = 44;
    EXPECT_EQ(bytes_of(id), expected);
    EXPECT_TRUE(traced("offset 16 of a buffer of 16 bytes"));
    // A missing file leaves the data as it was.
    EXPECT_FALSE(tdn_imgui_memory_editor_read_data_from_file(id, path("missing.bin").c_str()));
    EXPECT_EQ(bytes_of(id), expected);
    // Resizing keeps the first bytes and fills the new ones with 0.
    EXPECT_TRUE(tdn_imgui_memory_editor_resize(id, 12));
    EXPECT_TRUE(tdn_imgui_memory_editor_resize(id, 20));
    expected.resize(12);
    expected.resize(20, 0);
    EXPECT_EQ(bytes_of(id), expected);
    int none = 5;
    EXPECT_FALSE(tdn_imgui_memory_editor_create(4, nullptr));
    EXPECT_TRUE(tdn_imgui_memory_editor_create(4, &none));
    EXPECT_GT(none, id);
}

TEST_F(GuiMemoryEditor, UnboundedSizesAreRefusedBeforeAnythingIsAllocated) {
    ASSERT_NE(create(), 0u);
    EXPECT_EQ(values("return td_imgui.memory_editor_create(-1)"), "0");
    EXPECT_TRUE(traced("a memory editor holds at most 268435456"));
    EXPECT_EQ(values("return td_imgui.memory_editor_create(268435457)"), "0");
    const int id = integer("return td_imgui.memory_editor_create(8)");
    lua.run("td_imgui.memory_editor_resize(" + std::to_string(id) + ", 1 << 40)");
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 8u);
    // A file past the cap is refused by its size, before it is read: a sparse file of 4 GiB.
    const std::string big = path("big.bin");
    { std::ofstream f(big, std::ios::binary); }
    fs::resize_file(big, tdc::u64{4} << 30);
    tdn::failure_traces_reset();
    EXPECT_FALSE(tdn_imgui_memory_editor_read_data_from_file(id, big.c_str()));
    EXPECT_TRUE(traced("holds 4294967296 bytes"));
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 8u);
}

TEST_F(GuiMemoryEditor, KilledAndForgedIdsFindNothing) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    const int id = integer("return td_imgui.memory_editor_create(4)");
    const int next =
        integer("local id = td_imgui.memory_editor_create(4) td_imgui.memory_editor_kill(id) return id");
    EXPECT_EQ(next, id + 1);
    lua.run("td_imgui.memory_editor_kill(" + std::to_string(id) + ")");
    for (int gone : {id, next, 999, -1, 0}) {
        SCOPED_TRACE(gone);
        tdn::failure_traces_reset();
        const std::string g = std::to_string(gone);
        frame("td_imgui.memory_editor_draw_contents(" + g + ") td_imgui.memory_editor_draw_window(" + g +
              ", 'm') td_imgui.memory_editor_set_value_1u8(" + g + ", 0, 1) td_imgui.memory_editor_resize(" +
              g + ", 8) td_imgui.memory_editor_kill(" + g + ")");
        EXPECT_TRUE(traced("memory editor " + g + " is none"));
        EXPECT_FALSE(tdn_imgui_memory_editor_set_data(gone, nullptr, 0));
        EXPECT_FALSE(tdn_imgui_memory_editor_write_data_to_buffer(gone, nullptr, 0));
    }
    // A new editor takes a new id, never a killed one.
    EXPECT_EQ(integer("return td_imgui.memory_editor_create(1)"), next + 1);
}

TEST_F(GuiMemoryEditor, TexturesGiveTheirCpuImageAndNothingPastIt) {
    const tdc::u32 w = create();
    ASSERT_NE(w, 0u);
    const int id = integer("return td_imgui.memory_editor_create()");
    const int rgba8 = integer("return td_texture.create_2d(256, 128, 2)");
    const int rgba32f = integer("return td_texture.create_2d(256, 128, 4)");
    const int mesh = integer("return td_mesh.create_sphere(1, 4, 4)");
    ASSERT_GT(rgba8, 0);
    ASSERT_GT(rgba32f, 0);
    EXPECT_TRUE(tdn_imgui_memory_editor_set_data_from_texture(id, rgba8));
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 131072u);
    auto* f = static_cast<tdc::Texture*>(
        tdn::window3d_node(w, static_cast<tdc::u32>(rgba32f), tdc::NODE_TYPE_TEXTURE));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->get_float_pixels(), nullptr);
    const_cast<float*>(f->get_float_pixels())[3] = 0.5f;
    EXPECT_TRUE(tdn_imgui_memory_editor_set_data_from_texture(id, rgba32f));
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 524288u);
    const std::vector<tdc::u8> floats = bytes_of(id);
    float alpha = 0.0f;
    std::memcpy(&alpha, floats.data() + 12, sizeof(alpha));
    EXPECT_EQ(alpha, 0.5f);
    // A mesh, an id the window does not hold, and a texture whose image was freed after upload.
    EXPECT_FALSE(tdn_imgui_memory_editor_set_data_from_texture(id, mesh));
    EXPECT_FALSE(tdn_imgui_memory_editor_set_data_from_texture(id, 424242));
    auto* t = static_cast<tdc::Texture*>(
        tdn::window3d_node(w, static_cast<tdc::u32>(rgba8), tdc::NODE_TYPE_TEXTURE));
    ASSERT_NE(t, nullptr);
    // An image that holds fewer bytes than its size says, then one freed after upload.
    t->set_rgba8_image(256, 128, std::vector<tdc::u8>(1000, 7));
    EXPECT_FALSE(tdn_imgui_memory_editor_set_data_from_texture(id, rgba8));
    t->free_image();
    EXPECT_FALSE(tdn_imgui_memory_editor_set_data_from_texture(id, rgba8));
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 524288u);
}

TEST_F(GuiMemoryEditor, AFileRoundTripGivesTheSameBytes) {
    ASSERT_NE(create(), 0u);
    const std::string source = path("source.bin");
    {
        std::ofstream f(source, std::ios::binary);
        for (int i = 0; i < 1000; ++i) f.put(static_cast<char>(i * 7 + 3));
    }
    const std::string copy = path("copy.bin");
    const int id = integer(
        "local id = td_imgui.memory_editor_create() td_imgui.memory_editor_read_data_from_file(id, '" +
        source + "') td_imgui.memory_editor_write_data_to_file(id, '" + copy + "') return id");
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 1000u);
    EXPECT_EQ(std::system(("cmp -s '" + source + "' '" + copy + "'").c_str()), 0);
}

TEST_F(GuiMemoryEditor, BufferPairsAreCheckedAgainstTheLiveDataBuffers) {
    ASSERT_NE(create(), 0u);
    unsigned char* buffer = tdn_utils_buffer_create(16);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 16; ++i) buffer[i] = static_cast<unsigned char>(0xa0 + i);
    lua_pushlightuserdata(lua.get(), buffer);
    lua_setglobal(lua.get(), "buf");
    lua_pushlightuserdata(lua.get(), buffer + 4);
    lua_setglobal(lua.get(), "inside");
    const int id = integer("return td_imgui.memory_editor_create(2)");
    const std::string e = std::to_string(id);
    const std::vector<tdc::u8> two(2, 0);
    struct Case {
        const char* what;
        std::string call;
        const char* trace;
    };
    const Case refused[] = {
        {"a size past the buffer", "td_imgui.memory_editor_read_data_from_buffer(" + e + ", buf, 17)", "buf"},
        {"an address inside with a size past the end",
         "td_imgui.memory_editor_read_data_from_buffer(" + e + ", inside, 13)", ""},
        {"an integer", "td_imgui.memory_editor_read_data_from_buffer(" + e + ", 12345, 4)", ""},
        {"a Lua string", "td_imgui.memory_editor_read_data_from_buffer(" + e + ", 'abcdefgh', 4)", ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        tdn::failure_traces_reset();
        ASSERT_EQ(lua.run(c.call), "");
        EXPECT_TRUE(traced("td_imgui.memory_editor_read_data_from_buffer"));
        EXPECT_EQ(bytes_of(id), two);
    }
    // An address inside with a size that stays inside.
    ASSERT_EQ(lua.run("td_imgui.memory_editor_read_data_from_buffer(" + e + ", inside, 12)"), "");
    std::vector<tdc::u8> tail(buffer + 4, buffer + 16);
    EXPECT_EQ(bytes_of(id), tail);
    // Written back at most the size asked into the buffer; past it refused.
    ASSERT_EQ(lua.run("td_imgui.memory_editor_set_value_1u8(" + e +
                      ", 0, 1) "
                      "td_imgui.memory_editor_write_data_to_buffer(" +
                      e + ", buf, 3)"),
              "");
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 0xa6);
    EXPECT_EQ(buffer[3], 0xa3);
    // Past the buffer's end: nothing is written.
    ASSERT_TRUE(tdn_imgui_memory_editor_resize(id, 20));
    tdn::failure_traces_reset();
    ASSERT_EQ(lua.run("td_imgui.memory_editor_write_data_to_buffer(" + e + ", inside, 13)"), "");
    EXPECT_TRUE(traced("td_imgui.memory_editor_write_data_to_buffer"));
    EXPECT_EQ(buffer[4], 0xa4);
    // A killed buffer is no longer one.
    ASSERT_TRUE(tdn_utils_buffer_kill(buffer));
    tdn::failure_traces_reset();
    ASSERT_EQ(lua.run("td_imgui.memory_editor_read_data_from_buffer(" + e + ", buf, 4)"), "");
    EXPECT_TRUE(traced("td_imgui.memory_editor_read_data_from_buffer"));
    EXPECT_EQ(tdc::imgui::memory_editor_get_data_size(id), 20u);
}

TEST_F(GuiMemoryEditor, AClickOnAByteAndTwoHexDigitsChangeIt) {
    const tdc::u32 window = create();
    ASSERT_NE(window, 0u);
    lua.run("td_imgui.init()");
    const int id = integer("return td_imgui.memory_editor_create(40)");
    const std::string draw = "td_imgui.memory_editor_draw_contents(" + std::to_string(id) + ")";
    // The grid starts at the window's padding (8): the address takes 10 characters of 7 pixels,
    // each byte 3. Byte 18 is the third of the second row.
    const int x = 8 + 70 + 2 * 21 + 5, y = 8 + 13 + 4;
    frame(draw, "", x, y, false);
    frame(draw, "", x, y, true);
    frame(draw, "", x, y, false);
    tdc::imgui::add_input_char('4');
    tdc::imgui::add_input_char('b');
    frame(draw, "", x, y, false);
    frame(draw, "", x, y, false);
    std::vector<tdc::u8> expected(40, 0);
    expected[18] = 0x4b;
    EXPECT_EQ(bytes_of(id), expected);
    // The grid draws only its visible rows: a 64 MiB editor's frame holds about as many vertices
    // as one of 4 KiB.
    const int small = integer("return td_imgui.memory_editor_create(4096)");
    const int large = integer("return td_imgui.memory_editor_create(64 * 1024 * 1024)");
    frame("td_imgui.memory_editor_draw_contents(" + std::to_string(small) + ")");
    const size_t small_vertices = gui_test::vertex_count(drawn(window));
    frame("td_imgui.memory_editor_draw_contents(" + std::to_string(large) + ")");
    EXPECT_LT(gui_test::vertex_count(drawn(window)), small_vertices * 3 / 2);
}

}  // namespace
}  // namespace gui_draw_test
