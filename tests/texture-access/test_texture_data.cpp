// Texture data on the recording renderer: texels, read-back, GPU updates from the CPU image, files
// and buffers, flips and size queries, shared data, image processing, and the td_texture entries.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "lua-libs/lua_test_state.h"
#include "materials/materials_fixture.h"
#include "scripting/lua_libs.h"
#include "tdc/texture.h"
#include "tdn/node.h"
#include "tdn/texture.h"

namespace {

using Calls = std::vector<std::string>;
using Rgba = std::array<float, 4>;

// Every test starts from one window and one 4 by 2 texture with an emptied journal, so the calls a
// test reads back are its own and not those of the set-up. Tests write through the tdn_ or
// td_texture entries, then check two things separately: the texels held in the core's CPU image,
// and the transfers the recording renderer was asked for.
class TextureData : public materials_test::MaterialsTest {
protected:
    // The base set-up runs first, since the window and the texture are built on it. A failed
    // ASSERT here keeps the test body from running, so the bodies can use w and tex unchecked.
    void SetUp() override {
        MaterialsTest::SetUp();
        w = add_drawing_window();
        ASSERT_TRUE(tdn_texture_create_2d(0, &tex, 4, 2, 2, false));  // RGBA8, uploaded
        clear_journal();
    }
    // Uses EXPECT because the fatal ASSERT macros need a function that returns void. After a
    // failed creation the test goes on with whatever id it has.
    int make_2d(int width, int height, int format) {
        int id = 0;
        EXPECT_TRUE(tdn_texture_create_2d(0, &id, width, height, format, false));
        return id;
    }
    // Looks the node up anew on each call instead of keeping a pointer, so the answer becomes null
    // once the node is killed; SharedDataOutlivesItsSource relies on that.
    tdc::Texture* core(int id) { return node_in<tdc::Texture>(w, id); }
    tdc::NullRenderer* renderer() { return recording(w); }
    // Reading empties the whole journal, not just the matching entries. Two checks on the same
    // stretch of calls therefore need one asked() with both prefixes; a second call would find
    // nothing.
    static Calls asked(const std::vector<std::string>& prefixes) {
        auto out = journal(prefixes);
        clear_journal();
        return out;
    }
    // Covers transfers in both directions, so a read-back made by gpu_texel counts here as well.
    // Tests clear the journal or call this first when they want uploads alone.
    static Calls updates() {
        return asked({"renderer.texture_update2d", "renderer.update_gpu_memory_from_buffer",
                      "renderer.upload_to_gpu_memory", "renderer.gpu_mem_to_cpu_mem"});
    }
    // The texel of the texture's CPU image, straight from the core.
    Rgba texel(int id, tdc::u64 x, tdc::u64 y, tdc::u64 layer = 0) {
        // Starts at -1, which no 8-bit image can hold, so a read that wrote nothing cannot pass
        // for a black or transparent texel. The core takes the layer first; this helper takes it
        // last with a default of 0, so plain 2D textures go through the same getter.
        Rgba v{-1, -1, -1, -1};
        EXPECT_TRUE(core(id)->get_texel_2d_array_v2(layer, x, y, v.data()));
        return v;
    }
    // The GPU copy read back into the CPU image, then one texel of it.
    Rgba gpu_texel(int id, tdc::u64 x, tdc::u64 y) {
        // The read-back overwrites the CPU image. Texels that were set but never sent to the GPU
        // copy are lost here, so check those with texel() beforehand.
        EXPECT_TRUE(tdn_texture_gpu_mem_to_cpu_mem(0, id));
        return texel(id, x, y);
    }
    std::string s(int id) const { return std::to_string(id); }
    tdn::Window3d* w = nullptr;
    int tex = 0;
};

MATCHER_P(NearRgba, expected, "") {
    // Allows a difference of one 8-bit step per channel, which absorbs rounding on storing and
    // reading.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(arg[i] - expected[i]) > 1.0f / 255.0f) return false;
    return true;
}

TEST_F(TextureData, ArrayTexelsTakeTheLayerFirst) {
    int array = 0;
    // Width 4, height 6 and 3 layers all differ, and the texel written below is the last on each
    // axis. Swapping two of its indices puts one out of range: (5, 3) has x past 4, and layer 5 is
    // past 3.
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &array, 4, 6, 3, 2));
    float red[4] = {1, 0, 0, 1};
    ASSERT_TRUE(tdn_texture_set_texel_2d_array_v1(0, array, 3, 5, 2, red));
    EXPECT_THAT(texel(array, 3, 5, 2), NearRgba(Rgba{1, 0, 0, 1}));
    // The neighbouring layer is still zero, so the write reached one layer only and a new image
    // starts cleared.
    EXPECT_THAT(texel(array, 3, 5, 1), NearRgba(Rgba{0, 0, 0, 0}));
    // Index 7 of a 4-wide image is (3, 1).
    float green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(tdn_texture_set_texel_2d_array_v2(0, array, 7, 1, green));
    EXPECT_THAT(texel(array, 3, 1, 1), NearRgba(Rgba{0, 1, 0, 1}));
    float got[4] = {};
    EXPECT_TRUE(tdn_texture_get_texel_2d_array_v2(0, array, 7, 1, got));
    EXPECT_EQ(got[1], 1.0f);
    EXPECT_TRUE(tdn_texture_get_texel_2d_array_v1(0, array, 3, 5, 2, got));
    EXPECT_EQ(got[0], 1.0f);

    // The script entries hand on the same order.
    EXPECT_EQ(run("td_texture.set_texel_2d_array(" + s(array) + ", 1, 4, 2, 0, 0, 1, 1)"), "");
    EXPECT_THAT(texel(array, 1, 4, 2), NearRgba(Rgba{0, 0, 1, 1}));
    // Here the flat index comes before the layer: 5 in a 4-wide image is x = 5 % 4 = 1, y = 5 / 4
    // = 1, on layer 0.
    EXPECT_EQ(run("td_texture.set_texel_2d_array_v2(" + s(array) + ", 5, 0, 1, 1, 0, 1)"), "");
    EXPECT_THAT(texel(array, 1, 1, 0), NearRgba(Rgba{1, 1, 0, 1}));
    // The concatenated text checks the number type too: Lua writes a float as 1.0 and an integer
    // as 1, so a getter that pushed integers would fail.
    EXPECT_EQ(eval("return table.concat({td_texture.get_texel_2d_array(" + s(array) + ", 3, 5, 2)}, ' ')"),
              "1.0 0.0 0.0 1.0");
    EXPECT_EQ(eval("return table.concat({td_texture.get_texel_2d_array_v2(" + s(array) + ", 7, 1)}, ' ')"),
              "0.0 1.0 0.0 1.0");
}

