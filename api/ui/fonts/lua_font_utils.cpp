// The font entries of td_utils: Windows bitmap fonts (font_*) and FreeType-GL text objects
// (ftgl_*), on the current window. The `_ptr` entries take only live objects: a font by
// arg_live_node, a renderer and a render window of a listed window.

#include <cstring>

#include "api/ui/fonts/freetypegl_access.h"
#include "api/ui/fonts/lua_font.h"
#include "engine/engine_state.h"
#include "scripting/lua/binding.h"
#include "tdc/font.h"
#include "tdc/freetypegl_plugin.h"
#include "tdn/font.h"

namespace tdn::lua_font {

using namespace tdn::lua;

namespace {

// A null from arg_live_node passes through the cast unchanged, so callers test the result. The
// cast relies on the type having been asked for as NODE_TYPE_FONT.
tdc::Font* font_at(lua_State* L, int index, const char* entry) {
    return static_cast<tdc::Font*>(arg_live_node(L, index, tdc::NODE_TYPE_FONT, entry));
}

// strlen needs a real string, so a null text counts as 0 bytes; "abc" gives 3, without the
// terminator.
u64 length_of(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

int l_font_create(lua_State* L) {
    int id = 0;
    // The id reaches the script only when the export reports success; otherwise the script gets 0,
    // whatever was written to id.
    const bool made = TDN_C_Utils_BitmapFontCreate(0, &id, arg_string(L, 1), arg_i32(L, 2));
    push_int(L, made ? id : 0);
    return 1;
}

int l_font_set_viewport_info_ptr(lua_State* L) {
    // Without a live font the other four arguments are not read and the call does nothing.
    if (tdc::Font* font = font_at(L, 1, "td_utils.font_set_viewport_info_ptr"))
        font->set_viewport_info(arg_i32(L, 2), arg_i32(L, 3), arg_i32(L, 4), arg_i32(L, 5));
    return 0;
}

int l_font_render(lua_State* L) {
    char buffer[kTextRuleBytes];
    // The text may lie in buffer, so buffer has to stay in this frame until the render call has
    // returned.
    const char* text = arg_utils_text(L, 8, buffer);
    TDN_C_Utils_BitmapFontRender(0, arg_i32(L, 1), arg_i32(L, 2), arg_i32(L, 3), arg_float(L, 4),
                                 arg_float(L, 5), arg_float(L, 6), arg_float(L, 7), text, length_of(text));
    return 0;
}

int l_font_getptr(lua_State* L) {
    void* font = nullptr;
    // Without an engine the export is not called, and the script still gets one value: a null
    // light userdata.
    if (engine_kernel()) TDN_C_Utils_GetFontPtr(arg_i32(L, 1), &font);
    lua_pushlightuserdata(L, font);
    return 1;
}

int l_font_render_ptr(lua_State* L) {
    constexpr const char* kEntry = "td_utils.font_render_ptr";
    // Each object is checked before the next is looked up, so a bad renderer ends the call before
    // the window and font arguments are examined.
    tdc::Renderer* renderer = arg_renderer(L, 1, kEntry);
    if (!renderer) return 0;
    tdc::RenderWindow* window = arg_render_window(L, 2, kEntry);
    if (!window) return 0;
    tdc::Font* font = font_at(L, 3, kEntry);
    // This text is read as a plain string, not through arg_utils_text, so it can be null and is
    // tested together with the font.
    const char* text = arg_string(L, 10);
    if (!font || !text) return 0;
    TDN_C_Utils_BitmapFontRender_Ptr(font, renderer, window, arg_i32(L, 4), arg_i32(L, 5), arg_float(L, 6),
                                     arg_float(L, 7), arg_float(L, 8), arg_float(L, 9), text,
                                     length_of(text));
    return 0;
}

int l_font_render3d(lua_State* L) {
    char buffer[kTextRuleBytes];
    const char* text = arg_utils_text(L, 9, buffer);
    tdn_utils_bitmap_font_render_3d(0, arg_i32(L, 1), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4),
                                    arg_float(L, 5), arg_float(L, 6), arg_float(L, 7), arg_float(L, 8), text,
                                    length_of(text));
    return 0;
}

int l_font_render3d_ptr(lua_State* L) {
    constexpr const char* kEntry = "td_utils.font_render3d_ptr";
    tdc::Renderer* renderer = arg_renderer(L, 1, kEntry);
    if (!renderer) return 0;
    // There is no render window argument here, so the font is argument 2 and seven floats fill 3
    // to 9; the text is still argument 10, as in font_render_ptr.
    tdc::Font* font = font_at(L, 2, kEntry);
    const char* text = arg_string(L, 10);
    if (!font || !text) return 0;
    tdn_utils_bitmap_font_render_3d_ptr(renderer, font, arg_float(L, 3), arg_float(L, 4), arg_float(L, 5),
                                        arg_float(L, 6), arg_float(L, 7), arg_float(L, 8), arg_float(L, 9),
                                        text, length_of(text));
    return 0;
}

int l_ftgl_font_texture_load(lua_State* L) {
    const fonts::FtglCall c = fonts::ftgl_call(true);
    // The comma pushes the 0 first and then returns 1, the number of Lua results, so a failed call
    // still gives the script a value.
    if (!c) return push_int(L, 0), 1;
    push_int(L, c.plugin->font_load(c.renderer, arg_name(L, 1), arg_float(L, 2), arg_count(L, 3),
                                    arg_count(L, 4), arg_i32(L, 5), arg_float(L, 6)));
    return 1;
}

int l_ftgl_font_create(lua_State* L) {
    int id = 0;
    const int font = arg_i32(L, 1);
    // Font 0 is refused by the short circuit, before any text object is asked for.
    const bool made = font != 0 && fonts::ftgl_text_object_create(font, nullptr, &id);
    push_int(L, made ? id : 0);
    return 1;
}

int l_ftgl_font_add_text2d(lua_State* L) {
    char buffer[kTextRuleBytes];
    // buffer is filled while the arguments are evaluated and must live until the export returns.
    tdn_utils_ftgl_text2d_add(arg_i32(L, 1), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4),
                              arg_float(L, 5), arg_float(L, 6), arg_float(L, 7),
                              arg_utils_text(L, 8, buffer));
    return 0;
}

int l_ftgl_font_add_text3d(lua_State* L) {
    char buffer[kTextRuleBytes];
    tdn_utils_ftgl_text3d_add(arg_i32(L, 1), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4),
                              arg_float(L, 5), arg_float(L, 6), arg_float(L, 7), arg_float(L, 8),
                              arg_utils_text(L, 9, buffer));
    return 0;
}

int l_ftgl_demo_start(lua_State* L) {
    tdn_utils_ftgl_demo_start(arg_string(L, 1));
    return 0;
}

}  // namespace tdn::lua_font
