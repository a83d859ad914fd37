// Script library td_model: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/model.h"

namespace {

using tdn::lua::answer;
using tdn::lua::current_window;
using tdn::lua::entry;
using tdn::lua::fixed;
using tdn::lua::in_count;
using tdn::lua::in_f32;
using tdn::lua::in_i32;
using tdn::lua::in_id;
using tdn::lua::in_string;
using tdn::lua::out_i32;
using out_u64 = tdn::lua::out<u64>;

using no_text = fixed<static_cast<const char*>(nullptr)>;

// Loaders from disk: the model id, 0 when nothing was loaded.
template <int Loader>
constexpr lua_CFunction from_file = entry<tdn_model_create_from_file_v2, current_window, out_i32, in_string,
                                          in_string, in_string, fixed<Loader>, no_text>;
template <int Loader>
constexpr lua_CFunction from_file_v2 = entry<tdn_model_create_from_file_v2, current_window, out_i32,
                                             in_string, in_string, in_string, fixed<Loader>, in_string>;
// Any number outside the named loaders picks the generic one.
constexpr int kGenericLoader = 0;

// (zip name, file, directory, s2, s4)
template <int Loader>
constexpr lua_CFunction from_zip = entry<tdn_model_create_from_zip_file, current_window, out_i32, in_string,
                                         in_string, in_string, in_string, fixed<Loader>, in_string>;

// The model id and the camera id, each 0 when the file had none.
template <int Loader>
constexpr lua_CFunction scene_file = entry<tdn_scene_load_from_file_v1, current_window, out_i32, out_i32,
                                           in_string, in_string, in_string, fixed<Loader>>;

// Texture loading pushes the call's value, 0 when the model is not found. One by one the pixel
// format is 0; the entries without a format argument use 3.
constexpr int kDefaultPixelFormat = 3;
using no_flag = fixed<false>;
constexpr lua_CFunction textures = entry<tdn_model_load_textures, current_window, in_id, in_string,
                                         fixed<kDefaultPixelFormat>, no_flag, out_u64>;
constexpr lua_CFunction textures_v2 =
    entry<tdn_model_load_textures, current_window, in_id, in_string, in_i32, no_flag, out_u64>;
// (model, zip name, directory)
constexpr lua_CFunction textures_zip =
    entry<tdn_model_load_textures_from_zip_file, current_window, in_id, in_string, in_string,
          fixed<kDefaultPixelFormat>, no_flag, out_u64>;
constexpr lua_CFunction textures_zip_v2 = entry<tdn_model_load_textures_from_zip_file, current_window, in_id,
                                                in_string, in_string, in_i32, no_flag, out_u64>;

// Drawing and the mesh lists: (model), then the listed arguments.
template <bool (*Call)(int, int)>
constexpr lua_CFunction on_model = entry<Call, current_window, in_id>;

const tdn::lua::LibEntry entries[] = {
    {"is_extension_supported", answer<tdn_model_is_extension_supported, in_string, in_string>},
    {"create_from_file", from_file<kGenericLoader>},
    {"create_from_file_loader_3ds", from_file<1>},
    {"create_from_file_loader_obj", from_file<2>},
    {"create_from_file_loader_fbx", from_file<3>},
    {"create_from_file_loader_fbx_v2", from_file_v2<3>},
    {"create_from_file_loader_stl", from_file<4>},
    {"create_from_file_loader_assimp", from_file<5>},
    {"create_from_file_loader_assimp_v2", from_file_v2<5>},
    {"create_from_file_loader_gltf", from_file_v2<6>},
    {"create_from_zip_file_loader_assimp", from_zip<5>},
    {"create_from_zip_file_loader_gltf", from_zip<6>},
    {"load_textures_reset_counters",
     entry<tdn_model_load_textures_reset_counters, current_window, in_id, out_u64>},
    {"load_texture_next",
     entry<tdn_model_load_texture_next, current_window, in_id, in_string, no_flag, out_u64>},
    {"load_textures", textures},
    {"load_textures_v2", textures_v2},
    {"load_textures_from_zip", textures_zip},
    {"load_textures_from_zip_v2", textures_zip_v2},
    {"render_opaque_meshes", on_model<tdn_model_render_opaque_meshes>},
    {"render_transparent_meshes", on_model<tdn_model_render_transparent_meshes>},
    {"render_geometry", on_model<tdn_model_render_geometry>},
    {"render_opaque_meshes_geometry", on_model<tdn_model_render_opaque_meshes_geometry>},
    {"render_transparent_meshes_geometry", on_model<tdn_model_render_transparent_meshes_geometry>},
    {"update_meshes_lists", entry<tdn_model_update_meshes_lists, current_window, in_id, in_f32>},
    {"get_num_opaque_meshes", entry<tdn_model_get_num_opaque_meshes, current_window, in_id, out_u64>},
    {"get_num_transparent_meshes",
     entry<tdn_model_get_num_transparent_meshes, current_window, in_id, out_u64>},
    {"render_opaque_mesh", entry<tdn_model_render_opaque_mesh, current_window, in_id, in_count>},
    {"render_transparent_mesh", entry<tdn_model_render_transparent_mesh, current_window, in_id, in_count>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"set_current_3d_obj_loader", entry<tdn_model_set_current_3d_obj_loader, current_window, in_string>},
    {"create_from_file_loader_3ds_v3", scene_file<1>},
    {"create_from_file_loader_fbx_v3", scene_file<3>},
    {"init_subsets", on_model<tdn_model_init_subsets>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_model(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "model", entries);
}
