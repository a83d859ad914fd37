// Script library td_texture: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_bind(lua_State*) { return 0; }
int l_bindless_make_resident(lua_State*) { return 0; }
int l_copy_sub_texture(lua_State*) { return 0; }
int l_create_1d(lua_State* L) { return push_neutral(L, "i"); }
int l_create_2d(lua_State* L) { return push_neutral(L, "i"); }
int l_create_2d_array(lua_State* L) { return push_neutral(L, "i"); }
int l_create_2d_from_rt(lua_State* L) { return push_neutral(L, "i"); }
int l_create_2d_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cubemap(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cube_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cube_from_zip_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v4(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v5(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v6(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v9(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v10(lua_State* L) { return push_neutral(L, "i"); }
int l_create_hdr_from_file_v1(lua_State* L) { return push_neutral(L, "i"); }
int l_create_hdr_from_zip_file_v1(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_memory(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_sub_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_truetype_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_zip_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_sqlite3_blob(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_fill_with_noise(lua_State*) { return 0; }
int l_flip_horizontal(lua_State*) { return 0; }
int l_flip_vertical(lua_State*) { return 0; }
int l_get_gpu_memory_size(lua_State* L) { return push_neutral(L, "ii"); }
int l_gpu_mem_to_cpu_mem(lua_State*) { return 0; }
int l_gpu_memory_unload(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_memory_upload(lua_State* L) { return push_neutral(L, "i"); }
int l_get_size(lua_State* L) { return push_neutral(L, "iii"); }
int l_get_num_mipmaps(lua_State* L) { return push_neutral(L, "i"); }
int l_get_texel_1d(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_texel_2d(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_texel_2d_array(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_texel_2d_array_v2(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_texel_2d_v2(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_image_bind(lua_State*) { return 0; }
int l_image_unbind(lua_State*) { return 0; }
int l_inject_opacity_map(lua_State*) { return 0; }
int l_load_texture_2d_array_layer_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_rt_color_bind(lua_State*) { return 0; }
int l_rt_color_bind_v2(lua_State*) { return 0; }
int l_rt_color_cubemap_bind(lua_State*) { return 0; }
int l_rt_depth_bind(lua_State*) { return 0; }
int l_rt_depth_cubemap_bind(lua_State*) { return 0; }
int l_rt_rect_color_bind(lua_State*) { return 0; }
int l_renderer_update(lua_State*) { return 0; }
int l_renderer_update2d(lua_State*) { return 0; }
int l_reset_texture_unit(lua_State*) { return 0; }
int l_set_sampler_params(lua_State*) { return 0; }
int l_set_current_image_codec(lua_State*) { return 0; }
int l_set_texel_1d(lua_State*) { return 0; }
int l_set_texel_2d(lua_State*) { return 0; }
int l_set_texel_2d_array(lua_State*) { return 0; }
int l_set_texel_2d_array_v2(lua_State*) { return 0; }
int l_set_texel_2d_v2(lua_State*) { return 0; }
int l_update_alpha_channel_binary(lua_State*) { return 0; }
int l_update_alpha_channel_smooth(lua_State*) { return 0; }
int l_update_gpu_memory_from_buffer(lua_State*) { return 0; }
int l_update_gpu_memory_from_file(lua_State*) { return 0; }
int l_upload_texture_2d_array(lua_State* L) { return push_neutral(L, "i"); }
int l_write_to_file(lua_State*) { return 0; }
int l_write_to_file_v2(lua_State*) { return 0; }
int l_write_to_file_v3(lua_State*) { return 0; }
int l_write_to_file_v4(lua_State*) { return 0; }
int l_write_to_file_v5(lua_State*) { return 0; }
int l_create_from_zip_file_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_video_stream_open(lua_State* L) { return push_neutral(L, "i"); }
int l_video_stream_grab_frame(lua_State* L) { return push_neutral(L, "i"); }
int l_video_stream_close(lua_State*) { return 0; }
int l_video_get_duration(lua_State* L) { return push_neutral(L, "i"); }
int l_video_get_framerate(lua_State* L) { return push_neutral(L, "n"); }
int l_video_time_to_frame(lua_State* L) { return push_neutral(L, "i"); }
int l_video_seek_frame_time(lua_State*) { return 0; }
int l_video_seek_frame(lua_State*) { return 0; }
int l_unbind(lua_State*) { return 0; }
int l_share_texture_data(lua_State* L) { return push_neutral(L, "i"); }
int l_rt_color_unbind(lua_State*) { return 0; }
int l_rt_depth_unbind(lua_State*) { return 0; }
int l_heman_generate_color_gradient(lua_State* L) { return push_neutral(L, "i"); }
int l_heman_generate_island_map(lua_State* L) { return push_neutral(L, "iii"); }
int l_heman_generate_planet_map(lua_State* L) { return push_neutral(L, "iii"); }
int l_d3d12_bind_root(lua_State*) { return 0; }
int l_d3d12_create_from_file_v1(lua_State* L) { return push_neutral(L, "i"); }
int l_d3d12_create_from_file_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_dynlib(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_dynlib_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cube_from_dynlib(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v7(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v8(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"bind", l_bind},
    {"bindless_make_resident", l_bindless_make_resident},
    {"copy_sub_texture", l_copy_sub_texture},
    {"create_1d", l_create_1d},
    {"create_2d", l_create_2d},
    {"create_2d_array", l_create_2d_array},
    {"create_2d_from_rt", l_create_2d_from_rt},
    {"create_2d_v2", l_create_2d_v2},
    {"create_cubemap", l_create_cubemap},
    {"create_cube_from_file", l_create_cube_from_file},
    {"create_cube_from_zip_file", l_create_cube_from_zip_file},
    {"create_from_file", l_create_from_file},
    {"create_from_file_v2", l_create_from_file_v2},
    {"create_from_file_v3", l_create_from_file_v3},
    {"create_from_file_v4", l_create_from_file_v4},
    {"create_from_file_v5", l_create_from_file_v5},
    {"create_from_file_v6", l_create_from_file_v6},
    {"create_from_file_v9", l_create_from_file_v9},
    {"create_from_file_v10", l_create_from_file_v10},
    {"create_hdr_from_file_v1", l_create_hdr_from_file_v1},
    {"create_hdr_from_zip_file_v1", l_create_hdr_from_zip_file_v1},
    {"create_from_memory", l_create_from_memory},
    {"create_from_sub_texture", l_create_from_sub_texture},
    {"create_from_truetype_file", l_create_from_truetype_file},
    {"create_from_zip_file", l_create_from_zip_file},
    {"create_from_sqlite3_blob", l_create_from_sqlite3_blob},
    {"create_from_buffer", l_create_from_buffer},
    {"fill_with_noise", l_fill_with_noise},
    {"flip_horizontal", l_flip_horizontal},
    {"flip_vertical", l_flip_vertical},
    {"get_gpu_memory_size", l_get_gpu_memory_size},
    {"gpu_mem_to_cpu_mem", l_gpu_mem_to_cpu_mem},
    {"gpu_memory_unload", l_gpu_memory_unload},
    {"gpu_memory_upload", l_gpu_memory_upload},
    {"get_size", l_get_size},
    {"get_num_mipmaps", l_get_num_mipmaps},
    {"get_texel_1d", l_get_texel_1d},
    {"get_texel_2d", l_get_texel_2d},
    {"get_texel_2d_array", l_get_texel_2d_array},
    {"get_texel_2d_array_v2", l_get_texel_2d_array_v2},
    {"get_texel_2d_v2", l_get_texel_2d_v2},
    {"image_bind", l_image_bind},
    {"image_unbind", l_image_unbind},
    {"inject_opacity_map", l_inject_opacity_map},
    {"load_texture_2d_array_layer_from_file", l_load_texture_2d_array_layer_from_file},
    {"rt_color_bind", l_rt_color_bind},
    {"rt_color_bind_v2", l_rt_color_bind_v2},
    {"rt_color_cubemap_bind", l_rt_color_cubemap_bind},
    {"rt_depth_bind", l_rt_depth_bind},
    {"rt_depth_cubemap_bind", l_rt_depth_cubemap_bind},
    {"rt_rect_color_bind", l_rt_rect_color_bind},
    {"renderer_update", l_renderer_update},
    {"renderer_update2d", l_renderer_update2d},
    {"reset_texture_unit", l_reset_texture_unit},
    {"set_sampler_params", l_set_sampler_params},
    {"set_current_image_codec", l_set_current_image_codec},
    {"set_texel_1d", l_set_texel_1d},
    {"set_texel_2d", l_set_texel_2d},
    {"set_texel_2d_array", l_set_texel_2d_array},
    {"set_texel_2d_array_v2", l_set_texel_2d_array_v2},
    {"set_texel_2d_v2", l_set_texel_2d_v2},
    {"update_alpha_channel_binary", l_update_alpha_channel_binary},
    {"update_alpha_channel_smooth", l_update_alpha_channel_smooth},
    {"update_gpu_memory_from_buffer", l_update_gpu_memory_from_buffer},
    {"update_gpu_memory_from_file", l_update_gpu_memory_from_file},
    {"upload_texture_2d_array", l_upload_texture_2d_array},
    {"write_to_file", l_write_to_file},
    {"write_to_file_v2", l_write_to_file_v2},
    {"write_to_file_v3", l_write_to_file_v3},
    {"write_to_file_v4", l_write_to_file_v4},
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
    {"set_current_image_codec_name", l_set_current_image_codec},
    {"unbind", l_unbind},
    {"share_texture_data", l_share_texture_data},
    {"rt_color_unbind", l_rt_color_unbind},
    {"rt_depth_unbind", l_rt_depth_unbind},
    {"heman_generate_color_gradient", l_heman_generate_color_gradient},
    {"heman_generate_island_map", l_heman_generate_island_map},
    {"heman_generate_planet_map", l_heman_generate_planet_map},
    {"create_2d_array_v2", l_create_2d_array},
    {"deactivate_rt_color", l_rt_color_unbind},
    {"deactivate_rt_depth", l_rt_depth_unbind},
    {"d3d12_bind_root", l_d3d12_bind_root},
    {"d3d12_create_from_file_v1", l_d3d12_create_from_file_v1},
    {"d3d12_create_from_file_v2", l_d3d12_create_from_file_v2},
    {"create_from_dynlib", l_create_from_dynlib},
    {"create_from_dynlib_v2", l_create_from_dynlib_v2},
    {"create_cube_from_dynlib", l_create_cube_from_dynlib},
    {"create_from_file_v7", l_create_from_file_v7},
    {"create_from_file_v8", l_create_from_file_v8},
    {"activate", l_bind},
    {"activate_rt_color", l_rt_color_bind},
    {"activate_rect_rt_color", l_rt_rect_color_bind},
    {"activate_rt_depth", l_rt_depth_bind},
    {"bind_rt_depth_cubemap", l_rt_depth_cubemap_bind},
    {"bind_rt_color_cubemap", l_rt_color_cubemap_bind},
    {"create", l_create_2d},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_texture(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "texture", entries);
}
