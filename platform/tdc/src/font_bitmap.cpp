// Windows bitmap faces: a system face found by family name with fontconfig, rasterised into the
// font's atlas, and texts drawn at once through the renderer's overlay draw, in 2D or at a 3D point.

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "tdc/failure_report.h"
#include "tdc/file_utils.h"
#include "tdc/font.h"
#include "tdc/journal.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// With the count below, the range is characters 32 to 287, which takes in all of printable
// Latin-1.
constexpr u32 kFirstChar = 32;
constexpr u32 kCharCount = 256;
constexpr u64 kFirstAtlasSide = 256;

// The process's fontconfig configuration, loaded once; null when fontconfig does not start.
FcConfig* font_config() {
    // Concurrent first callers wait in call_once until the load is done. A failed load stays null
    // and is not tried again.
    static std::once_flag once;
    static FcConfig* config = nullptr;
    std::call_once(once, [] {
        config = FcInitLoadConfigAndFonts();
        // Everything fontconfig keeps goes at exit, so that no leak check counts it.
        std::atexit([] {
            if (config) FcConfigDestroy(config);
            FcFini();
        });
    });
    return config;
}

// The file that fontconfig matches to the family, or empty. The name goes in as the family's
// value, so that no character of it is read as pattern syntax.
std::string family_file(const char* family) {
    FcConfig* config = font_config();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    // No family name asks for the generic sans-serif face.
    const char* name = family && *family ? family : "sans-serif";
    std::string file;
    if (FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name))) {
        // Both substitutions must come before FcFontMatch: they apply the configuration's rules
        // and fill in the properties that the pattern leaves open.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // fontconfig answers with the nearest face when no family has the name, so an unknown name
        // usually still gives a file.
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to match, so it is copied into file before match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return file;
}

// Clamps to 0 to 1 and rounds to the nearest step: 0.5 gives 127.5, which lround takes to 128.
u8 channel(f32 v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<u8>(std::lround(v * 255.0f));
}

// out = m * v, m in storage order (columns).
void transform(const mat4& m, const f32 v[4], f32 out[4]) {
    // Row r uses elements r, r + 4, r + 8 and r + 12. The input is read again after out[0] is
    // written, so out must not be the same array as v.
    for (int r = 0; r < 4; ++r)
        out[r] = m[0 + r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}

}  // namespace

// Tries the system face first and the caller's fallback bytes second, and fails only when neither
// loads. The sign of size does not matter here: -16 and 16 both bake at 16 pixels.
bool Font::bitmap_font_win32_create(Renderer* renderer, RenderWindow*, const char* face, i32 size,
                                    const u8* fallback, u64 fallback_size) {
    constexpr const char* kOp = "bitmap_font_win32_create";
    // Widened before llabs, because the magnitude of the lowest i32 does not fit in 32 bits.
    const i64 pixels = std::llabs(static_cast<i64>(size));
    if (pixels == 0 || pixels > kMaxBitmapFontSize)
        return TDC_FAIL("%s: a size of %d is not 1 to %d pixels (either sign)", kOp, size,
                        kMaxBitmapFontSize);
    const std::string file = family_file(face);
    journal(std::string("font.") + kOp + " " + (file.empty() ? "-" : file) + " " + std::to_string(pixels));
    std::vector<u8> bytes;
    if (!file.empty()) {
        u64 count = 0;
        std::string error;
        // A failed read is not reported: bytes stays empty, load turns it down and the fallback
        // gets its turn.
        if (u8* content = utils::file_content_read(file.c_str(), &count, &error)) {
            bytes.assign(content, content + count);
            utils::file_content_free(content);
        }
    }
    // The smallest square atlas, from 256 texels a side, that holds the glyphs.
    auto load = [&](std::vector<u8> source, const char* name) {
        if (source.empty()) return false;
        // The side doubles from 256 to 512 to 1024 and so on. Any baking failure moves on to the
        // next side, so bytes that are no font go through all of them before load gives up.
        for (u64 side = kFirstAtlasSide; side <= kTextureMaxSide; side *= 2) {
            // bake_font_range refuses a height above the atlas's, so such a side is passed over
            // without a bake.
            if (static_cast<u64>(pixels) > side) continue;
            // The probe only finds the side. Its glyphs are dropped, and load_truetype receives
            // the font bytes with the side that worked.
            GlyphSet probe;
            std::string error;
            if (!bake_font_range(source.data(), source.size(), static_cast<f32>(pixels),
                                 static_cast<u32>(side), static_cast<u32>(side), kFirstChar, kCharCount, 1,
                                 &probe, &error))
                continue;
            // The source is moved away here, so this result is final and no larger side can be
            // tried after it.
            return load_truetype(renderer, std::move(source), static_cast<f32>(pixels), side, side,
                                 kFirstChar, kCharCount, kOp, name);
        }
        return false;
    };
    if (load(std::move(bytes), file.c_str())) return true;
    if (fallback && fallback_size &&
        load(std::vector<u8>(fallback, fallback + fallback_size), "fallback face"))
        return true;
    return TDC_FAIL("%s: no face loads for \"%.64s\"", kOp, face ? face : "");
}

