// Empty textures, render-target textures, sub-texture copies, GPU memory and writing to files, on
// the recording renderer: the creators' flags and steps, the size limits, and the failures that
// must keep images, records and files as they were.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "materials/materials_fixture.h"
#include "tdc/resource.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"
#include "tdn/texture.h"

namespace {

namespace fs = std::filesystem;

const std::string kPng = TDN_TEST_FIXTURES "/rgba_2x2.png";

// Runs the texture functions against a recording renderer, which journals its calls and can be
// told to fail an operation by name. The tests compare three things: the registry's records, the
// core texture's fields and image, and the journal. A failure case usually counts the records
// before and after. The calls pass 0 as the window id and still reach the renderer of w.
class TextureGpu : public materials_test::MaterialsTest {
protected:
    void SetUp() override {
        MaterialsTest::SetUp();
        w = add_window();
        dir = fs::path(TDN_TEST_BINARY_DIR) / ("texture_gpu_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        MaterialsTest::TearDown();
    }
    tdc::NullRenderer* renderer() { return recording(w); }
    // Walks all the registry's lists and counts the records of the texture kind. Taken before and
    // after a call, the number shows whether a failed creation left a record behind.
    size_t textures() {
        size_t n = 0;
        for (const auto& list : scene()->kinds)
            for (const tdn::RegistryRecord* r : list) n += r->kind == tdn::RECORD_KIND_TEXTURE ? 1 : 0;
        return n;
    }
    tdn::TextureRecord* record(int id) {
        return tdn::record_cast<tdn::TextureRecord>(tdn::scene_registry_find_by_id(scene(), static_cast<tdn::u32>(id)));
    }
    // Returns null when there is no such record, so a test can assert on the result before using
    // it.
    tdc::Texture* texture(int id) {
        tdn::TextureRecord* r = record(id);
        return r ? static_cast<tdc::Texture*>(r->core_node()) : nullptr;
    }
    // Loads the fixture, uploads it and keeps the CPU image, which the writing and copying tests
    // depend on. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value; a failed load gives back 0.
    int from_png(int pixel_format = 2) {
        int id = 0;
        EXPECT_TRUE(tdn_texture_create_from_file_v3(0, &id, kPng.c_str(), true, pixel_format, 0, false, false,
                                                    nullptr, false));
        return id;
    }
    // Filters the journal by the start of the operation's name, so "renderer.upload_to_gpu_memory"
    // does not pick up the Direct3D 12 upload.
    static std::vector<std::string> calls(const char* prefix) {
        auto out = journal({prefix});
        return out;
    }
    tdn::Window3d* w = nullptr;
    fs::path dir;
};

TEST_F(TextureGpu, EmptyCreatorsTakeTheirShapeFlagsAndSteps) {
    // The creators differ in their parameters, so each row wraps its call in a function that takes
    // only the id to fill in.
    struct Case {
        const char* what;
        std::function<bool(int*)> create;
        tdc::TEXTURE_KIND kind;
        tdc::u32 width, height, depth, channels;
        bool floats, core_flag, mipmaps, uploaded;
    };
    // Pixel formats 1 and 2 give three and four byte channels, 3 and 4 the same in floats. A cube
    // map takes one size and becomes size x size with a depth of 6. The 2D array is the one shape
    // here that its creator does not upload.
    const Case cases[] = {
        {"1d", [](int* id) { return tdn_texture_create_1d(0, id, 8, 2); }, tdc::TEXTURE_KIND_1D, 8, 1, 1, 4, false,
         true, false, true},
        {"2d with mipmaps", [](int* id) { return tdn_texture_create_2d(0, id, 4, 2, 1, true); }, tdc::TEXTURE_KIND_2D, 4,
         2, 1, 3, false, true, true, true},
        {"2d array", [](int* id) { return tdn_texture_create_2d_array(0, id, 4, 4, 3, 4); },
         tdc::TEXTURE_KIND_2D_ARRAY, 4, 4, 3, 4, true, true, false, false},
        {"cube map", [](int* id) { return tdn_texture_create_cubemap(0, id, 4, 3, true); }, tdc::TEXTURE_KIND_CUBEMAP,
         4, 4, 6, 3, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of uploads below belongs to this creator alone.
        clear_journal();
        int id = 0;
        ASSERT_TRUE(c.create(&id));
        tdc::Texture* t = texture(id);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(record(id)->compiled);
        EXPECT_TRUE(record(id)->absolute_path);
        EXPECT_EQ(t->get_kind(), c.kind);
        EXPECT_EQ(t->get_width(), c.width);
        EXPECT_EQ(t->get_height(), c.height);
        EXPECT_EQ(t->get_depth(), c.depth);
        EXPECT_EQ(t->get_channels(), c.channels);
        EXPECT_EQ(t->has_float_channels(), c.floats);
        EXPECT_EQ(t->get_creation_flag(), c.core_flag);
        EXPECT_EQ(t->get_mipmaps(), c.mipmaps);
        EXPECT_EQ(calls("renderer.upload_to_gpu_memory").size(), c.uploaded ? 1u : 0u);
        // The renderer knows the texture by the same id as the registry.
        EXPECT_EQ(renderer()->has_gpu_texture(static_cast<tdc::u32>(id)), c.uploaded);
    }
    // The 2D array reaches the GPU through its own upload.
    int array = 0;
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &array, 2, 2, 2, 2));
    clear_journal();
    // The 7 and the compression format must arrive at the renderer unchanged; they close the
    // expected journal line. The fifth argument frees the CPU image once the upload has succeeded.
    EXPECT_TRUE(tdn_texture_upload_texture_2d_array(0, array, 7, false, true, "DXT5", true));
    EXPECT_EQ(calls("renderer.upload_to_gpu_memory"),
              std::vector<std::string>{"renderer.upload_to_gpu_memory " + std::to_string(array) +
                                       " 3 2x2x2 pf2 mipmaps DXT5 7"});
    EXPECT_EQ(texture(array)->get_layer_pixels(0), nullptr);
}

TEST_F(TextureGpu, SizesPastTheLimitsCreateNothing) {
    const size_t before = textures();
    // Squared in 64 bits, this wraps round to 1, so a limit tested on the product of the sides
    // alone would let the texture through. The sides have to be checked before they are
    // multiplied.
    const unsigned long long max = ~0ull;
    struct Case {
        const char* what;
        std::function<bool()> create;
        const char* message;
    };
    // The id pointer is null in each row, so the creators must cope without one. The rows go one
    // past a limit, to 16385 texels or 2049 layers, or down to 0. The row about bytes has sides
    // below those limits, yet 16384 * 16384 * 2048 texels of 16 bytes are 2^43 bytes, so the total
    // needs a check of its own.
    const Case cases[] = {
        {"1d of 0", [] { return tdn_texture_create_1d(0, nullptr, 0, 2); }, "***Texture 1D creation / loading failed"},
        {"1d of 16385", [] { return tdn_texture_create_1d(0, nullptr, 16385, 2); },
         "***Texture 1D creation / loading failed"},
        {"2d of 16385", [] { return tdn_texture_create_2d(0, nullptr, 16385, 1, 2, false); },
         "***Texture creation / loading failed"},
        {"2d of the largest number", [&] { return tdn_texture_create_2d(0, nullptr, max, max, 2, false); },
         "***Texture creation / loading failed"},
        {"2d of an unknown format", [] { return tdn_texture_create_2d(0, nullptr, 2, 2, 9, false); },
         "***Texture creation / loading failed"},
        {"2d array of 2049 layers", [] { return tdn_texture_create_2d_array(0, nullptr, 1, 1, 2049, 2); },
         "***Texture 2D array creation / loading failed"},
        {"2d array past the bytes a texture takes",
         [] { return tdn_texture_create_2d_array(0, nullptr, 16384, 16384, 2048, 4); },
         "***Texture 2D array creation / loading failed"},
        {"cube map of 0", [] { return tdn_texture_create_cubemap(0, nullptr, 0, 2, false); },
         "***Texture cubemap creation / loading failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps an earlier case's message from satisfying this one;
        // several rows expect the same text.
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(c.create());
        EXPECT_TRUE(traces.contains(c.message)) << traces.all();
        EXPECT_EQ(textures(), before);
    }
    // A requested upload that fails is a failed creation.
    renderer()->fail("upload_to_gpu_memory");
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_texture_create_2d(0, nullptr, 2, 2, 2, false));
    EXPECT_TRUE(traces.contains("***Texture creation / loading failed")) << traces.all();
    EXPECT_EQ(textures(), before);
}

TEST_F(TextureGpu, RenderTargetTexturesShareTheColourBuffer) {
    const size_t before = textures();
    // A value no creator would hand out, so the check after the failed call shows that the id was
    // not written.
    int id = -5;
    EXPECT_FALSE(tdn_texture_create_2d_from_rt(0, &id, 4242, 0));
    EXPECT_EQ(id, -5);
    EXPECT_EQ(textures(), before);

    tdc::GpuRenderTarget* rt =
        w->renderer->render_target_create(w->gpu, 8, 4, tdc::PF_R8G8B8A8, 1, false, false, false, 0, false);
    ASSERT_NE(rt, nullptr);
    ASSERT_TRUE(tdn_texture_create_2d_from_rt(0, &id, static_cast<int>(rt->id), 0));
    // Unlike the empty creators, which mark their records compiled, this one leaves the flag off.
    EXPECT_FALSE(record(id)->compiled);
    EXPECT_EQ(texture(id)->get_kind(), tdc::TEXTURE_KIND_RT_COLOR);
    EXPECT_EQ(texture(id)->get_width(), 8u);
    EXPECT_EQ(texture(id)->get_render_target_id(), rt->id);

    // A texture that cannot take the buffer is no texture.
    renderer()->fail("texture_share_render_target");
    int failed = -5;
    EXPECT_FALSE(tdn_texture_create_2d_from_rt(0, &failed, static_cast<int>(rt->id), 0));
    EXPECT_EQ(failed, -5);
    // Only the one successful creation above has added a record; neither failure has.
    EXPECT_EQ(textures(), before + 1);
    EXPECT_EQ(eval("return td_texture.create_2d_from_rt(4242, 0)"), "0");
}

TEST_F(TextureGpu, SubTexturesAndCopiesStayInsideBothTextures) {
    const int source = from_png();
    int dest = 0;
    // The destination is smaller than the 2 x 2 source, which makes it possible to test the two
    // bounds separately.
    ASSERT_TRUE(tdn_texture_create_2d(0, &dest, 1, 1, 2, false));
    struct Case {
        int x, y, width, height;
        bool ok;
    };
    // The rectangle must lie in the source and also fit the destination from its origin. At x = 1
    // a width of 2 would end at 3, past the source's 2 columns. A negative corner and an empty
    // rectangle are refused as well.
    const Case cases[] = {
        {1, 1, 1, 1, true},  {0, 0, 1, 1, true},   {1, 0, 2, 1, false}, {0, 1, 1, 2, false},
        {-1, 0, 1, 1, false}, {0, 0, 0, 1, false}, {0, 0, 2, 2, false},  // fits the source, not the destination
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        EXPECT_EQ(tdn_texture_copy_sub_texture(0, source, dest, c.x, c.y, c.width, c.height), c.ok);
    }
    EXPECT_FALSE(tdn_texture_copy_sub_texture(0, source, 999999, 0, 0, 1, 1));
    // A destination that never reached the GPU keeps its image.
    int unsent = 0;
    // The false after the path skips the upload, so the texture exists only in CPU memory.
    ASSERT_TRUE(tdn_texture_create_from_file_v3(0, &unsent, kPng.c_str(), false, 2, 0, false, false, nullptr, false));
    EXPECT_FALSE(tdn_texture_copy_sub_texture(0, source, unsent, 0, 0, 1, 1));
    EXPECT_EQ(texture(unsent)->get_width(), 2u);
    EXPECT_NE(texture(unsent)->get_layer_pixels(0), nullptr);

    const size_t before = textures();
    int sub = 0;
    ASSERT_TRUE(tdn_texture_create_from_sub_texture(0, source, &sub, 1, 0, 1, 2));
    EXPECT_EQ(texture(sub)->get_width(), 1u);
    EXPECT_EQ(texture(sub)->get_height(), 2u);
    EXPECT_FALSE(record(sub)->compiled);
    // A copy that fails leaves the new texture and its id.
    int kept = 0;
    // 3 x 3 does not fit the 2 x 2 source. The call returns false although a texture was created,
    // so a caller who looks only at the result would miss the id it now has to deal with.
    EXPECT_FALSE(tdn_texture_create_from_sub_texture(0, source, &kept, 0, 0, 3, 3));
    EXPECT_NE(kept, 0);
    EXPECT_NE(record(kept), nullptr);
    // Counts sub and kept, the latter from the failed copy.
    EXPECT_EQ(textures(), before + 2);
    // The script function returns the id and not the success of the copy, so here too a rectangle
    // that is too large gives something other than 0.
    EXPECT_NE(eval("return td_texture.create_from_sub_texture(" + std::to_string(source) + ", 0, 0, 9, 9)"), "0");
}

TEST_F(TextureGpu, FailedUploadsKeepTheImage) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &id, 2, 2, 2, false));
    int array = 0;
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &array, 2, 2, 2, 2));
    // The failure stays in force until it is switched off below, so it covers both the plain and
    // the array upload.
    renderer()->fail("upload_to_gpu_memory");
    // The last argument asks for the CPU image to be freed after the upload. Since the upload
    // fails, that must not happen: the image is the only source for another try.
    EXPECT_FALSE(tdn_texture_upload_to_gpu_memory(0, id, 0, false, true));
    EXPECT_FALSE(tdn_texture_upload_texture_2d_array(0, array, 0, false, false, nullptr, true));
    EXPECT_NE(texture(id)->get_layer_pixels(0), nullptr);
    EXPECT_NE(texture(array)->get_layer_pixels(1), nullptr);
    renderer()->fail("upload_to_gpu_memory", false);
    EXPECT_TRUE(tdn_texture_upload_to_gpu_memory(0, id, 0, false, true));
    // The same call now succeeds, and this time the image is freed.
    EXPECT_EQ(texture(id)->get_layer_pixels(0), nullptr);

    // Unloading drops the GPU copy, once.
    EXPECT_TRUE(tdn_texture_unload_from_gpu_memory(0, id));
    EXPECT_FALSE(renderer()->has_gpu_texture(static_cast<tdc::u32>(id)));
    EXPECT_FALSE(tdn_texture_unload_from_gpu_memory(0, id));
    EXPECT_EQ(eval("return td_texture.gpu_memory_unload(" + std::to_string(id) + ")"), "0");

    // Direct3D 12 renderers take their own upload, with the flag.
    renderer()->set_api_type(12);
    clear_journal();
    EXPECT_TRUE(tdn_texture_upload_to_gpu_memory(0, array, 3, true, false));
    // The line carries the texture's id, the 3 and the flag, which is written as 1.
    EXPECT_EQ(calls("renderer.d3d12_upload_to_gpu_memory"),
              std::vector<std::string>{"renderer.d3d12_upload_to_gpu_memory " + std::to_string(array) + " 3 1"});
    EXPECT_TRUE(calls("renderer.upload_to_gpu_memory").empty());

    // Ids of other kinds name no texture.
    int program = 0;
    // The id is a real one but belongs to a GPU program. The lookup has to check the record's
    // kind, as reading the program as a texture would go wrong.
    ASSERT_TRUE(tdn_gpu_program_create_empty(0, &program, "p"));
    EXPECT_FALSE(tdn_texture_upload_to_gpu_memory(0, program, 0, false, false));
    EXPECT_FALSE(tdn_texture_write_to_file(0, program, (dir / "p.png").c_str(), false, false, nullptr, nullptr));
}

