// Script library td_texture: its registration table in registration order.

#include "api/gpu/lua_texture_sources.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/texture.h"

namespace {

using namespace tdn::lua;

// The creators' compression format where an entry gives none.
using no_text = fixed<static_cast<const char*>(nullptr)>;
using no_key = fixed<static_cast<unsigned char*>(nullptr)>;

// The six face names from the arguments at `first` on; the creators refuse a missing one.
struct FaceArgs {
    // Bare pointers into the script's argument strings, with no copy made. A FaceArgs is therefore
    // only good inside the one entry call whose arguments it was read from.
    const char* names[6];
    // Fills the array from six consecutive stack positions: `first` 1 reads arguments 1 to 6,
    // `first` 2 reads 2 to 7. The entry's further arguments therefore start at `first` + 6, and a
    // caller that moves `first` must move those indexes too.
    FaceArgs(lua_State* L, int first) {
        for (int i = 0; i < 6; ++i) names[i] = arg_string(L, first + i);
    }
};

// Script arguments: six face names (1 to 6), an integer (7) and two flags (8 and 9). The creator's
// own return value is not looked at; the script learns the outcome from the id alone.
int l_create_cube_from_file(lua_State* L) {
    // Starts at 0 so that a creator that leaves the id unwritten gives the script 0 and not a
    // stray value. The other hand-written creators rely on the same start value.
    int id = 0;
    FaceArgs faces(L, 1);
    // C++ leaves the order in which these arguments are evaluated open. That does not matter here,
    // because each read names its own stack position and does not depend on the one before it.
    tdn_texture_cube_create_from_file(0, &id, faces.names, arg_i32(L, 7), arg_flag(L, 8), arg_flag(L, 9));
    push_int(L, id);
    return 1;
}

// The archive name comes first and moves everything else up by one compared with
// l_create_cube_from_file: faces at 2 to 7, the integer at 8. There is one flag, at 9, where the
// plain file entry has two.
int l_create_cube_from_zip_file(lua_State* L) {
    int id = 0;
    const char* zip_file = arg_string(L, 1);
    FaceArgs faces(L, 2);
    tdn_texture_cube_create_from_zip_file(0, &id, zip_file, faces.names, arg_i32(L, 8), arg_flag(L, 9));
    push_int(L, id);
    return 1;
}

// As create_from_zip_file, with the key text (its bytes, without the final zero) as the key.
int l_create_from_zip_file_v2(lua_State* L) {
    // Arguments 1 to 7 are laid out as in create_from_zip_file, where the table fixes the key to
    // null and its length to 0. Argument 8 is the only addition, so a call without it passes the
    // same values as that entry.
    int id = 0;
    const char* zip_file = arg_string(L, 1);
    const char* file = arg_string(L, 2);
    // Stays 0 when argument 8 is not a string, which keeps the null key and its length in step.
    // lua_tolstring overwrites it otherwise.
    size_t key_length = 0;
    // The type is tested before the conversion because lua_tolstring also accepts numbers and
    // would turn the stack value into a string. With the test, a number or nil as argument 8 means
    // no key. The length comes from Lua and not from a search for a zero, so a key may contain
    // zero bytes: "ab\0c" counts 4.
    const char* key = lua_type(L, 8) == LUA_TSTRING ? lua_tolstring(L, 8, &key_length) : nullptr;
    // Deciphering works in the entry's bytes; the key is only read.
    auto* key_bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(key));
    // The script does not control two of the flags: false after the count and true after argument
    // 7 are fixed here. The creator takes the key length as an unsigned int, hence the narrowing
    // of the size_t. The key pointer belongs to the Lua string, which stays on the stack as
    // argument 8 until the entry returns.
    tdn_texture_create_from_zip_file_v1(0, &id, zip_file, file, arg_flag(L, 3), arg_i32(L, 4), arg_count(L, 5),
                                        false, arg_flag(L, 6), arg_string(L, 7), true, key ? key_bytes : nullptr,
                                        static_cast<unsigned int>(key_length));
    push_int(L, id);
    return 1;
}

// Serves two table rows, set_current_image_codec and set_current_image_codec_name, so a change
// here shows under both names. It leaves nothing on the stack, and the return of 0 tells Lua that
// there are no results.
int l_set_current_image_codec(lua_State* L) {
    tdn_texture_set_current_image_codec_name(0, arg_string(L, 1));
    return 0;
}

