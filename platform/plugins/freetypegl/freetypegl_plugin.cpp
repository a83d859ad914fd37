// The FreeType-GL plugin file: font textures rasterised with FreeType (filled, or outlined with its
// stroker) into an atlas, text objects that hold strings placed in window pixels, their drawing
// through the renderer's overlay draw, and the demo. What it fixes: tdc/freetypegl_plugin.h.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tdc/font.h"
#include "tdc/font_atlas.h"
#include "tdc/freetypegl_plugin.h"
#include "tdc/journal.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdc/vertex_layout.h"

namespace ftgl_plugin {

using tdc::f32;
using tdc::u32;
using tdc::u64;
using tdc::u8;

constexpr u64 kDefaultAtlasSide = 512;
// 64 MiB. load compares the file's length with it before it allocates the buffer.
constexpr unsigned long long kMaxFontFileBytes = 64ull << 20;
// The limit for the sum of all strings in one text object. A byte yields at most one quad, so this
// bounds a draw too: 1048576 quads make 64 overlay commands in draw, or 6291456 vertices in
// draw_with_program.
constexpr u64 kMaxTextBytes = u64{1} << 20;
// Overlay indices are 16 bits wide and a glyph takes four vertices, so 16384 glyphs use exactly
// the values 0 to 65535. With a larger number the index cast in draw would wrap.
constexpr u32 kGlyphsPerCommand = 16384;
// The characters rasterised: printable ASCII and Latin-1.
constexpr u32 kRanges[][2] = {{32, 127}, {160, 256}};
// The demo's sizes in pixels.
constexpr f32 kDemoSizes[] = {16.0f, 24.0f, 36.0f, 54.0f};

// One face at one size, with its metrics and its atlas. FreeType keeps a pointer into bytes while
// the face is open, so bytes must not be resized or replaced after load has opened the face.
struct FontTexture {
    std::vector<u8> bytes;  // FreeType reads the face from here
    FT_Face face = nullptr;
    tdc::GlyphSet glyphs;
    std::shared_ptr<tdc::Texture> atlas;
    // The destructor body runs before the members are destroyed, so the face closes while bytes
    // still exists.
    ~FontTexture() {
        if (face) FT_Done_Face(face);
    }
};

// x and y are the left end of the baseline in window pixels, with y growing downwards. When
// three_d is set, x, y and z are instead a point in space that layout projects to find that
// baseline.
struct Text {
    f32 x = 0, y = 0, z = 0;
    bool three_d = false;
    f32 rgba[4] = {1, 1, 1, 1};
    std::string text;
};

struct TextObject {
    int font = 0;
    std::vector<Text> texts;
    // The summed size of the strings in texts. It has to change together with texts, because add
    // works out the remaining room from it.
    u64 bytes = 0;
};

// Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 and so 128. The negated test also sends NaN
// to 0, which a plain v <= 0 would let through to the cast.
u8 channel(f32 v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<u8>(std::lround(v * 255.0f));
}

// A text object stores only its font's id, so the font is looked up again at each draw. The usual
// path is font_load, text_init, further adds, then text_render, or render_draw with a caller's
// program. Drawing leaves the strings in place, so the same object can be drawn every frame until
// it is cleared or set up again.
class FreeTypeGl final : public tdc::FreeTypeGlPlugin {
public:
    ~FreeTypeGl() override { terminate(); }

    // FreeType starts with the first font.
    bool init() override { return true; }
    void terminate() override {
        objects_.clear();
        fonts_.clear();
        if (library_) FT_Done_FreeType(library_);
        library_ = nullptr;
    }

    // The atlases leave the GPU while their textures still exist. Text objects keep their now dead
    // ids and are refused at the next draw; the demo's fonts are in a list of their own and stay.
    bool font_kill_all(tdc::Renderer* renderer) override {
        for (auto& [id, font] : fonts_) unload(renderer, *font);
        fonts_.clear();
        return true;
    }

