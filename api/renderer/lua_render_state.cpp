#include "api/renderer/lua_render_state.h"

namespace tdn::lua_render_state {

int get_vsync(lua_State* L) {
    int state = 0;
    if (!tdn_renderer_get_vsync(0, &state)) state = -1;
    lua_pushinteger(L, state);
    return 1;
}

int set_blending_color(lua_State* L) {
    float rgba[4] = {lua::arg_float(L, 1), lua::arg_float(L, 2), lua::arg_float(L, 3), lua::arg_float(L, 4)};
    tdn_renderer_set_blend_color(0, rgba);
    return 0;
}

}  // namespace tdn::lua_render_state