TEST_F(TextureGpu, WritingReadsBackByPixelFormatAndFlips) {
    const fs::path out = dir / "out.png";
    const std::string file = out.string();
    // Each script is used as a printf format, so it must hold one %d for the id and then one %s
    // for the file, in that order.
    struct Case {
        const char* what;
        std::string script;  // writes `file`
        int pixel_format;
        const char* read_back;  // the journal's read-back operation; null for none
        bool flipped;
    };
    // Formats 1 and 2 are read back through one renderer function and format 4 through the other.
    // Plain write_to_file does not read back at all, and format 5 has no function for it; in both
    // cases the file is still written, from the CPU image. Rows are flipped unless the script
    // passes 0.
    const Case cases[] = {
        {"write_to_file", "write_to_file(%d, '%s')", 2, nullptr, true},
        {"write_to_file_v2", "write_to_file_v2(%d, '%s')", 2, "renderer.gpu_mem_to_cpu_mem_pf12", true},
        {"write_to_file_v3 without a flip", "write_to_file_v3(%d, '%s', 0)", 1, "renderer.gpu_mem_to_cpu_mem_pf12",
         false},
        {"write_to_file_v5 in floats", "write_to_file_v5(%d, '%s', 0, 'png', nil, 1)", 4,
         "renderer.gpu_mem_to_cpu_mem_pf34", false},
        {"pixel format 5 has no read-back", "write_to_file_v2(%d, '%s')", 5, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = from_png(c.pixel_format);
        clear_journal();
        // Without this the file of the previous case would satisfy the check that a file was
        // written.
        fs::remove(out);
        // snprintf cuts off what does not fit, so the script and the path together have to stay
        // below 512 characters.
        char call[512];
        std::snprintf(call, sizeof call, c.script.c_str(), id, file.c_str());
        eval(std::string("td_texture.") + call);
        // The prefix stops before the format's digits, so a call to the wrong read-back function
        // is counted too and then caught by the name check.
        const auto reads = calls("renderer.gpu_mem_to_cpu_mem_");
        EXPECT_EQ(reads.size(), c.read_back ? 1u : 0u);
        if (c.read_back && !reads.empty()) {
            // rfind with position 0 tests only the start of the string, so this asks whether the
            // entry begins with the expected name.
            EXPECT_EQ(reads[0].rfind(c.read_back, 0), 0u) << reads[0];
        }
        ASSERT_TRUE(fs::exists(out));
        // The fixture's top-left texel is red; a flipped image starts with its bottom row.
        tdc::Texture written;
        ASSERT_TRUE(written.load_from_file(file.c_str()));
        // The texture must still have its CPU image after the writing.
        const tdc::u8* first = texture(id)->get_layer_pixels(0);
        ASSERT_NE(first, nullptr);
        tdc::Texture original;
        ASSERT_TRUE(original.load_from_file(kPng.c_str()));
        const size_t row = 2 * 4;
        // A row is 2 * 4 = 8 bytes, so a flipped file has to begin with the texel at byte 8 of the
        // original, the first of the bottom row. Only red, green and blue are compared, because
        // format 1 has no alpha to keep.
        const tdc::u8* expected = original.get_pixels() + (c.flipped ? row : 0);
        EXPECT_EQ(std::vector<tdc::u8>(written.get_pixels(), written.get_pixels() + 3),
                  std::vector<tdc::u8>(expected, expected + 3));
    }

    // A read-back that fails writes nothing.
    const int id = from_png(2);
    fs::remove(out);
    // The read-back comes before the file is opened, so when it fails no file may appear, not even
    // an empty one.
    renderer()->fail("gpu_mem_to_cpu_mem_pf12");
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_texture_write_to_file(0, id, file.c_str(), true, true, nullptr, nullptr));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(traces.all().empty());
}