    int font_load(tdc::Renderer* renderer, const char* file, float size, unsigned long long width,
                  unsigned long long height, int mode, float thickness) override {
        std::unique_ptr<FontTexture> font = load(file, size, width, height, mode, thickness);
        if (!font) return 0;
        // Ids start at 1, which leaves 0 free to mean failure. They only grow, so a text object
        // whose font was killed cannot pick up a later font under the same id. The check comes
        // before the increment because going past INT_MAX is undefined for an int.
        if (next_id_ == INT_MAX) return refuse("font_load", "no font ids are left"), 0;
        fonts_[++next_id_] = std::move(font);
        tdc::journal("freetypegl.font_load " + std::to_string(next_id_));
        return next_id_;
    }

    bool font_kill(tdc::Renderer* renderer, int font) override {
        auto it = fonts_.find(font);
        if (it == fonts_.end()) return refuse("font_kill", "there is no font %d", font);
        unload(renderer, *it->second);
        fonts_.erase(it);
        return true;
    }

    bool text_init(tdc::Font* object, int font, const char* text) override {
        if (!object) return refuse("text_init", "no text object");
        if (!fonts_.count(font)) return refuse("text_init", "there is no font %d", font);
        // The object's address is the key. Calling this again for the same address drops the old
        // strings and byte count and starts over, and a null text leaves an object with no
        // strings.
        TextObject& o = objects_[object];
        o = TextObject{};
        o.font = font;
        if (text) add(o, Text{0, 0, 0, false, {1, 1, 1, 1}, text}, "text_init");
        return true;
    }

    bool text_cleanup(tdc::Renderer*, tdc::Font* object) override {
        // erase returns how many entries it removed, so refuse runs only when the address was not
        // known.
        return objects_.erase(object) > 0 || refuse("text_cleanup", "no such text object");
    }

    bool text2d_add(tdc::Font* object, float x, float y, float r, float g, float b, float a,
                    const char* text) override {
        TextObject* o = find(object, "text2d_add");
        // A null text gives false with no message, whereas an unknown object or a text that is too
        // long is reported by find or add.
        return o && text && add(*o, Text{x, y, 0, false, {r, g, b, a}, text}, "text2d_add");
    }

    bool text3d_add(tdc::Font* object, float x, float y, float z, float r, float g, float b, float a,
                    const char* text) override {
        TextObject* o = find(object, "text3d_add");
        return o && text && add(*o, Text{x, y, z, true, {r, g, b, a}, text}, "text3d_add");
    }

    bool text_render(tdc::Renderer* renderer, tdc::Font* object) override {
        TextObject* o = find(object, "text_render");
        if (!o || !renderer) return false;
        // The font may have been killed since text_init, so its id is checked here and not taken
        // as valid.
        auto it = fonts_.find(o->font);
        if (it == fonts_.end()) return refuse("text_render", "the text object's font %d is gone", o->font);
        return draw(renderer, *it->second, o->texts, "text_render");
    }

    bool text_clear(tdc::Renderer*, tdc::Font* object) override {
        TextObject* o = find(object, "text_clear");
        if (!o) return false;
        o->texts.clear();
        // Without this reset, add would go on counting the removed strings against the object's
        // limit.
        o->bytes = 0;
        return true;
    }

    // The caller-program path: the caller's program, the default attributes, the atlas on unit 0.
    bool render_setup(tdc::Renderer* renderer, tdc::GpuProgram* program) override {
        if (!units_bind_textures(renderer, "render_setup")) return false;
        if (!program) return refuse("render_setup", "no GPU program");
        return program->bind(renderer) || refuse("render_setup", "the GPU program does not bind");
    }
    bool render_draw(tdc::Renderer* renderer, tdc::Font* object, tdc::GpuProgram* program) override {
        if (!units_bind_textures(renderer, "render_draw")) return false;
        if (!program) return refuse("render_draw", "no GPU program");
        TextObject* o = find(object, "render_draw");
        if (!o) return false;
        auto it = fonts_.find(o->font);
        if (it == fonts_.end()) return refuse("render_draw", "the text object's font %d is gone", o->font);
        // Binds the program again, so a draw still works if another program was bound after
        // render_setup.
        if (!program->bind(renderer)) return refuse("render_draw", "the GPU program does not bind");
        return draw_with_program(renderer, *it->second, o->texts);
    }
    bool render_finish(tdc::Renderer* renderer) override {
        if (!units_bind_textures(renderer, "render_finish")) return false;
        // Binding null undoes the program binding that render_setup and render_draw leave behind.
        return renderer->gpu_program_bind(nullptr);
    }

