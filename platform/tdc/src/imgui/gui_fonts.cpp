// GUI fonts: each context's table of added fonts, changes that wait for the frame's end, the font
// stack of a frame, the default font, the global scale, glyph and display offsets, and measuring.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "gui_calls.h"
#include "gui_widget_checks.h"
#include "tdc/font_atlas.h"

namespace tdc::imgui {

namespace {

// The characters ImGui's atlas bakes of a font added without ranges: 32 to 255.
constexpr u32 kFirstBaked = 0x20;
// 0x100 - 0x20 = 224 characters, so the range checked in a new font is 32 to 255, the same as the
// one baked.
constexpr u32 kBakedCount = 0x100 - kFirstBaked;

// The font state of one context. The number callers hold is the position in fonts plus one, which
// leaves 0 free to mean failure.
struct FontSlot : ContextSlot {
    std::vector<ImFont*> fonts;  // by index - 1; null until the next frame begin adds it
    // Adds made inside a frame, applied at the next frame begin in order.
    struct Pending {
        std::vector<u8> bytes;
        f32 size = 0;
        size_t index = 0;  // into fonts
    };
    std::vector<Pending> pending;
    bool kill_pending = false;  // before the pending adds
    // The offsets already applied to the glyphs, by font. They are kept here because a build makes
    // new glyphs without them.
    std::vector<std::pair<ImFont*, ImVec2>> display_offsets;
};

FontSlot& fonts_of(Context& c) { return context_slot<FontSlot>(c); }

ImFont* listed(Context& c, int index) {
    FontSlot& s = fonts_of(c);
    // The test for less than 1 comes before the cast, which would turn a negative index into a
    // huge one. Null means either no such font or one that is not in the atlas yet.
    if (index < 1 || static_cast<size_t>(index) > s.fonts.size()) return nullptr;
    return s.fonts[static_cast<size_t>(index) - 1];
}

ImVec2* display_offset_of(FontSlot& s, ImFont* font, bool make) {
    for (auto& [f, offset] : s.display_offsets)
        if (f == font) return &offset;
    if (!make) return nullptr;
    // Adding an entry can move the others, so a pointer returned earlier must not be used after a
    // call that may add one.
    s.display_offsets.emplace_back(font, ImVec2(0, 0));
    return &s.display_offsets.back().second;
}

void move_glyphs(ImFont* font, ImVec2 by) {
    for (ImFontGlyph& g : font->Glyphs) {
        g.X0 += by.x;
        g.X1 += by.x;
        g.Y0 += by.y;
        g.Y1 += by.y;
    }
}

// Builds the atlas and puts the display offsets back on the new glyphs; the caller holds the lock
// and the context is current, outside a frame.
bool build(Context& c) {
    if (!rebuild_atlas_texture(c)) return false;
    // Cleared only after a successful build, so after a failed one the flag still asks for another
    // try at the next frame begin.
    c.fonts_changed = false;
    for (auto& [font, offset] : fonts_of(c).display_offsets) move_glyphs(font, offset);
    return true;
}

// Leaves the atlas with the context's default font only.
void kill_now(Context& c) {
    ImGuiIO& io = ImGui::GetIO();
    // Clear destroys every font of the atlas, so it must run outside a frame. FontDefault and the
    // display offsets refer to fonts by pointer and are reset with it.
    io.Fonts->Clear();
    io.Fonts->AddFontDefault();
    io.FontDefault = nullptr;
    FontSlot& s = fonts_of(c);
    s.display_offsets.clear();
    c.fonts_changed = true;
}

void apply_pending(Context& c) {
    FontSlot& s = fonts_of(c);
    // The kill goes first, since the queued fonts were added after it and would otherwise be
    // removed as well.
    if (s.kill_pending) {
        s.kill_pending = false;
        kill_now(c);
    }
    // Each queued font goes to the entry reserved for it, so the number its caller already holds
    // becomes usable. If the add fails, the entry stays null.
    for (FontSlot::Pending& p : s.pending)
        if (p.index < s.fonts.size())
            s.fonts[p.index] = add_font_ttf_copy(p.bytes.data(), p.bytes.size(), p.size, nullptr);
    s.pending.clear();
    // A font added outside a frame does not set fonts_changed, but ImGui then counts the atlas as
    // not built, so the second test catches it.
    if (c.fonts_changed || !ImGui::GetIO().Fonts->IsBuilt()) build(c);
}

// Pushes left at frame end are popped before ImGui checks its stacks.
void pop_left_fonts(Context& c) {
    // With two fonts still pushed, depths holds 2: two pops bring ImGui's stack level, then the
    // count and the font entries in pairs are removed so that the next frame starts even.
    const u32 left = c.depths[static_cast<size_t>(Pair::font)];
    for (u32 i = 0; i < left; ++i) ImGui::PopFont();
    if (left) fail("pop_font", "%u pushed font(s) were left at frame end: popped", left);
    c.depths[static_cast<size_t>(Pair::font)] = 0;
    std::erase(c.pairs, Pair::font);
}

// The initialiser registers both hooks when the library's static objects are set up; the constant
// itself is not read.
[[maybe_unused]] const bool hooked =
    (add_frame_begin_hook("fonts", apply_pending), add_frame_end_hook("fonts", pop_left_fonts), true);

}  // namespace

int add_font_from_memory(const void* bytes, size_t count, float size) {
    static constexpr const char* kSite = "add_font_from_memory";
    journal_call(kSite, "%zu %g", count, static_cast<double>(size));
    GuiScope scope(kSite, false);
    if (!scope) return 0;
    Context& c = scope.context();
    if (!bytes || count == 0 || count > kMaxFontFileBytes)
        return fail(kSite, "no font bytes, or more than %zu", kMaxFontFileBytes), 0;
    if (!std::isfinite(size) || size <= 0.0f || size > kMaxFontPixels)
        return fail(kSite, "a font size of %g pixels: above 0 and at most %g", static_cast<double>(size),
                    static_cast<double>(kMaxFontPixels)),
               0;
    const u8* font = static_cast<const u8*>(bytes);
    // The tables and then the glyphs of the baked range are checked before the bytes go to ImGui
    // or into the queue, so a bad font is reported to the caller that adds it and not at a later
    // frame begin.
    if (!truetype_tables_within(font, count) ||
        !truetype_glyphs_within(font, count, kFirstBaked, kBakedCount))
        return fail(kSite, "the bytes are not a TrueType font the GUI can read"), 0;
    FontSlot& s = fonts_of(c);
    if (s.fonts.size() >= kMaxFonts) return fail(kSite, "a GUI context holds at most %u fonts", kMaxFonts), 0;
    if (c.frame_open) {
        // The atlas is locked until the frame ends: the font is added at the next frame begin.
        s.pending.push_back({std::vector<u8>(font, font + count), size, s.fonts.size()});
        // The null entry reserves the number. With two fonts listed, the queued add has index 2
        // and the caller gets 3; until apply_pending fills fonts[2], push_font(3) is refused.
        s.fonts.push_back(nullptr);
        return static_cast<int>(s.fonts.size());
    }
    // This path does not build the atlas; the next frame begin does, or rebuild_all_fonts. A
    // failed add leaves the list as it was.
    ImFont* added = add_font_ttf_copy(bytes, count, size, nullptr);
    if (!added) return 0;
    s.fonts.push_back(added);
    return static_cast<int>(s.fonts.size());
}

int add_font_from_file(const char* file_name, float size) {
    static constexpr const char* kSite = "add_font_from_file";
    journal_call(kSite, "%s %g", text_or_null(file_name), static_cast<double>(size));
    // The check lets go of the lock before the file is read, so this function does not hold it
    // during disk access. add_font_from_memory checks the context again.
    if (!need_context(kSite)) return 0;
    if (!file_name || !*file_name) return fail(kSite, "no font file named"), 0;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file_name, error);
    // The size is tested before the buffer is allocated, so the buffer cannot exceed the limit.
    if (error || bytes == 0 || bytes > kMaxFontFileBytes)
        return fail(kSite, "the font file \"%.256s\" cannot be read, is empty or holds more than %zu bytes",
                    file_name, kMaxFontFileBytes),
               0;
    std::vector<u8> data(static_cast<size_t>(bytes));
    std::ifstream in(file_name, std::ios::binary);
    // Reading fewer bytes than asked for also fails, for instance when the file has been cut short
    // since its size was read.
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return fail(kSite, "the font file \"%.256s\" cannot be read", file_name), 0;
    return add_font_from_memory(data.data(), data.size(), size);
}

