// Script library td_model: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"is_extension_supported", neutral<"i">},
    {"create_from_file", neutral<"i">},
    {"create_from_file_loader_3ds", neutral<"i">},
    {"create_from_file_loader_obj", neutral<"i">},
    {"create_from_file_loader_fbx", neutral<"i">},
    {"create_from_file_loader_fbx_v2", neutral<"i">},
    {"create_from_file_loader_stl", neutral<"i">},
    {"create_from_file_loader_assimp", neutral<"i">},
    {"create_from_file_loader_assimp_v2", neutral<"i">},
    {"create_from_file_loader_gltf", neutral<"i">},
    {"create_from_zip_file_loader_assimp", neutral<"i">},
    {"create_from_zip_file_loader_gltf", neutral<"i">},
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
    {"set_current_3d_obj_loader", nothing},
    {"create_from_file_loader_3ds_v3", neutral<"ii">},
    {"create_from_file_loader_fbx_v3", neutral<"ii">},
    {"init_subsets", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_model(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "model", entries);
}