TEST_F(TextureData, TexelsAtAndPastTheImage) {
    int array = 0, line = 0;
    // Width 4, height 2 and 3 layers: the last flat index of a layer is 7 and the last layer is 2.
    // The line below has 5 texels, so its last index is 4.
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &array, 4, 2, 3, 2));
    ASSERT_TRUE(tdn_texture_create_1d(0, &line, 5, 2));
    float v[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // 2^63 times 4 is 2^65, which wraps to 0 in 64 bits. A bounds check made on a multiplied
    // offset would accept this index as texel 0, so the index itself has to be compared with the
    // size.
    const unsigned long long huge = 1ull << 63;
    // Pairs the last valid index with the first one past it on each axis, so an off-by-one in
    // either direction fails. The lambdas hold references to the locals above and run only in the
    // loop below.
    const struct {
        const char* what;
        std::function<bool()> call;
        bool ok;
    } cases[] = {
        {"1d last", [&] { return tdn_texture_set_texel_1d(0, line, 4, v); }, true},
        {"1d past", [&] { return tdn_texture_set_texel_1d(0, line, 5, v); }, false},
        {"1d get past", [&] { return tdn_texture_get_texel_1d(0, line, 5, v); }, false},
        {"2d last", [&] { return tdn_texture_set_texel_2d(0, tex, 3, 1, v); }, true},
        {"2d x past", [&] { return tdn_texture_set_texel_2d(0, tex, 4, 0, v); }, false},
        {"2d y past", [&] { return tdn_texture_set_texel_2d(0, tex, 0, 2, v); }, false},
        {"2d huge", [&] { return tdn_texture_get_texel_2d(0, tex, huge, 0, v); }, false},
        {"2d_v2 last", [&] { return tdn_texture_set_texel_2d_v2(0, tex, 7, v); }, true},
        {"2d_v2 past", [&] { return tdn_texture_set_texel_2d_v2(0, tex, 8, v); }, false},
        {"2d_v2 get past", [&] { return tdn_texture_get_texel_2d_v2(0, tex, huge, v); }, false},
        {"array last", [&] { return tdn_texture_set_texel_2d_array_v1(0, array, 3, 1, 2, v); }, true},
        {"array layer past", [&] { return tdn_texture_set_texel_2d_array_v1(0, array, 0, 0, 3, v); }, false},
        {"array x past", [&] { return tdn_texture_get_texel_2d_array_v1(0, array, 4, 0, 0, v); }, false},
        {"array_v2 last", [&] { return tdn_texture_set_texel_2d_array_v2(0, array, 7, 2, v); }, true},
        {"array_v2 index past", [&] { return tdn_texture_set_texel_2d_array_v2(0, array, 8, 0, v); }, false},
        {"array_v2 layer past", [&] { return tdn_texture_get_texel_2d_array_v2(0, array, 0, huge, v); },
         false},
        {"null value", [&] { return tdn_texture_set_texel_2d(0, tex, 0, 0, nullptr); }, false},
        {"missing texture", [&] { return tdn_texture_get_texel_2d(0, 999, 0, 0, v); }, false},
        {"no window", [&] { return tdn_texture_set_texel_1d(77, line, 0, v); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset and the new capture come before the call, so a trace found afterwards belongs
        // to this case and not to an earlier refusal.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(c.call(), c.ok);
        // A refusal must leave a trace as well as answer false. Accepted calls are not checked for
        // silence.
        if (!c.ok) {
            EXPECT_FALSE(traces.all().empty());
        }
    }
    // A texture without a CPU image has no texels to write.
    tdc::TextureMgr::get().free_image_resource(core(tex));
    EXPECT_FALSE(tdn_texture_set_texel_2d(0, tex, 0, 0, v));
}

TEST_F(TextureData, TexelsConvertToTheImagesChannels) {
    const int rgb8 = make_2d(2, 2, 1), rgba32f = make_2d(2, 2, 4);
    struct Case {
        int texture;
        Rgba in, out;
    };
    // An 8-bit channel clamps to 0 and 1 and takes NaN as 0: 0.5 * 255 = 127.5 is stored as 128, 2
    // becomes 1, -1 becomes 0. In the second row 0.25 * 255 = 63.75 gives 64 and 0.75 * 255 =
    // 191.25 gives 191. The float format keeps values outside 0 to 1 unchanged.
    const Case cases[] = {
        {tex, {0.5f, 2.0f, -1.0f, NAN}, {128 / 255.0f, 1, 0, 0}},
        {rgb8, {0.25f, 0.5f, 0.75f, 0.0f}, {64 / 255.0f, 128 / 255.0f, 191 / 255.0f, 1}},  // alpha reads 1
        {rgba32f, {0.3f, -2.0f, 7.5f, 0.25f}, {0.3f, -2.0f, 7.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        Rgba in = c.in, out{};
        ASSERT_TRUE(tdn_texture_set_texel_2d(0, c.texture, 1, 1, in.data()));
        ASSERT_TRUE(tdn_texture_get_texel_2d(0, c.texture, 1, 1, out.data()));
        EXPECT_THAT(out, NearRgba(c.out));
    }
}

TEST_F(TextureData, ScriptGettersPushZerosForAMissingTexture) {
    for (const char* call : {"get_texel_1d(999, 0)", "get_texel_2d(999, 0, 0)", "get_texel_2d_v2(999, 0)",
                             "get_texel_2d_array(999, 0, 0, 0)", "get_texel_2d_array_v2(999, 0, 0)"}) {
        // A script getter pushes its full count of values even when it fails, so a script that
        // unpacks four results gets numbers and not nil.
        SCOPED_TRACE(call);
        EXPECT_EQ(eval(std::string("return table.concat({td_texture.") + call + "}, ' ')"),
                  "0.0 0.0 0.0 0.0");
    }
    EXPECT_EQ(eval("return table.concat({td_texture.get_size(999)}, ' ')"), "0 0 0");
    EXPECT_EQ(eval("return table.concat({td_texture.get_num_mipmaps(999)}, ' ')"), "0");
    EXPECT_EQ(eval("return table.concat({td_texture.get_gpu_memory_size(999)}, ' ')"), "0 0");
    EXPECT_EQ(eval("return td_texture.share_texture_data(999, " + s(tex) + ")"), "0");
    // A found texture: its values.
    EXPECT_EQ(eval("return table.concat({td_texture.get_size(" + s(tex) + ")}, ' ')"), "4 2 1");
    // 4 * 2 texels of 4 bytes make 32; the second value is the compressed size, 0 for this
    // texture.
    EXPECT_EQ(eval("return table.concat({td_texture.get_gpu_memory_size(" + s(tex) + ")}, ' ')"), "32 0");
    // The 1D entries work on a 2D texture too; index 2 is the third texel of its first row.
    EXPECT_EQ(run("td_texture.set_texel_1d(" + s(tex) + ", 2, 0, 1, 0, 1)"), "");
    EXPECT_EQ(eval("return table.concat({td_texture.get_texel_1d(" + s(tex) + ", 2)}, ' ')"),
              "0.0 1.0 0.0 1.0");
    // Written by flat index and read by coordinates, then the other way round below, so the two
    // ways of addressing must agree: 5 is (1, 1) and (3, 0) is 3 in a 4-wide image.
    EXPECT_EQ(run("td_texture.set_texel_2d_v2(" + s(tex) + ", 5, 1, 1, 1, 1)"), "");
    EXPECT_EQ(eval("return table.concat({td_texture.get_texel_2d(" + s(tex) + ", 1, 1)}, ' ')"),
              "1.0 1.0 1.0 1.0");
    EXPECT_EQ(run("td_texture.set_texel_2d(" + s(tex) + ", 3, 0, 1, 0, 0, 1)"), "");
    EXPECT_EQ(eval("return table.concat({td_texture.get_texel_2d_v2(" + s(tex) + ", 3)}, ' ')"),
              "1.0 0.0 0.0 1.0");
}

TEST_F(TextureData, ReadBackGoesByPixelFormat) {
    const int rgb8 = make_2d(2, 2, 1), rgb32f = make_2d(2, 2, 3), rgba32f = make_2d(2, 2, 4);
    clear_journal();
    // Formats 1 and 2 share one renderer call and formats 3 and 4 another; each case must make
    // exactly its one call and no other.
    const struct {
        int texture;
        const char* operation;
    } cases[] = {{rgb8, "pf12"}, {tex, "pf12"}, {rgb32f, "pf34"}, {rgba32f, "pf34"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_TRUE(tdn_texture_gpu_mem_to_cpu_mem(0, c.texture));
        EXPECT_EQ(updates(),
                  Calls{std::string("renderer.gpu_mem_to_cpu_mem_") + c.operation + " " + s(c.texture)});
    }
    // The refusal stays switched on until fail is called again with false, so each such pair has
    // to be closed before the next check that needs the call to work.
    renderer()->fail("gpu_mem_to_cpu_mem_pf12");
    EXPECT_FALSE(tdn_texture_gpu_mem_to_cpu_mem(0, tex));
    renderer()->fail("gpu_mem_to_cpu_mem_pf12", false);

    // Another format reads nothing back, and neither does a missing texture.
    core(tex)->set_pixel_format(5);
    // Cleared after the format change so that the empty journal below proves the refusal comes
    // before the renderer is asked.
    clear_journal();
    tdn::failure_traces_reset();
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_texture_gpu_mem_to_cpu_mem(0, tex));
    EXPECT_FALSE(tdn_texture_gpu_mem_to_cpu_mem(0, 999));
    // Counts the results: the script entry returns nothing at all, so a script learns of the
    // failure only through the trace.
    EXPECT_EQ(eval("return select('#', td_texture.gpu_mem_to_cpu_mem(" + s(tex) + "))"), "0");
    EXPECT_TRUE(updates().empty());
    EXPECT_TRUE(traces.contains("pixel format 5")) << traces.all();
}

TEST_F(TextureData, RendererUpdatesAnswerWhatTheRendererDid) {
    float blue[4] = {0, 0, 1, 1};
    ASSERT_TRUE(tdn_texture_set_texel_2d(0, tex, 0, 0, blue));
    ASSERT_TRUE(tdn_texture_set_texel_2d(0, tex, 3, 1, blue));
    clear_journal();
    // Only the rectangle reaches the GPU copy: (3, 1) is outside it.
    ASSERT_TRUE(tdn_texture_renderer_update2d(0, tex, 0, 0, 2, 1));
    EXPECT_EQ(updates(), Calls{"renderer.texture_update2d " + s(tex) + " 0 0 2 1 1"});
    // The read-back inside gpu_texel replaces the CPU image with the GPU copy. That is why (3, 1),
    // set to blue on the CPU side but never sent, reads zero on the next line.
    EXPECT_THAT(gpu_texel(tex, 0, 0), NearRgba(Rgba{0, 0, 1, 1}));
    EXPECT_THAT(texel(tex, 3, 1), NearRgba(Rgba{0, 0, 0, 0}));

    // Rectangles that leave the 4 by 2 image: 3 + 2 = 5 is past the width and 1 + 2 = 3 past the
    // height. In the last row x + width does not fit an int, so the check must not rely on that
    // sum being computed in int.
    const struct {
        const char* what;
        int x, y, width, height;
    } outside[] = {{"before 0", -1, 0, 2, 1},
                   {"empty", 0, 0, 0, 1},
                   {"too wide", 3, 0, 2, 1},
                   {"too high", 0, 1, 1, 2},
                   {"int overflow", 2147483647, 0, 1, 1}};
    for (const auto& c : outside) {
        SCOPED_TRACE(c.what);
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_texture_renderer_update2d(0, tex, c.x, c.y, c.width, c.height));
        EXPECT_FALSE(traces.all().empty());
    }
    // The largest fit from x = 1: 1 + 3 = 4 and 0 + 2 = 2 both touch the edge and are still
    // accepted. This variant takes the renderer and the core texture directly, and either one
    // being null is refused.
    EXPECT_TRUE(tdn_texture_renderer_update2d_ptr(w->renderer, core(tex), 1, 0, 3, 2));
    EXPECT_FALSE(tdn_texture_renderer_update2d_ptr(nullptr, core(tex), 0, 0, 1, 1));
    EXPECT_FALSE(tdn_texture_renderer_update2d_ptr(w->renderer, nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(tdn_texture_renderer_update2d(0, 999, 0, 0, 1, 1));
    EXPECT_EQ(run("td_texture.renderer_update2d(" + s(tex) + ", 0, 1, 4, 1)"), "");
    clear_journal();

    // The whole image through an upload; the renderer's refusal, and no CPU image, answer false.
    EXPECT_TRUE(tdn_texture_renderer_update(0, tex));
    EXPECT_EQ(run("td_texture.renderer_update(" + s(tex) + ")"), "");
    // One transfer for the C entry and one for the script entry.
    EXPECT_EQ(updates().size(), 2u);
    renderer()->fail("upload_to_gpu_memory");
    EXPECT_FALSE(tdn_texture_renderer_update(0, tex));
    renderer()->fail("upload_to_gpu_memory", false);
    // The rectangle update goes through a different renderer call than the whole-image update
    // above, so each refusal has to be switched on under its own name.
    renderer()->fail("texture_update2d");
    EXPECT_FALSE(tdn_texture_renderer_update2d(0, tex, 0, 0, 1, 1));
    renderer()->fail("texture_update2d", false);
    // Comes last because the texture cannot be updated from the CPU any more once its image is
    // freed.
    tdc::TextureMgr::get().free_image_resource(core(tex));
    EXPECT_FALSE(tdn_texture_renderer_update(0, tex));
    EXPECT_FALSE(tdn_texture_renderer_update2d(0, tex, 0, 0, 1, 1));
}

TEST_F(TextureData, BufferUpdatesMustHoldTheWholeTexture) {
    const int big = make_2d(256, 256, 2);
    // 256 * 256 texels of 4 bytes, 262144 in all, is the smallest size accepted for this texture.
    const unsigned long long full = 256 * 256 * 4;
    std::vector<unsigned char> bytes(full, 0);
    for (size_t i = 0; i < full; i += 4) bytes[i + 1] = bytes[i + 3] = 255;  // opaque green
    clear_journal();
    // The buffer really holds all the bytes; only the stated size is short. One byte too few is
    // refused like a size of 1, and nothing is sent, so a partial upload never happens.
    for (const unsigned long long size : {1ull, full - 1}) {
        SCOPED_TRACE(size);
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_texture_update_gpu_memory_from_buffer(0, big, bytes.data(), size));
        EXPECT_TRUE(traces.contains("cannot hold")) << traces.all();
        EXPECT_TRUE(updates().empty());
    }
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_buffer(0, big, nullptr, full));
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_buffer(0, big, bytes.data(), 0));
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_buffer(0, 999, bytes.data(), full));
    EXPECT_TRUE(updates().empty());

    ASSERT_TRUE(tdn_texture_update_gpu_memory_from_buffer(0, big, bytes.data(), full));
    EXPECT_EQ(updates(), Calls{"renderer.update_gpu_memory_from_buffer " + s(big) + " 0 0 256 256 pf2"});
    // The last texel of the image, so the end of the buffer arrived as well as its start.
    EXPECT_THAT(gpu_texel(big, 255, 255), NearRgba(Rgba{0, 1, 0, 1}));
    renderer()->fail("update_gpu_memory_from_buffer");
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_buffer(0, big, bytes.data(), full));
    renderer()->fail("update_gpu_memory_from_buffer", false);

    // The script entry: a full userdata's block bounds the size; a light userdata is taken as given.
    lua_newuserdata(L, 16);
    lua_setglobal(L, "block");
    set_pointer("bytes", bytes.data());
    clear_journal();
    // The block is 16 bytes, so the claimed full size is not believed and the update is refused.
    // The empty result of run shows that a refusal does not raise a Lua error.
    EXPECT_EQ(
        run("td_texture.update_gpu_memory_from_buffer(" + s(big) + ", block, " + std::to_string(full) + ")"),
        "");
    // A light userdata carries no length, so the stated size counts: 1 byte cannot hold the
    // texture, while the full size below goes through with the same pointer.
    EXPECT_EQ(run("td_texture.update_gpu_memory_from_buffer(" + s(big) + ", bytes, 1)"), "");
    EXPECT_TRUE(updates().empty());
    EXPECT_EQ(
        run("td_texture.update_gpu_memory_from_buffer(" + s(big) + ", bytes, " + std::to_string(full) + ")"),
        "");
    EXPECT_EQ(updates().size(), 1u);
}