bool rebuild_all_fonts(Renderer* renderer) {
    static constexpr const char* kSite = "rebuild_all_fonts";
    journal_call(kSite, "%s", renderer ? "renderer" : "(null)");
    if (!renderer) return fail(kSite, "no renderer to upload the GUI's fonts to");
    GuiScope scope(kSite, false);
    if (!scope) return false;
    Context& c = scope.context();
    // An open frame has the atlas locked, so true means here that the build is scheduled, not that
    // it succeeded.
    if (c.frame_open) {
        c.fonts_changed = true;  // built at the next frame begin
        return true;
    }
    apply_pending(c);
    // apply_pending builds only when fonts changed. This build is still needed for new glyph
    // offsets, which set_font_glyph_offset stores without marking a change.
    return build(c) || fail(kSite, "the GUI's font atlas cannot be built");
}

void kill_all_fonts() {
    static constexpr const char* kSite = "kill_all_fonts";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    if (!scope) return;
    Context& c = scope.context();
    FontSlot& s = fonts_of(c);
    // The list is emptied at once, even inside a frame, so old numbers are refused immediately and
    // the next font added gets number 1.
    s.fonts.clear();
    s.pending.clear();
    if (c.frame_open)
        s.kill_pending = true;
    else
        kill_now(c);
}

