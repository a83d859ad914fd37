// Script library td_light: its registration table in registration order.

#include "engine/engine_state.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/lighting.h"
#include "tdn/light.h"

namespace {

using namespace tdn::lua;

// The index goes to the light only when the current window holds it: a light left in the scene
// registry alone keeps its default.
int l_create(lua_State* L) {
    // The index is read from the script before the light is made, and is applied at the end if the
    // light can be reached.
    const u32 index = static_cast<u32>(arg_count(L, 1));
    int id = 0;
    // Zero is pushed on failure, so a script gets a number back either way.
    if (!tdn_light_create(0, &id)) return push_values(L, 0);
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_get_window3d(k, 0) : nullptr;
    // Window 0 is looked up again because tdn_light_create reports success without saying whether
    // the window took the light.
    tdc::Node* n = w && w->registry
                       ? tdn::scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id))
                       : nullptr;
    // The type is compared before the downcast; a null or foreign node skips the index, and the id
    // is still returned.
    if (n && n->get_type() == tdc::NODE_TYPE_LIGHT) static_cast<tdc::Light*>(n)->set_index(index);
    return push_values(L, id);
}

// The export is the template argument, so the three setters share one argument list: light id,
// then four numbers.
template <auto Set>
constexpr lua_CFunction set_colour = entry<Set, current_window, in_i32, in_f32, in_f32, in_f32, in_f32>;
// The script passes the light id and gets four numbers back.
template <auto Get>
constexpr lua_CFunction get_colour = entry<Get, current_window, in_i32, out_f32, out_f32, out_f32, out_f32>;

// The null pair ends the table and must stay last.
const tdn::lua::LibEntry entries[] = {
    {"create", l_create},
    {"bind", entry<tdn_light_bind, current_window, in_i32>},
    {"enable_double_side", entry<tdn_light_model_double_side, current_window, in_i32>},
    {"set_index", entry<tdn_light_set_index, current_window, in_i32, in_count>},
    {"set_ambient", set_colour<tdn_light_set_ambient>},
    {"get_ambient", get_colour<tdn_light_get_ambient>},
    {"set_diffuse", set_colour<tdn_light_set_diffuse>},
    {"get_diffuse", get_colour<tdn_light_get_diffuse>},
    {"set_specular", set_colour<tdn_light_set_specular>},
    {"get_specular", get_colour<tdn_light_get_specular>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_light(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "light", entries);
}