TEST_F(TextureData, FileUpdatesJoinTheDemoDirectory) {
    const int small = make_2d(2, 2, 2);
    int loaded = 0;
    const std::string png = std::string(TDN_TEST_FIXTURES) + "/rgba_2x2.png";
    // The same file loaded as a texture of its own gives the colours to compare with, so the test
    // holds no pixel values.
    ASSERT_TRUE(tdn_texture_create_from_file(0, &loaded, png.c_str(), 2, true, false, false, false, false));
    // The file name is appended to the directory as it stands, so the directory needs its closing
    // slash; the trace checked below shows the joined path.
    ASSERT_TRUE(engine.set_demo_dir(TDN_TEST_FIXTURES "/"));
    clear_journal();
    // The last argument 0 joins the name to the demo directory. With 1 the path is used as given,
    // which is why the full path below still loads after the demo directory has been changed to
    // /nowhere/.
    ASSERT_TRUE(tdn_texture_update_gpu_memory_from_file(0, small, "rgba_2x2.png", 0));
    EXPECT_EQ(updates(), Calls{"renderer.update_gpu_memory_from_buffer " + s(small) + " 0 0 2 2 pf1"});
    // The file's colours; pixel format 1 sends no alpha, which the GPU copy then reads as 1.
    const Rgba corner = texel(loaded, 1, 0);
    EXPECT_THAT(gpu_texel(small, 1, 0), NearRgba(Rgba{corner[0], corner[1], corner[2], 1}));

    ASSERT_TRUE(engine.set_demo_dir("/nowhere/"));
    clear_journal();
    tdn::failure_traces_reset();
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_file(0, small, "rgba_2x2.png", 0));
    EXPECT_TRUE(traces.contains("/nowhere/rgba_2x2.png")) << traces.all();
    EXPECT_TRUE(updates().empty());
    EXPECT_TRUE(tdn_texture_update_gpu_memory_from_file(0, small, png.c_str(), 1));
    EXPECT_EQ(run("td_texture.update_gpu_memory_from_file(" + s(small) + ", '" + png + "', 1)"), "");
    EXPECT_EQ(updates().size(), 2u);
    // An image of another size, a null name, a missing texture.
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_file(0, tex, png.c_str(), 1));
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_file(0, small, nullptr, 1));
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_file(0, 999, png.c_str(), 1));
    EXPECT_TRUE(journal({"renderer.update_gpu_memory_from_buffer"}).empty());
}

