// Script library td_model: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_is_extension_supported(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_3ds(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_obj(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_fbx(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_fbx_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_stl(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_assimp(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_assimp_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_loader_gltf(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_zip_file_loader_assimp(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_zip_file_loader_gltf(lua_State* L) { return push_neutral(L, "i"); }
int l_load_textures_reset_counters(lua_State* L) { return push_neutral(L, "i"); }
int l_load_texture_next(lua_State* L) { return push_neutral(L, "i"); }
int l_load_textures(lua_State* L) { return push_neutral(L, "i"); }
int l_load_textures_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_load_textures_from_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_load_textures_from_zip_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_render_opaque_meshes(lua_State*) { return 0; }
int l_render_transparent_meshes(lua_State*) { return 0; }
int l_render_geometry(lua_State*) { return 0; }
int l_render_opaque_meshes_geometry(lua_State*) { return 0; }
int l_render_transparent_meshes_geometry(lua_State*) { return 0; }
int l_update_meshes_lists(lua_State*) { return 0; }
int l_get_num_opaque_meshes(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_transparent_meshes(lua_State* L) { return push_neutral(L, "i"); }
int l_render_opaque_mesh(lua_State*) { return 0; }
int l_render_transparent_mesh(lua_State*) { return 0; }
int l_set_current_3d_obj_loader(lua_State*) { return 0; }
int l_create_from_file_loader_3ds_v3(lua_State* L) { return push_neutral(L, "ii"); }
int l_create_from_file_loader_fbx_v3(lua_State* L) { return push_neutral(L, "ii"); }
int l_init_subsets(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"is_extension_supported", l_is_extension_supported},
    {"create_from_file", l_create_from_file},
    {"create_from_file_loader_3ds", l_create_from_file_loader_3ds},
    {"create_from_file_loader_obj", l_create_from_file_loader_obj},
    {"create_from_file_loader_fbx", l_create_from_file_loader_fbx},
    {"create_from_file_loader_fbx_v2", l_create_from_file_loader_fbx_v2},
    {"create_from_file_loader_stl", l_create_from_file_loader_stl},
    {"create_from_file_loader_assimp", l_create_from_file_loader_assimp},
    {"create_from_file_loader_assimp_v2", l_create_from_file_loader_assimp_v2},
    {"create_from_file_loader_gltf", l_create_from_file_loader_gltf},
    {"create_from_zip_file_loader_assimp", l_create_from_zip_file_loader_assimp},
    {"create_from_zip_file_loader_gltf", l_create_from_zip_file_loader_gltf},
    {"load_textures_reset_counters", l_load_textures_reset_counters},
    {"load_texture_next", l_load_texture_next},
    {"load_textures", l_load_textures},
    {"load_textures_v2", l_load_textures_v2},
    {"load_textures_from_zip", l_load_textures_from_zip},
    {"load_textures_from_zip_v2", l_load_textures_from_zip_v2},
    {"render_opaque_meshes", l_render_opaque_meshes},
    {"render_transparent_meshes", l_render_transparent_meshes},
    {"render_geometry", l_render_geometry},
    {"render_opaque_meshes_geometry", l_render_opaque_meshes_geometry},
    {"render_transparent_meshes_geometry", l_render_transparent_meshes_geometry},
    {"update_meshes_lists", l_update_meshes_lists},
    {"get_num_opaque_meshes", l_get_num_opaque_meshes},
    {"get_num_transparent_meshes", l_get_num_transparent_meshes},
    {"render_opaque_mesh", l_render_opaque_mesh},
    {"render_transparent_mesh", l_render_transparent_mesh},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"set_current_3d_obj_loader", l_set_current_3d_obj_loader},
    {"create_from_file_loader_3ds_v3", l_create_from_file_loader_3ds_v3},
    {"create_from_file_loader_fbx_v3", l_create_from_file_loader_fbx_v3},
    {"init_subsets", l_init_subsets},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_model(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "model", entries);
}
