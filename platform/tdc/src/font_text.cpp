// The font's list of queued strings, its per-character edits, and the overlay batch built from it
// and drawn through the renderer's overlay draw.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "tdc/failure_report.h"
#include "tdc/font.h"
#include "tdc/journal.h"
#include "tdc/text.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// Queues strings as code points and turns the queue into textured quads for the renderer's
// overlay. The draw calls only append to the list and the character setters edit entries in it;
// update_vb lays the whole list out into a new batch, and render_vb submits the batch built last.
// Later edits, scale changes or resets therefore show only after another update_vb. The list
// survives drawing until bm_draw_reset empties it, while dropping the atlas's GPU copy also
// discards the batch, whose commands point at that texture.
constexpr u32 kReplacement = 0xFFFD;

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 and then 128.
u8 channel(f32 v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<u8>(std::lround(v * 255.0f));
}

// Red sits in the lowest byte and alpha in the highest: opaque red packs to 0xFF0000FF.
u32 pack_rgba(const f32 c[4]) {
    return static_cast<u32>(channel(c[0])) | static_cast<u32>(channel(c[1])) << 8 |
           static_cast<u32>(channel(c[2])) << 16 | static_cast<u32>(channel(c[3])) << 24;
}

// The number of bytes follows from the size of the value: U+20AC is below 0x10000 and becomes E2
// 82 AC. Values are expected to be at most U+10FFFF, which is what four bytes are used for here.
std::string encode_utf8(const std::vector<u32>& chars) {
    std::string out;
    for (u32 c : chars) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The window's display, or none.
void display_of(RenderWindow* window, f32* w, f32* h) {
    *w = window ? static_cast<f32>(window->get_width()) : 0.0f;
    *h = window ? static_cast<f32>(window->get_height()) : 0.0f;
}

// out = m * v, m in storage order (columns).
void transform(const mat4& m, const f32 v[4], f32 out[4]) {
    // Element m[4 * column + row], so the fourth column, the translation, starts at m[12].
    for (int r = 0; r < 4; ++r)
        out[r] = m[0 + r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}

}  // namespace

Font::Font() : Object(NODE_TYPE_FONT) {}
Font::~Font() = default;

void Font::utf8_decode(const char* text, size_t size, std::vector<u32>* out) {
    utils::utf8_code_points(std::string_view(text, size), out);
}

void Font::wide_decode(const wchar_t* text, std::vector<u32>* out) {
    // Stops at the terminator and appends to `out` without clearing it. The text must not be null.
    for (const wchar_t* p = text; *p; ++p) {
        u32 c = static_cast<u32>(*p);
        if constexpr (sizeof(wchar_t) == 2) {
            // Joins a surrogate pair where wchar_t has 16 bits: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = U+1F600. Reading p[1] stays in the string because *p is not the terminator.
            if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<u32>(p[1]) - 0xDC00);
                ++p;
            }
        }
        // A lone surrogate or a value past the last code point becomes one U+FFFD, so it still
        // counts as a character for the edit indices.
        out->push_back(c > kMaxCodePoint || (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
    }
}

// Falls back to '?' and then to null, which callers must handle. The pointer leads into the
// current glyph set and dies when a new bake replaces it.
const FontGlyph* Font::glyph_of(u32 cp) const {
    if (auto it = glyphs_.glyphs.find(cp); it != glyphs_.glyphs.end()) return &it->second;
    if (auto it = glyphs_.glyphs.find('?'); it != glyphs_.glyphs.end()) return &it->second;
    return nullptr;
}

// Measures in baked pixels, before scale. It has to move the pen just as update_vb does, kerning
// and fallbacks included, or centred strings drift off centre.
f32 Font::advance_of(const std::vector<u32>& chars) const {
    f32 pen = 0.0f;
    const FontGlyph* previous = nullptr;
    const FontGlyph* space = glyph_of(' ');
    for (u32 c : chars) {
        const FontGlyph* g = glyph_of(c);
        // The key is ordered, left glyph in the high 32 bits and right glyph in the low: the pair
        // 36, 57 is not the pair 57, 36.
        if (previous && g)
            if (auto k = glyphs_.kerning.find(u64{previous->index} << 32 | g->index);
                k != glyphs_.kerning.end())
                pen += k->second;
        pen += g ? g->advance : (space ? space->advance : 0.0f);
        previous = g;
    }
    return pen;
}

bool Font::add_string(String s, const char* operation) {
    // The total never exceeds the limit, so the subtraction cannot wrap. A string that does not
    // fit is refused whole rather than cut.
    if (s.chars.size() > kMaxListChars - list_chars_)
        return TDC_FAIL("%s: a string of %zu characters would take the list past %llu characters: not added",
                        operation, s.chars.size(), static_cast<unsigned long long>(kMaxListChars));
    // Counted before the move below takes the characters out of `s`.
    list_chars_ += s.chars.size();
    // Tested here so that the text is encoded back to UTF-8 only when a journal is being kept.
    if (Journal::get().enabled()) {
        char place[96];
        std::snprintf(place, sizeof(place), " %g %g|", static_cast<double>(s.x), static_cast<double>(s.y));
        journal(std::string("font.") + operation + place + encode_utf8(s.chars));
    }
    strings_.push_back(std::move(s));
    return true;
}

// A null text still queues an empty string, so it takes up an index in the list like the others.
bool Font::bm_draw_text_2d(i32 x, i32 y, f32 r, f32 g, f32 b, f32 a, const char* text) {
    String s;
    if (text) utf8_decode(text, std::strlen(text), &s.chars);
    s.x = static_cast<f32>(x);
    s.y = static_cast<f32>(y);
    const f32 c[4] = {r, g, b, a};
    std::copy(c, c + 4, s.colour);
    return add_string(std::move(s), "bm_draw_text_2d");
}

bool Font::bm_draw_wtext_2d(i32 x, i32 y, f32 r, f32 g, f32 b, f32 a, const wchar_t* text) {
    String s;
    if (text) wide_decode(text, &s.chars);
    s.x = static_cast<f32>(x);
    s.y = static_cast<f32>(y);
    const f32 c[4] = {r, g, b, a};
    std::copy(c, c + 4, s.colour);
    return add_string(std::move(s), "bm_draw_wtext_2d");
}

// x and y are fractions of the display and dx and dy are pixels added to them; the sum is formed
// in update_vb, with the window size of that moment.
bool Font::bm_draw_text_2d_v2(i32 dx, i32 dy, f32 x, f32 y, f32 scale, f32 alpha, bool centre,
                              const char* text) {
    String s;
    if (text) utf8_decode(text, std::strlen(text), &s.chars);
    s.placement = Placement::FRACTIONS;
    s.x = x, s.y = y, s.dx = dx, s.dy = dy, s.centre = centre;
    // The comparison turns away zero, negative values and NaN, the second test infinity; each of
    // them falls back to 1.
    s.glyph_scale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
    s.colour[3] = alpha;
    return add_string(std::move(s), "bm_draw_text_2d_v2");
}

bool Font::bm_draw_wtext_2d_v2(i32 dx, i32 dy, f32 x, f32 y, f32 scale, f32 alpha, bool centre,
                               const wchar_t* text) {
    String s;
    if (text) wide_decode(text, &s.chars);
    s.placement = Placement::FRACTIONS;
    s.x = x, s.y = y, s.dx = dx, s.dy = dy, s.centre = centre;
    s.glyph_scale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
    s.colour[3] = alpha;
    return add_string(std::move(s), "bm_draw_wtext_2d_v2");
}

// Stores the point as given. It is projected in update_vb, so the camera current at that time
// decides where the text lands.
bool Font::bm_draw_text_3d(f32 x, f32 y, f32 z, f32 r, f32 g, f32 b, f32 a, const char* text) {
    String s;
    if (text) utf8_decode(text, std::strlen(text), &s.chars);
    s.placement = Placement::POINT_3D;
    s.x = x, s.y = y, s.z = z;
    const f32 c[4] = {r, g, b, a};
    std::copy(c, c + 4, s.colour);
    return add_string(std::move(s), "bm_draw_text_3d");
}

// Gives 0 for an index past the list as well as for an empty string.
u64 Font::bm_get_string_num_chars(u64 string) const {
    return string < strings_.size() ? strings_[string].chars.size() : 0;
}

std::string Font::bm_get_string_text(u64 string) const {
    return string < strings_.size() ? encode_utf8(strings_[string].chars) : std::string();
}

// Returns the edit slot for one character, or null after reporting a bad index. The pointer is for
// immediate use: adding strings or resetting the list can invalidate it.
Font::CharEdit* Font::edit_of(u64 string, u64 character, const char* operation) {
    if (string >= strings_.size()) {
        TDC_FAIL("%s: string %llu of a list of %zu: nothing changes", operation,
                 static_cast<unsigned long long>(string), strings_.size());
        return nullptr;
    }
    String& s = strings_[string];
    if (character >= s.chars.size()) {
        TDC_FAIL("%s: character %llu of a string of %zu: nothing changes", operation,
                 static_cast<unsigned long long>(character), s.chars.size());
        return nullptr;
    }
    // Edits are allocated on the first change, one for each character, because update_vb indexes
    // them by character position whenever the vector is not empty.
    if (s.edits.empty()) s.edits.resize(s.chars.size());
    return &s.edits[character];
}

// Replaces an earlier offset instead of adding to it. Layout uses x and y, in display pixels that
// no scale touches.
bool Font::bm_set_string_char_position_offset(u64 string, u64 character, f32 x, f32 y, f32 z, f32 w) {
    CharEdit* e = edit_of(string, character, "bm_set_string_char_position_offset");
    if (!e) return false;
    const f32 v[4] = {x, y, z, w};
    std::copy(v, v + 4, e->offset);
    return true;
}

// Multiplies the string's own scale for this quad alone; the pen's advance ignores it, so
// neighbours do not move.
bool Font::bm_set_string_char_scale(u64 string, u64 character, f32 x, f32 y, f32 z, f32 w) {
    CharEdit* e = edit_of(string, character, "bm_set_string_char_scale");
    if (!e) return false;
    const f32 v[4] = {x, y, z, w};
    std::copy(v, v + 4, e->scale);
    return true;
}

// Multiplied channel by channel with the string's colour, so white leaves that colour unchanged.
bool Font::bm_set_string_char_color(u64 string, u64 character, f32 r, f32 g, f32 b, f32 a) {
    CharEdit* e = edit_of(string, character, "bm_set_string_char_color");
    if (!e) return false;
    const f32 v[4] = {r, g, b, a};
    std::copy(v, v + 4, e->colour);
    return true;
}

// The character count must return to 0 along with the list, or add_string would go on refusing
// text. The batch already built stays drawable.
void Font::bm_draw_reset() {
    strings_.clear();
    list_chars_ = 0;
}

void Font::bm_set_scale(f32 scale) { scale_ = scale; }

void Font::set_dynamic_state(bool state) {
    journal(std::string("font.set_dynamic_state ") + (state ? "1" : "0"));
    dynamic_ = state;
}

void Font::map_gpu_memory_for_update(bool state) {
    journal(std::string("font.map_gpu_memory_for_update ") + (state ? "1" : "0"));
    map_gpu_memory_ = state;
}

// Lays out the whole queue afresh. Without a loaded font or image the batch holds no commands, and
// the call still succeeds.
bool Font::update_vb(Renderer* renderer, bool flag, RenderWindow* window) {
    journal(std::string("font.update_vb ") + (flag ? "1" : "0"));
    f32 width = 0, height = 0;
    display_of(window, &width, &height);
    auto batch = std::make_unique<OverlayBatch>();
    batch->display_size[0] = width;
    batch->display_size[1] = height;
    batch->lists.emplace_back();
    OverlayBatch::List& list = batch->lists.back();
    TextureData* texture = atlas_ && (truetype_ || image_loaded_) ? atlas_->get_data_ptr() : nullptr;
    const CameraView* camera = renderer ? renderer->get_current_camera() : nullptr;
    const mat4 model = get_absolute_transform();
    const FontGlyph* space = glyph_of(' ');
    u32 glyphs_in_command = 0;

    // Begins a command at the current ends of both buffers. Its indices count from its own
    // vertex_offset, and at 4 vertices a glyph a u16 index reaches 16,384 glyphs, so long text
    // needs several commands.
    auto open_command = [&] {
        OverlayCommand cmd;
        cmd.clip[2] = width;
        cmd.clip[3] = height;
        cmd.texture = texture;
        cmd.texture_key = texture ? 1 : 0;
        cmd.index_offset = static_cast<u32>(list.indices.size());
        cmd.vertex_offset = static_cast<u32>(list.vertices.size());
        list.commands.push_back(cmd);
        glyphs_in_command = 0;
    };

    if (texture) {
        for (const String& s : strings_) {
            f32 scale = scale_ * s.glyph_scale;
            f32 pen_x = s.x, pen_y = s.y;
            if (s.placement == Placement::FRACTIONS) {
                // At a width of 1920, x = 0.5 with dx = 10 puts the pen at 970.
                pen_x = s.x * width + static_cast<f32>(s.dx);
                pen_y = s.y * height + static_cast<f32>(s.dy);
                if (s.centre) {
                    // Moves left by half the scaled width, and the next line moves down by half
                    // the ascent, since y grows downwards.
                    pen_x -= advance_of(s.chars) * scale * 0.5f;
                    pen_y += (glyphs_.ascent * 0.5f) * scale;
                }
            } else if (s.placement == Placement::POINT_3D) {
                if (!camera) continue;
                const f32 point[4] = {s.x, s.y, s.z, 1.0f};
                f32 world[4], eye[4], clip[4];
                transform(model, point, world);
                transform(camera->view, world, eye);
                transform(camera->projection, eye, clip);
                // Also rejects NaN, and keeps the divisions below away from zero.
                if (!(clip[3] > 0.0f)) continue;  // behind the camera
                // Maps -1..1 to the display: 0.5 on a width of 800 gives 600. The y axis is
                // flipped, so +1 is the top edge.
                pen_x = (clip[0] / clip[3] * 0.5f + 0.5f) * width;
                pen_y = (0.5f - clip[1] / clip[3] * 0.5f) * height;
                // Text at a 3D point keeps its baked size, whatever the font's scale or distance.
                scale = 1.0f;
            }
            if (!std::isfinite(pen_x) || !std::isfinite(pen_y)) continue;
            const FontGlyph* previous = nullptr;
            for (size_t i = 0; i < s.chars.size(); ++i) {
                const FontGlyph* g = glyph_of(s.chars[i]);
                if (previous && g)
                    if (auto k = glyphs_.kerning.find(u64{previous->index} << 32 | g->index);
                        k != glyphs_.kerning.end())
                        pen_x += k->second * scale;
                previous = g;
                // A glyph without a quad adds no vertices but still advances the pen below.
                if (g && g->has_quad) {
                    const CharEdit* e = s.edits.empty() ? nullptr : &s.edits[i];
                    const f32 sx = scale * (e ? e->scale[0] : 1.0f), sy = scale * (e ? e->scale[1] : 1.0f);
                    const f32 ox = pen_x + (e ? e->offset[0] : 0.0f), oy = pen_y + (e ? e->offset[1] : 0.0f);
                    f32 colour[4];
                    for (int c = 0; c < 4; ++c) colour[c] = s.colour[c] * (e ? e->colour[c] : 1.0f);
                    const u32 rgba = pack_rgba(colour);
                    // Must come before `base`, which is measured from the offset of the command
                    // the glyph goes into.
                    if (list.commands.empty() || glyphs_in_command == kGlyphsPerCommand) open_command();
                    // The fifth glyph of a command has 16 vertices before it, so its indices start
                    // at 16.
                    const u32 base =
                        static_cast<u32>(list.vertices.size()) - list.commands.back().vertex_offset;
                    const f32 x0 = ox + g->x0 * sx, x1 = ox + g->x1 * sx, y0 = oy + g->y0 * sy,
                              y1 = oy + g->y1 * sy;
                    list.vertices.push_back({x0, y0, g->u0, g->v0, rgba});
                    list.vertices.push_back({x1, y0, g->u1, g->v0, rgba});
                    list.vertices.push_back({x1, y1, g->u1, g->v1, rgba});
                    list.vertices.push_back({x0, y1, g->u0, g->v1, rgba});
                    // Two triangles that share the diagonal from top left to bottom right.
                    const u16 q[6] = {0, 1, 2, 0, 2, 3};
                    for (u16 v : q) list.indices.push_back(static_cast<u16>(base + v));
                    list.commands.back().index_count += 6;
                    ++glyphs_in_command;
                }
                pen_x += (g ? g->advance : (space ? space->advance : 0.0f)) * scale;
            }
        }
    }
    batch_ = std::move(batch);
    return true;
}

bool Font::render_vb(Renderer* renderer, RenderWindow* window) {
    journal("font.render_vb");
    if (!renderer) return TDC_FAIL("render_vb: no renderer");
    if (!batch_) return false;  // nothing built yet: nothing to draw
    if (batch_->lists.empty() || batch_->lists[0].commands.empty()) return true;
    // update_vb gives all commands the same texture, so looking at the first is enough.
    TextureData* texture = batch_->lists[0].commands[0].texture;
    if (texture && texture->get_gpu_memory_size() == 0 &&
        !renderer->upload_to_gpu_memory(nullptr, texture, 0))
        return TDC_FAIL("render_vb: the font's texture does not upload");
    std::vector<OverlayList> lists;
    return renderer->overlay_draw(nullptr, window, batch_->view(lists));
}

// The batch goes first because its commands hold a plain pointer to the atlas. Without a renderer
// argument, the one the atlas itself reports does the unloading.
void Font::drop_gpu_copy(Renderer* renderer) {
    batch_.reset();
    if (!atlas_ || atlas_->get_gpu_memory_size() == 0) return;
    if (renderer)
        renderer->texture_unload(atlas_->get_data_ptr());
    else if (Renderer* last = atlas_->get_renderer())
        last->texture_unload(atlas_->get_data_ptr());
}

// The queued strings and the glyph set are not cleared here; the batch is, so update_vb has to run
// again before render_vb can draw.
void Font::cleanup(Renderer* renderer) {
    journal("font.cleanup");
    drop_gpu_copy(renderer);
    Object::cleanup(renderer);
}

}  // namespace tdc