    bool demo_start(tdc::Renderer* renderer, const char* file) override {
        // A second start replaces the running demo. The result is ignored because false here only
        // means that no demo was running.
        demo_stop(renderer);
        for (f32 size : kDemoSizes) {
            std::unique_ptr<FontTexture> font = load(file, size, 1024, 1024, 0, 0);
            if (!font) {
                // The sizes loaded so far have not been drawn, so they have no atlas on the GPU
                // and can be dropped without unload.
                demo_fonts_.clear();
                return false;
            }
            demo_fonts_.push_back(std::move(font));
        }
        return true;
    }
    bool demo_stop(tdc::Renderer* renderer) override {
        for (auto& font : demo_fonts_) unload(renderer, *font);
        const bool was = !demo_fonts_.empty();
        demo_fonts_.clear();
        return was;
    }
    bool demo_render(tdc::Renderer* renderer) override {
        if (demo_fonts_.empty()) return refuse("demo_render", "the demo is not started");
        f32 y = 10.0f;
        bool ok = true;
        for (auto& font : demo_fonts_) {
            // y is a baseline, so the line height is added before drawing: with a line height of
            // 18 the first line sits at 28, and its letters rise above that.
            y += font->glyphs.line_height;
            const std::vector<Text> texts = {Text{
                10, y, 0, false, {1, 1, 1, 1}, "The quick brown fox jumps over the lazy dog 0123456789"}};
            // draw stands to the left of && so that the remaining sizes are still drawn after one
            // has failed.
            ok = draw(renderer, *font, texts, "demo_render") && ok;
        }
        return ok;
    }

private:
    // Shared lookup for the text calls; it reports the failure under the caller's op name and
    // returns null. The pointer stays good while other objects are added, since std::map does not
    // move its entries, but not after its own entry is erased.
    TextObject* find(tdc::Font* object, const char* op) {
        if (!object) return refuse(op, "no text object"), nullptr;
        auto it = objects_.find(object);
        if (it == objects_.end()) return refuse(op, "the text object is not initialised"), nullptr;
        return &it->second;
    }

    bool add(TextObject& o, Text text, const char* op) {
        // Written as a subtraction so that no sum can overflow. The subtraction cannot wrap
        // either, because bytes never passes the limit: with 1048570 bytes held, a text of 6 is
        // taken and one of 7 is refused.
        if (text.text.size() > kMaxTextBytes - o.bytes)
            return refuse(op, "a text of %zu bytes would take the object past %llu bytes", text.text.size(),
                          static_cast<unsigned long long>(kMaxTextBytes));
        o.bytes += text.text.size();
        o.texts.push_back(std::move(text));
        return true;
    }

    // Gate for the three render_ calls, which put the atlas on a texture unit. They share
    // told_vulkan_, so after the first message the others also return false silently.
    bool units_bind_textures(tdc::Renderer* renderer, const char* op) {
        if (!renderer) return refuse(op, "no renderer");
        if (renderer->get_api_type() == tdc::RENDERER_API_VULKAN) {
            // Said once: a frame loop would say it every frame.
            if (told_vulkan_) return false;
            told_vulkan_ = true;
            return refuse(op,
                          "on Vulkan textures reach draws through descriptor sets, not units: text is drawn "
                          "with the plugin's own program there");
        }
        return true;
    }

    // A GPU size of 0 means the atlas was not uploaded, as with a font that was loaded but not
    // drawn. With a null renderer nothing is unloaded, and the caller still drops the font.
    static void unload(tdc::Renderer* renderer, FontTexture& font) {
        if (renderer && font.atlas && font.atlas->get_gpu_memory_size() != 0)
            renderer->texture_unload(font.atlas->get_data_ptr());
    }