// Sides, layers and byte counts are read whole: one that does not fit is refused under the entry's
// name, never wrapped.
template <Literal Entry>
using size_arg = in_size<unsigned long long, Entry>;

// Pointer, size, then the creator's own arguments. A full userdata's block or a data buffer bounds the size.
int l_create_from_buffer(lua_State* L) {
    // The full script name, handed to both checks below so that what they report can be tied to
    // this entry. It must be kept equal to the name in the table.
    constexpr const char* name = "td_texture.create_from_buffer";
    int id = 0;
    // Read before the size is known, so the pointer must not be used until both checks below have
    // passed.
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 1));
    unsigned long long size = 0;
    // The order matters: arg_size_of has to fill `size` before pointer_holds compares it with what
    // argument 1 holds, and && keeps the second check from running on a size that was refused. If
    // either check says no, the creator is not called and the script gets id 0.
    if (arg_size_of(L, 2, name, &size) && pointer_holds(L, 1, size, name))
        tdn_texture_create_from_buffer(0, &id, bytes, size, arg_flag(L, 3), arg_i32(L, 4),
                                       static_cast<unsigned long long>(arg_int(L, 5)), false, arg_flag(L, 6), arg_string(L, 7),
                                       true, nullptr, 0);
    push_int(L, id);
    return 1;
}

// Shares the pointer and size handling of l_create_from_buffer but calls a simpler creator. The
// script gives only an integer (argument 3) after the size, and the creator's four flags are fixed
// to false.
int l_create_from_memory(lua_State* L) {
    constexpr const char* name = "td_texture.create_from_memory";
    int id = 0;
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 1));
    unsigned long long size = 0;
    // Same gate as in l_create_from_buffer: the size is read first, then held against the block
    // behind argument 1, and only then are the bytes handed on. A refusal skips the creator and
    // leaves `id` at 0.
    if (arg_size_of(L, 2, name, &size) && pointer_holds(L, 1, size, name))
        tdn_texture_create_from_memory(0, &id, bytes, size, arg_i32(L, 3), false, false, false, false);
    push_int(L, id);
    return 1;
}

// Units and render-target buffers; entries of one name pair share these functions.
constexpr auto bind = entry<TDN_C_Texture_Activate, current_window, in_i32, in_i32>;
// The fixed 0 fills the third parameter, which the script cannot set through this name. The row
// rt_color_bind_v2 calls the same function with in_count in that place, so rt_color_bind(t, u)
// does what rt_color_bind_v2(t, 0, u) does.
constexpr auto rt_color_bind = entry<TDN_C_Texture_Activate_RT_Color, current_window, in_i32, fixed<0ull>, in_i32>;
// Has no index between its two integers, unlike the plain colour bind above. Both
// rt_rect_color_bind and activate_rect_rt_color point at this one object.
constexpr auto rt_rect_color_bind = entry<TDN_C_Texture_Activate_Rect_RT_Color, current_window, in_i32, in_i32>;
constexpr auto rt_depth_bind = entry<TDN_C_Texture_Activate_RT_Depth, current_window, in_i32, in_i32>;
// The table lists this object as rt_color_cubemap_bind and again as bind_rt_color_cubemap. The
// depth version below is shared in the same way.
constexpr auto rt_color_cubemap_bind = entry<tdn_texture_bind_rt_color_cubemap, current_window, in_i32, in_i32>;
constexpr auto rt_depth_cubemap_bind = entry<tdn_texture_bind_rt_depth_cubemap, current_window, in_i32, in_i32>;

// The unbinds read a render target but take render target 0, whose buffer (if any) then takes the
// unit; without one the unit is reset.
int l_rt_color_unbind(lua_State* L) {
    // Only argument 2 is read. The unit stands in the same place as in rt_color_bind, so a script
    // can unbind with the same two arguments it used to bind; whatever it gives as argument 1 has
    // no effect.
    TDN_C_Texture_Activate_RT_Color(0, 0, 0, arg_i32(L, 2));
    return 0;
}
int l_rt_depth_unbind(lua_State* L) {
    // One zero fewer than in the colour unbind, because the depth call has no index parameter: the
    // zeros are the window and the render target. The unit is again argument 2.
    TDN_C_Texture_Activate_RT_Depth(0, 0, arg_i32(L, 2));
    return 0;
}

