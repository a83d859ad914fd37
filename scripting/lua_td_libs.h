/*
 * Declares one opener per script library, all with one signature: a Lua state, a name prefix that
 * may be null, and a bool result. A caller can therefore keep their addresses in one array of
 * function pointers and run them in a loop with the same prefix. A library added here needs the
 * same signature to fit such a loop.
 */
#pragma once
// The openers of the engine's script libraries, in registration order. Each registers its list
// under prefix + word ("tdn_" + word for a null prefix) and keeps the copy the dump reads.

#include <lua.hpp>

// The second parameter and the bool result make these different from lua_CFunction, which takes
// only the state and returns an int count of results. They can't be handed to luaL_requiref or
// stored in package.preload directly; a caller runs them itself or wraps them in a function of
// that type. They also have C++ linkage, because the extern "C" in lua.hpp covers only Lua's own
// headers, so a definition must match its declaration here, parameter types included, or calls to
// it fail to link.
bool luaopen_td_utils(lua_State* L, const char* prefix);
bool luaopen_td_window(lua_State* L, const char* prefix);
bool luaopen_td_node(lua_State* L, const char* prefix);
bool luaopen_td_object(lua_State* L, const char* prefix);
bool luaopen_td_camera(lua_State* L, const char* prefix);
bool luaopen_td_gpu_program(lua_State* L, const char* prefix);
bool luaopen_td_mesh(lua_State* L, const char* prefix);
bool luaopen_td_renderer(lua_State* L, const char* prefix);
bool luaopen_td_texture(lua_State* L, const char* prefix);
bool luaopen_td_input(lua_State* L, const char* prefix);
bool luaopen_td_render_target(lua_State* L, const char* prefix);
bool luaopen_td_vertex_pool(lua_State* L, const char* prefix);
bool luaopen_td_model(lua_State* L, const char* prefix);
bool luaopen_td_material(lua_State* L, const char* prefix);
bool luaopen_td_polyline(lua_State* L, const char* prefix);
bool luaopen_td_opencl(lua_State* L, const char* prefix);
bool luaopen_td_gml(lua_State* L, const char* prefix);
bool luaopen_td_app(lua_State* L, const char* prefix);
bool luaopen_td_skybox(lua_State* L, const char* prefix);
bool luaopen_td_as(lua_State* L, const char* prefix);
bool luaopen_td_rivatuner(lua_State* L, const char* prefix);
bool luaopen_td_physx3(lua_State* L, const char* prefix);
bool luaopen_td_ps(lua_State* L, const char* prefix);
bool luaopen_td_gpumon(lua_State* L, const char* prefix);
bool luaopen_td_audio(lua_State* L, const char* prefix);
bool luaopen_td_dl(lua_State* L, const char* prefix);
bool luaopen_td_gpu_buffer(lua_State* L, const char* prefix);
bool luaopen_td_leap(lua_State* L, const char* prefix);
bool luaopen_td_rpi(lua_State* L, const char* prefix);
bool luaopen_td_av(lua_State* L, const char* prefix);
bool luaopen_td_nvg(lua_State* L, const char* prefix);
bool luaopen_td_font(lua_State* L, const char* prefix);
bool luaopen_td_logiled(lua_State* L, const char* prefix);
bool luaopen_td_vr(lua_State* L, const char* prefix);
bool luaopen_td_light(lua_State* L, const char* prefix);
bool luaopen_td_imgui(lua_State* L, const char* prefix);
bool luaopen_td_asus_aura(lua_State* L, const char* prefix);
bool luaopen_td_imagemagick(lua_State* L, const char* prefix);
bool luaopen_td_sqlite3(lua_State* L, const char* prefix);
bool luaopen_td_bullet3(lua_State* L, const char* prefix);
bool luaopen_td_vb(lua_State* L, const char* prefix);
bool luaopen_td_physx4(lua_State* L, const char* prefix);
bool luaopen_td_physx5(lua_State* L, const char* prefix);
bool luaopen_td_cuda(lua_State* L, const char* prefix);
bool luaopen_td_flex(lua_State* L, const char* prefix);
bool luaopen_td_vk(lua_State* L, const char* prefix);
bool luaopen_td_box2d(lua_State* L, const char* prefix);
