/*
 * Installs the engine's script libraries in a Lua state and prints the lists of their functions.
 * Registration runs a table of openers inside one protected call, so a Lua error becomes a traced
 * failure instead of reaching the panic function. The dump follows a separate word list and reads
 * the copies kept by earlier registrations, so it needs no Lua state. The functions in script_host
 * offer both to plugins of other languages.
 */
#include <array>

#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"
#include "scripting/script_interrupt.h"
#include "tdn/script_host.h"
#include "tdn/utils.h"

namespace {

using Opener = bool (*)(lua_State*, const char*);

// Registration uses only the opener; the word is what library_word reports. The two are tied by
// hand, as with "app", which luaopen_td_app also spells out itself.
struct Library {
    const char* word;
    Opener open;
};

// In registration order.
constexpr std::array<Library, 47> libraries = {{
    {"utils", luaopen_td_utils},
    {"window", luaopen_td_window},
    {"node", luaopen_td_node},
    {"object", luaopen_td_object},
    {"camera", luaopen_td_camera},
    {"gpu_program", luaopen_td_gpu_program},
    {"mesh", luaopen_td_mesh},
    {"renderer", luaopen_td_renderer},
    {"texture", luaopen_td_texture},
    {"input", luaopen_td_input},
    {"render_target", luaopen_td_render_target},
    {"vertex_pool", luaopen_td_vertex_pool},
    {"model", luaopen_td_model},
    {"material", luaopen_td_material},
    {"polyline", luaopen_td_polyline},
    {"opencl", luaopen_td_opencl},
    {"gml", luaopen_td_gml},
    {"app", luaopen_td_app},
    {"skybox", luaopen_td_skybox},
    {"as", luaopen_td_as},
    {"rivatuner", luaopen_td_rivatuner},
    {"physx3", luaopen_td_physx3},
    {"ps", luaopen_td_ps},
    {"gpumon", luaopen_td_gpumon},
    {"audio", luaopen_td_audio},
    {"dl", luaopen_td_dl},
    {"gpu_buffer", luaopen_td_gpu_buffer},
    {"leap", luaopen_td_leap},
    {"rpi", luaopen_td_rpi},
    {"av", luaopen_td_av},
    {"nvg", luaopen_td_nvg},
    {"font", luaopen_td_font},
    {"logiled", luaopen_td_logiled},
    {"vr", luaopen_td_vr},
    {"light", luaopen_td_light},
    {"imgui", luaopen_td_imgui},
    {"asus_aura", luaopen_td_asus_aura},
    {"imagemagick", luaopen_td_imagemagick},
    {"sqlite3", luaopen_td_sqlite3},
    {"bullet3", luaopen_td_bullet3},
    {"vb", luaopen_td_vb},
    {"physx4", luaopen_td_physx4},
    {"physx5", luaopen_td_physx5},
    {"cuda", luaopen_td_cuda},
    {"flex", luaopen_td_flex},
    {"vk", luaopen_td_vk},
    {"box2d", luaopen_td_box2d},
}};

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
    // The prefix travels as a light userdata, so a null prefix arrives as null.
    const char* prefix = static_cast<const char*>(lua_touserdata(L, 1));
    for (const Library& library : libraries) {
        // The opener's answer is not examined, so a library that answers false does not hold back
        // the next one. Only a Lua error ends the loop, and the libraries opened before it stay
        // registered.
        library.open(L, prefix);
        // Drops whatever the opener left behind and keeps the prefix at index 1, so the stack does
        // not grow from one library to the next.
        lua_settop(L, 1);
    }
    return 0;
}

}  // namespace

bool lua_host_register_td_libraries(lua_State* L, const char* prefix) {
    if (!L) return false;
    // The two slots are for the function and its argument, which are pushed before the protected
    // call begins. lua_checkstack reports a shortage by its result instead of raising an error.
    if (!lua_checkstack(L, 2)) {
        tdn::Utils::tracef_error("Lua: no stack room to register the script libraries");
        return false;
    }
    lua_pushcfunction(L, register_all);
    lua_pushlightuserdata(L, const_cast<char*>(prefix));
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        // Null when the error value is neither a string nor a number. The text belongs to the Lua
        // value, so it has to be traced before the pop.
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
        // The break goes between libraries, in every format: 43 words give 42 breaks. A library
        // that was never registered prints no names but still gets its break.
        if (i + 1 < dumped_words.size()) tdn::lua::dump_line("<br>");
    }
}

// The seam of scripting plugins of other languages. It lives here, beside the registration it
// hands out, so that every program that links the engine's script libraries exports it too.
namespace tdn::script_host {

// The standard libraries come first, and if they fail the engine's own are not attempted. With no
// plugin and verbose off, the opener's success messages stay silent.
bool open_libraries(lua_State* L, const char* prefix) {
    return lua_host_register_libraries(nullptr, L, false) && lua_host_register_td_libraries(L, prefix);
}

size_t library_count() { return libraries.size(); }

// Valid indices run from 0 to 46; 47 and above give null, so a caller can also loop until null.
const char* library_word(size_t index) { return index < libraries.size() ? libraries[index].word : nullptr; }

void dump_libraries(const char* prefix, int format) { lua_host_list_libraries(prefix, format); }

bool interrupt_requested() { return script_interrupt_requested(); }

}  // namespace tdn::script_host
