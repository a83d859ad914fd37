// Script library td_material: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_bind(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_getid(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_program(lua_State* L) { return push_neutral(L, "i"); }
int l_set_gpu_program(lua_State*) { return 0; }
int l_get_num_textures(lua_State* L) { return push_neutral(L, "i"); }
int l_get_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_add_texture(lua_State*) { return 0; }
int l_remove_texture(lua_State*) { return 0; }
int l_set_opacity(lua_State*) { return 0; }
int l_set_shininess(lua_State*) { return 0; }
int l_get_opacity(lua_State* L) { return push_neutral(L, "n"); }
int l_get_shininess(lua_State* L) { return push_neutral(L, "n"); }
int l_set_ambient(lua_State*) { return 0; }
int l_set_diffuse(lua_State*) { return 0; }
int l_set_specular(lua_State*) { return 0; }
int l_get_ambient(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_diffuse(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_specular(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_vk_descriptorset_add_all_textures(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_add_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_update_all_textures(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_copy(lua_State*) { return 0; }
int l_vk_descriptorset_bind(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"bind", l_bind},
    {"create", l_create},
    {"getid", l_getid},
    {"get_gpu_program", l_get_gpu_program},
    {"set_gpu_program", l_set_gpu_program},
    {"get_num_textures", l_get_num_textures},
    {"get_texture", l_get_texture},
    {"add_texture", l_add_texture},
    {"remove_texture", l_remove_texture},
    {"set_opacity", l_set_opacity},
    {"set_shininess", l_set_shininess},
    {"get_opacity", l_get_opacity},
    {"get_shininess", l_get_shininess},
    {"set_ambient", l_set_ambient},
    {"set_diffuse", l_set_diffuse},
    {"set_specular", l_set_specular},
    {"get_ambient", l_get_ambient},
    {"get_diffuse", l_get_diffuse},
    {"get_specular", l_get_specular},
    {"vk_descriptorset_add_all_textures", l_vk_descriptorset_add_all_textures},
    {"vk_descriptorset_add_texture", l_vk_descriptorset_add_texture},
    {"vk_descriptorset_update_all_textures", l_vk_descriptorset_update_all_textures},
    {"vk_descriptorset_copy", l_vk_descriptorset_copy},
    {"vk_descriptorset_bind", l_vk_descriptorset_bind},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_material(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "material", entries);
}
