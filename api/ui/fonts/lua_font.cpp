// Script library td_font: TrueType fonts and their text, over the exported font families with
// window id 0. The creators, the text entries and build_texture read their arguments themselves;
// the rest are rows of the binding kit's adapters.

#include <string>
#include <vector>

#include "api/ui/fonts/lua_font.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"
#include "scripting/lua/data_range.h"
#include "scripting/lua_td_libs.h"
#include "tdc/text.h"
#include "tdn/font.h"

namespace tdn::lua_font {

using namespace tdn::lua;

// This entry stands outside the unnamed namespace, so other source files can link to it; the table
// below reaches it by a using declaration.
int l_set_scale(lua_State* L) {
    return entry<tdn_utils_bm_font_set_scale, current_window, in_i32, in_f32>(L);
}

}  // namespace tdn::lua_font

namespace {

using namespace tdn::lua;
using tdn::lua_font::l_set_scale;

// Wide forms of a script's UTF-8 text.
constexpr size_t kDrawWideChars = 255;
// Measuring passes a larger limit than drawing, so for text of more than 255 wide characters the
// measured width can cover more than is drawn.
constexpr size_t kWidthWideChars = 1023;

// The argument must be a string or a number, which the callers check first. lua_tolstring turns a
// number into a string in its stack slot. The length goes along, so zero bytes inside the text are
// converted too, but callers pass c_str() on, where the text ends at the first zero.
std::wstring wide_of(lua_State* L, int index, size_t max_chars) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return tdc::utils::utf8_to_wide(std::string_view(text, length), max_chars);
}

// A failed creation gives the script 0 and not whatever `id` holds, so scripts can test for one
// value. The returned 1 is the number of results left on the Lua stack.
int pushed_id(lua_State* L, bool created, int id) {
    push_int(L, created ? id : 0);
    return 1;
}

int l_build_texture(lua_State* L) {
    // A Lua number only: a numeric string reads 0 here.
    const unsigned long long value = lua_type(L, 2) == LUA_TNUMBER ? arg_count(L, 2) : 0;
    // The answer is dropped, so the script gets no result and a failure does not show in its
    // return values.
    tdn_utils_stbtt_font_build_texture(0, arg_i32(L, 1), value);
    return 0;
}

// create and create_v3: the file's characters from `first`, `count` of them.
int create_file(lua_State* L, unsigned long long first, unsigned long long count) {
    int id = 0;
    const bool ok = tdn_utils_stbtt_font_load(0, &id, arg_name(L, 1), arg_float(L, 2), arg_count(L, 3),
                                              arg_count(L, 4), first, count);
    return pushed_id(L, ok, id);
}

// With `first` 32 and `count` 256 this covers character codes 32 to 287. create_v3 takes the same
// path but reads the two values from arguments 5 and 6.
int l_create(lua_State* L) { return create_file(L, 32, 256); }
int l_create_v3(lua_State* L) { return create_file(L, arg_count(L, 5), arg_count(L, 6)); }

int l_create_v2(lua_State* L) {
    int id = 0;
    const bool ok = tdn_utils_stbtt_font_load_built_in(0, &id, arg_name(L, 1), arg_float(L, 2),
                                                       arg_count(L, 3), arg_count(L, 4));
    return pushed_id(L, ok, id);
}

// Two texts come before the size, so the four whole numbers are arguments 4 to 7, one place later
// than in create_v3. The SQLite creator below keeps this layout with two integers in place of the
// texts.
int l_create_from_zip(lua_State* L) {
    int id = 0;
    const bool ok = tdn_utils_stbtt_font_load_from_zip(
        0, &id, arg_string(L, 1), arg_string(L, 2), arg_float(L, 3),
        static_cast<unsigned long long>(arg_int(L, 4)), static_cast<unsigned long long>(arg_int(L, 5)),
        static_cast<unsigned long long>(arg_int(L, 6)), static_cast<unsigned long long>(arg_int(L, 7)));
    return pushed_id(L, ok, id);
}

int l_create_from_sqlite3_blob(lua_State* L) {
    int id = 0;
    const bool ok = tdn_utils_stbtt_font_load_from_sqlite3_blob(
        0, &id, arg_i32(L, 1), arg_i32(L, 2), arg_float(L, 3), static_cast<unsigned long long>(arg_int(L, 4)),
        static_cast<unsigned long long>(arg_int(L, 5)), static_cast<unsigned long long>(arg_int(L, 6)),
        static_cast<unsigned long long>(arg_int(L, 7)));
    return pushed_id(L, ok, id);
}