// The last flag is fixed to false here, while the row create_2d_v2 lets the script choose it. The
// alias `create` uses this same object, so a side refused in td_texture.create is reported under
// the name td_texture.create_2d. An alias that should report its own name would need its own entry
// object.
constexpr auto create_2d = entry<tdn_texture_create_2d, current_window, out_i32, size_arg<"td_texture.create_2d">,
                                 size_arg<"td_texture.create_2d">, in_i32, fixed<false>>;
// Three whole-number sizes are read and checked under one name before the final integer. The row
// create_2d_array_v2 shares the object, and its refusals therefore also carry the name
// td_texture.create_2d_array.
constexpr auto create_2d_array =
    entry<tdn_texture_create_2d_array, current_window, out_i32, size_arg<"td_texture.create_2d_array">,
          size_arg<"td_texture.create_2d_array">, size_arg<"td_texture.create_2d_array">, in_i32>;

// The new id is pushed also when the copy failed: the texture stays.
int l_create_from_sub_texture(lua_State* L) {
    int id = 0;
    // The address of the new id stands third in the C call, between script argument 1 and
    // arguments 2 to 5. The script's numbering runs on past it, so the argument indexes here do
    // not match the parameter positions.
    tdn_texture_create_from_sub_texture(0, arg_i32(L, 1), &id, arg_i32(L, 2), arg_i32(L, 3), arg_i32(L, 4),
                                        arg_i32(L, 5));
    push_int(L, id);
    return 1;
}

// The read-back flag comes last among the arguments but first among the function's flags.
int l_write_to_file_v5(lua_State* L) {
    // The script positions reach the function in the order 1, 2, 6, 3, 4, 5. The row
    // write_to_file_v4 fixes the first flag to true and otherwise reads the same values, so this
    // entry with argument 6 true makes the same call as v4.
    tdn_texture_write_to_file(0, arg_i32(L, 1), arg_string(L, 2), arg_flag(L, 6), arg_flag(L, 3), arg_string(L, 4),
                              arg_string(L, 5));
    return 0;
}

// Texture data. A full userdata's block or a data buffer bounds the buffer's size.
int l_update_gpu_memory_from_buffer(lua_State* L) {
    constexpr const char* name = "td_texture.update_gpu_memory_from_buffer";
    // The texture id is argument 1 here, so pointer and size sit at 2 and 3, one place later than
    // in the creators. The index given to pointer_holds below has to follow that shift.
    void* data = arg_pointer(L, 2);
    unsigned long long size = 0;
    // The size is read first and then compared with the block behind argument 2; the update runs
    // only when both checks pass. After a refusal the texture's memory is left as it was, and the
    // script gets no result in either case, because the entry returns none.
    if (arg_size_of(L, 3, name, &size) && pointer_holds(L, 2, size, name))
        tdn_texture_update_gpu_memory_from_buffer(0, arg_i32(L, 1), data, size);
    return 0;
}

// The two integers come before the colours; a missing component is 0.
int l_fill_with_noise(lua_State* L) {
    // Each object reads four consecutive arguments, so `a` covers 4 to 7 and `b` covers 8 to 11.
    // The start indexes depend on the two integers at 2 and 3; another argument before the colours
    // would shift both.
    in_f32s<4> a(L, 4), b(L, 8);
    // The function wants both colours between the two integers, so script argument 3 goes last.
    // `a` and `b` are locals because arg() hands out their contents, which must stay alive until
    // the call returns.
    tdn_texture_fill_with_noise(0, arg_i32(L, 1), arg_count(L, 2), a.arg(), b.arg(), arg_unsigned(L, 3));
    return 0;
}

// The colour key's fourth component is always 0.
int l_update_alpha_channel_binary(lua_State* L) {
    // Arguments 2 to 4 fill the first three places, and argument 5 is not a fourth component but
    // the separate number passed after the array. For the arguments (id, 1, 0, 0, 0.1) the array
    // is {1, 0, 0, 0} and the last parameter is 0.1.
    float color[4] = {arg_float(L, 2), arg_float(L, 3), arg_float(L, 4), 0.0f};
    tdn_texture_update_alpha_channel_binary(0, arg_i32(L, 1), color, arg_float(L, 5));
    return 0;
}

