// Script library td_skybox: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/skybox.h"

namespace {

using namespace tdn::lua;

// Six face names (texts, or numbers as their text; anything else is none), the absolute flag and
// the pixel format; the id, -1 when the faces failed, 0 without an engine.
int create(lua_State* L) {
    const char* names[6];
    for (int i = 0; i < 6; ++i) names[i] = arg_string(L, i + 1);
    int id = 0;
    tdn_skybox_create(0, &id, names, arg_flag(L, 7), arg_i32(L, 8));
    push_int(L, id);
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"create", create},
    {"resize", entry<tdn_skybox_resize, current_window, in_i32, in_f32, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_skybox(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "skybox", entries);
}
