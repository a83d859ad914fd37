// Script library td_material: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/lighting.h"
#include "tdc/resource.h"
#include "tdn/material.h"

namespace {

using namespace tdn::lua;

// Written by hand instead of through entry, with window 0 passed directly. The outcome of the
// create call is not examined: id starts at 0, and that is what the script gets when no id is
// written.
int l_create(lua_State* L) {
    int id = 0;
    tdn_material_create(0, &id);
    return push_values(L, id);
}

// Turns a material name into its id, with 0 as the answer for no match.
int l_getid(lua_State* L) {
    int id = 0;
    // Without a string in the first argument the lookup is skipped and the 0 set above is
    // returned.
    if (const char* name = arg_string(L, 1)) tdn_material_get_from_name(name, &id);
    return push_values(L, id);
}

// The core's value, -1 when it wrote none.
int l_vk_descriptorset_add_texture(lua_State* L) {
    // The start value has all 64 bits set, which marks an output that the call left alone.
    u64 out = ~u64{0};
    tdn_material_vk_descriptor_set_add_texture(arg_i32(L, 1), arg_i32(L, 2), static_cast<u64>(arg_int(L, 3)),
                                               arg_i32(L, 4), arg_i32(L, 5), arg_i32(L, 6), &out);
    // The cast makes the value signed for the script, so the untouched 0xFFFFFFFFFFFFFFFF arrives
    // as -1. Texture values with the top bit set also arrive as negative numbers.
    return push_values(L, static_cast<i64>(out));
}

using out_u64 = out<u64>;
using in_rgba = in_f32s<4>;

// Rows name their descriptors in the exported function's parameter order. in_rgba takes four
// separate numbers, so set_ambient expects five arguments with the id, and get_ambient returns
// four results. bind is the one row that adds the current window. The null pair ends the table.
const tdn::lua::LibEntry entries[] = {
    {"bind", entry<tdn_material_bind, current_window, in_i32>},
    {"create", l_create},
    {"getid", l_getid},
    {"get_gpu_program", entry<tdn_material_get_gpu_program, in_i32, out_i32>},
    {"set_gpu_program", entry<tdn_material_set_gpu_program, in_i32, in_i32>},
    {"get_num_textures", entry<tdn_material_get_num_textures, in_i32, out_u64>},
    {"get_texture", entry<tdn_material_get_texture, in_i32, in_count, out_i32>},
    {"add_texture", entry<tdn_material_add_texture, in_i32, in_i32>},
    {"remove_texture", entry<tdn_material_remove_texture, in_i32, in_i32>},
    {"set_opacity", entry<tdn_material_set_opacity, in_i32, in_f32>},
    {"set_shininess", entry<tdn_material_set_shininess, in_i32, in_f32>},
    {"get_opacity", entry<tdn_material_get_opacity, in_i32, out_f32>},
    {"get_shininess", entry<tdn_material_get_shininess, in_i32, out_f32>},
    {"set_ambient", entry<tdn_material_set_ambient, in_i32, in_rgba>},
    {"set_diffuse", entry<tdn_material_set_diffuse, in_i32, in_rgba>},
    {"set_specular", entry<tdn_material_set_specular, in_i32, in_rgba>},
    {"get_ambient", entry<tdn_material_get_ambient, in_i32, out_f32s<4>>},
    {"get_diffuse", entry<tdn_material_get_diffuse, in_i32, out_f32s<4>>},
    {"get_specular", entry<tdn_material_get_specular, in_i32, out_f32s<4>>},
    {"vk_descriptorset_add_all_textures",
     answer<tdn_material_vk_descriptor_set_add_all_textures, in_i32, in_i32, in_i32, in_i32, in_i32>},
    {"vk_descriptorset_add_texture", l_vk_descriptorset_add_texture},
    {"vk_descriptorset_update_all_textures",
     answer<tdn_material_vk_descriptor_set_update_all_textures, in_i32>},
    {"vk_descriptorset_copy", entry<tdn_material_vk_descriptor_set_copy, in_i32, in_i32>},
    {"vk_descriptorset_bind", entry<tdn_material_vk_descriptor_set_bind, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

// Registers the table under "material"; the prefix comes from the caller.
bool luaopen_td_material(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "material", entries);
}
