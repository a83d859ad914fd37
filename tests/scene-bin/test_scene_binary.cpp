// Binary scene files: the image layout read back by a reader of this test's own, round trips of
// every record kind and field, masking, refusal of truncated and corrupted images with nothing
// registered, and export failures of the file layer.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "os/files.h"
#include "scripting/scene_binary.h"
#include "tdc/log.h"
#include "tdn/app_engine.h"
#include "tdn/script.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<tdn::u8>;
using tdn::u32;
using tdn::u64;
using tdn::u8;

// Collects log lines for as long as it lives, so a test can check which message a failure
// produced. The listener captures this, so the object has to stay at one address until its
// destructor removes the listener; the tests use it as a plain local.
class TraceCapture {
public:
    TraceCapture() {
        handle_ = tdc::LogMgr::get().add_listener(
            [this](tdc::LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    ~TraceCapture() { tdc::LogMgr::get().remove_listener(handle_); }
    // Substring search over the collected lines. The log level is dropped on capture, so a match
    // says nothing about severity.
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int handle_;
};

// Little-endian fields read straight from the bytes.
u32 le32(const Bytes& b, size_t at) {
    // Each byte is widened to u32 before its shift. A plain u8 would promote to signed int, and
    // shifting a byte of 0x80 or more by 24 would reach the sign bit. The bytes B8 00 00 00 give
    // 184.
    return u32{b[at]} | u32{b[at + 1]} << 8 | u32{b[at + 2]} << 16 | u32{b[at + 3]} << 24;
}
tdn::i32 le_i32(const Bytes& b, size_t at) { return static_cast<tdn::i32>(le32(b, at)); }
float le_f32(const Bytes& b, size_t at) {
    const u32 bits = le32(b, at);
    float f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules, which a
    // pointer cast would.
    std::memcpy(&f, &bits, 4);
    return f;
}
// Overwrites four bytes in place and never grows the buffer, so at + 4 must not exceed its size.
// 184 is stored as B8 00 00 00.
void put32(Bytes& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}
std::string field_text(const Bytes& b, size_t at, size_t size) {
    std::string s(reinterpret_cast<const char*>(b.data() + at), size);
    // Cuts at the first zero byte. With no zero in the field, find returns npos and substr keeps
    // the full width, so a field filled to its last byte reads correctly.
    return s.substr(0, s.find('\0'));
}
bool all_zero(const Bytes& b, size_t at, size_t size) {
    for (size_t i = at; i < at + size; ++i)
        if (b[i] != 0) return false;
    return true;
}

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector instead of an error, so callers notice it
    // through the size or content they compare.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void write_file(const fs::path& path, const Bytes& bytes) {
    // Opening for output truncates whatever the file held, which lets tests reuse one path for
    // several contents.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An image assembled by hand: the header, then records appended one by one.
struct ImageBuilder {
    // Magic, version 1 as a 32-bit field, then a payload size that stays zero until done() fills
    // it in.
    Bytes bytes{'T', 'D', 'N', 'B', 1, 0, 0, 0, 0, 0, 0, 0};
    // Appends a 72-byte head (64 bytes of name, the data size at 64, the kind at 68) and then the
    // data as given. Nothing checks that the data suits the kind, which is what lets tests build
    // foreign or faulty records. A name of 64 characters or more fills its field without a
    // terminator.
    ImageBuilder& record(const std::string& name, u32 kind, const Bytes& data) {
        Bytes head(72, 0);
        std::memcpy(head.data(), name.data(), std::min<size_t>(name.size(), 64));
        put32(head, 64, static_cast<u32>(data.size()));
        put32(head, 68, kind);
        bytes.insert(bytes.end(), head.begin(), head.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    Bytes done() {
        // The payload is everything after the 12-byte header, so its size is known only once the
        // last record is in. An image with no records gets 0.
        put32(bytes, 8, static_cast<u32>(bytes.size() - 12));
        return bytes;
    }
};
// Data of a script record: a 4-byte source length, one byte each for language and run mode, two
// zero bytes, then the source without a terminator. The five characters of "x = 1" make 13 bytes.
Bytes script_data(const std::string& source, u8 language, u8 run_mode) {
    Bytes d(8, 0);
    put32(d, 0, static_cast<u32>(source.size()));
    d[4] = language;
    d[5] = run_mode;
    d.insert(d.end(), source.begin(), source.end());
    return d;
}

// Sums the lists of every kind, so a record registered under a kind the test does not name still
// shows up in the count.
size_t record_count(tdn::Scene3d& scene) {
    size_t n = 0;
    for (const auto& list : scene.registry->kinds) n += list.size();
    return n;
}

// Picks the list by the record type's own kKind and returns null when the index is past its end.
// Tests that dereference the result depend on the record being there, which is why the larger ones
// assert the list sizes first.
template <class Record>
Record* nth(tdn::Scene3d& scene, size_t index = 0) {
    auto& list = scene.registry->list(Record::kKind);
    return index < list.size() ? tdn::record_cast<Record>(list[index]) : nullptr;
}

tdn::WindowRecord* add_window(tdn::Scene3d& scene) {
    auto* w = new tdn::WindowRecord;
    // The record is handed to the registry before its fields are set; callers fill it in through
    // the returned pointer, and nothing here deletes it.
    tdn::scene_registry_add(scene.registry.get(), w);
    return w;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own engine,
// an empty scene and an empty directory.
class SceneBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        // The process id and test name keep tests that run in parallel processes out of each
        // other's files. Anything left under the same name is removed before the directory is
        // created.
        dir =
            fs::path(TDN_TEST_BINARY_DIR) / ("scene_bin_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The failure setting lives outside the fixture, so a test that ended while it was on
        // would otherwise make file writes fail in the tests after it.
        os::set_failing_file_write_steps(0);
        engine.cleanup();
        fs::remove_all(dir);
    }
    tdn::Kernel* kernel() { return tdn::engine_kernel(); }
    // Looks the scene up through the kernel on each call. A reference kept across core3d_stop()
    // and core3d_start() would not follow the scene to its replacement.
    tdn::Scene3d& scene() { return *kernel()->scene; }

    // Every record kind with every stored field away from its default.
    void fill_scene(tdn::Scene3d& s) {
        tdn::WindowRecord* w = add_window(s);
        w->set_name("main");
        tdn::WindowSettings& ws = w->settings;
        ws.width = 1280;
        // Negative sizes and offsets show that these fields keep their sign through the image.
        ws.height = -720;
        ws.x_offset = 11;
        ws.y_offset = -12;
        ws.msaa = "MSAA 4X";
        ws.fullscreen = true;
        ws.color_bits = 24;
        ws.depth_bits = 16;
        ws.gpu_index = 3;
        ws.renderer_type = "Vulkan";
        ws.gl_version_major = 4;
        ws.gl_version_minor = 6;
        ws.resizable = false;
        ws.display_progress_bar = true;
        ws.gl_core_profile = true;
        ws.sw_renderer = true;
        // 0.25 is exact in binary floating point, so the round trip can be compared with plain
        // equality.
        ws.alpha = 0.25f;
        ws.style = 7;
        ws.render_timer_interval = 16;
        ws.separate_render_thread = false;
        ws.title = "demo title";
        // vsync and double_buffer are changed although the image has no place for them; the import
        // must bring them back as true.
        ws.vsync = false;
        ws.double_buffer = false;

        tdn::ScriptRecord* sc = tdn::create_script_record(kernel(), &s);
        sc->set_name("frame_script");
        sc->set_source_code("print('frame')\n");
        sc->get_script()->set_language(tdn::SCRIPT_LANGUAGE_WREN);
        sc->get_script()->set_run_mode(tdn::SCRIPT_RUN_MODE_FRAME);
        // Set here so that the round trip can show it returning as 0.
        sc->get_script()->live_coding = 1;
        // Not written: no source.
        tdn::create_script_record(kernel(), &s)->set_name("empty_script");

        tdn::GpuProgramRecord* stages = tdn::create_gpu_program_record(kernel(), &s);
        stages->set_name("stages");
        // The stage texts differ in content and mostly in length, so a wrong offset or a swapped
        // stage shows up as the wrong string.
        const char* sources[6] = {"vs();", "ps!", "gs..", "tcs", "tes tes", "cs"};
        for (u32 i = 0; i < 6; ++i) stages->set_shader_source(sources[i], std::strlen(sources[i]), i);
        tdn::GpuProgramRecord* whole = tdn::create_gpu_program_record(kernel(), &s);
        whole->set_name("whole");
        // This program uses the single whole source instead of stage sources, the other form a
        // program record can take.
        whole->source = std::string(100, 'w');

        tdn::TextureRecord* t = tdn::create_texture_record(kernel(), &s);
        t->set_name("texture");
        t->pixel_format = 5;
        t->raw_data_size = 6;
        t->raw_data = std::make_unique<u8[]>(6);
        // The zero byte and the values above 127 would expose any code that treated the pixels as
        // text.
        const u8 pixels[6] = {0, 1, 2, 253, 254, 255};
        std::memcpy(t->raw_data.get(), pixels, 6);
        // Not written: no raw data.
        tdn::create_texture_record(kernel(), &s)->set_name("file_texture");
    }

    Bytes encoded(tdn::Scene3d& s) {
        Bytes image;
        // A non-fatal check, because GoogleTest's ASSERT macros return without a value and can't
        // be used in a function that returns one. On failure the test goes on with whatever image
        // holds.
        EXPECT_TRUE(tdn::binary_scene_encode(tdn::binary_scene_collect(&s), &image));
        return image;
    }

    tdn::AppEngine engine;
    fs::path dir;
};

TEST_F(SceneBinaryTest, DefaultWindowExportsTheLayoutFieldByField) {
    add_window(scene())->set_name("main_window3d");
    const fs::path file = dir / "default.tdnb";
    ASSERT_TRUE(engine.core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));
    const Bytes b = read_file(file);
    // 12 bytes of file header, 72 of record head and 184 of window data make 268. The payload size
    // checked below is the same sum without the file header, 256.
    ASSERT_EQ(b.size(), 268u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "TDNB");
    EXPECT_EQ(le32(b, 4), 1u);
    EXPECT_EQ(le32(b, 8), 256u);
    // Record header.
    EXPECT_EQ(field_text(b, 12, 64), "main_window3d");
    // The name takes 13 of its 64 bytes, and the rest must be zero, so no stray memory ends up in
    // the file.
    EXPECT_TRUE(all_zero(b, 12 + 13, 64 - 13));
    EXPECT_EQ(le32(b, 76), 184u);
    EXPECT_EQ(le32(b, 80), 1u);
    // Window data with the record's defaults.
    const size_t d = 84;
    // Offsets from here on are relative to d, where the window data starts: 12 + 72 = 84.
    EXPECT_EQ(le_i32(b, d + 0), 800);
    EXPECT_EQ(le_i32(b, d + 4), 600);
    EXPECT_EQ(le_i32(b, d + 8), -1);
    EXPECT_EQ(le_i32(b, d + 12), -1);
    EXPECT_EQ(field_text(b, d + 16, 32), "Off");
    // "Off" uses 3 bytes of a 32-byte field, leaving 29 zeros.
    EXPECT_TRUE(all_zero(b, d + 19, 29));
    EXPECT_EQ(b[d + 48], 0);
    // A one-byte flag followed by three zero bytes, which puts the next 32-bit field at 52, a
    // multiple of four.
    EXPECT_TRUE(all_zero(b, d + 49, 3));
    EXPECT_EQ(le_i32(b, d + 52), 32);
    EXPECT_EQ(le_i32(b, d + 56), 24);
    EXPECT_EQ(le32(b, d + 60), 0u);
    EXPECT_EQ(field_text(b, d + 64, 32), "OpenGL");
    EXPECT_TRUE(all_zero(b, d + 70, 26));
    // Six one-byte fields fill 96 to 101; two zero bytes then bring the float to 104.
    EXPECT_EQ(b[d + 96], 2);
    EXPECT_EQ(b[d + 97], 1);
    EXPECT_EQ(b[d + 98], 1);
    EXPECT_EQ(b[d + 99], 0);
    EXPECT_EQ(b[d + 100], 0);
    EXPECT_EQ(b[d + 101], 0);
    EXPECT_TRUE(all_zero(b, d + 102, 2));
    EXPECT_EQ(le_f32(b, d + 104), 1.0f);
    EXPECT_EQ(le_i32(b, d + 108), 1);
    EXPECT_EQ(le_i32(b, d + 112), -1);
    // Read as a full 32-bit field, so its upper three bytes must be zero too.
    EXPECT_EQ(le32(b, d + 116), 1u);
    EXPECT_EQ(field_text(b, d + 120, 64), "Tordane demo");
    // The title's 12 characters and 52 zeros fill its 64 bytes and end the data at 120 + 64 = 184.
    EXPECT_TRUE(all_zero(b, d + 132, 52));
}

TEST_F(SceneBinaryTest, EveryRecordKindAndFieldRoundTrips) {
    fill_scene(scene());
    const fs::path file = dir / "full.tdnb";
    ASSERT_TRUE(engine.core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));
    const Bytes b = read_file(file);
    EXPECT_EQ(le32(b, 8), b.size() - 12);

    tdn::Scene3d back;
    // Imports into a separate scene, so nothing compared below can come from the records that were
    // exported. Empty keys mean the image is not masked.
    ASSERT_TRUE(tdn::binary_scene_import_file(kernel(), &back, file.c_str(), {}, {}));
    ASSERT_EQ(back.registry->list(tdn::RECORD_KIND_WINDOW).size(), 1u);
    ASSERT_EQ(back.registry->list(tdn::RECORD_KIND_SCRIPT).size(), 1u);
    ASSERT_EQ(back.registry->list(tdn::RECORD_KIND_GPU_PROGRAM).size(), 2u);
    ASSERT_EQ(back.registry->list(tdn::RECORD_KIND_TEXTURE).size(), 1u);
    // fill_scene creates seven records; the script without source and the texture without raw data
    // are left out of the image, so five return.
    EXPECT_EQ(record_count(back), 5u);

    const tdn::WindowRecord* w = nth<tdn::WindowRecord>(back);
    const tdn::WindowSettings& s = w->settings;
    EXPECT_EQ(w->name, "main");
    EXPECT_EQ(w->layer, 0u);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, -720);
    EXPECT_EQ(s.x_offset, 11);
    EXPECT_EQ(s.y_offset, -12);
    EXPECT_EQ(s.msaa, "MSAA 4X");
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.color_bits, 24);
    EXPECT_EQ(s.depth_bits, 16);
    EXPECT_EQ(s.gpu_index, 3u);
    EXPECT_EQ(s.renderer_type, "Vulkan");
    EXPECT_EQ(s.gl_version_major, 4);
    EXPECT_EQ(s.gl_version_minor, 6);
    EXPECT_FALSE(s.resizable);
    EXPECT_TRUE(s.display_progress_bar);
    EXPECT_TRUE(s.gl_core_profile);
    EXPECT_TRUE(s.sw_renderer);
    EXPECT_EQ(s.alpha, 0.25f);
    EXPECT_EQ(s.style, 7);
    EXPECT_EQ(s.render_timer_interval, 16);
    EXPECT_FALSE(s.separate_render_thread);
    EXPECT_EQ(s.title, "demo title");
    // Not stored: defaults.
    EXPECT_TRUE(s.vsync);
    EXPECT_TRUE(s.double_buffer);
    // width2 and height2 keep their defaults even though the width and height were read from the
    // image.
    EXPECT_EQ(s.width2, 800);
    EXPECT_EQ(s.height2, 600);

    tdn::ScriptRecord* sc = nth<tdn::ScriptRecord>(back);
    EXPECT_EQ(sc->name, "frame_script");
    // The record's name must also reach the script object it holds, not just the record.
    EXPECT_STREQ(sc->get_script()->get_name(), "frame_script");
    EXPECT_STREQ(sc->get_script()->get_source_code(), "print('frame')\n");
    EXPECT_EQ(sc->get_script()->get_language(), tdn::SCRIPT_LANGUAGE_WREN);
    EXPECT_EQ(sc->get_script()->get_run_mode(), tdn::SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(sc->get_script()->live_coding, 0);

    tdn::GpuProgramRecord* stages = nth<tdn::GpuProgramRecord>(back, 0);
    EXPECT_EQ(stages->name, "stages");
    EXPECT_TRUE(stages->source.empty());
    const char* sources[6] = {"vs();", "ps!", "gs..", "tcs", "tes tes", "cs"};
    for (u32 i = 0; i < 6; ++i) EXPECT_STREQ(stages->get_shader_source(i), sources[i]) << "stage " << i;
    EXPECT_EQ(stages->core_node()->get_name(), std::string("stages"));

    tdn::GpuProgramRecord* whole = nth<tdn::GpuProgramRecord>(back, 1);
    EXPECT_EQ(whole->source, std::string(100, 'w'));

    tdn::TextureRecord* t = nth<tdn::TextureRecord>(back);
    EXPECT_EQ(t->name, "texture");
    EXPECT_EQ(t->pixel_format, 5);
    ASSERT_EQ(t->raw_data_size, 6u);
    const u8 pixels[6] = {0, 1, 2, 253, 254, 255};
    EXPECT_EQ(std::memcmp(t->raw_data.get(), pixels, 6), 0);

    // The second export of what came back is the same image.
    EXPECT_EQ(encoded(back), b);
}

// A program that has both a whole source and a stage source. The record data opens with seven
// 32-bit lengths, the whole source first and then the six stages.
TEST_F(SceneBinaryTest, WholeProgramSourceWritesAllLengthsButOnlyItsBytes) {
    tdn::GpuProgramRecord* g = tdn::create_gpu_program_record(kernel(), &scene());
    g->source = std::string(100, 'w');
    g->set_shader_source(std::string(50, 'v').c_str(), 50, 0);
    const Bytes b = encoded(scene());
    // 128 is 28 bytes of lengths plus the 100 bytes of whole source. The 50 bytes of stage 0 are
    // missing from the data although their length is recorded.
    ASSERT_EQ(b.size(), 12u + 72 + 128);
    EXPECT_EQ(le32(b, 76), 128u);
    EXPECT_EQ(le32(b, 80), 4u);
    const u32 lengths[7] = {100, 50, 0, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(le32(b, 84 + 4 * i), lengths[i]);
    // The source begins right after the seven lengths, at 84 + 28 = 112, and runs to the end of
    // the image.
    EXPECT_EQ(std::string(b.begin() + 112, b.end()), std::string(100, 'w'));
    // Only the whole source comes back.
    tdn::Scene3d back;
    ASSERT_TRUE(tdn::binary_scene_parse(kernel(), &back, b.data(), b.size()));
    EXPECT_EQ(nth<tdn::GpuProgramRecord>(back)->source, std::string(100, 'w'));
    EXPECT_FALSE(nth<tdn::GpuProgramRecord>(back)->stages[0].has_source);
}

// Values too large for their fields are shortened on export, not refused, and the shortened forms
// are what the import returns.
TEST_F(SceneBinaryTest, FixedFieldsAreCutToTheirWidths) {
    tdn::WindowRecord* w = add_window(scene());
    w->set_name(std::string(80, 'n').c_str());
    w->settings.msaa = std::string(40, 'm');
    w->settings.renderer_type = std::string(40, 'r');
    w->settings.title = std::string(70, 't');
    // One byte is stored, so 0x1234 keeps only 0x34.
    w->settings.gl_version_major = 0x1234;
    // The index is written as 32 bits: the bit at 32 is lost and 5 remains.
    w->settings.gpu_index = (u64{1} << 32) + 5;
    const Bytes b = encoded(scene());
    EXPECT_EQ(b[12 + 63], 0);  // the name keeps its terminator
    tdn::Scene3d back;
    ASSERT_TRUE(tdn::binary_scene_parse(kernel(), &back, b.data(), b.size()));
    const tdn::WindowRecord* r = nth<tdn::WindowRecord>(back);
    EXPECT_EQ(r->name, std::string(63, 'n'));
    EXPECT_EQ(r->settings.msaa, std::string(32, 'm'));  // all 32 bytes, no terminator in the image
    // This field is as wide as msaa but keeps its last byte as a terminator, so it holds 31
    // characters where msaa holds 32.
    EXPECT_EQ(r->settings.renderer_type, std::string(31, 'r'));
    EXPECT_EQ(r->settings.title, std::string(63, 't'));
    EXPECT_EQ(r->settings.gl_version_major, 0x34);
    EXPECT_EQ(r->settings.gpu_index, 5u);
}

TEST_F(SceneBinaryTest, MaskedFilesDifferByTheKeysAndRoundTrip) {
    fill_scene(scene());
    const Bytes plain = encoded(scene());
    const u8 key4[4] = {0x11, 0x22, 0x33, 0x44};
    const u8 key3[3] = {0xA0, 0xB0, 0xC0};  // indices covered by the bits of 2: 0 and 2
    // The keys sit in two independent slots, and the second may be used while the first is empty.
    struct Case {
        const char* name;
        tdn::BinarySceneKey k1, k2;
    } cases[] = {
        {"one key of 4", {key4, 4}, {}},
        {"second key only", {}, {key4, 4}},
        {"a key of 3", {key3, 3}, {}},
        {"two keys", {key4, 4}, {key3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "masked.tdnb";
        ASSERT_TRUE(engine.core3d_export_binary_scene_file(file.c_str(), c.k1.data, c.k1.length, c.k2.data,
                                                           c.k2.length));
        const Bytes masked = read_file(file);
        ASSERT_EQ(masked.size(), plain.size());
        EXPECT_EQ(std::string(masked.begin(), masked.begin() + 4), "TDNB");
        // The magic stays readable; masking starts at byte 4, but the key index still comes from
        // the position in the whole file.
        for (size_t i = 4; i < plain.size(); ++i) {
            u8 expected = plain[i];
            // The index is masked with length - 1, not taken modulo the length. With both keys,
            // byte 5 uses key4[5 & 3] = 0x22 and key3[5 & 2] = 0xA0; its plain value is 0, so it
            // becomes 0x22 ^ 0xA0 = 0x82.
            if (c.k1.data) expected ^= c.k1.data[i & (c.k1.length - 1)];
            if (c.k2.data) expected ^= c.k2.data[i & (c.k2.length - 1)];
            ASSERT_EQ(masked[i], expected) << "byte " << i;
        }
        tdn::Scene3d back;
        ASSERT_TRUE(tdn::binary_scene_import_file(kernel(), &back, file.c_str(), c.k1, c.k2));
        EXPECT_EQ(encoded(back), plain);
        // Without the keys the image is refused whole.
        tdn::Scene3d refused;
        // The magic still matches, but every case changes the version bytes: with the 4-byte key
        // in one slot, 01 00 00 00 turns into 10 22 33 44.
        EXPECT_FALSE(tdn::binary_scene_import_file(kernel(), &refused, file.c_str(), {}, {}));
        EXPECT_EQ(record_count(refused), 0u);
    }
}

TEST_F(SceneBinaryTest, BufferImportUnmasksACopy) {
    add_window(scene());
    const u8 key[4] = {1, 2, 3, 4};
    Bytes image = encoded(scene());
    // XOR is its own inverse, so the call that unmasks an image also masks one, in place.
    tdn::binary_scene_apply_keys(image.data(), image.size(), {key, 4}, {});
    // Taken after masking, so the comparison below shows that the import left the caller's masked
    // buffer alone.
    const Bytes before = image;
    // The restart drops the window added at the top, so the single window counted at the end is
    // the imported one. The image has to be encoded before this point.
    engine.core3d_stop();
    ASSERT_TRUE(engine.core3d_start());
    ASSERT_TRUE(engine.core3d_import_binary_scene_buffer(image.data(), image.size(), key, 4, nullptr, 0));
    EXPECT_EQ(image, before);
    EXPECT_EQ(scene().registry->list(tdn::RECORD_KIND_WINDOW).size(), 1u);
}

TEST_F(SceneBinaryTest, EveryTruncationIsRefusedWithNothingRegistered) {
    fill_scene(scene());
    const Bytes image = encoded(scene());
    TraceCapture traces;
    // Cuts fall at every byte, including exactly between two records, where what remains is whole
    // records and only the payload size disagrees.
    for (size_t length = 0; length < image.size(); ++length) {
        // A fresh scene for each length, so the zero count speaks for this import alone.
        tdn::Scene3d target;
        ASSERT_FALSE(tdn::binary_scene_import_buffer(kernel(), &target, image.data(), length, {}, {}))
            << "length " << length;
        ASSERT_EQ(record_count(target), 0u) << "length " << length;
    }
    tdn::Scene3d whole;
    // The same bytes at full length are accepted, so the refusals above come from the length and
    // not from the image.
    EXPECT_TRUE(tdn::binary_scene_import_buffer(kernel(), &whole, image.data(), image.size(), {}, {}));
    EXPECT_EQ(record_count(whole), 5u);
}

TEST_F(SceneBinaryTest, CorruptedImagesAreRefusedWithTheirFault) {
    add_window(scene());
    const Bytes good = ImageBuilder()
                           .record("w", 1, Bytes(184, 0))
                           .record("s", 10, script_data("x = 1", 1, 3))
                           .record("t", 5, {1, 0, 0, 0, 2, 0, 0, 0, 9, 9})
                           .done();
    // Positions of the record heads: the script's at 12 + 72 + 184 = 268 and the texture's at 268
    // + 72 + 13 = 353. Adding 72 to a head's position gives the start of its data.
    const size_t script_at = 12 + 72 + 184;
    const size_t texture_at = script_at + 72 + 13;
    // Each case spoils the 435-byte good image. Its payload is 423, so size - 13 and size - 11
    // store 422 and 424. The magic case turns the first byte from T into t. The last case relabels
    // the texture as kind 7 and claims 100 bytes where 10 remain, so even a record that would be
    // stepped over has its size checked.
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, u32>> edits;  // 32-bit fields overwritten
        const char* trace;
    } cases[] = {
        {"magic", {{0, 0x424E4454u ^ 0x20u}}, "does not begin with TDNB"},
        {"version 0", {{4, 0}}, "version 0"},
        {"version 2", {{4, 2}}, "version 2"},
        {"payload one short", {{8, static_cast<u32>(good.size() - 13)}}, "payload size"},
        {"payload one over", {{8, static_cast<u32>(good.size() - 11)}}, "payload size"},
        {"window data size 183", {{12 + 64, 183}}, "window's data size"},
        {"window data size 185", {{12 + 64, 185}}, "window's data size"},
        {"script source longer than its data", {{script_at + 72, 6}}, "source length"},
        {"script source shorter than its data", {{script_at + 72, 4}}, "source length"},
        {"script data past the end", {{script_at + 64, 0xFFFFFFFFu}}, "past the end"},
        {"texture byte count", {{texture_at + 72 + 4, 3}}, "byte count"},
        {"foreign record past the end", {{texture_at + 64, 100}, {texture_at + 68, 7}}, "past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        for (const auto& [at, value] : c.edits) put32(bad, at, value);
        // Created inside the loop, so a message from an earlier case can't satisfy this one.
        TraceCapture traces;
        tdn::Scene3d target;
        EXPECT_FALSE(tdn::binary_scene_parse(kernel(), &target, bad.data(), bad.size()));
        // Holds even when the fault is in the last record: the sound window and script before it
        // must not be left in the scene.
        EXPECT_EQ(record_count(target), 0u);
        EXPECT_TRUE(traces.contains(c.trace)) << "no trace with: " << c.trace;
    }
    tdn::Scene3d target;
    EXPECT_TRUE(tdn::binary_scene_parse(kernel(), &target, good.data(), good.size()));
    EXPECT_EQ(record_count(target), 3u);
}

TEST_F(SceneBinaryTest, GpuProgramLengthsMustFillItsData) {
    // Seven lengths, all zero at first. The whole-source length stays 0, so the stage lengths
    // decide how the bytes after them are split.
    Bytes data(28, 0);
    put32(data, 4, 3);  // vs
    put32(data, 8, 2);  // ps
    data.insert(data.end(), {'a', 'b', 'c', 'd', 'e'});
    const Bytes good = ImageBuilder().record("g", 4, data).done();
    tdn::Scene3d ok;
    ASSERT_TRUE(tdn::binary_scene_parse(kernel(), &ok, good.data(), good.size()));
    tdn::GpuProgramRecord* g = nth<tdn::GpuProgramRecord>(ok);
    EXPECT_STREQ(g->get_shader_source(0), "abc");
    EXPECT_STREQ(g->get_shader_source(1), "de");

    // Five bytes follow the lengths and the first stage takes 3. A second length of 1 leaves a
    // byte over and 3 asks for one too many; 0xFFFFFFFF would wrap the sum to 2 in 32-bit
    // arithmetic.
    for (u32 ps : {1u, 3u, 0xFFFFFFFFu}) {
        Bytes bad_data = data;
        put32(bad_data, 8, ps);
        const Bytes bad = ImageBuilder().record("g", 4, bad_data).done();
        tdn::Scene3d target;
        EXPECT_FALSE(tdn::binary_scene_parse(kernel(), &target, bad.data(), bad.size())) << ps;
        EXPECT_EQ(record_count(target), 0u);
    }
}

TEST_F(SceneBinaryTest, ForeignAndEmptyRecordsAreSteppedOver) {
    // Unknown kinds and records with nothing in them are not errors: the parse succeeds and goes
    // on to the next record. Kind 0x101 counts as a window because its low byte is 1.
    struct Case {
        const char* name;
        Bytes image;
        size_t windows, scripts;
    } cases[] = {
        {"header only", ImageBuilder().done(), 0, 0},
        {"kind 7 with no data", ImageBuilder().record("m", 7, {}).record("w", 1, Bytes(184, 0)).done(), 1, 0},
        {"kind 99 with data",
         ImageBuilder().record("x", 99, Bytes(40, 0xEE)).record("w", 1, Bytes(184, 0)).done(), 1, 0},
        {"kind read by its low byte", ImageBuilder().record("w", 0x101, Bytes(184, 0)).done(), 1, 0},
        {"script without source", ImageBuilder().record("s", 10, script_data("", 1, 2)).done(), 0, 0},
        {"texture without bytes", ImageBuilder().record("t", 5, Bytes(8, 0)).done(), 0, 0},
        {"script after a foreign record",
         ImageBuilder().record("x", 200, Bytes(3, 1)).record("s", 10, script_data("a=1", 1, 2)).done(), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdn::Scene3d target;
        EXPECT_TRUE(tdn::binary_scene_parse(kernel(), &target, c.image.data(), c.image.size()));
        EXPECT_EQ(target.registry->list(tdn::RECORD_KIND_WINDOW).size(), c.windows);
        EXPECT_EQ(target.registry->list(tdn::RECORD_KIND_SCRIPT).size(), c.scripts);
        // The total over all kinds shows that the empty texture and the foreign records registered
        // nothing anywhere.
        EXPECT_EQ(record_count(target), c.windows + c.scripts);
    }
}

TEST_F(SceneBinaryTest, ShortFilesAndMissingHoldersAreRefused) {
    // Twelve bytes with a payload of 0, the smallest image that is accepted; it serves below as
    // both the good input and the source of the short ones.
    const Bytes header = ImageBuilder().done();
    // Starts at 1 because the empty file has its own check after the loop.
    for (size_t length = 1; length < 12; ++length) {
        const fs::path file = dir / "short.tdnb";
        write_file(file, Bytes(header.begin(), header.begin() + static_cast<long>(length)));
        EXPECT_FALSE(engine.core3d_import_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0)) << length;
    }
    write_file(dir / "empty.tdnb", {});
    EXPECT_FALSE(
        engine.core3d_import_binary_scene_file((dir / "empty.tdnb").c_str(), nullptr, 0, nullptr, 0));
    EXPECT_FALSE(engine.core3d_import_binary_scene_file((dir / "none.tdnb").c_str(), nullptr, 0, nullptr, 0));
    EXPECT_FALSE(engine.core3d_import_binary_scene_file(nullptr, nullptr, 0, nullptr, 0));
    // A null buffer with a plausible length and a real buffer with length 0 are refused
    // separately, so neither check can stand in for the other.
    EXPECT_FALSE(engine.core3d_import_binary_scene_buffer(nullptr, 12, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(engine.core3d_import_binary_scene_buffer(header.data(), 0, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(engine.core3d_import_binary_scene_buffer(header.data(), 12, nullptr, 0, nullptr, 0));
    EXPECT_EQ(record_count(scene()), 0u);

    // The scene path and the demo directory follow the file, whatever the outcome.
    fs::create_directories(dir / "sub");
    write_file(dir / "header.tdnb", header);
    EXPECT_TRUE(
        engine.core3d_import_binary_scene_file((dir / "header.tdnb").c_str(), nullptr, 0, nullptr, 0));
    EXPECT_EQ(kernel()->app_data->scene_path, (dir / "header.tdnb").string());
    // The directory is kept with its trailing slash.
    EXPECT_EQ(kernel()->app_data->demo_dir, dir.string() + "/");
    // Full header length with a wrong first letter, so the file is read and then refused for its
    // content.
    write_file(dir / "sub" / "bad.tdnb", {'X', 'D', 'N', 'B', 1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(
        engine.core3d_import_binary_scene_file((dir / "sub" / "bad.tdnb").c_str(), nullptr, 0, nullptr, 0));
    EXPECT_EQ(kernel()->app_data->scene_path, (dir / "sub" / "bad.tdnb").string());
    EXPECT_EQ(kernel()->app_data->demo_dir, (dir / "sub").string() + "/");

    engine.core3d_stop();
    const fs::path file = dir / "stopped.tdnb";
    EXPECT_FALSE(engine.core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));
    EXPECT_FALSE(engine.core3d_import_binary_scene_buffer(header.data(), 12, nullptr, 0, nullptr, 0));
    // The refused export must not have created the file, not even an empty one.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SceneBinaryTest, WriteFailuresLeaveTheOldFileAsItWas) {
    add_window(scene());
    const fs::path file = dir / "scene.tdnb";
    const Bytes old_content{'o', 'l', 'd'};
    // One failing step at a time, from opening the file to the final rename.
    struct Case {
        const char* name;
        unsigned steps;
    } cases[] = {
        {"open", os::FILE_WRITE_STEP_OPEN},     {"write", os::FILE_WRITE_STEP_WRITE},
        {"flush", os::FILE_WRITE_STEP_FLUSH},   {"close", os::FILE_WRITE_STEP_CLOSE},
        {"rename", os::FILE_WRITE_STEP_RENAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, so the comparison with the old content doesn't depend on
        // how the previous case ended.
        write_file(file, old_content);
        ::chmod(file.c_str(), 0640);
        TraceCapture traces;
        os::set_failing_file_write_steps(c.steps);
        EXPECT_FALSE(engine.core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));
        // Switched off before the checks, so only the export runs with the failure in place.
        os::set_failing_file_write_steps(0);
        EXPECT_TRUE(traces.contains("Binary scene export - writing"));
        EXPECT_EQ(read_file(file), old_content);
        // No temporary file stays behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    // Without failures the file is replaced and keeps its permissions.
    ASSERT_TRUE(engine.core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));
    EXPECT_EQ(read_file(file).size(), 268u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves just the permission bits. 0640 was set on the old file, and a new file
    // renamed over it would carry its own mode unless that was copied.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const fs::path missing = dir / "no_such_folder" / "scene.tdnb";
    EXPECT_FALSE(engine.core3d_export_binary_scene_file(missing.c_str(), nullptr, 0, nullptr, 0));
    // The export fails without creating the folder.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(SceneBinaryTest, ALinkIsWrittenThroughNotReplaced) {
    add_window(scene());
    const fs::path target = dir / "target.tdnb";
    const fs::path link = dir / "link.tdnb";
    write_file(target, {'o', 'l', 'd'});
    fs::create_symlink(target, link);
    ASSERT_TRUE(engine.core3d_export_binary_scene_file(link.c_str(), nullptr, 0, nullptr, 0));
    // Renaming a finished file onto the link's path would put a regular file where the link was,
    // so a link has to be written in place through to its target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(target).size(), 268u);

    // A direct write checks its writes and close too.
    for (unsigned step : {unsigned{os::FILE_WRITE_STEP_WRITE}, unsigned{os::FILE_WRITE_STEP_CLOSE}}) {
        // There is no rename on this path, so just the write and close steps are made to fail.
        // Only the link is checked afterwards, not the content of its target.
        os::set_failing_file_write_steps(step);
        EXPECT_FALSE(engine.core3d_export_binary_scene_file(link.c_str(), nullptr, 0, nullptr, 0)) << step;
        os::set_failing_file_write_steps(0);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

}  // namespace
