#include <array>

#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"
#include "tdn/utils.h"

namespace {

using Opener = bool (*)(lua_State*, const char*);

constexpr std::array<Opener, 47> openers = {
    luaopen_td_utils,
    luaopen_td_window,
    luaopen_td_node,
    luaopen_td_object,
    luaopen_td_camera,
    luaopen_td_gpu_program,
    luaopen_td_mesh,
    luaopen_td_renderer,
    luaopen_td_texture,
    luaopen_td_input,
    luaopen_td_render_target,
    luaopen_td_vertex_pool,
    luaopen_td_model,
    luaopen_td_material,
    luaopen_td_polyline,
    luaopen_td_opencl,
    luaopen_td_gml,
    luaopen_td_app,
    luaopen_td_skybox,
    luaopen_td_as,
    luaopen_td_rivatuner,
    luaopen_td_physx3,
    luaopen_td_ps,
    luaopen_td_gpumon,
    luaopen_td_audio,
    luaopen_td_dl,
    luaopen_td_gpu_buffer,
    luaopen_td_leap,
    luaopen_td_rpi,
    luaopen_td_av,
    luaopen_td_nvg,
    luaopen_td_font,
    luaopen_td_logiled,
    luaopen_td_vr,
    luaopen_td_light,
    luaopen_td_imgui,
    luaopen_td_asus_aura,
    luaopen_td_imagemagick,
    luaopen_td_sqlite3,
    luaopen_td_bullet3,
    luaopen_td_vb,
    luaopen_td_physx4,
    luaopen_td_physx5,
    luaopen_td_cuda,
    luaopen_td_flex,
    luaopen_td_vk,
    luaopen_td_box2d,
};

// The libraries the dump lists, in its own order; app, as, gpumon and dl are left out.
constexpr std::array<const char*, 43> dumped_words = {
    "asus_aura", "audio",   "av",       "box2d",         "bullet3",     "camera",      "cuda",
    "font",      "flex",    "gml",      "gpu_buffer",    "gpu_program", "imagemagick", "imgui",
    "input",     "leap",    "light",    "logiled",       "material",    "mesh",        "model",
    "nvg",       "node",    "object",   "opencl",        "vr",          "ps",          "physx3",
    "physx4",    "physx5",  "polyline", "render_target", "renderer",    "rivatuner",   "rpi",
    "skybox",    "sqlite3", "texture",  "utils",         "vb",          "vk",          "vertex_pool",
    "window",
};

int register_all(lua_State* L) {
    const char* prefix = static_cast<const char*>(lua_touserdata(L, 1));
    for (Opener open : openers) {
        open(L, prefix);
        lua_settop(L, 1);
    }
    return 0;
}

}  // namespace

bool lua_host_register_td_libraries(lua_State* L, const char* prefix) {
    if (!L) return false;
    if (!lua_checkstack(L, 2)) {
        tdn::Utils::tracef_error("Lua: no stack room to register the script libraries");
        return false;
    }
    lua_pushcfunction(L, register_all);
    lua_pushlightuserdata(L, const_cast<char*>(prefix));
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        tdn::Utils::tracef_error("Lua: registering the script libraries failed: %s",
                                 msg ? msg : "(no message)");
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void lua_host_list_libraries(const char* prefix, int format) {
    for (size_t i = 0; i < dumped_words.size(); ++i) {
        tdn::lua::LibCopy copy = tdn::lua::lib_copy(dumped_words[i]);
        tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), prefix, dumped_words[i], format);
        if (i + 1 < dumped_words.size()) tdn::lua::dump_line("<br>");
    }
}
