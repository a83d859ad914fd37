// Drawing: each visible bar as a panel of labelled rows, its text laid out by the core font in the
// built-in face, all of it one overlay batch for the renderer, clipped to each bar's rectangle.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tdc/font_faces.h"
#include "tdc/texture.h"
#include "twbar_bars.h"

namespace twbar_plugin {

using tdc::u16;
using tdc::u32;

namespace {

// The name under which ensure_font() looks up the face.
constexpr const char* kFace = "hacked";

// Red goes into the lowest byte and alpha into the highest. Parts are held to 0 to 1 and rounded:
// 1, 1, 1, 0.4 gives 0x66FFFFFF, as 0.4 * 255 is 102.
u32 pack(float r, float g, float b, float a) {
    const auto byte = [](float v) { return static_cast<u32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

void add_quad(tdc::OverlayBatch::List* list, float x0, float y0, float x1, float y1, u32 rgba) {
    // Indices count from the vertex offset of the list's last command, so the list must already
    // have a command. They are 16 bits wide, which limits one command to 65536 vertices. The
    // second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<u16>(list->vertices.size() - list->commands.back().vertex_offset);
    list->vertices.push_back({x0, y0, 0, 0, rgba});
    list->vertices.push_back({x1, y0, 0, 0, rgba});
    list->vertices.push_back({x1, y1, 0, 0, rgba});
    list->vertices.push_back({x0, y1, 0, 0, rgba});
    for (u16 v : {0, 1, 2, 0, 2, 3}) list->indices.push_back(static_cast<u16>(base + v));
    list->commands.back().index_count += 6;
}

// A number as a row shows it: "nan", "inf" and large or small values in exponent form.
std::string number_text(double v, int digits) {
    // The digits are significant ones, not decimals: with 4, 0.5 stays "0.5" and 12345.678 becomes
    // "1.235e+04".
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return text;
}

std::string value_text(const Var& v) {
    switch (v.type) {
        case tdc::TWBAR_TYPE_INTEGER:
            return std::to_string(v.integer);
        case tdc::TWBAR_TYPE_BOOLEAN:
            return v.boolean ? "ON" : "OFF";
        case tdc::TWBAR_TYPE_FLOAT:
            return number_text(v.values[0], 4);
        // Types with several floats show each with 2 digits to fit the half-width column: 0,
        // 0.7071, 1 gives "0 0.71 1". A type without floats gives an empty text.
        default: {
            std::string out;
            for (int i = 0; i < floats_of(v.type); ++i) {
                if (i) out += ' ';
                out += number_text(v.values[i], 2);
            }
            return out;
        }
    }
}

// Colour rows get a swatch in place of a value text, so both passes in draw() ask this.
bool is_colour(int type) { return type == tdc::TWBAR_TYPE_RGBA || type == tdc::TWBAR_TYPE_RGB; }

}  // namespace

// Loads the font at the first draw that needs it and keeps it. A failure is remembered, so it is
// reported once and not tried again on each frame; set_renderer() clears that memory.
bool TwBarPlugin::ensure_font() {
    if (font_) return true;
    if (font_failed_) return false;
    const tdc::FontFaceBytes face = tdc::font_face_find(kFace);
    auto* font = new tdc::Font();
    // The missing-face test comes first, so the loader is not given null bytes.
    if (!face.bytes || !font->stbttf_load_font_texture_from_memory(renderer_, face.bytes, face.size,
                                                                   tdc::kTwBarTextPixels, 512, 512)) {
        font->release();
        font_failed_ = true;
        return refuse("draw", "the face \"%s\" is %s: bars are drawn without text", kFace,
                      face.bytes ? "not readable" : "not published by the program");
    }
    font_ = font;
    return true;
}

// Builds one batch in list order, for each bar first its panel and then its text. A later bar
// therefore covers both panel and text of an earlier one, and hit() searches backwards to match.
void TwBarPlugin::draw() {
    Lock lock(mutex_);
    if (!renderer_ || width_ <= 0 || height_ <= 0 || bars_.empty()) return;
    // Without a font the panels are still drawn, and `font_` must not be used below.
    const bool text = ensure_font();
    tdc::OverlayBatch batch;
    batch.display_size[0] = static_cast<float>(width_);
    batch.display_size[1] = static_cast<float>(height_);
    for (const auto& owned : bars_) {
        const Bar& b = *owned;
        if (!b.visible) continue;
        const float x0 = static_cast<float>(b.x), y0 = static_cast<float>(b.y);
        const float x1 = x0 + static_cast<float>(b.width), y1 = y0 + static_cast<float>(b.drawn_height());
        // The bar's rectangle cut to the display: a bar at x -20 and 200 wide is clipped to 0 to
        // 180. If nothing remains, the bar is skipped.
        const float clip[4] = {std::max(x0, 0.0f), std::max(y0, 0.0f), std::min(x1, batch.display_size[0]),
                               std::min(y1, batch.display_size[1])};
        if (clip[0] >= clip[2] || clip[1] >= clip[3]) continue;
        const float r = b.colour[0] / 255.0f, g = b.colour[1] / 255.0f, bl = b.colour[2] / 255.0f;
        const float a = b.alpha / 255.0f;

        // The panel: body, title strip, separators and colour swatches.
        batch.lists.emplace_back();
        // This reference into `batch.lists` holds until the text list is pushed below, so the
        // panel must be finished before that.
        tdc::OverlayBatch::List& panel = batch.lists.back();
        panel.commands.emplace_back();
        std::copy(clip, clip + 4, panel.commands.back().clip);
        add_quad(&panel, x0, y0, x1, y1, pack(r, g, bl, a));
        // The title strip is the body colour at 60 percent, laid over the body with the same
        // alpha.
        add_quad(&panel, x0, y0, x1, y0 + tdc::kTwBarTitleHeight, pack(r * 0.6f, g * 0.6f, bl * 0.6f, a));
        // The halving is done in whole pixels, as in hit(), so that the drawn value column and the
        // clickable one agree.
        const float value_left = x0 + static_cast<float>(b.width / 2);
        if (!b.iconified)
            for (size_t i = 0; i < b.rows.size(); ++i) {
                const float top = y0 + static_cast<float>(tdc::kTwBarTitleHeight + i * tdc::kTwBarRowHeight);
                // With a fixed height, rows that start below the bar's edge are left out; one that
                // starts above it is drawn and cut by the clip.
                if (top >= y1) break;
                const Row& row = b.rows[i];
                if (row.kind == Row::SEPARATOR) {
                    const float mid = top + tdc::kTwBarRowHeight / 2.0f;
                    add_quad(&panel, x0 + 4, mid, x1 - 4, mid + 1, pack(1, 1, 1, 0.4f));
                } else if (row.kind == Row::VARIABLE && is_colour(b.vars[row.var].type)) {
                    const Var& v = b.vars[row.var];
                    // An RGB variable is stored with 0 as its fourth float, so its swatch needs an
                    // opaque alpha set here or it would not show.
                    const float alpha = v.type == tdc::TWBAR_TYPE_RGBA ? v.values[3] : 1.0f;
                    // Variable colours run from 0 to 1, unlike the bar's own; pack() holds values
                    // outside that range to its ends.
                    add_quad(&panel, value_left, top + 3, x1 - 4, top + tdc::kTwBarRowHeight - 3,
                             pack(v.values[0], v.values[1], v.values[2], alpha));
                }
            }
        if (!text) continue;

        // The text: title, labels, captions and values, white (grey for read-only rows).
        font_->bm_draw_reset();
        const int left = b.x + tdc::kTwBarTextLeft;
        font_->bm_draw_text_2d(left, b.y + tdc::kTwBarTitleBaseline, 1, 1, 1, 1, b.label.c_str());
        if (!b.iconified)
            for (size_t i = 0; i < b.rows.size(); ++i) {
                const int top = b.y + tdc::kTwBarTitleHeight + static_cast<int>(i) * tdc::kTwBarRowHeight;
                // The same cut as in the panel pass, so a row gets its text and its swatch or
                // separator together.
                if (top >= static_cast<int>(y1)) break;
                const int baseline = top + tdc::kTwBarBaseline;
                const Row& row = b.rows[i];
                if (row.kind == Row::CAPTION) {
                    font_->bm_draw_text_2d(left, baseline, 0.85f, 0.85f, 0.85f, 1, row.text.c_str());
                } else if (row.kind == Row::VARIABLE) {
                    const Var& v = b.vars[row.var];
                    const float shade = v.readonly ? 0.6f : 1.0f;
                    font_->bm_draw_text_2d(left, baseline, shade, shade, shade, 1, v.label.c_str());
                    if (!is_colour(v.type))
                        font_->bm_draw_text_2d(static_cast<int>(value_left) + 4, baseline, shade, shade,
                                               shade, 1, value_text(v).c_str());
                }
            }
        font_->stbtt_update_vb(renderer_, false, nullptr);
        // The font is reset for the next bar, so this bar's list is copied out now. If no text was
        // built, the panel stands alone.
        const tdc::OverlayBatch* built = font_->built_batch();
        if (!built || built->lists.empty() || built->lists[0].commands.empty()) continue;
        batch.lists.push_back(built->lists[0]);
        // The text takes the bar's clip as well, which cuts long labels at the bar's edge.
        for (tdc::OverlayCommand& c : batch.lists.back().commands) std::copy(clip, clip + 4, c.clip);
    }
    if (batch.lists.empty()) return;
    if (text) {
        tdc::TextureData* atlas =
            font_->stbttf_get_texture() ? font_->stbttf_get_texture()->get_data_ptr() : nullptr;
        // A GPU size of 0 means the atlas is not uploaded yet, so the upload happens once. It has
        // to come before overlay_draw, and if it fails nothing of this frame is drawn, panels
        // included.
        if (atlas && atlas->get_gpu_memory_size() == 0 &&
            !renderer_->upload_to_gpu_memory(nullptr, atlas, 0)) {
            refuse("draw", "the atlas of the face \"%s\" does not upload", kFace);
            return;
        }
    }
    std::vector<tdc::OverlayList> lists;
    renderer_->overlay_draw(nullptr, nullptr, batch.view(lists));
}

}  // namespace twbar_plugin