TEST_F(TextureData, FlipsSizesAndMipmapsOnWindowZero) {
    float red[4] = {1, 0, 0, 1};
    ASSERT_TRUE(tdn_texture_set_texel_2d(0, tex, 0, 0, red));
    clear_journal();
    // The red texel is followed through each flip: horizontal maps x to 3 - x, so (0, 0) goes to
    // (3, 0); vertical maps y to 1 - y, giving (3, 1). The pointer variant then moves it to (0,
    // 1), and the two script flips to (3, 0).
    ASSERT_TRUE(tdn_texture_flip_horizontal(tex));
    EXPECT_THAT(texel(tex, 3, 0), NearRgba(Rgba{1, 0, 0, 1}));
    ASSERT_TRUE(tdn_texture_flip_vertical(tex));
    EXPECT_THAT(texel(tex, 3, 1), NearRgba(Rgba{1, 0, 0, 1}));
    // Each flip sends the image to the GPU copy again.
    EXPECT_EQ(updates().size(), 2u);
    EXPECT_THAT(gpu_texel(tex, 3, 1), NearRgba(Rgba{1, 0, 0, 1}));
    EXPECT_TRUE(tdn_texture_flip_horizontal_ptr(core(tex)));
    EXPECT_THAT(texel(tex, 0, 1), NearRgba(Rgba{1, 0, 0, 1}));
    EXPECT_EQ(run("td_texture.flip_horizontal(" + s(tex) + ") td_texture.flip_vertical(" + s(tex) + ")"), "");
    EXPECT_THAT(texel(tex, 3, 0), NearRgba(Rgba{1, 0, 0, 1}));
    EXPECT_FALSE(tdn_texture_flip_horizontal_ptr(nullptr));
    EXPECT_FALSE(tdn_texture_flip_vertical(999));

    int width = -1, height = -1, depth = -1;
    // A null output is skipped and the others are still filled in, so a caller can ask for one
    // dimension alone.
    EXPECT_TRUE(tdn_texture_get_size(tex, nullptr, nullptr, &depth));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(width, -1);
    EXPECT_TRUE(tdn_texture_get_size_ptr(core(tex), &width, &height, nullptr));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_FALSE(tdn_texture_get_size_ptr(nullptr, &width, &height, &depth));
    EXPECT_FALSE(tdn_texture_get_size(999, &width, &height, &depth));

    int count = -1;
    EXPECT_TRUE(tdn_texture_get_num_mipmaps(tex, nullptr));
    EXPECT_TRUE(tdn_texture_get_num_mipmaps(make_2d(256, 100, 2), &count));
    // The larger side decides: 256, 128, 64, 32, 16, 8, 4, 2, 1 are 9 levels. The 4 by 2 texture
    // below has 4, 2, 1, so 3.
    EXPECT_EQ(count, 9);
    EXPECT_EQ(eval("return td_texture.get_num_mipmaps(" + s(tex) + ")"), "3");
    EXPECT_FALSE(tdn_texture_get_num_mipmaps(999, &count));

    // Starts at 7 so that the 0 expected below must have been written by the call.
    unsigned long long size = 0, compressed = 7;
    EXPECT_TRUE(tdn_texture_get_gpu_memory_size(0, tex, &size, &compressed));
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(compressed, 0u);
    EXPECT_TRUE(tdn_texture_get_gpu_memory_size(0, tex, nullptr, nullptr));
    EXPECT_FALSE(tdn_texture_get_gpu_memory_size(0, 999, &size, &compressed));
}