TEST_F(TextureGpu, WriterChoosesTheTypeAndKeepsAFileItCannotReplace) {
    const int id = from_png(2);
    // magic holds the bytes the file must begin with; null skips that check, as for TGA, which has
    // no signature at its start.
    struct Case {
        std::string file;
        const char* type;
        const char* options;
        bool ok;
        const char* magic;
    };
    // Without a type the file's extension decides. A given type overrides it: a.dat becomes a
    // JPEG, and a.png is refused because webp cannot be written. An extension that is not known
    // fails in the same way.
    const Case cases[] = {
        {"a.png", nullptr, nullptr, true, "\x89PNG"},
        {"a.bmp", nullptr, nullptr, true, "BM"},
        {"a.hdr", nullptr, nullptr, true, "#?RADIANCE"},
        {"a.dat", "jpg", "quality_80", true, "\xFF\xD8"},
        {"a.tga", nullptr, nullptr, true, nullptr},
        {"a.xyz", nullptr, nullptr, false, nullptr},
        {"a.png", "webp", nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.type ? std::string(" as ") + c.type : ""));
        const fs::path path = dir / c.file;
        // a.png appears twice, first written and later refused, so the earlier file has to go
        // before the check that none exists.
        fs::remove(path);
        EXPECT_EQ(tdn_texture_write_to_file(0, id, path.c_str(), false, false, c.type, c.options), c.ok);
        EXPECT_EQ(fs::exists(path), c.ok);
        if (c.magic && c.ok) {
            std::ifstream in(path, std::ios::binary);
            // strlen gives the length to read, which works because none of the signatures contains
            // a zero byte.
            std::string head(std::strlen(c.magic), '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            EXPECT_EQ(head, c.magic);
        }
    }
    // Without a CPU image there is nothing to write, and the existing file stays.
    const fs::path kept = dir / "kept.png";
    { std::ofstream(kept) << "old"; }
    // Only the CPU image goes. The write below does not ask for a read-back, so the copy on the
    // GPU is no substitute.
    tdc::TextureMgr::get().free_image_resource(texture(id));
    EXPECT_FALSE(tdn_texture_write_to_file(0, id, kept.c_str(), false, false, nullptr, nullptr));
    std::ifstream in(kept);
    // Shows that the writer gave up before opening the file, since opening it for writing would
    // have emptied it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST_F(TextureGpu, ArrayLayersLoadFromFilesOfTheArraysSize) {
    int array = 0;
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &array, 2, 2, 3, 2));
    // Layers count from 0, so 2 is the last of the three. The array also takes the loaded file's
    // path as its name and file name.
    EXPECT_TRUE(tdn_texture_load_texture_2d_array_layer_from_file(0, array, 2, kPng.c_str()));
    EXPECT_STREQ(texture(array)->get_name(), kPng.c_str());
    EXPECT_EQ(texture(array)->get_file_name(), kPng);
    tdc::Texture png;
    ASSERT_TRUE(png.load_from_file(kPng.c_str()));
    // One layer is 2 * 2 texels of 4 bytes, 16 in all.
    EXPECT_EQ(std::vector<tdc::u8>(texture(array)->get_layer_pixels(2), texture(array)->get_layer_pixels(2) + 16),
              std::vector<tdc::u8>(png.get_pixels(), png.get_pixels() + 16));
    EXPECT_EQ(texture(array)->get_layer_pixels(0)[0], 0);  // other layers stay

    // message is the exact text expected in the traces. Null means that the call fails without a
    // "***" line, though it still has to trace something.
    struct Case {
        const char* what;
        int texture;
        unsigned long long layer;
        const char* file;
        const char* message;
    };
    int small = 0;
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &small, 1, 1, 2, 2));
    // Kept in named strings because the cases store only pointers; the text has to live until the
    // loop is done.
    const std::string message_3 = "***Texture 2D array loading failed (" + kPng + ") for layer 3";
    const std::string message_0 = "***Texture 2D array loading failed (" + kPng + ") for layer 0";
    // The array's layers are 0 to 2, so layer 3 is the first one outside. The small array is 1 x 1
    // and the fixture 2 x 2, and an image is not scaled to fit.
    const Case cases[] = {
        {"a layer past the array", array, 3, kPng.c_str(), message_3.c_str()},
        {"an image of another size", small, 0, kPng.c_str(), message_0.c_str()},
        {"a missing file", array, 0, "/nonexistent/l.png",
         "***Texture 2D array loading failed (/nonexistent/l.png) for layer 0"},
        {"no file", array, 0, nullptr, nullptr},
        {"no texture", 999999, 0, kPng.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_texture_load_texture_2d_array_layer_from_file(0, c.texture, c.layer, c.file));
        if (c.message)
            EXPECT_TRUE(traces.contains(c.message)) << traces.all();
        else
            EXPECT_FALSE(traces.contains("***")) << traces.all();
        // Holds for each case, so even the calls without a "***" message do not fail silently.
        EXPECT_FALSE(traces.all().empty());
    }
}