// The script's (pointer, count) pair must lie in a live data buffer or a userdata's block; the
// bytes of a data buffer are copied under the buffers' lock, so another thread's kill cannot go
// between the check and the copy.
int l_create_from_buffer(lua_State* L) {
    // Failures found here are traced under the script entry's name, since they arise before any
    // exported function is called.
    static constexpr const char* kEntry = "td_font.create_from_buffer";
    const i64 count = arg_int(L, 2);
    // Zero and negative counts must be refused before the cast: -1 would become
    // 18446744073709551615 bytes.
    if (count <= 0) {
        TDN_FAIL_AS(kEntry, "a count of %lld bytes", static_cast<long long>(count));
        return pushed_id(L, false, 0);
    }
    const u64 width = static_cast<u64>(count);
    // The load below works on this copy after the lock is released, so parsing a large font does
    // not hold up other threads that need the buffers.
    std::vector<unsigned char> copy;
    if (!with_data_range(L, 1, 0, width, kEntry, [&](u8* bytes) { copy.assign(bytes, bytes + width); }))
        return pushed_id(L, false, 0);
    int id = 0;
    const bool ok = tdn_utils_stbtt_font_load_from_buffer(
        0, &id, copy.data(), width, arg_float(L, 3), static_cast<unsigned long long>(arg_int(L, 4)),
        static_cast<unsigned long long>(arg_int(L, 5)), static_cast<unsigned long long>(arg_int(L, 6)),
        static_cast<unsigned long long>(arg_int(L, 7)));
    return pushed_id(L, ok, id);
}

int l_get_text_width_w(lua_State* L) {
    // The pointer serves only as a test that there is text; wide_of reads the argument again to
    // get its length. Without text, `width` stays 0 and the script gets 0.
    const char* text = arg_name(L, 2);
    unsigned long long width = 0;
    if (text)
        tdn_utils_stbttf_get_string_width_w(0, arg_i32(L, 1), wide_of(L, 2, kWidthWideChars).c_str(), &width);
    push_int(L, static_cast<i64>(width));
    return 1;
}

int l_text_2d(lua_State* L) {
    // The text may lie in this buffer, so it must stay in scope until the draw call has returned.
    char buffer[kTextRuleBytes];
    const char* text = arg_plain_text(L, 8, buffer);
    // The position is passed as whole numbers here, while l_text_2d_v2 passes it as floats and
    // keeps fractions.
    tdn_utils_stbtt_font_draw_text_2d(0, arg_i32(L, 1), arg_truncated_i32(L, 2), arg_truncated_i32(L, 3),
                                      arg_float(L, 4), arg_float(L, 5), arg_float(L, 6), arg_float(L, 7),
                                      text);
    return 0;
}

int l_text_2d_v2(lua_State* L) {
    char buffer[kTextRuleBytes];
    // The text is argument 6 and not 8, because scale and alpha stand where the first form has
    // four colour values.
    const char* text = arg_plain_text(L, 6, buffer);
    tdn_utils_stbtt_font_draw_text_2d_v2(0, arg_i32(L, 1), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4),
                                         arg_float(L, 5), text);
    return 0;
}

int l_text_3d(lua_State* L) {
    char buffer[kTextRuleBytes];
    const char* text = arg_text(L, 9, buffer);
    // Draws through the charset family's function although the font is a TrueType one. That works
    // because its lookup asks only for a font node in the window, not how the font was made.
    tdn_utils_bm_font_draw_text_3d(0, arg_i32(L, 1), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4),
                                   arg_float(L, 5), arg_float(L, 6), arg_float(L, 7), arg_float(L, 8), text);
    return 0;
}