TEST_F(TextureData, SharedDataOutlivesItsSource) {
    // A size other than that of tex, so the width of 3 read later can only come from the shared
    // data.
    const int source = make_2d(3, 3, 2);
    float green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(tdn_texture_set_texel_2d(0, source, 2, 2, green));
    EXPECT_FALSE(tdn_texture_share_texture_data(0, 999, source));
    EXPECT_FALSE(tdn_texture_share_texture_data(0, tex, 999));
    // Sharing a texture with itself is refused.
    EXPECT_FALSE(tdn_texture_share_texture_data(0, tex, tex));
    clear_journal();
    ASSERT_TRUE(tdn_texture_share_texture_data(0, tex, source));
    // The source had a GPU copy, so the texture gets one of its own.
    EXPECT_EQ(updates().size(), 1u);
    // From here the source node is gone, and the size, the CPU texels and the GPU copy must all
    // still answer through tex: the data's lifetime does not hang on the node that first held it.
    ASSERT_TRUE(tdn_node_kill(0, source));
    EXPECT_EQ(core(source), nullptr);
    int width = 0, height = 0;
    EXPECT_TRUE(tdn_texture_get_size(tex, &width, &height, nullptr));
    EXPECT_EQ(width, 3);
    EXPECT_THAT(texel(tex, 2, 2), NearRgba(Rgba{0, 1, 0, 1}));
    EXPECT_THAT(gpu_texel(tex, 2, 2), NearRgba(Rgba{0, 1, 0, 1}));
    // Shares onward from a texture whose data was itself shared, after the first source is gone.
    // The script entry answers 1 for success and 0 for failure.
    EXPECT_EQ(eval("return td_texture.share_texture_data(" + s(make_2d(1, 1, 2)) + ", " + s(tex) + ")"), "1");
}