using rgba_in = in_f32s<4>;
using rgba_out = out_f32s<4>;
using u64_out = out<unsigned long long>;

// Each row pairs a script name with a C function. Rows with entry<> or answer<> name the API
// function and say, parameter by parameter, where its value comes from: the in_ types read script
// arguments, the out_ types become results, and fixed<> supplies a constant the script cannot
// change. Where that scheme does not fit, a hand-written l_ function stands instead. Versions such
// as create_from_file_v5 to v10 call one API function and differ only in which parameters are
// fixed. The row of two nulls ends the table and has to stay last.
const tdn::lua::LibEntry entries[] = {
    {"bind", bind},
    {"bindless_make_resident", entry<tdn_texture_bindless_make_resident, current_window, in_i32, in_i32>},
    {"copy_sub_texture", entry<tdn_texture_copy_sub_texture, current_window, in_i32, in_i32, in_i32, in_i32, in_i32, in_i32>},
    {"create_1d", entry<tdn_texture_create_1d, current_window, out_i32, size_arg<"td_texture.create_1d">, in_i32>},
    {"create_2d", create_2d},
    {"create_2d_array", create_2d_array},
    {"create_2d_from_rt", entry<tdn_texture_create_2d_from_rt, current_window, out_i32, in_i32, in_count>},
    {"create_2d_v2", entry<tdn_texture_create_2d, current_window, out_i32, size_arg<"td_texture.create_2d_v2">, size_arg<"td_texture.create_2d_v2">, in_i32, in_flag>},
    {"create_cubemap", entry<tdn_texture_create_cubemap, current_window, out_i32, size_arg<"td_texture.create_cubemap">, in_i32, fixed<false>>},
    {"create_cube_from_file", l_create_cube_from_file},
    {"create_cube_from_zip_file", l_create_cube_from_zip_file},
    {"create_from_file", entry<tdn_texture_create_from_file, current_window, out_i32, in_string, in_i32, in_flag, fixed<true>, fixed<false>, fixed<false>, fixed<false>>},
    {"create_from_file_v2", entry<tdn_texture_create_from_file, current_window, out_i32, in_string, in_i32, in_flag, in_flag, fixed<false>, fixed<false>, fixed<false>>},
    {"create_from_file_v3", entry<tdn_texture_create_from_file, current_window, out_i32, in_string, in_i32, in_flag, in_flag, in_flag, fixed<true>, in_flag>},
    {"create_from_file_v4", entry<tdn_texture_create_from_file_v2, current_window, out_i32, in_string, in_i32, in_flag, in_flag, in_string, in_flag>},
    {"create_from_file_v5", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, fixed<0ull>, fixed<false>, fixed<true>, no_text, fixed<true>>},
    {"create_from_file_v6", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, fixed<true>>},
    {"create_from_file_v9", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, in_flag, in_i32, in_count, fixed<false>, in_flag, in_string, fixed<true>>},
    {"create_from_file_v10", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, in_flag>},
    {"create_hdr_from_file_v1", entry<tdn_texture_create_hdr_from_file_v1, current_window, out_i32, in_string, in_flag, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, in_flag>},
    {"create_hdr_from_zip_file_v1", entry<tdn_texture_create_hdr_from_zip_file_v1, current_window, out_i32, in_string, in_string, in_flag, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, in_flag, no_key, fixed<0u>>},
    {"create_from_memory", l_create_from_memory},
    {"create_from_sub_texture", l_create_from_sub_texture},
    {"create_from_truetype_file", entry<tdn_texture_create_from_truetype_file, current_window, out_i32, in_string, in_f32, in_i32, in_i32>},
    {"create_from_zip_file", entry<tdn_texture_create_from_zip_file_v1, current_window, out_i32, in_string, in_string, in_flag, in_i32, in_count, fixed<false>, in_flag, in_string, fixed<true>, no_key, fixed<0u>>},
    {"create_from_sqlite3_blob", entry<tdn_texture_create_from_sqlite3_blob, current_window, out_i32, in_i32, in_i32, in_flag, in_i32, in_count, fixed<false>, in_flag, in_string, fixed<true>, no_key, fixed<0u>>},
    {"create_from_buffer", l_create_from_buffer},
    {"fill_with_noise", l_fill_with_noise},
    {"flip_horizontal", entry<tdn_texture_flip_horizontal, in_i32>},
    {"flip_vertical", entry<tdn_texture_flip_vertical, in_i32>},
    {"get_gpu_memory_size", entry<tdn_texture_get_gpu_memory_size, current_window, in_i32, u64_out, u64_out>},
    {"gpu_mem_to_cpu_mem", entry<tdn_texture_gpu_mem_to_cpu_mem, current_window, in_i32>},
    {"gpu_memory_unload", answer<tdn_texture_unload_from_gpu_memory, current_window, in_i32>},
    {"gpu_memory_upload", answer<tdn_texture_upload_to_gpu_memory, current_window, in_i32, in_count, in_flag, in_flag>},
    {"get_size", entry<tdn_texture_get_size, in_i32, out_i32, out_i32, out_i32>},
    {"get_num_mipmaps", entry<tdn_texture_get_num_mipmaps, in_i32, out_i32>},
    {"get_texel_1d", entry<tdn_texture_get_texel_1d, current_window, in_i32, in_count, rgba_out>},
    {"get_texel_2d", entry<tdn_texture_get_texel_2d, current_window, in_i32, in_count, in_count, rgba_out>},
    {"get_texel_2d_array", entry<tdn_texture_get_texel_2d_array_v1, current_window, in_i32, in_count, in_count, in_count, rgba_out>},
    {"get_texel_2d_array_v2", entry<tdn_texture_get_texel_2d_array_v2, current_window, in_i32, in_count, in_count, rgba_out>},
    {"get_texel_2d_v2", entry<tdn_texture_get_texel_2d_v2, current_window, in_i32, in_count, rgba_out>},
    {"image_bind", entry<tdn_texture_image_bind, current_window, in_i32, in_count, in_string>},
    {"image_unbind", entry<tdn_texture_image_unbind, current_window, in_i32, in_count, in_string>},
    {"inject_opacity_map", entry<tdn_texture_inject_opacity_map, current_window, in_i32, in_i32>},
    {"load_texture_2d_array_layer_from_file", answer<tdn_texture_load_texture_2d_array_layer_from_file, current_window, in_i32, in_count, in_string>},
    {"rt_color_bind", rt_color_bind},
    {"rt_color_bind_v2", entry<TDN_C_Texture_Activate_RT_Color, current_window, in_i32, in_count, in_i32>},
    {"rt_color_cubemap_bind", rt_color_cubemap_bind},
    {"rt_depth_bind", rt_depth_bind},
    {"rt_depth_cubemap_bind", rt_depth_cubemap_bind},
    {"rt_rect_color_bind", rt_rect_color_bind},
    {"renderer_update", entry<tdn_texture_renderer_update, current_window, in_i32>},
    {"renderer_update2d", entry<tdn_texture_renderer_update2d, current_window, in_i32, in_i32, in_i32, in_i32, in_i32>},
    {"reset_texture_unit", entry<TDN_C_Texture_ResetTextureUnit, current_window, in_count>},
    {"set_sampler_params", entry<tdn_texture_set_sampler_params, current_window, in_i32, in_i32, in_i32, in_f32>},
    {"set_current_image_codec", l_set_current_image_codec},
    {"set_texel_1d", entry<tdn_texture_set_texel_1d, current_window, in_i32, in_count, rgba_in>},
    {"set_texel_2d", entry<tdn_texture_set_texel_2d, current_window, in_i32, in_count, in_count, rgba_in>},
    {"set_texel_2d_array", entry<tdn_texture_set_texel_2d_array_v1, current_window, in_i32, in_count, in_count, in_count, rgba_in>},
    {"set_texel_2d_array_v2", entry<tdn_texture_set_texel_2d_array_v2, current_window, in_i32, in_count, in_count, rgba_in>},
    {"set_texel_2d_v2", entry<tdn_texture_set_texel_2d_v2, current_window, in_i32, in_count, rgba_in>},
    {"update_alpha_channel_binary", l_update_alpha_channel_binary},
    {"update_alpha_channel_smooth", entry<tdn_texture_update_alpha_channel_smooth, current_window, in_i32, in_f32>},
    {"update_gpu_memory_from_buffer", l_update_gpu_memory_from_buffer},
    {"update_gpu_memory_from_file", entry<tdn_texture_update_gpu_memory_from_file, current_window, in_i32, in_string, in_i32>},
    {"upload_texture_2d_array", answer<tdn_texture_upload_texture_2d_array, current_window, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, in_flag>},
    {"write_to_file", entry<tdn_texture_write_to_file, current_window, in_i32, in_string, fixed<false>, fixed<true>, no_text, no_text>},
    {"write_to_file_v2", entry<tdn_texture_write_to_file, current_window, in_i32, in_string, fixed<true>, fixed<true>, no_text, no_text>},
    {"write_to_file_v3", entry<tdn_texture_write_to_file, current_window, in_i32, in_string, fixed<true>, in_flag, no_text, no_text>},
    {"write_to_file_v4", entry<tdn_texture_write_to_file, current_window, in_i32, in_string, fixed<true>, in_flag, in_string, in_string>},
    {"write_to_file_v5", l_write_to_file_v5},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"create_from_zip_file_v2", l_create_from_zip_file_v2},
    {"video_stream_open", l_video_stream_open},
    {"video_stream_grab_frame", l_video_stream_grab_frame},
    {"video_stream_close", l_video_stream_close},
    {"video_get_duration", l_video_get_duration},
    {"video_get_framerate", l_video_get_framerate},
    {"video_time_to_frame", l_video_time_to_frame},
    {"video_seek_frame_time", l_video_seek_frame_time},
    {"video_seek_frame", l_video_seek_frame},
    {"set_current_image_codec_name", l_set_current_image_codec},  // same as set_current_image_codec
    {"unbind", entry<TDN_C_Texture_Deactivate, current_window, in_i32, in_i32>},
    {"share_texture_data", answer<tdn_texture_share_texture_data, current_window, in_i32, in_i32>},
    {"rt_color_unbind", l_rt_color_unbind},
    {"rt_depth_unbind", l_rt_depth_unbind},
    {"heman_generate_color_gradient", l_heman_generate_color_gradient},
    {"heman_generate_island_map", l_heman_generate_island_map},
    {"heman_generate_planet_map", l_heman_generate_planet_map},
    {"create_2d_array_v2", create_2d_array},  // same as create_2d_array
    {"deactivate_rt_color", l_rt_color_unbind},  // same as rt_color_unbind
    {"deactivate_rt_depth", l_rt_depth_unbind},  // same as rt_depth_unbind
    {"d3d12_bind_root", entry<tdn_texture_d3d12_bind_root, current_window>},
    {"d3d12_create_from_file_v1", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, in_flag, fixed<false>, no_text, fixed<true>>},
    {"d3d12_create_from_file_v2", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, in_flag, in_flag, in_string, fixed<true>>},
    {"create_from_dynlib", l_create_from_dynlib},
    {"create_from_dynlib_v2", l_create_from_dynlib_v2},
    {"create_cube_from_dynlib", l_create_cube_from_dynlib},
    {"create_from_file_v7", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, fixed<false>, fixed<false>, no_text, fixed<true>>},
    {"create_from_file_v8", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, fixed<false>, in_flag, in_string, fixed<true>>},
    {"activate", bind},                      // same as bind
    {"activate_rt_color", rt_color_bind},    // same as rt_color_bind
    {"activate_rect_rt_color", rt_rect_color_bind},  // same as rt_rect_color_bind
    {"activate_rt_depth", rt_depth_bind},    // same as rt_depth_bind
    {"bind_rt_depth_cubemap", rt_depth_cubemap_bind},  // same as rt_depth_cubemap_bind
    {"bind_rt_color_cubemap", rt_color_cubemap_bind},  // same as rt_color_cubemap_bind
    {"create", create_2d},                 // same as create_2d
    {nullptr, nullptr},
};

}  // namespace

// Hands the whole table over under the library name "texture"; `prefix` is passed on untouched,
// and the result of the registration is the answer. The messages built in this code spell the
// prefix out as td_, whatever prefix is given here.
bool luaopen_td_texture(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "texture", entries);
}
