/*
 * Reads script arguments and passes them to the exported tdn_renderer state functions, with 0 as
 * the window. Four numbers are gathered into one float array because the setters take a pointer.
 * The light entries read an index at argument 1 and the values at 2 to 5; the material entries
 * read the values at 1 to 4 and an integer at 5.
 */
#include "api/renderer/lua_render_state.h"

namespace tdn::lua_render_state {

int get_vsync(lua_State* L) {
    int state = 0;
    // Overwrites the state on failure, so scripts can tell a failed query, -1, from a reported 0.
    if (!tdn_renderer_get_vsync(0, &state)) state = -1;
    lua_pushinteger(L, state);
    return 1;
}

namespace {

// Four numbers from the argument at `first` on.
using Four = lua::in_f32s<4>;

template <bool (*Set)(int, unsigned int, float*)>
int light(lua_State* L) {
    Four v(L, 2);
    Set(0, lua::arg_unsigned(L, 1), v.value);
    return 0;
}

template <bool (*Set)(int, float*, int)>
int material(lua_State* L) {
    Four v(L, 1);
    Set(0, v.value, lua::arg_i32(L, 5));
    return 0;
}

}  // namespace

int set_blending_color(lua_State* L) {
    Four rgba(L, 1);
    tdn_renderer_set_blend_color(0, rgba.value);
    return 0;
}

int light_set_ambient(lua_State* L) { return light<tdn_renderer_light_set_ambient>(L); }
int light_set_diffuse(lua_State* L) { return light<tdn_renderer_light_set_diffuse>(L); }
int light_set_specular(lua_State* L) { return light<tdn_renderer_light_set_specular>(L); }
int light_set_position(lua_State* L) { return light<tdn_renderer_light_set_position>(L); }
int material_set_ambient(lua_State* L) { return material<tdn_renderer_material_set_ambient>(L); }
int material_set_diffuse(lua_State* L) { return material<tdn_renderer_material_set_diffuse>(L); }
int material_set_specular(lua_State* L) { return material<tdn_renderer_material_set_specular>(L); }

}  // namespace tdn::lua_render_state