TEST_F(TextureData, NoiseBlendsTheTwoColours) {
    // Reads 8 texels by flat index into 32 floats, which fits the 4 by 2 textures of this test
    // only; another size needs another count.
    const auto image = [&](int id) {
        std::vector<float> out;
        for (tdc::u64 i = 0; i < 8; ++i) {
            Rgba v{};
            EXPECT_TRUE(tdn_texture_get_texel_2d_v2(0, id, i, v.data()));
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    };
    const int other = make_2d(4, 2, 2);
    clear_journal();
    // No colours: from white to transparent black, so every channel of a texel is the same.
    ASSERT_TRUE(tdn_texture_fill_with_noise(0, tex, 42, nullptr, nullptr, 4));
    // The trace shows the defaults put in for the null pointers: 1 1 1 1 for the first colour and
    // 0 0 0 0 for the second, between the seed and the octave count.
    EXPECT_EQ(asked({"texture.fill_with_noise"}),
              Calls{"texture.fill_with_noise " + s(tex) + " 42 1 1 1 1 0 0 0 0 4"});
    const std::vector<float> first = image(tex);
    for (size_t t = 0; t < first.size(); t += 4) {
        // Exact equality holds because each channel blends the same pair, 1 and 0, by the same
        // amount.
        EXPECT_EQ(first[t], first[t + 3]);
        EXPECT_EQ(first[t + 1], first[t + 2]);
    }
    // Without this a constant fill would pass the channel checks above.
    EXPECT_NE(*std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()));
    // The seed picks the field: the same seed gives the same image, another one another.
    ASSERT_TRUE(tdn_texture_fill_with_noise(0, other, 42, nullptr, nullptr, 4));
    EXPECT_EQ(image(other), first);
    ASSERT_TRUE(tdn_texture_fill_with_noise(0, other, 43, nullptr, nullptr, 4));
    EXPECT_NE(image(other), first);

    // Octave counts outside 1 to 16, and a missing texture.
    for (const unsigned int octaves : {0u, 17u, 4294967295u})
        EXPECT_FALSE(tdn_texture_fill_with_noise(0, tex, 1, nullptr, nullptr, octaves));
    EXPECT_FALSE(tdn_texture_fill_with_noise(0, 999, 1, nullptr, nullptr, 1));

    // The script entry: the integers, then the colours, missing components 0.
    clear_journal();
    // Left-out colours differ from the C entry's null pointers: here both become 0 0 0 0, not
    // white and transparent black.
    EXPECT_EQ(run("td_texture.fill_with_noise(" + s(tex) + ", 7, 2)"), "");
    // Five numbers fill the first colour, 0.5 0.25 0 1, and one component of the second, which
    // becomes 1 0 0 0.
    EXPECT_EQ(run("td_texture.fill_with_noise(" + s(tex) + ", 7, 2, 0.5, 0.25, 0, 1, 1)"), "");
    EXPECT_EQ(asked({"texture.fill_with_noise"}),
              (Calls{"texture.fill_with_noise " + s(tex) + " 7 0 0 0 0 0 0 0 0 2",
                     "texture.fill_with_noise " + s(tex) + " 7 0.5 0.25 0 1 1 0 0 0 2"}));
    // Run again because the call before left coloured noise in the image. A blend between two zero
    // colours must clear every texel.
    EXPECT_EQ(run("td_texture.fill_with_noise(" + s(tex) + ", 7, 2)"), "");
    for (const float v : image(tex)) EXPECT_EQ(v, 0.0f);
}

