// What ImGui would take from the system, given by the layer instead: the clipboard (the core
// library's, tdc/clipboard.h), no IME window; and fonts added from copies of their bytes.

#include <cmath>
#include <cstring>

#include "gui_context.h"
#include "tdc/clipboard.h"
#include "tdc/font_atlas.h"

namespace tdc::imgui {

namespace {

// The largest font file the atlas takes.
constexpr size_t kMaxFontBytes = size_t{64} << 20;

// ImGui reads the text at once (a paste), so the context's copy may change at the next call.
const char* get_clipboard(void* user_data) {
    std::string& copy = static_cast<Context*>(user_data)->clipboard;
    return clipboard::get_text(&copy) ? copy.c_str() : nullptr;
}

void set_clipboard(void*, const char* text) { clipboard::set_text(text ? text : ""); }

}  // namespace

void install_shims(ImGuiIO& io, Context& c) {
    io.ClipboardUserData = &c;
    io.GetClipboardTextFn = get_clipboard;
    io.SetClipboardTextFn = set_clipboard;
    io.ImeSetInputScreenPosFn = nullptr;
    io.ImeWindowHandle = nullptr;
}

ImFont* add_font_ttf_copy(const void* bytes, size_t size, float pixel_height, const ImFontConfig* config) {
    static constexpr const char* kSite = "add_font_ttf_copy";
    GuiScope scope(kSite, false);
    if (!scope) return nullptr;
    Context& c = scope.context();
    // ImGui's atlas is locked from frame begin to frame end.
    if (c.frame_open) {
        fail(kSite, "fonts are added between GUI frames, not inside one");
        return nullptr;
    }
    if (!bytes || size == 0 || size > kMaxFontBytes) {
        fail(kSite, "no font bytes, or more than %zu", kMaxFontBytes);
        return nullptr;
    }
    if (!truetype_tables_within(static_cast<const u8*>(bytes), size)) {
        fail(kSite, "the bytes are not a single TrueType font, or a cut one");
        return nullptr;
    }
    if (!std::isfinite(pixel_height) || pixel_height <= 0.0f || pixel_height > 1024.0f) {
        fail(kSite, "a pixel height of %g is not in 0..1024", static_cast<double>(pixel_height));
        return nullptr;
    }
    ImFontConfig cfg = config ? *config : ImFontConfig();
    // What the atlas would assert on: the layer owns the data and the face number.
    cfg.FontData = nullptr;
    cfg.FontNo = 0;
    cfg.FontDataOwnedByAtlas = true;
    if (cfg.OversampleH < 1 || cfg.OversampleH > 8) cfg.OversampleH = 3;
    if (cfg.OversampleV < 1 || cfg.OversampleV > 8) cfg.OversampleV = 1;
    if (!std::isfinite(cfg.GlyphOffset.x) || !std::isfinite(cfg.GlyphOffset.y))
        cfg.GlyphOffset = ImVec2(0, 0);
    void* copy = IM_ALLOC(size);
    std::memcpy(copy, bytes, size);
    ImFont* font = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(size), pixel_height,
                                                              &cfg, cfg.GlyphRanges);
    c.fonts_changed = true;
    return font;
}

void atlas_changed() {
    ThreadLockGuard lock(gui_lock());
    if (Context* c = selected_locked()) c->fonts_changed = true;
}

}  // namespace tdc::imgui
