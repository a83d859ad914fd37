// Script library td_render_target: its registration table in registration order. Entries without a
// window argument act on window 0; creators push the new id, or 0.

#include "api/gpu/render_target_internal.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/render_target.h"

namespace {

using namespace tdn::lua;

// A renderer flag that is set only by the integer 1 (a Lua boolean reads as 0).
bool arg_one(lua_State* L, int index) {
    // lua_tointegerx writes this flag. It stays 0 for values that don't convert, such as nil, a
    // missing argument or a boolean, and the zero returned for those is then told apart from a
    // real number.
    int is_integer = 0;
    // Conversion is wider than a type check: the numeric string "1" also converts and reads as
    // set, while 0, 2 and -1 convert but fail the comparison with 1 below.
    const lua_Integer v = lua_tointegerx(L, index, &is_integer);
    return is_integer && v == 1;
}
using in_one = in_arg<arg_one>;

// Creators push the id, 0 on any failure.
using out_id = out<int>;
// Stands in for the format in the entries whose scripts pass none: create, create_v2, create_rect
// and init_2d_v1. Changing it changes what all four create.
constexpr int kDefaultFormat = 3;

// Sides and counts are read whole: one that does not fit the exported function's type is refused
// under the entry's name, never wrapped.
template <Literal Entry>
using side = in_size<int, Entry>;
// Same check as side but with the 64-bit unsigned type that the creators take for their count. The
// literal should match the name in the entries table, since a refusal is reported under it.
template <Literal Entry>
using count = in_size<unsigned long long, Entry>;

// Takes no script arguments and yields an id without a size or format. init_2d_v1 is the entry
// that takes an existing id together with a size.
int l_alloc(lua_State* L) {
    int id = 0;
    tdn_gpu_render_target_alloc(0, &id);
    // Pushed as a lua_Number, unlike the handwritten creators below, which use lua_pushinteger.
    // Where Lua has an integer subtype, id 5 prints as 5.0 here and as 5 there, though the two
    // compare equal.
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}

// One exported function serves both directions. The script passes only the id, and the template
// argument supplies the bool, so bind and activate share one instance and unbind and deactivate
// the other.
template <bool Bind>
constexpr auto bind_entry = entry<tdn_gpu_render_target_bind, current_window, in_i32, fixed<Bind>>;
// The fixed bool uses up no script argument, so the extra unsigned value is the script's argument
// 2, right after the id.
template <bool Bind>
constexpr auto bind_v2_entry =
    entry<tdn_gpu_render_target_bind_v2, current_window, in_i32, fixed<Bind>, in_u32>;

// The 2D creators: format, count, flag B, flag C, integer D, flag A off, flag E.
constexpr auto create =
    entry<tdn_gpu_render_target_create, current_window, out_id, side<"td_render_target.create">,
          side<"td_render_target.create">, fixed<kDefaultFormat>, fixed<1ull>, fixed<false>, fixed<true>,
          fixed<0>, fixed<false>, fixed<false>>;
// Differs from create only in taking the count from argument 3. create_v2(640, 480, 2) asks for
// format 3 with count 2, where create(640, 480) asks for format 3 with count 1.
constexpr auto create_v2 =
    entry<tdn_gpu_render_target_create, current_window, out_id, side<"td_render_target.create_v2">,
          side<"td_render_target.create_v2">, fixed<kDefaultFormat>, count<"td_render_target.create_v2">,
          fixed<false>, fixed<true>, fixed<0>, fixed<false>, fixed<false>>;
// Script order is width, height, format, flag B, integer D. The count is held at 1 and flag C at
// true, so D is argument 5.
constexpr auto create_ex =
    entry<tdn_gpu_render_target_create, current_window, out_id, side<"td_render_target.create_ex">,
          side<"td_render_target.create_ex">, in_i32, fixed<1ull>, in_flag, fixed<true>, in_i32, fixed<false>,
          fixed<false>>;
// Flag C comes from the script here, which moves integer D from argument 5 to argument 6. A call
// written for create_ex can't be renamed to this one without inserting the flag.
constexpr auto create_ex_v2 =
    entry<tdn_gpu_render_target_create, current_window, out_id, side<"td_render_target.create_ex_v2">,
          side<"td_render_target.create_ex_v2">, in_i32, fixed<1ull>, in_flag, in_flag, in_i32, fixed<false>,
          fixed<false>>;

// The forms that take the count before the format.
int create_counted(lua_State* L, const char* name, bool with_a_off, bool with_e) {
    // Zero is the failure result: if a size or the count is refused, the create call is skipped
    // and this value is what gets pushed.
    int id = 0, width = 0, height = 0;
    unsigned long long colors = 0;
    // The chain stops at the first refused argument, so creation runs only with all three values
    // checked. Argument 3 is the count and argument 4 the format, the reverse of the exported
    // function's parameter order.
    if (arg_size_of(L, 1, name, &width) && arg_size_of(L, 2, name, &height) &&
        arg_size_of(L, 3, name, &colors))
        tdn_gpu_render_target_create(0, &id, width, height, arg_i32(L, 4), colors, arg_flag(L, 5),
                                     arg_flag(L, 6), arg_i32(L, 7), with_a_off && arg_flag(L, 8),
                                     with_e && arg_flag(L, 9));
    lua_pushinteger(L, id);
    return 1;
}
// Reads seven arguments. With both switches off, arguments 8 and 9 are never looked at and flags A
// and E go in as false, even if a script passes them.
int l_create_ex_v3(lua_State* L) { return create_counted(L, "td_render_target.create_ex_v3", false, false); }
// Adds flag A from argument 8; argument 9 is still ignored.
int l_create_ex_v4(lua_State* L) { return create_counted(L, "td_render_target.create_ex_v4", true, false); }
// Reads all nine arguments, with flag E last.
int l_create_ex_v5(lua_State* L) { return create_counted(L, "td_render_target.create_ex_v5", true, true); }

// Like create_rb, but the count comes from argument 5 instead of being 1. The two integers keep
// positions 3 and 4, so existing create_rb arguments stay valid with a count appended.
int l_create_rb_v2(lua_State* L) {
    constexpr const char* name = "td_render_target.create_rb_v2";
    int id = 0, width = 0, height = 0;
    unsigned long long colors = 0;
    // The count is checked ahead of arguments 3 and 4 because it decides whether the call is made
    // at all; those two are read only once the sizes and count have passed.
    if (arg_size_of(L, 1, name, &width) && arg_size_of(L, 2, name, &height) &&
        arg_size_of(L, 5, name, &colors))
        tdn_gpu_render_target_create_rb_depth_color(0, &id, width, height, arg_i32(L, 3), arg_i32(L, 4),
                                                    colors);
    lua_pushinteger(L, id);
    return 1;
}

// Works on an id the script already holds, so that id is argument 1 and the sizes shift to 2 and
// 3. Format, count and the remaining settings are fixed.
int l_init_2d_v1(lua_State* L) {
    constexpr const char* name = "td_render_target.init_2d_v1";
    int width = 0, height = 0;
    if (arg_size_of(L, 2, name, &width) && arg_size_of(L, 3, name, &height))
        tdn_gpu_render_target_init_2d(0, arg_i32(L, 1), width, height, kDefaultFormat, 1, true, true, true, 0,
                                      false);
    // Nothing is pushed, so a script gets no value back whether the init call ran or a size was
    // refused.
    return 0;
}

// Argument 1 is the id and arguments 2 and 3 are read as counts; the window is the literal 0 and
// no result is returned.
int l_d3d12_set_texture_update_options(lua_State* L) {
    tdn_gpu_render_target_d3d12_set_texture_update_options(
        0, arg_i32(L, 1), static_cast<unsigned>(arg_count(L, 2)), static_cast<unsigned>(arg_count(L, 3)));
    return 0;
}

// Keep the null pair last and add entries above it. Argument order varies between entries:
// create_array2d takes its count and a flag before the sides, and d3d12_set_optimized_clear_color
// passes no window. The last two arguments of resolve_multisampling_v2 go through in_one, so
// scripts must pass 1, as true reads as off.
const LibEntry entries[] = {
    {"create", create},
    {"create_v2", create_v2},
    {"create_rb", entry<tdn_gpu_render_target_create_rb_depth_color, current_window, out_id,
                        side<"td_render_target.create_rb">, side<"td_render_target.create_rb">, in_i32,
                        in_i32, fixed<1ull>>},
    {"create_rb_v2", l_create_rb_v2},
    {"create_ex", create_ex},
    {"create_ex_v2", create_ex_v2},
    {"create_ex_v3", l_create_ex_v3},
    {"create_ex_v4", l_create_ex_v4},
    {"create_ex_v5", l_create_ex_v5},
    {"create_rect",
     entry<tdn_gpu_render_target_create_rect, current_window, out_id, side<"td_render_target.create_rect">,
           side<"td_render_target.create_rect">, fixed<kDefaultFormat>, fixed<true>, fixed<0>>},
    {"create_cubemap",
     entry<tdn_gpu_render_target_create_cube, current_window, out_id, side<"td_render_target.create_cubemap">,
           in_i32, in_i32, in_i32, in_flag, in_flag>},
    {"cubemap_set_draw_face",
     entry<tdn_gpu_render_target_cubemap_set_draw_face, current_window, in_i32, in_i32>},
    {"create_array2d",
     entry<tdn_gpu_render_target_create_2d_array, current_window, out_id,
           count<"td_render_target.create_array2d">, in_flag, side<"td_render_target.create_array2d">,
           side<"td_render_target.create_array2d">, in_i32, in_i32, in_flag, in_flag>},
    {"array2d_set_draw_layer",
     entry<tdn_gpu_render_target_2d_array_set_draw_layer, current_window, in_i32, in_count>},
    {"create_depth",
     entry<tdn_gpu_render_target_create_depth_only, current_window, out_id,
           side<"td_render_target.create_depth">, side<"td_render_target.create_depth">, in_flag>},
    {"create_depth_rect",
     entry<tdn_gpu_render_target_create_depth_only_rect, current_window, out_id,
           side<"td_render_target.create_depth_rect">, side<"td_render_target.create_depth_rect">, in_flag>},
    {"kill", entry<tdn_gpu_render_target_kill, current_window, in_i32>},
    {"get_current", entry<tdn_gpu_render_target_get_current, current_window, out_id>},
    {"bind", bind_entry<true>},
    {"bind_v2", bind_v2_entry<true>},
    {"activate", bind_entry<true>},  // same as bind
    {"unbind", bind_entry<false>},
    {"unbind_v2", bind_v2_entry<false>},
    {"deactivate", bind_entry<false>},  // same as unbind
    {"execute_cmd_buffer", entry<tdn_gpu_render_target_submit, current_window, in_i32>},
    {"submit", entry<tdn_gpu_render_target_submit, current_window, in_i32>},  // same as execute_cmd_buffer
    {"execute_cmd_buffer_v2", entry<tdn_gpu_render_target_submit_v2, current_window, in_i32, in_u32>},
    {"submit_v2",
     entry<tdn_gpu_render_target_submit_v2, current_window, in_i32, in_u32>},  // same as
                                                                               // execute_cmd_buffer_v2
    {"use_with_syphon", entry<tdn_gpu_render_target_use_with_syphon, current_window, in_i32>},
    {"resize", entry<tdn_gpu_render_target_resize, current_window, in_i32, side<"td_render_target.resize">,
                     side<"td_render_target.resize">>},
    {"clear_color_buffer", entry<tdn_gpu_render_target_clear_color_buffer, current_window, in_i32, in_i32,
                                 in_f32, in_f32, in_f32, in_f32>},
    {"clear_depth_buffer", entry<tdn_gpu_render_target_clear_depth_buffer, current_window, in_i32, in_f32>},
    {"resolve_multisampling",
     entry<tdn_gpu_render_target_resolve_multisampling, current_window, in_i32, in_i32>},
    {"resolve_multisampling_v2", entry<tdn_gpu_render_target_resolve_multisampling_v2, current_window, in_i32,
                                       in_i32, in_count, in_count, in_one, in_one>},
    {"apply_cmaa_intel", entry<tdn_gpu_render_target_apply_cmaa_intel, current_window>},
    {"alloc", l_alloc},
    {"init_2d_v1", l_init_2d_v1},
    {"d3d12_set_optimized_clear_color",
     entry<tdn::render_target_assign_optimized_clear_color, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"d3d12_set_texture_update_options", l_d3d12_set_texture_update_options},
    {"d3d12_set_color_handle_index",
     entry<tdn_gpu_render_target_d3d12_set_color_handle_index, current_window, in_i32, in_count, in_count>},
    {"d3d12_set_depth_handle_index",
     entry<tdn_gpu_render_target_d3d12_set_depth_handle_index, current_window, in_i32, in_count>},
    {"vk_set_command_buffer_swapchain_buffer_index",
     entry<tdn_gpu_render_target_set_command_buffer_swapchain_buffer_index, current_window, in_i32, in_count,
           in_u32>},
    {nullptr, nullptr},
};

}  // namespace

// The table has static storage, so it outlives this call. The caller chooses the prefix, and the
// bool from register_lua_lib is handed back unchanged.
bool luaopen_td_render_target(lua_State* L, const char* prefix) {
    return register_lua_lib(L, prefix, "render_target", entries);
}
