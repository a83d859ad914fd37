// Script library td_texture: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/texture.h"

namespace {

using namespace tdn::lua;

// The creators' compression format where an entry gives none.
using no_text = fixed<static_cast<const char*>(nullptr)>;

// Pointer, size, then the creator's own arguments. A full userdata's block bounds the size.
int l_create_from_buffer(lua_State* L) {
    int id = 0;
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 1));
    const unsigned long long size = static_cast<unsigned long long>(arg_int(L, 2));
    if (pointer_holds(L, 1, size, "td_texture.create_from_buffer"))
        tdn_texture_create_from_buffer(0, &id, bytes, size, arg_flag(L, 3), arg_i32(L, 4),
                                       static_cast<unsigned long long>(arg_int(L, 5)), false, arg_flag(L, 6), arg_string(L, 7),
                                       true, nullptr, 0);
    push_int(L, id);
    return 1;
}

int l_create_from_memory(lua_State* L) {
    int id = 0;
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 1));
    const unsigned long long size = arg_count(L, 2);
    if (pointer_holds(L, 1, size, "td_texture.create_from_memory"))
        tdn_texture_create_from_memory(0, &id, bytes, size, arg_i32(L, 3), false, false, false, false);
    push_int(L, id);
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"bind", nothing},
    {"bindless_make_resident", nothing},
    {"copy_sub_texture", nothing},
    {"create_1d", neutral<"i">},
    {"create_2d", neutral<"i">},
    {"create_2d_array", neutral<"i">},
    {"create_2d_from_rt", neutral<"i">},
    {"create_2d_v2", neutral<"i">},
    {"create_cubemap", neutral<"i">},
    {"create_cube_from_file", neutral<"i">},
    {"create_cube_from_zip_file", neutral<"i">},
    {"create_from_file", entry<tdn_texture_create_from_file, current_window, out_i32, in_string, in_i32, in_flag, fixed<true>, fixed<false>, fixed<false>, fixed<false>>},
    {"create_from_file_v2", entry<tdn_texture_create_from_file, current_window, out_i32, in_string, in_i32, in_flag, in_flag, fixed<false>, fixed<false>, fixed<false>>},
    {"create_from_file_v3", entry<tdn_texture_create_from_file, current_window, out_i32, in_string, in_i32, in_flag, in_flag, in_flag, fixed<true>, in_flag>},
    {"create_from_file_v4", entry<tdn_texture_create_from_file_v2, current_window, out_i32, in_string, in_i32, in_flag, in_flag, in_string, in_flag>},
    {"create_from_file_v5", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, fixed<0ull>, fixed<false>, fixed<true>, no_text, fixed<true>>},
    {"create_from_file_v6", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, fixed<true>>},
    {"create_from_file_v9", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, in_flag, in_i32, in_count, fixed<false>, in_flag, in_string, fixed<true>>},
    {"create_from_file_v10", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, fixed<0ull>, fixed<false>, in_flag, in_string, in_flag>},
    {"create_hdr_from_file_v1", neutral<"i">},
    {"create_hdr_from_zip_file_v1", neutral<"i">},
    {"create_from_memory", l_create_from_memory},
    {"create_from_sub_texture", neutral<"i">},
    {"create_from_truetype_file", neutral<"i">},
    {"create_from_zip_file", neutral<"i">},
    {"create_from_sqlite3_blob", neutral<"i">},
    {"create_from_buffer", l_create_from_buffer},
    {"fill_with_noise", nothing},
    {"flip_horizontal", nothing},
    {"flip_vertical", nothing},
    {"get_gpu_memory_size", neutral<"ii">},
    {"gpu_mem_to_cpu_mem", nothing},
    {"gpu_memory_unload", neutral<"i">},
    {"gpu_memory_upload", neutral<"i">},
    {"get_size", neutral<"iii">},
    {"get_num_mipmaps", neutral<"i">},
    {"get_texel_1d", neutral<"nnnn">},
    {"get_texel_2d", neutral<"nnnn">},
    {"get_texel_2d_array", neutral<"nnnn">},
    {"get_texel_2d_array_v2", neutral<"nnnn">},
    {"get_texel_2d_v2", neutral<"nnnn">},
    {"image_bind", nothing},
    {"image_unbind", nothing},
    {"inject_opacity_map", nothing},
    {"load_texture_2d_array_layer_from_file", neutral<"i">},
    {"rt_color_bind", nothing},
    {"rt_color_bind_v2", nothing},
    {"rt_color_cubemap_bind", nothing},
    {"rt_depth_bind", nothing},
    {"rt_depth_cubemap_bind", nothing},
    {"rt_rect_color_bind", nothing},
    {"renderer_update", nothing},
    {"renderer_update2d", nothing},
    {"reset_texture_unit", nothing},
    {"set_sampler_params", nothing},
    {"set_current_image_codec", nothing},
    {"set_texel_1d", nothing},
    {"set_texel_2d", nothing},
    {"set_texel_2d_array", nothing},
    {"set_texel_2d_array_v2", nothing},
    {"set_texel_2d_v2", nothing},
    {"update_alpha_channel_binary", nothing},
    {"update_alpha_channel_smooth", nothing},
    {"update_gpu_memory_from_buffer", nothing},
    {"update_gpu_memory_from_file", nothing},
    {"upload_texture_2d_array", neutral<"i">},
    {"write_to_file", nothing},
    {"write_to_file_v2", nothing},
    {"write_to_file_v3", nothing},
    {"write_to_file_v4", nothing},
    {"write_to_file_v5", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"create_from_zip_file_v2", neutral<"i">},
    {"video_stream_open", neutral<"i">},
    {"video_stream_grab_frame", neutral<"i">},
    {"video_stream_close", nothing},
    {"video_get_duration", neutral<"i">},
    {"video_get_framerate", neutral<"n">},
    {"video_time_to_frame", neutral<"i">},
    {"video_seek_frame_time", nothing},
    {"video_seek_frame", nothing},
    {"set_current_image_codec_name", nothing},  // same as set_current_image_codec
    {"unbind", nothing},
    {"share_texture_data", neutral<"i">},
    {"rt_color_unbind", nothing},
    {"rt_depth_unbind", nothing},
    {"heman_generate_color_gradient", neutral<"i">},
    {"heman_generate_island_map", neutral<"iii">},
    {"heman_generate_planet_map", neutral<"iii">},
    {"create_2d_array_v2", neutral<"i">},  // same as create_2d_array
    {"deactivate_rt_color", nothing},      // same as rt_color_unbind
    {"deactivate_rt_depth", nothing},      // same as rt_depth_unbind
    {"d3d12_bind_root", nothing},
    {"d3d12_create_from_file_v1", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, in_flag, fixed<false>, no_text, fixed<true>>},
    {"d3d12_create_from_file_v2", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, in_flag, in_flag, in_string, fixed<true>>},
    {"create_from_dynlib", neutral<"i">},
    {"create_from_dynlib_v2", neutral<"i">},
    {"create_cube_from_dynlib", neutral<"i">},
    {"create_from_file_v7", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, fixed<false>, fixed<false>, no_text, fixed<true>>},
    {"create_from_file_v8", entry<tdn_texture_create_from_file_v3, current_window, out_i32, in_string, fixed<true>, in_i32, in_count, fixed<false>, in_flag, in_string, fixed<true>>},
    {"activate", nothing},                // same as bind
    {"activate_rt_color", nothing},       // same as rt_color_bind
    {"activate_rect_rt_color", nothing},  // same as rt_rect_color_bind
    {"activate_rt_depth", nothing},       // same as rt_depth_bind
    {"bind_rt_depth_cubemap", nothing},   // same as rt_depth_cubemap_bind
    {"bind_rt_color_cubemap", nothing},   // same as rt_color_cubemap_bind
    {"create", neutral<"i">},             // same as create_2d
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_texture(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "texture", entries);
}
