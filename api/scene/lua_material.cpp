// Script library td_material: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

int l_vk_descriptorset_bind(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"bind", nothing},
    {"create", neutral<"i">},
    {"getid", neutral<"i">},
    {"get_gpu_program", neutral<"i">},
    {"set_gpu_program", nothing},
    {"get_num_textures", neutral<"i">},
    {"get_texture", neutral<"i">},
    {"add_texture", nothing},
    {"remove_texture", nothing},
    {"set_opacity", nothing},
    {"set_shininess", nothing},
    {"get_opacity", neutral<"n">},
    {"get_shininess", neutral<"n">},
    {"set_ambient", nothing},
    {"set_diffuse", nothing},
    {"set_specular", nothing},
    {"get_ambient", neutral<"nnnn">},
    {"get_diffuse", neutral<"nnnn">},
    {"get_specular", neutral<"nnnn">},
    {"vk_descriptorset_add_all_textures", neutral<"i">},
    {"vk_descriptorset_add_texture", neutral<"i">},
    {"vk_descriptorset_update_all_textures", neutral<"i">},
    {"vk_descriptorset_copy", nothing},
    {"vk_descriptorset_bind", l_vk_descriptorset_bind},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_material(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "material", entries);
}