// Any rectangle is stored; the draw is what checks it, and a width or height of 0 or less then
// shows nothing.
void Font::set_viewport_info(i32 x, i32 y, i32 width, i32 height) {
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
}

// Refills one member structure and returns its address, so a pointer kept from an earlier call
// sees the new values. Glyphs and atlas are null until a TrueType face or a charset image is
// loaded, and draw_text_now fails on either.
const FontData* Font::get_font_data() {
    data_.glyphs = truetype_ || image_loaded_ ? &glyphs_ : nullptr;
    data_.atlas = atlas_ && (truetype_ || image_loaded_) ? atlas_->get_data_ptr() : nullptr;
    data_.model = get_absolute_transform();
    std::copy(viewport_, viewport_ + 4, data_.viewport);
    return &data_;
}

// The position is the start of the baseline, counted from the viewport's corner: a viewport at
// 100, 50 with x 10 and y 20 puts the pen at 110, 70.
bool Font::bitmap_font_win32_render(Renderer* renderer, RenderWindow* window, i32 x, i32 y, f32 r, f32 g,
                                    f32 b, f32 a, const char* text, u64 length) {
    // The length is tested before strnlen scans the text, and the entry keeps at most 256 bytes of
    // it.
    if (Journal::get().enabled() && text && length <= kMaxBitmapTextBytes)
        journal("font.bitmap_font_win32_render " + std::to_string(x) + " " + std::to_string(y) + "|" +
                std::string(text, strnlen(text, static_cast<size_t>(length))).substr(0, 256));
    const FontData* data = get_font_data();
    const f32 colour[4] = {r, g, b, a};
    return draw_text_now(renderer, window, *data, static_cast<f32>(data->viewport[0]) + static_cast<f32>(x),
                         static_cast<f32>(data->viewport[1]) + static_cast<f32>(y), colour, text, length,
                         "bitmap_font_win32_render");
}

// Shared by the 2D and 3D draws: turns the text into textured quads in one overlay list and
// submits it. Missing inputs fail, but text that would show nothing (an empty viewport, a position
// that is not finite, blanks alone) returns true without a draw.
bool Font::draw_text_now(Renderer* renderer, RenderWindow* window, const FontData& data, f32 x, f32 y,
                         const f32 colour[4], const char* text, u64 length, const char* operation) {
    if (!renderer) return TDC_FAIL("%s: no renderer", operation);
    if (!text) return TDC_FAIL("%s: no text", operation);
    if (length > kMaxBitmapTextBytes)
        return TDC_FAIL("%s: a text of %llu bytes is past the %llu a draw takes: nothing drawn", operation,
                        static_cast<unsigned long long>(length),
                        static_cast<unsigned long long>(kMaxBitmapTextBytes));
    if (!data.glyphs || !data.atlas) return TDC_FAIL("%s: the font has no glyphs", operation);
    const i32* vp = data.viewport;
    if (vp[2] <= 0 || vp[3] <= 0 || !std::isfinite(x) || !std::isfinite(y)) return true;  // nothing to see
    std::vector<u32> chars;
    // The text ends at its first zero byte or at length, whichever comes first.
    utf8_decode(text, strnlen(text, static_cast<size_t>(length)), &chars);

    OverlayBatch batch;
    // Vertices are in window coordinates, so this is the viewport's far corner and not its extent:
    // 640 by 480 at 100, 50 gives 740 by 530.
    batch.display_size[0] = static_cast<f32>(vp[0]) + static_cast<f32>(vp[2]);
    batch.display_size[1] = static_cast<f32>(vp[1]) + static_cast<f32>(vp[3]);
    batch.lists.emplace_back();
    OverlayBatch::List& list = batch.lists.back();
    // Red is the lowest byte: opaque red packs to 0xFF0000FF.
    const u32 rgba = static_cast<u32>(channel(colour[0])) | static_cast<u32>(channel(colour[1])) << 8 |
                     static_cast<u32>(channel(colour[2])) << 16 | static_cast<u32>(channel(colour[3])) << 24;
    const GlyphSet& set = *data.glyphs;
    // A character that the set lacks is drawn as a question mark, and is null when the set has
    // none either.
    auto glyph_of = [&](u32 cp) -> const FontGlyph* {
        if (auto it = set.glyphs.find(cp); it != set.glyphs.end()) return &it->second;
        if (auto it = set.glyphs.find('?'); it != set.glyphs.end()) return &it->second;
        return nullptr;
    };
    const FontGlyph* space = glyph_of(' ');
    const FontGlyph* previous = nullptr;
    u32 in_command = 0;
    f32 pen = x;
    for (u32 c : chars) {
        const FontGlyph* g = glyph_of(c);
        // Kerning moves the pen before the glyph is placed. The key has the left index in its high
        // half, as both the TrueType and the charset tables store it.
        if (previous && g)
            if (auto k = set.kerning.find(u64{previous->index} << 32 | g->index); k != set.kerning.end())
                pen += k->second;
        // Null is kept too, so no kerning reaches across a character without a glyph.
        previous = g;
        if (g && g->has_quad) {
            // A full command is closed and a new one begun because indices are 16-bit and count
            // from the command's vertex_offset. That limits kGlyphsPerCommand: 16,384 quads of 4
            // vertices already use indices up to 65,535.
            if (list.commands.empty() || in_command == kGlyphsPerCommand) {
                OverlayCommand cmd;
                cmd.clip[0] = static_cast<f32>(vp[0]);
                cmd.clip[1] = static_cast<f32>(vp[1]);
                cmd.clip[2] = batch.display_size[0];
                cmd.clip[3] = batch.display_size[1];
                cmd.texture = data.atlas;
                cmd.texture_key = 1;
                cmd.index_offset = static_cast<u32>(list.indices.size());
                cmd.vertex_offset = static_cast<u32>(list.vertices.size());
                list.commands.push_back(cmd);
                in_command = 0;
            }
            // Counted within the command: its third quad starts at 8.
            const u32 base = static_cast<u32>(list.vertices.size()) - list.commands.back().vertex_offset;
            const f32 x0 = pen + g->x0, x1 = pen + g->x1, y0 = y + g->y0, y1 = y + g->y1;
            list.vertices.push_back({x0, y0, g->u0, g->v0, rgba});
            list.vertices.push_back({x1, y0, g->u1, g->v0, rgba});
            list.vertices.push_back({x1, y1, g->u1, g->v1, rgba});
            list.vertices.push_back({x0, y1, g->u0, g->v1, rgba});
            // The corners run clockwise from the top left, and the two triangles share the
            // diagonal from corner 0 to corner 2.
            for (u16 v : {0, 1, 2, 0, 2, 3}) list.indices.push_back(static_cast<u16>(base + v));
            list.commands.back().index_count += 6;
            ++in_command;
        }
        // Without a glyph the space's advance still leaves a gap.
        pen += g ? g->advance : (space ? space->advance : 0.0f);
    }
    if (list.commands.empty()) return true;
    // A GPU size of 0 means that the atlas is not uploaded yet, so the first draw that needs it
    // does so.
    if (data.atlas->get_gpu_memory_size() == 0 && !renderer->upload_to_gpu_memory(nullptr, data.atlas, 0))
        return TDC_FAIL("%s: the font's atlas does not upload", operation);
    std::vector<OverlayList> lists;
    return renderer->overlay_draw(nullptr, window, batch.view(lists));
}