// A string draws through the wide operation; every other text through the narrow one.
int l_wtext_2d(lua_State* L) {
    // The shared arguments are read once, before the branch, so both operations get the same
    // values.
    const int font = arg_i32(L, 1), x = arg_truncated_i32(L, 2), y = arg_truncated_i32(L, 3);
    const f32 r = arg_float(L, 4), g = arg_float(L, 5), b = arg_float(L, 6), a = arg_float(L, 7);
    // The exact type is tested because lua_isstring would also accept numbers; a number such as 42
    // takes the narrow path.
    if (lua_type(L, 8) == LUA_TSTRING) {
        // The temporary wide string lives until the end of this full expression, so its c_str()
        // stays valid during the draw call.
        tdn_utils_stbtt_font_draw_wtext_2d(0, font, x, y, r, g, b, a, wide_of(L, 8, kDrawWideChars).c_str());
    } else {
        char buffer[kTextRuleBytes];
        tdn_utils_stbtt_font_draw_text_2d(0, font, x, y, r, g, b, a, arg_text(L, 8, buffer));
    }
    return 0;
}

int l_wtext_2d_v2(lua_State* L) {
    const int font = arg_i32(L, 1);
    const f32 x = arg_float(L, 2), y = arg_float(L, 3), scale = arg_float(L, 4), alpha = arg_float(L, 5);
    // The same split as in l_wtext_2d, with the text at argument 6.
    if (lua_type(L, 6) == LUA_TSTRING) {
        tdn_utils_stbtt_font_draw_wtext_2d_v2(0, font, x, y, scale, alpha,
                                              wide_of(L, 6, kDrawWideChars).c_str());
    } else {
        char buffer[kTextRuleBytes];
        tdn_utils_stbtt_font_draw_text_2d_v2(0, font, x, y, scale, alpha, arg_text(L, 6, buffer));
    }
    return 0;
}

using in_font = in_i32;
using out_count = out<unsigned long long, i64>;

// In the adapter rows the template arguments after the function follow its parameter list: the
// window first, then a reader for each script argument, with the `out` kinds giving the script's
// results. They must stay in step with the C signature. Several rows use the charset family's
// functions, which accept these fonts as well. The null row closes the table, so new rows go above
// it.
const LibEntry entries[] = {
    {"build_texture", l_build_texture},
    {"clear", entry<tdn_utils_stbtt_font_draw_reset, current_window, in_font>},
    {"create", l_create},
    {"create_v2", l_create_v2},
    {"create_v3", l_create_v3},
    {"create_from_zip", l_create_from_zip},
    {"create_from_sqlite3_blob", l_create_from_sqlite3_blob},
    {"create_from_buffer", l_create_from_buffer},
    {"update_texture_2d_array_layer",
     entry<tdn_utils_stbtt_font_update_texture_2d_array_layer, current_window, in_font, in_i32, in_count>},
    {"get_texture", entry<tdn_utils_stbtt_font_get_texture, current_window, in_font, out_i32>},
    {"get_text_width", entry<tdn_utils_stbttf_get_string_width, current_window, in_font, in_name, out_count>},
    {"get_text_width_w", l_get_text_width_w},
    {"render", entry<tdn_utils_stbtt_font_render, current_window, in_font>},
    {"set_scale", l_set_scale},
    {"text_2d", l_text_2d},
    {"text_2d_v2", l_text_2d_v2},
    {"text_3d", l_text_3d},
    {"wtext_2d", l_wtext_2d},
    {"wtext_2d_v2", l_wtext_2d_v2},
    {"update", entry<tdn_utils_stbtt_font_update, current_window, in_font, in_i32>},
    {"set_dynamic_state", entry<tdn_utils_stbttf_set_dynamic_state, current_window, in_font, in_i32>},
    {"get_num_strings", entry<tdn_utils_bm_font_get_num_strings, current_window, in_font, out_count>},
    {"get_string_num_chars",
     entry<tdn_utils_bm_font_get_string_num_chars, current_window, in_font, in_count, out_count>},
    {"set_string_char_position_offset",
     entry<tdn_utils_bm_font_set_string_char_position_offset, current_window, in_font, in_count, in_count,
           in_f32, in_f32, in_f32, in_f32>},
    {"set_string_char_color_factor", entry<tdn_utils_bm_font_set_string_char_color, current_window, in_font,
                                           in_count, in_count, in_f32, in_f32, in_f32, in_f32>},
    {stop_dump_name, stop_dump},
    {"map_gpu_memory_for_update",
     entry<tdn_utils_font_map_gpu_memory_for_update, current_window, in_font, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_font(lua_State* L, const char* prefix) {
    // The prefix comes from the caller; only the rest of the library's name is fixed here.
    return tdn::lua::register_lua_lib(L, prefix, "font", entries);
}