TEST_F(TextureData, AlphaOperations) {
    // Texels of one row: black, dark grey, white, red, near red, then blue at (1, 1).
    const int map = make_2d(4, 2, 2);
    const Rgba row[] = {{0, 0, 0, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}};
    for (tdc::u64 x = 0; x < 4; ++x) {
        Rgba v = row[x];
        ASSERT_TRUE(tdn_texture_set_texel_2d(0, tex, x, 0, v.data()));
        // The map gets the same row, so its luminance can be checked later although the operations
        // below rewrite the alpha of tex.
        ASSERT_TRUE(tdn_texture_set_texel_2d(0, map, x, 0, v.data()));
    }
    // Differs from the key by 0.05 in red and in green, inside the tolerance of 0.1 used below, so
    // it has to become transparent like pure red.
    Rgba near_red{0.95f, 0.05f, 0, 1};
    ASSERT_TRUE(tdn_texture_set_texel_2d(0, tex, 0, 1, near_red.data()));

    float key[4] = {1, 0, 0, 1};
    ASSERT_TRUE(tdn_texture_update_alpha_channel_binary(0, tex, key, 0.1f));
    const float binary[] = {1, 1, 1, 0};
    for (tdc::u64 x = 0; x < 4; ++x) EXPECT_EQ(texel(tex, x, 0)[3], binary[x]) << x;
    EXPECT_EQ(texel(tex, 0, 1)[3], 0.0f);
    // This texel was never set, so its alpha was 0 before the call. Reading 1 shows that the
    // operation writes both outcomes and does not merely clear the matches.
    EXPECT_EQ(texel(tex, 1, 1)[3], 1.0f);  // black is far from red
    EXPECT_FALSE(tdn_texture_update_alpha_channel_binary(0, tex, nullptr, 0.1f));
    EXPECT_FALSE(tdn_texture_update_alpha_channel_binary(0, tex, key, -1.0f));
    clear_journal();
    EXPECT_EQ(run("td_texture.update_alpha_channel_binary(" + s(tex) + ", 1, 0, 0, 0.1)"), "");
    // The script gives three colour components and the tolerance; the fourth component of the key
    // is passed on as 0.
    EXPECT_EQ(asked({"texture.update_alpha_channel_binary"}),
              Calls{"texture.update_alpha_channel_binary " + s(tex) + " 1 0 0 0 0.1"});

    // The smooth ramp: 0 at black, 1 from the value up.
    ASSERT_TRUE(tdn_texture_update_alpha_channel_smooth(0, tex, 0.5f));
    EXPECT_EQ(texel(tex, 0, 0)[3], 0.0f);
    EXPECT_GT(texel(tex, 1, 0)[3], 0.0f);
    // A straight ramp would give the dark grey 0.2 / 0.5 = 0.4. The bounds only ask for a value
    // between 0 and 0.5, so the exact curve is left open.
    EXPECT_LT(texel(tex, 1, 0)[3], 0.5f);
    EXPECT_EQ(texel(tex, 2, 0)[3], 1.0f);
    EXPECT_FALSE(tdn_texture_update_alpha_channel_smooth(0, tex, 0.0f));
    EXPECT_EQ(run("td_texture.update_alpha_channel_smooth(" + s(tex) + ", 2)"), "");
    // White has brightness 1, which is below the value 2, so it no longer reaches full alpha.
    EXPECT_LT(texel(tex, 2, 0)[3], 1.0f);

    // The opacity map's luminance becomes the alpha; a map of another size or none is refused.
    ASSERT_TRUE(tdn_texture_inject_opacity_map(0, tex, map));
    EXPECT_NEAR(texel(tex, 1, 0)[3], 0.2f, 1.0f / 255.0f);
    // Pure red in the map yields 0.299, the red weight of the usual luma formula, while a grey of
    // 0.2 keeps its own value. A plain average of the channels would give 0.333 here.
    EXPECT_NEAR(texel(tex, 3, 0)[3], 0.299f, 1.0f / 255.0f);
    EXPECT_FALSE(tdn_texture_inject_opacity_map(0, tex, make_2d(2, 2, 2)));
    EXPECT_FALSE(tdn_texture_inject_opacity_map(0, tex, 999));
    EXPECT_FALSE(tdn_texture_inject_opacity_map(0, 999, map));
    // Without an alpha channel none of them has anything to write.
    const int rgb = make_2d(4, 2, 1);
    EXPECT_FALSE(tdn_texture_inject_opacity_map(0, rgb, map));
    EXPECT_FALSE(tdn_texture_update_alpha_channel_smooth(0, rgb, 0.5f));
    EXPECT_EQ(run("td_texture.inject_opacity_map(" + s(rgb) + ", " + s(map) + ")"), "");
}