bool set_font_glyph_offset(int index, float x, float y) {
    static constexpr const char* kSite = "set_font_glyph_offset";
    journal_call(kSite, "%d %g %g", index, static_cast<double>(x), static_cast<double>(y));
    GuiScope scope(kSite, false);
    if (!scope) return false;
    if (!coord_ok(x) || !coord_ok(y)) return fail(kSite, "a glyph offset of %g, %g", double(x), double(y));
    Context& c = scope.context();
    FontSlot& s = fonts_of(c);
    if (index < 1 || static_cast<size_t>(index) > s.fonts.size())
        return fail(kSite, "font %d is none", index);
    const size_t at = static_cast<size_t>(index) - 1;
    // An offset set here shows only after the next build; call rebuild_all_fonts to bring that
    // about.
    if (ImFont* font = s.fonts[at]) {
        if (!font->ConfigData) return fail(kSite, "font %d has no configuration", index);
        // A font's configuration is the atlas's; the offset is used at its next build.
        const_cast<ImFontConfig*>(font->ConfigData)->GlyphOffset = ImVec2(x, y);
        return true;
    }
    for (FontSlot::Pending& p : s.pending)
        if (p.index == at) return fail(kSite, "font %d is added at the next frame begin: set it then", index);
    // Reached for an entry that is null and no longer queued, because adding its font failed at a
    // frame begin.
    return false;
}

bool push_font(int index) {
    static constexpr const char* kSite = "push_font";
    journal_call(kSite, "%d", index);
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    ImFont* font = listed(scope.context(), index);
    if (!font) return fail(kSite, "font %d is none, or not built before the next frame", index);
    // PushFont and pair_enter run together once every check has passed, so depths matches ImGui's
    // stack and pop_left_fonts pops the right number.
    ImGui::PushFont(font);
    pair_enter(Pair::font);
    return true;
}

void pop_font() {
    static constexpr const char* kSite = "pop_font";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    // An unmatched pop must not reach ImGui, whose font stack would then be popped once too often.
    if (scope && pair_leave(Pair::font, kSite)) ImGui::PopFont();
}