    // Builds a complete font or returns null after a message. The steps go from cheap to costly:
    // arguments, file, table checks, then FreeType and the atlas. The half-built font is held by a
    // unique_ptr, so an early return releases it. font_load and the demo both come through here.
    std::unique_ptr<FontTexture> load(const char* file, f32 size, unsigned long long width,
                                      unsigned long long height, int mode, f32 thickness) {
        constexpr const char* kOp = "font_load";
        // FreeType starts on the first load and is kept for later ones. After a failed start the
        // handle is null again, so the next load retries.
        if (!library_ && FT_Init_FreeType(&library_)) {
            library_ = nullptr;
            return refuse(kOp, "FreeType does not start"), nullptr;
        }
        if (width == 0) width = kDefaultAtlasSide;
        if (height == 0) height = kDefaultAtlasSide;
        // This has to precede the casts to u32 and the atlas allocation in rasterise, which both
        // rely on bounded sides.
        if (width > tdc::kFreeTypeGlMaxAtlasSide || height > tdc::kFreeTypeGlMaxAtlasSide)
            return refuse(kOp, "an atlas of %llu x %llu is past %llu a side", width, height,
                          tdc::kFreeTypeGlMaxAtlasSide),
                   nullptr;
        // Checked after the default side is filled in: with height passed as 0, a size of 600 is
        // refused against 512. A NaN is caught by isfinite, since it would pass both comparisons.
        if (!std::isfinite(size) || size <= 0.0f || size > static_cast<f32>(height))
            return refuse(kOp, "a size of %g is not finite, not above 0 or past the atlas's height",
                          static_cast<double>(size)),
                   nullptr;
        if (!file || !*file) return refuse(kOp, "no file name"), nullptr;
        auto font = std::make_unique<FontTexture>();
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) return refuse(kOp, "%s does not open", file), nullptr;
        // The file was opened at its end, so the position is its length. A failed tellg gives -1
        // and is refused along with an empty file.
        const std::streamoff length = in.tellg();
        if (length <= 0 || static_cast<unsigned long long>(length) > kMaxFontFileBytes)
            return refuse(kOp, "%s is empty or past %llu bytes", file, kMaxFontFileBytes), nullptr;
        font->bytes.resize(static_cast<size_t>(length));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(font->bytes.data()), length))
            return refuse(kOp, "%s does not read", file), nullptr;
        // FreeType skips what lies past the end of a cut file; the core's checks refuse it, and
        // outlines that point outside their tables.
        if (!tdc::truetype_tables_within(font->bytes.data(), font->bytes.size()))
            return refuse(kOp, "%s is no single TrueType font, or its tables run past its end", file),
                   nullptr;
        // The second number of a range is exclusive, so {32, 127} checks 95 characters starting at
        // the space.
        for (const auto& range : kRanges)
            if (!tdc::truetype_glyphs_within(font->bytes.data(), font->bytes.size(), range[0],
                                             range[1] - range[0]))
                return refuse(kOp, "%s has glyph data outside its tables", file), nullptr;
        if (FT_New_Memory_Face(library_, font->bytes.data(), static_cast<FT_Long>(font->bytes.size()), 0,
                               &font->face) ||
            !FT_IS_SCALABLE(font->face) || font->face->ascender - font->face->descender <= 0) {
            font->face = nullptr;
            return refuse(kOp, "%s is no font FreeType can scale", file), nullptr;
        }
        FT_Face face = font->face;
        // The size is ascent minus descent in pixels.
        const double em = size * face->units_per_EM / static_cast<double>(face->ascender - face->descender);
        // At 72 dpi a point is a pixel, and the size goes in as 1/64 units. For a size of 16 with
        // 2048 units per em, ascender 1900 and descender -500, em is 16 * 2048 / 2400 = 13.65,
        // passed as 874.
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72))
            return refuse(kOp, "%s does not take the size %g", file, static_cast<double>(size)), nullptr;
        // Pixels per font unit. In the example above it is 16 / 2400, so the ascent becomes 12.67
        // pixels and the descent 3.33, which add up to 16.
        const double scale = em / face->units_per_EM;
        // Only mode 1 draws outlines; any other value gives filled glyphs.
        if (!rasterise(*font, scale, static_cast<u32>(width), static_cast<u32>(height), mode == 1, thickness,
                       file))
            return nullptr;
        font->glyphs.ascent = static_cast<f32>(face->ascender * scale);
        font->glyphs.line_height = static_cast<f32>(face->height * scale);
        return font;
    }

    // Renders each character into a one-byte-per-pixel atlas, packed in rows from left to right,
    // then collects kerning and makes the texture. The face must already have its size set, and
    // scale must belong to that size, because kerning is converted with it.
    bool rasterise(FontTexture& font, double scale, u32 width, u32 height, bool outline, f32 thickness,
                   const char* file) {
        constexpr const char* kOp = "font_load";
        FT_Face face = font.face;
        FT_Stroker stroker = nullptr;
        if (outline) {
            if (FT_Stroker_New(library_, &stroker)) return refuse(kOp, "the stroker does not start");
            // A thickness that is not finite or not above 0 becomes 1, and anything larger than 64
            // is cut to 64.
            const f32 t = std::isfinite(thickness) && thickness > 0.0f ? std::min(thickness, 64.0f) : 1.0f;
            // The stroker takes a radius in 1/64 pixel, so half the thickness times 64 is t * 32:
            // a thickness of 2 gives 64, one pixel on each side of the contour.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(t * 32.0)), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
        }
        std::vector<u8> coverage(static_cast<size_t>(width) * height, 0);
        // The pen starts at 1 and moves one texel past each glyph, which leaves an empty texel
        // around each one so that filtered sampling does not pick up a neighbour.
        u32 pen_x = 1, pen_y = 1, row = 0;
        bool ok = true;
        std::vector<FT_UInt> indices;
        // A break leaves only the inner loop; the test of ok in its condition keeps the second
        // range from running after a failure.
        for (const auto& range : kRanges)
            for (u32 cp = range[0]; cp < range[1] && ok; ++cp) {
                const FT_UInt index = FT_Get_Char_Index(face, cp);
                // Characters the font lacks get no entry, and layout falls back to '?' for them.
                // The space is kept even without a glyph of its own and then uses glyph 0.
                if (!index && cp != ' ') continue;
                if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
                    ok = refuse(kOp, "%s: glyph %u of U+%04X does not load", file, index, cp);
                    break;
                }
                tdc::FontGlyph g;
                g.index = index;
                // linearHoriAdvance is the unhinted advance in 16.16 fixed point, so fractions of
                // a pixel are kept: 557056 becomes 8.5.
                g.advance = static_cast<f32>(face->glyph->linearHoriAdvance / 65536.0);
                FT_Glyph glyph = nullptr;
                // Stroking and rendering each replace glyph and free the one before, as their last
                // argument asks. If a step fails, glyph still holds the previous one, which is why
                // it is freed in the branch below.
                if (FT_Get_Glyph(face->glyph, &glyph) || (stroker && FT_Glyph_Stroke(&glyph, stroker, 1)) ||
                    FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
                    if (glyph) FT_Done_Glyph(glyph);
                    ok = refuse(kOp, "%s: glyph %u of U+%04X does not rasterise", file, index, cp);
                    break;
                }
                const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
                const FT_Bitmap& b = bitmap->bitmap;
                if (b.width > 0 && b.rows > 0) {
                    // Moves to a new row when the glyph and its gap do not fit. In an atlas 64
                    // wide with the pen at 50, a glyph 13 wide ends at exactly 64 and stays, while
                    // one 14 wide wraps.
                    if (pen_x + b.width + 1 > width) {
                        pen_x = 1;
                        pen_y += row + 1;
                        row = 0;
                    }
                    // Tested after the wrap and before the copy, because the memcpy below relies
                    // on it. The width test catches a glyph too wide even for an empty row.
                    if (pen_y + b.rows + 1 > height || b.width + 2 > width) {
                        FT_Done_Glyph(glyph);
                        ok =
                            refuse(kOp, "%s: the glyphs do not fit an atlas of %u x %u", file, width, height);
                        break;
                    }
                    // Copied row by row, since the bitmap's pitch and the atlas width differ.
                    for (u32 y = 0; y < b.rows; ++y)
                        std::memcpy(&coverage[static_cast<size_t>(pen_y + y) * width + pen_x],
                                    b.buffer + static_cast<ptrdiff_t>(y) * b.pitch, b.width);
                    g.has_quad = true;
                    g.x0 = static_cast<f32>(bitmap->left);
                    // FreeType measures top upwards from the baseline while window y grows
                    // downwards, hence the sign. With top 12 and 15 rows, the quad runs from -12
                    // to 3 around the baseline.
                    g.y0 = static_cast<f32>(-bitmap->top);
                    g.x1 = g.x0 + static_cast<f32>(b.width);
                    g.y1 = g.y0 + static_cast<f32>(b.rows);
                    g.u0 = static_cast<f32>(pen_x) / static_cast<f32>(width);
                    g.v0 = static_cast<f32>(pen_y) / static_cast<f32>(height);
                    g.u1 = static_cast<f32>(pen_x + b.width) / static_cast<f32>(width);
                    g.v1 = static_cast<f32>(pen_y + b.rows) / static_cast<f32>(height);
                    pen_x += b.width + 1;
                    row = std::max(row, b.rows);
                }
                FT_Done_Glyph(glyph);
                font.glyphs.glyphs[cp] = g;
                indices.push_back(index);
            }
        // Released before ok is tested, so a failed run frees the stroker too.
        if (stroker) FT_Stroker_Done(stroker);
        if (!ok) return false;
        // Tries each ordered pair, at most 191 by 191 glyphs, and stores only those that shift.
        // The key has the left glyph index in the upper 32 bits, and layout must build it the same
        // way.
        if (FT_HAS_KERNING(face))
            for (FT_UInt left : indices)
                for (FT_UInt right : indices) {
                    FT_Vector k;
                    if (!FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &k) && k.x)
                        font.glyphs.kerning[u64{left} << 32 | right] = static_cast<f32>(k.x * scale);
                }
        // Colour stays white and coverage goes into alpha alone: a coverage of 128 becomes 255,
        // 255, 255, 128.
        std::vector<u8> rgba(coverage.size() * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
        // The custom deleter ends the texture through its release() instead of delete.
        font.atlas = std::shared_ptr<tdc::Texture>(new tdc::Texture, [](tdc::Texture* t) { t->release(); });
        font.atlas->set_name("freetypegl atlas");
        font.atlas->set_rgba8_image(width, height, std::move(rgba));
        font.glyphs.width = width;
        font.glyphs.height = height;
        return true;
    }

    // One glyph quad in window pixels, corners clockwise from the top left.
    struct Quad {
        f32 x[4], y[4], u[4], v[4];
        u32 rgba;
        f32 colour[4];
    };

    // The texts' glyph quads: 2D texts at their pixels, 3D texts at the point that the current
    // camera projects into the current render window (none without one, or behind the camera).
    static std::vector<Quad> layout(tdc::Renderer* renderer, const FontTexture& font,
                                    const std::vector<Text>& texts) {
        std::vector<Quad> quads;
        const tdc::GlyphSet& set = font.glyphs;
        tdc::RenderWindow* window = renderer->get_current_render_window();
        const tdc::i32 viewport[4] = {0, 0, window ? static_cast<tdc::i32>(window->get_width()) : 0,
                                      window ? static_cast<tdc::i32>(window->get_height()) : 0};
        for (const Text& t : texts) {
            f32 pen = t.x, base = t.y;
            if (t.three_d) {
                const f32 point[3] = {t.x, t.y, t.z};
                if (!window || !tdc::project_to_viewport(renderer->get_current_camera(), tdc::mat4(),
                                                         viewport, point, &pen, &base))
                    continue;
            }
            // Coordinates come straight from the caller, and a NaN or infinity would spread into
            // every vertex and into the display size in draw.
            if (!std::isfinite(pen) || !std::isfinite(base)) continue;
            // Red goes in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF.
            const u32 rgba =
                static_cast<u32>(channel(t.rgba[0])) | static_cast<u32>(channel(t.rgba[1])) << 8 |
                static_cast<u32>(channel(t.rgba[2])) << 16 | static_cast<u32>(channel(t.rgba[3])) << 24;
            const tdc::FontGlyph* previous = nullptr;
            // Each byte is one character code, so strings are read as Latin-1 and not as UTF-8.
            // unsigned char matters: byte 0xE9 has to look up 233, not a negative number. A byte
            // without a glyph, such as a newline, shows as '?'.
            for (unsigned char c : t.text) {
                auto it = set.glyphs.find(c);
                if (it == set.glyphs.end()) it = set.glyphs.find('?');
                const tdc::FontGlyph* g = it == set.glyphs.end() ? nullptr : &it->second;
                if (previous && g)
                    if (auto k = set.kerning.find(u64{previous->index} << 32 | g->index);
                        k != set.kerning.end())
                        pen += k->second;
                // Also set when g is null, so no kerning is applied across a character that was
                // skipped.
                previous = g;
                if (!g) continue;
                if (g->has_quad) {
                    const f32 x0 = pen + g->x0, x1 = pen + g->x1, y0 = base + g->y0, y1 = base + g->y1;
                    quads.push_back(Quad{{x0, x1, x1, x0},
                                         {y0, y0, y1, y1},
                                         {g->u0, g->u1, g->u1, g->u0},
                                         {g->v0, g->v0, g->v1, g->v1},
                                         rgba,
                                         {t.rgba[0], t.rgba[1], t.rgba[2], t.rgba[3]}});
                }
                // Applies to glyphs without a quad as well, which is how a space moves the pen.
                pen += g->advance;
            }
        }
        return quads;
    }

    // The plugin's own drawing: one overlay list, from the window's top left.
    bool draw(tdc::Renderer* renderer, FontTexture& font, const std::vector<Text>& texts, const char* op) {
        const std::vector<Quad> quads = layout(renderer, font, texts);
        // Having nothing to draw counts as success, and the atlas is not uploaded for it.
        if (quads.empty()) return true;
        tdc::OverlayBatch batch;
        batch.lists.emplace_back();
        tdc::OverlayBatch::List& list = batch.lists.back();
        tdc::TextureData* atlas = font.atlas->get_data_ptr();
        f32 max_x = 1.0f, max_y = 1.0f;
        for (size_t q = 0; q < quads.size(); ++q) {
            if (q % kGlyphsPerCommand == 0) {
                tdc::OverlayCommand cmd;
                cmd.texture = atlas;
                cmd.texture_key = 1;
                cmd.index_offset = static_cast<u32>(list.indices.size());
                cmd.vertex_offset = static_cast<u32>(list.vertices.size());
                list.commands.push_back(cmd);
            }
            // Indices count from the command's own first vertex. At q = 16384 the list holds 65536
            // vertices and vertex_offset is 65536, so first starts again at 0.
            const u32 first = static_cast<u32>(list.vertices.size()) - list.commands.back().vertex_offset;
            for (int c = 0; c < 4; ++c) {
                list.vertices.push_back(
                    {quads[q].x[c], quads[q].y[c], quads[q].u[c], quads[q].v[c], quads[q].rgba});
                max_x = std::max(max_x, quads[q].x[c]);
                max_y = std::max(max_y, quads[q].y[c]);
            }
            for (tdc::u16 v : {0, 1, 2, 0, 2, 3}) list.indices.push_back(static_cast<tdc::u16>(first + v));
            list.commands.back().index_count += 6;
        }
        // The display spans what is drawn, from the window's top left.
        batch.display_size[0] = std::min(std::ceil(max_x) + 1.0f, 65536.0f);
        batch.display_size[1] = std::min(std::ceil(max_y) + 1.0f, 65536.0f);
        // Clips can be set only now, because the display size is known once all the vertices have
        // been seen.
        for (tdc::OverlayCommand& c : list.commands) {
            c.clip[2] = batch.display_size[0];
            c.clip[3] = batch.display_size[1];
        }
        // The first draw uploads the atlas, and later ones find a GPU size above 0 and skip this.
        if (atlas->get_gpu_memory_size() == 0 && !renderer->upload_to_gpu_memory(nullptr, atlas, 0))
            return refuse(op, "the font's atlas does not upload");
        std::vector<tdc::OverlayList> lists;
        return renderer->overlay_draw(nullptr, nullptr, batch.view(lists));
    }

    // The caller's program draws two triangles a glyph, fed position (x, y in window pixels, 0, 1),
    // the first texture coordinates and the colour, with the atlas on unit 0.
    bool draw_with_program(tdc::Renderer* renderer, FontTexture& font, const std::vector<Text>& texts) {
        constexpr const char* kOp = "render_draw";
        const std::vector<Quad> quads = layout(renderer, font, texts);
        if (quads.empty()) return true;
        struct Vertex {
            f32 position[4], uv[2], colour[4];
        };
        std::vector<Vertex> vertices;
        // Six vertices a glyph, as this path has no index buffer: the corners 0, 1, 2 and 0, 2, 3
        // form the two triangles.
        vertices.reserve(quads.size() * 6);
        for (const Quad& q : quads)
            for (int c : {0, 1, 2, 0, 2, 3})
                vertices.push_back({{q.x[c], q.y[c], 0.0f, 1.0f},
                                    {q.u[c], q.v[c]},
                                    {q.colour[0], q.colour[1], q.colour[2], q.colour[3]}});
        tdc::BufferObjectPtr buffer =
            renderer->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, tdc::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                    vertices.size() * sizeof(Vertex), vertices.data());
        if (!buffer) return refuse(kOp, "no vertex buffer for %zu glyphs", quads.size());
        // From here on the name layout means this variable and hides the method called above.
        tdc::VertexLayout layout;
        layout.add({tdc::VERTEX_ATTRIB_POSITION, 4, tdc::VERTEX_COMPONENT_F32, false, buffer.get(),
                    offsetof(Vertex, position), sizeof(Vertex), 0});
        layout.add({tdc::VERTEX_ATTRIB_TEXCOORD0, 2, tdc::VERTEX_COMPONENT_F32, false, buffer.get(),
                    offsetof(Vertex, uv), sizeof(Vertex), 0});
        layout.add({tdc::VERTEX_ATTRIB_COLOR, 4, tdc::VERTEX_COMPONENT_F32, false, buffer.get(),
                    offsetof(Vertex, colour), sizeof(Vertex), 0});
        if (!renderer->texture_bind(0, font.atlas.get()))
            return refuse(kOp, "the atlas does not bind on unit 0");
        // If the layout is refused, && skips the draw, but the two resets below still run.
        bool ok = renderer->set_vertex_layout(&layout) &&
                  renderer->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, static_cast<u32>(vertices.size()), 1);
        // The layout refers to the local buffer by plain pointer, so it is taken off the renderer
        // before both go out of scope. Each reset stands to the left of && so that it runs after a
        // failure too.
        ok = renderer->set_vertex_layout(nullptr) && ok;
        ok = renderer->texture_bind(0, nullptr) && ok;
        return ok || refuse(kOp, "the glyphs do not draw");
    }

    FT_Library library_ = nullptr;
    std::map<int, std::unique_ptr<FontTexture>> fonts_;
    int next_id_ = 0;
    bool told_vulkan_ = false;
    // Keyed by the caller's pointer, which is only compared and not owned. An entry should be
    // removed with text_cleanup before its address is used for something else.
    std::map<const tdc::Font*, TextObject> objects_;
    std::vector<std::unique_ptr<FontTexture>> demo_fonts_;
};

}  // namespace ftgl_plugin

// Nothing here keeps the pointer, so the caller decides how long the plugin lives.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new ftgl_plugin::FreeTypeGl; }
