// Scene-window initialisation on the recording renderer: which window takes a record, texture
// paths and loads, what quit-at-first-error stops, and script compiles with nothing to compile.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/scene_window_init.h"
#include "frame_fixture.h"

namespace {

using frame_test::FrameTest;

// Builds texture and GPU program records in the kernel's scene registry, compiles them for a
// window and checks where each record ended up and what was uploaded. A record that a window takes
// is found in that window's own registry, carries the window's id as owner key and, once its GPU
// work succeeds, is marked compiled. The tests read these marks together with the upload entries
// of the journal. Renderer failures are armed before the compile they should hit. The bytes read
// here are a whole PNG file, which the raw-data textures must decode themselves.
std::string fixture_bytes() {
    std::ifstream in(TDN_TEST_FIXTURES "/rgba_2x2.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SceneWindowInit : public FrameTest {
protected:
    // Makes a texture record that loads from a file name, from bytes in memory, or from neither.
    // With raw set, the record gets its own copy of the encoded image and its size, so the local
    // string can go out of scope.
    tdn::TextureRecord* texture(const char* name, const char* file_name = nullptr, bool raw = false) {
        tdn::TextureRecord* t = tdn::create_texture_record(&kernel());
        EXPECT_NE(t, nullptr);
        t->set_name(name);
        if (file_name) t->file_name = file_name;
        if (raw) {
            const std::string bytes = fixture_bytes();
            t->raw_data = std::make_unique<tdc::u8[]>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), t->raw_data.get());
            t->raw_data_size = bytes.size();
        }
        return t;
    }
    // Looks the record up by kind and id and then compares addresses, so a different record that
    // happens to carry the same id does not count as a match.
    static bool in_copy(tdn::Window3d* w, tdn::RegistryRecord* r) {
        return tdn::scene_registry_find_in_list_by_id(w->registry.get(), r->kind, r->id) == r;
    }
    static long uploads() {
        long n = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; its true or false adds 1 or 0.
        for (const auto& e : tdc::Journal::get().entries()) n += e.rfind("renderer.upload_to_gpu_memory", 0) == 0;
        return n;
    }
    tdn::SceneRegistry* scene() { return tdn::kernel_scene_registry(&kernel()); }
};