// Takes a point through model, view and projection, then maps -1 to 1 onto the viewport with y
// flipped, as pixels count downwards. In an 800 by 600 viewport at 0, 0 the centre lands on 400,
// 300 and the corner 1, 1 on 800, 0. On a result that is not finite, x and y are written although
// the answer is false.
bool project_to_viewport(const CameraView* camera, const mat4& model, const i32 viewport[4],
                         const f32 point[3], f32* x, f32* y) {
    // Declared outside the test so that the pointer to it holds until the function returns.
    const CameraView none;
    if (!camera) camera = &none;
    const f32 p[4] = {point[0], point[1], point[2], 1.0f};
    f32 world[4], eye[4], clip[4];
    transform(model, p, world);
    transform(camera->view, world, eye);
    transform(camera->projection, eye, clip);
    // Written this way round so that NaN is refused as well; the divisions below then have a
    // divisor above 0.
    if (!(clip[3] > 0.0f)) return false;  // behind the camera
    *x = static_cast<f32>(viewport[0]) + (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<f32>(viewport[2]);
    *y = static_cast<f32>(viewport[1]) + (0.5f - clip[1] / clip[3] * 0.5f) * static_cast<f32>(viewport[3]);
    return std::isfinite(*x) && std::isfinite(*y);
}

// Only the anchor point is projected, so the text keeps its pixel size at any distance. The model
// and viewport are those that font holds, as of the last get_font_data. A point that does not
// project is a success with nothing drawn.
bool Renderer::bitmap_font_render_3d(const FontData* font, f32 x, f32 y, f32 z, f32 r, f32 g, f32 b, f32 a,
                                     const char* text, u64 length) {
    if (!font) return TDC_FAIL("bitmap_font_render_3d: no font");
    const f32 point[3] = {x, y, z};
    f32 px = 0, py = 0;
    if (!project_to_viewport(get_current_camera(), font->model, font->viewport, point, &px, &py)) return true;
    const f32 colour[4] = {r, g, b, a};
    return Font::draw_text_now(this, nullptr, *font, px, py, colour, text, length, "bitmap_font_render_3d");
}

}  // namespace tdc