TEST_F(TextureGpu, ScriptEntriesReachTheirFunctions) {
    struct Case {
        std::string call;
        tdc::TEXTURE_KIND kind;
        tdc::u32 width, height, depth;
        bool mipmaps;
    };
    // The shorter calls leave mipmaps off; in create_2d_v2 the fourth argument turns them on. Each
    // row gives the shape expected from the script's numbers, so arguments passed on in the wrong
    // order would show.
    const Case cases[] = {
        {"create_1d(16, 2)", tdc::TEXTURE_KIND_1D, 16, 1, 1, false},
        {"create_2d(4, 2, 2)", tdc::TEXTURE_KIND_2D, 4, 2, 1, false},
        {"create(4, 2, 2)", tdc::TEXTURE_KIND_2D, 4, 2, 1, false},
        {"create_2d_v2(4, 2, 2, 1)", tdc::TEXTURE_KIND_2D, 4, 2, 1, true},
        {"create_2d_array(2, 2, 5, 2)", tdc::TEXTURE_KIND_2D_ARRAY, 2, 2, 5, false},
        {"create_2d_array_v2(2, 2, 5, 2)", tdc::TEXTURE_KIND_2D_ARRAY, 2, 2, 5, false},
        {"create_cubemap(8, 2)", tdc::TEXTURE_KIND_CUBEMAP, 8, 8, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string id = eval("return td_texture." + c.call);
        // The script functions return 0 for failure. Asserting here also stops the test before a
        // useless lookup.
        ASSERT_NE(id, "0");
        tdc::Texture* t = texture(std::stoi(id));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->get_kind(), c.kind);
        EXPECT_EQ(t->get_width(), c.width);
        EXPECT_EQ(t->get_height(), c.height);
        EXPECT_EQ(t->get_depth(), c.depth);
        EXPECT_EQ(t->get_mipmaps(), c.mipmaps);
    }
    // A size of -1 must be refused, not turned into a huge unsigned number. Arguments of the wrong
    // type, such as a table or a word, also end in a plain 0.
    for (const char* bad : {"create_1d(-1, 2)", "create_2d(16385, 1, 2)", "create_2d_array(1, 1, 2049, 2)",
                            "create_cubemap(0, 2)", "create_2d({}, 'x', 2)"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(eval(std::string("return td_texture.") + bad), "0");
    }
    const std::string array = eval("return td_texture.create_2d_array(2, 2, 2, 2)");
    EXPECT_EQ(eval("return td_texture.load_texture_2d_array_layer_from_file(" + array + ", 1, '" + kPng + "')"), "1");
    // The empty string asks for no compression. The final 1 frees the CPU image, as the next check
    // shows.
    EXPECT_EQ(eval("return td_texture.upload_texture_2d_array(" + array + ", 0, '', 1)"), "1");
    EXPECT_EQ(texture(std::stoi(array))->get_layer_pixels(0), nullptr);
    const std::string plain = eval("return td_texture.create_2d(2, 2, 2)");
    EXPECT_EQ(eval("return td_texture.gpu_memory_upload(" + plain + ", 0, 0, 0)"), "1");
    EXPECT_EQ(eval("return td_texture.gpu_memory_unload(" + plain + ")"), "1");
    // An id without a record gives 0, just as a failed upload does.
    EXPECT_EQ(eval("return td_texture.gpu_memory_upload(999999, 0, 0, 0)"), "0");
}

}  // namespace