// Compiles for the first window in each row and follows one texture and one GPU program. A record
// whose layer equals the window's is taken by it. A record of layer 0 that does not match goes to
// the connected window and takes over its layer: with window layers 2 and 5 the record ends in
// layer 5. Other records stay untaken, with their layer unchanged and owner key 0.
TEST_F(SceneWindowInit, TheWindowThatTakesARecordFollowsTheLayers) {
    struct Case {
        const char* what;
        tdc::u32 record_layer;
        tdc::u32 window_layer;
        bool connect_other;  // a second window, of layer 5, is connected to the first window record
        int taker;           // 0 none, 1 the compiled window, 2 the other window
        tdc::u32 layer_after;
    };
    const Case cases[] = {
        {"same layer", 2, 2, true, 1, 2},
        {"layer 0 with a window of layer 0", 0, 0, true, 1, 0},
        {"layer 0 adopted by the connected window", 0, 2, true, 2, 5},
        {"layer 0 without a connected window", 0, 2, false, 0, 0},
        {"another layer", 3, 0, true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        tdn::Window3d* w = window(create_window());
        tdn::Window3d* other = window(create_window());
        ASSERT_TRUE(w && other);
        w->layer = c.window_layer;
        other->layer = 5;
        auto* window_record = new tdn::WindowRecord;
        ASSERT_TRUE(tdn::scene_registry_add(scene(), window_record));
        if (c.connect_other) {
            // Giving the window record the second window's id is what connects the two; without
            // this step the record of layer 0 finds no window to adopt it.
            ASSERT_TRUE(tdn::scene_registry_rekey(scene(), window_record, other->id));
        }
        tdn::TextureRecord* t = texture("t", nullptr, true);
        t->layer = c.record_layer;
        // The layer is kept both in the record and in its core node. Both are set here and both
        // are checked after the compile, since an adoption has to move them together.
        t->core_node()->set_layer(c.record_layer);
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->layer = c.record_layer;
        p->core_node()->set_layer(c.record_layer);
        p->set_shader_source("text", 4, 0);
        tdc::Journal::get().clear();

        EXPECT_TRUE(tdn::scene_window_init_records(&kernel(), nullptr, w));
        tdn::Window3d* taker = c.taker == 1 ? w : (c.taker == 2 ? other : nullptr);
        for (tdn::RegistryRecord* r :
             {static_cast<tdn::RegistryRecord*>(t), static_cast<tdn::RegistryRecord*>(p)}) {
            SCOPED_TRACE(r->kind == tdn::RECORD_KIND_TEXTURE ? "texture" : "GPU program");
            EXPECT_EQ(r->compiled, taker != nullptr);
            EXPECT_EQ(r->layer, c.layer_after);
            EXPECT_EQ(r->core_node()->get_layer(), c.layer_after);
            EXPECT_EQ(r->owner_key, taker ? taker->id : 0u);
            EXPECT_EQ(in_copy(w, r), taker == w);
            EXPECT_EQ(in_copy(other, r), taker == other);
        }
        // Two records are taken but one upload is expected, because a GPU program does not go
        // through the texture upload.
        EXPECT_EQ(uploads(), taker ? 1 : 0);

        // A second compile passes over what the first one made live.
        tdc::Journal::get().clear();
        EXPECT_TRUE(tdn::scene_window_init_records(&kernel(), nullptr, w));
        EXPECT_EQ(uploads(), 0);
    }
}

// A separator is inserted only when the directory is not empty and ends in neither kind of slash.
// Separators inside the file name stay as they are, and a record marked absolute keeps its name
// untouched, even a bare "wall.png": the flag decides, not the look of the name.
TEST_F(SceneWindowInit, TexturePathsJoinTheDemoDirectoryUnlessAbsolute) {
    struct Case {
        const char* demo_dir;
        const char* file_name;
        bool absolute;
        const char* path;
    };
    const Case cases[] = {
        {"C:/demo", "wall.png", false, "C:/demo/wall.png"},
        {"C:/demo/", "wall.png", false, "C:/demo/wall.png"},
        {"C:\\demo\\", "wall.png", false, "C:\\demo\\wall.png"},
        {"", "wall.png", false, "wall.png"},  // not at the filesystem root
        {"C:/demo", "tex\\wall.png", false, "C:/demo/tex\\wall.png"},
        {"C:/demo", "D:/textures/wall.png", true, "D:/textures/wall.png"},
        {"C:/demo", "wall.png", true, "wall.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.demo_dir) + " + " + c.file_name);
        app().demo_dir = c.demo_dir;
        tdn::TextureRecord record;
        record.file_name = c.file_name;
        record.absolute_path = c.absolute;
        EXPECT_EQ(tdn::texture_record_path(&kernel(), record), c.path);
    }
}

// Runs the load for each source and each way to fail. Loading and uploading are separate stages
// with their own traces: the "refused" row decodes its image and fails only at the upload, so its
// core texture is 2 wide while the record stays uncompiled.
TEST_F(SceneWindowInit, ATextureLoadsFromItsDataOrItsFileAndCountsAsCompiledOnlyOnceUploaded) {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/tdn-frame-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::filesystem::create_directory(dir + "/tex");
    std::filesystem::copy_file(TDN_TEST_FIXTURES "/rgba_2x2.png", dir + "/tex/wall.png");
    app().demo_dir = dir;

    struct Case {
        const char* name;
        const char* file_name;
        bool absolute;
        bool raw;
        bool with_window;
        bool refuse_upload;
        bool loaded;
        bool result;
        const char* trace;
    };
    const Case cases[] = {
        // Raw data come first, whatever the file.
        {"from_memory", "missing.png", true, true, true, false, true, true, nullptr},
        // The file layer reads the Windows separator.
        {"relative", "tex\\wall.png", false, false, true, false, true, true, nullptr},
        {"tex1", "missing.png", false, false, true, false, false, false,
         "Texture tex1 error: loading failed."},
        {"refused", nullptr, false, true, true, true, true, false, "Texture refused error: upload failed."},
        {"no_window", nullptr, false, true, false, false, true, false,
         "Texture no_window error: upload failed."},
    };
    const tdc::u32 id = create_window();
    ASSERT_NE(id, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdn::TextureRecord* t = texture(c.name, c.file_name, c.raw);
        t->absolute_path = c.absolute;
        // Set in each row, true or false, because a refusal armed for one row would otherwise last
        // into the next.
        renderer_of(id)->fail("upload_to_gpu_memory", c.refuse_upload);
        tdc::Journal::get().clear();
        EXPECT_EQ(tdn::texture_record_load_image(&kernel(), t, c.with_window ? window(id) : nullptr),
                  c.result);
        EXPECT_EQ(t->compiled, c.result);
        if (c.trace) {
            EXPECT_TRUE(traced(c.trace));
        }
        const auto* core = dynamic_cast<tdc::Texture*>(t->core_node());
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(core->get_width(), c.loaded ? 2u : 0u);
        // A refused upload still leaves its entry in the journal, so the "refused" row counts 1.
        // Without a window no renderer is called, and without an image there is nothing to send.
        EXPECT_EQ(uploads(), c.with_window && c.loaded ? 1 : 0);
    }
    EXPECT_FALSE(tdn::texture_record_load_image(&kernel(), nullptr, window(id)));
    std::filesystem::remove_all(dir);
}

// Sets up one program and two textures that fail in different ways. With quit on, the program loop
// stops at its program and the texture loop at "missing_a", so "refused" is not tried and leaves
// no trace. With quit off all three are tried, and the window takes them despite their failures.
TEST_F(SceneWindowInit, QuitAtFirstErrorStopsEachKindsLoop) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit at first error" : "go on after errors");
        restart();
        engine.set_state_quit_demo_at_first_error(quit);
        tdn::Window3d* w = window(create_window());
        ASSERT_NE(w, nullptr);
        renderer_of(w->id)->fail("gpu_program_create");
        tdn::GpuProgramRecord* program = tdn::create_gpu_program_record(&kernel());
        program->set_shader_source("text", 4, 0);
        tdn::TextureRecord* missing = texture("missing_a", "a.png");
        tdn::TextureRecord* refused = texture("refused", nullptr, true);
        renderer_of(w->id)->fail("upload_to_gpu_memory");

        EXPECT_EQ(tdn::scene_window_init_records(&kernel(), nullptr, w), !quit);
        // The texture loop runs although the program loop stopped.
        EXPECT_TRUE(traced("Texture missing_a error: loading failed."));
        EXPECT_EQ(traced("Texture refused error: upload failed."), !quit);
        for (tdn::RegistryRecord* r :
             {static_cast<tdn::RegistryRecord*>(program), static_cast<tdn::RegistryRecord*>(missing),
              static_cast<tdn::RegistryRecord*>(refused)}) {
            SCOPED_TRACE(r->name);
            EXPECT_EQ(in_copy(w, r), !quit);
            // Being taken and being compiled are separate: with quit off the failed records carry
            // the window's id, with quit on they keep 0.
            EXPECT_EQ(r->owner_key, quit ? 0u : w->id);
        }
        EXPECT_FALSE(refused->compiled);

        // The next compile tries the textures that did not become live again.
        engine.set_state_quit_demo_at_first_error(false);
        renderer_of(w->id)->fail("upload_to_gpu_memory", false);
        tdc::Journal::get().clear();
        tdn::scene_window_init_records(&kernel(), nullptr, w);
        EXPECT_TRUE(refused->compiled);
        // Only "refused" reaches the renderer now. The file of "missing_a" still does not exist,
        // so that texture fails before its upload.
        EXPECT_EQ(uploads(), 1);
    }
}

}  // namespace
