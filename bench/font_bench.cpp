// Text: 10,000 glyphs a frame (250 strings of 40 characters, every tenth character recoloured) on
// the OpenGL renderer through the core font (reset, queue, recolour, stbtt_update_vb,
// stbtt_render_vb and the wait for the GPU), beside the bare loop of stb_truetype's packed quads
// (stbtt_GetPackedQuad) over the same texts into the same OverlayList, drawn by the same
// overlay_draw in the same context. scripts/bench.sh turns the pair into a ratio.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gl_renderer.h"
#include "gl_window.h"
#include "tdc/file_utils.h"
#include "tdc/font.h"
#include "tdc/texture.h"

#include <stb/stb_truetype.h>

namespace {

// Two benchmarks draw the strings of texts() at the same positions and in the same two colours,
// one through tdc::Font and one by filling an OverlayBatch by hand. What can be made once (window,
// font or atlas, strings) is made before the timed loop. Each iteration then rebuilds the frame's
// text from nothing, draws it and waits for the GPU, so a time covers both the building and the
// drawing. A failed setup or draw marks the run as an error instead of reporting a time.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kStrings = 250, kChars = 40;
constexpr float kSize = 16.0f;
constexpr unsigned kAtlas = 512;
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::string> texts() {
    std::vector<std::string> out;
    const std::string pool = "Sphinx of black quartz, judge my vow! 0123456789 The quick brown fox. ";
    for (int s = 0; s < kStrings; ++s) {
        std::string t;
        // The pool has 70 characters and each string starts 7 further on, wrapping at the end:
        // string 1 starts at "of black", and string 10 starts at 70 % 70 = 0, the same text as
        // string 0.
        for (int c = 0; c < kChars; ++c) t += pool[static_cast<size_t>(s * 7 + c) % pool.size()];
        out.push_back(t);
    }
    return out;
}

void text_font_object(benchmark::State& state) {
    BenchGlWindow gl(kWidth, kHeight);
    tdc::Font font;
    if (!gl.ok || !font.stbttf_load_font_texture_v2(&gl.renderer, kFontFile, kSize, kAtlas, kAtlas, 32, 95)) {
        state.SkipWithError("no OpenGL window or no font");
        return;
    }
    const std::vector<std::string> strings = texts();
    tdc::RendererGpu* gpu = gl.renderer.get_default_gpu();
    for (auto _ : state) {
        // The recolouring below names a string by its number s, so the queue has to start empty in
        // each frame for s to match.
        font.bm_draw_reset();
        for (int s = 0; s < kStrings; ++s) {
            // Rows repeat after 40 strings so that the text stays inside the window: string 39 is
            // at y = 16 + 39 * 17 = 679, and string 40 is back at 16.
            font.bm_draw_text_2d(4, 16 + (s % 40) * 17, 1, 1, 1, 1, strings[static_cast<size_t>(s)].c_str());
            // Characters 0, 10, 20 and 30 are recoloured, four calls a string and 1,000 a frame.
            for (int c = 0; c < kChars; c += 10)
                font.bm_set_string_char_color(static_cast<tdc::u64>(s), static_cast<tdc::u64>(c), 1, 0.3f,
                                              0.3f, 1);
        }
        font.stbtt_update_vb(&gl.renderer, true, gl.window);
        if (!font.stbtt_render_vb(&gl.renderer, gl.window)) {
            state.SkipWithError("the text did not draw");
            break;
        }
        gl.renderer.gpu_sync(gpu);
    }
}

void text_packed_quads(benchmark::State& state) {
    BenchGlWindow gl(kWidth, kHeight);
    tdc::u64 size = 0;
    tdc::u8* bytes = tdc::utils::file_content_read(kFontFile, &size);
    if (!gl.ok || !bytes) {
        state.SkipWithError("no OpenGL window or no font");
        // The file may have been read although the window failed, so its bytes are given back on
        // this path too.
        if (bytes) tdc::utils::file_content_free(bytes);
        return;
    }
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlas) * kAtlas);
    std::vector<stbtt_packedchar> packed(95);
    stbtt_pack_context pack;
    stbtt_PackBegin(&pack, coverage.data(), kAtlas, kAtlas, 0, 1, nullptr);
    // Packs the 95 codes from 32 to 126, so packed[i] describes code 32 + i. The pool's characters
    // all lie in that range.
    stbtt_PackFontRange(&pack, bytes, 0, kSize, 32, 95, packed.data());
    stbtt_PackEnd(&pack);
    // The glyph images are now in coverage and their metrics in packed, so the font file is no
    // longer needed.
    tdc::utils::file_content_free(bytes);
    // The atlas is white with the coverage in alpha only, so the vertex colour alone decides the
    // colour of a glyph.
    std::vector<tdc::u8> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    auto* atlas = new tdc::Texture;
    atlas->set_rgba8_image(kAtlas, kAtlas, std::move(rgba));
    tdc::RendererGpu* gpu = gl.renderer.get_default_gpu();
    // Uploaded once before the loop, which keeps the transfer out of the measured time.
    gl.renderer.upload_to_gpu_memory(gpu, atlas->get_data_ptr(), 0);

    const std::vector<std::string> strings = texts();
    tdc::OverlayBatch batch;
    batch.display_size[0] = kWidth;
    batch.display_size[1] = kHeight;
    batch.lists.emplace_back();
    tdc::OverlayBatch::List& list = batch.lists.back();
    std::vector<tdc::OverlayList> views;
    for (auto _ : state) {
        // Clearing a vector keeps its capacity, so later iterations refill the same memory without
        // growing it again.
        list.vertices.clear();
        list.indices.clear();
        list.commands.clear();
        for (int s = 0; s < kStrings; ++s) {
            float x = 4, y = static_cast<float>(16 + (s % 40) * 17);
            for (int c = 0; c < kChars; ++c) {
                stbtt_aligned_quad q;
                // Subtracting 32 turns a character into its place in packed: 'A' is 65 - 32 = 33.
                // The call also moves x on by the glyph's advance, which places the next
                // character.
                stbtt_GetPackedQuad(packed.data(), kAtlas, kAtlas,
                                    strings[static_cast<size_t>(s)][static_cast<size_t>(c)] - 32, &x, &y, &q,
                                    0);
                // A command is full at kGlyphsPerCommand glyphs of six indices each. A new one
                // records the current list sizes as its offsets, so its vertex numbers start again
                // at zero.
                if (list.commands.empty() ||
                    list.commands.back().index_count == 6 * tdc::Font::kGlyphsPerCommand) {
                    tdc::OverlayCommand cmd;
                    cmd.clip[2] = kWidth;
                    cmd.clip[3] = kHeight;
                    cmd.texture = atlas->get_data_ptr();
                    cmd.texture_key = 1;
                    cmd.index_offset = static_cast<tdc::u32>(list.indices.size());
                    cmd.vertex_offset = static_cast<tdc::u32>(list.vertices.size());
                    list.commands.push_back(cmd);
                }
                // Red is in the lowest byte: 0xFF4C4CFF is red 255, green and blue 76 and alpha
                // 255, which matches the 0.3 of the other benchmark (76 / 255 = 0.298).
                const tdc::u32 rgba8 = c % 10 == 0 ? 0xFF4C4CFFu : 0xFFFFFFFFu;
                // The first vertex of this glyph, counted from its command's vertex_offset. The
                // third glyph of a command has base 8 and gets the indices 8, 9, 10, 8, 10, 11.
                const auto base =
                    static_cast<tdc::u16>(list.vertices.size() - list.commands.back().vertex_offset);
                list.vertices.push_back({q.x0, q.y0, q.s0, q.t0, rgba8});
                list.vertices.push_back({q.x1, q.y0, q.s1, q.t0, rgba8});
                list.vertices.push_back({q.x1, q.y1, q.s1, q.t1, rgba8});
                list.vertices.push_back({q.x0, q.y1, q.s0, q.t1, rgba8});
                for (tdc::u16 v : {0, 1, 2, 0, 2, 3}) list.indices.push_back(static_cast<tdc::u16>(base + v));
                list.commands.back().index_count += 6;
            }
        }
        if (!gl.renderer.overlay_draw(gpu, gl.window, batch.view(views))) {
            state.SkipWithError("the quads did not draw");
            break;
        }
        gl.renderer.gpu_sync(gpu);
    }
    // The renderer's copy is unloaded while the texture's data pointer is still valid; release()
    // then gives up the texture itself.
    gl.renderer.texture_unload(atlas->get_data_ptr());
    atlas->release();
}

}  // namespace

BENCHMARK(text_font_object)->Name("Text/font_10000_glyphs")->Unit(benchmark::kMicrosecond);
BENCHMARK(text_packed_quads)->Name("Text/packed_quads_10000_glyphs")->Unit(benchmark::kMicrosecond);
