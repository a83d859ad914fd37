// Texture creators on the recording renderer: the steps each takes, the record it leaves, and
// failures that leave nothing behind.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "textures/texture_fixture.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"
#include "tdn/texture.h"

namespace {

using TextureCreation = textures_test::TextureTest;
using textures_test::kPng;
using textures_test::png_bytes;

// One table covers creators with different signatures. Each row holds the call and the state it
// must leave, and the same checks then run on the upload, the registry record and the texture
// node.
TEST_F(TextureCreation, EachCreatorTakesItsSteps) {
    auto bytes = png_bytes();
    struct Case {
        const char* what;
        std::function<bool(int*)> create;
        bool uploaded, mipmaps, gpu_compression, s3tc;
        const char* compression;
        bool image_kept;
        const char* name;
        bool absolute_path;
    };
    // The two from_file rows show the final flag at work: false keeps the decoded pixels, true
    // drops them after the upload. The v3 row also ends in true, but it asks for no upload, so its
    // pixels stay.
    const Case cases[] = {
        {"from_file",
         [&](int* id) { return tdn_texture_create_from_file(0, id, kPng.c_str(), 2, true, true, true, true, false); },
         true, true, true, true, "", true, kPng.c_str(), true},
        {"from_file releasing the image",
         [&](int* id) { return tdn_texture_create_from_file(0, id, kPng.c_str(), 2, true, false, false, false, true); },
         true, false, false, false, "", false, kPng.c_str(), true},
        {"from_file_v2",
         [&](int* id) { return tdn_texture_create_from_file_v2(0, id, kPng.c_str(), 3, true, true, "DXT5", true); },
         true, true, false, false, "DXT5", false, kPng.c_str(), true},
        {"from_file_v3 without an upload keeps the image",
         [&](int* id) {
             return tdn_texture_create_from_file_v3(0, id, kPng.c_str(), false, 1, 7, true, false, "DXT1", true);
         },
         false, false, false, false, "DXT1", true, kPng.c_str(), true},
        {"from_buffer",
         [&](int* id) {
             return tdn_texture_create_from_buffer(0, id, bytes.data(), bytes.size(), true, 1, 0, false, true,
                                                   nullptr, false, nullptr, 0);
         },
         true, true, false, false, "", true, nullptr, true},
        {"from_memory",
         [&](int* id) {
             return tdn_texture_create_from_memory(0, id, bytes.data(), bytes.size(), 1, false, true, false, true);
         },
         true, false, true, false, "", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int id = 0;
        ASSERT_TRUE(c.create(&id));
        // Read straight after the creation, so the count belongs to this case: one upload, or none
        // where the row asked for none.
        const auto sent = uploads();
        ASSERT_EQ(sent.size(), c.uploaded ? 1u : 0u);
        if (c.uploaded) {
            // rfind with position 0 is a starts-with test. The entry must begin with this id and
            // the 2x2x1 size of the fixture image; what follows is left open.
            EXPECT_EQ(sent[0].rfind("renderer.upload_to_gpu_memory " + std::to_string(id) + " 2 2x2x1", 0), 0u)
                << sent[0];
        }
        tdn::TextureRecord* r = record(id);
        ASSERT_NE(r, nullptr);
        // This holds for the row without an upload too, so the flag does not mean that the pixels
        // have reached the renderer.
        EXPECT_TRUE(r->compiled);
        // The creators were called with window 0, and the record must name w as the owner.
        EXPECT_EQ(r->owner_key, w->id);
        EXPECT_EQ(r->absolute_path, c.absolute_path);
        // The buffer and memory creators get no path, so their rows hold null and the name is not
        // checked.
        if (c.name) {
            EXPECT_EQ(r->name, c.name);
        }
        // The cast is unchecked and relies on the id having come from a texture creator.
        auto* t = static_cast<tdc::Texture*>(r->core_node());
        EXPECT_EQ(t->get_mipmaps(), c.mipmaps);
        EXPECT_EQ(t->get_gpu_compression_state(), c.gpu_compression);
        EXPECT_EQ(t->get_data_ptr()->get_s3tc_compression_state(), c.s3tc);
        EXPECT_EQ(t->get_compression_format(), c.compression);
        EXPECT_EQ(t->get_pixels() != nullptr, c.image_kept);
        // Looking the id up through the window must give the very node the record points to, so
        // the two routes cannot drift apart.
        EXPECT_EQ(tdn::window3d_node(0, static_cast<tdn::u32>(id), tdc::NODE_TYPE_TEXTURE), t);
    }
}

TEST_F(TextureCreation, FailedLoadsAndUploadsLeaveNothing) {
    tdn::Window3d* no_copy = add_window();
    // Takes the registry away from the second window, so the failures also run where a window has
    // none to register in or clean up.
    no_copy->registry.reset();
    const size_t before = textures_in(scene());
    const size_t before_copy = textures_in(w->registry.get());
    const std::string missing = "/nonexistent/t.png";
    struct Case {
        const char* what;
        std::function<bool(int, int*)> create;
        const char* message;
    };
    const unsigned char junk[] = {1, 2, 3, 4};
    // The file creators put the path in their message. The memory and buffer creators have no
    // path, and each has a wording of its own.
    const Case cases[] = {
        {"a missing file",
         [&](int wid, int* id) { return tdn_texture_create_from_file(wid, id, missing.c_str(), 1, true, true, 0, 0, 0); },
         "***Texture loading failed (/nonexistent/t.png)"},
        {"a missing file, v3",
         [&](int wid, int* id) { return tdn_texture_create_from_file_v3(wid, id, missing.c_str(), true, 1, 0, 0, 0, 0, 1); },
         "***Texture loading failed (/nonexistent/t.png)"},
        {"undecodable memory",
         [&](int wid, int* id) {
             return tdn_texture_create_from_memory(wid, id, const_cast<unsigned char*>(junk), sizeof junk, 1, 0, 0, 0, 0);
         },
         "***Texture loading from memory failed"},
        {"undecodable buffer",
         [&](int wid, int* id) {
             return tdn_texture_create_from_buffer(wid, id, const_cast<unsigned char*>(junk), sizeof junk, true, 1, 0,
                                                   0, 0, nullptr, 0, nullptr, 0);
         },
         "*** unable to load texture from memory buffer"},
    };
    for (tdn::Window3d* window : {w, no_copy}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            test_fakes::CapturedTraces traces;
            // -3 is a marker: if it is still there afterwards, the failed creator did not write to
            // the caller's id, not even a 0.
            int id = -3;
            EXPECT_FALSE(c.create(static_cast<int>(window->id), &id));
            EXPECT_EQ(id, -3);
            EXPECT_TRUE(traces.contains(c.message)) << traces.all();
            EXPECT_EQ(textures_in(scene()), before);
            // The count is taken from w's registry even when the call names the other window, so a
            // failure there must not leave a texture here.
            EXPECT_EQ(textures_in(w->registry.get()), before_copy);
        }
    }
    // An upload that was asked for and failed is a failed creation.
    renderer()->fail("upload_to_gpu_memory");
    // A fresh capture, so the message looked for below can only come from the failed upload.
    test_fakes::CapturedTraces traces;
    int id = -3;
    // The file is good and decodes, so the creation gets as far as the upload before it fails. The
    // id must still be untouched and the scene count unchanged, which shows that no half-made
    // texture stays behind.
    EXPECT_FALSE(tdn_texture_create_from_file(static_cast<int>(w->id), &id, kPng.c_str(), 1, true, 0, 0, 0, 0));
    EXPECT_EQ(id, -3);
    EXPECT_TRUE(traces.contains("***Texture loading failed")) << traces.all();
    EXPECT_EQ(textures_in(scene()), before);
}

// The cases pass a null id pointer as well, so refusing the input must not depend on having
// somewhere to write the id.
TEST_F(TextureCreation, MissingNamesAndBytesCreateNothingQuietly) {
    const size_t before = textures_in(scene());
    struct Case {
        const char* what;
        std::function<bool()> create;
    };
    const Case cases[] = {
        {"null file", [] { return tdn_texture_create_from_file(0, nullptr, nullptr, 1, true, 0, 0, 0, 0); }},
        {"empty file", [] { return tdn_texture_create_from_file(0, nullptr, "", 1, true, 0, 0, 0, 0); }},
        {"empty file v2", [] { return tdn_texture_create_from_file_v2(0, nullptr, "", 1, true, 0, nullptr, 0); }},
        {"null path v3",
         [] { return tdn_texture_create_from_file_v3(0, nullptr, nullptr, 1, 1, 0, 0, 0, nullptr, 0); }},
        {"no buffer",
         [] { return tdn_texture_create_from_buffer(0, nullptr, nullptr, 4, 1, 1, 0, 0, 0, nullptr, 0, nullptr, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdn::failure_traces_reset();  // repeats of one site within a second are only counted
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(c.create());
        EXPECT_FALSE(traces.all().empty());
        // Quiet means without the "***" that marks a failed load. A trace is still left, as the
        // line above checks.
        EXPECT_FALSE(traces.contains("***")) << traces.all();
        EXPECT_EQ(textures_in(scene()), before);
    }
}

TEST_F(TextureCreation, CompressionFormatOnlyOnTextures) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_file(0, &id, kPng.c_str(), 1, true, 0, 0, 0, 0));
    EXPECT_TRUE(tdn_texture_set_compression_format(0, id, "DXT5"));
    // An unknown format is refused without touching the one already set: the next line still reads
    // DXT5.
    EXPECT_FALSE(tdn_texture_set_compression_format(0, id, "BC9"));
    EXPECT_EQ(static_cast<tdc::Texture*>(record(id)->core_node())->get_compression_format(), "DXT5");
    int program = 0;
    ASSERT_TRUE(tdn_gpu_program_create_empty(0, &program, "p"));
    // Capture starts only now, so a trace from the refused "BC9" cannot satisfy the check at the
    // end.
    test_fakes::CapturedTraces traces;
    // A node of another kind and an id that finds nothing are both refused. The check below asks
    // for a trace from the pair, not one from each.
    EXPECT_FALSE(tdn_texture_set_compression_format(0, program, "DXT1"));
    EXPECT_FALSE(tdn_texture_set_compression_format(0, 999999, "DXT1"));
    EXPECT_FALSE(traces.all().empty());
}

}  // namespace

namespace {

// The script entries take fewer arguments than the exported creators, so some flags are fixed by
// the entry itself. from_file_v5, for instance, has no argument left for the pixels and drops
// them, while create_from_file keeps them.
TEST_F(TextureCreation, ScriptCreatorsPassTheirFixedFlags) {
    struct Case {
        std::string call;
        bool mipmaps, s3tc, image_kept;
    };
    const std::string f = "'" + kPng + "'";
    const Case cases[] = {
        {"create_from_file(" + f + ", 1, 1)", true, false, true},
        {"create_from_file_v3(" + f + ", 1, 1, 0, 0, 0)", false, true, true},
        {"create_from_file_v5(" + f + ", 1)", true, false, false},
        {"create_from_file_v7(" + f + ", 1, 5)", false, false, false},
        {"create_from_file_v9(" + f + ", 0, 1, 5, 1, 'DXT1')", true, false, true},
        {"create_from_file_v10(" + f + ", 1, 1, 'DXT5', 0)", true, false, true},
        {"d3d12_create_from_file_v1(" + f + ", 1, 5, 1)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The script gets the new id as its return value and eval hands it back as text. "0" means
        // that nothing was created, so it is ruled out before the id is used for a lookup.
        const std::string id = eval("return td_texture." + c.call);
        ASSERT_NE(id, "0");
        auto* t = static_cast<tdc::Texture*>(record(std::stoi(id))->core_node());
        EXPECT_EQ(t->get_mipmaps(), c.mipmaps);
        EXPECT_EQ(t->get_data_ptr()->get_s3tc_compression_state(), c.s3tc);
        EXPECT_EQ(t->get_pixels() != nullptr, c.image_kept);
    }
    EXPECT_EQ(eval("return td_texture.create_from_file_v5('/nonexistent/t.png', 1)"), "0");
    // A table in place of the path gives 0 like a missing file does, and does not raise a script
    // error.
    EXPECT_EQ(eval("return td_texture.create_from_file({}, 1, 1)"), "0");
}

}  // namespace

namespace {

TEST_F(TextureCreation, PointerEntriesTakeTheSameBytesWithinTheirBlock) {
    auto bytes = png_bytes();
    // The script gets the address of the vector's own storage, so the vector must stay alive and
    // keep its size until the last script call that uses png.
    set_pointer("png", bytes.data());
    const std::string n = std::to_string(bytes.size());
    // The buffer form gets its flags from the script and the memory form only a size and one
    // number, yet both must decode the same bytes to a width of 2.
    const std::string a = eval("return td_texture.create_from_buffer(png, " + n + ", 1, 1, 0, 0, nil)");
    const std::string b = eval("return td_texture.create_from_memory(png, " + n + ", 1)");
    ASSERT_NE(a, "0");
    ASSERT_NE(b, "0");
    auto* ta = static_cast<tdc::Texture*>(record(std::stoi(a))->core_node());
    auto* tb = static_cast<tdc::Texture*>(record(std::stoi(b))->core_node());
    ASSERT_NE(tb->get_pixels(), nullptr);  // the memory form keeps its image
    EXPECT_EQ(ta->get_width(), 2u);
    EXPECT_EQ(tb->get_width(), 2u);
    EXPECT_EQ(ta->get_pixels(), nullptr);  // the buffer form frees it after the upload

    // One capture serves both entries. Each message starts with the entry's name, so a trace from
    // one cannot pass for the other's.
    test_fakes::CapturedTraces traces;
    for (const char* entry : {"create_from_buffer", "create_from_memory"}) {
        SCOPED_TRACE(entry);
        // io.stdout is a full Lua userdata, whose block size Lua knows. Asking for 100000 bytes
        // from it must be turned down before anything past the block is read.
        EXPECT_EQ(eval(std::string("return td_texture.") + entry + "(io.stdout, 100000, 1)"), "0");
        EXPECT_TRUE(traces.contains(std::string("td_texture.") + entry + ": 100000 bytes from a block of"))
            << traces.all();
        // A data buffer bounds the size too, from the pointer on.
        EXPECT_EQ(eval(std::string("local b = td_utils.buffer_create(16) local id = td_texture.") + entry +
                       "(b, 100000, 1) td_utils.buffer_kill(b) return id"),
                  "0");
        EXPECT_TRUE(traces.contains(std::string("td_texture.") + entry +
                                    ": 100000 bytes from a data buffer with 16 left at that address"))
            << traces.all();
    }
}

}  // namespace
