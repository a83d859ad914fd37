// Script library td_model: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/model.h"

namespace {

using tdn::lua::answer;
using tdn::lua::current_window;
using tdn::lua::entry;
using tdn::lua::fixed;
using tdn::lua::in_string;
using tdn::lua::neutral;
using tdn::lua::nothing;
using tdn::lua::out_i32;

using no_text = fixed<static_cast<const char*>(nullptr)>;

// Loaders from disk: the model id, 0 when nothing was loaded.
template <int Loader>
constexpr lua_CFunction from_file =
    entry<tdn_model_create_from_file_v2, current_window, out_i32, in_string, in_string, in_string, fixed<Loader>,
          no_text>;
template <int Loader>
constexpr lua_CFunction from_file_v2 =
    entry<tdn_model_create_from_file_v2, current_window, out_i32, in_string, in_string, in_string, fixed<Loader>,
          in_string>;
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
    {"load_textures_reset_counters", neutral<"i">},
    {"load_texture_next", neutral<"i">},
    {"load_textures", neutral<"i">},
    {"load_textures_v2", neutral<"i">},
    {"load_textures_from_zip", neutral<"i">},
    {"load_textures_from_zip_v2", neutral<"i">},
    {"render_opaque_meshes", nothing},
    {"render_transparent_meshes", nothing},
    {"render_geometry", nothing},
    {"render_opaque_meshes_geometry", nothing},
    {"render_transparent_meshes_geometry", nothing},
    {"update_meshes_lists", nothing},
    {"get_num_opaque_meshes", neutral<"i">},
    {"get_num_transparent_meshes", neutral<"i">},
    {"render_opaque_mesh", nothing},
    {"render_transparent_mesh", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"set_current_3d_obj_loader", entry<tdn_model_set_current_3d_obj_loader, current_window, in_string>},
    {"create_from_file_loader_3ds_v3", scene_file<1>},
    {"create_from_file_loader_fbx_v3", scene_file<3>},
    {"init_subsets", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_model(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "model", entries);
}