bool set_default_font(int index) {
    static constexpr const char* kSite = "set_default_font";
    journal_call(kSite, "%d", index);
    GuiScope scope(kSite, false);
    if (!scope) return false;
    ImFont* font = listed(scope.context(), index);
    if (!font) return fail(kSite, "font %d is none, or not built before the next frame", index);
    // ImGui takes up the default font at the start of a frame, so the change does not affect a
    // frame already open.
    ImGui::GetIO().FontDefault = font;
    return true;
}

void reset_default_font() {
    static constexpr const char* kSite = "reset_default_font";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    // With null ImGui uses the first font of the atlas, which is the built-in one that
    // make_context and kill_now add first.
    if (scope) ImGui::GetIO().FontDefault = nullptr;
}

void set_font_global_scale(float scale) {
    static constexpr const char* kSite = "set_font_global_scale";
    journal_call(kSite, "%g", static_cast<double>(scale));
    GuiScope scope(kSite, false);
    if (!scope) return;
    // The upper limit is included, so 16 passes. A refused scale leaves the one in force
    // unchanged.
    if (!std::isfinite(scale) || scale <= 0.0f || scale > 16.0f) {
        fail(kSite, "a font scale of %g: above 0 and at most 16", static_cast<double>(scale));
        return;
    }
    ImGui::GetIO().FontGlobalScale = scale;
}

void set_cur_font_display_offset(float x, float y) {
    static constexpr const char* kSite = "set_cur_font_display_offset";
    journal_call(kSite, "%g %g", static_cast<double>(x), static_cast<double>(y));
    GuiScope scope(kSite, true);
    if (!scope) return;
    if (!coord_ok(x) || !coord_ok(y)) {
        fail(kSite, "a display offset of %g, %g", static_cast<double>(x), static_cast<double>(y));
        return;
    }
    ImFont* font = ImGui::GetFont();
    ImVec2& offset = *display_offset_of(fonts_of(scope.context()), font, true);
    // The glyphs already carry the old offset, so they move only by the difference: from (2, 0) to
    // (5, 1) they move by (3, 1). Text drawn earlier in the frame keeps its position.
    move_glyphs(font, ImVec2(x - offset.x, y - offset.y));
    offset = ImVec2(x, y);
}

void get_cur_font_display_offset(float* x, float* y) {
    static constexpr const char* kSite = "get_cur_font_display_offset";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // Passing false keeps a mere query from adding an entry; a font without one has the offset 0,
    // 0.
    const ImVec2* offset = display_offset_of(fonts_of(scope.context()), ImGui::GetFont(), false);
    write_pair(offset ? *offset : ImVec2(0, 0), x, y);
}

float get_font_size() {
    static constexpr const char* kSite = "get_font_size";
    journal_call(kSite);
    f32 answered = 0;
    if (answer_float(kSite, &answered)) return answered;
    GuiScope scope(kSite, true);
    return scope ? ImGui::GetFontSize() : 0.0f;
}

void calc_text_size(const char* text, const char* text_end, bool hide_after_double_hash, float wrap_width,
                    float* width, float* height) {
    static constexpr const char* kSite = "calc_text_size";
    journal_call(kSite, "%s %s %d %g", text_or_null(text), text_end ? "end" : "(null)",
                 hide_after_double_hash ? 1 : 0, static_cast<double>(wrap_width));
    if (answer_floats(kSite, {width, height})) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    if (!text) return write_pair(ImVec2(0, 0), width, height);
    // An end before the start counts as none, and the text is measured up to its terminating null.
    if (text_end && text_end < text) text_end = nullptr;
    // ImGui wraps only at widths above 0, so -1 measures the text without wrapping when the given
    // width is unusable.
    const f32 wrap = coord_ok(wrap_width) ? wrap_width : -1.0f;
    write_pair(ImGui::CalcTextSize(text, text_end, hide_after_double_hash, wrap), width, height);
}

}  // namespace tdc::imgui