TEST_F(TextureData, LibraryEntriesPairsAndDump) {
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("texture");
    // The counts are fixed on purpose: adding or removing an entry means changing 108 here, and
    // one placed before the marker also changes the index 71 and the number of dumped lines.
    ASSERT_EQ(copy.count, 108u);
    EXPECT_STREQ(copy.entries[71].name, "_stop_dump_");
    tdn::test::TraceCapture traces;
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "texture", 0);
    // The dump stops at the marker, so it prints the entries at indices 0 to 70 and leaves out the
    // marker itself.
    ASSERT_EQ(traces.lines.size(), 71u);
    EXPECT_EQ(traces.lines.front(), "td_texture.bind");
    EXPECT_EQ(traces.lines.back(), "td_texture.write_to_file_v5");
    // Entries past the marker are registered all the same.
    EXPECT_EQ(eval("return td_texture.video_get_framerate(1)"), "0.0");
    EXPECT_EQ(eval("return select('#', td_texture._stop_dump_())"), "0");
    EXPECT_EQ(eval("return type(td_texture.heman_generate_planet_map)"), "function");

    // Pairs of names that must stay bound to one function. A new alias needs a row here, or the
    // count of shared functions at the end no longer matches.
    const char* same[][2] = {
        {"set_current_image_codec", "set_current_image_codec_name"},
        {"create_2d_array", "create_2d_array_v2"},
        {"rt_color_unbind", "deactivate_rt_color"},
        {"rt_depth_unbind", "deactivate_rt_depth"},
        {"bind", "activate"},
        {"rt_color_bind", "activate_rt_color"},
        {"rt_rect_color_bind", "activate_rect_rt_color"},
        {"rt_depth_bind", "activate_rt_depth"},
        {"rt_depth_cubemap_bind", "bind_rt_depth_cubemap"},
        {"rt_color_cubemap_bind", "bind_rt_color_cubemap"},
        {"create_2d", "create"},
    };
    for (const auto& pair : same) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(
            eval(std::string("return rawequal(td_texture.") + pair[0] + ", td_texture." + pair[1] + ")"),
            "true");
    }
    // No other two names share a function (the marker's is shared with other libraries only).
    size_t shared = 0;
    // Compares each pair of entries once; the bounds leave out the last entry. Three names for one
    // function would add 3 to the count, so the total equals the number of rows only while aliases
    // come in the listed pairs.
    for (size_t i = 0; i + 1 < copy.count; ++i)
        for (size_t j = i + 1; j + 1 < copy.count; ++j)
            shared += copy.entries[i].func == copy.entries[j].func;
    EXPECT_EQ(shared, std::size(same));
}

}  // namespace
